#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace lumora::test {

// Runs Script on the first window of type TWindow that becomes the active modal window while
// Open runs; true when it was seen. The window is looked for again and again, as a command may
// handle events of its own before its window is shown and modal.
template <typename TWindow>
bool OnModal(const std::function<void()> &Open, const std::function<void(TWindow &)> &Script)
{
  bool seen = false;
  QElapsedTimer sinceScript;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto *window = qobject_cast<TWindow *>(QApplication::activeModalWidget());
    if (!window)
      return;
    if (!seen) {
      seen = true;
      sinceScript.start();
      Script(*window);
    } else if (sinceScript.elapsed() > 30000) {
      // A window its script did not close fails the test instead of waiting for good.
      ADD_FAILURE() << "the window stayed open after its script";
      window->close();
    }
  });
  timer.start();
  Open();
  return seen;
}

} // namespace lumora::test
