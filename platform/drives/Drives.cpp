/*
 * Answers which mount point holds a path and what medium it is on, asking a process-wide list of
 * overrides before the real file system. A lookup without a matching override climbs to the
 * nearest existing folder and puts that to QStorageInfo. Paths are compared as text, so they go
 * through Cleaned before they are matched or stored. gOverrideLock guards the list and is held
 * just while the list is read or changed; lookups work on a copy of the entry they found.
 */
#include "platform/drives/Drives.h"

#include "platform/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStorageInfo>

#include <mutex>
#include <optional>

namespace LumoraDrives {

namespace {

struct TOverride
{
  QString MountPoint;
  TDriveKind Kind;
  // DriveKindOf does not look at this: an override that is not mounted still reports its Kind.
  // IsRootAvailable and OverriddenMountPoints do.
  bool Mounted;
};

std::mutex gOverrideLock;
QList<TOverride> gOverrides;

// Makes a relative path absolute against the current folder and drops "..", doubled and trailing
// slashes. Symbolic links are not resolved, so two names of one folder stay different.
QString Cleaned(const QString &Path) { return QDir::cleanPath(QDir(Path).absolutePath()); }

std::optional<TOverride> FindOverride(const QString &Path)
{
  const QString clean = Cleaned(Path);
  std::lock_guard<std::mutex> guard(gOverrideLock);
  std::optional<TOverride> best;
  // Matching mount points are all ancestors of the same path, so the longest is the innermost: for
  // "/m/a/x", "/m/a" wins over "/m".
  for (const TOverride &o : gOverrides)
    if (IsPathAtOrBelow(clean, o.MountPoint) && (!best || o.MountPoint.size() > best->MountPoint.size()))
      best = o;
  return best;
}

// QStorageInfo needs an existing path; a missing folder is answered by its nearest existing parent.
QString NearestExisting(const QString &Path)
{
  QString current = Cleaned(Path);
  while (!QFileInfo::exists(current)) {
    const QString parent = QFileInfo(current).path();
    // The path of the root is the root itself; without this test the climb would not end.
    if (parent == current)
      return QString();
    current = parent;
  }
  return current;
}

bool IsOpticalDevice(const QStorageInfo &Storage)
{
  // The device may be a link such as /dev/cdrom, so it is resolved before its name is compared.
  const QString device = QFileInfo(QString::fromLocal8Bit(Storage.device())).canonicalFilePath();
  return device.startsWith(QLatin1String("/dev/sr"));
}

} // namespace

bool IsPathAtOrBelow(const QString &Path, const QString &Folder)
{
  // The root ends in its own slash, so the general test below would look for a second one and
  // reject "/m".
  if (Folder == QLatin1String("/"))
    return Path.startsWith(QLatin1Char('/'));
  return Path == Folder ||
         (Path.size() > Folder.size() && Path.startsWith(Folder) && Path.at(Folder.size()) == QLatin1Char('/'));
}

QString MountPointOf(const QString &Path)
{
  if (const auto o = FindOverride(Path))
    return o->MountPoint;
  const QString existing = NearestExisting(Path);
  if (existing.isEmpty())
    return QString();
  const QStorageInfo storage(existing);
  if (!storage.isValid())
    return QString();
  return Cleaned(storage.rootPath());
}

QString MountPointOfStoredFolder(const QString &Folder)
{
  if (FindOverride(Folder) || QFileInfo::exists(Folder))
    return MountPointOf(Folder);
  QString current = Cleaned(Folder), missing;
  while (!QFileInfo::exists(current)) {
    const QString parent = QFileInfo(current).path();
    if (parent == current)
      return QString();
    // Trails one step behind current, so it ends as the outermost missing folder. For
    // "/media/u/stick/Music" with "/media/u" present and not empty, the answer is
    // "/media/u/stick".
    missing = current;
    current = parent;
  }
  if (current != QLatin1String("/") && QDir(current).isEmpty())
    return current;
  return missing;
}

QStringList MountPoints()
{
  QStringList mounts{QStringLiteral("/")};
  // The table as the kernel keeps it: reading it asks no file system anything, so a network
  // mount that stopped answering cannot hold the caller up.
  QFile table(QStringLiteral("/proc/self/mounts"));
  if (table.open(QIODevice::ReadOnly)) {
    for (const QByteArray &line : table.readAll().split('\n')) {
      const QList<QByteArray> fields = line.split(' ');
      if (fields.size() < 2 || !fields.at(1).startsWith('/'))
        continue;
      // Blanks, tabs, new lines and backslashes of a mount point are written as octal escapes.
      QByteArray point;
      const QByteArray &raw = fields.at(1);
      for (qsizetype i = 0; i < raw.size(); ++i) {
        // "My\040Stick" holds octal 40, which is 32, a blank. The three digits are skipped here
        // and the backslash by the loop's own step.
        if (raw.at(i) == '\\' && i + 3 < raw.size() && raw.mid(i + 1, 3).toInt(nullptr, 8) > 0) {
          point += char(raw.mid(i + 1, 3).toInt(nullptr, 8));
          i += 3;
        } else {
          point += raw.at(i);
        }
      }
      mounts << QDir::cleanPath(QString::fromLocal8Bit(point));
    }
  } else {
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes())
      mounts << Cleaned(storage.rootPath());
  }
  {
    std::lock_guard<std::mutex> guard(gOverrideLock);
    for (const TOverride &o : gOverrides)
      mounts << o.MountPoint;
  }
  mounts.removeDuplicates();
  return mounts;
}

bool IsMountPoint(const QString &Folder)
{
  const QString clean = Cleaned(Folder);
  return QFileInfo(clean).isDir() && MountPointOf(clean) == clean;
}

TDriveKind DriveKindOf(const QString &Path)
{
  if (const auto o = FindOverride(Path))
    return o->Kind;
  const QString existing = NearestExisting(Path);
  if (existing.isEmpty())
    return TDriveKind::Missing;
  const QStorageInfo storage(existing);
  if (!storage.isValid() || !storage.isReady())
    return TDriveKind::Missing;
  // The network test comes before the removable one, and the optical test applies just to media
  // already found removable.
  if (LumoraFileOps::IsNetworkFileSystem(existing))
    return TDriveKind::Network;
  if (LumoraFileOps::IsRemovableMedium(existing))
    return IsOpticalDevice(storage) ? TDriveKind::Optical : TDriveKind::Removable;
  return TDriveKind::Fixed;
}

bool IsRemovableOrOptical(const QString &Path)
{
  const TDriveKind kind = DriveKindOf(Path);
  return kind == TDriveKind::Removable || kind == TDriveKind::Optical;
}

bool IsRootAvailable(const QString &Root)
{
  // An override can force false, but one that is mounted still has to pass the folder check below.
  if (const auto o = FindOverride(Root)) {
    if (!o->Mounted)
      return false;
  }
  const QFileInfo info(Root);
  if (!info.isDir())
    return false;
  // Hidden and system entries count too, so a medium holding nothing but dot files is still
  // available.
  return !QDir(Root).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void OverrideDrive(const QString &MountPoint, TDriveKind Kind, bool Mounted)
{
  const QString clean = Cleaned(MountPoint);
  std::lock_guard<std::mutex> guard(gOverrideLock);
  // Replacing an entry keeps one per mount point and moves it to the end of the order
  // OverriddenMountPoints returns.
  gOverrides.removeIf([&](const TOverride &o) { return o.MountPoint == clean; });
  gOverrides.append({clean, Kind, Mounted});
}

void ClearDriveOverrides()
{
  std::lock_guard<std::mutex> guard(gOverrideLock);
  gOverrides.clear();
}

QStringList OverriddenMountPoints(TDriveKind Kind)
{
  std::lock_guard<std::mutex> guard(gOverrideLock);
  QStringList points;
  for (const TOverride &o : gOverrides)
    if (o.Kind == Kind && o.Mounted)
      points << o.MountPoint;
  return points;
}

} // namespace LumoraDrives
