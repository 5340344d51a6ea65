/*
 * Lists the CD drives, asks for their names and reads the table of contents of the disc in one of
 * them through libcdio. Devices named in an environment variable take the place of the drives that
 * libcdio would find. EnumerateCDDrives fills the list, and InquireDrive and ReadTOC then address
 * a drive by its index in it. Each query opens the device afresh and closes it on return, so no
 * handle is kept between calls.
 */
#include "platform/cdio/CDDriveAccess.h"

#include "platform/MessageBoxService.h"

#include <QByteArray>
#include <QFile>

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <memory>

namespace CDDriveAccess {

namespace {

struct CdioCloser
{
  void operator()(CdIo_t *Cdio) const { cdio_destroy(Cdio); }
};
using CdioPtr = std::unique_ptr<CdIo_t, CdioCloser>;

// Entries are separated by colons and empty ones are dropped, so an unset variable gives an empty
// list. A path that contains a colon would be split.
QStringList ImageDevices()
{
  const QString list = qEnvironmentVariable("LUMORA_CD_DEVICES");
  return list.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

bool HaveDeviceDriver()
{
  for (const driver_id_t *driver = cdio_device_drivers; *driver != DRIVER_UNKNOWN; ++driver)
    if (cdio_have_driver(*driver))
      return true;
  return false;
}

CdioPtr OpenDevice(const QString &Device)
{
  cdio_loglevel_default = CDIO_LOG_ERROR;
  const QByteArray name = QFile::encodeName(Device);
  return CdioPtr(cdio_open(name.constData(), DRIVER_UNKNOWN));
}

QString Trimmed(const char *Text) { return QString::fromLatin1(Text).trimmed(); }

} // namespace

// A second has 75 frames and a minute 4500, so 2:10:30 is 9000 + 750 + 30 = 9780.
int EntryFrames(const TTOCEntry &Entry) { return Entry.Minute * 4500 + Entry.Second * 75 + Entry.Frame; }

// The reverse of EntryFrames: 9780 gives minute 2, second 130 % 60 = 10 and frame 30. Negative
// input counts as 0, and the minute stops at 255 to fit its byte.
TTOCEntry FramesToEntry(int Frames, bool Audio)
{
  TTOCEntry entry;
  if (Frames < 0)
    Frames = 0;
  entry.Minute = quint8(qMin(Frames / 4500, 255));
  entry.Second = quint8(Frames / 75 % 60);
  entry.Frame = quint8(Frames % 75);
  entry.Audio = Audio ? 0xFFFFFFFFu : 0u;
  return entry;
}

bool CDInterfaceAvailable() { return !ImageDevices().isEmpty() || HaveDeviceDriver(); }

bool EnumerateCDDrives(TCDDriveList &List, TCDInterface Interface)
{
  List.Count = 0;
  List.Drives.clear();
  QStringList devices = ImageDevices();
  if (devices.isEmpty()) {
    if (!HaveDeviceDriver())
      throw ECDInterface("No usable interface available or selected interface not available");
    if (char **names = cdio_get_devices(DRIVER_DEVICE)) {
      for (char **name = names; *name; ++name)
        devices.append(QFile::decodeName(*name));
      cdio_free_device_list(names);
    }
  }
  for (const QString &device : std::as_const(devices)) {
    if (List.Count >= kMaxDrives)
      break;
    TCDDrive drive;
    drive.Device = device;
    List.Drives.append(drive);
    // The drive must be in the list before this call, which finds it by index. The answer is
    // ignored: a drive that cannot be opened stays listed under its device path.
    InquireDrive(List.Count, List, Interface);
    ++List.Count;
  }
  return List.Count > 0;
}

bool InquireDrive(int Index, TCDDriveList &List, TCDInterface)
{
  if (Index < 0 || Index >= List.Drives.size())
    return false;
  TCDDrive &drive = List.Drives[Index];
  drive.Name = drive.Device;
  CdioPtr cdio = OpenDevice(drive.Device);
  if (!cdio)
    return false;
  cdio_hwinfo_t info{};
  if (cdio_get_hwinfo(cdio.get(), &info)) {
    drive.Vendor = Trimmed(info.psz_vendor);
    drive.Product = Trimmed(info.psz_model);
    drive.Revision = Trimmed(info.psz_revision);
    const QString name = QStringList{drive.Vendor, drive.Product, drive.Revision}.join(QLatin1Char(' ')).simplified();
    if (!name.isEmpty())
      drive.Name = name;
  }
  return true;
}

// True means failure here and false success, the opposite of the other functions. TOC is reset
// first, and its TrackCount is set only once every track and the lead-out have been read.
bool ReadTOC(const TCDDriveList &List, int Index, TTOC &TOC, TCDInterface)
{
  TOC = TTOC();
  if (Index < 0 || Index >= List.Drives.size())
    return true;
  CdioPtr cdio = OpenDevice(List.Drives[Index].Device);
  if (!cdio) {
    PlatformLog(QStringLiteral("The CD drive %1 cannot be opened").arg(List.Drives[Index].Device));
    return true;
  }
  const track_t first = cdio_get_first_track_num(cdio.get());
  const track_t last = cdio_get_last_track_num(cdio.get());
  if (first == CDIO_INVALID_TRACK || last == CDIO_INVALID_TRACK || last < first || first == 0)
    return true;
  const int count = qMin(int(last) - int(first) + 1, 99);
  for (int i = 0; i < count; ++i) {
    const track_t track = track_t(first + i);
    const lba_t lba = cdio_get_track_lba(cdio.get(), track);
    if (lba == CDIO_INVALID_LBA)
      return true;
    // libcdio's LBA includes the 150 frames before the first sector, so a track at sector 0 is
    // entered as 0:02:00.
    TOC.Tracks[i] = FramesToEntry(lba, cdio_get_track_format(cdio.get(), track) == TRACK_FORMAT_AUDIO);
  }
  const lba_t leadout = cdio_get_track_lba(cdio.get(), CDIO_CDROM_LEADOUT_TRACK);
  if (leadout == CDIO_INVALID_LBA)
    return true;
  TOC.TrackCount = count;
  TOC.LeadOut = FramesToEntry(leadout, false);
  return false;
}

bool IsAudioTrackOne(const QString &Device)
{
  CdioPtr cdio = OpenDevice(Device);
  if (!cdio)
    return false;
  const track_t first = cdio_get_first_track_num(cdio.get());
  return first == 1 && cdio_get_track_format(cdio.get(), 1) == TRACK_FORMAT_AUDIO;
}

} // namespace CDDriveAccess
