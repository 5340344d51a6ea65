#pragma once

// The scheduling weight of this process's own threads.
namespace LumoraThreadPriority {

// Lowers the calling thread to a background weight (a nice value 10 above the process's own, as
// far as the system allows): the thread still runs on a busy machine, but the process's other
// threads, and other programs, go first. For work beside a job that it must not slow down, such
// as the thumbnails made while files are added. Applies once per thread; a thread of a pool stays
// lowered for the pool's next tasks.
void LowerCurrentThread();

} // namespace LumoraThreadPriority
