/*
 * Keeps a colour as hexadecimal digits in FBuffer and copies them to the line edit after each
 * change. Printable keys and Backspace are applied to the buffer in keyPressEvent; other edits
 * reach normaliseEdited through textEdited. Because setText does not emit textEdited, showing the
 * buffer cannot start another round.
 */
#include "ui/controls/VXAHTMLColorEditExUnit.h"

#include <QKeyEvent>

namespace {

bool isHexDigit(QChar C)
{
  return (C >= QLatin1Char('0') && C <= QLatin1Char('9')) || (C >= QLatin1Char('A') && C <= QLatin1Char('F'));
}

int hexValue(QChar C)
{
  if (C >= QLatin1Char('0') && C <= QLatin1Char('9'))
    return C.unicode() - '0';
  if (C >= QLatin1Char('A') && C <= QLatin1Char('F'))
    return C.unicode() - 'A' + 10;
  return 0;
}

} // namespace

TVXAHTMLColorEditEx::TVXAHTMLColorEditEx(QWidget *Parent) : QLineEdit(Parent)
{
  // The six-digit buffer bounds the value; a length limit on the field would cut a pasted
  // "#RRGGBB" before it is cleaned up, and read a different colour.
  setText(FBuffer);
  setModified(true);
  connect(this, &QLineEdit::textEdited, this, &TVXAHTMLColorEditEx::normaliseEdited);
}

void TVXAHTMLColorEditEx::SetHTMLColor(const QString &Value)
{
  QString digits = Value;
  digits.remove(QLatin1Char('#'));
  // HTML and CSS write colours in either case.
  FBuffer = digits.left(6).toUpper();
  showBuffer(cursorPosition());
  emit ColorChanged(RGBColor());
}

// Red lands in the low byte: "FF8000" gives 255 + 128 * 256 + 0 * 65536 = 33023. A short buffer is
// padded on the left, which keeps the digit indexes in range.
TColor TVXAHTMLColorEditEx::RGBColor() const
{
  const QString digits = FBuffer.rightJustified(6, QLatin1Char('0'));
  auto pair = [&](int at) { return hexValue(digits[at]) * 16 + hexValue(digits[at + 1]); };
  return pair(0) + pair(2) * 256 + pair(4) * 65536;
}

// Emits no ColorChanged, unlike SetHTMLColor, so a handler of that signal can call it without a
// loop.
void TVXAHTMLColorEditEx::SetRGBColor(TColor Value)
{
  FBuffer = ColorToHtml(Value).mid(1);
  showBuffer(cursorPosition());
}

void TVXAHTMLColorEditEx::showBuffer(int Caret)
{
  setText(FBuffer);
  setCursorPosition(std::min<int>(Caret, FBuffer.size()));
}

void TVXAHTMLColorEditEx::normaliseEdited(const QString &Text)
{
  QString digits;
  for (QChar c : Text.toUpper()) {
    if (isHexDigit(c))
      digits.append(c);
  }
  // A pasted "#12f" becomes "12F" and then "12F000"; digits after the sixth are dropped.
  FBuffer = digits.left(6).leftJustified(6, QLatin1Char('0'));
  showBuffer(cursorPosition());
  emit ColorChanged(RGBColor());
}

void TVXAHTMLColorEditEx::keyPressEvent(QKeyEvent *Event)
{
  const QString typed = Event->text();
  const bool isCharacter = typed.size() == 1 && typed[0].isPrint() && !(Event->modifiers() & Qt::ControlModifier);
  if (Event->key() != Qt::Key_Backspace && !isCharacter) {
    QLineEdit::keyPressEvent(Event); // caret movement, shortcuts; edits come back through textEdited
    return;
  }
  Event->accept();
  if (text().isEmpty())
    FBuffer = QStringLiteral("000000");
  FBuffer = FBuffer.leftJustified(6, QLatin1Char('0'));
  const int caret = cursorPosition();
  // Backspace zeroes the digit before the caret instead of removing it: "FF8000" with the caret at
  // 3 becomes "FF0000" with the caret at 2.
  if (Event->key() == Qt::Key_Backspace) {
    if (caret >= 1) {
      FBuffer[caret - 1] = QLatin1Char('0');
      showBuffer(caret - 1);
    }
  } else {
    const QChar c = typed[0].toUpper();
    if (!isHexDigit(c))
      return;
    if (caret < 6) {
      FBuffer[caret] = c;
      showBuffer(caret + 1);
    }
  }
  emit ColorChanged(RGBColor());
}
