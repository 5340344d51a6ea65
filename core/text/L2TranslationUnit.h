#pragma once

#include "core/seams/HookSetUnit.h"

#include <QString>

#include <functional>
#include <memory>

// What the core and the tag library need of the translation engine and of the natural sorter.
// Both live in the user interface layer; the program installs them here at start-up, before the
// application object is created. Without an installed engine (tools and tests of the lower
// layers) every lookup answers as an empty language would.
class IL2TranslationEngine
{
public:
  virtual ~IL2TranslationEngine() = default;
  // Loads the built-in language file and, when not empty, the user's language file; raises
  // std::exception when the built-in one is missing.
  virtual void LoadTranslation(const QString &NativeFile, const QString &LanguageFile) = 0;
  virtual bool Loaded() const = 0;
  // The text with that index attribute (language file, else built-in file); "<not found>" when
  // neither has it.
  virtual QString GetCategoryString(const QString &Category, int Index) const = 0;
  // Number of entries of a category (language file, else built-in file); -1 when neither has it.
  virtual int GetCategoryCount(const QString &Category) const = 0;
  // The entry at a position counted from 0; empty when there is none.
  virtual QString GetCategoryItem(const QString &Category, int Position) const = 0;
};

class IL2NaturalSorter
{
public:
  virtual ~IL2NaturalSorter() = default;
  virtual int Compare(const QString &A, const QString &B) const = 0;
};

struct TL2UiServices
{
  IL2TranslationEngine *TranslationEngine = nullptr; // not owned; lives for the process
  // Makes a natural sorter, or nullptr when the system offers none.
  std::function<std::unique_ptr<IL2NaturalSorter>()> CreateNaturalSorter;
  LUMORA_HOOKS(TL2UiServices, TranslationEngine, CreateNaturalSorter)
};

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
