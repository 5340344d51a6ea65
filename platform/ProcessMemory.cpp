#include "platform/ProcessMemory.h"

#include "platform/AdoConnection.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace LumoraProcessMemory {

void ReturnFreePages()
{
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
  // Fixing the trim threshold ends the allocator's own adjustment of both thresholds, so the
  // mapping threshold is fixed too, at half of it, as that adjustment keeps them.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, 2 << 20);
#endif
  AdoKeepSqliteBlocksForReuse();
}

} // namespace LumoraProcessMemory
