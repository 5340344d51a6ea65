#pragma once

#include "tags/KeyedPropertyGetter.h"

// The RIFF INFO chunk of each tag property, expanded from RIFFInfoKeys.def.
namespace RIFFInfoKeys {

enum TKept { Managed, Carried };
enum TNumber { Text, Number, KeptNumber };
enum TSave { Saved, ReadOnly };

struct TRow
{
  TPropertySlot Slot;
  const char *Key;
  TKeyConversion Conversion;
  TKept Kept;
  TNumber Numeric;
  TSave Save;
};

inline constexpr TRow Rows[] = {
#define LUMORA_RIFF_KEY(Property, Key, Conversion, Kept, Number, Save)                                                 \
  {ps##Property, Key, TKeyConversion::Conversion, Kept, Number, Save},
#include "tags/riff/RIFFInfoKeys.def"
};
static_assert(RowsInSlotOrder(Rows));

constexpr const char *Key(TPropertySlot Slot) { return Rows[Slot].Key; }
// The chunk the facade's save writes for the property, nullptr where it writes none.
constexpr const char *SavedKey(TPropertySlot Slot) { return Rows[Slot].Save == Saved ? Rows[Slot].Key : nullptr; }

} // namespace RIFFInfoKeys
