#pragma once

// Drives in place of Windows drive letters: the mount point that holds a path, what kind of medium
// it is (read from QStorageInfo and sysfs), and whether a folder's root is reachable right now.
// Tests replace the answers for chosen mount points through OverrideDrive.

#include <QString>
#include <QStringList>

namespace LumoraDrives {

enum class TDriveKind : quint8 {
  Missing, // no mounted file system answers for the path
  Fixed,
  Removable, // a USB stick, card reader or other disk whose sysfs "removable" flag is set
  Optical,   // a CD or DVD drive (/dev/sr*)
  Network,   // NFS, SMB/CIFS, SSHFS and the like
};

// Path is Folder or lies below it, compared by whole components ("/m/Rock" does not hold
// "/m/Rockabilly"). Both are cleaned absolute paths without a trailing "/" ("/" itself aside).
bool IsPathAtOrBelow(const QString &Path, const QString &Folder);

// The mount point of the file system that holds Path (its nearest existing folder), without a
// trailing "/" except for "/" itself; empty when none is found.
QString MountPointOf(const QString &Path);

// The mount point a stored folder was on. While the folder is there (or a test override answers
// for it), the mount point that holds it. A folder that is gone went with its drive: an
// unplugged drive leaves its mount point behind as an empty folder, or takes it along, so the
// answer is that empty folder, else the outermost missing folder. Empty when nothing exists.
QString MountPointOfStoredFolder(const QString &Folder);
// The mount points of the machine (the kernel's mount table, "/" always among them) and those of
// the test overrides, cleaned, each once.
QStringList MountPoints();
// Whether Folder is itself a mount point (or a test override's).
bool IsMountPoint(const QString &Folder);

TDriveKind DriveKindOf(const QString &Path);
bool IsRemovableOrOptical(const QString &Path);

// Whether Root can be read now: it is a folder holding at least one entry. A mount point whose
// medium is unplugged is left behind as an empty folder (or not at all), so an empty or missing
// root counts as offline and nothing below it may be taken for deleted.
bool IsRootAvailable(const QString &Root);

// Test override: paths at or below MountPoint (compared by whole components) report Kind, and
// IsRootAvailable answers Mounted for them. The innermost override wins.
void OverrideDrive(const QString &MountPoint, TDriveKind Kind, bool Mounted);
void ClearDriveOverrides();
// The mount points of the overrides of that kind that answer mounted, in the order they were made.
QStringList OverriddenMountPoints(TDriveKind Kind);

} // namespace LumoraDrives
