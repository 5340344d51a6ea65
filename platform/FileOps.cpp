#include "platform/FileOps.h"

#include "platform/FileOverwrite.h"
#include "platform/Paths.h"
#include "platform/PlatformSeams.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace LumoraFileOps {

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// The rights a file or folder made at Path gets: in the program's own folders its owner's alone,
// elsewhere those asked for (which the umask still narrows).
mode_t modeAt(const QString &Path, mode_t Mode)
{
  return LumoraPaths::IsPrivatePath(Path) ? Mode & ~mode_t(077) : Mode;
}

TUrlOpener &urlOpener()
{
  static TUrlOpener opener;
  return opener;
}

struct FdCloser
{
  int fd;
  ~FdCloser()
  {
    if (fd >= 0)
      ::close(fd);
  }
};

bool writeAll(int fd, const char *data, qsizetype size)
{
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(size));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

// Count bytes of one open file into another at its offset (Count < 0: to the end of In), from
// *From when given (which it moves on, In's offset left alone), else from In's offset: inside the
// kernel where the file systems allow it (as cp does), else through a buffer. False with errno
// set when a read or write fails or In ends before Count bytes.
bool copyBytes(int in, int out, loff_t *From = nullptr, qint64 Count = -1)
{
  qint64 left = Count;
  const auto ended = [&left] {
    if (left < 0)
      return true;
    errno = EIO;
    return false;
  };
  for (;;) {
    if (left == 0)
      return true;
    const ssize_t n = ::copy_file_range(in, From, out, nullptr,
                                        left < 0 ? size_t(1) << 30 : size_t(std::min<qint64>(left, 1 << 30)), 0);
    if (n > 0) {
      if (left > 0)
        left -= n;
      continue;
    }
    if (n == 0)
      return ended();
    if (errno == EINTR)
      continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF && errno != EPERM)
      return false;
    break;
  }
  // Left uninitialised: read() fills what is written. 64 KiB keeps the system calls few and the
  // buffer within what an allocator hands out again without mapping fresh memory for each copy.
  constexpr size_t bufferSize = size_t(1) << 16;
  const auto buffer = std::make_unique_for_overwrite<char[]>(bufferSize);
  while (left != 0) {
    const size_t want = left < 0 ? bufferSize : std::min<size_t>(bufferSize, size_t(left));
    const ssize_t n = From ? ::pread(in, buffer.get(), want, *From) : ::read(in, buffer.get(), want);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0)
      return ended();
    if (!writeAll(out, buffer.get(), n))
      return false;
    if (From)
      *From += n;
    if (left > 0)
      left -= n;
  }
  return true;
}

bool copyFileExclusive(const QByteArray &src, const QByteArray &dst, bool Flush = true, QString *Error = nullptr)
{
  const auto fail = [Error](const char *What) {
    if (Error)
      *Error = QString::fromLatin1(What) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
  };
  const FdCloser in{::open(src.constData(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0)
    return fail("cannot be read");
  struct stat st = {};
  if (::fstat(in.fd, &st) != 0)
    return fail("cannot be read");
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return fail("is no regular file");
  }
  const mode_t mode = modeAt(QFile::decodeName(dst), st.st_mode & 07777);
  const FdCloser out{::open(dst.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode)};
  if (out.fd < 0)
    return fail("the copy cannot be created");
  bool ok = copyBytes(in.fd, out.fd);
  if (!ok)
    fail("the copy cannot be written");
  if (ok) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.fd, times);
    if (Flush && ::fsync(out.fd) != 0)
      ok = fail("the copy cannot be written");
  }
  if (!ok)
    ::unlink(dst.constData());
  return ok;
}

// Copies a tree to a target that must not exist; on failure removes only what it created.
bool copyTreeExclusive(const QString &src, const QString &dst)
{
  const QByteArray from = native(src);
  const QByteArray to = native(dst);
  struct stat st = {};
  if (::lstat(from.constData(), &st) != 0)
    return false;
  if (S_ISLNK(st.st_mode)) {
    char link[4096];
    const ssize_t n = ::readlink(from.constData(), link, sizeof link - 1);
    if (n < 0)
      return false;
    link[n] = 0;
    return ::symlink(link, to.constData()) == 0;
  }
  if (!S_ISDIR(st.st_mode))
    return copyFileExclusive(from, to);
  if (::mkdir(to.constData(), 0700) != 0)
    return false;
  const QStringList entries =
      QDir(src).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QString &entry : entries) {
    if (!copyTreeExclusive(src + '/' + entry, dst + '/' + entry)) {
      QDir(dst).removeRecursively();
      return false;
    }
  }
  ::chmod(to.constData(), modeAt(dst, st.st_mode & 07777));
  return true;
}

bool removeTree(const QString &path)
{
  const QFileInfo info(path);
  if (info.isDir() && !info.isSymLink())
    return QDir(path).removeRecursively();
  return ::unlink(native(path).constData()) == 0;
}

} // namespace

bool HasAttribute(const QString &Path, TFileAttribute Attribute, bool *Ok)
{
  struct stat st = {};
  const bool exists = ::stat(native(Path).constData(), &st) == 0;
  if (Ok)
    *Ok = exists;
  if (!exists)
    return false;
  return Attribute == TFileAttribute::ReadOnly && (st.st_mode & S_IWUSR) == 0;
}

bool SetAttribute(const QString &Path, TFileAttribute Attribute, bool On)
{
  struct stat st = {};
  if (::stat(native(Path).constData(), &st) != 0)
    return false;
  if (Attribute != TFileAttribute::ReadOnly)
    return true;
  const mode_t mode = On ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
  return ::chmod(native(Path).constData(), mode & 07777) == 0;
}

bool MoveNoReplace(const QString &Source, const QString &Target)
{
  const QByteArray src = native(Source);
  const QByteArray dst = native(Target);
  if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
    return true;
  const int error = errno;
  if (error == EEXIST || error == ENOENT)
    return false;
  if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
    // File systems without RENAME_NOREPLACE: a hard link also never replaces.
    struct stat st = {};
    if (::lstat(src.constData(), &st) != 0)
      return false;
    if (!S_ISDIR(st.st_mode)) {
      if (::link(src.constData(), dst.constData()) == 0)
        return ::unlink(src.constData()) == 0;
      if (errno == EEXIST)
        return false;
    } else if (!QFileInfo::exists(Target)) {
      return ::rename(src.constData(), dst.constData()) == 0;
    }
    if (errno != EXDEV && errno != EPERM)
      return false;
  } else if (error != EXDEV) {
    return false;
  }
  // Another file system: copy, then delete the source only when the copy is complete.
  if (QFileInfo(Target).exists() || QFileInfo(Target).isSymLink())
    return false;
  if (!copyTreeExclusive(Source, Target))
    return false;
  return removeTree(Source);
}

bool CopyNoReplace(const QString &Source, const QString &Target)
{
  return copyFileExclusive(native(Source), native(Target));
}

bool CopyNoReplace(const QString &Source, const QString &Target, bool Flush, QString *Error)
{
  return copyFileExclusive(native(Source), native(Target), Flush, Error);
}

bool CopyTreeNoReplace(const QString &Source, const QString &Target) { return copyTreeExclusive(Source, Target); }

namespace {

const QLatin1String kReplacementMark(".lumora-");
constexpr int kRandomLength = 8;
// NAME_MAX counts bytes of the encoded name.
constexpr qsizetype kMaxNameBytes = 255;

// The part of Target's name that starts its temporary names: short enough for the mark, the
// random part and the "~" to fit, cut between characters, never inside a surrogate pair.
QString replacementStem(const QString &FileName, qsizetype Mark = kReplacementMark.size())
{
  const qsizetype room = kMaxNameBytes - Mark - kRandomLength - 1;
  QString stem = FileName;
  while (!stem.isEmpty() && native(stem).size() > room) {
    stem.chop(1);
    if (!stem.isEmpty() && stem.back().isHighSurrogate())
      stem.chop(1);
  }
  return stem;
}

// A temporary name of a replacement of any file: "<stem>.lumora-" with eight ASCII letters or
// digits and "~".
bool isReplacementName(const QString &Name)
{
  const qsizetype tail = kReplacementMark.size() + kRandomLength + 1;
  if (Name.size() <= tail || !Name.endsWith(QLatin1Char('~')) ||
      !QStringView(Name).mid(Name.size() - tail).startsWith(kReplacementMark))
    return false;
  const QStringView random = QStringView(Name).mid(Name.size() - kRandomLength - 1, kRandomLength);
  for (const QChar c : random)
    if (!c.isLetterOrNumber() || c.unicode() > 0x7F)
      return false;
  return true;
}

// Eight random characters. Each thread draws its seed from the system once and goes on from it
// (splitmix64): the names need to be hard to guess and to differ, which the exclusive creation
// makes sure of in the end, not a system call each.
QString randomPart()
{
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  thread_local quint64 state = [] {
    quint64 seed = 0;
    if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != ssize_t(sizeof seed))
      seed = quint64(std::rand()) << 32 ^ quint64(std::rand()) ^ quint64(::getpid()) << 16;
    return seed;
  }();
  quint64 z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  QString text;
  for (int i = 0; i < kRandomLength; ++i, z >>= 8)
    text.append(QLatin1Char(digits[quint8(z) % 36]));
  return text;
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

void setError(QString *Error, const QString &Text)
{
  if (Error)
    *Error = Text;
}

// Removes a temporary file that no running replacement holds: a replacement still being written
// holds its lock; a killed one held it no longer. True when it is gone.
bool removeIfUnlocked(const QByteArray &Path)
{
  const FdCloser fd{::open(Path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
  if (fd.fd < 0)
    return errno == ENOENT;
  struct stat st = {};
  if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd.fd, LOCK_EX | LOCK_NB) != 0)
    return false;
  return ::unlink(Path.constData()) == 0 || errno == ENOENT;
}

// Each folder is looked through once a run, at the first replacement there, for the temporary
// files that killed replacements of any of its files left: a save never lists a folder after that,
// and a folder of many files costs its saves no more than a small one. (A name the next
// replacement of the same file takes again would be found without a look, but another
// replacement could then remove it between its creation and its lock and have its own content
// renamed over the file by the first: every replacement keeps a name of its own.)
bool isUndoName(const QString &Name);
bool isRecordedUndo(const QString &Path);

void removeStaleReplacementsOnce(const QString &Folder, bool Again = false)
{
  static std::mutex lock;
  static QSet<QString> looked;
  {
    const std::lock_guard guard(lock);
    if (looked.contains(Folder) && !Again)
      return;
    looked.insert(Folder);
  }
  const QDir folder(Folder);
  const QStringList names = folder.entryList({QLatin1Char('*') + kReplacementMark + QLatin1Char('*')},
                                             QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QString &name : names)
    if (isReplacementName(name) || (isUndoName(name) && !isRecordedUndo(folder.filePath(name))))
      removeIfUnlocked(native(folder.filePath(name)));
}

// Whether the ext4 volume on the block device "<major>:<minor>" keeps a journal: its journal
// thread's id, or "<none>" without one. Unknown (an older kernel, no block device) counts as none.
bool hasJournal(const QByteArray &Device)
{
  const QString name =
      QFileInfo(QFile::symLinkTarget(QStringLiteral("/sys/dev/block/") + QLatin1String(Device))).fileName();
  if (name.isEmpty())
    return false;
  QFile task(QStringLiteral("/sys/fs/ext4/%1/journal_task").arg(name));
  if (!task.open(QIODevice::ReadOnly))
    return false;
  bool number = false;
  task.readAll().trimmed().toLongLong(&number);
  return number;
}

// Closes, on a thread of its own, the last descriptors of files whose names a rename has given
// to their replacements. Only then does the kernel release an old file's blocks, and an ext4
// volume without a journal mounted with discard trims them before the close returns: for a file
// of a megabyte or two, a third of the time the flush of its replacement takes, which the save
// need not wait for.
// A crash meanwhile leaves no file behind: the rename has taken the old file's last name, a
// journaling file system keeps the unlinked but open file on its orphan list until the release
// and frees it when the volume is mounted again, and without a journal the checker goes by the
// link count the rename wrote, which the held descriptor does not change.
class TOldFileReleases
{
public:
  static void Release(int Fd)
  {
    // Never destroyed: the thread may still close a descriptor while the program's statics go.
    static TOldFileReleases *const releases = new TOldFileReleases;
    releases->add(Fd);
  }

private:
  // Beyond these the saves outrun the releases, and the save closes its old file itself rather
  // than hold more of the process's descriptors open.
  static constexpr size_t kMaxPending = 8;

  void add(int Fd)
  {
    {
      const std::lock_guard guard(FLock);
      if (FPending.size() < kMaxPending && started()) {
        FPending.push_back(Fd);
        Fd = -1;
      }
    }
    // Woken once the lock is free: the thread then takes it without waiting for it again.
    if (Fd < 0)
      FWake.notify_one();
    else
      ::close(Fd);
  }

  bool started()
  {
    if (!FStarted) {
      try {
        std::thread([this] { run(); }).detach();
        FStarted = true;
      } catch (const std::system_error &) {
        return false;
      }
    }
    return true;
  }

  [[noreturn]] void run()
  {
    std::vector<int> closing;
    for (;;) {
      {
        std::unique_lock guard(FLock);
        FWake.wait(guard, [this] { return !FPending.empty(); });
        closing.swap(FPending);
      }
      for (const int fd : closing)
        ::close(fd);
      closing.clear();
    }
  }

  std::mutex FLock;
  std::condition_variable FWake;
  std::vector<int> FPending;
  bool FStarted = false;
};

struct TVolumeWays
{
  TReplacementOrder Order = TReplacementOrder::FlushThenRename;
  bool HoldsReplacedFiles = false;
};

// The ways of the volume that holds the open file, looked up once a run per file system (Device,
// the file's st_dev, when the caller has looked at it): every replacement there takes the same
// steps. What decides them (the file system's type, its own options, its journal) belongs to the
// file system, which every mount of it shares.
TVolumeWays volumeWaysOf(int Fd, const dev_t *Device = nullptr)
{
  static std::mutex lock;
  static QHash<quint64, TVolumeWays> volumes;
  if (Device) {
    const std::lock_guard guard(lock);
    const auto known = volumes.constFind(quint64(*Device));
    if (known != volumes.cend())
      return *known;
  }
  struct statx st = {};
  if (::statx(Fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &st) != 0 || (st.stx_mask & STATX_MNT_ID) == 0)
    return {};
  const QByteArray device = QByteArray::number(st.stx_dev_major) + ':' + QByteArray::number(st.stx_dev_minor);
  const QByteArray mount = QByteArray::number(quint64(st.stx_mnt_id));
  const quint64 key = Device ? quint64(*Device) : quint64(makedev(st.stx_dev_major, st.stx_dev_minor));
  {
    const std::lock_guard guard(lock);
    const auto known = volumes.constFind(key);
    if (known != volumes.cend())
      return *known;
  }
  TVolumeWays ways;
  QFile mounts(QStringLiteral("/proc/self/mountinfo"));
  if (mounts.open(QIODevice::ReadOnly)) {
    for (QByteArray line = mounts.readLine(); !line.isEmpty(); line = mounts.readLine()) {
      const QList<QByteArray> fields = line.split(' ');
      if (fields.size() > 2 && fields[0] == mount && fields[2] == device) {
        ways.Order = ReplacementOrderOf(line, hasJournal(device));
        ways.HoldsReplacedFiles = HoldsReplacedFiles(line);
        break;
      }
    }
  }
  const std::lock_guard guard(lock);
  volumes.insert(key, ways);
  return ways;
}

// "<id> <parent> <major:minor> <root> <mount point> <options> [<tags>...] - <type> <source>
// <options of the file system>": the type, or nothing for a line that is not one.
QByteArray fileSystemOf(const QList<QByteArray> &Fields)
{
  const qsizetype dash = Fields.indexOf("-");
  return dash >= 6 && dash + 3 < Fields.size() ? Fields[dash + 1] : QByteArray();
}

} // namespace

TReplacementOrder ReplacementOrderOf(const QByteArray &MountInfoLine, bool Journaled)
{
  const QList<QByteArray> fields = MountInfoLine.trimmed().split(' ');
  if (!Journaled || fileSystemOf(fields) != "ext4")
    return TReplacementOrder::FlushThenRename;
  const qsizetype dash = fields.indexOf("-");
  // Without barriers no commit waits for the disk's cache; an asynchronous commit writes its record
  // before the flush; journalled data and a journal left unread take other paths. Delayed allocation
  // and data=writeback change nothing: the data is written out and waited for before the rename.
  static const QList<QByteArray> unsafe = {"nobarrier",    "barrier=0", "journal_async_commit",
                                           "data=journal", "noload",    "norecovery"};
  for (const QByteArray &option : fields[dash + 3].split(','))
    if (unsafe.contains(option))
      return TReplacementOrder::FlushThenRename;
  return TReplacementOrder::WriteOutThenRenameThenFlush;
}

bool HoldsReplacedFiles(const QByteArray &MountInfoLine)
{
  // Each keeps an unlinked file that is still open on a list of its own (the orphan list, the
  // unlinked list, orphan items) and frees it when the volume is mounted again; without a journal,
  // ext2 and ext4 leave it to the checker, which goes by the link count the rename wrote.
  static const QList<QByteArray> local = {"ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "tmpfs"};
  return local.contains(fileSystemOf(MountInfoLine.trimmed().split(' ')));
}

TReplacementOrder ReplacementOrderIn(const QString &Folder)
{
  const FdCloser folder{::open(native(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  return folder.fd < 0 ? TReplacementOrder::FlushThenRename : volumeWaysOf(folder.fd).Order;
}

void RemoveInterruptedReplacementsOnce(const QString &Folder) { removeStaleReplacementsOnce(Folder); }

namespace {

TFileStamp stampOf(const struct stat &St)
{
  if (!S_ISREG(St.st_mode))
    return {};
  return {quint64(St.st_dev), quint64(St.st_ino), qint64(St.st_size),
          qint64(St.st_mtim.tv_sec) * 1000000000 + St.st_mtim.tv_nsec};
}

thread_local TExpectedFile *GExpectedFiles = nullptr;

// The names of a file's extended attributes, one after the other, each ending in a zero byte.
QByteArray attributeNames(int Fd, const QByteArray &Path)
{
  for (;;) {
    const ssize_t size = Fd >= 0 ? ::flistxattr(Fd, nullptr, 0) : ::listxattr(Path.constData(), nullptr, 0);
    if (size <= 0)
      return {};
    QByteArray names(size, Qt::Uninitialized);
    const ssize_t got = Fd >= 0 ? ::flistxattr(Fd, names.data(), size_t(size))
                                : ::listxattr(Path.constData(), names.data(), size_t(size));
    if (got >= 0) {
      names.truncate(got);
      return names;
    }
    if (errno != ERANGE)
      return {};
  }
}

QList<QByteArray> splitNames(const QByteArray &Names)
{
  QList<QByteArray> list = Names.split('\0');
  list.removeAll(QByteArray());
  return list;
}

QByteArray attributeValue(int Fd, const QByteArray &Path, const QByteArray &Name, bool *Ok)
{
  for (;;) {
    const ssize_t size = Fd >= 0 ? ::fgetxattr(Fd, Name.constData(), nullptr, 0)
                                 : ::getxattr(Path.constData(), Name.constData(), nullptr, 0);
    if (size < 0) {
      *Ok = false;
      return {};
    }
    QByteArray value(size, Qt::Uninitialized);
    const ssize_t got = Fd >= 0 ? ::fgetxattr(Fd, Name.constData(), value.data(), size_t(size))
                                : ::getxattr(Path.constData(), Name.constData(), value.data(), size_t(size));
    if (got >= 0) {
      value.truncate(got);
      *Ok = true;
      return value;
    }
    if (errno != ERANGE) {
      *Ok = false;
      return {};
    }
  }
}

// Gives the new file (New) what the old one (Old, open as OldFd or else named OldPath) shows
// besides its content: owner and group first (a change of owner clears the set-ID bits), then the
// permissions, then the extended attributes, an ACL among them (its mask, not the owning group's
// rights, is what the permissions' group bits show). False, with what could not be kept in
// NotKept, when the new file cannot take all of it.
bool keepAttributes(int New, const struct stat *Now, int OldFd, const QByteArray &OldPath, const struct stat &Old,
                    QString *NotKept)
{
  // A new file mostly has the old one's owner, group and permissions already: one look (Now,
  // unless the new file could not be looked at) spares both changes.
  const struct stat empty = {};
  const struct stat &now = Now ? *Now : empty;
  const bool known = Now != nullptr;
  const bool sameOwner = known && now.st_uid == Old.st_uid && now.st_gid == Old.st_gid;
  if (!sameOwner && ::fchown(New, Old.st_uid, Old.st_gid) != 0) {
    *NotKept = QStringLiteral("its owner and group (%1:%2): %3").arg(Old.st_uid).arg(Old.st_gid).arg(errnoText());
    return false;
  }
  if (!sameOwner || (now.st_mode & 07777) != (Old.st_mode & 07777))
    ::fchmod(New, Old.st_mode & 07777);
  const QList<QByteArray> names = splitNames(attributeNames(OldFd, OldPath));
  // What the folder gave the new file (a default ACL, a label) and the old one lacks goes again.
  for (const QByteArray &name : splitNames(attributeNames(New, QByteArray())))
    if (!names.contains(name) && ::fremovexattr(New, name.constData()) != 0 && errno != ENODATA &&
        !name.startsWith("security.")) {
      *NotKept = QStringLiteral("its extended attributes (%1): %2").arg(QString::fromUtf8(name), errnoText());
      return false;
    }
  for (const QByteArray &name : names) {
    bool ok = false;
    const QByteArray value = attributeValue(OldFd, OldPath, name, &ok);
    if (!ok)
      continue;
    if (::fsetxattr(New, name.constData(), value.constData(), size_t(value.size()), 0) != 0) {
      *NotKept = QStringLiteral("its extended attribute %1: %2").arg(QString::fromUtf8(name), errnoText());
      return false;
    }
  }
  return true;
}

std::mutex GInterruptedLock;
QString GInterruptedFolder;

const QLatin1String kUndoMark(".lumora-undo-");
const QLatin1String kRecordSuffix(".write");
const QByteArray kRecordHeader("lumora in-place write 1\n");

QString recordFolder()
{
  QString folder;
  {
    const std::lock_guard guard(GInterruptedLock);
    folder = GInterruptedFolder;
  }
  if (folder.isEmpty())
    folder = LumoraPaths::UserDataFolder() + QStringLiteral("Interrupted writes");
  return QDir::cleanPath(folder);
}

void flushFolder(const QString &Folder)
{
  const FdCloser folder{::open(native(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.fd >= 0)
    ::fsync(folder.fd);
}

// Writes the whole content of From (read from its start) over To's, cut to From's size, gives
// To the time Times holds and flushes it to the disk.
bool overwriteWith(int From, int To, const struct timespec Times[2])
{
  struct stat from = {};
  if (::fstat(From, &from) != 0 || ::lseek(From, 0, SEEK_SET) != 0 || ::lseek(To, 0, SEEK_SET) != 0)
    return false;
  if (!copyBytes(From, To) || ::ftruncate(To, from.st_size) != 0)
    return false;
  ::futimens(To, Times);
  return ::fsync(To) == 0;
}

// One interrupted in-place write: the file's identity, its name and the copy of its old content.
struct TWriteRecord
{
  quint64 Device = 0;
  quint64 Inode = 0;
  QString Target;
  QString Undo;
};

bool parseRecord(const QByteArray &Text, TWriteRecord *Record)
{
  if (!Text.startsWith(kRecordHeader) || !Text.endsWith('\n'))
    return false;
  const QList<QByteArray> lines = Text.mid(kRecordHeader.size()).chopped(1).split('\n');
  if (lines.size() != 3)
    return false;
  const QList<QByteArray> id = lines[0].split(' ');
  bool deviceOk = false, inodeOk = false;
  if (id.size() != 2)
    return false;
  Record->Device = id[0].toULongLong(&deviceOk);
  Record->Inode = id[1].toULongLong(&inodeOk);
  Record->Target = QFile::decodeName(lines[1]);
  Record->Undo = QFile::decodeName(lines[2]);
  return deviceOk && inodeOk && !Record->Target.isEmpty() && !Record->Undo.isEmpty();
}

// Puts the old content back into the file a record names, when it is still that file; then the
// record and the copy go. False when the old content could not be put back (both stay).
bool finishRecord(const QString &RecordFile, QString *Target, QString *Failure)
{
  // A write still running (in this run or another) holds its record's lock: it is no leftover.
  const FdCloser held{::open(native(RecordFile).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
  if (held.fd < 0 || ::flock(held.fd, LOCK_EX | LOCK_NB) != 0)
    return true;
  QFile file(RecordFile);
  TWriteRecord record;
  if (!file.open(QIODevice::ReadOnly) || !parseRecord(file.readAll(), &record)) {
    // A record the power cut before it was complete: its write had not begun.
    file.close();
    QFile::remove(RecordFile);
    return true;
  }
  file.close();
  *Target = record.Target;
  const FdCloser undo{::open(native(record.Undo).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
  const FdCloser target{::open(native(record.Target).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  struct stat now = {};
  struct stat old = {};
  const bool same = target.fd >= 0 && ::fstat(target.fd, &now) == 0 && quint64(now.st_dev) == record.Device &&
                    quint64(now.st_ino) == record.Inode;
  if (same && undo.fd >= 0 && ::fstat(undo.fd, &old) == 0) {
    const struct timespec times[2] = {old.st_atim, old.st_mtim};
    if (!overwriteWith(undo.fd, target.fd, times)) {
      *Failure = QStringLiteral("Could not put back the old content of %1 from %2: %3")
                     .arg(record.Target, record.Undo, errnoText());
      return false;
    }
  } else if (same) {
    *Failure = QStringLiteral("Could not put back the old content of %1: %2 cannot be read: %3")
                   .arg(record.Target, record.Undo, errnoText());
    return false;
  } else {
    // The file went, or another took its name: nothing of it is left to put back.
    Target->clear();
  }
  QFile::remove(RecordFile);
  flushFolder(QFileInfo(RecordFile).absolutePath());
  ::unlink(native(record.Undo).constData());
  return true;
}

void finishInterruptedWritesOnce() { FinishInterruptedWritesOnce(); }

// The copy of an old content that an in-place write makes beside the file: "<stem>.lumora-undo-",
// eight ASCII letters or digits and "~".
bool isUndoName(const QString &Name)
{
  const qsizetype tail = kUndoMark.size() + kRandomLength + 1;
  if (Name.size() <= tail || !Name.endsWith(QLatin1Char('~')) ||
      !QStringView(Name).mid(Name.size() - tail).startsWith(kUndoMark))
    return false;
  for (const QChar c : QStringView(Name).mid(Name.size() - kRandomLength - 1, kRandomLength))
    if (!c.isLetterOrNumber() || c.unicode() > 0x7F)
      return false;
  return true;
}

// A copy that a record still names is the only old content of a file whose write did not finish:
// it stays until the record is done. (A copy without one is what a kill left before its record was
// written, while the file was still whole.)
bool isRecordedUndo(const QString &Path)
{
  const QDir records(recordFolder());
  for (const QString &name : records.entryList({QLatin1Char('*') + kRecordSuffix}, QDir::Files | QDir::Hidden)) {
    QFile file(records.filePath(name));
    TWriteRecord record;
    if (file.open(QIODevice::ReadOnly) && parseRecord(file.readAll(), &record) &&
        QDir::cleanPath(record.Undo) == QDir::cleanPath(Path))
      return true;
  }
  return false;
}

// Writes New's content over Target itself (its inode, and so every name of it, its owner and its
// attributes stay): a copy of the old content beside it and a record of both are made durable
// first, so that a write a kill or a power cut interrupts is undone at the next start.
bool writeInPlace(int New, const QString &Target, const struct stat &Old, const QString &Why, QString *Error,
                  int Writable)
{
  finishInterruptedWritesOnce();
  const QByteArray target = native(Target);
  // The descriptor the save read the file through (the same file as Old) where it has one.
  const FdCloser out{Writable >= 0 ? ::fcntl(Writable, F_DUPFD_CLOEXEC, 0)
                                   : ::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  struct stat now = {};
  if (out.fd < 0) {
    setError(Error, QStringLiteral("Could not save %1: a new file cannot keep %2, and the file cannot be written "
                                   "where it is: %3")
                        .arg(Target, Why, errnoText()));
    return false;
  }
  if (::fstat(out.fd, &now) != 0 || now.st_dev != Old.st_dev || now.st_ino != Old.st_ino) {
    setError(
        Error,
        QStringLiteral("Could not save %1: the file was changed by another program while it was saved").arg(Target));
    return false;
  }
  const QFileInfo info(Target);
  const QString folder = info.absolutePath();
  QString undoName;
  int undoFd = -1;
  for (int attempt = 0; attempt < 100 && undoFd < 0; ++attempt) {
    undoName = info.dir().filePath(replacementStem(info.fileName(), kUndoMark.size()) + kUndoMark + randomPart() +
                                   QLatin1Char('~'));
    undoFd = ::open(native(undoName).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (undoFd < 0 && errno != EEXIST)
      break;
  }
  const FdCloser undo{undoFd};
  // Locked while it is needed, as a replacement's file is: a cleanup of another run leaves it.
  if (undo.fd >= 0)
    ::flock(undo.fd, LOCK_EX);
  const auto fail = [&](const QString &What) {
    setError(Error, QStringLiteral("Could not save %1: %2: %3").arg(Target, What, errnoText()));
    return false;
  };
  if (undo.fd < 0)
    return fail(QStringLiteral("the copy of its old content cannot be made beside it"));
  const auto dropUndo = [&] { ::unlink(native(undoName).constData()); };
  const struct timespec times[2] = {Old.st_atim, Old.st_mtim};
  {
    const bool copied =
        ::ioctl(undo.fd, FICLONE, out.fd) == 0 || (::lseek(out.fd, 0, SEEK_SET) == 0 && copyBytes(out.fd, undo.fd));
    if (!copied || ::futimens(undo.fd, times) != 0 || ::fsync(undo.fd) != 0) {
      const int error = errno;
      dropUndo();
      errno = error;
      return fail(QStringLiteral("the copy of its old content cannot be written"));
    }
  }
  flushFolder(folder);
  const QString records = recordFolder();
  QString recordName;
  // The record is written whole under a name of its own, locked, and then given its name: a look
  // for leftovers finds only complete records, and passes over those whose write still runs.
  FdCloser record{-1};
  {
    if (!MakePrivatePath(records)) {
      dropUndo();
      return fail(QStringLiteral("the folder %1 cannot be made").arg(records));
    }
    const QByteArray text = kRecordHeader + QByteArray::number(quint64(Old.st_dev)) + ' ' +
                            QByteArray::number(quint64(Old.st_ino)) + '\n' + target + '\n' + native(undoName) + '\n';
    QString partName;
    for (int attempt = 0; attempt < 100 && record.fd < 0; ++attempt) {
      const QString stem = records + QLatin1Char('/') + randomPart();
      partName = stem + QStringLiteral(".part");
      recordName = stem + kRecordSuffix;
      record.fd = ::open(native(partName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (record.fd < 0 && errno != EEXIST)
        break;
    }
    if (record.fd >= 0)
      ::flock(record.fd, LOCK_EX);
    if (record.fd < 0 || !writeAll(record.fd, text.constData(), text.size()) || ::fsync(record.fd) != 0 ||
        ::rename(native(partName).constData(), native(recordName).constData()) != 0) {
      const int error = errno;
      if (record.fd >= 0)
        ::unlink(native(partName).constData());
      dropUndo();
      errno = error;
      return fail(QStringLiteral("the record of the write cannot be written into %1").arg(records));
    }
  }
  flushFolder(records);
  const auto dropRecord = [&] {
    ::unlink(native(recordName).constData());
    flushFolder(records);
    dropUndo();
  };
  if (!overwriteWith(New, out.fd, times)) {
    const int error = errno;
    // The old content goes back at once; what cannot is put back at the next start.
    if (overwriteWith(undo.fd, out.fd, times))
      dropRecord();
    errno = error;
    return fail(QStringLiteral("it cannot be written where it is"));
  }
  dropRecord();
  return true;
}

} // namespace

TFileStamp FileStampOf(const QString &Path)
{
  struct stat st = {};
  if (::stat(native(Path).constData(), &st) != 0)
    return {};
  return stampOf(st);
}

TExpectedFile::TExpectedFile(const QString &Path, const TFileStamp &Loaded)
    : FPath(Path), FExpected(Loaded), FOuter(GExpectedFiles)
{
  GExpectedFiles = this;
}

TExpectedFile::~TExpectedFile()
{
  GExpectedFiles = FOuter;
  if (FHeld >= 0)
    ::close(FHeld);
}

void TExpectedFile::Hold(int Fd, const struct stat *Look)
{
  if (FHeld >= 0)
    ::close(FHeld);
  FHeld = Fd;
  FHeldLook.reset();
  // A file that cannot be looked at is given out to no step.
  auto look = std::make_unique<struct stat>();
  if (FHeld >= 0 && Look)
    *look = *Look;
  if (FHeld >= 0 && (Look || ::fstat(FHeld, look.get()) == 0)) {
    FHeldDevice = quint64(look->st_dev);
    FHeldInode = quint64(look->st_ino);
    FHeldLook = std::move(look);
  } else if (FHeld >= 0) {
    ::close(std::exchange(FHeld, -1));
  }
}

bool TExpectedFile::holdsFileAt(const QString &Path, struct stat *Named) const
{
  if (FHeld < 0 && !Named)
    return false;
  struct stat named = {};
  const bool looked = ::stat(native(Path).constData(), &named) == 0;
  if (!looked)
    named = {};
  if (Named)
    *Named = named;
  return FHeld >= 0 && looked && quint64(named.st_dev) == FHeldDevice && quint64(named.st_ino) == FHeldInode;
}

int TExpectedFile::DuplicateHeld(const QString &Path) const
{
  if (!holdsFileAt(Path, nullptr))
    return -1;
  const int fd = ::fcntl(FHeld, F_DUPFD_CLOEXEC, 0);
  if (fd >= 0)
    ::lseek(fd, 0, SEEK_SET);
  return fd;
}

int TExpectedFile::TakeHeld(const QString &Path, struct stat *Named)
{
  if (FHeld < 0) {
    if (Named && ::stat(native(Path).constData(), Named) != 0)
      *Named = {};
    return -1;
  }
  if (!holdsFileAt(Path, Named))
    return -1;
  FHeldLook.reset();
  return std::exchange(FHeld, -1);
}

int TExpectedFile::HeldAt(const QString &Path, struct stat *Named) const
{
  return FHeld >= 0 && holdsFileAt(Path, Named) ? FHeld : -1;
}

int TExpectedFile::HeldFile(struct stat *Look) const
{
  if (!Look)
    return FHeld;
  if (FHeld < 0 || !FHeldLook)
    return -1;
  *Look = *FHeldLook;
  return FHeld;
}

int TExpectedFile::HeldFor(const QString &Path, struct stat *Look)
{
  const TExpectedFile *const scope = For(Path);
  return scope ? scope->HeldFile(Look) : -1;
}

bool OpenForReading(QFile &File, const QString &Path, QIODevice::OpenMode Mode)
{
  const TExpectedFile *const scope = TExpectedFile::For(Path);
  const int fd = scope ? scope->DuplicateHeld(Path) : -1;
  if (fd >= 0) {
    if (File.open(fd, Mode, QFileDevice::AutoCloseHandle))
      return true;
    ::close(fd);
  }
  File.setFileName(Path);
  return File.open(Mode);
}

bool TExpectedFile::Check(const TFileStamp &Now, QString *Error) const
{
  if (Now == FExpected)
    return true;
  setError(Error, Now.Known() ? QStringLiteral("Could not save %1: the file was changed by another program after it "
                                               "was loaded; load it again and repeat the change")
                                    .arg(FPath)
                              : QStringLiteral("Could not save %1: the file was changed by another program after it "
                                               "was loaded (it is no longer there)")
                                    .arg(FPath));
  return false;
}

void TExpectedFile::Wrote(const TFileStamp &Now)
{
  FWritten = Now;
  FExpected = Now;
  FHeldLook.reset();
}

TExpectedFile *TExpectedFile::For(const QString &Path, const QString &Resolved)
{
  for (TExpectedFile *scope = GExpectedFiles; scope; scope = scope->FOuter)
    if (scope->FPath == Path || (!Resolved.isEmpty() && scope->FPath == Resolved))
      return scope;
  return nullptr;
}

void SetInterruptedWritesFolder(const QString &Folder)
{
  const std::lock_guard guard(GInterruptedLock);
  GInterruptedFolder = Folder;
}

QString InterruptedWritesFolder() { return recordFolder(); }

QStringList FinishInterruptedWrites(QStringList *Failures)
{
  QStringList restored;
  const QDir records(recordFolder());
  // Records a kill cut short before they were complete: their writes had not begun.
  for (const QString &name : records.entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden))
    removeIfUnlocked(native(records.filePath(name)));
  for (const QString &name : records.entryList({QLatin1Char('*') + kRecordSuffix}, QDir::Files | QDir::Hidden)) {
    QString target, failure;
    if (finishRecord(records.filePath(name), &target, &failure)) {
      if (!target.isEmpty())
        restored << target;
    } else if (Failures) {
      *Failures << failure;
    }
  }
  return restored;
}

QStringList FinishInterruptedWritesOnce(QStringList *Failures)
{
  static std::once_flag once;
  QStringList restored;
  std::call_once(once, [&] { restored = FinishInterruptedWrites(Failures); });
  return restored;
}

void RemoveInterruptedReplacementsIn(const QStringList &Folders)
{
  for (const QString &folder : Folders)
    removeStaleReplacementsOnce(QDir::cleanPath(folder), true);
}

TFileReplacement::TFileReplacement(const QString &Target) : FRequested(Target), FTarget(Target)
{
  // A link stays a link: the file it points to is replaced.
  const QFileInfo info(Target);
  if (info.isSymLink() && info.exists())
    FTarget = info.canonicalFilePath();
}

TFileReplacement::~TFileReplacement() { Cancel(); }

bool TFileReplacement::Open(QString *Error)
{
  Cancel();
  const QFileInfo target(FTarget);
  removeStaleReplacementsOnce(target.absolutePath());
  // The "~" file of earlier versions, which used that one name for every replacement.
  const QFileInfo legacy(FTarget + QLatin1Char('~'));
  if (legacy.isFile() && !legacy.isSymLink())
    QFile::remove(legacy.filePath());
  const QString stem = replacementStem(target.fileName());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString name = target.dir().filePath(stem + kReplacementMark + randomPart() + QLatin1Char('~'));
    const int fd = ::open(native(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      if (errno == EEXIST)
        continue;
      setError(Error, QStringLiteral("Could not create %1: %2").arg(name, errnoText()));
      return false;
    }
    ::flock(fd, LOCK_EX);
    FTemporary = name;
    FHandle = fd;
    return true;
  }
  setError(Error, QStringLiteral("Could not create a temporary file beside %1").arg(FTarget));
  return false;
}

QFile &TFileReplacement::File()
{
  // A device costs a look at the file and at its offset: only the writers that ask for one pay.
  if (FHandle >= 0 && !FFile.isOpen() && !FFile.open(FHandle, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle))
    ::close(FHandle), FHandle = -1;
  return FFile;
}

void TFileReplacement::Cancel()
{
  if (FFile.isOpen())
    FFile.close();
  else if (FHandle >= 0)
    ::close(FHandle);
  FHandle = -1;
  if (!FTemporary.isEmpty())
    ::unlink(native(FTemporary).constData());
  FTemporary.clear();
}

bool TFileReplacement::Write(int Source, const QList<TPiece> &Pieces, QString *Error)
{
  const auto fail = [Error](int Code) {
    setError(Error, QString::fromLocal8Bit(std::strerror(Code != 0 ? Code : EIO)));
    return false;
  };
  if (FHandle < 0 || FFile.isOpen())
    return fail(EBADF);
  const int out = FHandle;
  // The bytes gathered for one write, up to the next range.
  std::vector<iovec> parts;
  const auto flushParts = [&] {
    size_t first = 0;
    while (first < parts.size()) {
      const ssize_t n = ::writev(out, parts.data() + first, int(std::min<size_t>(parts.size() - first, IOV_MAX)));
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        return false;
      // A short write goes on where it stopped.
      for (size_t left = size_t(n); left > 0 && first < parts.size();) {
        const size_t taken = std::min(left, parts[first].iov_len);
        parts[first].iov_base = static_cast<char *>(parts[first].iov_base) + taken;
        parts[first].iov_len -= taken;
        left -= taken;
        if (parts[first].iov_len == 0)
          ++first;
      }
    }
    parts.clear();
    return true;
  };
  for (const TPiece &piece : Pieces) {
    if (!piece.Bytes.isNull()) {
      if (!piece.Bytes.isEmpty())
        parts.push_back({const_cast<char *>(piece.Bytes.constData()), size_t(piece.Bytes.size())});
      continue;
    }
    if (piece.To <= piece.From)
      continue;
    if (!flushParts())
      return fail(errno);
    loff_t from = piece.From;
    if (!copyBytes(Source, out, &from, piece.To - piece.From))
      return fail(errno);
  }
  return flushParts() || fail(errno);
}

bool TFileReplacement::WriteAt(qint64 Offset, const QByteArray &Bytes, QString *Error)
{
  if (FHandle < 0 || FFile.isOpen()) {
    setError(Error, QString::fromLocal8Bit(std::strerror(EBADF)));
    return false;
  }
  for (qsizetype done = 0; done < Bytes.size();) {
    const ssize_t n = ::pwrite(FHandle, Bytes.constData() + done, size_t(Bytes.size() - done), off_t(Offset + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      setError(Error, QString::fromLocal8Bit(std::strerror(n == 0 ? EIO : errno)));
      return false;
    }
    done += n;
  }
  return true;
}

bool TFileReplacement::Commit(QString *Error)
{
  if (FHandle < 0 && !FFile.isOpen()) {
    setError(Error, QStringLiteral("Could not write %1").arg(FTarget));
    return false;
  }
  const int fd = FFile.isOpen() ? FFile.handle() : FHandle;
  const auto closeFile = [this] {
    if (FFile.isOpen())
      FFile.close();
    else if (FHandle >= 0)
      ::close(FHandle);
    FHandle = -1;
  };
  const QByteArray target = native(FTarget);
  bool ok = !FFile.isOpen() || FFile.flush();
  TExpectedFile *const expected = TExpectedFile::For(FRequested, FTarget);
  // The old file stays open over the rename, so that the release of its blocks waits for no save:
  // the one the save opened to read it, while the target still names it. The look at the target
  // that tells it is the old file's look.
  struct stat old = {};
  int oldFile = expected ? expected->TakeHeld(FTarget, &old) : -1;
  bool hasOld = oldFile >= 0 || (expected && old.st_mode != 0);
  // The content date stays the old file's, not the time of the save: given first, so that the new
  // file's one look before its flush shows it (and its volume, its owner and its mode), as what
  // follows changes neither the date nor the size.
  const bool datedEarly = ok && hasOld;
  if (datedEarly) {
    const struct timespec times[2] = {old.st_atim, old.st_mtim};
    ::futimens(fd, times);
  }
  struct stat fresh = {};
  const bool freshKnown = ::fstat(fd, &fresh) == 0;
  const TVolumeWays volume = volumeWaysOf(fd, freshKnown ? &fresh.st_dev : nullptr);
  // Elsewhere (network file systems, FUSE) an open file whose name a rename takes gets a hidden
  // name of its own until it is closed, which a crash would leave in the folder.
  if (!volume.HoldsReplacedFiles && oldFile >= 0)
    ::close(std::exchange(oldFile, -1));
  const bool writable = oldFile >= 0;
  if (volume.HoldsReplacedFiles && oldFile < 0) {
    oldFile = ::open(target.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    hasOld = oldFile >= 0 ? ::fstat(oldFile, &old) == 0 : ::stat(target.constData(), &old) == 0;
  } else if (!expected) {
    hasOld = ::stat(target.constData(), &old) == 0;
  }
  FdCloser held{oldFile >= 0 && S_ISREG(old.st_mode) ? oldFile : -1};
  if (oldFile >= 0 && held.fd < 0)
    ::close(oldFile);
  // A save replaces only the file it loaded, checked on the old file's own look.
  if (expected && !expected->Check(hasOld ? stampOf(old) : TFileStamp{}, Error)) {
    Cancel();
    return false;
  }
  if (ok && hasOld && S_ISREG(old.st_mode)) {
    // A rename would part the file from its other names, or give it an owner or attributes other
    // than its own: such a file is written where it is.
    QString notKept;
    const bool inPlace = old.st_nlink > 1 ? (notKept = QStringLiteral("its other names"), true)
                                          : !keepAttributes(fd, freshKnown ? &fresh : nullptr, held.fd,
                                                            held.fd >= 0 ? QByteArray() : target, old, &notKept);
    if (inPlace) {
      ok = writeInPlace(fd, FTarget, old, notKept, Error, writable ? held.fd : -1);
      struct stat now = {};
      if (ok && expected && ::stat(target.constData(), &now) == 0)
        expected->Wrote(stampOf(now));
      Cancel();
      return ok;
    }
  }
  // A file of the program's own is its owner's alone, also one an earlier version left readable;
  // any other keeps the mode its attributes were given above.
  if (ok && LumoraPaths::IsPrivatePath(FTarget))
    ::fchmod(fd, (hasOld ? old.st_mode & 07777 : 0600) & ~mode_t(077));
  else if (ok && hasOld && !S_ISREG(old.st_mode))
    ::fchmod(fd, old.st_mode & 07777);
  if (ok && hasOld && !datedEarly) {
    // The content date stays the old file's, not the time of the save.
    const struct timespec times[2] = {old.st_atim, old.st_mtim};
    ::futimens(fd, times);
  }
  const bool renameFirst = ok && volume.Order == TReplacementOrder::WriteOutThenRenameThenFlush;
  // Before the rename the data is on the disk (written out and waited for, or flushed with the
  // file): a commit of the rename that anyone's flush sets off meanwhile finds it there.
  if (renameFirst)
    ok = ::sync_file_range(fd, 0, 0,
                           SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) == 0;
  else
    ok = ok && ::fsync(fd) == 0;
  if (!ok) {
    // A failed flush of the buffer has Qt's reason; one of the system's calls has errno's.
    setError(Error, QStringLiteral("Could not write %1: %2")
                        .arg(FTemporary, FFile.error() != QFileDevice::NoError ? FFile.errorString() : errnoText()));
    Cancel();
    return false;
  }
  // The new file as the look above showed it, or looked at again where the old file was found
  // only afterwards.
  struct stat written = fresh;
  const bool knowsWritten = expected && ((datedEarly && freshKnown) || ::fstat(fd, &written) == 0);
  if (!renameFirst)
    closeFile();
  if (::rename(native(FTemporary).constData(), target.constData()) != 0) {
    setError(Error, QStringLiteral("Cannot replace %1: %2").arg(FTarget, errnoText()));
    Cancel();
    return false;
  }
  FTemporary.clear();
  if (renameFirst) {
    // One commit takes the new file's blocks, its inode and the rename to the disk.
    ok = ::fsync(fd) == 0;
    if (!ok)
      setError(Error, QStringLiteral("Could not write %1: %2").arg(FTarget, errnoText()));
    closeFile();
  }
  // The rename itself reaches the disk with the folder.
  const FdCloser folder{
      ::open(native(QFileInfo(FTarget).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.fd >= 0)
    ::fsync(folder.fd);
  if (held.fd >= 0)
    TOldFileReleases::Release(std::exchange(held.fd, -1));
  if (knowsWritten)
    expected->Wrote(stampOf(written));
  return ok;
}

bool CloneContents(QFile &Source, QFile &Target, QString *Error, bool *Cloned)
{
  if (Cloned)
    *Cloned = false;
  if (!Source.isOpen() || !Target.isOpen() || !Target.flush()) {
    setError(Error, QStringLiteral("Could not copy %1").arg(Source.fileName()));
    return false;
  }
  const int in = Source.handle();
  const int out = Target.handle();
  bool ok = ::ioctl(out, FICLONE, in) == 0;
  if (ok && Cloned)
    *Cloned = true;
  // Nothing of a refused clone may stay before the copy.
  if (!ok)
    ok = ::ftruncate(out, 0) == 0 && ::lseek(out, 0, SEEK_SET) == 0 && ::lseek(in, 0, SEEK_SET) == 0 &&
         copyBytes(in, out);
  if (!ok) {
    setError(Error, QStringLiteral("Could not copy %1: %2").arg(Source.fileName(), errnoText()));
    return false;
  }
  // The files' own positions follow their descriptors again.
  return Target.seek(0) && Source.seek(0);
}

QString FailureOf(const QFileDevice &File)
{
  const int error = errno;
  if (File.error() != QFileDevice::NoError && !File.errorString().isEmpty() &&
      File.errorString() != QLatin1String("Unknown error"))
    return File.errorString();
  return QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO));
}

bool FlushFileSystemOf(const QString &Folder)
{
  const FdCloser folder{::open(native(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  return folder.fd >= 0 && ::syncfs(folder.fd) == 0;
}

bool ReplaceFileContents(const QString &Target, const QByteArray &Data)
{
  TFileReplacement file(Target);
  if (!file.Open())
    return false;
  if (file.File().write(Data) != Data.size())
    return false;
  return file.Commit();
}

bool MoveToTrash(const QString &Path)
{
  // The home trash must exist first: when Qt cannot make it, it moves the file into "files" and
  // "info" folders below the working folder instead of failing.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty() || !QDir().mkpath(data + QStringLiteral("/Trash/files")) ||
      !QDir().mkpath(data + QStringLiteral("/Trash/info")))
    return false;
  return QFile::moveToTrash(Path);
}

void InstallUrlOpener(TUrlOpener Opener) { urlOpener() = std::move(Opener); }
bool UrlOpenerInstalled() { return bool(urlOpener()); }

bool OpenUrl(const QUrl &Url)
{
  static const QStringList allowed = {"file", "http", "https", "mailto"};
  if (!Url.isValid() || !allowed.contains(Url.scheme().toLower()))
    return false;
  if (urlOpener())
    return urlOpener()(Url);
  return QProcess::startDetached(QStringLiteral("xdg-open"), {Url.toString(QUrl::FullyEncoded)});
}

bool OpenDocument(const QString &Path)
{
  if (!QFileInfo::exists(Path))
    return false;
  return OpenUrl(QUrl::fromLocalFile(QFileInfo(Path).absoluteFilePath()));
}

bool ShowItemProperties(const QString &Path)
{
  const QFileInfo info(Path);
  if (!info.exists())
    return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected())
    return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
  call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)} << QString();
  // A file manager started for the call may take a moment; one that hangs must not hold the
  // program for long.
  const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

bool IsFileInUse(const QString &Path)
{
  const QByteArray name = native(Path);
  struct stat st = {};
  if (::stat(name.constData(), &st) != 0)
    return false;
  const FdCloser fd{::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (fd.fd < 0)
    return true;
  // Record locks (fcntl) of other processes, then whole-file locks (flock).
  struct flock probe = {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (::fcntl(fd.fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
    return true;
  if (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0)
    return errno == EWOULDBLOCK;
  ::flock(fd.fd, LOCK_UN);
  return false;
}

qint64 FreeSpace(const QString &Path)
{
  const QStorageInfo storage(Path);
  if (!storage.isValid())
    return -1;
  return storage.bytesAvailable();
}

bool IsNetworkFileSystem(const QString &Path)
{
  static const QList<QByteArray> network = {"nfs",   "nfs4", "cifs",  "smb3",  "smbfs",       "9p",        "fuse.sshfs",
                                            "sshfs", "afs",  "ncpfs", "davfs", "fuse.davfs2", "glusterfs", "ceph"};
  const QStorageInfo storage(Path);
  return storage.isValid() && network.contains(storage.fileSystemType().toLower());
}

bool IsRemovableMedium(const QString &Path)
{
  const QStorageInfo storage(Path);
  if (!storage.isValid())
    return false;
  const QString device = QFileInfo(QString::fromLocal8Bit(storage.device())).canonicalFilePath();
  if (!device.startsWith(QLatin1String("/dev/")))
    return false;
  const QString name = device.mid(5);
  if (name.startsWith(QLatin1String("sr")))
    return true;
  // A partition's "removable" flag lives on its disk, the parent folder in sysfs.
  QString sysfs = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
  for (int depth = 0; depth < 2 && !sysfs.isEmpty(); ++depth) {
    QFile flag(sysfs + QStringLiteral("/removable"));
    if (flag.open(QIODevice::ReadOnly))
      return flag.readAll().trimmed() == "1";
    sysfs = QFileInfo(sysfs).path();
  }
  return false;
}

bool MakePrivatePath(const QString &Folder)
{
  const QString path = QDir::cleanPath(QFileInfo(Folder).absoluteFilePath());
  if (QFileInfo(path).isDir())
    return true;
  // From the first missing folder down, each one made with the owner's rights only.
  QStringList missing;
  QString existing = path;
  while (!existing.isEmpty() && existing != QLatin1String("/") && !QFileInfo::exists(existing)) {
    missing.prepend(existing);
    existing = QFileInfo(existing).path();
  }
  for (const QString &folder : std::as_const(missing))
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
      return false;
  return QFileInfo(path).isDir();
}

void TightenPrivateFolders()
{
  const uid_t owner = ::getuid();
  const QStringList roots = LumoraPaths::PrivateRoots();
  for (qsizetype i = 0; i < roots.size(); ++i) {
    const QString root = roots.at(i);
    // The temporary folder below the runtime folder is made when it is first needed.
    if (i < 3)
      MakePrivatePath(root);
    struct stat st = {};
    if (::lstat(native(root).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != owner)
      continue;
    QStringList folders{QDir::cleanPath(root)};
    while (!folders.isEmpty()) {
      const QString folder = folders.takeLast();
      const QByteArray name = native(folder);
      if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != owner)
        continue;
      if ((st.st_mode & 077) != 0)
        ::chmod(name.constData(), st.st_mode & 0700);
      const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                         QDir::System | QDir::NoSymLinks);
      for (const QString &entry : entries) {
        const QString path = folder + QLatin1Char('/') + entry;
        struct stat item = {};
        if (::lstat(native(path).constData(), &item) != 0 || item.st_uid != owner)
          continue;
        if (S_ISDIR(item.st_mode))
          folders << path;
        else if (S_ISREG(item.st_mode) && (item.st_mode & 077) != 0)
          ::chmod(native(path).constData(), item.st_mode & 0700);
      }
    }
  }
}

bool MakePrivateFile(const QString &File) { return ::chmod(QFile::encodeName(File).constData(), 0600) == 0; }

bool CreatePrivateFile(const QString &File)
{
  const QByteArray name = QFile::encodeName(File);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  return errno == EEXIST && QFileInfo(File).isFile();
}

} // namespace LumoraFileOps
