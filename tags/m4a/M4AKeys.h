#pragma once

#include "tags/KeyedPropertyGetter.h"

#include <QString>

#include <array>

// The MP4 atom of each tag property, expanded from M4AKeys.def.
namespace M4AKeys {

enum TKind { Text, Int16, Pair, None };

struct TRow
{
  TPropertySlot Slot;
  const char16_t *Atom;
  TKind Kind;
};

inline constexpr TRow Rows[] = {
#define LUMORA_M4A_KEY(Property, Atom, Kind) {ps##Property, Atom, Kind},
#include "tags/m4a/M4AKeys.def"
};
static_assert(RowsInSlotOrder(Rows));

constexpr const char16_t *Atom(TPropertySlot Slot) { return Rows[Slot].Atom; }
// The atom's name as a text, made once for each property (null where it has none).
inline const QString &AtomName(TPropertySlot Slot)
{
  static const std::array<QString, psCount> names = [] {
    std::array<QString, psCount> made;
    for (const TRow &row : Rows)
      if (row.Atom)
        made[row.Slot] = QString::fromUtf16(row.Atom);
    return made;
  }();
  return names[Slot];
}

} // namespace M4AKeys
