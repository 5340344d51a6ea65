/*
 * Drives audio pumps and periodic timers from one of two time sources. In real time, Qt timers
 * fire from the event loop, and a sleep keeps calling the pumps itself. In virtual time, a counter
 * moves only inside SleepMs and Advance, which run the pumps after each step.
 */
#include "player/engine/PlayerClockUnit.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <vector>

TPlayerTimer::TPlayerTimer(TPlayerClock &Clock, int IntervalMs, std::function<void()> Tick)
    : FClock(Clock), FId(Clock.AddTimer(IntervalMs, std::move(Tick)))
{}

// The timer holds only a reference to its clock, so the clock must outlive it.
TPlayerTimer::~TPlayerTimer() { FClock.RemoveTimer(FId); }

int TPlayerClock::AddAudioPump(std::function<void()> Pump, int)
{
  // Pumps and timers draw on one counter that starts at 1, so 0 is never an id.
  const int id = FNextId++;
  FPumps[id] = std::move(Pump);
  return id;
}

void TPlayerClock::runPumps()
{
  std::vector<std::function<void()>> pumps;
  for (auto &entry : FPumps)
    pumps.push_back(entry.second);
  for (auto &pump : pumps)
    pump();
}

// ---- System clock

TSystemPlayerClock::TSystemPlayerClock() : FElapsed(std::make_unique<QElapsedTimer>()) { FElapsed->start(); }

// Defined here because the header only forward-declares the Qt types that the unique_ptr members
// delete.
TSystemPlayerClock::~TSystemPlayerClock() = default;

qint64 TSystemPlayerClock::NowMs() const { return FElapsed->elapsed(); }

void TSystemPlayerClock::SleepMs(int Milliseconds)
{
  // The output keeps a buffer of its own; filling it here keeps a blocking fade audible.
  const qint64 end = NowMs() + Milliseconds;
  while (NowMs() < end) {
    runPumps();
    // Time may pass the end after the loop's check; the lower bound of 1 keeps a negative
    // remainder from becoming a huge unsigned sleep.
    QThread::msleep(static_cast<unsigned long>(qMin<qint64>(5, qMax<qint64>(1, end - NowMs()))));
  }
  runPumps();
}

int TSystemPlayerClock::AddTimer(int IntervalMs, std::function<void()> Tick)
{
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(IntervalMs);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer.get(), &QTimer::timeout, std::move(Tick));
  const int id = FNextId++;
  FTimers[id] = std::move(timer);
  return id;
}

void TSystemPlayerClock::RemoveTimer(int Id) { FTimers.erase(Id); }

void TSystemPlayerClock::SetTimerActive(int Id, bool Active)
{
  auto it = FTimers.find(Id);
  if (it == FTimers.end())
    return;
  if (Active)
    it->second->start();
  else
    it->second->stop();
}

bool TSystemPlayerClock::IsTimerActive(int Id) const
{
  auto it = FTimers.find(Id);
  return it != FTimers.end() && it->second->isActive();
}

int TSystemPlayerClock::AddAudioPump(std::function<void()> Pump, int IntervalMs)
{
  const int id = TPlayerClock::AddAudioPump(std::move(Pump), IntervalMs);
  // A QTimer with interval 0 would fire on every pass of the event loop.
  const int interval = qMax(1, IntervalMs);
  if (!FPumpTimer) {
    FPumpTimer = std::make_unique<QTimer>();
    FPumpTimer->setInterval(interval);
    FPumpTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(FPumpTimer.get(), &QTimer::timeout, [this] { runPumps(); });
    FPumpTimer->start();
  } else if (interval < FPumpTimer->interval()) {
    FPumpTimer->setInterval(interval);
  }
  return id;
}

// ---- Virtual clock

void TVirtualPlayerClock::SleepMs(int Milliseconds)
{
  // Timers falling due during this sleep stay pending until the next Advance.
  const qint64 end = FNow + Milliseconds;
  while (FNow < end) {
    FNow = qMin<qint64>(end, FNow + kStepMs);
    runPumps();
  }
}

int TVirtualPlayerClock::AddTimer(int IntervalMs, std::function<void()> Tick)
{
  const int id = FNextId++;
  FTimers[id] = TTimer{IntervalMs, std::move(Tick), false, 0};
  return id;
}

void TVirtualPlayerClock::RemoveTimer(int Id) { FTimers.erase(Id); }

void TVirtualPlayerClock::SetTimerActive(int Id, bool Active)
{
  auto it = FTimers.find(Id);
  if (it == FTimers.end())
    return;
  if (Active && !it->second.Active)
    it->second.Due = FNow + it->second.Interval;
  it->second.Active = Active;
}

bool TVirtualPlayerClock::IsTimerActive(int Id) const
{
  auto it = FTimers.find(Id);
  return it != FTimers.end() && it->second.Active;
}

void TVirtualPlayerClock::Advance(qint64 Milliseconds)
{
  const qint64 end = FNow + Milliseconds;
  while (FNow < end) {
    // The last step is cut short: advancing 12 ms moves time by 5, 5 and 2.
    FNow = qMin<qint64>(end, FNow + kStepMs);
    runPumps();
    // A tick may start, stop or remove timers, so the next due one is looked up afresh each time.
    for (;;) {
      int dueId = 0;
      qint64 due = 0;
      for (auto &[id, timer] : FTimers) {
        // With equal due times the lowest id wins, since the map is walked in id order.
        if (timer.Active && timer.Due <= FNow && (dueId == 0 || timer.Due < due)) {
          dueId = id;
          due = timer.Due;
        }
      }
      if (dueId == 0)
        break;
      TTimer &timer = FTimers[dueId];
      // Counting from the old due time avoids drift: a 7 ms timer due at 7 fires at 10 and is next
      // due at 14.
      timer.Due += timer.Interval;
      // The tick may remove its own timer, so a copy is called.
      auto tick = timer.Tick;
      tick();
    }
  }
}
