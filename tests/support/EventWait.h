#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace lumora::test {

// One step of a loop that waits for something: runs the events that are there, or sleeps until the
// next one comes, at most Ms milliseconds, so that the loop asks its condition again. A loop around
// processEvents() alone keeps a processor busy for as long as it waits (it comes back at once when
// nothing is pending, whatever time it is given), taking it from the threads and processes that are
// to do what it waits for.
inline void AwaitEvents(int Ms = 5)
{
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(Ms);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs the events until Done answers true, at most TimeoutMs milliseconds.
inline void AwaitCondition(const std::function<bool()> &Done, int TimeoutMs = 30000)
{
  QElapsedTimer timer;
  timer.start();
  while (!Done() && timer.elapsed() < TimeoutMs)
    AwaitEvents();
}

} // namespace lumora::test
