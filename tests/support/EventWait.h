#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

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

} // namespace lumora::test
