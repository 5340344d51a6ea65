#pragma once

// The memory of this process as the system sees it.
namespace LumoraProcessMemory {

// Hands the whole free pages the allocator keeps back to the system. Memory freed in the middle
// of the heap (a large list built and dropped) otherwise stays resident until the process ends;
// worth it before a long job, not inside a loop (it walks every free block of every thread).
void ReturnFreePages();

// Called once at the start of a process that reads many files: the allocator keeps up to a couple
// of megabytes of freed memory at the top of each heap for the next file instead of handing it
// back at once. Reading a file whose tag holds a cover picture allocates and frees a few hundred
// kilobytes; with the allocator's default of 128 KB, every file paid for those pages again (the
// faults, the clearing, the trim), about half of reading an Ogg file's tags. SQLite's small blocks
// are kept for reuse too (AdoKeepSqliteBlocksForReuse), when no connection was opened before.
void KeepFreedMemoryForReuse();

} // namespace LumoraProcessMemory
