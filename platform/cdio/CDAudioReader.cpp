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

#include <memory>

namespace CDDriveAccess {

namespace CDAudioReader_cpp {

struct CdioDestroyer
{
  void operator()(CdIo_t *Cdio) const { cdio_destroy(Cdio); }
};
struct DriveCloser
{
  void operator()(cdrom_drive_t *Drive) const { cdio_cddap_close_no_free_cdio(Drive); }
};
struct ParanoiaFreer
{
  void operator()(cdrom_paranoia_t *Paranoia) const { cdio_paranoia_free(Paranoia); }
};

CdIo_t *openCdio(const QString &Device)
{
  cdio_loglevel_default = CDIO_LOG_ERROR;
  const QByteArray name = QFile::encodeName(Device);
  return cdio_open(name.constData(), DRIVER_UNKNOWN);
}

// A track locator: the drive, "/Track", two digits and ".cda" (in any letter case).
const QRegularExpression &locatorPattern()
{
  static const QRegularExpression pattern(QStringLiteral("^(.+)/track(\\d{2})\\.cda$"), QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

} // namespace CDAudioReader_cpp

using namespace CDAudioReader_cpp;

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

TCDTrackReadResult ReadAudioTrack(const QString &Device, int Track, const TCDTrackStartCallback &OnStart,
                                  const TCDTrackBlockCallback &OnBlock, const std::atomic<bool> *Abort)
{
  TCDTrackReadResult result;
  std::unique_ptr<CdIo_t, CdioDestroyer> cdio(openCdio(Device));
  if (!cdio) {
    result.Error = QStringLiteral("The CD drive %1 cannot be opened").arg(Device);
    return result;
  }
  const track_t first = cdio_get_first_track_num(cdio.get());
  const track_t last = cdio_get_last_track_num(cdio.get());
  if (first == CDIO_INVALID_TRACK || Track < first || Track > last) {
    result.Error = QStringLiteral("The disc in %1 has no track %2").arg(Device).arg(Track);
    return result;
  }
  if (cdio_get_track_format(cdio.get(), track_t(Track)) != TRACK_FORMAT_AUDIO) {
    result.Error = QStringLiteral("Track %2 of the disc in %1 is no audio track").arg(Device).arg(Track);
    return result;
  }
  std::unique_ptr<cdrom_drive_t, DriveCloser> drive(cdio_cddap_identify_cdio(cdio.get(), CDDA_MESSAGE_FORGETIT, nullptr));
  if (!drive || cdio_cddap_open(drive.get()) != 0) {
    result.Error = QStringLiteral("The CD drive %1 cannot be read as an audio CD").arg(Device);
    return result;
  }
  const lsn_t begin = cdio_cddap_track_firstsector(drive.get(), track_t(Track));
  const lsn_t end = cdio_cddap_track_lastsector(drive.get(), track_t(Track));
  if (begin < 0 || end < begin) {
    result.Error = QStringLiteral("Track %2 of the disc in %1 has no sectors").arg(Device).arg(Track);
    return result;
  }
  std::unique_ptr<cdrom_paranoia_t, ParanoiaFreer> paranoia(cdio_paranoia_init(drive.get()));
  if (!paranoia) {
    result.Error = QStringLiteral("The CD drive %1 cannot be read as an audio CD").arg(Device);
    return result;
  }
  // Every check, but a sector that stays unreadable is skipped rather than retried for ever.
  cdio_paranoia_modeset(paranoia.get(), PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
  cdio_paranoia_seek(paranoia.get(), begin, SEEK_SET);
  if (OnStart)
    OnStart(std::int64_t(end - begin + 1) * kCDFramesPerSector);
  QByteArray block(CDIO_CD_FRAMESIZE_RAW, '\0');
  for (lsn_t sector = begin; sector <= end; ++sector) {
    if (Abort && Abort->load()) {
      result.Aborted = true;
      return result;
    }
    const int16_t *samples = cdio_paranoia_read_limited(paranoia.get(), nullptr, 20);
    if (!samples) {
      result.Error = QStringLiteral("Sector %1 of the disc in %2 cannot be read").arg(sector).arg(Device);
      return result;
    }
    char *out = block.data();
    for (int i = 0; i < kCDFramesPerSector * kCDChannels; ++i)
      qToLittleEndian(samples[i], out + i * 2);
    if (!OnBlock(block.constData(), kCDFramesPerSector)) {
      result.Aborted = true;
      return result;
    }
    result.Frames += kCDFramesPerSector;
  }
  result.Ok = true;
  return result;
}

TCDMediaWatch::~TCDMediaWatch() { Release(); }

TCDMediaWatch::TFileStamp TCDMediaWatch::stampOf(const QString &File)
{
  TFileStamp stamp;
  struct stat info{};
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
  struct stat info{};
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
    FStamp = now;
    return true;
  }
  if (!FHandle) {
    // A drive that could not be opened (no disc, or busy) is tried again at the next question.
    FHandle = openCdio(FDevice);
    return FHandle != nullptr;
  }
  const int changed = cdio_get_media_changed(static_cast<CdIo_t *>(FHandle));
  if (changed < 0) {
    // The drive cannot say: a fresh handle finds a new disc the next time.
    cdio_destroy(static_cast<CdIo_t *>(FHandle));
    FHandle = nullptr;
    return false;
  }
  return changed > 0;
}

} // namespace CDDriveAccess
