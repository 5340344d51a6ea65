// This file puts its own __cxa_throw in front of the C++ runtime's, so that every throw of a
// program linked with it passes here before it unwinds; until Start it only hands the throw on.
// It is compiled alone and includes no header of the C++ runtime's ABI: the compiler declares
// the entry itself, with an untyped second parameter, as soon as a source throws.

#include "shell/CallStackHook.h"

#include <atomic>
#include <cstdlib>

#include <dlfcn.h>
#include <execinfo.h>

namespace callstackhook {

// Throws that unwind while another is handled (destructors, nested handlers) each take a slot.
constexpr int kRecordsPerThread = 8;

struct TThrowRecord
{
  const void *Object = nullptr;
  void *Frames[kMaxFrames] = {};
  int Count = 0;
};

struct TThreadRecords
{
  TThrowRecord Records[kRecordsPerThread];
  int Next = 0;
};

thread_local TThreadRecords tRecords;
std::atomic<bool> gRecording{false};

using TRuntimeThrow = void (*)(void *, void *, void (*)(void *));

TRuntimeThrow runtimeThrow()
{
  static const TRuntimeThrow next = reinterpret_cast<TRuntimeThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
  return next;
}

void Start()
{
  // The first backtrace loads the unwinder: that must not happen inside a throw for want of memory.
  void *warm[2];
  backtrace(warm, 2);
  (void)runtimeThrow();
  gRecording.store(true);
}

int Frames(const void *Object, void **Into, int Max)
{
  for (int back = 1; back <= kRecordsPerThread; ++back) {
    const TThrowRecord &slot = tRecords.Records[(tRecords.Next - back + kRecordsPerThread) % kRecordsPerThread];
    if (slot.Object != Object || slot.Count <= 0)
      continue;
    const int count = slot.Count < Max ? slot.Count : Max;
    for (int i = 0; i < count; ++i)
      Into[i] = slot.Frames[i];
    return count;
  }
  return 0;
}

} // namespace callstackhook

extern "C" __attribute__((noreturn)) void __cxa_throw(void *Object, void *Type, void (*Destructor)(void *))
{
  using namespace callstackhook;
  if (gRecording.load(std::memory_order_relaxed)) {
    TThrowRecord &slot = tRecords.Records[tRecords.Next];
    tRecords.Next = (tRecords.Next + 1) % kRecordsPerThread;
    slot.Object = Object;
    slot.Count = backtrace(slot.Frames, kMaxFrames);
  }
  runtimeThrow()(Object, Type, Destructor);
  std::abort();
}
