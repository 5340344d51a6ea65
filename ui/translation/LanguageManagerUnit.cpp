/*
 * Decides which language file is active and what it is called. The stored setting comes first; the
 * native file steps in when there is no store, no stored value or no such file on disk. The path
 * chosen by GetActiveLanguageFile can then go through GetLanguageFileToLoad, which turns the
 * native file into an empty string, meaning that no second file is needed.
 */
#include "ui/translation/LanguageManagerUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "ui/translation/SimpleXMLUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

const QString kPreferencesKey = REG_ROOT + QStringLiteral("Preferences");
const QString kActiveLanguageFileValue = QStringLiteral("Active Language File");

} // namespace

bool TRegLumoraLanguageSettingStore::ReadActiveLanguageFile(QString &FileName)
{
  bool found = false;
  FSettings.WithRegistry([&](TRegistry &registry) {
    registry.CloseKey();
    registry.SetRootKey(HKEY_CURRENT_USER);
    try {
      if (registry.OpenKeyReadOnly(kPreferencesKey) && registry.ValueExists(kActiveLanguageFileValue)) {
        FileName = registry.ReadString(kActiveLanguageFileValue);
        // Reached only once ReadString has returned, so an exception leaves FileName untouched and
        // the result false.
        found = true;
      }
    } catch (const std::exception &) {
      // A value of another type is no file name; the default replaces it.
    }
    registry.CloseKey();
  });
  return found;
}

void TRegLumoraLanguageSettingStore::WriteActiveLanguageFile(const QString &FileName)
{
  FSettings.WriteStringSetting(kPreferencesKey, kActiveLanguageFileValue, FileName);
}

QString TLanguageManager::GetNativeLanguageFile(const QString &ProgramFolder)
{
  return QDir(ProgramFolder).filePath(QLatin1String(kLanguagesFolder) + '/' + QLatin1String(kNativeLanguageFileName));
}

QString TLanguageManager::GetActiveLanguageFile(const QString &ProgramFolder, ILanguageSettingStore *Store)
{
  const QString native = GetNativeLanguageFile(ProgramFolder);
  QString result;
  // Only a missing value is written back. A stored empty string counts as found, so it yields the
  // native file below without changing the setting.
  if (Store && !Store->ReadActiveLanguageFile(result)) {
    result = native;
    Store->WriteActiveLanguageFile(result);
  }
  if (result.isEmpty() || !QFileInfo(result).isFile())
    result = native;
  return result;
}

QString TLanguageManager::GetLanguageFileToLoad(const QString &ActiveLanguageFile)
{
  // Only the last path part counts, in any case: "D:/x/NATIVE.XML" also gives an empty string.
  if (QFileInfo(ActiveLanguageFile).fileName().compare(QLatin1String(kNativeLanguageFileName), Qt::CaseInsensitive) ==
      0)
    return QString();
  return ActiveLanguageFile;
}

QString TLanguageManager::GetLanguageName(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  QStringDecoder decoder(QStringDecoder::Utf8);
  TxmlParserMS parser;
  const std::unique_ptr<TxmlNode> root = parser.Parse(decoder(file.readAll()));
  const TxmlNode *first = root ? root->Child(1) : nullptr;
  const TxmlNode *third = first ? first->Child(3) : nullptr;
  return third ? third->Text : QString();
}
