#pragma once

#include "platform/FileOps.h"

#include <QDateTime>
#include <QIODevice>
#include <QString>

struct stat;

// What tells one content of a file from a later one: a replaced file is another inode, and every
// write moves the change time, which no program can set back (a save keeps the modification time).
struct TFileIdentity
{
  quint64 Device = 0;
  quint64 Inode = 0;
  qint64 Size = -1;
  qint64 ChangedNs = 0;
  bool operator==(const TFileIdentity &) const = default;
  bool Known() const { return Size >= 0; }
  // Unknown when the file cannot be looked at. Within a save that holds the file open (a
  // TExpectedFile of this thread), the held file as the save opened it.
  static TFileIdentity Of(const QString &FileName);
};

// A read-only file device for loading tags: the size and the modification time come from one
// fstat, and reads go through a small cache filled by pread, so that the many small reads and
// seeks of the tag and stream readers cost a handful of system calls. A miss near the end of the
// file fills the cache with the file's tail (where ID3v1, Lyrics3v2 and APEv2 footers lie); any
// other miss reads what was asked plus a little beyond (the audio data behind a tag), from the
// cache's end when it lies a short way ahead of it. The bytes of the miss before stay beside
// the cache, for readers that come back after a jump.
class TVXAFileStream : public QIODevice
{
public:
  TVXAFileStream() = default;
  ~TVXAFileStream() override;

  // False with errno set when the file cannot be opened; IsDirectory tells a folder apart.
  bool OpenFile(const QString &FileName);
  // The same over Fd, an open file that the stream takes over (and closes): a save reads the file
  // it holds open through the same cache. Reads never move Fd's offset.
  bool OpenDescriptor(int Fd);
  // The same over Fd without taking it over (it stays open), with Look the caller's look at it.
  bool OpenHeld(int Fd, const struct stat &Look);
  void close() override;

  bool isSequential() const override { return false; }
  qint64 size() const override { return FSize; }
  bool IsDirectory() const { return FIsDirectory; }
  QDateTime LastModified() const { return QDateTime::fromMSecsSinceEpoch(FModifiedMs); }
  // Seconds since the epoch: a time that needs no conversion (and no look at the time zone) yet.
  qint64 LastModifiedSeconds() const { return FModifiedMs / 1000; }
  const TFileIdentity &Identity() const { return FIdentity; }
  // The same look, as a save checks the file it loaded again before it commits.
  const LumoraFileOps::TFileStamp &Stamp() const { return FStamp; }

  // Off: a short jump forward reads nothing of the bytes jumped over (a reader that skips
  // pictures does not come back for them).
  void SetFillsGaps(bool Value) { FFillsGaps = Value; }

  static constexpr qint64 ReadAhead = 4096;
  static constexpr qint64 MaxReadAhead = 65536;
  static constexpr qint64 TailWindow = 4096;
  // A miss at most this far behind the cache's end reads from the cache's end.
  static constexpr qint64 ForwardGap = 65536;
  // Reads at least this long that miss the cache bypass it.
  static constexpr qint64 DirectRead = 8192;

protected:
  qint64 readData(char *Data, qint64 MaxSize) override;
  qint64 writeData(const char *, qint64) override { return -1; }

private:
  bool Fill(qint64 Position, qint64 Wanted);
  // Keeps the cache's bytes in the second slot before the cache is filled anew.
  void KeepCache();

  bool openLooked(const struct stat &Look);

  int FHandle = -1;
  bool FOwnsHandle = true;
  bool FFillsGaps = true;
  qint64 FSize = 0;
  bool FIsDirectory = false;
  qint64 FModifiedMs = 0;
  TFileIdentity FIdentity;
  LumoraFileOps::TFileStamp FStamp;
  QByteArray FCache;
  qint64 FCacheStart = 0;
  // The read-ahead of the next miss: grows while the misses follow one another.
  qint64 FAhead = ReadAhead;
  // The bytes of the miss before: readers go back to a block they read before a jump.
  QByteArray FKept;
  qint64 FKeptStart = 0;
};
