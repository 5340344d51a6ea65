#pragma once

// Keys and mouse clicks as the user gives them, delivered at once.

#include "tests/ui/UiTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <functional>

namespace lumora::test {

// A press and release of Key; Text is what the key types (derived for digits and letters).
inline void Key(QWidget *Widget, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, QString Text = {})
{
  if (Text.isNull() && !(Modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9)
      Text = QChar(char16_t(Key));
    else if (Key >= Qt::Key_A && Key <= Qt::Key_Z)
      Text = QChar(char16_t(Modifiers & Qt::ShiftModifier ? Key : Key + 32));
    else if (Key == Qt::Key_Backspace)
      Text = QStringLiteral("\b");
    else if (Key == Qt::Key_Return)
      Text = QStringLiteral("\r");
  }
  QKeyEvent press(QEvent::KeyPress, Key, Modifiers, Text);
  QCoreApplication::sendEvent(Widget, &press);
  QKeyEvent release(QEvent::KeyRelease, Key, Modifiers, Text);
  QCoreApplication::sendEvent(Widget, &release);
}

inline void DoubleClick(QWidget *Widget, QPoint Pos)
{
  Mouse(Widget, QEvent::MouseButtonPress, Pos);
  Mouse(Widget, QEvent::MouseButtonRelease, Pos, Qt::NoButton);
  Mouse(Widget, QEvent::MouseButtonDblClick, Pos);
  Mouse(Widget, QEvent::MouseButtonRelease, Pos, Qt::NoButton);
}

// Runs Answer on the next window shown modally, once it is a T; Seen tells that it came.
template <typename T> void OnModal(std::function<void(T &)> Answer, bool *Seen = nullptr)
{
  QTimer::singleShot(0, [Answer, Seen] {
    auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
    if (Seen)
      *Seen = dialog != nullptr;
    if (dialog)
      Answer(*dialog);
    else if (QWidget *other = QApplication::activeModalWidget())
      other->close();
  });
}

} // namespace lumora::test
