#pragma once

// Steps on the formatted-text editors' design-mode view: selecting a word of the body, replacing the
// body, typing into the view.

#include "core/files/VXAClassHelperUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "EventWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <gtest/gtest.h>

// Selects the first occurrence of Word in the body.
inline void SelectInEditor(TLumoraHtmlView &View, const QString &Word)
{
  const QVariant found = View.RunScript(
      QStringLiteral("(function (w) { var b = document.getElementById('bodyElement');"
                     "var it = document.createTreeWalker(b, NodeFilter.SHOW_TEXT); var n;"
                     "while ((n = it.nextNode())) { var i = n.data.indexOf(w); if (i >= 0) {"
                     "var r = document.createRange(); r.setStart(n, i); r.setEnd(n, i + w.length);"
                     "var s = window.getSelection(); s.removeAllRanges(); s.addRange(r); return true; } }"
                     "return false; })(%1)")
          .arg(TVXAClassHelper::QuoteJavaScriptString(Word)));
  ASSERT_TRUE(found.toBool()) << Word.toStdString();
}

inline void SetEditorBody(TLumoraHtmlView &View, const QString &Html)
{
  View.RunScript(QStringLiteral("document.getElementById('bodyElement').innerHTML = %1;")
                     .arg(TVXAClassHelper::QuoteJavaScriptString(Html)));
}

// Types Text as key presses into the shown view's body, after the end of what it holds, and waits
// until the page has taken all of it.
inline void TypeIntoEditor(TLumoraHtmlView &View, const QString &Text)
{
  View.setFocus();
  View.RunScript(QStringLiteral("(function () { var b = document.getElementById('bodyElement'); b.focus();"
                                "var r = document.createRange(); r.selectNodeContents(b); r.collapse(false);"
                                "var s = window.getSelection(); s.removeAllRanges(); s.addRange(r); })()"));
  QWidget *target = View.focusProxy() ? View.focusProxy() : &View;
  const QString before = View.RunScript(QStringLiteral("document.getElementById('bodyElement').innerText")).toString();
  for (const QChar c : Text) {
    // Qt's key codes of Latin-1 characters are their upper-case code points.
    const int key = c.toUpper().unicode();
    const Qt::KeyboardModifiers shift = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, key, shift, QString(c));
    QKeyEvent release(QEvent::KeyRelease, key, shift, QString(c));
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
  }
  QElapsedTimer timer;
  timer.start();
  const auto typed = [&] {
    return View.RunScript(QStringLiteral("document.getElementById('bodyElement').innerText")).toString().size() >=
           before.size() + Text.size();
  };
  while (!typed() && timer.elapsed() < 10000)
    lumora::test::AwaitEvents();
  ASSERT_TRUE(typed())
      << View.RunScript(QStringLiteral("document.getElementById('bodyElement').innerText")).toString().toStdString();
}
