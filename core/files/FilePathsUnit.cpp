/*
 * Tells kinds of paths apart, cuts names out of them, reduces folder lists and finds special
 * folders. No state is kept between calls: some tests look at the text alone, others read the disk
 * or ask the platform layer. Both list reducers pass each folder through normalisedFolder first,
 * because their prefix tests rely on that form. The desktop, documents and music folders come from
 * Qt's standard places, the SQL Server one from a settings file.
 */
#include "core/files/FilePathsUnit.h"

#include "platform/cdio/CDDriveAccess.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <iterator>
#include <set>

namespace {

// An absolute name needs no folder object to be made whole: an added tree hands in thousands.
QString normalisedFolder(const QString &folder)
{
  // The closing slash keeps a prefix test from matching half a name: "/a/bc" starts with "/a/b",
  // but "/a/bc/" does not start with "/a/b/".
  return QDir::cleanPath(QDir::isAbsolutePath(folder) ? folder : QDir(folder).absolutePath()) + '/';
}

QString standardFolder(QStandardPaths::StandardLocation location)
{
  return LumoraPaths::WithSlash(QStandardPaths::writableLocation(location));
}

} // namespace

bool TFilePaths::IsAudioCD(const QString &Drive) { return CDDriveAccess::IsAudioTrackOne(Drive); }

bool TFilePaths::IsAudioCDFolder(const QString &Folder)
{
  // Qt matches name filters without regard to case by default, so "Track01.cda" is found too, and
  // the name as found is the one to open.
  const QStringList found =
      QDir(Folder).entryList({QStringLiteral("track01.cda")}, QDir::Files | QDir::Hidden | QDir::System);
  if (found.isEmpty())
    return false;
  QFile file(QDir(Folder).filePath(found.first()));
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // A RIFF file begins with "RIFF", four bytes of length and its form type, which therefore sits
  // at offset 8.
  const QByteArray head = file.read(12);
  return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "CDDA";
}

bool TFilePaths::IsStreamURL(const QString &Text)
{
  const QString lower = Text.toLower();
  return lower.contains(QLatin1String("http://")) || lower.contains(QLatin1String("https://")) ||
         lower.contains(QLatin1String("mms://"));
}
bool TFilePaths::IsUNCPath(const QString &Path) { return Path.startsWith(QLatin1String("\\\\")); }

QString TFilePaths::ExtractUNCServer(const QString &Path)
{
  const qsizetype end = Path.indexOf('\\', 2);
  // In "\\server\share" the search from 2 finds the separator at 8, so six characters are taken
  // and the result is "\\server". With no further separator, -1 takes the rest.
  return QStringLiteral("\\\\") + Path.mid(2, end < 0 ? -1 : end - 2);
}

QString TFilePaths::ExtractLastPathPart(const QString &Text)
{
  const qsizetype slash = Text.lastIndexOf('/');
  return slash < 0 ? Text : Text.mid(slash + 1);
}

QString TFilePaths::ExtractAlbumFolderName(const QString &Path)
{
  const QStringList parts = Path.split('/', Qt::SkipEmptyParts);
  if (parts.isEmpty())
    return QString();
  const QString &last = parts.last();
  if (parts.size() < 2)
    return last;
  const QString &parent = parts.at(parts.size() - 2);
  // Takes "CD" and one more character, or "CD " and at least one, in any case: "/music/Album/CD1"
  // gives "Album - CD1".
  const bool discFolder = (last.size() == 3 && last.left(2).toUpper() == QLatin1String("CD")) ||
                          (last.size() >= 4 && last.left(3).toUpper() == QLatin1String("CD "));
  return discFolder ? parent + QStringLiteral(" - ") + last : last;
}

bool TFilePaths::IsReadOnlyFile(const QString &FileName)
{
  bool ok = false;
  const bool readOnly = LumoraFileOps::HasAttribute(FileName, LumoraFileOps::TFileAttribute::ReadOnly, &ok);
  return !ok || readOnly;
}

bool TFilePaths::IsNetworkDrive(const QString &Path) { return LumoraFileOps::IsNetworkFileSystem(Path); }

bool TFilePaths::IsRemovableDrive(const QString &Path) { return LumoraFileOps::IsRemovableMedium(Path); }

void TFilePaths::RemoveNestedFolders(QStringList &Folders, QStringList &Result)
{
  // Result is emptied before Folders is read, so the two must be different lists.
  Result.clear();
  // An added tree's folders come sorted already.
  if (!std::is_sorted(Folders.cbegin(), Folders.cend()))
    Folders.sort();
  // A volume can hold tens of thousands of folders: the kept ones stay ordered, so that a folder
  // is compared with its two neighbours only. No kept folder holds another, so the one that could
  // hold the new folder sorts right before it, and the ones it could hold start right at it.
  std::set<QString> kept;
  for (const QString &folder : Folders) {
    const QString path = normalisedFolder(folder);
    auto next = kept.lower_bound(path);
    if (next != kept.end() && next->startsWith(path))
      continue;
    // With "/a/" kept, "/a/b/" finds it right before its own place and is dropped, while "/ab/"
    // does not start with "/a/" and stays. A repeated folder was already caught by the test above,
    // as a path starts with itself.
    auto holder = kept.upper_bound(path);
    if (holder != kept.begin() && path.startsWith(*std::prev(holder)))
      continue;
    kept.insert(next, path);
    // The caller's own spelling is returned; the normalised form serves only to compare.
    Result.append(folder);
  }
}

void TFilePaths::RemoveParentFolders(const QStringList &Folders, QStringList &Result)
{
  QStringList paths;
  for (const QString &folder : Folders)
    paths.append(normalisedFolder(folder));
  paths.sort();
  paths.removeDuplicates();
  Result.clear();
  // Whatever lies inside a folder sorts directly behind it, so a look at the next path is enough:
  // "/a/", "/a/b/" and "/c/" leave "/a/b/" and "/c/". These results are in the normalised form.
  for (qsizetype i = 0; i < paths.size(); ++i)
    if (i + 1 == paths.size() || !paths.at(i + 1).startsWith(paths.at(i)))
      Result.append(paths.at(i));
}

QString TFilePaths::GetDesktopFolder() { return standardFolder(QStandardPaths::DesktopLocation); }
QString TFilePaths::GetMyDocumentsFolder() { return standardFolder(QStandardPaths::DocumentsLocation); }
QString TFilePaths::GetMyMusicFolder() { return standardFolder(QStandardPaths::MusicLocation); }

QString TFilePaths::GetDefaultMusicFolder()
{
  const QString folder = GetMyMusicFolder() + QStringLiteral("Lumora Music Manager 2007/");
  // Asking for the folder also creates it, missing parents included; the path is returned whether
  // or not that works.
  QDir().mkpath(folder);
  return folder;
}

QString TFilePaths::GetDesktopDisplayName() { return QStandardPaths::displayName(QStandardPaths::DesktopLocation); }

QString TFilePaths::GetMyDocumentsDisplayName()
{
  return QStandardPaths::displayName(QStandardPaths::DocumentsLocation);
}

// The file managers' name for the place that lists every disk.
QString TFilePaths::GetMyComputerDisplayName() { return QStringLiteral("Computer"); }

QString TFilePaths::GetSQLServerBackupFolder()
{
  return GetSQLServerBackupFolder(QStringLiteral("/var/opt/mssql/mssql.conf"));
}

QString TFilePaths::GetSQLServerBackupFolder(const QString &ConfigFile)
{
  // mssql-conf writes an INI file: "[section]" lines, "key = value" lines, "#" or ";" comments.
  QFile file(ConfigFile);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return QString();
  QString section, folder;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
      continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      section = line.mid(1, line.size() - 2).trimmed();
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // An "=" in first place leaves no key, and keys of other sections are passed over. The last
    // matching line wins.
    if (equals > 0 && section.compare(QLatin1String("filelocation"), Qt::CaseInsensitive) == 0 &&
        line.left(equals).trimmed().compare(QLatin1String("defaultbackupdir"), Qt::CaseInsensitive) == 0)
      folder = line.mid(equals + 1).trimmed();
  }
  // Only an absolute folder names a place on this machine.
  if (!QDir::isAbsolutePath(folder))
    return QString();
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
