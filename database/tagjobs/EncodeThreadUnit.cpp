/*
 * Turns a list of audio files and CD tracks into WAV, MP3, FLAC or Ogg files on a worker thread.
 * Execute decodes one item after another to 16-bit PCM, which goes into a WAV file or through a
 * pipe to an outside encoder, and the finished file is then renamed to its output name. Later
 * passes over the whole list bring the tags to the outputs and run a gain tool on them. The passes
 * are joined by FOutputs, which has one slot per list item and leaves the slot of a failed item
 * empty. FLock guards the outputs, errors and progress, which the getters hand out as copies. The
 * wait thread object passes progress and the end of the work to its own thread by queued calls.
 */
#include "database/tagjobs/EncodeThreadUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "audiofile/VXATagWriteBackUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/FileOps.h"
#include "platform/cdio/CDAudioReader.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <exception>
#include <iterator>

namespace {

// Shortest gap between two progress reports that are not forced, so about five a second at most.
constexpr qint64 KReportIntervalMs = 200;
// Samples waiting in the pipe to an encoder before the decoder is held back.
constexpr qint64 KMaxPendingBytes = 1 << 20;

// The hour test uses the rounded value, so 3599.6 seconds becomes 3600 and counts as an hour.
// Negative input gives 0.
QString FormatSeconds(double Seconds)
{
  const qint64 Whole = std::llround(std::max(0.0, Seconds));
  return TVXAClassHelper::FormatDuration(Whole >= 3600, Whole);
}

// A canonical WAV header for 16-bit PCM. DataSize 0xFFFFFFFF stands for "until the stream ends".
QByteArray WavHeader(int SampleRate, int Channels, quint32 DataSize)
{
  // 12 bytes of RIFF header, 24 of the "fmt " chunk and 8 of the "data" chunk header make 44.
  // EncodeFile relies on this size when it works out the length of the samples from the file size.
  QByteArray Header(44, '\0');
  char *P = Header.data();
  auto Put32 = [](char *At, quint32 Value) { qToLittleEndian(Value, At); };
  auto Put16 = [](char *At, quint16 Value) { qToLittleEndian(Value, At); };
  memcpy(P, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 1000 bytes of samples give 1036. The
  // open-ended marker is passed on as it is, because adding 36 would wrap it round to 35.
  Put32(P + 4, DataSize == 0xFFFFFFFFu ? DataSize : DataSize + 36);
  memcpy(P + 8, "WAVEfmt ", 8);
  Put32(P + 16, 16);
  // Format tag 1 is uncompressed PCM.
  Put16(P + 20, 1);
  Put16(P + 22, static_cast<quint16>(Channels));
  Put32(P + 24, static_cast<quint32>(SampleRate));
  // Bytes per second, two bytes per sample: 44100 Hz in stereo gives 176400. The block size
  // further down is one frame, 4 bytes in stereo.
  Put32(P + 28, static_cast<quint32>(SampleRate * Channels * 2));
  Put16(P + 32, static_cast<quint16>(Channels * 2));
  Put16(P + 34, 16);
  memcpy(P + 36, "data", 4);
  Put32(P + 40, DataSize);
  return Header;
}

// Count is in samples over all channels, not in frames. Values outside -1 to 1 are clamped first,
// since the conversion to 16 bits would otherwise wrap a loud peak to the opposite sign. 1.0 gives
// 32767 and -1.0 gives -32767.
void FloatToPcm16(const float *Samples, qint64 Count, QByteArray &Out)
{
  Out.resize(Count * 2);
  char *P = Out.data();
  for (qint64 I = 0; I < Count; ++I) {
    const float Clamped = std::clamp(Samples[I], -1.0f, 1.0f);
    const auto Value = static_cast<qint16>(std::lrint(Clamped * 32767.0f));
    qToLittleEndian(Value, P + I * 2);
  }
}

// Reads at most the last 4000 bytes, since the reason for a failure usually stands at the end of
// the output. A file that cannot be opened gives an empty text.
QString ProgramOutput(const QString &ErrorFile)
{
  QFile File(ErrorFile);
  if (!File.open(QIODevice::ReadOnly))
    return QString();
  const qint64 Size = File.size();
  if (Size > 4000)
    File.seek(Size - 4000);
  return QString::fromLocal8Bit(File.readAll()).trimmed();
}

// Canonical paths see through symbolic links, but Qt returns an empty one for a missing file, so
// two different missing files would compare as equal. Unless both exist, the cleaned absolute
// names are compared instead.
bool IsSameFile(const QString &A, const QString &B)
{
  const QFileInfo First(A), Second(B);
  if (First.exists() && Second.exists())
    return First.canonicalFilePath() == Second.canonicalFilePath();
  return QDir::cleanPath(First.absoluteFilePath()) == QDir::cleanPath(Second.absoluteFilePath());
}

// A CD track through the paranoia reader, reported as the decoder reports a file. KnownFrames
// receives the track's length before the first block.
template <typename TOnPcm>
TGstDecodeResult EncodeReadCDTrack(const QString &Device, int Track, std::int64_t &KnownFrames, TOnPcm &OnPcm,
                                   const std::atomic<bool> *Abort)
{
  TGstDecodeResult Result;
  // The format is set here because the reader's callbacks bring frame counts and samples, but no
  // format.
  Result.Format.SampleRate = CDDriveAccess::kCDSampleRate;
  Result.Format.Channels = CDDriveAccess::kCDChannels;
  QByteArray Block;
  const CDDriveAccess::TCDTrackReadResult Read = CDDriveAccess::ReadAudioTrack(
      Device, Track,
      [&](std::int64_t TotalFrames) {
        // Kept for the first call of OnPcm, which can then put the exact length into the WAV
        // header.
        KnownFrames = TotalFrames;
        // Frames to nanoseconds: 441000 frames at 44100 per second are 10 seconds, or 10000000000
        // ns.
        Result.Format.DurationNs = TotalFrames * 1000000000LL / CDDriveAccess::kCDSampleRate;
      },
      [&](const char *Pcm, std::int64_t Frames) {
        Block = QByteArray::fromRawData(Pcm, static_cast<qsizetype>(Frames * CDDriveAccess::kCDChannels * 2));
        return OnPcm(Result.Format, Block, Frames);
      },
      Abort);
  Result.FramesDecoded = Read.Frames;
  if (Read.Aborted)
    Result.Code = TGstDecodeError::Aborted;
  else if (!Read.Ok) {
    // Whatever went wrong in the reader becomes this one code, with the reader's own text kept for
    // the log. An abort is tested before it, because EncodeFile reports no error for the code
    // Aborted.
    Result.Code = TGstDecodeError::OpenFailed;
    Result.Text = Read.Error;
  }
  return Result;
}

} // namespace

// ============================================================================ parameters

TEncodeParams::TEncodeParams(const TEncodeParams &Other) { *this = Other; }

// The copy constructor comes through here too, and the worker gets its parameters by that copy. A
// field added to the class has to be added to this list, or the worker runs with the field's
// default. The list of files is filled through its own Assign instead of a plain assignment.
TEncodeParams &TEncodeParams::operator=(const TEncodeParams &Other)
{
  if (this == &Other)
    return *this;
  LamePresetParams = Other.LamePresetParams;
  LamePath = Other.LamePath;
  LameCustomParams = Other.LameCustomParams;
  FLACPath = Other.FLACPath;
  OggEncPath = Other.OggEncPath;
  FLACCompression = Other.FLACCompression;
  OggQuality = Other.OggQuality;
  OutputFolder = Other.OutputFolder;
  Format = Other.Format;
  FileList.Assign(Other.FileList, false);
  UseMP3Gain = Other.UseMP3Gain;
  MP3GainPath = Other.MP3GainPath;
  MP3UseTrackGain = Other.MP3UseTrackGain;
  VerboseMP3Gain = Other.VerboseMP3Gain;
  UseVorbisGain = Other.UseVorbisGain;
  VorbisGainPath = Other.VorbisGainPath;
  VorbisUseTrackGain = Other.VorbisUseTrackGain;
  VerboseVorbisGain = Other.VerboseVorbisGain;
  UseFLACGain = Other.UseFLACGain;
  MetaFlacPath = Other.MetaFlacPath;
  VerboseFLACGain = Other.VerboseFLACGain;
  ApplyTagFiles = Other.ApplyTagFiles;
  TempTrackFiles = Other.TempTrackFiles;
  ReplaceExisting = Other.ReplaceExisting;
  return *this;
}

// The preset number is the index into the table, so the order of the entries must not change. 5
// gives "-b 320"; -1 and 9 lie outside and give "-b 192".
QString LamePresetToParams(int Preset)
{
  // Preset 3 and every unknown preset give 192 kbit/s.
  static const char *const KPresetParams[] = {"-b 96",
                                              "-b 128",
                                              "-b 160",
                                              "-b 192",
                                              "-b 256",
                                              "-b 320",
                                              "--alt-preset medium",
                                              "--alt-preset standard",
                                              "--alt-preset extreme"};
  if (Preset < 0 || Preset >= static_cast<int>(std::size(KPresetParams)))
    Preset = 3;
  return QString::fromLatin1(KPresetParams[Preset]);
}

// Gives the cleaned absolute path of a program that can be run, or an empty string. Reason may be
// null and is written only on refusal. A bare name is looked up in PATH, an absolute path is taken
// as it is, and a relative path with a slash is refused.
QString ResolveOutsideProgram(const QString &Setting, const QString &DefaultName, QString *Reason)
{
  auto Refuse = [Reason](const QString &Why) {
    if (Reason)
      *Reason = Why;
    return QString();
  };
  // A setting of nothing but blanks counts as not set.
  const QString Wanted = Setting.trimmed().isEmpty() ? DefaultName : Setting.trimmed();
  QString Candidate;
  if (!Wanted.contains(QLatin1Char('/'))) {
    // A bare name: only absolute folders of PATH, so that an empty or "." entry never runs a
    // program of the current folder.
    for (const QString &Folder : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
      if (QDir::isRelativePath(Folder))
        continue;
      const QFileInfo Info(QDir(Folder).filePath(Wanted));
      // The first match in the order of PATH wins. A folder of that name, or a file without the
      // right to execute it, is passed over and the search goes on.
      if (Info.isFile() && Info.isExecutable()) {
        Candidate = Info.absoluteFilePath();
        break;
      }
    }
    if (Candidate.isEmpty())
      return Refuse(QStringLiteral("\"%1\" was not found on the search path").arg(Wanted));
  } else {
    // A name such as "bin/lame" would depend on the current folder of the process.
    if (QDir::isRelativePath(Wanted))
      return Refuse(QStringLiteral("\"%1\" is not an absolute path").arg(Wanted));
    Candidate = Wanted;
  }
  // This check matters for the absolute path from the setting, which nothing has looked at so far.
  const QFileInfo Info(Candidate);
  if (!Info.isFile() || !Info.isExecutable())
    return Refuse(QStringLiteral("\"%1\" is not an executable file").arg(Candidate));
  return QDir::cleanPath(Info.absoluteFilePath());
}

// ============================================================================ tags

bool TTagTranscoder::TransferTags(const QString &SourceFile, const QString &TargetFile, QString *Error)
{
  // The tags travel through temporary files because the write-back takes file names. Up to three
  // files share this unique base and differ in their extension. A name in the request stays empty
  // until its tag is due for export, and the clean-up below skips empty names.
  const QString Base = LumoraPaths::PrivateTempFolder() + TVXAClassHelper::NewGUIDString();
  TTagWriteBackRequest Request;
  Request.FileName = TargetFile;
  Request.ID3v2File = Base + QStringLiteral(".ID32");
  try {
    TVXAAudioFile Source;
    if (!Source.LoadFromFile(SourceFile)) {
      if (Error)
        *Error = QStringLiteral("Cannot read the tags of ") + SourceFile;
      return false;
    }
    // Merged before the export, so that the exported ID3v2 file holds the merged result.
    Source.MergeTagsIntoID3v2();
    // Comes after the source was loaded, so that an unreadable source leaves the tags of the
    // target alone.
    TVXAAudioFileWriter::RemoveTagsFromFile(TargetFile, true, true, true, true, true, true, true);
    Source.TagImages().SaveID3v2TagToFile(Request.ID3v2File);
    // ID3v1 and Lyrics3 are exported only where the source reports them, so the target gets no
    // kind of these two that the source lacked.
    const TTagPresence Tags = Source.GetExistingTags();
    if (Tags.ID3v1) {
      Request.ID3v1File = Base + QStringLiteral(".ID31");
      Source.TagImages().SaveID3v1TagToFile(Request.ID3v1File, true, false);
    }
    if (Tags.Lyrics3) {
      Request.Lyrics3File = Base + QStringLiteral(".L32");
      Source.TagImages().SaveLyrics3TagToFile(Request.Lyrics3File);
    }
  } catch (const std::exception &E) {
    // An exception can come after some of the files were written. Removing one that does not exist
    // yet just fails without effect.
    for (const QString &File : {Request.ID3v2File, Request.ID3v1File, Request.Lyrics3File})
      if (!File.isEmpty())
        QFile::remove(File);
    if (Error)
      *Error = QString::fromUtf8(E.what());
    return false;
  }
  // The source had no tag at all: the target stays without one.
  if (!QFileInfo::exists(Request.ID3v2File))
    return true;
  const bool Ok = TTagWriteBack::ApplyTagsToFile(Request, Error);
  // The temporary files go whether or not the write-back succeeded.
  for (const QString &File : {Request.ID3v2File, Request.ID3v1File, Request.Lyrics3File})
    if (!File.isEmpty())
      QFile::remove(File);
  return Ok;
}

// ============================================================================ worker

TEncodeThread::TEncodeThread(const TEncodeParams &Params) : FParams(Params)
{
  // Without the global object the private temporary folder is used. The ending slash matters,
  // since MakeOutputName appends the track's name directly.
  TL2Global *Global = L2Global();
  FTempFolder = LumoraPaths::WithSlash(Global ? Global->GetTempFolder() : LumoraPaths::PrivateTempFolder());
  FOutputs.resize(static_cast<size_t>(FParams.FileList.GetCount()));
}

// The thread has to end before the members it works with are destroyed. The abort keeps this wait
// from lasting through the rest of the list.
TEncodeThread::~TEncodeThread()
{
  Abort();
  wait();
}

// The callback runs on the worker thread and Report reads it without a lock, so it has to be set
// before the thread starts.
void TEncodeThread::SetProgressCallback(TProgressCallback Callback) { FProgressCallback = std::move(Callback); }

QStringList TEncodeThread::GetErrors() const
{
  std::lock_guard Guard(FLock);
  return FErrors;
}

// Leaves out the items without an output, so positions do not match the list: if the second of
// three items failed, this returns two names.
QStringList TEncodeThread::GetOutputFiles() const
{
  std::lock_guard Guard(FLock);
  QStringList Result;
  for (const QString &Output : FOutputs)
    if (!Output.isEmpty())
      Result << Output;
  return Result;
}

// Keeps the positions of the list: if the second of three items failed, this returns three strings
// with an empty one in the middle.
QStringList TEncodeThread::GetItemOutputs() const
{
  std::lock_guard Guard(FLock);
  return QStringList(FOutputs.begin(), FOutputs.end());
}

TEncodeProgress TEncodeThread::GetProgress() const
{
  std::lock_guard Guard(FLock);
  return FProgress;
}

// The log is written before the lock is taken, so a slow log does not hold up the getters.
void TEncodeThread::AddError(const QString &Text)
{
  LogMessage(Text, llWarning);
  std::lock_guard Guard(FLock);
  FErrors << Text;
}

// Takes FLock through GetProgress, so callers leave their own locked scope first. After a report
// at 1000 ms, a call at 1150 is dropped and one at 1200 goes through. Force is for changes that
// must be seen, such as the start of an item.
void TEncodeThread::Report(bool Force)
{
  // One clock for the whole process, started at the first report. The time of the last report is
  // kept per object, and a negative one means that nothing was reported yet.
  static const QElapsedTimer Clock = [] {
    QElapsedTimer Timer;
    Timer.start();
    return Timer;
  }();
  const qint64 Now = Clock.elapsed();
  if (!Force && FLastReportMs >= 0 && Now - FLastReportMs < KReportIntervalMs)
    return;
  FLastReportMs = Now;
  if (FProgressCallback)
    FProgressCallback(GetProgress());
}

// An empty text means there is nothing to tell the user, which holds for success and for an abort.
// EncodeFile tests for it before adding the text as an error.
QString TEncodeThread::DecodeErrorText(TGstDecodeError Code)
{
  switch (Code) {
  case TGstDecodeError::None:
  case TGstDecodeError::Aborted: return QString();
  case TGstDecodeError::SampleFormat:
    return QStringLiteral("The sample format is not supported by the device/drivers.");
  case TGstDecodeError::InitFailed: return QStringLiteral("BASS_Init has not been successfully called.");
  case TGstDecodeError::Other: return QStringLiteral("Some other mystery problem!");
  default: return TGstDecoder::ErrorText(Code);
  }
}

// Returns an empty name and sets Error when the item cannot be written. The name is chosen but not
// reserved: another program may take it while the item is encoded, so EncodeFile checks again when
// it renames.
QString TEncodeThread::MakeOutputName(int Index, QString *Error) const
{
  const TFileListItemEx &Item = FParams.FileList.GetItem(Index);
  // Indexed by the format code, so the order has to follow the codes.
  static const char *const KExtensions[] = {".wav", ".mp3", ".flac", ".ogg"};
  // The number is padded to three digits: 7 gives "track007.wav" and 1234 gives "track1234.wav".
  // This comes before the format check because prepared tracks are WAV files whatever the format
  // says.
  if (FParams.TempTrackFiles)
    return FTempFolder + QString::asprintf("track%.3d.wav", Item.DatabaseID);
  // Has to stand before the extension is looked up, as a larger code would read past the end of
  // the array.
  if (FParams.Format > efOgg) {
    if (Error)
      *Error = QStringLiteral("Unknown output format %1. File: %2").arg(FParams.Format).arg(Item.FileName);
    return QString();
  }
  const QFileInfo Source(Item.FileName);
  const QString Extension = QString::fromLatin1(KExtensions[FParams.Format]);
  // The chosen output folder is a folder, whether or not its name ends with a delimiter. Outputs
  // are absolute, so that no output name can be taken for an option by the gain tools.
  const QString Folder =
      FParams.OutputFolder.isEmpty() ? Source.absolutePath() : QDir(FParams.OutputFolder).absolutePath();
  // Only the last suffix is dropped: "01.Intro.wav" becomes "01.Intro.mp3".
  QString Output = LumoraPaths::WithSlash(Folder) + Source.completeBaseName() + Extension;
  // Refused even when replacing is allowed, since the final rename would destroy the source. It
  // happens when a WAV file is to become a WAV file in the same folder.
  if (IsSameFile(Output, Item.FileName)) {
    if (Error)
      *Error = QStringLiteral("The output file would replace its source. File: %1").arg(Item.FileName);
    return QString();
  }
  // A link whose target is gone does not count as existing in Qt, hence the separate test for
  // links. Permission to replace does not cover files of this run: if a/x.wav and b/x.wav go to
  // one folder, the second gets a name of its own instead of overwriting the first.
  const QFileInfo Existing(Output);
  if ((Existing.exists() || Existing.isSymLink()) && (!FParams.ReplaceExisting || IsOutputOfThisBatch(Output)))
    Output = TVXAClassHelper::MakeUniqueFileName(Folder, Source.completeBaseName(), QString(), Extension);
  return Output;
}

// Knows only finished outputs, because a slot is filled after the rename. Takes FLock, so the
// caller must not hold it.
bool TEncodeThread::IsOutputOfThisBatch(const QString &Name) const
{
  std::lock_guard Guard(FLock);
  for (const QString &Output : FOutputs)
    if (!Output.isEmpty() && IsSameFile(Output, Name))
      return true;
  return false;
}

// Builds a command that reads a WAV stream from standard input, the "-", and writes to OutputName.
// Returns false with a reason when the program cannot be resolved. For a format that needs no
// encoder it returns true with an empty program.
bool TEncodeThread::MakeEncoderCommand(const QString &OutputName, QString &Program, QStringList &Arguments,
                                       QString *Error) const
{
  QString Reason;
  switch (FParams.Format) {
  case efMP3:
    Program = ResolveOutsideProgram(FParams.LamePath, QStringLiteral("lame"), &Reason);
    // Custom parameters replace the preset completely; the two are not combined.
    Arguments = LumoraProcess::SplitArguments(FParams.LameCustomParams.trimmed().isEmpty() ? FParams.LamePresetParams
                                                                                           : FParams.LameCustomParams);
    Arguments << QStringLiteral("-") << OutputName;
    break;
  case efFLAC:
    Program = ResolveOutsideProgram(FParams.FLACPath, QStringLiteral("flac"), &Reason);
    // "-f" is needed because EncodeFile has already created the output file and flac refuses to
    // overwrite one without it. A compression of 8 becomes the option "-8".
    Arguments = {QStringLiteral("-%1").arg(FParams.FLACCompression),
                 QStringLiteral("--ignore-chunk-sizes"),
                 QStringLiteral("-f"),
                 QStringLiteral("-o"),
                 OutputName,
                 QStringLiteral("-")};
    break;
  case efOgg:
    Program = ResolveOutsideProgram(FParams.OggEncPath, QStringLiteral("oggenc"), &Reason);
    // The length in the header may be just the open-ended marker, so oggenc is told to ignore it.
    Arguments = {QStringLiteral("-q"),
                 QString::number(FParams.OggQuality),
                 QStringLiteral("--ignorelength"),
                 QStringLiteral("-o"),
                 OutputName,
                 QStringLiteral("-")};
    break;
  default:
    Program.clear();
    Arguments.clear();
    return true;
  }
  if (Program.isEmpty() && Error)
    *Error = Reason;
  return !Program.isEmpty();
}

// Decodes one item into a temporary file and renames it at the end. Returns true only when the
// file has its final name and its slot in FOutputs is filled. Failures are told through AddError,
// while an abort returns false without an error of its own.
bool TEncodeThread::EncodeFile(int Index, const QString &Source, const QString &Output)
{
  const QFileInfo OutputInfo(Output);
  const QString Folder = OutputInfo.absolutePath();
  QDir().mkpath(Folder);
  // Written under a hidden name beside the output and renamed at the end, so that an abort or a
  // failure never leaves a partial file under the output's name.
  const QString TempName = LumoraPaths::WithSlash(Folder) + QStringLiteral(".") + TVXAClassHelper::NewGUIDString() +
                           QStringLiteral(".part.") + OutputInfo.suffix();
  // Opened for an outside encoder as well: this claims the name and shows before any decoding that
  // the folder can be written to. NewOnly makes the call fail instead of opening a file that
  // exists.
  QFile WavFile(TempName);
  if (!WavFile.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    AddError(QStringLiteral("Could not create the output file. File: %1").arg(Output));
    return false;
  }

  QString Program;
  QStringList Arguments;
  QString Reason;
  const bool ToProgram = FParams.Format != efWAV && !FParams.TempTrackFiles;
  if (ToProgram) {
    // The encoder opens the file by its name and writes it itself.
    WavFile.close();
    if (!MakeEncoderCommand(TempName, Program, Arguments, &Reason)) {
      LogMessage(QStringLiteral("Encoder: ") + Reason, llWarning);
      AddError(QStringLiteral("Could not start encoder"));
      QFile::remove(TempName);
      return false;
    }
    LogMessage(QStringLiteral("Encoder: %1 %2").arg(Program, Arguments.join(QLatin1Char(' '))), llInfo, true);
  }

  const QString ErrorFile = TempName + QStringLiteral(".log");
  QProcess Encoder;
  bool Started = false;
  bool EncoderFailed = false;
  std::int64_t FramesDone = 0;
  // A CD track's length is known from the table of contents before its first sample.
  std::int64_t KnownFrames = -1;
  // Receives the samples of both kinds of source. False asks the source to stop, and EncoderFailed
  // then tells the code below that the error was already added.
  auto OnPcm = [&](const TGstAudioFormat &Format, const QByteArray &Pcm, std::int64_t Frames) {
    // The start waits for the first block, because the rate and channels for the header are known
    // only then. A source that cannot be decoded thus never starts an encoder.
    if (!Started) {
      Started = true;
      if (ToProgram) {
        // Nothing here reads the encoder's output while it runs, and a full pipe would block it.
        // So its standard output is dropped and its messages go to a file, from which
        // ProgramOutput takes the end after a failure.
        Encoder.setStandardOutputFile(QProcess::nullDevice());
        Encoder.setStandardErrorFile(ErrorFile);
        Encoder.start(Program, Arguments, QIODevice::WriteOnly);
        if (!Encoder.waitForStarted(10000)) {
          AddError(QStringLiteral("Could not start encoder"));
          EncoderFailed = true;
          return false;
        }
        // The stream's length is not known in advance: "until the end" (flac: 0 with
        // --ignore-chunk-sizes, the others read to the end of the stream).
        const quint32 Size = KnownFrames >= 0 && KnownFrames * Format.Channels * 2 <= 0xFFFFFFFFLL - 36
                                 ? static_cast<quint32>(KnownFrames * Format.Channels * 2)
                                 : (FParams.Format == efFLAC ? 0u : 0xFFFFFFFFu);
        // A CD track of 441000 stereo frames gets the exact size of 1764000 bytes. The limit
        // leaves room for the 36 bytes that WavHeader adds. For other files KnownFrames is still
        // -1, so the size is 0 for flac and the open-ended marker otherwise.
        Encoder.write(WavHeader(Format.SampleRate, Format.Channels, Size));
      } else {
        // Holds the place with a size of 0 and puts the samples at byte 44. The header is written
        // again when the length is known.
        WavFile.write(WavHeader(Format.SampleRate, Format.Channels, 0));
      }
    }
    if (ToProgram) {
      // The write only queues the data in memory. Without the limit below, a decoder faster than
      // the encoder would pile up the whole track.
      Encoder.write(Pcm);
      // Holds the decoder back while the encoder is behind.
      while (Encoder.bytesToWrite() > KMaxPendingBytes && !FAbort && Encoder.state() == QProcess::Running)
        Encoder.waitForBytesWritten(100);
      if (Encoder.state() != QProcess::Running) {
        AddError(QStringLiteral("The encoder is not running. File: %1").arg(Source));
        EncoderFailed = true;
        return false;
      }
    } else if (WavFile.write(Pcm) != Pcm.size()) {
      AddError(QStringLiteral("Could not write the output file. File: %1").arg(Output));
      EncoderFailed = true;
      return false;
    }
    FramesDone += Frames;

    // With 220500 frames done at 44100 Hz, 5 seconds of a 20-second track give 25 %. The result is
    // clamped because the stated duration may be shorter than what is really decoded.
    const double Position = static_cast<double>(FramesDone) / Format.SampleRate;
    const double Length = Format.DurationNs > 0 ? static_cast<double>(Format.DurationNs) / 1e9 : 0.0;
    {
      std::lock_guard Guard(FLock);
      FProgress.TotalTime = FormatSeconds(Length);
      FProgress.PositionTime = FormatSeconds(Position);
      // An unknown or zero length shows 0 %, never a division by zero.
      FProgress.Percent = Length > 0 ? static_cast<int>(std::clamp(std::lround(Position / Length * 100), 0L, 100L)) : 0;
    }
    // Called outside the locked scope, since the report takes the lock itself.
    Report(false);
    return true;
  };

  QByteArray Converted;
  auto OnBlock = [&](const TGstAudioFormat &Format, const float *Samples, std::int64_t Frames) {
    // A frame has one sample per channel: 1024 stereo frames are 2048 samples and become 4096
    // bytes.
    FloatToPcm16(Samples, Frames * Format.Channels, Converted);
    return OnPcm(Format, Converted, Frames);
  };
  QString CDDevice;
  int CDTrack = 0;
  // Tracks prepared for a disc are what a CD holds: 44.1 kHz, 16-bit stereo.
  TGstAudioFormat CDFormat;
  CDFormat.SampleRate = 44100;
  CDFormat.Channels = 2;
  // CD tracks come as 16-bit samples and go straight to OnPcm, while files come as floats and pass
  // through OnBlock. A target format is given only for prepared tracks; other files are passed no
  // format to convert to.
  const TGstDecodeResult Decoded =
      CDDriveAccess::ParseTrackLocator(Source, &CDDevice, &CDTrack)
          ? EncodeReadCDTrack(CDDevice, CDTrack, KnownFrames, OnPcm, &FAbort)
          : TGstDecoder::DecodeFile(Source, OnBlock, &FAbort, FParams.TempTrackFiles ? &CDFormat : nullptr);
  // Started is part of the test because a decoder can end well without a single block, and then
  // there is nothing worth keeping.
  bool Ok = Decoded.Ok() && Started && !EncoderFailed && !FAbort;
  // A failure of the encoder also ends the decoding, but it has its message already and must not
  // appear as a fault of the source too.
  if (!Decoded.Ok() && !EncoderFailed && Decoded.Code != TGstDecodeError::Aborted) {
    LogMessage(QStringLiteral("Decoder: %1 (%2)").arg(Decoded.Text, Source), llWarning);
    AddError(QStringLiteral("Unable to create source stream. File: %1").arg(Source));
    const QString Text = DecodeErrorText(Decoded.Code);
    if (!Text.isEmpty())
      AddError(Text);
  } else if (Decoded.Ok() && !Started) {
    AddError(QStringLiteral("Unable to create source stream. File: %1").arg(Source));
    AddError(DecodeErrorText(TGstDecodeError::FormatNotRecognised));
  }

  if (ToProgram && Started && Encoder.state() != QProcess::NotRunning) {
    // Closing the channel is the end of input for the encoder, which then completes its file. The
    // wait runs in steps of 100 ms so that an abort is noticed.
    Encoder.closeWriteChannel();
    while (!Encoder.waitForFinished(100)) {
      // The wait also returns false for a process that is no longer running, and without this test
      // the loop would not end.
      if (Encoder.state() == QProcess::NotRunning)
        break;
      // After a failure the file will be thrown away, so the encoder is killed instead of being
      // left to finish.
      if (FAbort || !Ok) {
        Encoder.kill();
        Encoder.waitForFinished(5000);
        break;
      }
    }
    // The exit code means something only after a normal exit, so a crash is tested first.
    if (Ok && (Encoder.exitStatus() != QProcess::NormalExit || Encoder.exitCode() != 0)) {
      LogMessage(QStringLiteral("Encoder %1 ended with code %2: %3")
                     .arg(Program)
                     .arg(Encoder.exitCode())
                     .arg(ProgramOutput(ErrorFile)),
                 llWarning);
      AddError(QStringLiteral("The encoder is not running. File: %1").arg(Source));
      Ok = false;
    }
  }
  // Removed only now because the message above reads it. For WAV output it was never created.
  QFile::remove(ErrorFile);

  if (!ToProgram && Ok) {
    // The sizes of the header, now that the length is known.
    const qint64 DataSize = WavFile.size() - 44;
    // A file of 1764044 bytes holds 1764000 bytes of samples. The size plus 36 has to fit into 32
    // bits, so a longer recording fails here instead of getting a header with a wrapped size.
    Ok = DataSize >= 0 && DataSize <= 0xFFFFFFFFLL - 36 && WavFile.seek(0) &&
         WavFile.write(WavHeader(Decoded.Format.SampleRate, Decoded.Format.Channels, static_cast<quint32>(DataSize))) ==
             44;
    if (!Ok)
      AddError(QStringLiteral("Could not write the output file. File: %1").arg(Output));
  }
  // Closed before the rename, so that buffered data is written out first.
  WavFile.close();

  QString Final = Output;
  if (Ok) {
    // Temporary track files replace an earlier preparation; every other output keeps what exists.
    if (FParams.TempTrackFiles) {
      // QFile::rename does not overwrite, so the earlier file has to go first.
      QFile::remove(Final);
      Ok = QFile::rename(TempName, Final);
    } else if (FParams.ReplaceExisting && QFileInfo(Final).isFile() && !IsOutputOfThisBatch(Final)) {
      // The user agreed to replace it: one rename, so that the name holds either the old or the
      // complete new file at every moment.
      Ok = ::rename(QFile::encodeName(TempName).constData(), QFile::encodeName(Final).constData()) == 0;
    } else {
      Ok = LumoraFileOps::MoveNoReplace(TempName, Final);
      // The name may have been taken while the item was encoded. One more free name is tried, and
      // a second failure is reported as an error.
      if (!Ok && QFileInfo::exists(Final)) {
        Final = TVXAClassHelper::MakeUniqueFileName(Folder, QFileInfo(Output).completeBaseName(), QString(),
                                                    QStringLiteral(".") + OutputInfo.suffix());
        Ok = LumoraFileOps::MoveNoReplace(TempName, Final);
      }
    }
    if (!Ok)
      AddError(QStringLiteral("Could not write the output file. File: %1").arg(Output));
  }
  if (!Ok) {
    // Reached after an abort as well as after an error.
    QFile::remove(TempName);
    return false;
  }
  std::lock_guard Guard(FLock);
  // Keeps the name really used, which can differ from Output when the name was taken. The later
  // passes find the file through this slot.
  FOutputs[static_cast<size_t>(Index)] = Final;
  return true;
}

// Tags come before the gain, because copying tags first strips the target and could take gain
// values stored as tags with it. The gain tool runs last and once, on the outputs of the whole
// list.
void TEncodeThread::Execute()
{
  QString InitError;
  // Without the decoder no item can work, so the run ends with one error instead of one per item.
  if (!TGstDecoder::Initialise(&InitError)) {
    AddError(QStringLiteral("Unable to initiate BASS engine. Code: %1").arg(InitError));
    return;
  }
  // A failed item adds its errors and the loop goes on with the next one.
  for (int I = 0; I < FParams.FileList.GetCount() && !FAbort; ++I) {
    const QString Source = FParams.FileList.GetFileName(I);
    BeginItem(esEncoding, I);
    QString Error;
    const QString Output = MakeOutputName(I, &Error);
    if (Output.isEmpty()) {
      AddError(Error);
      continue;
    }
    EncodeFile(I, Source, Output);
  }
  // Outputs finished before the abort stay on disk, without the tag and gain passes.
  if (FAbort) {
    LogMessage(QStringLiteral("Encoding aborted"), llInfo);
    return;
  }
  // Prepared tag files take precedence over the tags of the source. Temporary tracks get tags only
  // from such files.
  if (FParams.ApplyTagFiles)
    ApplyTagFiles();
  else if (!FParams.TempTrackFiles)
    CopyTags();
  // The abort is tested again because it may have come during the tag pass.
  if (FParams.Format != efWAV && !FParams.TempTrackFiles && !FAbort)
    RunReplayGain();
}

// Clears the values of the previous item, so that its percentage does not show under the new one.
// CurrentItem counts from 1: index 0 is shown as item 1. The forced report makes even very short
// items visible.
void TEncodeThread::BeginItem(quint8 Stage, int Index)
{
  {
    std::lock_guard Guard(FLock);
    FProgress.Stage = Stage;
    FProgress.CurrentItem = Index + 1;
    FProgress.Percent = 0;
    FProgress.TotalTime.clear();
    FProgress.PositionTime.clear();
    FProgress.StatusText.clear();
  }
  Report(true);
}

void TEncodeThread::CopyTags()
{
  for (int I = 0; I < FParams.FileList.GetCount() && !FAbort; ++I) {
    BeginItem(esCopyingTags, I);
    const QString Source = FParams.FileList.GetFileName(I);
    // Read without the lock, as the slots are written only by this same thread.
    const QString Output = FOutputs[static_cast<size_t>(I)];
    if (Output.isEmpty() || !QFileInfo::exists(Source) || !QFileInfo::exists(Output))
      continue;
    QString Error;
    // A failure is logged but not added to the errors, since the audio file itself is complete.
    if (!TTagTranscoder::TransferTags(Source, Output, &Error))
      LogMessage(QStringLiteral("Could not copy the tags of %1 to %2: %3").arg(Source, Output, Error), llWarning);
  }
}

// Takes the tags from the backup files named in the list instead of reading the source. As in
// CopyTags, a failure is only logged.
void TEncodeThread::ApplyTagFiles()
{
  for (int I = 0; I < FParams.FileList.GetCount() && !FAbort; ++I) {
    BeginItem(esApplyingTagFiles, I);
    const QString Output = FOutputs[static_cast<size_t>(I)];
    if (Output.isEmpty())
      continue;
    TTagWriteBackRequest Request;
    Request.FileName = Output;
    Request.ID3v2File = FParams.FileList.GetID3v2BackupFile(I);
    Request.ID3v1File = FParams.FileList.GetID3v1BackupFile(I);
    Request.Lyrics3File = FParams.FileList.GetLyrics3BackupFile(I);
    Request.OverrideReadOnly = true;
    // The worker shows no dialog: the output is a file of its own that no other program holds.
    Request.Interactive = false;
    QString Error;
    if (!TTagWriteBack::ApplyTagsToFile(Request, &Error))
      LogMessage(QStringLiteral("Could not apply the tags to %1: %2").arg(Output, Error), llWarning);
  }
}

// Picks the tool by output format and starts it once with all outputs, because an album value can
// only be computed over the files together. Returns quietly when the format has no tool or the
// tool is switched off.
void TEncodeThread::RunReplayGain()
{
  QString Setting, DefaultName;
  QStringList Arguments;
  bool Verbose = false;
  switch (FParams.Format) {
  case efMP3:
    if (!FParams.UseMP3Gain)
      return;
    Setting = FParams.MP3GainPath;
    DefaultName = QStringLiteral("mp3gain");
    // For mp3gain, "-r" applies the track gain and "-a" the album gain. "-c" ignores the clipping
    // warning, which would otherwise ask for an answer that nobody can give here.
    Arguments = FParams.MP3UseTrackGain ? QStringList{"-r", "-c"} : QStringList{"-a", "-c"};
    Verbose = FParams.VerboseMP3Gain;
    break;
  case efOgg:
    if (!FParams.UseVorbisGain)
      return;
    Setting = FParams.VorbisGainPath;
    DefaultName = QStringLiteral("vorbisgain");
    // Track gain is what vorbisgain does without an option.
    Arguments = FParams.VorbisUseTrackGain ? QStringList{} : QStringList{"-a"};
    Verbose = FParams.VerboseVorbisGain;
    break;
  case efFLAC:
    if (!FParams.UseFLACGain)
      return;
    Setting = FParams.MetaFlacPath;
    DefaultName = QStringLiteral("metaflac");
    // There is no choice between track and album here, as metaflac stores both values with this
    // option.
    Arguments = {QStringLiteral("--add-replay-gain")};
    Verbose = FParams.VerboseFLACGain;
    break;
  default: return;
  }
  // Failed items are left out already. With no output at all the tool would be started without a
  // file.
  const QStringList Outputs = GetOutputFiles();
  if (Outputs.isEmpty())
    return;
  {
    std::lock_guard Guard(FLock);
    FProgress.Stage = esReplayGain;
  }
  Report(true);

  QString Reason;
  const QString Program = ResolveOutsideProgram(Setting, DefaultName, &Reason);
  if (Program.isEmpty()) {
    AddError(QStringLiteral("Could not start the ReplayGain program: %1").arg(Reason));
    return;
  }
  // Outputs are absolute paths, so none can be taken for an option.
  QProcess Gain;
  // With both channels merged, one read empties everything the tool prints.
  Gain.setProcessChannelMode(QProcess::MergedChannels);
  // The arguments go to the program as a list without a shell, so spaces in file names need no
  // quoting.
  Gain.start(Program, Arguments + Outputs, QIODevice::ReadOnly);
  if (!Gain.waitForStarted(10000)) {
    AddError(QStringLiteral("Could not start the ReplayGain program: %1").arg(Program));
    return;
  }
  QByteArray Text;
  // Reading inside the loop keeps the pipe from filling up and blocking the tool. The test of the
  // state ends the loop when the tool is gone although the wait returned false.
  while (!Gain.waitForFinished(100) && Gain.state() != QProcess::NotRunning) {
    const QByteArray Chunk = Gain.readAll();
    Text += Chunk;
    // The whole text so far is passed on, not the chunk, because a chunk may begin in the middle
    // of a line.
    if (Verbose && !Chunk.isEmpty())
      ShowToolLine(Text, false);
    if (FAbort) {
      Gain.kill();
      Gain.waitForFinished(5000);
      return;
    }
  }
  // Picks up what the tool printed between the last read and its end.
  Text += Gain.readAll();
  if (Verbose)
    ShowToolLine(Text, true);
  const bool Failed = Gain.exitStatus() != QProcess::NormalExit || Gain.exitCode() != 0;
  if (Verbose || Failed)
    LogMessage(QStringLiteral("%1: %2").arg(QFileInfo(Program).fileName(), QString::fromLocal8Bit(Text).trimmed()),
               Failed ? llWarning : llInfo);
  if (Failed)
    AddError(QStringLiteral("The ReplayGain program %1 ended with code %2").arg(Program).arg(Gain.exitCode()));
}

// Searches backwards for the newest line with text: "10%\r20%\r" shows "20%". A line that is
// already shown is not reported again unless Force is set. When there is no text at all, the old
// status stays.
void TEncodeThread::ShowToolLine(const QByteArray &Output, bool Force)
{
  // The tools redraw their progress with carriage returns: the last line that holds text.
  const QStringList Lines =
      QString::fromLocal8Bit(Output).split(QRegularExpression(QStringLiteral("[\\r\\n]")), Qt::SkipEmptyParts);
  for (auto It = Lines.crbegin(); It != Lines.crend(); ++It) {
    const QString Line = It->trimmed();
    if (Line.isEmpty())
      continue;
    {
      std::lock_guard Guard(FLock);
      if (FProgress.StatusText == Line && !Force)
        return;
      FProgress.StatusText = Line;
    }
    Report(Force);
    return;
  }
}

// ============================================================================ wait thread

TEncodeWaitThread::TEncodeWaitThread(const TEncodeParams &Params, QObject *Parent) : QObject(Parent), FWorker(Params)
{
  // Runs on the worker thread, so it only queues a call with its own copy of the progress. The
  // event is then read and called on this object's thread. Qt drops calls still queued when this
  // object is destroyed.
  FWorker.SetProgressCallback([this](const TEncodeProgress &Progress) {
    QMetaObject::invokeMethod(
        this,
        [this, Progress] {
          if (FProgressEvent)
            FProgressEvent(Progress);
        },
        Qt::QueuedConnection);
  });
  // The results are copied before the done event, so that its handler finds them filled in. Being
  // queued to the same object, this comes after the progress calls posted earlier.
  connect(
      &FWorker, &QThread::finished, this,
      [this] {
        Errors = FWorker.GetErrors();
        OutputFiles = FWorker.GetOutputFiles();
        ItemOutputs = FWorker.GetItemOutputs();
        if (FDoneEvent)
          FDoneEvent();
      },
      Qt::QueuedConnection);
}

// The worker's callback uses this object, so the thread is ended before any member is destroyed.
TEncodeWaitThread::~TEncodeWaitThread()
{
  FWorker.Abort();
  FWorker.wait();
}

void TEncodeWaitThread::SetProgressEvent(std::function<void(const TEncodeProgress &)> Event)
{
  FProgressEvent = std::move(Event);
}

void TEncodeWaitThread::SetDoneEvent(std::function<void()> Event) { FDoneEvent = std::move(Event); }

void TEncodeWaitThread::Start() { FWorker.start(); }

// Does not wait for the worker. The done event comes after an abort too, with the outputs finished
// until then.
void TEncodeWaitThread::Abort() { FWorker.Abort(); }

bool TEncodeWaitThread::IsRunning() const { return FWorker.isRunning(); }
