#include "platform/ProcessMemory.h"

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

} // namespace LumoraProcessMemory
