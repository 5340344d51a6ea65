/*
 * Wraps a line edit whose mask is given in the classic form and rewritten by ToInputMask. Text
 * changes, typed or set by the program, pass through changeHandling, which compares the shown text
 * with FReference and repaints. LoadValue builds on that signal to find out whether the new text
 * differs from the one loaded before. EditMaskText takes the literals out again when the mask does
 * not keep them.
 */
#include "tageditor/fields/VXASpeedButtonMaskEdit.h"

#include <QLineEdit>

namespace {

// Mask characters of the classic form and their input-mask counterparts; every other character is
// a literal.
QChar inputMaskChar(QChar Classic)
{
  // The digits swap roles: the classic 0 is a required digit, which the line edit writes as 9, and
  // the classic 9 is an optional one, written as 0. A null result marks a literal.
  switch (Classic.unicode()) {
  case '0': return QLatin1Char('9');
  case '9': return QLatin1Char('0');
  case 'L': return QLatin1Char('A');
  case 'l': return QLatin1Char('a');
  case 'A': return QLatin1Char('N');
  case 'a': return QLatin1Char('n');
  case 'C': return QLatin1Char('X');
  case 'c': return QLatin1Char('x');
  case '#': return QLatin1Char('#');
  case '>': return QLatin1Char('>');
  case '<': return QLatin1Char('<');
  default: return {};
  }
}

bool isInputMaskSpecial(QChar Char) { return QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\").contains(Char); }

// For each shown position of an input mask, whether it is a literal.
QList<bool> literalPositions(const QString &InputMask)
{
  QList<bool> positions;
  const QString mask = InputMask.section(QLatin1Char(';'), 0, 0);
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask.at(i);
    if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
      positions << true;
      ++i;
    } else if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!')) {
      // Case switches and ! take up no shown position, so they add no entry.
      continue;
    } else {
      positions << !isInputMaskSpecial(c);
    }
  }
  return positions;
}

} // namespace

QString TVXASpeedButtonMaskEdit::ToInputMask(const QString &ClassicMask, bool *SaveLiterals)
{
  // Flag and blank come off the end and the rest is joined again, so a semicolon inside the mask
  // survives when both are given. "!99/00;1;_" ends as "00/99;_" with SaveLiterals true.
  QStringList fields = ClassicMask.split(QLatin1Char(';'));
  QString blank = QStringLiteral("_");
  bool save = true;
  if (fields.size() >= 3) {
    blank = fields.takeLast();
    save = fields.takeLast() != QLatin1String("0");
  } else if (fields.size() == 2) {
    save = fields.takeLast() != QLatin1String("0");
  }
  if (SaveLiterals)
    *SaveLiterals = save;
  const QString mask = fields.join(QLatin1Char(';'));
  if (mask.isEmpty())
    return {};
  QString result;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask.at(i);
    if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
      result += QLatin1Char('\\');
      result += mask.at(++i);
    } else if (c == QLatin1Char('!')) {
      continue;
    } else if (c == QLatin1Char('_')) {
      result += QLatin1Char(' ');
    } else if (const QChar mapped = inputMaskChar(c); !mapped.isNull()) {
      result += mapped;
    } else {
      // A literal that the line edit would read as a mask character gets a backslash: D00 becomes
      // \D99.
      if (isInputMaskSpecial(c))
        result += QLatin1Char('\\');
      result += c;
    }
  }
  return result + QLatin1Char(';') + (blank.isEmpty() ? QStringLiteral(" ") : blank.left(1));
}

TVXASpeedButtonMaskEdit::TVXASpeedButtonMaskEdit(QWidget *Parent) : TVXAFieldControl(Parent, {}, 21)
{
  FEdit = new QLineEdit(this);
  AttachEditor(FEdit, 21);
  // Also on the program's own text changes: LoadValue depends on it.
  connect(FEdit, &QLineEdit::textChanged, this, [this] { changeHandling(); });
  UpdateStateColor();
}

void TVXASpeedButtonMaskEdit::changeHandling()
{
  FState = EditFullText() != FReference;
  UpdateStateColor();
}

void TVXASpeedButtonMaskEdit::SetEditMask(const QString &Value)
{
  FEditMask = Value;
  FEdit->setInputMask(ToInputMask(Value, &FSaveLiterals));
}

QString TVXASpeedButtonMaskEdit::EditFullText() const { return FEdit->displayText(); }

QString TVXASpeedButtonMaskEdit::EditMaskText() const
{
  if (FSaveLiterals || FEdit->inputMask().isEmpty())
    return FEdit->text();
  // With the mask 0000-00;0;_ and 2024-05 shown, the literal at position 4 is left out, which
  // gives 202405. Blanks of unfilled positions are no literals and stay in.
  const QList<bool> literal = literalPositions(FEdit->inputMask());
  const QString shown = FEdit->displayText();
  QString value;
  for (qsizetype i = 0; i < shown.size(); ++i)
    if (i >= literal.size() || !literal.at(i))
      value += shown.at(i);
  return value;
}

void TVXASpeedButtonMaskEdit::SetEditMaskText(const QString &Value) { FEdit->setText(Value); }

void TVXASpeedButtonMaskEdit::LoadValue(const QString &Text)
{
  if (Locked()) {
    FState = true;
  } else {
    FState = false;
    // A differing text raises textChanged, and changeHandling then measures it against the
    // previous FReference, so the reference must be renewed after this line. With 2001 as
    // reference, loading 2002 leaves FState true; loading 2002 again raises no signal and leaves
    // it false.
    FEdit->setText(Text);
    FReference = EditFullText();
  }
  UpdateStateColor();
}

void TVXASpeedButtonMaskEdit::ResetState()
{
  FState = Locked();
  UpdateStateColor();
}

void TVXASpeedButtonMaskEdit::SetcEnabled(bool Value)
{
  // Switches the whole widget, and with it the children, before the base class does its part.
  setEnabled(Value);
  TVXAFieldControl::SetcEnabled(Value);
}
