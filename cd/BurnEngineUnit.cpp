/*
 * Finds disc writers, describes their media, and writes or blanks discs, either on drives through
 * libburn or as BIN/CUE file pairs standing in for discs. CreateBurnEngine chooses the engines
 * from an environment variable, and a set joins both kinds, passing work to the engine that owns
 * the opened device. A caller scans, opens a device, may ask for its speeds, then writes or
 * blanks; success releases the writer, while a throw after opening leaves it open. Failures travel
 * as EBurnEngine, and progress, buffer level and log lines through the callbacks.
 * BurnOperation::Run puts such work on a worker thread and brings its callbacks and its failure
 * back to the caller's thread. Engines share one libburn instance, counted under a lock.
 */
#include "cd/BurnEngineUnit.h"

#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/FileOps.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QThread>
#include <QtEndian>

#include <libburn/libburn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

// (libburn declares its C interface inside this namespace for C++.)
using namespace burn;

namespace BurnEngineUnit_cpp {

// The index of a row in kMedia is the media code itself, so inserting or moving a row changes what
// existing codes mean.
struct TMediaEntry
{
  const char *Text;
  // Codes without a row get their answers from the BurnMedia functions: 18 counts as rewritable
  // and 15 as DVD.
  bool Writable, Rewritable, DVD;
};
// By code 0 to 14.
constexpr TMediaEntry kMedia[] = {
    {"Unknown", true, false, false},
    {"CD-ROM", false, false, false},
    {"CD-R", true, false, false},
    {"CD-RW", true, true, false},
    {"DVD-ROM", false, false, true},
    {"DVD-R", true, false, true},
    {"DVD-RAM", true, true, true},
    {"DVD-RW RO (Restricted Overwrite)", true, true, true},
    {"DVD-RW SR (Sequential Recording)", true, true, true},
    {"DVD+RW", true, true, true},
    {"DD (Double Density) CD-ROM", false, false, false},
    {"DD (Double Density) CD-R", true, false, false},
    {"DD (Double Density) CD-RW", true, true, false},
    {"DVD+R", true, false, true},
    {"Empty", true, false, false},
};
// Taken from the table, so the bounds checks in BurnMedia follow when a row is added.
constexpr int kMediaCount = int(std::size(kMedia));

// An 80-minute CD-R and a single-layer DVD-R, in 2048-byte blocks.
constexpr qint64 kCDBlocks = 80LL * 60 * kBlocksPerSecond;
// 2298496 blocks of 2048 bytes are 4707319808 bytes, the "4.7 GB" of such a disc.
constexpr qint64 kDVDBlocks = 2298496;
// 1x in kB/s (1000 bytes), as libburn counts.
constexpr double kCDSpeed1x = 176.4;
// Dividing a drive's rate by the unit of its medium gives the "x" factor: 5540 kB/s is 4x on a
// DVD, but would round to 31x with the CD unit.
constexpr double kDVDSpeed1x = 1385.0;

// Replaces control characters one for one with blanks, so the length stays the same. A line break
// would split a cue sheet line, and a NUL would end a CD-TEXT string early.
QString withoutControls(QString Text)
{
  for (QChar &c : Text)
    if (c.category() == QChar::Other_Control)
      c = QLatin1Char(' ');
  return Text;
}

// speedText(24, 4234) gives "24x (4234 KB/s)".
QString speedText(int Factor, int KBps) { return QStringLiteral("%1x (%2 KB/s)").arg(Factor).arg(KBps); }

// The fallback when no speed list is to be had. Its rate of 0 reaches burn_drive_set_speed, where
// 0 asks for the maximum.
TBurnSpeed bestSpeed() { return {0, 0, QStringLiteral("Maximum")}; }

// Runs the work, then passes its failure on as an engine error.
template <typename TWork> void translatingErrors(TWork &&Work)
{
  // An EBurnEngine passes unchanged, another std::exception is rewrapped with its text, and a type
  // outside both goes through untouched.
  try {
    Work();
  } catch (const EBurnEngine &) {
    throw;
  } catch (const std::exception &Error) {
    throw EBurnEngine(QString::fromUtf8(Error.what()));
  }
}

// Callers may pass raw results: a value below 0 or above 100 is clamped here, and a callback that
// is not set is skipped.
void report(const std::function<void(int)> &Callback, int Value)
{
  if (Callback)
    Callback(std::clamp(Value, 0, 100));
}

// The journal gets the line with the "Burn: " prefix even without a Log callback; the callback
// gets the bare text.
void log(const TBurnCallbacks &Callbacks, TBurnLogKind Kind, const QString &Text)
{
  LogMessage(QStringLiteral("Burn: ") + Text, Kind == blkError ? llError : (Kind == blkWarning ? llWarning : llInfo));
  if (Callbacks.Log)
    Callbacks.Log(Kind, Text);
}

// ============================================================================ libburn

// The library is one per process: the first engine starts it, the last one ends it.
std::mutex GLibburnLock;
// Number of live TLibburnUse objects; read and changed only with GLibburnLock held.
int GLibburnUsers = 0;

// Throws when the library does not start. The lock is held during the start, so a second engine
// created meanwhile waits until the library is ready.
void acquireLibburn()
{
  std::lock_guard guard(GLibburnLock);
  // The old value is tested: the first user sees 0 and goes on to start the library, later ones
  // return here.
  if (GLibburnUsers++ > 0)
    return;
  if (!burn_initialize()) {
    // The constructor that called this will throw, so its destructor will not run and give the
    // count back. Undoing it here lets the next engine try the start again.
    --GLibburnUsers;
    throw EBurnEngine(QStringLiteral("The burning library (libburn) could not be started."));
  }
  // Messages are read from the queue and shown; nothing goes to the terminal.
  char queue[] = "ALL", print[] = "NEVER", prefix[] = "libburn: ";
  // The arguments are local arrays because the library takes pointers to non-const char.
  burn_msgs_set_severities(queue, print, prefix);
}

// Must be called once for each successful acquireLibburn, with the drives already released,
// because the last call shuts the library down.
void releaseLibburn()
{
  std::lock_guard guard(GLibburnLock);
  if (--GLibburnUsers == 0)
    burn_finish();
}

// Ties one count of the library to the lifetime of an object, so it is given back on exceptions
// too.
struct TLibburnUse
{
  TLibburnUse() { acquireLibburn(); }
  ~TLibburnUse() { releaseLibburn(); }
  // A copy would release a use that was not acquired and end the library under another engine.
  TLibburnUse(const TLibburnUse &) = delete;
  TLibburnUse &operator=(const TLibburnUse &) = delete;
};

// Maps libburn's severity names to the three kinds of the log. Names not listed, such as "NOTE" or
// "UPDATE", become information.
TBurnLogKind kindOfSeverity(const QByteArray &Severity)
{
  static const char *const errors[] = {"FATAL", "ABORT", "FAILURE", "MISHAP", "SORRY"};
  for (const char *name : errors)
    if (Severity == name)
      return blkError;
  return Severity == "WARNING" || Severity == "HINT" ? blkWarning : blkInformation;
}

// Hands the library's queued messages to the log (only the journal without callbacks); the text of
// the last error, if any.
QString drainMessages(const TBurnCallbacks *Callbacks)
{
  // Stays empty when no error was in the queue; with several errors the latest one is returned.
  QString lastError;
  int code = 0, osErrno = 0;
  char text[BURN_MSGS_MESSAGE_LEN] = {}, severity[80] = {};
  // Messages below this severity, such as debugging output, are not returned by the queue.
  char minimum[] = "NOTE";
  // A result of 1 means a message was delivered; an empty queue or a failure of the call ends the
  // loop.
  while (burn_msgs_obtain(minimum, &code, text, &osErrno, severity) == 1) {
    const TBurnLogKind kind = kindOfSeverity(QByteArray(severity));
    const QString line = QString::fromLocal8Bit(text).trimmed();
    if (kind == blkError)
      lastError = line;
    if (Callbacks)
      log(*Callbacks, kind, line);
    else
      LogMessage(QStringLiteral("Burn: ") + line, kind == blkError ? llWarning : llInfo, kind == blkInformation);
  }
  return lastError;
}

QByteArray cdText(const QString &Text)
{
  // Block 0 holds ISO-8859-1, which is what toLatin1 makes ("?" for what it cannot hold).
  return withoutControls(Text).toLatin1();
}

// One text of block 0 on a track or the session (libburn has the same call for both).
template <typename TOwner>
bool setCDText(int (*Set)(TOwner *, int, int, char *, unsigned char *, int, int), TOwner *Owner, const char *Type,
               const QString &Text)
{
  // Needs a modifiable buffer that outlives the call, as the library's parameters are not const.
  QByteArray bytes = cdText(Text);
  char type[16];
  qstrncpy(type, Type, sizeof type);
  // Block 0, with the pack type chosen by its name rather than by number. The length includes the
  // terminating NUL: "Abc" is passed as 4 bytes, an empty text as 1.
  return Set(Owner, 0, 0, type, reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size()) + 1, 0) > 0;
}

// The titles and performers of the job on its session and tracks: libburn writes them into the
// lead-in of a session-at-once write.
void attachCDText(burn_session *Session, const QList<burn_track *> &Tracks, const TBurnJob &Job)
{
  // The && chains stop at the first text the library refuses, and the check at the end turns that
  // into the exception.
  bool ok = setCDText(&burn_session_set_cdtext, Session, "TITLE", Job.DiscTitle) &&
            setCDText(&burn_session_set_cdtext, Session, "PERFORMER", Job.DiscPerformer);
  // Texts are matched by position, so the disc's tracks must have been added in the order of
  // Job.Tracks.
  for (int i = 0; ok && i < Tracks.size() && i < Job.Tracks.size(); ++i)
    ok = setCDText(&burn_track_set_cdtext, Tracks.at(i), "TITLE", Job.Tracks.at(i).Title) &&
         setCDText(&burn_track_set_cdtext, Tracks.at(i), "PERFORMER", Job.Tracks.at(i).Performer);
  if (!ok)
    throw EBurnEngine(QStringLiteral("The CD-TEXT of the disc could not be prepared."));
}

// A disc of one session of audio tracks, freed with the object.
class TLibburnDisc
{
public:
  TLibburnDisc() : FDisc(burn_disc_create()), FSession(burn_session_create())
  {
    if (!FDisc || !FSession || !burn_disc_add_session(FDisc, FSession, BURN_POS_END))
      throw EBurnEngine(QStringLiteral("The burning library is out of memory."));
  }
  // Gives up this object's references. libburn counts references on sources and tracks, so the
  // sources may go first although tracks still use them.
  ~TLibburnDisc()
  {
    for (burn_source *source : FSources)
      burn_source_free(source);
    for (burn_track *track : FTracks)
      burn_track_free(track);
    burn_session_free(FSession);
    burn_disc_free(FDisc);
  }
  // Both copies would free the same libburn objects.
  TLibburnDisc(const TLibburnDisc &) = delete;
  TLibburnDisc &operator=(const TLibburnDisc &) = delete;

  // A track without data, enough for its CD-TEXT.
  burn_track *AddTrack()
  {
    // Track order on the disc is the order of these calls, since each track goes to the end of the
    // session.
    burn_track *track = burn_track_create();
    if (!track)
      throw EBurnEngine(QStringLiteral("The burning library is out of memory."));
    // Stored before the next call that can fail, so the destructor frees the track if the session
    // refuses it.
    FTracks << track;
    // No offset, no tail, and padding on: the last sector is filled with zeros. With 2352-byte
    // audio sectors, 2400 bytes of samples take two sectors and 2304 zeros.
    burn_track_define_data(track, 0, 0, 1, BURN_AUDIO);
    if (!burn_session_add_track(FSession, track, BURN_POS_END))
      throw EBurnEngine(QStringLiteral("The burning library refused a track."));
    return track;
  }
  // A track of the samples of a WAVE file.
  void AddWaveTrack(const QString &FileName)
  {
    // The file is checked before a track is created, so an unsuitable file adds nothing to the
    // session.
    const TCDWaveInfo wave = ReadCDWaveInfo(FileName);
    if (!wave.Valid)
      throw EBurnEngine(QStringLiteral("%1 is not a WAVE file of 44.1 kHz 16-bit stereo samples.").arg(FileName));
    burn_track *track = AddTrack();
    // libburn opens the file itself and needs the name in the file system's encoding, as bytes
    // that live through the call.
    const QByteArray path = QFile::encodeName(FileName);
    burn_source *file = burn_file_source_new(path.constData(), nullptr);
    if (!file)
      throw EBurnEngine(QStringLiteral("%1 could not be opened.").arg(FileName));
    // Recorded at once, so the source is freed even if the next step throws. A finished track
    // leaves two entries here, the file and its sample range.
    FSources << file;
    // The samples only, without the RIFF header.
    burn_source *samples = burn_offst_source_new(file, nullptr, wave.DataOffset, wave.DataSize, 0);
    if (!samples)
      throw EBurnEngine(QStringLiteral("%1 could not be opened.").arg(FileName));
    FSources << samples;
    // From here the track reads its data through the sample range, which in turn reads the file,
    // during the burn.
    if (burn_track_set_source(track, samples) != BURN_SOURCE_OK)
      throw EBurnEngine(QStringLiteral("%1 could not be read.").arg(FileName));
  }

  burn_disc *Disc() const { return FDisc; }
  burn_session *Session() const { return FSession; }
  const QList<burn_track *> &Tracks() const { return FTracks; }

private:
  burn_disc *FDisc;
  burn_session *FSession;
  // In order of adding; attachCDText and the sector list in Write rely on it.
  QList<burn_track *> FTracks;
  QList<burn_source *> FSources;
};

// Gives a drive that is still spinning up at most 50 waits of 100 ms, about 5 seconds. It may
// still return BURN_DISC_UNREADY afterwards, which describeDrive treats as not usable and Write
// refuses.
enum burn_disc_status settledStatus(burn_drive *Drive)
{
  enum burn_disc_status status = burn_disc_get_status(Drive);
  for (int i = 0; status == BURN_DISC_UNREADY && i < 50; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    status = burn_disc_get_status(Drive);
  }
  return status;
}

// What the drive's roles allow: 1 an MMC drive, 2 and 5 random-access files, 3 a sequential file.
bool roleCanWrite(const burn_drive_info &Info, int Role)
{
  // Files have no burner capabilities to look at, so their role alone decides.
  if (Role == 2 || Role == 3 || Role == 5)
    return true;
  // A drive needs at least one of the write abilities; other roles, such as 0 for none, end here
  // as false.
  return Role == 1 && (Info.write_cdr || Info.write_cdrw || Info.write_dvdr || Info.write_dvdram);
}

// The drive must be grabbed by the caller, because the status, profile and space calls ask the
// medium. It stays grabbed afterwards.
TBurnerDevice describeDrive(const QString &Address, const burn_drive_info &Info)
{
  burn_drive *drive = Info.drive;
  TBurnerDevice device;
  device.Address = Address;
  // The three texts go into one arg call, so a "%" sign in a drive's name is not taken for a
  // placeholder. simplified() removes the double blanks an empty field leaves.
  device.Description = QStringLiteral("%1 %2 %3")
                           .arg(QString::fromLatin1(Info.vendor).trimmed(), QString::fromLatin1(Info.product).trimmed(),
                                QString::fromLatin1(Info.revision).trimmed())
                           .simplified();
  const int role = burn_drive_get_drive_role(drive);
  device.CanWrite = roleCanWrite(Info, role);
  // Waits for the medium first; a profile read from an unready drive would say little about the
  // disc.
  const enum burn_disc_status status = settledStatus(drive);
  int profile = 0;
  char name[80] = {};
  burn_disc_get_profile(drive, &profile, name);
  // An empty drive gets the code for empty whatever profile number it reports.
  device.MediaType = BurnMedia::CodeOfProfile(profile, status == BURN_DISC_EMPTY);
  // A full disc counts as usable although nothing can be added to it, as it may still be one to
  // erase.
  device.DiscUsable = status == BURN_DISC_BLANK || status == BURN_DISC_APPENDABLE || status == BURN_DISC_FULL;
  if (status == BURN_DISC_BLANK || status == BURN_DISC_APPENDABLE)
    device.FreeBlocks = qint64(burn_disc_available_space(drive, nullptr)) / kDataBlockBytes;
  qint64 used = 0;
  if (status == BURN_DISC_APPENDABLE || status == BURN_DISC_FULL)
    if (burn_disc *disc = burn_drive_get_disc(drive)) {
      used = burn_disc_get_sectors(disc);
      // The object returned by burn_drive_get_disc belongs to the caller.
      burn_disc_free(disc);
    }
  // With 100000 sectors used and 259847 blocks free, the total is 359847. On a blank disc it
  // equals the free space.
  device.TotalBlocks = device.FreeBlocks + used;
  device.TrackAtOnce = Info.tao_block_types != 0;
  // libburn reports one set of session-at-once block types, and these three flags share its
  // answer.
  device.SessionAtOnce = device.DiscAtOncePQ = device.DiscAtOnceRawPW = Info.sao_block_types != 0;
  device.TestWrite = Info.write_simulate || role == 2;
  device.CurrentSpeed = burn_drive_get_write_speed(drive);
  return device;
}

} // namespace BurnEngineUnit_cpp

using namespace BurnEngineUnit_cpp;

// ============================================================================ media codes

QString BurnMedia::MediaTypeText(int Code)
{
  // Codes outside the table give an empty string, including 15 and 18, which other functions here
  // know.
  return Code >= 0 && Code < kMediaCount ? QString::fromLatin1(kMedia[Code].Text) : QString();
}

// Codes past the end of the table count as writable; negative ones do not.
bool BurnMedia::IsWritable(int Code) { return Code >= kMediaCount || (Code >= 0 && kMedia[Code].Writable); }
bool BurnMedia::IsRewritable(int Code)
{
  // Code 18 has no row in the table, so it is answered before the bounds check.
  return Code == 18 || (Code >= 0 && Code < kMediaCount && kMedia[Code].Rewritable);
}
// Code 15 lies just past the last row, hence its own test.
bool BurnMedia::IsDVD(int Code) { return Code == 15 || (Code >= 0 && Code < kMediaCount && kMedia[Code].DVD); }

// Turns an MMC profile number into a media code. Profile 0x0a gives bmCDRW, but bmEmpty when
// NoMedium is set, and a number not in the list gives bmUnknown.
int BurnMedia::CodeOfProfile(int Profile, bool NoMedium)
{
  if (NoMedium)
    return bmEmpty;
  static constexpr std::pair<int, int> profiles[] = {
      {0x08, bmCDROM},  {0x09, bmCDR},     {0x0a, bmCDRW},    {0x10, bmDVDROM},    {0x11, bmDVDR},
      {0x12, bmDVDRAM}, {0x13, bmDVDRWRO}, {0x14, bmDVDRWSR}, {0x1a, bmDVDPlusRW}, {0x1b, bmDVDPlusR},
  };
  for (const auto &[profile, code] : profiles)
    if (profile == Profile)
      return code;
  return bmUnknown;
}

// ============================================================================ WAVE files

TCDWaveInfo ReadCDWaveInfo(const QString &FileName)
{
  // Walks the RIFF chunks until the samples are found. Valid is set in one place, the data branch,
  // so the other ways out return info as it was constructed; callers must test Valid before using
  // the offsets.
  TCDWaveInfo info;
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return info;
  // "RIFF", a 4-byte size and "WAVE". The size field is not looked at; the walk goes by the real
  // file size.
  const QByteArray header = file.read(12);
  if (header.size() < 12 || !header.startsWith("RIFF") || header.mid(8, 4) != "WAVE")
    return info;
  bool formatOk = false;
  qint64 position = 12;
  const qint64 size = file.size();
  // A chunk needs at least its 8-byte header: a 4-letter name and a little-endian length.
  while (position + 8 <= size) {
    file.seek(position);
    const QByteArray chunk = file.read(8);
    if (chunk.size() < 8)
      break;
    const quint32 length = qFromLittleEndian<quint32>(chunk.constData() + 4);
    const qint64 body = position + 8;
    if (chunk.startsWith("fmt ")) {
      // 16 bytes hold the basic format and 26 reach past the tag of the sub-format; 40 is the full
      // extensible form, so a larger length does not cause a larger read.
      const QByteArray fmt = file.read(qMin<qint64>(length, 40));
      if (fmt.size() < 16)
        return info;
      quint16 tag = qFromLittleEndian<quint16>(fmt.constData());
      // WAVE_FORMAT_EXTENSIBLE names the format in its sub-format.
      if (tag == 0xFFFE && fmt.size() >= 26)
        tag = qFromLittleEndian<quint16>(fmt.constData() + 24);
      // Offsets in the chunk: tag at 0, channels at 2, sample rate at 4, bits per sample at 14.
      // Tag 1 is plain PCM.
      formatOk = tag == 1 && qFromLittleEndian<quint16>(fmt.constData() + 2) == 2 &&
                 qFromLittleEndian<quint32>(fmt.constData() + 4) == 44100 &&
                 qFromLittleEndian<quint16>(fmt.constData() + 14) == 16;
    } else if (chunk.startsWith("data")) {
      // The format must come before the samples; a data chunk met first makes the file invalid.
      if (!formatOk)
        return info;
      info.DataOffset = body;
      // A stream written before its length was known says 0 or all bits set: the rest of the file.
      const qint64 rest = size - body;
      // The length is also cut to what the file holds. In a file of 1044 bytes with samples from
      // 44, a length of 0, 0xFFFFFFFF or 5000 gives 1000, while 600 stays 600.
      info.DataSize = length == 0 || length == 0xFFFFFFFFu || qint64(length) > rest ? rest : qint64(length);
      // One stereo sample of 16 bits is 4 bytes; a partial one at the end is dropped, so 1002
      // becomes 1000.
      info.DataSize -= info.DataSize % 4;
      info.Valid = true;
      return info;
    }
    // Chunks are padded to an even length: a body at 44 of length 5 puts the next chunk at 50. The
    // sum is 64-bit, so a large length cannot wrap round and send the walk backwards.
    position = body + length + (length & 1);
  }
  return info;
}

// ============================================================================ the set of engines

namespace BurnEngineUnit_cpp {

// The writers of several engines as one list; the open one's engine does the work.
class TBurnEngineSet : public IBurnEngine
{
public:
  // Takes ownership. Devices are mapped to engines by index, so new engines go to the end and
  // existing indexes stay right.
  void Add(std::unique_ptr<IBurnEngine> Engine) { FEngines.push_back(std::move(Engine)); }

  QList<TBurnerDevice> ScanDevices() override
  {
    QList<TBurnerDevice> all;
    // Rebuilt with every scan; a device missing from the latest scan can no longer be opened. If
    // two engines report the same address, the later one owns it.
    FOwners.clear();
    for (size_t i = 0; i < FEngines.size(); ++i)
      for (const TBurnerDevice &device : FEngines[i]->ScanDevices()) {
        all << device;
        FOwners.insert(device.Address, int(i));
      }
    return all;
  }
  void Open(const TBurnerDevice &Device) override
  {
    // The previous writer is let go first, even if opening the new one then fails.
    Release(false);
    // Finds an owner only after ScanDevices has filled the map; an unknown address gives -1.
    const int owner = FOwners.value(Device.Address, -1);
    if (owner < 0)
      throw EBurnEngine(QStringLiteral("The writer %1 is not in the device list.").arg(Device.Address));
    FEngines[size_t(owner)]->Open(Device);
    // Set after the engine's Open has returned, so a failed opening leaves the set with no open
    // writer.
    FOpen = FEngines[size_t(owner)].get();
  }
  // The engine is asked too, because a successful Write or Blank releases its writer while FOpen
  // still points to the engine.
  bool IsOpen() const override { return FOpen && FOpen->IsOpen(); }
  void Release(bool Eject) override
  {
    if (FOpen)
      FOpen->Release(Eject);
    FOpen = nullptr;
  }
  QList<TBurnSpeed> GetSpeedList() override { return FOpen ? FOpen->GetSpeedList() : QList<TBurnSpeed>{bestSpeed()}; }
  void Write(const TBurnJob &Job, const TBurnCallbacks &Callbacks) override { opened().Write(Job, Callbacks); }
  void Blank(const TBlankJob &Job, const TBurnCallbacks &Callbacks) override { opened().Blank(Job, Callbacks); }

private:
  // Guards against a missing engine only. When the engine has already released its writer, its own
  // Write or Blank throws the same message.
  IBurnEngine &opened()
  {
    if (!FOpen)
      throw EBurnEngine(QStringLiteral("No writer is open."));
    return *FOpen;
  }

  std::vector<std::unique_ptr<IBurnEngine>> FEngines;
  // Device address to index in FEngines.
  QHash<QString, int> FOwners;
  // Points into FEngines without owning; null when nothing was opened through the set.
  IBurnEngine *FOpen = nullptr;
};

} // namespace BurnEngineUnit_cpp

// Without the variable, or with an empty one, libburn looks for the drives itself. Otherwise the
// setting is the complete list of writers.
std::unique_ptr<IBurnEngine> CreateBurnEngine()
{
  const QString setting = qEnvironmentVariable("LUMORA_BURN_DEVICES");
  if (setting.isEmpty())
    return std::make_unique<TLibburnEngine>();
  // "image:/tmp/a;/dev/sr0" puts the first entry in images and the second in drives. Empty entries
  // are skipped, so ";" gives a set without writers.
  QStringList images, drives;
  for (const QString &entry : setting.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    (entry.startsWith(QLatin1String("image")) ? images : drives) << entry;
  auto set = std::make_unique<TBurnEngineSet>();
  if (!images.isEmpty())
    set->Add(std::make_unique<TImageBurnEngine>(images));
  // The test matters: an engine with an empty address list would search for all drives instead of
  // using none.
  if (!drives.isEmpty())
    set->Add(std::make_unique<TLibburnEngine>(drives));
  return set;
}

// ============================================================================ TLibburnEngine

struct TLibburnEngine::TState
{
  // First member, so the library is started before the others exist and ended after they are gone.
  TLibburnUse Library;
  // Addresses to use; an empty list makes ScanDevices search for drives.
  QStringList Addresses;
  burn_drive_info *Infos = nullptr; // the open drive
  // Noted by Open; GetSpeedList needs it to choose between the CD and DVD units.
  int MediaType = bmUnknown;

  // Open grabs a single drive, so it is entry 0. Null means no writer is open.
  burn_drive *Drive() const { return Infos ? Infos[0].drive : nullptr; }
};

// Throws EBurnEngine when libburn cannot be started.
TLibburnEngine::TLibburnEngine(QStringList Addresses) : F(std::make_unique<TState>())
{
  F->Addresses = std::move(Addresses);
}

// The drive must be released while TState still holds the library, so it happens here, before the
// members are destroyed.
TLibburnEngine::~TLibburnEngine() { Release(false); }

QList<TBurnerDevice> TLibburnEngine::ScanDevices()
{
  // A scan must not meet a drive this program still holds.
  Release(false);
  // The search below fills this copy and leaves F->Addresses empty, so the next scan searches
  // again and finds drives attached since.
  QStringList addresses = F->Addresses;
  if (addresses.isEmpty()) {
    burn_drive_info *infos = nullptr;
    unsigned int count = 0;
    int done = 0;
    // burn_drive_scan returns 0 while it is still searching and has to be called again until it
    // ends.
    while ((done = burn_drive_scan(&infos, &count)) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (done > 0 && infos) {
      for (unsigned int i = 0; i < count; ++i) {
        char address[BURN_DRIVE_ADR_LEN] = {};
        // Only the addresses are kept; the drives are grabbed one at a time further down.
        if (burn_drive_get_adr(&infos[i], address) > 0)
          addresses << QString::fromLocal8Bit(address);
      }
    }
    // Freed before the second loop, which opens the same drives again by address.
    if (infos)
      burn_drive_info_free(infos);
  }
  QList<TBurnerDevice> devices;
  for (const QString &address : std::as_const(addresses)) {
    burn_drive_info *infos = nullptr;
    QByteArray name = address.toLocal8Bit();
    // The last argument 0 leaves an open tray alone; Open passes 1 to load it.
    if (burn_drive_scan_and_grab(&infos, name.data(), 0) == 1 && infos) {
      TBurnerDevice device = describeDrive(address, infos[0]);
      // Released after it was described and before the next one, without ejecting, so other
      // programs can use the drive again.
      burn_drive_release(infos[0].drive, 0);
      if (device.CanWrite)
        devices << device;
    } else {
      // A drive that is busy or gone is noted and left out; the scan goes on with the rest.
      LogMessage(QStringLiteral("Burn: the drive %1 could not be opened").arg(address), llWarning);
    }
    if (infos)
      burn_drive_info_free(infos);
  }
  drainMessages(nullptr);
  return devices;
}

void TLibburnEngine::Open(const TBurnerDevice &Device)
{
  // Done first, so a failure below leaves the engine with no drive open.
  Release(false);
  QByteArray name = Device.Address.toLocal8Bit();
  burn_drive_info *infos = nullptr;
  if (burn_drive_scan_and_grab(&infos, name.data(), 1) != 1 || !infos) {
    if (infos)
      burn_drive_info_free(infos);
    // The library's last error explains the refusal and is added to the exception after a blank.
    const QString reason = drainMessages(nullptr);
    throw EBurnEngine(QStringLiteral("The drive %1 could not be opened.%2")
                          .arg(Device.Address, reason.isEmpty() ? QString() : QStringLiteral(" ") + reason));
  }
  // The drive stays grabbed, and so its tray locked, until it is released.
  F->Infos = infos;
  // Read after the disc was loaded, so it can differ from the type in the caller's Device.
  F->MediaType = describeDrive(Device.Address, infos[0]).MediaType;
  drainMessages(nullptr);
}

bool TLibburnEngine::IsOpen() const { return F->Infos != nullptr; }

// Does nothing when no drive is open, which lets Open, ScanDevices and the destructor call it
// without a test.
void TLibburnEngine::Release(bool Eject)
{
  if (!F->Infos)
    return;
  // The drive goes before the info array, since the drive pointer is read from that array.
  burn_drive_release(F->Drive(), Eject ? 1 : 0);
  burn_drive_info_free(F->Infos);
  // IsOpen, Drive and a second Release go by this pointer.
  F->Infos = nullptr;
  drainMessages(nullptr);
}

QList<TBurnSpeed> TLibburnEngine::GetSpeedList()
{
  QList<TBurnSpeed> speeds;
  burn_drive *drive = F->Drive();
  if (!drive)
    return {bestSpeed()};
  // Several entries of the drive's list can carry the same rate; rates are kept once and then
  // sorted from slow to fast.
  burn_speed_descriptor *list = nullptr;
  QList<int> rates;
  if (burn_drive_get_speedlist(drive, &list) > 0) {
    for (burn_speed_descriptor *item = list; item; item = item->next)
      if (item->write_speed > 0 && !rates.contains(item->write_speed))
        rates << item->write_speed;
    // The list belongs to the caller and is freed by the library's own function; the rates were
    // copied out.
    burn_drive_free_speedlist(&list);
  }
  std::sort(rates.begin(), rates.end());
  const double unit = BurnMedia::IsDVD(F->MediaType) ? kDVDSpeed1x : kCDSpeed1x;
  for (int rate : std::as_const(rates)) {
    // 4234 kB/s over 176.4 rounds to 24. A rate of 50 would round to 0 and is raised to 1.
    const int factor = qMax(1, int(std::lround(rate / unit)));
    speeds << TBurnSpeed{factor, rate, speedText(factor, rate)};
  }
  if (speeds.isEmpty())
    speeds << bestSpeed();
  return speeds;
}

namespace BurnEngineUnit_cpp {

// Track counts from 0 in libburn, so 1 is added for display. States without a text give an empty
// string, which followDrive does not log.
QString driveStateText(enum burn_drive_status Status, int Track, int Tracks)
{
  switch (Status) {
  case BURN_DRIVE_WRITING: return QStringLiteral("Writing track %1 of %2").arg(Track + 1).arg(Tracks);
  case BURN_DRIVE_WRITING_LEADIN: return QStringLiteral("Writing the lead-in");
  case BURN_DRIVE_WRITING_LEADOUT: return QStringLiteral("Writing the lead-out");
  case BURN_DRIVE_WRITING_PREGAP: return QStringLiteral("Writing the pause before track %1").arg(Track + 1);
  case BURN_DRIVE_CLOSING_TRACK: return QStringLiteral("Closing track %1").arg(Track + 1);
  case BURN_DRIVE_CLOSING_SESSION: return QStringLiteral("Closing the session");
  case BURN_DRIVE_ERASING: return QStringLiteral("Erasing the disc");
  default: return QString();
  }
}

// Waits for the drive to finish what it was told, reporting its progress.
void followDrive(burn_drive *Drive, const TBurnCallbacks &Callbacks, const QList<int> &TrackSectors)
{
  burn_progress progress{};
  // libburn works in its own thread after a write or erase call, so the status has to be polled.
  enum burn_drive_status status = burn_drive_get_status(Drive, &progress);
  // Waits at most 600 times 50 ms, 30 seconds, for the operation to leave its starting state.
  for (int i = 0; status == BURN_DRIVE_SPAWNING && i < 600; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    status = burn_drive_get_status(Drive, &progress);
  }
  // The state is polled ten times a second; comparing with the last text logs it once per change.
  QString lastState;
  while (status != BURN_DRIVE_IDLE) {
    const QString state = driveStateText(status, progress.track, progress.tracks);
    if (!state.isEmpty() && state != lastState)
      log(Callbacks, blkInformation, state);
    lastState = state;
    // An erase, or a call without track lengths, uses the library's own count, in 64 bits so that
    // the multiplication by 100 cannot overflow. An unknown total shows 0.
    if (status == BURN_DRIVE_ERASING || TrackSectors.isEmpty()) {
      report(Callbacks.Progress, progress.sectors > 0 ? int(qint64(progress.sector) * 100 / progress.sectors) : 0);
    } else if (status == BURN_DRIVE_WRITING && progress.track >= 0 && progress.track < TrackSectors.size()) {
      // Percent of the current track: with lengths 1000, 500 and 300 and track index 2, start is
      // 1500, and sector 1650 gives 150 * 100 / 300 = 50. Results outside 0 to 100 are clamped by
      // report.
      qint64 start = 0;
      for (int i = 0; i < progress.track; ++i)
        start += TrackSectors.at(i);
      // At least 1, so a track of length 0 does not divide by zero.
      const qint64 length = qMax(1, TrackSectors.at(progress.track));
      report(Callbacks.Progress, int((progress.sector - start) * 100 / length));
    }
    // buffer_available is the free part: capacity 1000 with 250 available is 75 percent full. qMin
    // keeps the result from going below 0.
    if (progress.buffer_capacity > 0)
      report(Callbacks.Buffer,
             int(qint64(progress.buffer_capacity - qMin(progress.buffer_available, progress.buffer_capacity)) * 100 /
                 progress.buffer_capacity));
    // Emptied in every round, so the library's messages reach the log while the drive works.
    drainMessages(&Callbacks);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    status = burn_drive_get_status(Drive, &progress);
  }
}

} // namespace BurnEngineUnit_cpp

void TLibburnEngine::Write(const TBurnJob &Job, const TBurnCallbacks &Callbacks)
{
  burn_drive *drive = F->Drive();
  if (!drive)
    throw EBurnEngine(QStringLiteral("No writer is open."));
  // A full disc is refused here, so a used rewritable one has to be blanked before it.
  const enum burn_disc_status status = settledStatus(drive);
  if (status != BURN_DISC_BLANK && status != BURN_DISC_APPENDABLE)
    throw EBurnEngine(QStringLiteral("The disc in the drive cannot be written."));
  TLibburnDisc disc;
  // Every file is opened and checked before the drive is told anything; one bad file ends the
  // write with the disc untouched.
  for (const TBurnTrack &track : Job.Tracks)
    disc.AddWaveTrack(track.FileName);
  if (Job.CDText())
    attachCDText(disc.Session(), disc.Tracks(), Job);
  // Asked after the sources are attached, because the length of a track comes from its source.
  QList<int> sectors;
  for (burn_track *track : disc.Tracks())
    sectors << burn_track_get_sectors(track);

  // Frees the options on every way out, including the exceptions below.
  struct TOptions
  {
    burn_write_opts *Opts;
    ~TOptions() { burn_write_opts_free(Opts); }
  } options{burn_write_opts_new(drive)};
  if (!options.Opts)
    throw EBurnEngine(QStringLiteral("The burning library is out of memory."));
  // Modes other than track-at-once are written session-at-once, the type whose lead-in can carry
  // CD-TEXT.
  if (Job.WriteMode == bwmTrackAtOnce)
    burn_write_opts_set_write_type(options.Opts, BURN_WRITE_TAO, BURN_BLOCK_RAW0);
  else
    burn_write_opts_set_write_type(options.Opts, BURN_WRITE_SAO, BURN_BLOCK_SAO);
  burn_write_opts_set_simulate(options.Opts, Job.TestWrite ? 1 : 0);
  // Asks for the drive's protection against a buffer that runs empty.
  burn_write_opts_set_underrun_proof(options.Opts, 1);
  burn_write_opts_set_perform_opc(options.Opts, 0);
  // No further session may follow: the disc is closed.
  burn_write_opts_set_multi(options.Opts, 0);
  // 0 for reading asks for the maximum; the write speed is in kB/s, with 0 from the "Maximum"
  // entry meaning the same.
  burn_drive_set_speed(drive, 0, Job.Speed.SpeedInSize);

  char reasons[BURN_REASONS_LEN] = {};
  // Checks options, tracks and medium together before the laser is used; the reasons text is
  // filled on refusal.
  if (burn_precheck_write(options.Opts, disc.Disc(), reasons, 0) <= 0) {
    drainMessages(&Callbacks);
    QString why = QString::fromLocal8Bit(reasons).trimmed();
    // The library's list of reasons may end in commas.
    while (why.endsWith(QLatin1Char(',')))
      why.chop(1);
    throw EBurnEngine(
        QStringLiteral("The drive refused the write: %1").arg(why.isEmpty() ? QStringLiteral("no reason given") : why));
  }
  log(Callbacks, blkInformation,
      Job.TestWrite ? QStringLiteral("Test writing %1 tracks").arg(Job.Tracks.size())
                    : QStringLiteral("Writing %1 tracks").arg(Job.Tracks.size()));
  // Returns at once; disc and options must stay alive until followDrive has seen the drive idle.
  burn_disc_write(options.Opts, disc.Disc());
  followDrive(drive, Callbacks, sectors);
  // An idle drive does not mean success, so the result is asked separately.
  const bool wroteWell = burn_drive_wrote_well(drive) != 0;
  const QString lastError = drainMessages(&Callbacks);
  if (!wroteWell)
    throw EBurnEngine(QStringLiteral("Writing the disc failed.%1")
                          .arg(lastError.isEmpty() ? QString() : QStringLiteral(" ") + lastError));
  log(Callbacks, blkInformation, QStringLiteral("The disc was written"));
  // Ejects, after a test write too. When an exception left earlier, the drive stays grabbed until
  // Release, the next Open or scan, or the destructor.
  Release(true);
}

void TLibburnEngine::Blank(const TBlankJob &Job, const TBurnCallbacks &Callbacks)
{
  burn_drive *drive = F->Drive();
  if (!drive)
    throw EBurnEngine(QStringLiteral("No writer is open."));
  // Called for the waiting alone; whether the disc can be erased is asked next.
  settledStatus(drive);
  if (!burn_disc_erasable(drive))
    throw EBurnEngine(QStringLiteral("The disc in the drive cannot be erased."));
  burn_drive_set_speed(drive, 0, Job.Speed.SpeedInSize);
  log(Callbacks, blkInformation, Job.FullErase ? QStringLiteral("Full erase") : QStringLiteral("Fast erase"));
  // The second argument means fast: 1 clears just enough to make the disc blank, 0 the whole disc.
  burn_disc_erase(drive, Job.FullErase ? 0 : 1);
  // The empty list makes followDrive use the library's own sector counts.
  followDrive(drive, Callbacks, {});
  const QString lastError = drainMessages(&Callbacks);
  if (!lastError.isEmpty())
    throw EBurnEngine(QStringLiteral("Erasing the disc failed. %1").arg(lastError));
  Release(Job.EjectAfter);
}

QByteArray TLibburnEngine::MakeCDTextPacks(const TBurnJob &Job)
{
  // Declared before the disc, so the library outlives the objects made with it. No drive is
  // needed.
  const TLibburnUse library;
  TLibburnDisc disc;
  // Tracks without samples are enough, but their number must match the job for the texts to find
  // their places.
  for (int i = 0; i < Job.Tracks.size(); ++i)
    disc.AddTrack();
  attachCDText(disc.Session(), disc.Tracks(), Job);
  unsigned char *packs = nullptr;
  int count = 0;
  if (burn_cdtext_from_session(disc.Session(), &packs, &count, 0) <= 0 || !packs) {
    drainMessages(nullptr);
    throw EBurnEngine(QStringLiteral("The CD-TEXT of the disc could not be made (the texts may be too long)."));
  }
  // A CD-TEXT pack is 18 bytes, so 3 packs give 54. The bytes are copied, since the library's
  // buffer is freed next.
  QByteArray bytes(reinterpret_cast<const char *>(packs), count * 18);
  // The library allocates the packs with malloc.
  free(packs);
  return bytes;
}

// ============================================================================ TImageBurnEngine

namespace BurnEngineUnit_cpp {

struct TImageKind
{
  const char *Prefix;
  int MediaType;
};
// Read both ways: the constructor goes from prefix to media type, deviceOf from media type back to
// prefix. A media type may therefore appear once only, or the address would be rebuilt with the
// wrong prefix.
constexpr TImageKind kImageKinds[] = {
    {"image-cdrw:", bmCDRW}, {"image-dvd:", bmDVDR}, {"image-empty:", bmEmpty}, {"image:", bmCDR}};

// Minutes, seconds and blocks as cue sheets write them. At 75 blocks per second, 4580 gives
// "01:01:05"; minutes run on past 59.
QString msf(qint64 Blocks)
{
  return QString::asprintf("%02lld:%02lld:%02lld", Blocks / (60 * kBlocksPerSecond), Blocks / kBlocksPerSecond % 60,
                           Blocks % kBlocksPerSecond);
}

// Cue sheets have no escapes: a quote in a title becomes an apostrophe.
QString cueText(const QString &Text) { return withoutControls(Text).replace(QLatin1Char('"'), QLatin1Char('\'')); }

// Rounds up to whole audio blocks: with 2352 bytes each, 2353 bytes are 2 blocks. A missing file
// has size 0 and gives 0.
qint64 imageBlocks(const QString &Bin) { return (QFileInfo(Bin).size() + kAudioBlockBytes - 1) / kAudioBlockBytes; }

} // namespace BurnEngineUnit_cpp

TImageBurnEngine::TImageBurnEngine(QStringList Entries)
{
  for (const QString &entry : Entries)
    for (const TImageKind &kind : kImageKinds)
      if (entry.startsWith(QLatin1String(kind.Prefix))) {
        // "image-cdrw:/tmp/disc" becomes the base "/tmp/disc" with bmCDRW. An entry matching no
        // prefix is dropped.
        FWriters << TWriter{entry.mid(int(qstrlen(kind.Prefix))), kind.MediaType};
        break;
      }
}

TImageBurnEngine::~TImageBurnEngine() = default;

// Computed anew from the files at each call, so a write or blank shows up without stored state.
TBurnerDevice TImageBurnEngine::deviceOf(const TWriter &Writer) const
{
  TBurnerDevice device;
  for (const TImageKind &kind : kImageKinds)
    if (kind.MediaType == Writer.MediaType) {
      device.Address = QLatin1String(kind.Prefix) + Writer.Base;
      break;
    }
  device.Description = QStringLiteral("Image writer (BIN/CUE)");
  device.CanWrite = true;
  device.MediaType = Writer.MediaType;
  device.DiscUsable = Writer.MediaType != bmEmpty;
  if (device.DiscUsable) {
    device.TotalBlocks = BurnMedia::IsDVD(Writer.MediaType) ? kDVDBlocks : kCDBlocks;
    // The cue sheet marks a written disc, because Write puts it in place last.
    const bool written = QFileInfo::exists(Writer.Base + QStringLiteral(".cue"));
    // At least 1, so a cue sheet beside an empty or missing .bin still makes the disc count as not
    // blank.
    const qint64 used = written ? qMax<qint64>(1, imageBlocks(Writer.Base + QStringLiteral(".bin"))) : 0;
    // An image larger than the disc gives 0 rather than a negative value.
    device.FreeBlocks = qMax<qint64>(0, device.TotalBlocks - used);
  }
  device.TrackAtOnce = device.SessionAtOnce = device.DiscAtOncePQ = device.DiscAtOnceRawPW = true;
  device.TestWrite = true;
  device.CurrentSpeed = int(std::lround(24 * kCDSpeed1x));
  return device;
}

QList<TBurnerDevice> TImageBurnEngine::ScanDevices()
{
  QList<TBurnerDevice> devices;
  for (const TWriter &writer : std::as_const(FWriters))
    devices << deviceOf(writer);
  return devices;
}

void TImageBurnEngine::Open(const TBurnerDevice &Device)
{
  Release(false);
  // The full address with its prefix is compared, so one base name listed as two kinds of disc
  // stays two writers.
  for (int i = 0; i < FWriters.size(); ++i)
    if (deviceOf(FWriters.at(i)).Address == Device.Address) {
      FOpen = i;
      return;
    }
  throw EBurnEngine(QStringLiteral("The writer %1 is not in the device list.").arg(Device.Address));
}

void TImageBurnEngine::Release(bool Eject)
{
  if (FOpen < 0)
    return;
  // FOperations records ejects, writes and blanks as text lines.
  if (Eject)
    FOperations << QStringLiteral("eject %1").arg(FWriters.at(FOpen).Base);
  FOpen = -1;
}

QList<TBurnSpeed> TImageBurnEngine::GetSpeedList()
{
  // With no writer open, the CD speeds are offered.
  const bool dvd = FOpen >= 0 && BurnMedia::IsDVD(FWriters.at(FOpen).MediaType);
  QList<TBurnSpeed> speeds;
  for (int factor : dvd ? QList<int>{1, 2, 4, 8, 16} : QList<int>{4, 8, 16, 24, 48}) {
    // 24x on a CD gives 4233.6, rounded to 4234; 4x on a DVD gives 5540.
    const int rate = int(std::lround(factor * (dvd ? kDVDSpeed1x : kCDSpeed1x)));
    speeds << TBurnSpeed{factor, rate, speedText(factor, rate)};
  }
  return speeds;
}

// Describes one BIN file with the tracks back to back. TrackBlocks must hold the block count of
// each track in job order; the shorter of the two lists ends the sheet.
QString TImageBurnEngine::CueSheet(const TBurnJob &Job, const QString &BinName, const QList<qint64> &TrackBlocks)
{
  QString cue = QStringLiteral("REM Written by Lumora 2007\n");
  if (Job.CDText())
    cue += QStringLiteral("TITLE \"%1\"\nPERFORMER \"%2\"\n").arg(cueText(Job.DiscTitle), cueText(Job.DiscPerformer));
  cue += QStringLiteral("FILE \"%1\" BINARY\n").arg(cueText(BinName));
  qint64 start = 0;
  for (int i = 0; i < Job.Tracks.size() && i < TrackBlocks.size(); ++i) {
    cue += QStringLiteral("  TRACK %1 AUDIO\n").arg(i + 1, 2, 10, QLatin1Char('0'));
    if (Job.CDText())
      cue += QStringLiteral("    TITLE \"%1\"\n    PERFORMER \"%2\"\n")
                 .arg(cueText(Job.Tracks.at(i).Title), cueText(Job.Tracks.at(i).Performer));
    // The position is counted from the start of the BIN file. After a first track of 750 blocks,
    // the second starts at 00:10:00 at 75 blocks per second.
    cue += QStringLiteral("    INDEX 01 %1\n").arg(msf(start));
    start += TrackBlocks.at(i);
  }
  return cue;
}

void TImageBurnEngine::Write(const TBurnJob &Job, const TBurnCallbacks &Callbacks)
{
  if (FOpen < 0)
    throw EBurnEngine(QStringLiteral("No writer is open."));
  // A copy, so the names stay at hand after Release has reset FOpen.
  const TWriter writer = FWriters.at(FOpen);
  const TBurnerDevice device = deviceOf(writer);
  if (!device.DiscUsable)
    throw EBurnEngine(QStringLiteral("There is no disc in the writer."));
  // One used block is enough to refuse; an image disc cannot be appended to.
  if (device.FreeBlocks != device.TotalBlocks)
    throw EBurnEngine(QStringLiteral("The disc in the writer is not blank."));
  // What libburn answers for audio on anything but a CD.
  if (BurnMedia::IsDVD(device.MediaType))
    throw EBurnEngine(QStringLiteral("The drive refused the write: audio track prohibited by non-CD"));
  // A first pass checks and measures all tracks, so an unsuitable file or too long a job fails
  // before a file is created.
  QList<TCDWaveInfo> waves;
  QList<qint64> blocks;
  qint64 total = 0;
  for (const TBurnTrack &track : Job.Tracks) {
    const TCDWaveInfo wave = ReadCDWaveInfo(track.FileName);
    if (!wave.Valid)
      throw EBurnEngine(QStringLiteral("%1 is not a WAVE file of 44.1 kHz 16-bit stereo samples.").arg(track.FileName));
    waves << wave;
    // Rounded up to whole blocks, as each track is padded to one: 2400 bytes need 2 blocks of
    // 2352.
    blocks << (wave.DataSize + kAudioBlockBytes - 1) / kAudioBlockBytes;
    total += blocks.last();
  }
  if (total > device.TotalBlocks)
    throw EBurnEngine(QStringLiteral("The tracks do not fit on the disc."));
  // Recorded before the writing starts, so a write that fails later is in the list too.
  FOperations << QStringLiteral("write %1 mode %2 test %3 tracks %4")
                     .arg(writer.Base)
                     .arg(Job.WriteMode)
                     .arg(Job.TestWrite ? 1 : 0)
                     .arg(Job.Tracks.size());
  log(Callbacks, blkInformation,
      Job.TestWrite ? QStringLiteral("Test writing %1 tracks").arg(Job.Tracks.size())
                    : QStringLiteral("Writing %1 tracks").arg(Job.Tracks.size()));
  const QString binName = writer.Base + QStringLiteral(".bin"), cueName = writer.Base + QStringLiteral(".cue");
  // Written beside the disc's names and renamed at the end: a failure leaves no disc behind.
  const QString partName =
      writer.Base + QStringLiteral(".") + TVXAClassHelper::NewGUIDString() + QStringLiteral(".part");
  QFile bin(partName);
  // NewOnly refuses a name that exists. A test write skips the opening, and bin stays closed
  // throughout.
  if (!Job.TestWrite && !bin.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    throw EBurnEngine(QStringLiteral("The image %1 could not be created.").arg(partName));
  // The inner try removes the partial file first; the outer wrapper then turns foreign exceptions
  // into engine errors.
  translatingErrors([&] {
    try {
      for (int i = 0; i < Job.Tracks.size(); ++i) {
        log(Callbacks, blkInformation, QStringLiteral("Writing track %1 of %2").arg(i + 1).arg(Job.Tracks.size()));
        QFile source(Job.Tracks.at(i).FileName);
        // Starts at the samples, past the RIFF header found in the first pass.
        if (!source.open(QIODevice::ReadOnly) || !source.seek(waves.at(i).DataOffset))
          throw EBurnEngine(QStringLiteral("%1 could not be read.").arg(Job.Tracks.at(i).FileName));
        qint64 left = waves.at(i).DataSize;
        report(Callbacks.Progress, 0);
        while (left > 0) {
          // Bounded by what is left, so chunks behind the samples are not copied into the image.
          const QByteArray chunk = source.read(qMin<qint64>(left, 64 * kAudioBlockBytes));
          // The file became shorter or unreadable since it was measured; without this the loop
          // would not end.
          if (chunk.isEmpty())
            throw EBurnEngine(QStringLiteral("%1 could not be read.").arg(Job.Tracks.at(i).FileName));
          if (!Job.TestWrite && bin.write(chunk) != chunk.size())
            throw EBurnEngine(QStringLiteral("The image %1 could not be written.").arg(partName));
          left -= chunk.size();
          // Percent of this track, starting again at 0 with the next one.
          report(Callbacks.Progress, int((waves.at(i).DataSize - left) * 100 / qMax<qint64>(1, waves.at(i).DataSize)));
          report(Callbacks.Buffer, 100);
        }
        // Fills the last block with silence: 2400 bytes in 2 blocks of 2352 need 2304 zeros. The
        // INDEX times of the cue sheet rely on every track starting at a block boundary.
        const qint64 pad = blocks.at(i) * kAudioBlockBytes - waves.at(i).DataSize;
        if (!Job.TestWrite && pad > 0 && bin.write(QByteArray(int(pad), '\0')) != pad)
          throw EBurnEngine(QStringLiteral("The image %1 could not be written.").arg(partName));
      }
      // A test write has read all sources by now. The return leaves the lambda alone, so the
      // closing log line and the Release still follow.
      if (Job.TestWrite)
        return;
      // Brings out a write error, such as a full disk, while the image still has its temporary
      // name.
      if (!bin.flush())
        throw EBurnEngine(QStringLiteral("The image %1 could not be written.").arg(partName));
      bin.close();
      // Collects the sheet in a temporary file; the real name appears with commit.
      QSaveFile cue(cueName);
      if (!cue.open(QIODevice::WriteOnly))
        throw EBurnEngine(QStringLiteral("The cue sheet %1 could not be created.").arg(cueName));
      // CD-TEXT is ISO-8859-1 on a disc, and so cue sheets hold it.
      cue.write(CueSheet(Job, QFileInfo(binName).fileName(), blocks).toLatin1());
      // The image takes its name before the cue sheet does, so a sheet does not appear without its
      // image. An existing .bin is not overwritten.
      if (!LumoraFileOps::MoveNoReplace(partName, binName))
        throw EBurnEngine(QStringLiteral("The image %1 could not be written: the name is taken.").arg(binName));
      if (!cue.commit()) {
        // Without its cue sheet the image would block the name for the next write.
        QFile::remove(binName);
        throw EBurnEngine(QStringLiteral("The cue sheet %1 could not be written.").arg(cueName));
      }
    } catch (...) {
      // Closed before the removal, since some systems do not delete an open file. After the
      // rename, or in a test write, there is no file of this name and the removal has no effect.
      bin.close();
      QFile::remove(partName);
      throw;
    }
  });
  report(Callbacks.Buffer, 0);
  log(Callbacks, blkInformation,
      Job.TestWrite ? QStringLiteral("The test write ended; nothing was written")
                    : QStringLiteral("The disc was written"));
  // Ejects as a drive would, after a test write as well.
  Release(true);
}

void TImageBurnEngine::Blank(const TBlankJob &Job, const TBurnCallbacks &Callbacks)
{
  if (FOpen < 0)
    throw EBurnEngine(QStringLiteral("No writer is open."));
  const TWriter writer = FWriters.at(FOpen);
  // Of the image kinds, the "image-cdrw:" disc is the one that passes.
  if (!BurnMedia::IsRewritable(writer.MediaType))
    throw EBurnEngine(QStringLiteral("The disc in the writer cannot be erased."));
  FOperations << QStringLiteral("blank %1 %2")
                     .arg(writer.Base, Job.FullErase ? QStringLiteral("full") : QStringLiteral("fast"));
  log(Callbacks, blkInformation, Job.FullErase ? QStringLiteral("Full erase") : QStringLiteral("Fast erase"));
  report(Callbacks.Progress, 0);
  // Only the disc's own two files: the image is the disc.
  for (const QString &suffix : {QStringLiteral(".cue"), QStringLiteral(".bin")}) {
    const QString name = writer.Base + suffix;
    // A missing file is no error, so blanking a disc that is already blank succeeds.
    if (QFileInfo::exists(name) && !QFile::remove(name))
      throw EBurnEngine(QStringLiteral("Erasing the disc failed: %1 could not be removed.").arg(name));
  }
  report(Callbacks.Progress, 100);
  Release(Job.EjectAfter);
}

// ============================================================================ running on a thread

void BurnOperation::Run(const std::function<void(const TBurnCallbacks &)> &Work, const TBurnCallbacks &Callbacks)
{
  // Lives on the calling thread; each report of the worker is a call queued to it.
  QObject relay;
  // Copied into the queue lambda, so the worker's callbacks refer to the relay without owning it.
  QPointer<QObject> target(&relay);
  const auto queue = [target](std::function<void()> Call) {
    QMetaObject::invokeMethod(target.data(), std::move(Call), Qt::QueuedConnection);
  };
  // Callbacks that are not set stay unset here, so report and log skip them on the worker without
  // queuing anything.
  TBurnCallbacks queued;
  if (Callbacks.Progress)
    queued.Progress = [queue, call = Callbacks.Progress](int Percent) { queue([call, Percent] { call(Percent); }); };
  if (Callbacks.Buffer)
    queued.Buffer = [queue, call = Callbacks.Buffer](int Percent) { queue([call, Percent] { call(Percent); }); };
  if (Callbacks.Log)
    queued.Log = [queue, call = Callbacks.Log](TBurnLogKind Kind, const QString &Text) {
      // Captures copies, because the call runs later, when the worker's own text may be gone.
      queue([call, Kind, Text] { call(Kind, Text); });
    };
  // Written by the worker and read after wait(), so the two threads do not touch it at the same
  // time.
  std::exception_ptr error;
  // Capturing by reference works because Run does not return before the worker has ended.
  std::unique_ptr<QThread> worker(QThread::create([&] {
    try {
      translatingErrors([&] { Work(queued); });
    } catch (...) {
      // An exception must not leave the thread function, as that would end the program; it is
      // carried over instead.
      error = std::current_exception();
    }
  }));
  QEventLoop loop;
  // Connected before the start and queued, so a worker that ends before the loop runs still makes
  // it quit.
  QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  worker->start();
  // Handles the calling thread's events meanwhile: the queued reports arrive and windows stay
  // alive, so user actions can also run before Run returns.
  loop.exec();
  // The finished signal comes shortly before the thread has really ended, and destroying a running
  // QThread is fatal.
  worker->wait();
  // The reports queued before the end.
  QCoreApplication::sendPostedEvents(&relay);
  // Thrown after the last reports were delivered, so the log is complete when the caller handles
  // the failure.
  if (error)
    std::rethrow_exception(error);
}
