#pragma once

#include "audiofile/PlayerGuardViewUnit.h"
#include "player/base/CUEPointsHandlerUnit.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TPlayerClock;
class TPlayerTimer;

// 0 unknown, 1 playing, 2 paused, 3 stopped, 4 no file loaded (loading, or it failed).
enum TPlayerState : quint8 { psUnknown = 0, psPlaying = 1, psPaused = 2, psStopped = 3, psNoFile = 4 };

class TAbstractPlayer;
using TPlayerEvent = std::function<void(TAbstractPlayer *Player)>;

// The one interface through which the program plays music. The base class does what every player
// shares: the 500 ms tick that counts the time actually listened and raises the submission and
// played points, fades, mute, suspending around writes to the playing file, the time texts and
// the cue points of the playing file. On its own it is the null player: it plays nothing.
// Volumes are 0..255 and times whole seconds across the whole interface.
class TAbstractPlayer : public QObject, public TPlayerGuardView
{
public:
  // Clock: the time source of the timers and fades; the system clock when none is given.
  explicit TAbstractPlayer(TPlayerClock *Clock = nullptr);
  ~TAbstractPlayer() override;

  TPlayerClock &Clock() const { return *FClock; }
  TCUEPointsHandler &CueHandler() { return FCueHandler; }

  // ---- Operations a player overrides
  virtual void FadeIn();
  virtual void FadeOut();
  virtual void WaitForPlayback() {}
  virtual void TimerTick();
  virtual void DoTrackChange() { fire(FOnTrackChange); }
  virtual bool IsStream() const { return IsStreamPlaying; }
  bool IsPlaying() const override { return GetState() == psPlaying; }
  virtual TPlayerState GetState() const { return psUnknown; }
  virtual void GetFileName(QString & /*FileName*/) const {}
  QString GetFileName() const override;
  virtual int GetLength() const { return 0; }
  virtual int GetVolume() const { return Volume; }
  virtual int GetPosition() const { return 0; }
  virtual void SetPosition(int /*Seconds*/) {}
  virtual void SetVolume(int /*Volume*/) {}
  virtual bool IsConnected() const { return false; }
  virtual void DeferredPlay() {}
  void Play(const QString &FileName) override;
  void PlaySingleFile(const QString &FileName) override;
  virtual void RestartCurrent() {}
  void TogglePause() override {}
  void Stop() override {}
  virtual void Mute();
  virtual void Unmute();
  virtual void SendToPlayer(const QString & /*PlaylistName*/, const QStringList & /*Files*/) {}
  virtual void Initialize(QObject * /*MainWindow*/) {}
  void SetFileName(const QString & /*FileName*/) override {}
  bool CanPlay(const QString & /*FileName*/) const override { return false; }
  bool CuePointsLoaded() const override { return HasCuePoints; }
  int CurrentCueIndex() const override { return GetCurrentCueIndex(); }

  // ---- Events (an unset handler is skipped)
  void SetOnTimer(TPlayerEvent Handler) { FOnTimer = std::move(Handler); }
  void SetOnTrackChange(TPlayerEvent Handler) { FOnTrackChange = std::move(Handler); }
  void SetOnPlayEnd(TPlayerEvent Handler) { FOnPlayEnd = std::move(Handler); }
  void SetOnStateChange(TPlayerEvent Handler) { FOnStateChange = std::move(Handler); }
  void SetOnExternalChange(TPlayerEvent Handler) { FOnExternalChange = std::move(Handler); }
  void SetOnSubmissionPoint(TPlayerEvent Handler) { FOnSubmissionPoint = std::move(Handler); }
  void SetOnPlayedPoint(TPlayerEvent Handler) { FOnPlayedPoint = std::move(Handler); }
  void FireStateChange() { fire(FOnStateChange); }
  void FirePlayEnd() { fire(FOnPlayEnd); }
  void FireExternalChange() { fire(FOnExternalChange); }

  // ---- Other operations
  bool IsPaused() const override { return GetState() == psPaused; }
  void ResumeIfPaused();
  void ResetPlayCounters();
  // Each cue point counts and submits as a track of its own from here.
  void RestartCueCounting(int Value);
  void SetStoppedByUser(bool Value) { StoppedByUser = Value; }
  // -1 once submitted; 0 for a file under 30 seconds.
  int SecondsToSubmission() const;
  int GetCurrentCueIndex() const;
  void SuspendPlayback() override;
  void ResumePlayback(bool KeepPlaying, const QString &FileName) override;
  bool IsSuspended() const override { return Suspended; }
  void FadeOutToSilence();
  void FadeInToLevel();
  // The volume of the sound server's default output, 0-255; 0 when there is none or it cannot be
  // asked. The output found is WaveOutDevice (0), -1 when none.
  int GetWaveOutVolume();
  // The volume in what "pactl get-sink-volume" printed: (left + right) / 512 of the raw channel
  // volumes (65536 at 100%), a mono output counting twice; 0 when the text holds none.
  static int SinkVolumeFromPactl(const QString &Output, bool *Found = nullptr);
  // The volume to keep in the settings: the one before a mute, a suspension or a fade.
  int GetVolumeToStore() const;

  // ---- Time texts
  static QString FormatPlayTime(int Seconds, bool WithHours);
  QString GetTimeText() const;
  QString GetPositionText() const;
  QString GetRemainingText() const;
  QString GetTimeTextFor(int Seconds) const;
  QString GetRemainingTextFor(int Seconds) const;
  QString GetPositionTimeStamp() const;

  // ---- State shared with the players and read by other parts of the program
  bool HasCuePoints = false;
  quint32 Ticks = 0;
  qint32 CueTicks = 0;
  bool Submitted = false;
  bool Counted = false;
  bool StoppedByUser = false;
  bool IsStreamPlaying = false;
  int Volume = 0;
  bool Muted = false;
  int MutedVolume = 0;

protected:
  void FadeTimerTick();
  void fire(const TPlayerEvent &Handler)
  {
    if (Handler)
      Handler(this);
  }
  // The played time and the length the points are measured on (the cue point's, with cue points).
  void measure(int &Played, int &Length) const;

  bool Suspended = false;
  int SavedPosition = 0;
  QString SavedFileName;
  struct TSavedCounters
  {
    quint32 Ticks = 0;
    bool Counted = false, Submitted = false;
    qint32 CueTicks = 0;
    bool HasCuePoints = false;
  } SavedCounters;
  int FadeTarget = 0;
  double FadeStep = 0;
  double FadeLevel = 0;
  double FadeSteps = 20.0;
  bool Fading = false;
  int FadeTicks = 0;
  int WaveOutDevice = -1;
  std::unique_ptr<TPlayerTimer> Timer;
  std::unique_ptr<TPlayerTimer> FadeTimer;

private:
  TPlayerClock *FClock;
  TCUEPointsHandler FCueHandler;
  TPlayerEvent FOnTimer, FOnTrackChange, FOnPlayEnd, FOnStateChange, FOnExternalChange, FOnSubmissionPoint,
      FOnPlayedPoint;
};

// The player of "nothing": every call is accepted and nothing plays.
class TNullPlayer : public TAbstractPlayer
{
public:
  using TAbstractPlayer::TAbstractPlayer;
};

// The clock of the program's players when none is given.
TPlayerClock &DefaultPlayerClock();
