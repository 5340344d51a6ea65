#include "platform/FileOverwrite.h"

#include "platform/FileOps.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LumoraFileOps {

namespace {

struct TDescriptor
{
  int fd;
  ~TDescriptor()
  {
    if (fd >= 0)
      ::close(fd);
  }
};

// The first (last) index at which A and B of Size bytes differ, -1 when they are the same: whole
// blocks compared at a time, then the bytes of the block that differs.
constexpr qsizetype kCompareBlock = 256;

qsizetype firstDifference(const char *A, const char *B, qsizetype Size)
{
  qsizetype at = 0;
  while (at + kCompareBlock <= Size && std::memcmp(A + at, B + at, kCompareBlock) == 0)
    at += kCompareBlock;
  for (; at < Size; ++at)
    if (A[at] != B[at])
      return at;
  return -1;
}

qsizetype lastDifference(const char *A, const char *B, qsizetype Size)
{
  qsizetype end = Size;
  while (end >= kCompareBlock && std::memcmp(A + end - kCompareBlock, B + end - kCompareBlock, kCompareBlock) == 0)
    end -= kCompareBlock;
  for (qsizetype at = end - 1; at >= 0; --at)
    if (A[at] != B[at])
      return at;
  return -1;
}

} // namespace

TOverwrite OverwriteAtomically(const QString &Target, qint64 Size, const QList<TFilePatch> &Patches, QString *Error)
{
  constexpr qint64 sector = 512;
  TExpectedFile *const expected = TExpectedFile::For(Target);
  // The file as the save opened it, while Target still names it: the look at Target is then the
  // file's own.
  struct stat old = {};
  const int held = expected ? expected->HeldAt(Target, &old) : -1;
  const TDescriptor own{held >= 0 ? -1 : ::open(QFile::encodeName(Target).constData(), O_RDWR | O_CLOEXEC)};
  // (The held one stays the scope's.)
  const int fd = held >= 0 ? held : own.fd;
  // Every name of the file shows the change, as it does when a file with several names is written.
  if (fd < 0 || (held < 0 && ::fstat(fd, &old) != 0) || !S_ISREG(old.st_mode) || old.st_size != Size)
    return TOverwrite::NotAtomic;
  const TFileStamp loaded = {quint64(old.st_dev), quint64(old.st_ino), qint64(old.st_size),
                             qint64(old.st_mtim.tv_sec) * 1000000000 + old.st_mtim.tv_nsec};
  if (expected && !expected->Check(loaded, Error))
    return TOverwrite::Failed;
  qint64 first = -1;
  qint64 last = -1;
  for (const TFilePatch &patch : Patches) {
    if (patch.Offset < 0 || patch.Offset + patch.Bytes.size() > Size)
      return TOverwrite::NotAtomic;
    QByteArray was(patch.Bytes.size(), Qt::Uninitialized);
    if (::pread(fd, was.data(), size_t(was.size()), patch.Offset) != was.size())
      return TOverwrite::NotAtomic;
    const qsizetype from = firstDifference(was.constData(), patch.Bytes.constData(), was.size());
    if (from >= 0) {
      first = first < 0 ? patch.Offset + from : std::min(first, patch.Offset + from);
      last = std::max(last, patch.Offset + lastDifference(was.constData(), patch.Bytes.constData(), was.size()));
    }
    if (first >= 0 && first / sector != last / sector)
      return TOverwrite::NotAtomic;
  }
  const QFileInfo info(Target);
  RemoveInterruptedReplacementsOnce(info.isSymLink() ? QFileInfo(info.canonicalFilePath()).absolutePath()
                                                     : info.absolutePath());
  if (first < 0)
    return TOverwrite::Done;
  QByteArray span(last + 1 - first, Qt::Uninitialized);
  if (::pread(fd, span.data(), size_t(span.size()), first) != span.size())
    return TOverwrite::NotAtomic;
  for (const TFilePatch &patch : Patches) {
    const qint64 from = std::max(first, patch.Offset);
    const qint64 to = std::min(last + 1, patch.Offset + qint64(patch.Bytes.size()));
    if (from < to)
      std::memcpy(span.data() + (from - first), patch.Bytes.constData() + (from - patch.Offset), size_t(to - from));
  }
  ssize_t written;
  do
    written = ::pwrite(fd, span.constData(), size_t(span.size()), first);
  while (written < 0 && errno == EINTR);
  // A write refused whole leaves the old file, which a replacement may still change.
  if (written < 0)
    return TOverwrite::NotAtomic;
  const struct timespec times[2] = {old.st_atim, old.st_mtim};
  ::futimens(fd, times);
  if (written != span.size() || ::fdatasync(fd) != 0) {
    if (Error)
      *Error = QStringLiteral("Could not write %1: %2")
                   .arg(Target, written != span.size() ? QStringLiteral("it was cut short")
                                                       : QString::fromLocal8Bit(std::strerror(errno)));
    return TOverwrite::Failed;
  }
  // The time is the old one again: the file is the one the scope expects.
  if (expected)
    expected->Wrote(loaded);
  return TOverwrite::Done;
}

} // namespace LumoraFileOps
