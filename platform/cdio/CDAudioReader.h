#pragma once

// Reading the audio of one CD track sample-exactly through libcdio-paranoia (full verification),
// and noticing that the disc in a drive has changed. A track is named by the locator
// "<drive>/Track%.2d.cda", where the drive is the device path (or a disc image).

#include <QDateTime>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace CDDriveAccess {

// CD audio: 44100 Hz, 2 channels, 16-bit little-endian samples, 588 frames a sector.
inline constexpr int kCDSampleRate = 44100;
inline constexpr int kCDChannels = 2;
inline constexpr int kCDFramesPerSector = 588;

QString TrackLocator(const QString &Device, int Track);
// Whether Path is a track locator; then Device and Track (1-based) are set. A path whose folder
// part is a real folder names a file, not a track.
bool ParseTrackLocator(const QString &Path, QString *Device = nullptr, int *Track = nullptr);

struct TCDTrackReadResult
{
  bool Ok = false;
  bool Aborted = false;
  QString Error;
  std::int64_t Frames = 0; // frames handed to the block callback
};

// Called once before the first block with the track's length in frames, as the TOC gives it.
using TCDTrackStartCallback = std::function<void(std::int64_t TotalFrames)>;
// Receives Frames × 2 interleaved 16-bit samples (little-endian); false stops the read.
using TCDTrackBlockCallback = std::function<bool(const char *Pcm, std::int64_t Frames)>;

// One audio track of the disc in a drive, open for reading from any frame on. The drive stays
// open while the reader lives.
class TCDTrackReader
{
public:
  // How hard a sector is checked: Verify compares overlapping reads until they agree (ripping);
  // without it, reads are only lined up with each other (playing, which must keep pace).
  enum class TCheck { Verify, Align };

  TCDTrackReader();
  ~TCDTrackReader();
  TCDTrackReader(const TCDTrackReader &) = delete;
  TCDTrackReader &operator=(const TCDTrackReader &) = delete;

  // False, with the reason in Error, when the drive, the disc or the track cannot be read.
  bool Open(const QString &Device, int Track, TCheck Check, QString *Error);
  void Close();
  bool IsOpen() const;
  // The track's length in frames, as the table of contents gives it.
  std::int64_t Frames() const;
  // The frame the next Read starts with.
  std::int64_t Position() const { return FPosition; }
  // Reading goes on from Frame (clamped to the track); false when the reader is not open.
  bool Seek(std::int64_t Frame);
  // Appends up to MaxFrames frames (little-endian, interleaved) to Pcm and returns how many; 0 at
  // the end of the track, -1 (with the reason in Error) when a sector cannot be read.
  std::int64_t Read(QByteArray &Pcm, std::int64_t MaxFrames, QString *Error);

private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
  std::int64_t FPosition = 0;
};

// Reads audio track Track of the disc in Device from its first to its last sector, every sector
// verified. Abort is polled between sectors.
TCDTrackReadResult ReadAudioTrack(const QString &Device, int Track, const TCDTrackStartCallback &OnStart,
                                  const TCDTrackBlockCallback &OnBlock, const std::atomic<bool> *Abort = nullptr);

// Tells whether the disc in one drive has changed since the last question, without enumerating
// the drives or reading the table of contents. A drive is asked for a media change through a
// handle kept open while the watch lives; a disc image counts as changed when its file changes.
class TCDMediaWatch
{
public:
  TCDMediaWatch() = default;
  ~TCDMediaWatch();
  TCDMediaWatch(const TCDMediaWatch &) = delete;
  TCDMediaWatch &operator=(const TCDMediaWatch &) = delete;

  // Watches Device from now on (the disc in it counts as known); an empty device watches none.
  void Watch(const QString &Device);
  // Closes the handle on the drive.
  void Release();
  QString Device() const { return FDevice; }
  bool MediaChanged();

private:
  struct TFileStamp
  {
    bool Exists = false;
    qint64 Size = -1;
    QDateTime Modified;
    quint64 Inode = 0;
    bool operator==(const TFileStamp &) const = default;
  };
  static TFileStamp stampOf(const QString &File);

  QString FDevice;
  void *FHandle = nullptr; // CdIo_t of a real drive
  bool FIsImage = false;
  TFileStamp FStamp;
};

} // namespace CDDriveAccess
