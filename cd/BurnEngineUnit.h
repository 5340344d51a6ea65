#pragma once

// Writing audio CDs and blanking rewritable discs. The wizard talks to an IBurnEngine: real drives
// go through libburn (TLibburnEngine); TImageBurnEngine is a virtual writer whose disc is a BIN and
// CUE pair, for tests and for trying a compilation without a disc. With LUMORA_BURN_DEVICES set
// (entries separated by ";") those entries are the writers:
//   image:<base>          a blank 80-minute CD-R written as <base>.bin and <base>.cue
//   image-cdrw:<base>     a blank CD-RW
//   image-dvd:<base>      a blank DVD-R
//   image-empty:<base>    a writer without a disc
//   anything else         a libburn drive address ("stdio:/path/file", "/dev/sr1")
// An image writer whose <base>.cue exists holds a written disc.

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

// The media codes of the device list, with their texts.
enum TBurnMediaCode : int {
  bmUnknown = 0,
  bmCDROM = 1,
  bmCDR = 2,
  bmCDRW = 3,
  bmDVDROM = 4,
  bmDVDR = 5,
  bmDVDRAM = 6,
  bmDVDRWRO = 7,
  bmDVDRWSR = 8,
  bmDVDPlusRW = 9,
  bmDVDPlusR = 13,
  bmEmpty = 14,
};

namespace BurnMedia {
// "" for codes without a text (above 14).
QString MediaTypeText(int Code);
bool IsWritable(int Code);
bool IsRewritable(int Code);
bool IsDVD(int Code);
// The code of an MMC profile number of the inserted disc (libburn's 0xffff "stdio file" is unknown).
int CodeOfProfile(int Profile, bool NoMedium);
} // namespace BurnMedia

// The write modes by the codes the engines take for audio tracks.
enum TBurnWriteMode : int {
  bwmDiscAtOncePQ = 5,
  bwmDiscAtOnceRawPW = 6,
  bwmTrackAtOnce = 7,
  bwmSessionAtOnce = 8,
};

// One CD block of audio is 2352 bytes, 75 of them a second; the disc sizes count 2048-byte blocks.
inline constexpr int kAudioBlockBytes = 2352;
inline constexpr int kDataBlockBytes = 2048;
inline constexpr int kBlocksPerSecond = 75;

struct TBurnSpeed
{
  int SpeedInPoint = 0; // the speed factor ("16x"); 0: the drive's best
  int SpeedInSize = 0;  // kB/s (1000 bytes); 0: the drive's best
  QString StrSpeed;
};

// A writer of the device list and the disc in it.
struct TBurnerDevice
{
  QString Address;     // what Open takes: a device file, "stdio:<file>" or "image:<base>"
  QString DriveLetter; // always empty here: the address names the drive
  QString Description;
  bool CanWrite = false;
  int MediaType = bmEmpty;
  bool DiscUsable = false; // a disc is present that the drive can read or write
  qint64 TotalBlocks = 0;  // 2048-byte blocks
  qint64 FreeBlocks = 0;
  bool TrackAtOnce = false;
  bool SessionAtOnce = false;
  bool DiscAtOncePQ = false;
  bool DiscAtOnceRawPW = false;
  bool TestWrite = false;
  int CurrentSpeed = 0;   // kB/s
  int LastWriteMode = -1; // a TBurnWriteMode (or its data code), -1 when unknown
};

struct TBurnTrack
{
  QString FileName; // a WAVE file of 44.1 kHz 16-bit stereo PCM
  QString Title;
  QString Performer;
};

struct TBurnJob
{
  QList<TBurnTrack> Tracks;
  QString DiscTitle;
  QString DiscPerformer;
  int WriteMode = bwmTrackAtOnce;
  bool TestWrite = false;
  TBurnSpeed Speed;
  // Titles and performers go onto the disc (only the raw P-W mode writes them).
  bool CDText() const { return WriteMode == bwmDiscAtOnceRawPW; }
};

struct TBlankJob
{
  bool FullErase = false;
  TBurnSpeed Speed;
  bool EjectAfter = true;
};

enum TBurnLogKind : int { blkInformation = 0, blkWarning = 1, blkError = 2 };

// The reports of a running write or blank, called on the engine's thread.
struct TBurnCallbacks
{
  std::function<void(int Percent)> Progress; // of the current track (of the whole blank)
  std::function<void(int Percent)> Buffer;   // fill of the drive's buffer
  std::function<void(TBurnLogKind Kind, const QString &Text)> Log;
};

class EBurnEngine : public std::runtime_error
{
public:
  explicit EBurnEngine(const QString &Message) : std::runtime_error(Message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

// The sample data of a WAVE file; Valid only for the 44.1 kHz 16-bit stereo PCM a CD takes.
struct TCDWaveInfo
{
  bool Valid = false;
  qint64 DataOffset = 0;
  qint64 DataSize = 0;
};
TCDWaveInfo ReadCDWaveInfo(const QString &FileName);

class IBurnEngine
{
public:
  virtual ~IBurnEngine() = default;
  // The writers and their discs, read afresh.
  virtual QList<TBurnerDevice> ScanDevices() = 0;
  // Takes the writer for this program and locks its tray; raises EBurnEngine. A writer already
  // open is released first.
  virtual void Open(const TBurnerDevice &Device) = 0;
  virtual bool IsOpen() const = 0;
  // Unlocks the tray and lets the writer go; nothing when none is open.
  virtual void Release(bool Eject) = 0;
  // The write speeds of the open writer and its disc, slowest first; never empty.
  virtual QList<TBurnSpeed> GetSpeedList() = 0;
  // These two block until done and report on the calling thread; they raise EBurnEngine. A write
  // releases and ejects the disc at its end, a blank when its job says so.
  virtual void Write(const TBurnJob &Job, const TBurnCallbacks &Callbacks) = 0;
  virtual void Blank(const TBlankJob &Job, const TBurnCallbacks &Callbacks) = 0;
};

// The engine of this run: the writers of LUMORA_BURN_DEVICES when it is set, else the drives libburn finds.
std::unique_ptr<IBurnEngine> CreateBurnEngine();

// libburn for real drives. Its "stdio:" pseudo-drive reports the media as "Unknown" and refuses
// audio tracks, so it takes part in every step up to the write's own check.
class TLibburnEngine : public IBurnEngine
{
public:
  // Addresses empty: the drives the library finds on the system.
  explicit TLibburnEngine(QStringList Addresses = {});
  ~TLibburnEngine() override;

  QList<TBurnerDevice> ScanDevices() override;
  void Open(const TBurnerDevice &Device) override;
  bool IsOpen() const override;
  void Release(bool Eject) override;
  QList<TBurnSpeed> GetSpeedList() override;
  void Write(const TBurnJob &Job, const TBurnCallbacks &Callbacks) override;
  void Blank(const TBlankJob &Job, const TBurnCallbacks &Callbacks) override;

  // The CD-TEXT packs (18 bytes each, as a ".cdt" file holds them) that the library makes for the
  // job's session; raises EBurnEngine when it cannot.
  static QByteArray MakeCDTextPacks(const TBurnJob &Job);

private:
  struct TState;
  std::unique_ptr<TState> F;
};

// The virtual writer: it writes the disc as "<base>.bin" (raw audio) and "<base>.cue", whose
// cue sheet holds the titles and performers as CD-TEXT.
class TImageBurnEngine : public IBurnEngine
{
public:
  // Entries "image:<base>", "image-cdrw:<base>" and the like.
  explicit TImageBurnEngine(QStringList Entries);
  ~TImageBurnEngine() override;

  QList<TBurnerDevice> ScanDevices() override;
  void Open(const TBurnerDevice &Device) override;
  bool IsOpen() const override { return FOpen >= 0; }
  void Release(bool Eject) override;
  QList<TBurnSpeed> GetSpeedList() override;
  void Write(const TBurnJob &Job, const TBurnCallbacks &Callbacks) override;
  void Blank(const TBlankJob &Job, const TBurnCallbacks &Callbacks) override;

  // What the writers did, one line each ("write <base> mode 6 test 0", "blank <base> fast eject").
  QStringList Operations() const { return FOperations; }

  // The text of the cue sheet of a disc written from Job into BinName (stored as ISO-8859-1).
  static QString CueSheet(const TBurnJob &Job, const QString &BinName, const QList<qint64> &TrackBlocks);

private:
  struct TWriter
  {
    QString Base;
    int MediaType = bmCDR;
  };
  TBurnerDevice deviceOf(const TWriter &Writer) const;

  QList<TWriter> FWriters;
  int FOpen = -1;
  QStringList FOperations;
};

// Runs a write or a blank on a thread of its own and hands its reports to the calling (main)
// thread in queued calls, waiting in an event loop meanwhile so that the windows stay responsive.
// Raises the operation's EBurnEngine on the calling thread.
namespace BurnOperation {
void Run(const std::function<void(const TBurnCallbacks &)> &Work, const TBurnCallbacks &Callbacks);
}
