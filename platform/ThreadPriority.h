#pragma once

// The scheduling weight of this process's own threads, and the names they show.
namespace LumoraThreadPriority {

// Names the calling thread as the system lists it (top, perf, /proc/self/task/*/comm): at most
// 15 bytes are kept. For threads of our own that no QThread names.
void NameCurrentThread(const char *Name);

// Lowers the calling thread to a background weight (a nice value 10 above the process's own, as
// far as the system allows): the thread still runs on a busy machine, but the process's other
// threads, and other programs, go first. For work beside a job that it must not slow down, such
// as the thumbnails made while files are added. Applies once per thread; a thread of a pool stays
// lowered for the pool's next tasks.
void LowerCurrentThread();

} // namespace LumoraThreadPriority
