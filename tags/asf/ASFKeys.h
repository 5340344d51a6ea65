#pragma once

#include "tags/KeyedPropertyGetter.h"

// The WMA attribute of each tag property, expanded from ASFKeys.def.
namespace ASFKeys {

struct TRow
{
  TPropertySlot Slot;
  const char *Key;
  TKeyConversion Conversion;
};

inline constexpr TRow Rows[] = {
#define LUMORA_ASF_KEY(Property, Key, Conversion) {ps##Property, Key, TKeyConversion::Conversion},
#include "tags/asf/ASFKeys.def"
};
static_assert(RowsInSlotOrder(Rows));

constexpr const char *Key(TPropertySlot Slot) { return Rows[Slot].Key; }

// The release year's attribute beside "WM/Year": read first, and written where a file holds it.
inline constexpr char OldReleaseYearKey[] = "L2/ReleaseYear";

} // namespace ASFKeys
