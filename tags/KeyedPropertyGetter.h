#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"

#include <array>
#include <cstddef>

// A property getter whose every property is one field key and one conversion, looked up in a
// table in slot order. The APEv2, RIFF INFO and ASF getters are such tables; what a format does
// beyond that (fallback keys, rating maps) it adds by overriding single getters.

enum TPropertySlot {
#define LUMORA_SLOT_ENUM(Name, Kind) ps##Name,
  LUMORA_TAG_PROPERTIES(LUMORA_SLOT_ENUM)
#undef LUMORA_SLOT_ENUM
      psCount
};

enum class TKeyConversion {
  Text,       // the text as it stands
  BPM,        // NormalizeBPM
  Lines,      // ZeroSeparatedToLines
  PairNumber, // number of SplitNumberPair, -1 when missing
  PairCount,  // count of SplitNumberPair, -1 when missing
  Decimal,    // the text's number, -1 when none
  DecimalOr0, // the text's number, 0 when none
  Byte,       // the text's number as a byte, 0 when none
  Date,       // TextToDate
};

struct TKeyedProperty
{
  const char *Key;
  TKeyConversion Conversion;
};

using TKeyedPropertyTable = std::array<TKeyedProperty, psCount>;

// A format's key table (its Keys.def expanded into rows with a Slot) holds one row per property,
// in slot order, so that a property's row is found at its slot.
template <typename TRow, size_t N> constexpr bool RowsInSlotOrder(const TRow (&Rows)[N])
{
  if (N != size_t(psCount))
    return false;
  for (size_t i = 0; i < N; ++i)
    if (size_t(Rows[i].Slot) != i)
      return false;
  return true;
}

// The tag examiner's lines of the subtrack list (an XML document, shown without its declaration)
// and of the lyrics (an element with language and description), shared by the text formats.
namespace TagXMLLines {
QString SubtracksLine(const QString &Key, const QString &Text);
QString LyricsLine(const QString &Key, const QString &Text);
} // namespace TagXMLLines

class TKeyedPropertyGetter : public TVXAAudioFileAbstractPropertyGetter
{
public:
  TKeyedPropertyGetter(TAbstractTagIterator *AIterator, const TKeyedPropertyTable &ATable)
      : TVXAAudioFileAbstractPropertyGetter(AIterator), FTable(ATable)
  {}

#define LUMORA_KEYED_GETTER(Name, Kind)                                                                                \
  TTagProperty##Kind Get##Name() override { return Kind##Of(ps##Name); }
  LUMORA_TAG_PROPERTIES(LUMORA_KEYED_GETTER)
#undef LUMORA_KEYED_GETTER

protected:
  // The text of the first text field with this key (letter case ignored); empty when none.
  virtual QString FieldText(const QString &Key) const;

  bool HasNoFields() const;
  QString TextOf(TPropertySlot Slot) const;
  int IntOf(TPropertySlot Slot) const;
  TTagDateTime DateOf(TPropertySlot Slot) const;
  QString KeyOf(TPropertySlot Slot) const { return QString::fromLatin1(FTable[Slot].Key); }

  // One conversion applied to a text.
  static QString ConvertText(const QString &Text, TKeyConversion Conversion);
  static int ConvertInt(const QString &Text, TKeyConversion Conversion);

private:
  const TKeyedPropertyTable &FTable;
};
