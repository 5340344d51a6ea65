#include "audiofile/base/VXAFileStreamUnit.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

TFileIdentity IdentityOf(const struct stat &St)
{
  return {quint64(St.st_dev), quint64(St.st_ino), qint64(St.st_size),
          qint64(St.st_ctim.tv_sec) * 1000000000 + St.st_ctim.tv_nsec};
}

} // namespace

TFileIdentity TFileIdentity::Of(const QString &FileName)
{
  struct stat st = {};
  // A save of this thread that holds the file open reads and writes that file, which its scope
  // looked at when it was given; its commit looks at the name again.
  if (LumoraFileOps::TExpectedFile::HeldFor(FileName, &st) < 0 &&
      ::stat(QFile::encodeName(FileName).constData(), &st) != 0)
    return {};
  if (!S_ISREG(st.st_mode))
    return {};
  return IdentityOf(st);
}

TVXAFileStream::~TVXAFileStream() { close(); }

bool TVXAFileStream::OpenFile(const QString &FileName)
{
  close();
  const int fd = ::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_CLOEXEC);
  return fd >= 0 && OpenDescriptor(fd);
}

bool TVXAFileStream::OpenDescriptor(int Fd)
{
  close();
  FHandle = Fd;
  FOwnsHandle = true;
  if (FHandle < 0)
    return false;
  struct stat st = {};
  if (::fstat(FHandle, &st) != 0) {
    const int error = errno;
    close();
    errno = error;
    return false;
  }
  return openLooked(st);
}

bool TVXAFileStream::OpenHeld(int Fd, const struct stat &Look)
{
  close();
  FHandle = Fd;
  FOwnsHandle = false;
  return FHandle >= 0 && openLooked(Look);
}

bool TVXAFileStream::openLooked(const struct stat &st)
{
  FIsDirectory = S_ISDIR(st.st_mode);
  FSize = FIsDirectory ? 0 : qint64(st.st_size);
  FModifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
  FIdentity = S_ISREG(st.st_mode) ? IdentityOf(st) : TFileIdentity{};
  FStamp = S_ISREG(st.st_mode) ? LumoraFileOps::TFileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                                                           qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec}
                               : LumoraFileOps::TFileStamp{};
  FCache.clear();
  FCacheStart = 0;
  FKept.clear();
  FKeptStart = 0;
  return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void TVXAFileStream::close()
{
  if (isOpen())
    QIODevice::close();
  if (FHandle >= 0 && FOwnsHandle)
    ::close(FHandle);
  FHandle = -1;
  FCache.clear();
  FKept.clear();
}

void TVXAFileStream::KeepCache()
{
  // The larger of the two stays: a few bytes of read-ahead never push out a block of metadata.
  if (FCache.size() >= FKept.size()) {
    std::swap(FCache, FKept);
    std::swap(FCacheStart, FKeptStart);
  }
}

bool TVXAFileStream::Fill(qint64 Position, qint64 Wanted)
{
  qint64 start = Position;
  // A short jump forward (past a FLAC picture to the end of the metadata) reads the bytes jumped
  // over in the same call: the reader comes back for them.
  const qint64 cacheEnd = FCacheStart + FCache.size();
  if (FFillsGaps && !FCache.isEmpty() && Position > cacheEnd && Position - cacheEnd <= ForwardGap)
    start = cacheEnd;
  // A reader that goes on where the cache ends (the pages of an Ogg comment header, one after the
  // other) gets twice the read-ahead at each such miss, so a long header costs a few reads.
  FAhead = !FCache.isEmpty() && Position == cacheEnd ? std::min(2 * FAhead, MaxReadAhead) : ReadAhead;
  qint64 end = std::min(FSize, Position + Wanted + FAhead);
  if (FSize - Position <= TailWindow) {
    start = std::max<qint64>(0, FSize - TailWindow);
    end = FSize;
  }
  KeepCache();
  FCache.resize(end - start);
  qint64 done = 0;
  while (done < FCache.size()) {
    const ssize_t got = ::pread(FHandle, FCache.data() + done, size_t(FCache.size() - done), off_t(start + done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    done += got;
  }
  FCache.truncate(done);
  FCacheStart = start;
  return Position >= FCacheStart && Position < FCacheStart + FCache.size();
}

qint64 TVXAFileStream::readData(char *Data, qint64 MaxSize)
{
  const qint64 position = pos();
  if (position >= FSize || MaxSize <= 0)
    return 0;
  const qint64 wanted = std::min(MaxSize, FSize - position);
  qint64 count = 0;
  while (count < wanted) {
    const qint64 at = position + count;
    bool miss = at < FCacheStart || at >= FCacheStart + FCache.size();
    if (miss && at >= FKeptStart && at < FKeptStart + FKept.size()) {
      // Back to the bytes read before the last miss (a FLAC file's comment block, read after
      // the reader walked past the picture to the end of the metadata).
      std::swap(FCache, FKept);
      std::swap(FCacheStart, FKeptStart);
      miss = false;
    }
    const qint64 remaining = wanted - count;
    if (miss && remaining >= DirectRead && FSize - at > TailWindow) {
      // A large read (a picture, a whole tag) goes straight into the caller's buffer, and the
      // read-ahead behind it into the cache in the same call: the bytes are copied once.
      const qint64 ahead = std::min(FSize, at + remaining + ReadAhead) - (at + remaining);
      KeepCache();
      FCache.resize(ahead);
      iovec parts[2] = {{Data + count, size_t(remaining)}, {FCache.data(), size_t(ahead)}};
      ssize_t got;
      do
        got = ::preadv(FHandle, parts, ahead > 0 ? 2 : 1, off_t(at));
      while (got < 0 && errno == EINTR);
      if (got <= 0) {
        FCache.clear();
        break;
      }
      if (got >= remaining) {
        FCache.truncate(got - remaining);
        FCacheStart = at + remaining;
        count = wanted;
      } else {
        FCache.clear();
        count += got;
      }
      continue;
    }
    if (miss && !Fill(at, remaining))
      break;
    const qint64 piece = std::min(wanted - count, FCacheStart + FCache.size() - at);
    std::memcpy(Data + count, FCache.constData() + (at - FCacheStart), size_t(piece));
    count += piece;
  }
  return count > 0 ? count : -1;
}
