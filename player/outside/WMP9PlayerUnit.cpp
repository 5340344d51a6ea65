/*
 * Plays files in this process through a QMediaPlayer and folds its two separate reports, media
 * status and playback state, into one play state number. Both signals lead to controlChanged(),
 * which drops repeats and passes real changes on to the track change, play end and state change
 * notifications of the base class. GetState() computes the state live, while IsPlaying() relies on
 * the last one passed on.
 */
#include "player/outside/WMP9PlayerUnit.h"

#include "core/journal/LoggerUnit.h"

#include <QUrl>

#include <cmath>

TWMP9Player::TWMP9Player(TPlayerClock *Clock) : TAbstractPlayer(Clock)
{
  FMedia.setAudioOutput(&FOutput);
  // Takes the output's own level as the starting volume: 1.0 becomes 100 and then 255.
  Volume = ControlToVolume(int(std::lround(FOutput.volume() * 100.0)));
  FPlayTimer.setSingleShot(true);
  FPlayTimer.setInterval(100);
  QObject::connect(&FPlayTimer, &QTimer::timeout, &FMedia, [this] { FMedia.play(); });
  QObject::connect(&FMedia, &QMediaPlayer::playbackStateChanged, &FMedia, [this] { controlChanged(); });
  QObject::connect(&FMedia, &QMediaPlayer::mediaStatusChanged, &FMedia, [this] { controlChanged(); });
}

TWMP9Player::~TWMP9Player()
{
  FPlayTimer.stop();
  // Disconnecting comes before stop(), whose signals would otherwise run controlChanged() during
  // destruction.
  QObject::disconnect(&FMedia, nullptr, nullptr, nullptr);
  FMedia.stop();
}

// The control's scale is coarser, so a round trip can shift the value: 200 gives 78, and 78 gives
// 199. The program's own value is therefore kept in Volume and not read back from the output.
int TWMP9Player::VolumeToControl(int Volume) { return int(std::lround(qBound(0, Volume, 255) / 2.55)); }
int TWMP9Player::ControlToVolume(int ControlVolume) { return int(std::lround(qBound(0, ControlVolume, 100) * 2.55)); }

int TWMP9Player::ControlPlayState() const
{
  // The media status is looked at first because a finished file is also in StoppedState, and would
  // otherwise read as stopped instead of ended.
  switch (FMedia.mediaStatus()) {
  case QMediaPlayer::EndOfMedia: return wsMediaEnded;
  case QMediaPlayer::LoadingMedia:
  case QMediaPlayer::BufferingMedia:
  case QMediaPlayer::StalledMedia: return wsTransitioning;
  default: break;
  }
  switch (FMedia.playbackState()) {
  case QMediaPlayer::PlayingState: return wsPlaying;
  case QMediaPlayer::PausedState: return wsPaused;
  case QMediaPlayer::StoppedState: break;
  }
  return FMedia.mediaStatus() == QMediaPlayer::LoadedMedia ? wsReady : wsStopped;
}

void TWMP9Player::controlChanged()
{
  const int state = ControlPlayState();
  // One change can raise both signals. At the end of a file both map to wsMediaEnded, and this
  // test lets FirePlayEnd() run once.
  if (state == FLastControlState)
    return;
  FLastControlState = state;
  onControlPlayStateChange(state);
}

void TWMP9Player::onControlPlayStateChange(int NewState)
{
  FPreviousPlayState = FPlayState;
  FPlayState = NewState;
  // Only going from loading to playing is a new track; resuming goes from 2 to 3 and is not
  // reported as one.
  if (NewState == wsPlaying && FPreviousPlayState == wsTransitioning)
    DoTrackChange();
  if (NewState == wsMediaEnded)
    FirePlayEnd();
  FireStateChange();
}

void TWMP9Player::Play(const QString &FileName)
{
  TAbstractPlayer::Play(FileName);
  // States and remembered name are reset before setSource(), as its signals may arrive during the
  // call and must not be paired with a state of the previous file.
  FPlayState = FPreviousPlayState = -1;
  FRememberedFile.clear();
  FMedia.setSource(QUrl::fromLocalFile(FileName));
  FMedia.play();
  SetVolume(Volume);
}

void TWMP9Player::Stop()
{
  // The name is saved before the source is cleared, so GetFileName() can still answer after a
  // stop. A second Stop() finds the saved name and keeps it.
  FRememberedFile = GetFileName();
  FMedia.stop();
  FMedia.setSource(QUrl());
}

void TWMP9Player::TogglePause()
{
  if (ControlPlayState() == wsPaused)
    FMedia.play();
  else
    FMedia.pause();
}

TPlayerState TWMP9Player::GetState() const
{
  switch (ControlPlayState()) {
  case wsStopped: return psStopped;
  case wsPaused: return psPaused;
  case wsPlaying: return psPlaying;
  // Loading, ended and loaded but not started all come out as psUnknown.
  default: return psUnknown;
  }
}

bool TWMP9Player::IsPlaying() const
{
  return FPlayState == wsPlaying || FPlayState == wsTransitioning || FPlayState == wsReady;
}

void TWMP9Player::GetFileName(QString &FileName) const
{
  FileName = !FRememberedFile.isEmpty() ? FRememberedFile : FMedia.source().toLocalFile();
}

int TWMP9Player::GetLength() const { return int(std::lround(FMedia.duration() / 1000.0)); }
int TWMP9Player::GetPosition() const { return int(std::lround(FMedia.position() / 1000.0)); }

void TWMP9Player::SetPosition(int Seconds)
{
  // Widening before the multiplication keeps large values from overflowing int.
  FMedia.setPosition(qint64(Seconds) * 1000);
  SetVolume(Volume);
}

void TWMP9Player::SetVolume(int NewVolume)
{
  if (Muted)
    Unmute();
  // Stored after Unmute(), so the requested level is the one that remains.
  Volume = NewVolume;
  FOutput.setVolume(VolumeToControl(NewVolume) / 100.0f);
}

// Starts the source already set, after 100 ms; calling again within that time restarts the wait,
// so several calls give one play().
void TWMP9Player::DeferredPlay() { FPlayTimer.start(); }

void TWMP9Player::SendToPlayer(const QString &PlaylistName, const QStringList & /*Files*/)
{
  LogMessage(QStringLiteral("The media framework keeps no media library: the list \"%1\" is not sent anywhere.")
                 .arg(PlaylistName),
             llInfo);
}
