/*
 * Keeps the raw list in FRaw as the field's value and uses the line edit merely to display a
 * formatted form of it.
 */
#include "tageditor/fields/VXAIPLEditUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"

#include <QLineEdit>
#include <QRegularExpression>

TVXAIPLEdit::TVXAIPLEdit(QWidget *Parent) : TVXAButtonEdit(Parent) {}

// "Mixer\nAnn\nEditor\nBob" gives "Mixer: Ann, Editor: Bob": trimming removes the last space, chop
// the last comma. An unpaired last line is left out.
QString TVXAIPLEdit::FormatInvolvedPeople(const QString &Raw)
{
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = Raw.split(lineBreak);
  if (lines.size() < 2)
    return {};
  QString text;
  for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
    text += QStringLiteral("%1: %2, ").arg(lines.at(i), lines.at(i + 1));
  text = TVXAAudioFileHelper::TrimText(text);
  text.chop(1);
  return text;
}

void TVXAIPLEdit::SetEditText(const QString &Value)
{
  // Set first, since currentValue() returns it.
  FRaw = Value;
  FEdit->setText(FormatInvolvedPeople(Value));
  changeHandling();
}

void TVXAIPLEdit::LoadValue(const QString &Value, const QString &Reference)
{
  if (!Locked()) {
    FRaw = Value;
    FReference = Reference;
    FEdit->setText(FormatInvolvedPeople(Value));
    FChanged = false;
  }
  UpdateStateColor();
}
