/*
 * Lists a folder through the POSIX directory calls and takes a folder's identity or time stamp
 * with stat. Names travel as raw bytes: the listing decodes them for the caller but looks entries
 * up by the bytes the folder holds, so a name that does not survive decoding still gets its kind
 * and size. ShownName supplies readable text for just those names. The functions share no state
 * and report failure by returning false.
 */
#include "platform/FolderEntries.h"

#include <QFile>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace LumoraFolderEntries {

QString ShownName(QByteArrayView Raw)
{
  QString shown;
  const auto byte = [&Raw](qsizetype I) { return static_cast<unsigned char>(Raw.at(I)); };
  for (qsizetype i = 0; i < Raw.size();) {
    const unsigned char lead = byte(i);
    // C0, C1 and F5 to FF can start no valid sequence, and 80 to BF only continue one; all of
    // these get length 0.
    const int length = lead < 0x80                    ? 1
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
    bool valid = length > 0 && i + length <= Raw.size();
    for (int k = 1; valid && k < length; ++k)
      valid = (byte(i + k) & 0xC0) == 0x80;
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
    if (valid && length == 3)
      valid = !(lead == 0xE0 && byte(i + 1) < 0xA0) && !(lead == 0xED && byte(i + 1) >= 0xA0);
    if (valid && length == 4)
      valid = !(lead == 0xF0 && byte(i + 1) < 0x90) && !(lead == 0xF4 && byte(i + 1) >= 0x90);
    if (valid) {
      shown += QString::fromUtf8(Raw.sliced(i, length));
      i += length;
    } else {
      shown += QStringLiteral("\\x") + QString::number(lead, 16).toUpper().rightJustified(2, QLatin1Char('0'));
      // Stepping one byte, not the presumed length, keeps valid text after a bad lead: 61 E9 62
      // becomes "a\xE9b".
      ++i;
    }
  }
  return shown;
}

bool ReadFolderEntries(const QString &Folder, QList<TFolderEntry> &Entries,
                       const std::function<bool(const QString &Name)> &LeaveOut,
                       const std::function<bool(const QString &Name, bool IsFolder)> &NoLook)
{
  Entries.clear();
  DIR *dir = opendir(QFile::encodeName(Folder).constData());
  if (!dir)
    return false;
  // The descriptor belongs to dir: closedir ends it, so it must not be closed separately.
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
      // Encoding the decoded name again must give the same bytes, otherwise the text would name a
      // different file or none.
      item.Representable = QFile::encodeName(item.Name) == bytes;
      if (!item.Representable)
        item.Shown = ShownName(bytes);
    }
    // Links and entries of unknown type (DT_UNKNOWN) match neither shortcut and go on to fstatat.
    if (LeaveOut && entry->d_type == DT_REG && item.Representable && LeaveOut(item.Name))
      continue;
    if (NoLook && (entry->d_type == DT_REG || entry->d_type == DT_DIR) && item.Representable &&
        NoLook(item.Name, entry->d_type == DT_DIR)) {
      item.Kind = entry->d_type == DT_DIR ? TEntryKind::Folder : TEntryKind::File;
      item.Size = -1;
      Entries.append(item);
      continue;
    }
    struct stat st = {};
    // Flags of 0 follow links. When the look fails, as for a dangling link, the entry is still
    // listed, as Other with size 0.
    if (fstatat(fd, entry->d_name, &st, 0) == 0) {
      if (S_ISREG(st.st_mode))
        item.Kind = TEntryKind::File;
      else if (S_ISDIR(st.st_mode))
        item.Kind = TEntryKind::Folder;
      item.Size = static_cast<qint64>(st.st_size);
      item.Device = static_cast<quint64>(st.st_dev);
      item.Inode = static_cast<quint64>(st.st_ino);
      item.Modified = static_cast<qint64>(st.st_mtim.tv_sec);
    }
    Entries.append(item);
  }
  closedir(dir);
  return true;
}

bool FolderIdentity(const QString &Folder, quint64 &Device, quint64 &Inode)
{
  struct stat st = {};
  // On failure Device and Inode keep the caller's values.
  if (stat(QFile::encodeName(Folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  Device = static_cast<quint64>(st.st_dev);
  Inode = static_cast<quint64>(st.st_ino);
  return true;
}

bool FolderStamp(const QString &Folder, TFolderStamp &Stamp)
{
  struct stat st = {};
  if (stat(QFile::encodeName(Folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  // Widening to 64 bits comes before the multiplication; 5 s and 20 ns give 5000000020.
  const auto nanoseconds = [](const timespec &Time) { return qint64(Time.tv_sec) * 1000000000 + Time.tv_nsec; };
  Stamp = {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino), nanoseconds(st.st_mtim),
           nanoseconds(st.st_ctim)};
  return true;
}

} // namespace LumoraFolderEntries
