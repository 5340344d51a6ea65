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

namespace VXAAudioFileAbstractTagTypes {

char16_t AsciiLower(char16_t C) { return C >= u'A' && C <= u'Z' ? char16_t(C + (u'a' - u'A')) : C; }

// Keys are nearly always short ASCII (frame ids, field names): those compare here, character by
// character, and only keys beyond ASCII take Qt's case folding. Folding keeps the length, so keys
// of different lengths never match.
template <typename TOther, typename TAt> bool SameKeyOf(const QString &A, const TOther &B, TAt At)
{
  if (A.size() != B.size())
    return false;
  const QChar *a = A.constData();
  for (qsizetype i = 0; i < A.size(); ++i) {
    const char16_t x = a[i].unicode();
    const char16_t y = At(i);
    if (x == y)
      continue;
    if (x >= 0x80 || y >= 0x80)
      return A.compare(B, Qt::CaseInsensitive) == 0;
    if (AsciiLower(x) != AsciiLower(y))
      return false;
  }
  return true;
}

} // namespace VXAAudioFileAbstractTagTypes

bool SameTagKey(const QString &A, const QString &B)
{
  const QChar *b = B.constData();
  return VXAAudioFileAbstractTagTypes::SameKeyOf(A, B, [b](qsizetype i) { return b[i].unicode(); });
}

bool SameTagKey(const QString &A, QLatin1StringView B)
{
  const char *b = B.data();
  return VXAAudioFileAbstractTagTypes::SameKeyOf(A, B, [b](qsizetype i) { return char16_t(uchar(b[i])); });
}

namespace {

// Whether keys of one length may be the same key, by their last characters: the ids of a tag
// mostly share their first letters ("TIT2", "TPE1") and differ in the last. Only characters that
// differ beyond ASCII letter case rule a key out; a character beyond ASCII leaves it to SameTagKey.
template <typename TOther> bool MayBeSameKey(const QString &A, const TOther &B)
{
  if (A.size() != B.size())
    return false;
  if (A.isEmpty())
    return true;
  const char16_t x = A.back().unicode();
  const char16_t y = char16_t(B.back().unicode());
  const auto lower = [](char16_t C) { return C >= u'A' && C <= u'Z' ? char16_t(C + (u'a' - u'A')) : C; };
  return x == y || x >= 0x80 || y >= 0x80 || lower(x) == lower(y);
}

} // namespace

// The look-ups pass keys of another length or ending before any call: a save asks a tag for every
// key it knows, and most keys differ from most of the tag's.
TVXAAbstractTagField *TAbstractTagIterator::FindField(const QString &Name) const
{
  for (TVXAAbstractTagField *F : *Fields)
    if (MayBeSameKey(F->Key, Name) && SameTagKey(F->Key, Name))
      return F;
  return nullptr;
}

TVXAAbstractTagField *TAbstractTagIterator::FindField(QLatin1StringView Name) const
{
  for (TVXAAbstractTagField *F : *Fields)
    if (MayBeSameKey(F->Key, Name) && SameTagKey(F->Key, Name))
      return F;
  return nullptr;
}

TVXAAbstractTagClass::~TVXAAbstractTagClass() { ClearFieldList(); }

int TVXAAbstractTagClass::IndexOfField(const QString &Key) const
{
  for (int i = 0; i < Fields.size(); ++i)
    if (MayBeSameKey(Fields[i]->Key, Key) && SameTagKey(Fields[i]->Key, Key))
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
