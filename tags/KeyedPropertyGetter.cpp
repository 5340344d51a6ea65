/*
 * Answers a property by taking its slot's key from the format's table, fetching the field text
 * under that key and running the slot's conversion on it. A missing field is not a special case:
 * it yields an empty text that still goes through the conversion, which decides what "missing"
 * looks like, such as 0 or -1.
 */
#include "tags/KeyedPropertyGetter.h"

#include "tags/VXAAudioFileHelperUnit.h"

QString TKeyedPropertyGetter::FieldText(const QString &Key) const
{
  if (!Iterator)
    return {};
  // Only the first field with the key counts: when it is not a text field the cast gives null and
  // the result is empty.
  if (auto *f = dynamic_cast<TVXAAbstractTextField *>(Iterator->FindField(Key)))
    return f->Text;
  return {};
}

QString TKeyedPropertyGetter::ConvertText(const QString &Text, TKeyConversion Conversion)
{
  switch (Conversion) {
  case TKeyConversion::BPM: return TVXAAudioFileHelper::NormalizeBPM(Text);
  case TKeyConversion::Lines: return TVXAAudioFileHelper::ZeroSeparatedToLines(Text);
  default: return Text;
  }
}

int TKeyedPropertyGetter::ConvertInt(const QString &Text, TKeyConversion Conversion)
{
  switch (Conversion) {
  case TKeyConversion::PairNumber: return TVXAAudioFileHelper::SplitNumberPair(Text).Number;
  case TKeyConversion::PairCount: return TVXAAudioFileHelper::SplitNumberPair(Text).Count;
  case TKeyConversion::DecimalOr0: return TVXAAudioFileHelper::StrToIntDef(Text, 0);
  // The mask keeps the low eight bits, so "300" gives 44 and "-1" gives 255.
  case TKeyConversion::Byte: return TVXAAudioFileHelper::StrToIntDef(Text, 0) & 0xFF;
  default: return TVXAAudioFileHelper::StrToIntDef(Text, -1);
  }
}

// Every format's field texts come from the iterator's fields: a tag without fields has no text
// for any key, and the key need not be made and looked up (most files carry no APEv2 tag, which
// MP3 look-ups still ask).
bool TKeyedPropertyGetter::HasNoFields() const { return !Iterator || Iterator->Count() == 0; }

// An override of FieldText is not called for a tag without fields, so a fallback that must work
// there belongs in the getter.
QString TKeyedPropertyGetter::TextOf(TPropertySlot Slot) const
{
  return ConvertText(HasNoFields() ? QString() : FieldText(KeyOf(Slot)), FTable[Slot].Conversion);
}

int TKeyedPropertyGetter::IntOf(TPropertySlot Slot) const
{
  return ConvertInt(HasNoFields() ? QString() : FieldText(KeyOf(Slot)), FTable[Slot].Conversion);
}

// Dates ignore the row's Conversion.
TTagDateTime TKeyedPropertyGetter::DateOf(TPropertySlot Slot) const
{
  return TVXAAudioFileHelper::TextToDate(HasNoFields() ? QString() : FieldText(KeyOf(Slot)));
}

namespace TagXMLLines {

QString SubtracksLine(const QString &Key, const QString &Text)
{
  QString body = Text;
  const QString decl = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  const qsizetype at = body.indexOf(decl);
  // An XML declaration may stand only at the start of a document, so it cannot stay inside the
  // element.
  if (at >= 0)
    body.remove(at, decl.size());
  // The body goes in unescaped because it is markup itself, whereas LyricsLine escapes its text
  // for an attribute.
  return QStringLiteral("  <TagField name=\"%1\" description=\"%2\">%3</TagField>").arg(Key.toUpper(), QString(), body);
}

QString LyricsLine(const QString &Key, const QString &Text)
{
  return QStringLiteral("  <TagField name=\"%1\" language=\"%2\" description=\"%3\" content=\"%4\"/>")
      .arg(Key.toUpper(), QString(), QString(), TagText::XMLEncode(Text));
}

} // namespace TagXMLLines
