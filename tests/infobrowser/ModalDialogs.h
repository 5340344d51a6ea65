#pragma once

// Driving modal dialogs from a test: a step that runs once a window of a type is the active modal
// one (dialogs open inside dialogs, and editors load before they are shown), and a picture of a
// window once it has been painted.

#include "TestEnvironment.h"
#include "EventWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

template <typename Form> void OnModal(const std::function<void(Form &)> &Step)
{
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [=] {
    auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
    if (!form)
      return;
    poll->stop();
    poll->deleteLater();
    Step(*form);
  });
  poll->start(20);
}

// Saves the window's picture into the build folder after PaintMs of events.
inline void ShootWindow(QWidget &Window, const char *Name, int PaintMs = 600)
{
  QElapsedTimer painted;
  painted.start();
  while (painted.elapsed() < PaintMs)
    lumora::test::AwaitEvents();
  Window.grab().save(lumora::test::BinaryDir() + QLatin1Char('/') + QLatin1String(Name));
}
