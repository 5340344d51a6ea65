#pragma once

#include "player/engine/SoundProcessingUnit.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TPlayerClock;

// The engine's one output format: with it a byte position is frames × 4 and a second is 44100
// frames, whatever the files hold.
inline constexpr int kEngineRate = 44100;
inline constexpr int kEngineChannels = 2;
inline constexpr int kEngineBytesPerFrame = 4;

// Pushes Frames of engine-format samples into a GStreamer appsrc (a GstAppSrc), stamped from
// Written frames on; Written grows by Frames.
void PushEngineSamples(void *AppSrc, const qint16 *Samples, qint64 Frames, qint64 &Written);

// Where the mixed audio goes: the sound device for the user, a WAV file or nothing in tests.
class TAudioOutput
{
public:
  virtual ~TAudioOutput() = default;
  // False (with the reason) when the output cannot be made.
  virtual bool Open(QString *Error) = 0;
  // Frames the output takes now.
  virtual qint64 FramesWanted() = 0;
  // Frames worth handing over at once: mixed audio is kept back until this much is ready, so the
  // output's thread wakes once per piece instead of once per render step.
  virtual qint64 PieceFrames() const = 0;
  virtual void Write(const qint16 *Samples, qint64 Frames) = 0;
  // Drains what was written (a WAV file gets its header) and closes.
  virtual void Close() = 0;
};

// A GStreamer sink chain after "appsrc ! audioconvert ! audioresample": kAutomaticSink, a device
// sink, "wavenc ! filesink location=...", "fakesink". Paced by the clock when the clock is virtual,
// else by how much is queued (BufferMs).
class TGstAudioOutput : public TAudioOutput
{
public:
  TGstAudioOutput(TPlayerClock &Clock, QString SinkDescription, int BufferMs);
  ~TGstAudioOutput() override;

  bool Open(QString *Error) override;
  qint64 FramesWanted() override;
  qint64 PieceFrames() const override;
  void Write(const qint16 *Samples, qint64 Frames) override;
  void Close() override;

  // The sound server's sink, else ALSA's; JACK only when it is chosen.
  static constexpr const char *kAutomaticSink = "automatic";
  // The named outputs of "BASS Sound Device" besides the devices.
  static constexpr int kJackDevice = -2;
  static constexpr int kPipeWireDevice = -3;
  // How long the first opening of the output is waited for.
  static constexpr int kOpenDeadlineMs = 3000;

  // A sink for "BASS Sound Device": -1 the automatic choice, kJackDevice, kPipeWireDevice, or N the
  // N-th audio sink device.
  static QString SinkForDevice(int Device);
  // The sinks the automatic choice tries, in order, of those Exists knows.
  static QStringList AutomaticSinks(const std::function<bool(const QString &)> &Exists);
  // An opening that did not answer in time is still under way (Open looks at it again).
  bool Waiting() const;
  // The descriptions of the audio sink devices, in the numbering SinkForDevice uses.
  static QStringList SinkDeviceNames();

private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

// What a deck is doing, in the numbering of the channel-activity query: 0 stopped (or at its
// end), 1 playing, 2 stalled (no data while playing), 3 paused.
enum class TDeckActivity { Stopped = 0, Playing = 1, Stalled = 2, Paused = 3 };

// Per-deck processing, applied in this order: gain stage, equalizer, the deck's volume.
struct TDeckProcessing
{
  bool GainStageOn = false;
  std::atomic<double> GainFactor{1.0};
  bool EqualizerOn = false;
  TPeakingEqualizer Equalizer;
};

// Decks that decode files or streams, each on its own pipeline into our mixer, which sums them
// sample-exactly, applies the global volume and feeds the output. Everything here runs on the
// main thread: the pipelines' messages are polled by the render step, and the notices (end of a
// deck, end of a volume slide, a stream title) are called between two blocks of audio, so a
// notice handler may start, stop or free decks and the next block already follows.
class TAudioEngine
{
public:
  struct TNotices
  {
    std::function<void(int Deck)> OnEnd;
    std::function<void(int Deck)> OnSlideDone;
    std::function<void(int Deck, const QString &Title)> OnTitle;
  };

  TAudioEngine(TPlayerClock &Clock, std::unique_ptr<TAudioOutput> Output);
  ~TAudioEngine();
  TAudioEngine(const TAudioEngine &) = delete;
  TAudioEngine &operator=(const TAudioEngine &) = delete;

  // GStreamer can be used and the output was made.
  static bool GStreamerAvailable();
  bool Initialise(QString *Error);
  bool Initialized() const { return FInitialized; }
  void SetNotices(TNotices Notices) { FNotices = std::move(Notices); }

  // A new deck, stopped at its start; 0 (with the reason in *Error) when the file or address
  // cannot be opened.
  int Open(const QString &FileOrURL, bool IsURL, QString *Error = nullptr);
  void Free(int Deck);
  bool Exists(int Deck) const;

  bool Play(int Deck, bool Restart);
  void Pause(int Deck);
  void Stop(int Deck);
  TDeckActivity Activity(int Deck) const;

  // Frames; -1 when unknown.
  qint64 Length(int Deck) const;
  qint64 Position(int Deck) const;
  bool SetPosition(int Deck, qint64 Frame);

  // Volumes on the 0..255 scale of the player.
  void SetVolume(int Deck, double Volume);
  double Volume(int Deck) const;
  // Slides the volume to Target over Milliseconds of audio; a target of -2 fades out and stops.
  void SlideVolume(int Deck, double Target, int Milliseconds);
  bool IsSliding(int Deck) const;
  void SetGlobalVolume(double Volume) { FGlobalVolume = Volume; }
  double GlobalVolume() const { return FGlobalVolume; }

  // Armed notices, each for one deck: the end (once), the end of the volume slide, stream titles.
  void SetEndNotice(int Deck, bool On);
  void SetSlideNotice(int Deck, bool On);
  void SetTitleNotice(int Deck, bool On);
  // The last stream title seen on the deck ("" when none yet).
  QString CurrentTitle(int Deck) const;

  TDeckProcessing *Processing(int Deck);

  // A receiver of every block of mixed audio after the global volume (the built-in stream source).
  void SetTap(std::function<void(const qint16 *Samples, qint64 Frames)> Tap) { FTap = std::move(Tap); }

  // Renders what the output wants now. Called by the clock's audio pump.
  void Pump();

private:
  struct TDeck;
  TDeck *deck(int Deck) const;
  void pollBus(TDeck &D);
  bool fill(TDeck &D, qint64 Frames);
  void render(qint64 Frames);
  void flushOutput();
  static void QueryLength(TDeck &D);

  TPlayerClock &FClock;
  std::unique_ptr<TAudioOutput> FOutput;
  TNotices FNotices;
  std::map<int, std::unique_ptr<TDeck>> FDecks;
  std::function<void(const qint16 *, qint64)> FTap;
  std::vector<std::function<void()>> FPending;
  std::vector<qint16> FScratch;
  std::vector<qint16> FOut; // mixed audio not yet handed to the output
  std::vector<int> FDeckIds;
  std::vector<float> FMix;
  double FGlobalVolume = 255;
  bool FInitialized = false;
  bool FPumping = false;
  int FPumpId = 0;
  int FNextDeck = 1;
};
