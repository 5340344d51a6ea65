#include "platform/FolderEntries.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace LumoraFolderEntries {

bool ReadFolderEntries(const QString &Folder, QList<TFolderEntry> &Entries)
{
  Entries.clear();
  DIR *dir = opendir(QFile::encodeName(Folder).constData());
  if (!dir)
    return false;
  const int fd = dirfd(dir);
  while (const dirent *entry = readdir(dir)) {
    const QByteArray raw(entry->d_name);
    if (raw == "." || raw == "..")
      continue;
    TFolderEntry item;
    item.Name = QFile::decodeName(raw);
    item.Representable = QFile::encodeName(item.Name) == raw;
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
