#pragma once

// The memory of this process as the system sees it.
namespace LumoraProcessMemory {

// Hands the whole free pages the allocator keeps back to the system. Memory freed in the middle
// of the heap (a large list built and dropped) otherwise stays resident until the process ends;
// worth it before a long job, not inside a loop (it walks every free block of every thread).
void ReturnFreePages();

} // namespace LumoraProcessMemory
