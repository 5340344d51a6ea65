/*
 * Builds the paths and web addresses that the application object hands out, from the settings, the
 * platform's folders and the edition's strings. SetUpTempFolder has to run first: it stores the
 * settings pointer that the template, skin and report-service getters dereference, and it fixes
 * the temporary folder that the temporary-name getters prepend. Those getters only compose a name
 * and create no file; the two deleting methods later find files in that same folder by their
 * names.
 */
#include "core/app/L2GlobalFoldersUnit.h"

#include "core/app/L2EditionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/settings/UserFolderNames.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

void TL2GlobalFolders::SetUpTempFolder(TRegLumora &Settings)
{
  FSettings = &Settings;
  FTempFolder = Settings.GetTemporaryPath();
  // An empty setting, or the system's shared temporary folder itself, gives way to the private
  // folder. cleanPath drops a trailing slash, so "/tmp/" and "/tmp" compare equal; a subfolder
  // such as "/tmp/music" is kept.
  if (FTempFolder.trimmed().isEmpty() || QDir::cleanPath(FTempFolder) == QDir::cleanPath(QDir::tempPath()))
    FTempFolder = LumoraPaths::PrivateTempFolder();
  // The getters append file names directly, so the slash has to be in place before any of them is
  // used.
  FTempFolder = LumoraPaths::WithSlash(FTempFolder);
  QDir().mkpath(FTempFolder);
}

// ============================================================================ folders

QString TL2GlobalFolders::GetTempID3v2BackupFile() const { return FTempFolder + NewGUIDString() + ".ID32"; }
QString TL2GlobalFolders::GetTempID3v1BackupFile() const { return FTempFolder + NewGUIDString() + ".ID31"; }
QString TL2GlobalFolders::GetTempLyrics3BackupFile() const { return FTempFolder + NewGUIDString() + ".L32"; }

// Extension comes without its dot: "jpg" with the prefix "cover_" gives the folder, "cover_", a
// new GUID and ".jpg".
QString TL2GlobalFolders::GetTempFileName(const QString &Extension, const QString &Prefix) const
{
  return FTempFolder + Prefix + NewGUIDString() + '.' + Extension;
}

QString TL2GlobalFolders::GetMIBEditTempFile() const
{
  return FTempFolder + QStringLiteral("mibedit_") + NewGUIDString() + QStringLiteral(".html");
}

// The name is fixed, so each call means the same file, and ClearTempFolder has to list it beside
// its GUID pattern.
QString TL2GlobalFolders::GetActiveQueryFile() const { return FTempFolder + QStringLiteral("ActiveQuery.xml"); }

QString TL2GlobalFolders::NewGUIDString() { return TVXAClassHelper::NewGUIDString(); }

QString TL2GlobalFolders::GetDesktopFolder() { return TVXAClassHelper::GetDesktopFolder(); }

// The data shipped with the program (its help among them): installed, or the source tree's in a build.
QString TL2GlobalFolders::GetResourceFolder() { return LumoraPaths::InstalledDataFolder(); }

QString TL2GlobalFolders::GetTemplateRoot() const { return FSettings->GetTemplatesFolder(); }

QString TL2GlobalFolders::templateFolder(const QString &Name) const
{
  const QString root = FSettings->GetUserTemplatesFolder();
  // The path is returned whether or not the folder exists after the settings were asked to set up
  // the template folders below root.
  const QString folder = root + Name + '/';
  if (!QFileInfo(folder).isDir())
    FSettings->ForceTemplateFolders(root);
  return folder;
}

// Expands the header's list into one getter per entry, so a new entry there is declared and
// defined together.
#define LUMORA_DEFINE_TEMPLATE_FOLDER(Getter, Name)                                                                    \
  QString TL2GlobalFolders::Getter() const { return templateFolder(QStringLiteral(Name)); }
LUMORA_TEMPLATE_FOLDERS(LUMORA_DEFINE_TEMPLATE_FOLDER)
#undef LUMORA_DEFINE_TEMPLATE_FOLDER

QString TL2GlobalFolders::GetReportWizardResourcesFolder() const
{
  return templateFolder(QStringLiteral("Report Wizard Resources")).chopped(1);
}

QString TL2GlobalFolders::GetActiveMIBSkinFolder() const
{
  const QString skins = GetMIBSkinsTemplateFolder();
  const QString skin = FSettings->GetMIBTemplate();
  // An empty skin name would give the skins folder with a doubled slash, so it takes the installed
  // Default skin, as a missing skins folder does.
  if (QFileInfo(skins).isDir() && !skin.isEmpty())
    return skins + skin + '/';
  return TRegLumora::GetCommonDataFolder() + LumoraFolders::InstalledTemplates + '/' + LumoraFolders::MiBSkins +
         QStringLiteral("/Default/");
}

// ============================================================================ web addresses

QString TL2GlobalFolders::GetWebBaseURL()
{
  QString base = L2Edition::WebBaseURL;
  // The paths appended by the callers begin with "/", so a slash kept here would be doubled.
  if (base.endsWith('/'))
    base.chop(1);
  return base;
}

QString TL2GlobalFolders::GetHomePageURL() { return GetWebBaseURL() + L2Edition::WebQuerySuffix; }
QString TL2GlobalFolders::GetDownloadURL() { return GetWebBaseURL() + "/download.php" + L2Edition::WebQuerySuffix; }
QString TL2GlobalFolders::GetHelpTOCURL() { return GetWebBaseURL() + "/help/toc.php" + L2Edition::WebQuerySuffix; }
QString TL2GlobalFolders::GetHelpLanguagesURL() { return GetWebBaseURL() + "/help_languages.php"; }
// The "%s" stays unfilled in the returned text.
QString TL2GlobalFolders::GetUpdateServiceURL() { return GetWebBaseURL() + "/updateservice.php?%s"; }

// toInt gives 0 for text that is not a number, which counts as unbranded.
bool TL2GlobalFolders::IsBrandedEdition() { return L2Edition::EditionNumber.toInt() > 0; }

QString TL2GlobalFolders::GetReportServiceURL(const QString &Path) const
{
  QString host = FSettings->GetReportService();
  // Removes all trailing slashes, since Path has to bring its own: "host//" with "/send" gives
  // "host/send".
  while (host.endsWith('/'))
    host.chop(1);
  return host + Path;
}

// ============================================================================ temporary files

void TL2GlobalFolders::ClearTempFolder() const
{
  // The GUID in braces may stand anywhere in a name, behind a prefix or before an extension, while
  // the two fixed names must match whole.
  static const QRegularExpression ownName(
      R"(\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}|^ActiveQuery\.xml$|^lmm-pluginresult\.xml$)");
  const bool privateFolder = QDir::cleanPath(FTempFolder) == QDir::cleanPath(LumoraPaths::PrivateTempFolder());
  const QDir folder(FTempFolder);
  // Symbolic links are left out and subfolders are not entered, so only files directly in the
  // folder can be deleted.
  const QFileInfoList files =
      folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QFileInfo &file : files)
    if (privateFolder || ownName.match(file.fileName()).hasMatch())
      QFile::remove(file.absoluteFilePath());
}

void TL2GlobalFolders::DeleteLyricsTempFiles() const
{
  const QDir folder(FTempFolder);
  // The pattern must cover the whole name, so a backup ending in ".L32" is not matched.
  for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("~*.L3")}, QDir::Files | QDir::Hidden))
    QFile::remove(file.absoluteFilePath());
}
