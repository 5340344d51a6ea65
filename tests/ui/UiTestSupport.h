#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace lumora::test {

// A mouse event of the left button at Pos of Widget, delivered at once.
inline void Mouse(QWidget *Widget, QEvent::Type Type, QPoint Pos, Qt::MouseButtons Buttons = Qt::LeftButton)
{
  QMouseEvent event(Type, QPointF(Pos), Widget->mapToGlobal(QPointF(Pos)),
                    Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(Widget, &event);
}

inline void Click(QWidget *Widget, QPoint Pos)
{
  Mouse(Widget, QEvent::MouseButtonPress, Pos);
  Mouse(Widget, QEvent::MouseButtonRelease, Pos, Qt::NoButton);
}

// Runs the event loop for Ms milliseconds.
inline void Wait(int Ms)
{
  QEventLoop loop;
  QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
  loop.exec();
}

} // namespace lumora::test
