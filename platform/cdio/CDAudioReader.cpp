/*
 * Reads the audio of one CD track through libcdio-paranoia and watches a drive or disc image for a
 * change of disc. Opening a reader finds the track's sector range and sets up three libcdio
 * objects, each relying on the one before it; reads then turn a frame position into a sector,
 * fetch that sector once and copy out the part asked for. ReadAudioTrack drives such a reader
 * sector by sector and hands the blocks to a callback. The watch keeps its own handle or file
 * stamp and shares only openCdio with the reader.
 */
#include "platform/cdio/CDAudioReader.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace CDDriveAccess {

namespace CDAudioReader_cpp {

struct CdioDestroyer
{
  void operator()(CdIo_t *Cdio) const { cdio_destroy(Cdio); }
};
struct DriveCloser
{
  // The CdIo_t below the drive has its own owner in TImpl, so closing the drive must leave it
  // alone; otherwise it would be destroyed twice.
  void operator()(cdrom_drive_t *Drive) const { cdio_cddap_close_no_free_cdio(Drive); }
};
struct ParanoiaFreer
{
  void operator()(cdrom_paranoia_t *Paranoia) const { cdio_paranoia_free(Paranoia); }
};

// The caller owns the handle, which is null on failure. DRIVER_UNKNOWN lets libcdio choose the
// driver, so a disc image opens the same way as a device. The log level is global to the library.
CdIo_t *openCdio(const QString &Device)
{
  cdio_loglevel_default = CDIO_LOG_ERROR;
  const QByteArray name = QFile::encodeName(Device);
  return cdio_open(name.constData(), DRIVER_UNKNOWN);
}

// A track locator: the drive, "/Track", two digits and ".cda" (in any letter case).
const QRegularExpression &locatorPattern()
{
  static const QRegularExpression pattern(QStringLiteral("^(.+)/track(\\d{2})\\.cda$"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

} // namespace CDAudioReader_cpp

using namespace CDAudioReader_cpp;

// Track 5 of /dev/sr0 becomes "/dev/sr0/Track05.cda"; the padding matters because locatorPattern
// accepts exactly two digits.
QString TrackLocator(const QString &Device, int Track) { return Device + QString::asprintf("/Track%.2d.cda", Track); }

bool ParseTrackLocator(const QString &Path, QString *Device, int *Track)
{
  const QRegularExpressionMatch match = locatorPattern().match(Path);
  if (!match.hasMatch())
    return false;
  const QString drive = match.captured(1);
  const int number = match.captured(2).toInt();
  // A copied "Track01.cda" inside a folder is a file; the drive of a locator is a device or an image.
  if (number < 1 || QFileInfo(drive).isDir())
    return false;
  if (Device)
    *Device = drive;
  if (Track)
    *Track = number;
  return true;
}

struct TCDTrackReader::TImpl
{
  // Freed in the reverse order: the paranoia state, the drive, then the device.
  std::unique_ptr<CdIo_t, CdioDestroyer> Cdio;
  std::unique_ptr<cdrom_drive_t, DriveCloser> Drive;
  std::unique_ptr<cdrom_paranoia_t, ParanoiaFreer> Paranoia;
  QString Device;
  lsn_t Begin = 0;
  // Both bounds are inclusive sector numbers, so these defaults describe an empty range.
  lsn_t End = -1;
  // The sector paranoia hands over next, and the last one read (as little-endian samples), which a
  // read that stops inside it continues from.
  lsn_t NextSector = 0;
  lsn_t CachedSector = -1;
  QByteArray Cached;
};

TCDTrackReader::TCDTrackReader() = default;
TCDTrackReader::~TCDTrackReader() = default;

bool TCDTrackReader::Open(const QString &Device, int Track, TCheck Check, QString *Error)
{
  Close();
  // The half-built state is still held by the local impl and is freed when Open returns, so after
  // a failure the reader is closed.
  const auto fail = [&](const QString &Text) {
    if (Error)
      *Error = Text;
    F.reset();
    return false;
  };
  auto impl = std::make_unique<TImpl>();
  impl->Device = Device;
  impl->Cdio.reset(openCdio(Device));
  if (!impl->Cdio)
    return fail(QStringLiteral("The CD drive %1 cannot be opened").arg(Device));
  const track_t first = cdio_get_first_track_num(impl->Cdio.get());
  const track_t last = cdio_get_last_track_num(impl->Cdio.get());
  // Track is compared as an int before it is narrowed to track_t below, so a large number cannot
  // wrap round to an existing track.
  if (first == CDIO_INVALID_TRACK || Track < first || Track > last)
    return fail(QStringLiteral("The disc in %1 has no track %2").arg(Device).arg(Track));
  if (cdio_get_track_format(impl->Cdio.get(), track_t(Track)) != TRACK_FORMAT_AUDIO)
    return fail(QStringLiteral("Track %2 of the disc in %1 is no audio track").arg(Device).arg(Track));
  impl->Drive.reset(cdio_cddap_identify_cdio(impl->Cdio.get(), CDDA_MESSAGE_FORGETIT, nullptr));
  if (!impl->Drive || cdio_cddap_open(impl->Drive.get()) != 0)
    return fail(QStringLiteral("The CD drive %1 cannot be read as an audio CD").arg(Device));
  impl->Begin = cdio_cddap_track_firstsector(impl->Drive.get(), track_t(Track));
  impl->End = cdio_cddap_track_lastsector(impl->Drive.get(), track_t(Track));
  if (impl->Begin < 0 || impl->End < impl->Begin)
    return fail(QStringLiteral("Track %2 of the disc in %1 has no sectors").arg(Device).arg(Track));
  impl->Paranoia.reset(cdio_paranoia_init(impl->Drive.get()));
  if (!impl->Paranoia)
    return fail(QStringLiteral("The CD drive %1 cannot be read as an audio CD").arg(Device));
  // A sector that stays unreadable is skipped rather than retried for ever.
  cdio_paranoia_modeset(impl->Paranoia.get(),
                        Check == TCheck::Verify ? PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP : PARANOIA_MODE_OVERLAP);
  // Paranoia now stands at the first sector and NextSector agrees with it, so reading from the
  // start needs no further seek.
  cdio_paranoia_seek(impl->Paranoia.get(), impl->Begin, SEEK_SET);
  impl->NextSector = impl->Begin;
  F = std::move(impl);
  FPosition = 0;
  return true;
}

void TCDTrackReader::Close()
{
  F.reset();
  FPosition = 0;
}

bool TCDTrackReader::IsOpen() const { return F != nullptr; }

// Sectors 1000 to 1009 are ten sectors, hence 5880 frames. A closed reader has length 0.
std::int64_t TCDTrackReader::Frames() const { return F ? std::int64_t(F->End - F->Begin + 1) * kCDFramesPerSector : 0; }

bool TCDTrackReader::Seek(std::int64_t Frame)
{
  if (!F)
    return false;
  // Only the position moves; the drive is repositioned by the next Read if it needs another
  // sector. The end of the track is a valid position, from which Read returns 0.
  FPosition = std::clamp<std::int64_t>(Frame, 0, Frames());
  return true;
}

// One call may span several sectors. If a later one fails, the result is -1, yet the frames of the
// earlier ones are already in Pcm and FPosition stands behind them.
std::int64_t TCDTrackReader::Read(QByteArray &Pcm, std::int64_t MaxFrames, QString *Error)
{
  if (!F) {
    if (Error)
      *Error = QStringLiteral("No CD track is open");
    return -1;
  }
  std::int64_t done = 0;
  const std::int64_t total = Frames();
  while (done < MaxFrames && FPosition < total) {
    // With Begin 1000 and FPosition 1500, the sector is 1002 and the offset in it 324, which
    // leaves 264 frames to take before the next sector.
    const lsn_t sector = F->Begin + lsn_t(FPosition / kCDFramesPerSector);
    if (sector != F->CachedSector) {
      // Sequential reading skips the seek, so paranoia can go on from the data it has already
      // gathered.
      if (sector != F->NextSector)
        cdio_paranoia_seek(F->Paranoia.get(), sector, SEEK_SET);
      F->NextSector = sector;
      // The retry limit makes the call come back from a damaged sector. The samples belong to
      // paranoia and last only until its next read, hence the copy into Cached.
      const int16_t *samples = cdio_paranoia_read_limited(F->Paranoia.get(), nullptr, 20);
      if (!samples) {
        F->CachedSector = -1;
        if (Error)
          *Error = QStringLiteral("Sector %1 of the disc in %2 cannot be read").arg(sector).arg(F->Device);
        return -1;
      }
      F->Cached.resize(CDIO_CD_FRAMESIZE_RAW);
      char *out = F->Cached.data();
      // Paranoia delivers samples in the machine's byte order. 588 frames of 2 channels are 1176
      // samples, or 2352 bytes, which fills Cached exactly.
      for (int i = 0; i < kCDFramesPerSector * kCDChannels; ++i)
        qToLittleEndian(samples[i], out + i * 2);
      F->CachedSector = sector;
      F->NextSector = sector + 1;
    }
    const std::int64_t offset = FPosition % kCDFramesPerSector;
    const std::int64_t frames = std::min<std::int64_t>(kCDFramesPerSector - offset, MaxFrames - done);
    Pcm.append(F->Cached.constData() + offset * kCDChannels * 2, qsizetype(frames * kCDChannels * 2));
    FPosition += frames;
    done += frames;
  }
  return done;
}

// OnStart may be empty, but OnBlock is called without a check and must be set. A result with
// neither Ok nor Aborted is a failure explained in Error.
TCDTrackReadResult ReadAudioTrack(const QString &Device, int Track, const TCDTrackStartCallback &OnStart,
                                  const TCDTrackBlockCallback &OnBlock, const std::atomic<bool> *Abort)
{
  TCDTrackReadResult result;
  TCDTrackReader reader;
  if (!reader.Open(Device, Track, TCDTrackReader::TCheck::Verify, &result.Error))
    return result;
  if (OnStart)
    OnStart(reader.Frames());
  QByteArray block;
  block.reserve(CDIO_CD_FRAMESIZE_RAW);
  for (;;) {
    if (Abort && Abort->load()) {
      result.Aborted = true;
      return result;
    }
    block.clear();
    // Starting at frame 0 and asking for one sector's worth keeps each read on a sector boundary,
    // so Abort is looked at before every sector.
    const std::int64_t frames = reader.Read(block, kCDFramesPerSector, &result.Error);
    if (frames < 0)
      return result;
    if (frames == 0)
      break;
    // A block that the callback refuses is not counted in Frames.
    if (!OnBlock(block.constData(), frames)) {
      result.Aborted = true;
      return result;
    }
    result.Frames += frames;
  }
  result.Ok = true;
  return result;
}

TCDMediaWatch::~TCDMediaWatch() { Release(); }

// A file that cannot be examined yields the default stamp. Two such stamps are equal, so a
// vanished image is reported as one change, not again at every question.
TCDMediaWatch::TFileStamp TCDMediaWatch::stampOf(const QString &File)
{
  TFileStamp stamp;
  struct stat info = {};
  if (::stat(QFile::encodeName(File).constData(), &info) != 0)
    return stamp;
  stamp.Exists = true;
  stamp.Size = info.st_size;
  stamp.Inode = info.st_ino;
  stamp.Modified = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000);
  return stamp;
}

void TCDMediaWatch::Release()
{
  if (FHandle)
    cdio_destroy(static_cast<CdIo_t *>(FHandle));
  FHandle = nullptr;
  FDevice.clear();
  FIsImage = false;
}

void TCDMediaWatch::Watch(const QString &Device)
{
  Release();
  FDevice = Device;
  if (Device.isEmpty())
    return;
  struct stat info = {};
  // Only a regular file counts as an image; a path that cannot be examined is treated as a drive.
  FIsImage = ::stat(QFile::encodeName(Device).constData(), &info) == 0 && S_ISREG(info.st_mode);
  if (FIsImage) {
    FStamp = stampOf(Device);
    return;
  }
  FHandle = openCdio(Device);
  // The first question after opening reports the state as changed on some drives: ask it now.
  if (FHandle)
    cdio_get_media_changed(static_cast<CdIo_t *>(FHandle));
}

bool TCDMediaWatch::MediaChanged()
{
  if (FDevice.isEmpty())
    return false;
  if (FIsImage) {
    const TFileStamp now = stampOf(FDevice);
    if (now == FStamp)
      return false;
    // The new stamp becomes the reference, so one change is reported once.
    FStamp = now;
    return true;
  }
  if (!FHandle) {
    // A drive that could not be opened (no disc, or busy) is tried again at the next question.
    FHandle = openCdio(FDevice);
    return FHandle != nullptr;
  }
  const int changed = cdio_get_media_changed(static_cast<CdIo_t *>(FHandle));
  // This question is answered with no change; the next one takes the branch above, where a
  // successful reopening is itself reported as a change.
  if (changed < 0) {
    // The drive cannot say: a fresh handle finds a new disc the next time.
    cdio_destroy(static_cast<CdIo_t *>(FHandle));
    FHandle = nullptr;
    return false;
  }
  return changed > 0;
}

} // namespace CDDriveAccess
