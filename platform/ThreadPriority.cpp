#include "platform/ThreadPriority.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace LumoraThreadPriority {

namespace {

constexpr int kBackgroundSteps = 10;

} // namespace

void NameCurrentThread(const char *Name)
{
  // The system refuses a longer name outright.
  char name[16] = {};
  std::strncpy(name, Name, sizeof name - 1);
  (void)pthread_setname_np(pthread_self(), name);
}

void LowerCurrentThread()
{
  thread_local bool lowered = false;
  if (lowered)
    return;
  lowered = true;
  // On Linux a nice value belongs to the thread whose id is given, not to the whole process.
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, thread);
  if (now == -1 && errno != 0)
    return;
  // A failure leaves the thread as it was: it only runs at the weight of the others.
  (void)setpriority(PRIO_PROCESS, thread, std::min(now + kBackgroundSteps, 19));
}

} // namespace LumoraThreadPriority
