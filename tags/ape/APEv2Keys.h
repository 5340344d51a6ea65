#pragma once

#include "tags/KeyedPropertyGetter.h"

// The APEv2 key of each tag property, expanded from APEv2Keys.def.
namespace APEv2Keys {

enum TKept { Managed, Carried };

struct TRow
{
  TPropertySlot Slot;
  const char *Key;
  TKeyConversion Conversion;
  TKept Kept;
};

inline constexpr TRow Rows[] = {
#define LUMORA_APEV2_KEY(Property, Key, Conversion, Kept) {ps##Property, Key, TKeyConversion::Conversion, Kept},
#include "tags/ape/APEv2Keys.def"
};
static_assert(RowsInSlotOrder(Rows));

constexpr const char *Key(TPropertySlot Slot) { return Rows[Slot].Key; }

} // namespace APEv2Keys
