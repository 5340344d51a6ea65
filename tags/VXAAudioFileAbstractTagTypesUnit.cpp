#include "tags/VXAAudioFileAbstractTagTypesUnit.h"

#include <QRegularExpression>

namespace TagText {

QString XMLEncode(const QString &Text)
{
  QString Result;
  Result.reserve(Text.size());
  for (QChar C : Text) {
    switch (C.unicode()) {
    case '&': Result += QLatin1String("&amp;"); break;
    case '<': Result += QLatin1String("&lt;"); break;
    case '>': Result += QLatin1String("&gt;"); break;
    case '"': Result += QLatin1String("&quot;"); break;
    case '\'': Result += QLatin1String("&apos;"); break;
    default: Result += C;
    }
  }
  return Result;
}

QString XMLEncodeMultiline(const QString &Text)
{
  QString Result = XMLEncode(Text);
  Result.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
  Result.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
  Result.replace(QLatin1Char('\r'), QLatin1String("<br/>"));
  return Result;
}

QString BoolText(bool Value) { return Value ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace TagText

QString TVXAAbstractTextField::GetDebugText() const
{
  return QStringLiteral("Key: %1, Content: %2, Class: %3, Exists: %4")
      .arg(Key, Text, ClassName(), TagText::BoolText(Exists()));
}

QString TVXAAbstractTextField::GetXMLLine() const
{
  if (!Exists())
    return {};
  return QStringLiteral("  <TagField name=\"%1\" content=\"%2\"/>")
      .arg(TagText::XMLEncode(Key.toUpper()), TagText::XMLEncode(Text));
}

QString TVXAAbstractValueField::GetDebugText() const
{
  return QStringLiteral("Key: %1, Content: %2, Class: %3, Exists: %4")
      .arg(Key, QString::number(Value), ClassName(), TagText::BoolText(Exists()));
}

QString TVXAAbstractValueField::GetXMLLine() const
{
  if (!Exists())
    return {};
  return QStringLiteral("  <TagField name=\"%1\" content=\"%2\"/>")
      .arg(TagText::XMLEncode(Key.toUpper()), QString::number(Value));
}

void TVXAAbstractValueField::SetValueFromText(const QString &AText)
{
  bool Ok = false;
  const int V = AText.trimmed().toInt(&Ok);
  Value = Ok ? V : -1;
}

bool SameTagKey(const QString &A, const QString &B)
{
  return A.compare(B, Qt::CaseInsensitive) == 0;
}

TVXAAbstractTagField *TAbstractTagIterator::FindField(const QString &Name) const
{
  for (TVXAAbstractTagField *F : *Fields)
    if (SameTagKey(F->Key, Name))
      return F;
  return nullptr;
}

TVXAAbstractTagClass::~TVXAAbstractTagClass() { ClearFieldList(); }

int TVXAAbstractTagClass::IndexOfField(const QString &Key) const
{
  for (int i = 0; i < Fields.size(); ++i)
    if (SameTagKey(Fields[i]->Key, Key))
      return i;
  return -1;
}

TVXAAbstractTagField *TVXAAbstractTagClass::FindField(const QString &Key) const
{
  const int i = IndexOfField(Key);
  return i < 0 ? nullptr : Fields[i];
}

void TVXAAbstractTagClass::ClearFieldList()
{
  if (FOwnsFields)
    qDeleteAll(Fields);
  Fields.clear();
}

void TVXAAbstractTagClass::DeleteField(int Index)
{
  if (Index < 0 || Index >= Fields.size())
    return;
  TVXAAbstractTagField *F = Fields.takeAt(Index);
  if (FOwnsFields)
    delete F;
}
