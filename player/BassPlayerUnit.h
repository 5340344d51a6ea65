#pragma once

#include "player/base/AbstractPlayerUnit.h"
#include "player/engine/AudioEngineUnit.h"

#include <array>
#include <functional>
#include <memory>

class TShoutcastSource;

// One deck of the built-in player. Positions and lengths are bytes of the engine's output format
// (4 bytes a frame).
struct TBassAudioItem
{
  int Stream = 0;
  bool GainDSP = false;
  bool PluginDSP = false;
  bool EndSync = false;
  bool MetaSync = false;
  bool SlideSync = false;
  bool SwitchFlag = false;
  bool IsURL = false;
  qint64 Length = 0;
  bool LengthKnown = false;
  qint64 CrossfadePoint = 0;
  qint64 EndPoint = 0;
  QString FileName;
  bool NextPreloaded = false;
  // The ReplayGain factor of the file in this deck.
  double ReplayGain = 1.0;
};

// The built-in player: files and internet streams on two decks, the next track preloaded shortly
// before the current one ends and switched to by itself, with a cross-fade or gapless; the
// equalizer, pre-amplification, ReplayGain and the built-in stream source sit on the decks.
class TBassPlayer : public TAbstractPlayer
{
public:
  // Output: where the mixed sound goes; the configured sound device when none is given.
  explicit TBassPlayer(TPlayerClock *Clock = nullptr, std::unique_ptr<TAudioOutput> Output = nullptr);
  ~TBassPlayer() override;

  using TAbstractPlayer::GetFileName;
  void Initialize(QObject *MainWindow) override;
  void Play(const QString &FileName) override;
  void PlaySingleFile(const QString &FileName) override { Play(FileName); }
  void Stop() override;
  void TogglePause() override;
  TPlayerState GetState() const override { return State; }
  void GetFileName(QString &FileName) const override { FileName = CurrentFile; }
  void SetFileName(const QString &FileName) override { CurrentFile = FileName; }
  int GetLength() const override;
  int GetLengthMs() const;
  int GetPosition() const override;
  void SetPosition(int Seconds) override;
  int GetVolume() const override;
  void SetVolume(int Volume) override;
  bool CanPlay(const QString &FileName) const override;
  bool IsInternalPlayer() const override { return true; }

  void PreloadNextTrack(const QString &FileName);
  // The user's Next or Previous while a track plays: with a cross-fade the new track is the
  // current one at once (the queue, the panel and the desktop follow it) while the old one fades
  // out behind it; SwitchDirection says which way.
  void SkipTo(const QString &FileName);
  // While the end of a track fades into the next one: the next one is the current one now (its
  // end and change are told) and the old one fades out behind it.
  void TakeIncomingTrack();
  // While the end of a track fades into the next one: the next one goes, the old one keeps fading.
  void DropIncomingTrack();
  // A fade at the end of a track is under way (not the fade-out behind a skip or a chosen track).
  bool FadingIntoNext() const { return Crossfading && !FadingOut; }
  void SetCrossfadeLength(int Seconds) { CrossfadeLength = static_cast<quint8>(Seconds); }
  void SetCrossfadeStart(int Seconds) { CrossfadeStart = static_cast<quint8>(Seconds); }
  void FadeOutAndStop();
  QString GetActiveFileName() const { return ActiveStream().FileName; }
  QString GetInactiveFileName() const { return InactiveStream().FileName; }

  // ---- Sound processing
  void SetEqualizerEnabled(bool On);
  void DisableEqualizer();
  void ApplyEqualizer(TBassAudioItem *Item = nullptr);
  void RemoveEqualizer();
  void ClearEqualizerHandles(TBassAudioItem *Item = nullptr);
  bool SetBandGain(int Band, float GainDb);
  void SetPreamp(double Factor);
  void SetReplayGainFactor(double Factor) override;
  void LoadEqualizerSettings();
  void SetGainStage(bool On, TBassAudioItem *Item = nullptr);
  void StartPlugin();
  void SetPluginSongTitle(const QString &Title);
  // Makes the equalizer unavailable for the players initialised afterwards (a device without it).
  static void SetEqualizerUnavailable(bool Unavailable);

  // The title of a stream's raw metadata: "StreamTitle='...';" or an Ogg comment list with
  // "TITLE=", cut to 255 characters.
  static QString ParseStreamMetadata(const QByteArray &Metadata);

  // The main window shows a new stream title (already in the session) through this.
  std::function<void(const QString &Title)> OnStreamTitle;

  // Why nothing can be heard: the audio output did not open or does not answer ("" when it plays).
  const QString &OutputProblem() const { return FOutputProblem; }

  TAudioEngine &Engine() { return *FEngine; }
  const QStringList &Extensions() const { return FExtensions; }

  // ---- Read by other parts of the program
  bool Crossfading = false;
  bool UseCrossfader = true;
  bool CrossfadeByPlay = false;
  quint8 SwitchDirection = 0;
  bool LastTrack = false;
  bool EqualizerAvailable = false;
  quint16 BandCount = 0;
  std::array<float, kEqualizerBandCount> BandGains{};
  bool EqualizerOn = false;
  double PreampFactor = 1.0;
  double ReplayGainFactor = 1.0;

protected:
  TBassAudioItem &ActiveStream() { return FItems[static_cast<std::size_t>(ActiveIndex)]; }
  TBassAudioItem &InactiveStream() { return FItems[static_cast<std::size_t>(1 - ActiveIndex)]; }
  const TBassAudioItem &ActiveStream() const { return FItems[static_cast<std::size_t>(ActiveIndex)]; }
  const TBassAudioItem &InactiveStream() const { return FItems[static_cast<std::size_t>(1 - ActiveIndex)]; }

  // Opens the audio output, or looks again at an opening that has not answered yet.
  void openOutput();
  void LoadNewSong(TBassAudioItem &Item, const QString &FileName);
  void SetTrackPoints(TBassAudioItem &Item);
  void StartPlay(TBassAudioItem &Item);
  void FreeStreams();
  void OnInternalSongTimer();
  void TestIfNextSongShouldBePreloaded(qint64 BytePosition);
  void PrepareNextTrackWithoutCrossfade();
  void PrepareNextTrackWithCrossfade();
  void SwitchToNextTrack();
  void InternalEndNotification();
  // The active item's track is the current one now: counters, the end and the change are told.
  void BeginNewTrack();
  // The item that receives the next track is the active one now; the other fades out behind it.
  void makeIncomingCurrent();
  // Stops and frees an item's stream and forgets its file.
  void freeItem(TBassAudioItem &Item);
  void HandlePlayEndSync();
  void PlayEndSync();
  void FadeInDoneSync();
  // The end of the fade-out behind a skip, or of the old track itself: it goes.
  void DropFadedOutTrack();
  void StreamTitleReceived(const QString &Title);
  void SetUpStream(TBassAudioItem &Item);
  void RemovePluginLink(TBassAudioItem &Item);
  void AddPluginLink(TBassAudioItem &Item);
  void Log(const QString &Text) const;
  double itemGain(const TBassAudioItem &Item) const;
  void updateGain(TBassAudioItem &Item);

  std::array<TBassAudioItem, 2> FItems;
  int ActiveIndex = 0;
  // A skip made the new track active while the old one (the inactive item) still fades out.
  bool FadingOut = false;
  TPlayerState State = psStopped;
  QString CurrentFile;
  QString NextFile;
  bool VersionOK = false;
  bool Initialized = false;
  QObject *Window = nullptr;
  quint8 CrossfadeLength = 6;
  quint8 CrossfadeStart = 10;
  int FadeLengthOverride = 0;
  bool CannotCrossfade = false;
  bool Loading = false;
  bool SwitchQueued = false;
  bool StreamLoaded = false;
  bool PrescanStreams = false;
  qint64 Position = 0;
  qint64 PreviousPosition = 0;
  int StallCount = 0;
  std::unique_ptr<TPlayerTimer> SongTimer;
  std::unique_ptr<TAudioEngine> FEngine;
  std::unique_ptr<TShoutcastSource> FShoutcast;
  QStringList FExtensions;
  QString FOutputProblem;
};
