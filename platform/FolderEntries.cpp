#include "platform/FolderEntries.h"

#include <QFile>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace LumoraFolderEntries {

bool ReadFolderEntries(const QString &Folder, QList<TFolderEntry> &Entries, const std::function<bool(const QString &Name)> &LeaveOut)
{
  Entries.clear();
  DIR *dir = opendir(QFile::encodeName(Folder).constData());
  if (!dir)
    return false;
  const int fd = dirfd(dir);
  while (const dirent *entry = readdir(dir)) {
    const QByteArrayView raw(entry->d_name);
    if (raw == "." || raw == "..")
      continue;
    TFolderEntry item;
    // Plain ASCII reads the same in every encoding the locale may have: no round trip to prove it.
    if (std::all_of(raw.begin(), raw.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; })) {
      item.Name = QString::fromLatin1(raw);
    } else {
      const QByteArray bytes = raw.toByteArray();
      item.Name = QFile::decodeName(bytes);
      item.Representable = QFile::encodeName(item.Name) == bytes;
    }
    if (LeaveOut && entry->d_type == DT_REG && item.Representable && LeaveOut(item.Name))
      continue;
    struct stat st = {};
    if (fstatat(fd, entry->d_name, &st, 0) == 0) {
      if (S_ISREG(st.st_mode))
        item.Kind = TEntryKind::File;
      else if (S_ISDIR(st.st_mode))
        item.Kind = TEntryKind::Folder;
      item.Size = static_cast<qint64>(st.st_size);
      item.Device = static_cast<quint64>(st.st_dev);
      item.Inode = static_cast<quint64>(st.st_ino);
    }
    Entries.append(item);
  }
  closedir(dir);
  return true;
}

bool FolderIdentity(const QString &Folder, quint64 &Device, quint64 &Inode)
{
  struct stat st = {};
  if (stat(QFile::encodeName(Folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  Device = static_cast<quint64>(st.st_dev);
  Inode = static_cast<quint64>(st.st_ino);
  return true;
}

} // namespace LumoraFolderEntries
