#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

int OwnNice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }

} // namespace

// The background weight belongs to the thread that asked, once: asking again lowers it no further,
// and the process's other threads keep theirs.
TEST(ThreadPriority, LowersOnlyTheCallingThreadAndOnlyOnce)
{
  const int before = OwnNice();
  int first = 0;
  int second = 0;
  std::thread worker([&] {
    LumoraThreadPriority::LowerCurrentThread();
    first = OwnNice();
    LumoraThreadPriority::LowerCurrentThread();
    second = OwnNice();
  });
  worker.join();
  EXPECT_EQ(first, std::min(before + 10, 19));
  EXPECT_EQ(second, first);
  EXPECT_EQ(OwnNice(), before);
}
