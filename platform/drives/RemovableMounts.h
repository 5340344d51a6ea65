#pragma once

// The mounted file systems of removable drives and media (USB sticks, card readers, players that
// mount as a disk): where a device to synchronise with can be found.

#include <QByteArrayList>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <functional>

class QDBusConnection;
class QDBusObjectPath;

namespace LumoraDrives {

struct TRemovableMount
{
  QString MountPoint; // cleaned, without a trailing "/"
  QString Label;      // the file system's label; may be empty
  QString Serial;     // the drive's serial number; empty when unknown
  QString Device;     // the block device, such as "/dev/sdb1"
  bool operator==(const TRemovableMount &) const = default;
};

// The mounted removable file systems: the folders the drive override reports as mounted
// removable media (their last path part as the label), then those UDisks2 knows on the system
// bus, else, when UDisks2 does not answer, those of /proc/self/mountinfo whose disk carries the
// sysfs removable flag. Each mount point once, in that order.
QList<TRemovableMount> RemovableMounts();

// GetManagedObjects of UDisks2: object path, interface name, properties.
using TUDisksInterfaces = QMap<QString, QVariantMap>;
using TUDisksObjects = QMap<QDBusObjectPath, TUDisksInterfaces>;
// Registers the D-Bus types of that answer (for stand-ins that serve it).
void RegisterUDisksTypes();

// The block devices of removable drives or media (not optical ones, which mount read-only) that
// hold a mounted file system, from one answer of UDisks2; one entry per mount point, by mount point.
QList<TRemovableMount> RemovableMountsFromUDisks(const TUDisksObjects &Objects);
// Asks UDisks2 on Bus; false when it does not answer (no bus, no service, an error).
bool QueryUDisksMounts(const QDBusConnection &Bus, QList<TRemovableMount> &Mounts);

// The mounts of block devices (not optical ones) in a /proc/self/mountinfo text for which
// IsRemovable answers true; the label from
// the /dev/disk/by-label links when one names the device.
QList<TRemovableMount> RemovableMountsFromMountInfo(const QByteArray &MountInfo,
                                                    const std::function<bool(const QString &MountPoint)> &IsRemovable);

} // namespace LumoraDrives
