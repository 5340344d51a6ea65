#pragma once

#include "core/seams/HookSetUnit.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>

// The types the seams of core/seams/CoreSeams.h hand on. They stand here, below the units that
// use them (the translation lookups, the desktop geometry, the password store), so that the seams
// include none of those units.

// What the core and the tag library need of the translation engine and of the natural sorter.
// Both live in the user interface layer; the program installs them at start-up, before the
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

// The desktop's geometry for settings whose defaults depend on it (window positions). Qt Gui
// knows the screens; the user interface installs the provider. Without one a single 1024 x 768
// screen is assumed.
struct TDesktopGeometry
{
  QRect VirtualDesktop; // all monitors
  QRect PrimaryScreen;
};

// Where the settings store keeps passwords when the desktop has a secret store. The user
// interface installs the keyring at start-up; without one, or when it does not answer, the store
// keeps a scrambled value in the settings instead.
class TPasswordVault
{
public:
  enum class TResult { Ok, NotFound, Unavailable };

  virtual ~TPasswordVault() = default;
  virtual TResult Read(const QString &Name, QString &Password) = 0;
  virtual TResult Write(const QString &Name, const QString &Password) = 0;
  virtual TResult Remove(const QString &Name) = 0;
};
