#pragma once

#include <QString>

// The folder of the language files below the program's data folder, in its one spelling.
inline constexpr const char *kLanguagesFolder = "languages";
inline constexpr const char *kNativeLanguageFileName = "native.xml";

// Where the name of the active language file is kept (the setting Preferences "Active Language
// File"). Read gives false when the value does not exist.
class ILanguageSettingStore
{
public:
  virtual ~ILanguageSettingStore() = default;
  virtual bool ReadActiveLanguageFile(QString &FileName) = 0;
  virtual void WriteActiveLanguageFile(const QString &FileName) = 0;
};

class TRegLumora;

// The setting in the user's settings store; the key is opened for reading only, so looking the
// value up creates nothing.
class TRegLumoraLanguageSettingStore : public ILanguageSettingStore
{
public:
  explicit TRegLumoraLanguageSettingStore(TRegLumora &Settings) : FSettings(Settings) {}
  bool ReadActiveLanguageFile(QString &FileName) override;
  void WriteActiveLanguageFile(const QString &FileName) override;

private:
  TRegLumora &FSettings;
};

class TLanguageManager
{
public:
  // ProgramFolder is the folder that holds the program's installed data, "languages" among them
  // (LumoraPaths::InstalledDataFolder()). The result: ProgramFolder + "languages/native.xml".
  static QString GetNativeLanguageFile(const QString &ProgramFolder);

  // The language file to load: the stored setting, or the native file, which is then stored. A
  // stored name whose file is gone gives the native file and the setting keeps the old name.
  // Without a store (the settings cannot be opened) the native file.
  static QString GetActiveLanguageFile(const QString &ProgramFolder, ILanguageSettingStore *Store);

  // The language file that start-up hands to the engine beside the native one: empty when the
  // active file is the native file itself.
  static QString GetLanguageFileToLoad(const QString &ActiveLanguageFile);

  // The display name of a language file: the text of the third element of the first element below
  // the root (the language element of its metadata); empty when the file cannot be read or has
  // fewer elements.
  static QString GetLanguageName(const QString &FileName);
};
