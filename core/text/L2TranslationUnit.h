#pragma once

#include "core/seams/CoreSeamTypes.h"

#include <QString>

#include <functional>
#include <memory>

const TL2UiServices &InstalledL2UiServices();

// The installed engine, or one that knows no texts.
IL2TranslationEngine &L2TranslationEngine();

inline constexpr const char *kMiscStrings = "Misc Strings";
inline constexpr const char *kStartupStrings = "Startup";
inline QString GetMiscString(int Index) { return L2TranslationEngine().GetCategoryString(kMiscStrings, Index); }
inline QString GetStartupString(int Index) { return L2TranslationEngine().GetCategoryString(kStartupStrings, Index); }

// The "Misc Strings" text that counts Count things: a count text ("%d tracks") has a text of its
// own for one ("%d track"), which this gives for a Count of 1; every other index stays as it is.
inline int MiscCountIndex(int Index, qint64 Count)
{
  // Plural text, its singular: tracks (with and without the selection), albums, items, artists.
  constexpr int kSingulars[][2] = {{58, 389}, {59, 390}, {60, 391}, {123, 392}, {124, 393}, {165, 394}, {218, 395}};
  if (Count == 1)
    for (const auto &pair : kSingulars)
      if (pair[0] == Index)
        return pair[1];
  return Index;
}
inline QString GetMiscCountString(int Index, qint64 Count) { return GetMiscString(MiscCountIndex(Index, Count)); }
