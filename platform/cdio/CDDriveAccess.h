#pragma once

// The machine's CD drives and the table of contents of the disc in one of them, over libcdio.
// With LUMORA_CD_DEVICES set (disc images separated by ":", cue sheets or cdrdao TOC files) those
// images are the drives, so the same code runs without a drive.

#include <QList>
#include <QString>

#include <stdexcept>

// Kept as the stored value the drive settings hold; libcdio chooses the access path itself.
enum TCDInterface : quint8 { cdiAutoDetect = 0, cdiASPI = 1, cdiNTSCSI = 2 };

struct TTOCEntry
{
  quint8 Minute = 0;
  quint8 Second = 0;
  quint8 Frame = 0;
  quint32 Audio = 0; // all bits set for an audio track
};

// Absolute addresses: they include the 2-second lead-in, so a first track starts at 00:02:00.
struct TTOC
{
  int TrackCount = 0;
  TTOCEntry LeadOut;
  TTOCEntry Tracks[100];
};

struct TCDDrive
{
  QString Vendor;
  QString Product;
  QString Revision;
  QString Name;   // Vendor + Product + Revision, or the device when the drive says nothing
  QString Device; // the device path (or the image file)
};

struct TCDDriveList
{
  int SelectedIndex = 0;
  int Count = 0;
  QList<TCDDrive> Drives;
};

class ECDInterface : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

namespace CDDriveAccess {

inline constexpr int kMaxDrives = 26;

// Whether drives can be reached at all.
bool CDInterfaceAvailable();
// Fills the list; false when there is no CD drive. Raises ECDInterface when libcdio has no
// device driver.
bool EnumerateCDDrives(TCDDriveList &List, TCDInterface Interface);
// Fills the inquiry fields of one drive; false when the drive cannot be opened.
bool InquireDrive(int Index, TCDDriveList &List, TCDInterface Interface);
// True means failure (no disc, an unreadable one, no such drive); the TOC is then empty.
bool ReadTOC(const TCDDriveList &List, int Index, TTOC &TOC, TCDInterface Interface);
// Whether track 1 of the disc in the drive is an audio track.
bool IsAudioTrackOne(const QString &Device);

// The frame number of an entry (75 frames a second) and the entry of a frame number.
int EntryFrames(const TTOCEntry &Entry);
TTOCEntry FramesToEntry(int Frames, bool Audio);

} // namespace CDDriveAccess
