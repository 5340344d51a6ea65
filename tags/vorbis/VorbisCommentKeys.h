#pragma once

#include "tags/KeyedPropertyGetter.h"

// The Vorbis comment field name of each tag property, expanded from VorbisCommentKeys.def.
namespace VorbisCommentKeys {

enum TKept { Managed, Carried };

struct TRow
{
  TPropertySlot Slot;
  const char *Key;
  TKept Kept;
};

inline constexpr TRow Rows[] = {
#define LUMORA_VORBIS_KEY(Property, Key, Kept) {ps##Property, Key, Kept},
#include "tags/vorbis/VorbisCommentKeys.def"
};
static_assert(RowsInSlotOrder(Rows));

constexpr const char *Key(TPropertySlot Slot) { return Rows[Slot].Key; }

// A save writes the mood as "L2_MOOD"; loading renames it to the name other programs read, which
// the getter reads.
inline constexpr char LoadedMoodKey[] = "MOOD";

} // namespace VorbisCommentKeys
