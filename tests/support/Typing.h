#pragma once

// Keys as a user presses them, sent to the widget that has them: a read-only box takes none.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace lumora::test {

inline void PressKey(QWidget *Target, int Key, const QString &Text = QString())
{
  QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
  QApplication::sendEvent(Target, &press);
  QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
  QApplication::sendEvent(Target, &release);
}

inline void TypeKeys(QWidget *Target, const QString &Text)
{
  for (const QChar c : Text)
    PressKey(Target, 0, QString(c));
}

} // namespace lumora::test
