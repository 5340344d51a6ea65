#pragma once

#include "core/files/ToolFileListUnit.h"
#include "platform/gst/GstDecoderUnit.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// Turning a list of audio files into WAV, MP3, FLAC or Ogg Vorbis files in a worker thread: each
// source is decoded and fed as a WAV stream to the outside encoder's standard input (or written
// as a WAV file), then the tags are carried over and the format's ReplayGain tool is run over the
// batch. Outside programs are always started with a program and an argument list, never a shell.

enum TEncodeFormat : quint8 { efWAV = 0, efMP3 = 1, efFLAC = 2, efOgg = 3 };

enum TEncodeStage : quint8 {
  esEncoding = 1,
  esReplayGain = 2,
  esCopyingTags = 3,
  esApplyingTagFiles = 4,
};

struct TEncodeParams
{
  QString LamePresetParams;
  QString LamePath;
  // Replaces LamePresetParams when not empty; split into arguments as a shell would split them.
  QString LameCustomParams;
  QString FLACPath;
  QString OggEncPath;
  quint8 FLACCompression = 5;
  quint8 OggQuality = 3;
  // Empty: each output lies beside its source.
  QString OutputFolder;
  quint8 Format = efWAV;
  TToolFileList FileList;
  bool UseMP3Gain = false;
  QString MP3GainPath;
  bool MP3UseTrackGain = true;
  bool VerboseMP3Gain = false;
  bool UseVorbisGain = false;
  QString VorbisGainPath;
  bool VorbisUseTrackGain = true;
  bool VerboseVorbisGain = false;
  bool UseFLACGain = false;
  QString MetaFlacPath;
  bool VerboseFLACGain = false;
  // Write each item's prepared tag change set into its output instead of copying the source's tags.
  bool ApplyTagFiles = false;
  // Every output becomes "track%.3d.wav" (the item's database id) in the temporary folder, untagged,
  // as 44.1 kHz 16-bit stereo whatever the source.
  bool TempTrackFiles = false;
  // An output name that an existing file holds replaces that file (the user agreed) instead of
  // taking a "Copy of" name. Never the source itself, nor an output of the same batch.
  bool ReplaceExisting = false;

  TEncodeParams() = default;
  TEncodeParams(const TEncodeParams &Other);
  TEncodeParams &operator=(const TEncodeParams &Other);
};

// The LAME options of a preset of the setting "Encoder_LamePreset".
QString LamePresetToParams(int Preset);

// The program to start for a path from the settings: an absolute path to an executable regular
// file, or a bare program name found in an absolute folder of PATH (never the current folder).
// An empty setting looks up DefaultName. Empty when nothing usable is found (Reason says why).
QString ResolveOutsideProgram(const QString &Setting, const QString &DefaultName, QString *Reason = nullptr);

struct TEncodeProgress
{
  quint8 Stage = 0;
  int CurrentItem = 0; // 1-based
  int Percent = 0;     // of the current file
  QString TotalTime;
  QString PositionTime;
  // The last line a gain tool printed, while its output is shown (the "verbose" switches).
  QString StatusText;
};

class TTagTranscoder
{
public:
  // Copies the tags of SourceFile into TargetFile (which loses its own tags first). False, with
  // the reason in Error, when it failed.
  static bool TransferTags(const QString &SourceFile, const QString &TargetFile, QString *Error = nullptr);
};

class TEncodeThread : public QThread
{
public:
  using TProgressCallback = std::function<void(const TEncodeProgress &)>;

  explicit TEncodeThread(const TEncodeParams &Params);
  // Asks a running worker to stop and waits for it.
  ~TEncodeThread() override;

  // Called in the worker's thread; at most about five times a second while encoding, and at every
  // change of stage or item.
  void SetProgressCallback(TProgressCallback Callback);
  // Stops the batch after the current block: the file being encoded is dropped (no partial
  // output remains) and no later item or stage runs.
  void Abort() { FAbort = true; }
  bool IsAborting() const { return FAbort.load(); }

  // The whole batch on the calling thread (run() calls it in the worker).
  void Execute();

  // Complete once the batch has ended.
  QStringList GetErrors() const;
  // The outputs that were written, in item order.
  QStringList GetOutputFiles() const;
  // One entry per item: its output, empty where none was written.
  QStringList GetItemOutputs() const;
  TEncodeProgress GetProgress() const;

  // The output name of item Index by the name rules; empty (with the error line in Error) when
  // the item cannot be encoded.
  QString MakeOutputName(int Index, QString *Error) const;
  // The encoder's program and arguments for writing OutputName from standard input.
  bool MakeEncoderCommand(const QString &OutputName, QString &Program, QStringList &Arguments, QString *Error) const;
  // The text that follows "Unable to create source stream" for a decoder error; empty for none.
  static QString DecodeErrorText(TGstDecodeError Code);

protected:
  void run() override { Execute(); }

private:
  bool EncodeFile(int Index, const QString &Source, const QString &Output);
  void CopyTags();
  void ApplyTagFiles();
  void RunReplayGain();
  void BeginItem(quint8 Stage, int Index);
  bool IsOutputOfThisBatch(const QString &Name) const;
  void ShowToolLine(const QByteArray &Output, bool Force);
  void AddError(const QString &Text);
  void Report(bool Force);

  const TEncodeParams FParams;
  QString FTempFolder;
  std::atomic<bool> FAbort{false};
  TProgressCallback FProgressCallback;
  mutable std::mutex FLock;
  QStringList FErrors;
  std::vector<QString> FOutputs;
  TEncodeProgress FProgress;
  qint64 FLastReportMs = -1;
};

// Runs a TEncodeThread and relays its progress and end to the thread that made this object (the
// main thread), through its event loop.
class TEncodeWaitThread : public QObject
{
public:
  explicit TEncodeWaitThread(const TEncodeParams &Params, QObject *Parent = nullptr);
  ~TEncodeWaitThread() override;

  void SetProgressEvent(std::function<void(const TEncodeProgress &)> Event);
  // Called once the worker has ended; Errors and OutputFiles are complete then.
  void SetDoneEvent(std::function<void()> Event);
  void Start();
  void Abort();
  bool IsRunning() const;

  QStringList Errors;
  QStringList OutputFiles;
  // One entry per item, empty where no output was written.
  QStringList ItemOutputs;
  bool Aborted() const { return FWorker.IsAborting(); }

private:
  TEncodeThread FWorker;
  std::function<void(const TEncodeProgress &)> FProgressEvent;
  std::function<void()> FDoneEvent;
};
