/*
 * Collects mounted removable file systems from three sources and merges them by mount point.
 * RemovableMounts takes the overrides first, then asks UDisks2 over D-Bus, and parses the kernel's
 * mountinfo text when that query fails. The two parsers work on data handed to them, so they can
 * be run on prepared input, though the mountinfo one also looks up labels and links under /dev.
 * Mount points are cleaned before the merge, since duplicates are found by comparing text.
 */
#include "platform/drives/RemovableMounts.h"

#include "platform/FileOps.h"
#include "platform/drives/Drives.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace LumoraDrives {

namespace RemovableMounts_cpp {

const QString kUDisksService = QStringLiteral("org.freedesktop.UDisks2");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");
// UDisks2 may have to be started by the bus first; a desktop that has none must not wait long.
constexpr int kUDisksTimeoutMs = 3000;

// A file name of the bus's byte strings, which end with a NUL.
QString fileNameOf(QByteArray Bytes)
{
  // The NUL would otherwise become part of the name, and neither comparisons nor file calls would
  // match it.
  while (Bytes.endsWith('\0'))
    Bytes.chop(1);
  return QFile::decodeName(Bytes);
}

QByteArrayList byteArraysOf(const QVariant &Value)
{
  // A nested array that came over the bus is still packed in a QDBusArgument and must be unpacked;
  // a map built within the process can hold the list directly.
  if (Value.canConvert<QDBusArgument>())
    return qdbus_cast<QByteArrayList>(Value.value<QDBusArgument>());
  return Value.value<QByteArrayList>();
}

QString cleaned(const QString &Path) { return QDir::cleanPath(Path); }

// mountinfo writes blanks, tabs, newlines and backslashes of a path as octal escapes.
QString unescapeMountField(const QByteArray &Field)
{
  QByteArray out;
  for (qsizetype i = 0; i < Field.size(); ++i) {
    bool octal = false;
    // A backslash too close to the end, or one without three octal digits, gives code 0 or a
    // failed conversion, and is then copied as it stands. "\134" gives 92, a backslash.
    const int code = i + 3 < Field.size() && Field.at(i) == '\\' ? Field.mid(i + 1, 3).toInt(&octal, 8) : 0;
    if (octal && code > 0 && code < 256) {
      out.append(char(code));
      i += 3;
    } else {
      out.append(Field.at(i));
    }
  }
  return QFile::decodeName(out);
}

// The labels of /dev/disk/by-label by the device they name; udev writes characters outside
// [A-Za-z0-9#+-.:=@_] as "\xNN".
QMap<QString, QString> labelsByDevice()
{
  QMap<QString, QString> labels;
  const QDir folder(QStringLiteral("/dev/disk/by-label"));
  // The links lead to block devices, which QDir lists under System and not under Files.
  for (const QFileInfo &link : folder.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
    QByteArray name = QFile::encodeName(link.fileName());
    QByteArray label;
    for (qsizetype i = 0; i < name.size(); ++i) {
      // "MY\x20STICK" becomes "MY STICK". Bytes are gathered first and decoded as UTF-8 at the
      // end, because one character may be spread over several escapes.
      if (name.at(i) == '\\' && i + 3 < name.size() && name.at(i + 1) == 'x') {
        label.append(char(name.mid(i + 2, 2).toInt(nullptr, 16)));
        i += 3;
      } else {
        label.append(name.at(i));
      }
    }
    // The link's target, such as /dev/sdb1, is the key, so lookups need a resolved device path.
    labels.insert(link.canonicalFilePath(), QString::fromUtf8(label));
  }
  return labels;
}

// The first entry for a mount point wins; a later one is dropped whole, even if it has a label or
// serial the first lacks.
void appendOnce(QList<TRemovableMount> &Mounts, QSet<QString> &Seen, const TRemovableMount &Mount)
{
  if (!Seen.contains(Mount.MountPoint)) {
    Seen.insert(Mount.MountPoint);
    Mounts.append(Mount);
  }
}

} // namespace RemovableMounts_cpp

using namespace RemovableMounts_cpp;

// The static makes registration run once however often this is called. It has to happen before an
// answer of these types is unpacked.
void RegisterUDisksTypes()
{
  static const bool registered = [] {
    qDBusRegisterMetaType<QByteArrayList>();
    qDBusRegisterMetaType<TUDisksInterfaces>();
    qDBusRegisterMetaType<TUDisksObjects>();
    return true;
  }();
  Q_UNUSED(registered);
}

QList<TRemovableMount> RemovableMountsFromUDisks(const TUDisksObjects &Objects)
{
  QList<TRemovableMount> mounts;
  for (auto object = Objects.cbegin(); object != Objects.cend(); ++object) {
    const TUDisksInterfaces &interfaces = object.value();
    // A partition table or an unformatted disk has a block interface but no file system one, and
    // is passed over here.
    if (!interfaces.contains(kBlock) || !interfaces.contains(kFilesystem))
      continue;
    const QVariantMap &block = interfaces.value(kBlock);
    if (block.value(QStringLiteral("HintIgnore")).toBool())
      continue;
    const QString drivePath = block.value(QStringLiteral("Drive")).value<QDBusObjectPath>().path();
    // An empty path is replaced by "/" because it is not a valid object path. A drive that is not
    // among the objects gives an empty map, whose flags read as false, so the block device is
    // skipped.
    const QVariantMap drive =
        Objects.value(QDBusObjectPath(drivePath.isEmpty() ? QStringLiteral("/") : drivePath)).value(kDrive);
    // Optical discs are mounted read-only: nothing can be synchronised onto them.
    if ((!drive.value(QStringLiteral("Removable")).toBool() &&
         !drive.value(QStringLiteral("MediaRemovable")).toBool()) ||
        drive.value(QStringLiteral("Optical")).toBool())
      continue;
    const QString device = fileNameOf(block.value(QStringLiteral("PreferredDevice")).toByteArray());
    // A file system that is not mounted has an empty list and adds nothing; one mounted in two
    // places adds two entries.
    for (const QByteArray &point : byteArraysOf(interfaces.value(kFilesystem).value(QStringLiteral("MountPoints")))) {
      const QString mountPoint = fileNameOf(point);
      if (mountPoint.isEmpty())
        continue;
      mounts.append({cleaned(mountPoint), block.value(QStringLiteral("IdLabel")).toString(),
                     drive.value(QStringLiteral("Serial")).toString(),
                     device.isEmpty() ? fileNameOf(block.value(QStringLiteral("Device")).toByteArray()) : device});
    }
  }
  // The map runs in order of object path, so the entries have to be sorted to come out by mount
  // point.
  std::sort(mounts.begin(), mounts.end(),
            [](const TRemovableMount &A, const TRemovableMount &B) { return A.MountPoint < B.MountPoint; });
  return mounts;
}

// Mounts is left untouched on failure. A valid answer without removable drives is a success with
// an empty list, so the caller does not fall back to mountinfo.
bool QueryUDisksMounts(const QDBusConnection &Bus, QList<TRemovableMount> &Mounts)
{
  if (!Bus.isConnected())
    return false;
  RegisterUDisksTypes();
  QDBusMessage call = QDBusMessage::createMethodCall(kUDisksService, QStringLiteral("/org/freedesktop/UDisks2"),
                                                     QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                     QStringLiteral("GetManagedObjects"));
  // Blocks the calling thread until the answer comes or the timeout runs out.
  const QDBusReply<TUDisksObjects> reply = QDBusConnection(Bus).call(call, QDBus::Block, kUDisksTimeoutMs);
  if (!reply.isValid())
    return false;
  Mounts = RemovableMountsFromUDisks(reply.value());
  return true;
}

QList<TRemovableMount> RemovableMountsFromMountInfo(const QByteArray &MountInfo,
                                                    const std::function<bool(const QString &MountPoint)> &IsRemovable)
{
  QList<TRemovableMount> mounts;
  QMap<QString, QString> labels;
  bool labelsRead = false;
  for (const QByteArray &line : MountInfo.split('\n')) {
    // "36 35 98:0 /root /mount/point options [optional fields] - fstype source super-options"
    const QList<QByteArray> fields = line.split(' ');
    // The number of optional fields varies, so the source is counted from the lone "-". In "36 35
    // 8:17 / /media/u/S rw shared:1 - vfat /dev/sdb1 rw" the separator is field 7 and the source
    // field 9.
    const qsizetype separator = fields.indexOf("-");
    if (fields.size() < 5 || separator < 0 || separator + 2 >= fields.size())
      continue;
    const QString mountPoint = cleaned(unescapeMountField(fields.at(4)));
    const QString source = unescapeMountField(fields.at(separator + 2));
    // The cheap tests on the source come first, so IsRemovable is not called for network or
    // virtual mounts.
    if (!source.startsWith(QLatin1String("/dev/")) || source.startsWith(QLatin1String("/dev/sr")) ||
        !IsRemovable(mountPoint))
      continue;
    // The label folder is read at the first match, so a table without removable mounts costs no
    // look at it.
    if (!labelsRead) {
      labels = labelsByDevice();
      labelsRead = true;
    }
    // The source may itself be a link, while labels are keyed by the real device. If it cannot be
    // resolved, the source text is tried as the key.
    const QString device = QFileInfo(source).canonicalFilePath();
    mounts.append({mountPoint, labels.value(device.isEmpty() ? source : device), QString(), source});
  }
  return mounts;
}

QList<TRemovableMount> RemovableMounts()
{
  QList<TRemovableMount> mounts;
  QSet<QString> seen;
  // Overrides go in first and so take precedence over a real mount at the same place.
  // "/media/u/STICK" gets the label "STICK".
  for (const QString &point : OverriddenMountPoints(TDriveKind::Removable))
    appendOnce(mounts, seen, {point, QFileInfo(point).fileName(), QString(), QString()});
  QList<TRemovableMount> found;
  if (!QueryUDisksMounts(QDBusConnection::systemBus(), found)) {
    QFile mountInfo(QStringLiteral("/proc/self/mountinfo"));
    if (mountInfo.open(QIODevice::ReadOnly))
      found = RemovableMountsFromMountInfo(
          mountInfo.readAll(), [](const QString &MountPoint) { return LumoraFileOps::IsRemovableMedium(MountPoint); });
  }
  for (const TRemovableMount &mount : found)
    appendOnce(mounts, seen, mount);
  return mounts;
}

} // namespace LumoraDrives
