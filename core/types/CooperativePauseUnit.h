#pragma once

#include <condition_variable>
#include <mutex>

// A pause a worker honours between its items: threads cannot be suspended safely, so the owner
// raises the flag and the worker waits at its next check until the owner lowers it again.
class TCooperativePause
{
public:
  void Pause()
  {
    std::lock_guard lock(FLock);
    FPaused = true;
  }
  void Resume()
  {
    {
      std::lock_guard lock(FLock);
      FPaused = false;
    }
    FResumed.notify_all();
  }
  bool Paused() const
  {
    std::lock_guard lock(FLock);
    return FPaused;
  }
  // The worker's check: returns once the pause is lifted.
  void WaitWhilePaused()
  {
    std::unique_lock lock(FLock);
    FResumed.wait(lock, [this] { return !FPaused; });
  }

private:
  mutable std::mutex FLock;
  std::condition_variable FResumed;
  bool FPaused = false;
};
