// The special accessors of the settings store, the user's folders and the first-run copy. They
// are members of TRegLumora, declared by RegLumoraComputed.inc inside the class.

#include "core/settings/RegLumoraUnit.h"

#include "core/text/Base64.h"
#include "core/files/BuiltinTemplatesUnit.h"
#include "core/settings/DesktopGeometryUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/PasswordHashUnit.h"
#include "core/settings/PasswordVaultUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "core/settings/UserFolderNames.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AnsiCodec.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThreadPool>

#include <mutex>
#include <stdexcept>

namespace {

// REG_ROOT already ends in a delimiter, so subkeys are appended without one. This and the next
// four functions build their text on first use and then share it.
const QString &keyPreferences()
{
  static const QString key = REG_ROOT + QStringLiteral("Preferences");
  return key;
}
const QString &keyPaths()
{
  static const QString key = REG_ROOT + QStringLiteral("Preferences\\Paths");
  return key;
}
const QString &keyDBE()
{
  static const QString key = REG_ROOT + QStringLiteral("DBE");
  return key;
}
const QString &keyDynamic()
{
  static const QString key = REG_ROOT + QStringLiteral("Wizards\\Dynamic");
  return key;
}
const QString &keyColumns()
{
  static const QString key = REG_ROOT + QStringLiteral("Columns");
  return key;
}

// The scrambler's key as a setting. The value is this program's own; older versions' values
// cannot be read with another key.
const char kDefaultPasswordKey[] = "7C362D8618B78FD31A96B6A9FAB24D4450851CF070AD9538EC192D062BF5F605"
                                   "E4B19A7C05D3F62E8A4C17B9D0E56F3A2C8B71E49D06A5F3B2C7E81D4A9F0635";

// ForceTemplateFolders makes each of these below the templates folder. writeBuiltinTemplate makes
// no folder itself, so the folder of every default file passed to readTemplateFile must be in this
// list.
const QStringList &templateSubfolders()
{
  // "Subtracks" joins the list: the subtrack template's getter writes into it.
  static const QStringList folders = {"Tag Editor",
                                      "File Rename Wizard",
                                      "Device Sync",
                                      "Columns",
                                      "Report Wizard",
                                      "Report Wizard Resources",
                                      "Smart Playlists",
                                      "Album Browser",
                                      "Custom Items Wizard",
                                      "Audio CD",
                                      "Tracks Editor",
                                      "CDRipper",
                                      "Action Manager",
                                      "Summary",
                                      "Now Playing",
                                      LumoraFolders::MiBSkins,
                                      "MP3 Analyzer",
                                      "Filename To Tag",
                                      "Advanced Searches",
                                      "Reports",
                                      LumoraFolders::Subtracks};
  return folders;
}

// The levels used for a root that has none stored: root 73 gives "62;63;13;4;7". A root outside
// the table, such as 80, gives a null text, which GetMusicLibraryRootLevels turns into an empty
// list.
QString rootLevelDefault(quint8 root)
{
  static const struct
  {
    quint8 Root;
    const char *Levels;
  } defaults[] = {{70, "59;4;7"},   {71, "60;7;4"},    {72, "61;5;4"},  {73, "62;63;13;4;7"},
                  {74, "64;9;4;7"}, {75, "65;31;4;7"}, {76, "1;13;4"},  {77, "22;13;4"},
                  {78, "24;13;4"},  {79, "41;59;4;7"}, {81, "44"},      {82, "42;7"},
                  {83, "47"},       {84, "13;4;7"},    {86, "45;46;7"}, {91, "30;4;7"}};
  for (const auto &d : defaults)
    if (d.Root == root)
      return QString::fromLatin1(d.Levels);
  return QString();
}

// Reached from password reads and writes alike, possibly on several threads; call_once holds it to
// one journal line per run.
void logNoKeyringOnce()
{
  static std::once_flag once;
  std::call_once(once, [] {
    LogMessage(QStringLiteral("No keyring was found: passwords are kept scrambled in the settings."), llWarning);
  });
}

// Writes a built-in template (lines ending in CR LF) to a file that must not exist yet.
void writeBuiltinTemplate(const QString &resource, const QString &fileName)
{
  const QByteArray data = BuiltinTemplateText(resource);
  QFile target(fileName);
  // NewOnly makes the open fail when the file has appeared since the caller looked, so an existing
  // file is not overwritten. A short write counts as a failure too.
  if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly) || target.write(data) != data.size()) {
    // Taken before close(), which resets the device's error text.
    const QString error = target.errorString();
    target.close();
    throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, error).toStdString());
  }
}

} // namespace

// ============================================================================ with an argument

bool TRegLumora::GetToolbarButtonVisible(const QString &ButtonName)
{
  // A button without a stored value counts as not visible.
  return ReadBoolSetting(REG_ROOT + QStringLiteral("ToolbarButtons"), ButtonName, false);
}

void TRegLumora::SetToolbarButtonVisible(const QString &ButtonName, bool Visible)
{
  WriteBoolSetting(REG_ROOT + QStringLiteral("ToolbarButtons"), ButtonName, Visible);
}

void TRegLumora::GetMusicLibraryRootLevels(quint8 Root, TIntegerList &Levels)
{
  Levels.Clear();
  const QString stored = ReadStringSetting(REG_ROOT + QStringLiteral("MusicLibrary"),
                                           QStringLiteral("mlroot_%1").arg(Root), rootLevelDefault(Root));
  // Splitting an empty text gives one empty part, which toInt refuses, so the list stays empty.
  // Bad parts and -1 are skipped without stopping the loop: "59;x;-1;7" gives 59 and 7.
  for (const QString &part : stored.split(';')) {
    bool ok = false;
    const qint32 level = part.toInt(&ok);
    if (ok && level != -1)
      Levels.Add(level);
  }
}

void TRegLumora::SetMusicLibraryRootLevels(quint8 Root, const TIntegerList &Levels)
{
  QStringList parts;
  // The order of the list is kept: 13, 4, 7 is stored as "13;4;7". A -1 would be stored as well,
  // but reading drops it.
  for (int i = 0; i < Levels.GetCount(); ++i)
    parts.append(QString::number(Levels.Get(i)));
  WriteStringSetting(REG_ROOT + QStringLiteral("MusicLibrary"), QStringLiteral("mlroot_%1").arg(Root), parts.join(';'));
}

quint8 TRegLumora::GetCollapsedState(const QString &Name)
{
  quint8 state = 0;
  WithRegistry([&](TRegistry &registry) {
    try {
      if (!registry.OpenKey(keyPreferences(), true))
        return;
      TRegValue value;
      // Only a DWORD is accepted, and only its lowest byte: 0x102 gives 2. A value of another type
      // leaves the state at 0.
      if (registry.ReadValue(Name, value) && value.Type == REG_DWORD)
        state = quint8(value.Number & 0xFF);
    } catch (const std::exception &) {}
  });
  return state;
}

void TRegLumora::SetCollapsedState(const QString &Name, quint8 State)
{
  WithRegistry([&](TRegistry &registry) {
    try {
      if (registry.OpenKey(keyPreferences(), true))
        registry.WriteInteger(QStringLiteral("state_") + Name, State);
    } catch (const std::exception &) {}
  });
}

// ============================================================================ folders

QString TRegLumora::GetCommonDataFolder() { return LumoraPaths::InstalledDataFolder(); }

QString TRegLumora::GetUserAppDataFolder(bool MakerOnly)
{
  const QString product = LumoraPaths::UserDataFolder();
  if (!MakerOnly)
    return product;
  // cleanPath has to drop the closing slash first, because path() of "/a/b/" is "/a/b", the folder
  // itself; from "/a/b" it is the parent, "/a".
  return LumoraPaths::WithSlash(QFileInfo(QDir::cleanPath(product)).path());
}

QString TRegLumora::GetUserDataFolder() { return GetUserAppDataFolder(false) + LumoraFolders::Data + '/'; }

QString TRegLumora::GetUserTemplatesFolder() { return GetUserAppDataFolder(false) + LumoraFolders::Templates + '/'; }

QString TRegLumora::GetTemplatesFolder()
{
  // More than a getter: each call makes the folders that are missing. GetUserTemplatesFolder only
  // forms the path and leaves the disk alone.
  const QString folder = GetUserTemplatesFolder();
  ForceTemplateFolders(folder);
  return folder;
}

void TRegLumora::ForceTemplateFolders(const QString &Folder)
{
  const QString folder = EnsureTrailingBackslash(Folder);
  // Has to be asked before the loop below makes this folder; afterwards it would always be there
  // and the report files would not be copied.
  const bool newReportFolder = !QFileInfo(folder + QStringLiteral("Report Wizard")).isDir();
  QDir().mkpath(folder);
  for (const QString &name : templateSubfolders())
    QDir().mkpath(folder + name);
  // Tied to the folder being new, so files the user deletes from an existing report folder do not
  // come back.
  if (newReportFolder)
    CopyBuiltinReportWizardFiles(folder + QStringLiteral("Report Wizard"),
                                 folder + QStringLiteral("Report Wizard Resources"));
}

// The separator is '/', whatever the name says. An empty text becomes "/", the root folder, which
// is why GetLastAddPicPath tests for empty text before it calls this.
QString TRegLumora::EnsureTrailingBackslash(const QString &Text) { return Text.endsWith('/') ? Text : Text + '/'; }

void TRegLumora::CopyFirstRunData() { CopyFirstRunData(GetCommonDataFolder()); }

void TRegLumora::CopyFirstRunData(const QString &CommonDataFolder)
{
  const QString common = EnsureTrailingBackslash(CommonDataFolder);
  const QString user = GetUserAppDataFolder(false);
  const QString userTemplates = user + LumoraFolders::Templates + '/';
  // An existing templates folder, even an empty one, stops the template copy, so templates the
  // user deleted stay deleted. GetTemplatesFolder makes that folder, so calling it before this
  // method would keep the installed templates from being copied.
  const bool templatesMissing = !QFileInfo(userTemplates).isDir();

  // The installed data (the empty system database) becomes the user's own: readable by the user
  // alone, as the files the program makes there.
  const QString userData = user + LumoraFolders::Data + '/';
  const QDir installedData(common + LumoraFolders::InstalledData);
  QStringList fresh;
  // Collected before the copy, since afterwards new files cannot be told from the user's own,
  // whose permissions must stay. exists() follows links and reports a dangling one as missing,
  // hence the separate link test.
  for (const QString &name : installedData.entryList(QDir::Files | QDir::NoSymLinks))
    if (!QFileInfo::exists(userData + name) && !QFileInfo(userData + name).isSymLink())
      fresh << userData + name;
  // The folder is made private before any file arrives in it, so the copies are not open to others
  // until their own permissions are set.
  if (!fresh.isEmpty())
    LumoraFileOps::MakePrivatePath(userData);
  TVXAClassHelper::CopyFilesByMask(common + LumoraFolders::InstalledData, user + LumoraFolders::Data,
                                   QStringLiteral("*.*"), true);
  // Checked again because a copy may not have been made, and because setPermissions follows a link
  // and would change the file it points to.
  for (const QString &file : std::as_const(fresh))
    if (QFileInfo(file).isFile() && !QFileInfo(file).isSymLink())
      QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (!templatesMissing)
    return;
  const QString source = QDir::cleanPath(common + LumoraFolders::InstalledTemplates);
  TRecursiveScan scan;
  scan.ScanFolder(source, QStringLiteral("*.*;"));
  const QDir sourceDir(source);
  // Each copy is flushed to the disk before the program goes on. A hundred flushes one after the
  // other kept the first start waiting for as many commits of the file system's journal; made side
  // by side, the journal takes them together.
  QThreadPool copying;
  // With a pool of its own, waitForDone waits for these copies alone, and other work in the global
  // pool is not held up.
  copying.setMaxThreadCount(8);
  for (const QString &file : scan.Files) {
    const QString relative = sourceDir.relativeFilePath(file);
    // A path that climbs out of the source would also climb out of the user's templates folder
    // when appended to it.
    if (relative.startsWith(QLatin1String("../")))
      continue;
    const QString target = userTemplates + relative;
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
      continue;
    // Made on this thread before the copy is queued, so that a task does not depend on another one
    // having made its folder.
    QDir().mkpath(QFileInfo(target).path());
    // Both names are captured by value: the task may run after this pass of the loop has ended and
    // target is gone.
    copying.start([file, target] { LumoraFileOps::CopyNoReplace(file, target); });
  }
  // Callers can rely on the copies having ended, whether or not each succeeded, when this method
  // returns.
  copying.waitForDone();
}

qint32 TRegLumora::ReadBuildType()
{
  // Without a hive file there is nothing to read. A missing file, key or value and a failed read
  // all give 0, so callers cannot tell them apart.
  if (!QFileInfo::exists(LumoraRegistry::HiveFileName(HKEY_LOCAL_MACHINE)))
    return 0;
  try {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (registry.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\Tessolvane Design\\Lumora 2007\\Preferences")) &&
        registry.ValueExists(QStringLiteral("BuildType")))
      return registry.ReadInteger(QStringLiteral("BuildType"));
  } catch (const std::exception &) {}
  return 0;
}

void TRegLumora::InitUserPaths()
{
  // These writes replace whatever the user had stored. Only paths are written: the template file
  // need not exist yet, as GetDynamicLastTemplate makes it when first asked, and
  // GetUserTemplatesFolder makes no folder that would stop CopyFirstRunData.
  WriteStringSetting(keyPaths(), QStringLiteral("Temporary"), LumoraPaths::PrivateTempFolder());
  WriteStringSetting(keyPaths(), QStringLiteral("Template Root"), GetUserTemplatesFolder());
  SetDynamicLastTemplate(GetUserTemplatesFolder() + QStringLiteral("Tag Editor/default.xml"));
}

// ============================================================================ special getters

QString TRegLumora::GetActiveLanguageFile()
{
  return ReadStringSetting(keyPreferences(), QStringLiteral("Active Language File"),
                           LumoraPaths::InstalledDataFolder() + LumoraFolders::Languages +
                               QStringLiteral("/native.xml"));
}

QString TRegLumora::GetWindowOptions()
{
  // The default spans all screens: a desktop at 0, 0 of 1920 by 1080 gives "2|0|0|1920|1080".
  const QRect desktop = GetDesktopGeometry().VirtualDesktop;
  return ReadStringSetting(keyPreferences(), QStringLiteral("Window Options"),
                           QStringLiteral("2|%1|%2|%3|%4")
                               .arg(desktop.left())
                               .arg(desktop.top())
                               .arg(desktop.width())
                               .arg(desktop.height()));
}

// The default is the program's private temporary folder: the system's is shared by all users, and
// the program writes fixed names there.
QString TRegLumora::GetTemporaryPath()
{
  QString folder = ReadStringSetting(keyPaths(), QStringLiteral("Temporary"), LumoraPaths::PrivateTempFolder());
  // A blank value or the system's shared folder is replaced for this call only; the setting stays
  // as it is. Both sides go through cleanPath so that "/tmp/" and "/tmp" compare as equal.
  if (folder.trimmed().isEmpty() || QDir::cleanPath(folder) == QDir::cleanPath(QDir::tempPath()))
    folder = LumoraPaths::PrivateTempFolder();
  folder = EnsureTrailingBackslash(folder);
  // The folder may have been removed since the last call, so it is made again before callers write
  // into it.
  if (!QFileInfo(folder).isDir())
    QDir().mkpath(folder);
  return folder;
}

QString TRegLumora::GetLastAddPicPath()
{
  const QString folder = ReadStringSetting(keyDBE(), QStringLiteral("Last Add Pic Path"), QString());
  // A remembered folder that is not there now is passed over but not forgotten, so it is used
  // again once it is back, as with a removable drive.
  if (folder.isEmpty() || !QFileInfo(EnsureTrailingBackslash(folder)).isDir())
    return GetTemporaryPath();
  return EnsureTrailingBackslash(folder);
}

// The folders the user writes into (backups, ripped tracks, copies) start at the temporary folder
// the user chose; the program's private one lies below the runtime folder, which the system empties
// at logout, and is no place for them: those start at the home folder.
QString TRegLumora::readFolderOrDefault(const QString &Key, const QString &Name)
{
  QString fallback = GetTemporaryPath();
  if (QDir::cleanPath(fallback) == QDir::cleanPath(LumoraPaths::PrivateTempFolder()))
    fallback = LumoraPaths::WithSlash(QDir::homePath());
  // The fallback is only handed to the read and not stored by this method, so a folder the user
  // never set can follow a later change of the temporary folder.
  return ReadStringSetting(Key, Name, fallback);
}

QString TRegLumora::GetPlaylistExportLastPath()
{
  return readFolderOrDefault(REG_ROOT + QStringLiteral("Tools\\Playlist Export"), QStringLiteral("Last Path"));
}
QString TRegLumora::GetRecentBackupPath()
{
  return readFolderOrDefault(keyPreferences(), QStringLiteral("Recent Backup Path"));
}
QString TRegLumora::GetRecentRestorePath()
{
  return readFolderOrDefault(keyPreferences(), QStringLiteral("Recent Restore Path"));
}
QString TRegLumora::GetUserFolder() { return readFolderOrDefault(keyPreferences(), QStringLiteral("User Folder")); }
QString TRegLumora::GetLastSplitPath()
{
  return readFolderOrDefault(keyPreferences(), QStringLiteral("Last Split Path"));
}
QString TRegLumora::GetCDRipOutputFolder()
{
  return readFolderOrDefault(keyPreferences(), QStringLiteral("CDRip_OutputFolder"));
}

QString TRegLumora::readPicturesFolder(const QString &Name, const QString &Below)
{
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // Without a pictures location the subfolder in Below is not used, and the temporary folder
  // itself is the default.
  const QString fallback = pictures.isEmpty()
                               ? GetTemporaryPath()
                               : LumoraPaths::WithSlash(pictures) + QStringLiteral("Lumora Music Manager/") + Below;
  const QString folder = ReadStringSetting(keyPaths(), Name, fallback);
  // Reading the setting also makes its folder. An empty stored value is returned empty, and
  // nothing is made for it.
  if (!folder.isEmpty() && !QFileInfo(folder).isDir())
    QDir().mkpath(folder);
  return folder;
}

QString TRegLumora::GetDownloadedPicturesPaths()
{
  return readPicturesFolder(QStringLiteral("Downloaded Pictures Paths"), QStringLiteral("Album Pictures/"));
}

QString TRegLumora::GetArtistBrowserPicPath()
{
  return readPicturesFolder(QStringLiteral("ArtistBrowser PicPath"), QStringLiteral("Artist Pictures/"));
}

QString TRegLumora::GetMSSQLBackupPath()
{
  return ReadStringSetting(keyDBE(), QStringLiteral("MSSQL Backup Path"), TVXAClassHelper::GetSQLServerBackupFolder());
}

double TRegLumora::GetLastBackup()
{
  // With no backup on record the present moment is the default, so a new user counts as having
  // just made one.
  return ReadFloatSetting(keyDBE(), QStringLiteral("LastBackup"), DateTimeToDayNumber(QDateTime::currentDateTime()));
}

double TRegLumora::GetNextUpdateCheck()
{
  // The interval is added to a day number, so it counts in days: 7 means a week from now.
  const double next = DateTimeToDayNumber(QDateTime::currentDateTime()) + GetUpdateInterval();
  return ReadFloatSetting(keyPreferences(), QStringLiteral("NextUpdateCheck"), next);
}

qint32 TRegLumora::GetDynamicLeft()
{
  qint32 left = ReadIntegerSetting(keyDynamic(), QStringLiteral("Left"), -1);
  // -1 stands for a window not placed yet. The centred position is worked out once and stored: a
  // screen 1920 wide and a window of 800 give (1920 - 800) / 2 = 560. Later changes of screen or
  // window width do not move it.
  if (left == -1) {
    left = (GetDesktopGeometry().PrimaryScreen.width() - GetDynamicWidth()) / 2;
    SetDynamicLeft(left);
  }
  return left;
}

qint32 TRegLumora::GetDynamicTop()
{
  qint32 top = ReadIntegerSetting(keyDynamic(), QStringLiteral("Top"), -1);
  if (top == -1) {
    // Centred as in GetDynamicLeft: a height of 1080 and a window of 600 give 240.
    top = (GetDesktopGeometry().PrimaryScreen.height() - GetDynamicHeight()) / 2;
    SetDynamicTop(top);
  }
  return top;
}

qint32 TRegLumora::GetCDRipLastFormat()
{
  // Build type 3 starts with format 1; all others, including the 0 of an unknown build type, start
  // with 3. The mask below keeps one byte, so a stored -1 comes back as 255.
  const qint32 fallback = ReadBuildType() == 3 ? 1 : 3;
  return ReadIntegerSetting(keyPreferences(), QStringLiteral("CDRip_LastFormat"), fallback) & 0xFF;
}

qint32 TRegLumora::ReadStateValue(const QString &Key)
{
  return ReadIntegerSetting(keyPreferences(), QStringLiteral("state_") + Key, 0) & 0xFF;
}

void TRegLumora::WriteStateValue(const QString &Key, qint32 State)
{
  // The whole number is stored, but ReadStateValue returns its lowest byte, so only 0 to 255 come
  // back unchanged: 256 reads as 0.
  WriteIntegerSetting(keyPreferences(), QStringLiteral("state_") + Key, State);
}

// ============================================================================ template files

QString TRegLumora::readTemplateFile(const QString &Key, const QString &Name, const QString &DefaultFile,
                                     const QString &Resource, bool EmptyReadDefault)
{
  const QString defaultFile = GetTemplatesFolder() + DefaultFile;
  // With EmptyReadDefault a missing value reads as empty and goes on to the steps below, which
  // store the default path. Without it the default path stands in for the missing value and, if
  // that file exists, is returned without being stored.
  const QString stored = ReadStringSetting(Key, Name, EmptyReadDefault ? QString() : defaultFile);
  if (!stored.isEmpty() && QFileInfo(stored).isFile())
    return stored;
  // The user's own default file is kept; only a missing one is written from the built-in template.
  if (!QFileInfo::exists(defaultFile))
    writeBuiltinTemplate(Resource, defaultFile);
  // Reached also when the stored path names a file that is gone, so that path is replaced for
  // good. If the template could not be written, the exception has left the method before this and
  // the setting is unchanged.
  WriteStringSetting(Key, Name, defaultFile);
  return defaultFile;
}

QString TRegLumora::GetColumnFile()
{
  // The one caller that passes true, so the default path gets stored even when its file is already
  // there.
  return readTemplateFile(keyDBE(), QStringLiteral("Column File"), QStringLiteral("Columns/MusicLibrary.xml"),
                          QStringLiteral("DBE/dbetemplate"), true);
}
QString TRegLumora::GetDynamicLastTemplate()
{
  return readTemplateFile(keyDynamic(), QStringLiteral("Last Template"), QStringLiteral("Tag Editor/default.xml"),
                          QStringLiteral("DTE/dtetemplate"), false);
}
QString TRegLumora::GetActiveCustomCDTemplate()
{
  return readTemplateFile(keyPreferences(), QStringLiteral("Active CustomCD Template"),
                          QStringLiteral("Audio CD/default.xml"), QStringLiteral("CCD/customcd"), false);
}
QString TRegLumora::GetActiveCustomTemplate()
{
  // Starts from the same built-in text as the audio CD template but in a file of its own, so
  // changes to one do not reach the other.
  return readTemplateFile(keyPreferences(), QStringLiteral("Active Custom Template"),
                          QStringLiteral("Custom Items Wizard/default.xml"), QStringLiteral("CCD/customcd"), false);
}
QString TRegLumora::GetActiveCustomFileTemplate()
{
  return readTemplateFile(keyPreferences(), QStringLiteral("Active Custom File Template"),
                          QStringLiteral("Tracks Editor/default.xml"), QStringLiteral("CCF/customfile"), false);
}
QString TRegLumora::GetActiveSubtrackTemplate()
{
  return readTemplateFile(keyPreferences(), QStringLiteral("Active Subtrack Template"),
                          LumoraFolders::Subtracks + QStringLiteral("/default.xml"), QStringLiteral("SWT/subtracks"),
                          false);
}
QString TRegLumora::GetActiveCDRipTemplate()
{
  // Shares its built-in text with the tracks editor template, again as a separate file.
  return readTemplateFile(keyPreferences(), QStringLiteral("Active CDRip Template"),
                          QStringLiteral("CDRipper/default.xml"), QStringLiteral("CCF/customfile"), false);
}

// Unlike readTemplateFile, these getters neither check nor write the file, so callers must cope
// with a path where no file exists. Name must be a literal, because it is joined with its
// neighbours at compile time: "FileBrowser" gives Columns/FileBrowser.xml.
#define LUMORA_COLUMN_SET(Getter, Name)                                                                                \
  QString TRegLumora::Getter()                                                                                         \
  {                                                                                                                    \
    return ReadStringSetting(keyColumns(), QStringLiteral(Name),                                                       \
                             GetTemplatesFolder() + QStringLiteral("Columns/" Name ".xml"));                           \
  }
LUMORA_COLUMN_SET(GetFileBrowserColumnsFile, "FileBrowser")
LUMORA_COLUMN_SET(GetMusicLibraryColumnsFile, "MusicLibrary")
LUMORA_COLUMN_SET(GetArtistBrowserColumnsFile, "ArtistBrowser")
LUMORA_COLUMN_SET(GetAlbumBrowserColumnsFile, "AlbumBrowser")
LUMORA_COLUMN_SET(GetPlaylistBrowserColumnsFile, "PlaylistBrowser")
LUMORA_COLUMN_SET(GetSimpleSearchColumnsFile, "SimpleSearch")
#undef LUMORA_COLUMN_SET

// ============================================================================ passwords

QByteArray TRegLumora::passwordKey()
{
  // Scrambling and reading back must use the same key; once the stored key changes, passwords
  // scrambled before it can no longer be read.
  return ReadStringSetting(keyPreferences(), QStringLiteral("Password Key"), QLatin1String(kDefaultPasswordKey))
      .toLatin1();
}

// A password kept in the settings themselves: an older version's text (for "pmp" Base64) or the
// scrambled bytes.
QString TRegLumora::storedPassword(const QString &Name, const TRegValue &Stored)
{
  // The same call scrambles in writePassword and restores here, so a second pass with the same key
  // gives back the UTF-8 bytes.
  if (Stored.Type != REG_SZ && Stored.Type != REG_EXPAND_SZ)
    return QString::fromUtf8(TVXAClassHelper::ScramblePassword(Stored.Bytes, passwordKey()));
  if (Name == QLatin1String("pmp") && !Stored.Text.isEmpty()) {
    // A text that does not decode as Base64 is taken as the plain password below instead of being
    // lost.
    try {
      return AnsiCodec::ToUnicode(Base64ToStr(Stored.Text.toLatin1()));
    } catch (const EBase64Error &) {}
  }
  return Stored.Text;
}

// Where a password is kept, told by its value in the preferences: bytes are the scrambled password
// (empty: none) of a machine without a keyring; a DWORD says that the keyring holds it (1); text is
// an older version's plain (for "pmp" Base64) value; no value at all is nothing. The keyring is
// asked only where the settings say it holds a secret, and is given one only to keep: merely asking
// a desktop keyring starts its daemon, and one with no collection yet asks the user to make one on
// the first write.
QString TRegLumora::readPassword(const QString &Name)
{
  TRegValue stored;
  bool found = false;
  WithRegistry([&](TRegistry &registry) {
    registry.OpenKey(keyPreferences(), true);
    found = registry.ReadValue(Name, stored);
  });
  const std::shared_ptr<TPasswordVault> vault = GetPasswordVault();
  // No value and a DWORD of 0 both mean no password, and the keyring is not touched for either.
  if (!found || stored.Type == REG_DWORD) {
    QString password;
    if (!found || stored.Number == 0)
      return password;
    const TPasswordVault::TResult result = vault ? vault->Read(Name, password) : TPasswordVault::TResult::Unavailable;
    if (result == TPasswordVault::TResult::Unavailable)
      logNoKeyringOnce();
    // Only Ok lets the password through, so whatever another result left in the variable is not
    // passed on. Results other than Unavailable give an empty password without a warning.
    return result == TPasswordVault::TResult::Ok ? password : QString();
  }
  const QString password = storedPassword(Name, stored);
  // Rewriting changes the stored type to a DWORD or to bytes, so this branch runs once for a value
  // and the next read takes another path.
  if (stored.Type == REG_SZ || stored.Type == REG_EXPAND_SZ) {
    // The plain value leaves the settings at once.
    writePassword(Name, password);
    return password;
  }
  // A scrambled password moves into a keyring that now answers, tried once a run so that a
  // keyring which refuses it is not asked again at every read.
  bool move = false;
  if (vault && !password.isEmpty()) {
    // The lock covers both the test and the insert, so of two threads reading the same password
    // only one offers it. It is released before writePassword calls the keyring, which may take
    // long.
    const QMutexLocker lock(&FPasswordsOfferedLock);
    move = !FPasswordsOffered.contains(Name);
    FPasswordsOffered.insert(Name);
  }
  // If the keyring refuses, writePassword stores the scrambled bytes again, so the password is
  // kept either way.
  if (move)
    writePassword(Name, password);
  return password;
}

void TRegLumora::writePassword(const QString &Name, const QString &Value)
{
  const std::shared_ptr<TPasswordVault> vault = GetPasswordVault();
  if (Value.isEmpty()) {
    // No secret to keep: the keyring is asked only to take away one it holds.
    TRegValue stored;
    bool found = false;
    WithRegistry([&](TRegistry &registry) {
      if (registry.OpenKey(keyPreferences(), true))
        found = registry.ReadValue(Name, stored);
    });
    // Comes before the write below, which replaces the DWORD: that number is the only sign that
    // the keyring holds an entry to remove.
    if (vault && found && stored.Type == REG_DWORD && stored.Number != 0)
      vault->Remove(Name);
    WriteBinarySetting(keyPreferences(), Name, QByteArray());
    return;
  }
  // The marker 1 is stored only after the keyring has accepted the password; the other way round,
  // a refusal would leave a marker with no secret behind it.
  if (vault && vault->Write(Name, Value) == TPasswordVault::TResult::Ok) {
    WriteIntegerSetting(keyPreferences(), Name, 1);
    return;
  }
  logNoKeyringOnce();
  // Also reached when a keyring is there but refuses. The bytes replace a DWORD marker, so the
  // next read takes this password and not an older one in the keyring.
  WriteBinarySetting(keyPreferences(), Name, TVXAClassHelper::ScramblePassword(Value.toUtf8(), passwordKey()));
}

// Each name serves as the value name in the preferences and as the entry name in the keyring, so a
// renamed one no longer finds the stored password.
QString TRegLumora::GetLastFMPassword() { return readPassword(QStringLiteral("LastFMPassword")); }
void TRegLumora::SetLastFMPassword(const QString &Value) { writePassword(QStringLiteral("LastFMPassword"), Value); }
QString TRegLumora::GetDatabasePassword() { return readPassword(QStringLiteral("DatabasePassword")); }
void TRegLumora::SetDatabasePassword(const QString &Value) { writePassword(QStringLiteral("DatabasePassword"), Value); }
QString TRegLumora::GetProxyPassword() { return readPassword(QStringLiteral("Proxy PWD")); }
void TRegLumora::SetProxyPassword(const QString &Value) { writePassword(QStringLiteral("Proxy PWD"), Value); }
QString TRegLumora::GetSHOUTcastPassword() { return readPassword(QStringLiteral("SHOUTcast Password")); }
void TRegLumora::SetSHOUTcastPassword(const QString &Value)
{
  writePassword(QStringLiteral("SHOUTcast Password"), Value);
}
QString TRegLumora::GetPartyModePassword()
{
  const QString name = QStringLiteral("pmp");
  TRegValue stored;
  bool found = false;
  WithRegistry([&](TRegistry &registry) {
    registry.OpenKey(keyPreferences(), true);
    found = registry.ReadValue(name, stored);
  });
  // Returns the hash, not the password: callers can test it for empty but must compare through
  // VerifyPartyModePassword. Any other form found here is converted below.
  if (found && stored.Type == REG_SZ && PasswordHash::IsHash(stored.Text))
    return stored.Text;
  // An older version's value, in whichever form it was kept; one the settings mark as in the
  // keyring is fetched from there and leaves it.
  QString older;
  if (found && stored.Type != REG_DWORD)
    older = storedPassword(name, stored);
  else if (const std::shared_ptr<TPasswordVault> vault = GetPasswordVault();
           found && stored.Number != 0 && vault && vault->Read(name, older) == TPasswordVault::TResult::Ok)
    vault->Remove(name);
  // Stores the older password as a hash, which also replaces its old form. The call below then
  // finds that hash and returns at the first test; an empty password has no hash to fetch and ends
  // here.
  SetPartyModePassword(older);
  return older.isEmpty() ? QString() : GetPartyModePassword();
}

void TRegLumora::SetPartyModePassword(const QString &Value)
{
  const QString name = QStringLiteral("pmp");
  WithRegistry([&](TRegistry &registry) {
    if (!registry.OpenKey(keyPreferences(), true))
      return;
    // No password is shown by a missing value, not by a hash of the empty text, and
    // VerifyPartyModePassword relies on that. Hash salts anew each time, so setting the same
    // password twice stores different texts.
    if (Value.isEmpty())
      registry.DeleteValue(name);
    else
      registry.WriteString(name, PasswordHash::Hash(Value));
  });
}

bool TRegLumora::VerifyPartyModePassword(const QString &Entry)
{
  // Fetching the hash first converts a password kept in an older form, so the entry is compared
  // with a hash whatever was stored.
  const QString hash = GetPartyModePassword();
  // While no password is set, only an empty entry is accepted.
  return hash.isEmpty() ? Entry.isEmpty() : PasswordHash::Verify(hash, Entry);
}
