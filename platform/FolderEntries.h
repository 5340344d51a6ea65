#pragma once

// The entries of one folder as the file system holds them, in place of FindFirstFile/FindNextFile:
// symlinks are followed for the kind, size and identity of what they point at, and each name
// tells whether it decodes in the locale's encoding (a name that does not cannot be opened again
// through its decoded text).

#include <QList>
#include <QString>

#include <functional>

namespace LumoraFolderEntries {

enum class TEntryKind : quint8 {
  File,
  Folder,
  Other, // FIFOs, sockets, devices and links that lead nowhere
};

struct TFolderEntry
{
  QString Name;
  TEntryKind Kind = TEntryKind::Other;
  qint64 Size = 0;
  quint64 Device = 0; // with Inode: the identity of the folder or file the entry leads to
  quint64 Inode = 0;
  qint64 Modified = 0; // seconds since the epoch
  bool Representable = true;
  // For a name that is not representable: its valid UTF-8 as text and every other byte as
  // "\xNN", for messages.
  QString Shown;
};

// Raw as text for messages: what is valid UTF-8 decoded, every other byte written "\xNN".
QString ShownName(QByteArrayView Raw);

// The entries of Folder without "." and ".."; false (and no entries) when it cannot be read.
// Regular files (as the folder itself records them) with a decodable name for which LeaveOut
// answers true are neither looked at nor listed: a walk that knows most of its files pays no
// system call for them.
// Regular files and folders (as the folder records them) with a decodable name for which NoLook
// answers true are listed without being looked at either: their kind is the folder's record, their
// size -1, and they carry no identity or time (a walk that needs only the names of a large tree
// pays no system call per file).
bool ReadFolderEntries(const QString &Folder, QList<TFolderEntry> &Entries,
                       const std::function<bool(const QString &Name)> &LeaveOut = {},
                       const std::function<bool(const QString &Name, bool IsFolder)> &NoLook = {});

// The identity of a folder; false when it cannot be read.
bool FolderIdentity(const QString &Folder, quint64 &Device, quint64 &Inode);

// A folder's identity and the times a change of its entries or of its own rights moves
// (nanoseconds since the epoch): two looks that find the same stamp saw the same folder.
struct TFolderStamp
{
  quint64 Device = 0;
  quint64 Inode = 0;
  qint64 Modified = 0;
  qint64 Changed = 0;
  bool operator==(const TFolderStamp &) const = default;
};
bool FolderStamp(const QString &Folder, TFolderStamp &Stamp);

} // namespace LumoraFolderEntries
