/*
 * Derives the program's folders from the environment and the executable's place, and creates the
 * private temporary folder. The user folders go through envFolder, which applies the XDG variables
 * and their fallbacks below the home folder. PrivateRoots collects the roots of what belongs to
 * the user alone, and IsPrivatePath tests a path against them. The program's own files are found
 * relative to ProgramFolder, with RunsInstalled choosing between the installed layout and a build
 * folder on each call.
 */
#include "platform/Paths.h"

#include "LumoraSourceResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace LumoraPaths {

namespace {

const char *const kMakerFolder = "Tessolvane Design";
const char *const kProductFolder = "Lumora 2007";

// An unset, empty or relative variable counts as missing: "/data" gives "/data/", while "data"
// gives the fallback below the home folder. The fallback must bring its own closing slash.
QString envFolder(const char *name, const QString &fallbackBelowHome)
{
  const QByteArray value = qgetenv(name);
  if (!value.isEmpty() && QDir::isAbsolutePath(QFile::decodeName(value)))
    return WithSlash(QFile::decodeName(value));
  return WithSlash(QDir::homePath()) + fallbackBelowHome;
}

// Creates the folder (and its parents) with owner-only rights and checks that it is ours.
bool makePrivateFolder(const QString &path)
{
  // From the first missing folder down, each one made with the owner's rights only.
  QStringList missing;
  // Walks upwards to the first folder that exists and prepends each missing one, so that parents
  // are made before their children. For a/b/c with only a present, the list is a/b, a/b/c.
  for (QString folder = QDir::cleanPath(path);
       !folder.isEmpty() && folder != QLatin1String("/") && !QFileInfo::exists(folder);
       folder = QFileInfo(folder).path())
    missing.prepend(folder);
  // Failures are not looked at here: another process may have made the folder meanwhile, and the
  // check below judges what is there in the end.
  for (const QString &folder : std::as_const(missing))
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
  const QByteArray native = QFile::encodeName(path);
  struct stat st = {};
  if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return false;
  // Narrows a folder that existed with wider rights: 0755 has 055 in the group and other bits and
  // is set to 0700. Parents that existed already keep their rights.
  if ((st.st_mode & 077) != 0)
    ::chmod(native.constData(), 0700);
  return true;
}

} // namespace

// An empty text stays empty; a slash added to it would turn "no folder" into the root of the file
// system.
QString WithSlash(const QString &folder)
{
  if (folder.isEmpty() || folder.endsWith('/'))
    return folder;
  return folder + '/';
}

QString UserDataFolder()
{
  return envFolder("XDG_DATA_HOME", ".local/share/") + kMakerFolder + '/' + kProductFolder + '/';
}

QString UserConfigFolder() { return envFolder("XDG_CONFIG_HOME", ".config/") + kMakerFolder + '/'; }

QString MachineConfigFolder()
{
  QString dirs = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS"));
  // Empty entries are dropped before the last is taken, so "/a:/b:" gives "/b/".
  QStringList parts = dirs.split(':', Qt::SkipEmptyParts);
  QString last = parts.isEmpty() ? QStringLiteral("/etc/xdg") : parts.last();
  return WithSlash(last) + kMakerFolder + '/';
}

QString CacheFolder() { return envFolder("XDG_CACHE_HOME", ".cache/") + kMakerFolder + '/' + kProductFolder + '/'; }

QString PrivateTempFolder()
{
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) {
    const QString folder = WithSlash(QFile::decodeName(runtime)) + kProductFolder + '/';
    // A runtime folder that cannot be made, or belongs to another user, leads to the cache folder
    // instead.
    if (makePrivateFolder(folder))
      return folder;
  }
  const QString folder = CacheFolder() + "tmp/";
  makePrivateFolder(folder);
  return folder;
}

namespace {

// The first three roots stop at the maker's folder, one level above the data and cache folders, so
// they cover those too. Cleaning strips the closing slash, which IsPrivatePath's prefix test
// needs, hence the second WithSlash.
QStringList privateRootsNow()
{
  QStringList roots{envFolder("XDG_CONFIG_HOME", ".config/") + kMakerFolder + '/',
                    envFolder("XDG_DATA_HOME", ".local/share/") + kMakerFolder + '/',
                    envFolder("XDG_CACHE_HOME", ".cache/") + kMakerFolder + '/'};
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty())
    roots << WithSlash(QFile::decodeName(runtime)) + kProductFolder + '/';
  for (QString &root : roots)
    root = WithSlash(QDir::cleanPath(root));
  return roots;
}

} // namespace

// Every replacement of a file asks for them: they are made again only when one of the variables
// they come from changed.
QStringList PrivateRoots()
{
  // The zero byte after each value keeps the boundaries apart: without it "/a" and "/bc" would
  // give the same key as "/a/b" and "c" in some splits. HOME belongs to the key because the
  // fallbacks are built on it.
  QByteArray key;
  for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "HOME"})
    key += qgetenv(name) + '\0';
  static std::mutex lock;
  static QByteArray lastKey;
  static QStringList lastRoots;
  {
    const std::lock_guard guard(lock);
    if (!lastRoots.isEmpty() && key == lastKey)
      return lastRoots;
  }
  // Worked out without the lock, so two threads may both do it after a change; each returns its
  // own result, and key and roots are stored together.
  const QStringList roots = privateRootsNow();
  const std::lock_guard guard(lock);
  lastKey = key;
  lastRoots = roots;
  return roots;
}

// The closing slash makes a root match itself and keeps neighbours out: with the root "/h/x/",
// "/h/x" is inside and "/h/x2" is not. A relative path is taken from the current folder.
bool IsPrivatePath(const QString &Path)
{
  if (Path.isEmpty())
    return false;
  // Containment is a prefix test on clean absolute paths that end in "/".
  const QString path = WithSlash(QDir::cleanPath(QFileInfo(Path).absoluteFilePath()));
  for (const QString &root : PrivateRoots())
    if (path.startsWith(root))
      return true;
  return false;
}

QString ProgramFolder()
{
  if (QCoreApplication::instance())
    return WithSlash(QCoreApplication::applicationDirPath());
  // Before the application object exists, Qt cannot give the folder, so the link to the running
  // executable is read from /proc.
  const QFileInfo exe(QStringLiteral("/proc/self/exe"));
  return WithSlash(QFileInfo(exe.symLinkTarget()).absolutePath());
}

namespace {

const char *const kInstalledLibraryFolder = "../lib/lumora-2007/";
const char *const kInstalledDataFolder = "../share/lumora-2007/";

// Resolves the ".." as text: "/usr/bin/" with "../lib/x/" becomes "/usr/lib/x", and the slash that
// cleaning removed is added again.
QString installedFolder(const char *BelowPrefix) { return QDir::cleanPath(ProgramFolder() + BelowPrefix) + '/'; }

} // namespace

bool RunsInstalled() { return QFileInfo(ProgramFolder() + kInstalledDataFolder).isDir(); }

QString InstalledDataFolder()
{
  if (RunsInstalled())
    return installedFolder(kInstalledDataFolder);
  return QStringLiteral(LUMORA_SOURCE_RESOURCES) + '/';
}

QString PluginFolder()
{
  if (RunsInstalled())
    return installedFolder(kInstalledLibraryFolder) + QStringLiteral("plugins/");
  return ProgramFolder() + QStringLiteral("plugins/");
}

// Builds the path only; whether the file exists is for the caller to find out.
QString ShippedFile(const QString &Name)
{
  if (RunsInstalled())
    return installedFolder(kInstalledDataFolder) + Name;
  return ProgramFolder() + QStringLiteral("data/") + Name;
}

} // namespace LumoraPaths
