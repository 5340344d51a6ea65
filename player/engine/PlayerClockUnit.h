#pragma once

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>

class QElapsedTimer;
class QTimer;

// The one time source of the built-in player: its timers (the 500 ms tick, the song timer, the
// fade timer), its short sleeps, and the pace of the audio engine all read it. The system clock
// serves the program; a virtual clock lets the tests run minutes of playback in a moment, with
// every timer and every rendered sample in the same order they would have in real time.
class TPlayerClock
{
public:
  virtual ~TPlayerClock() = default;

  virtual qint64 NowMs() const = 0;
  // Blocks the caller; the audio goes on (the timers do not fire meanwhile).
  virtual void SleepMs(int Milliseconds) = 0;

  // Periodic timers, created stopped. Starting a timer begins a new interval.
  virtual int AddTimer(int IntervalMs, std::function<void()> Tick) = 0;
  virtual void RemoveTimer(int Id) = 0;
  virtual void SetTimerActive(int Id, bool Active) = 0;
  virtual bool IsTimerActive(int Id) const = 0;

  // The audio engine's render step, called at least every IntervalMs of real time (a virtual
  // clock calls it every few milliseconds of its own time, whatever the interval).
  virtual int AddAudioPump(std::function<void()> Pump, int IntervalMs = 5);
  void RemoveAudioPump(int Id) { FPumps.erase(Id); }

  // True when time only moves when a test advances it: outputs then produce exactly the audio of
  // the time that has passed.
  virtual bool IsVirtual() const = 0;

protected:
  // A pump may add or remove pumps, so each run works on a copy.
  void runPumps();
  int FNextId = 1;

private:
  std::map<int, std::function<void()>> FPumps;
};

// A timer of a clock, removed with its owner.
class TPlayerTimer
{
public:
  TPlayerTimer(TPlayerClock &Clock, int IntervalMs, std::function<void()> Tick);
  ~TPlayerTimer();
  TPlayerTimer(const TPlayerTimer &) = delete;
  TPlayerTimer &operator=(const TPlayerTimer &) = delete;

  void SetEnabled(bool Enabled) { FClock.SetTimerActive(FId, Enabled); }
  bool Enabled() const { return FClock.IsTimerActive(FId); }

private:
  TPlayerClock &FClock;
  int FId;
};

// Real time: main-thread Qt timers, and one timer for the audio pumps at the shortest interval
// one asked for.
class TSystemPlayerClock : public TPlayerClock
{
public:
  TSystemPlayerClock();
  ~TSystemPlayerClock() override;

  qint64 NowMs() const override;
  void SleepMs(int Milliseconds) override;
  int AddTimer(int IntervalMs, std::function<void()> Tick) override;
  void RemoveTimer(int Id) override;
  void SetTimerActive(int Id, bool Active) override;
  bool IsTimerActive(int Id) const override;
  int AddAudioPump(std::function<void()> Pump, int IntervalMs = 5) override;
  bool IsVirtual() const override { return false; }

private:
  std::unique_ptr<QElapsedTimer> FElapsed;
  std::map<int, std::unique_ptr<QTimer>> FTimers;
  std::unique_ptr<QTimer> FPumpTimer;
};

// Test time: nothing moves until Advance.
class TVirtualPlayerClock : public TPlayerClock
{
public:
  static constexpr int kStepMs = 5;

  qint64 NowMs() const override { return FNow; }
  void SleepMs(int Milliseconds) override;
  int AddTimer(int IntervalMs, std::function<void()> Tick) override;
  void RemoveTimer(int Id) override;
  void SetTimerActive(int Id, bool Active) override;
  bool IsTimerActive(int Id) const override;
  bool IsVirtual() const override { return true; }

  // Moves time on in steps of kStepMs: each step renders its audio, then fires the timers that
  // have come due, in the order of their due times.
  void Advance(qint64 Milliseconds);

private:
  struct TTimer
  {
    int Interval = 0;
    std::function<void()> Tick;
    bool Active = false;
    qint64 Due = 0;
  };

  qint64 FNow = 0;
  std::map<int, TTimer> FTimers;
};
