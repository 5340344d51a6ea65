#pragma once

#include "player/base/AbstractPlayerUnit.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>

// The player of "Player Type" 2: the desktop's media framework (Qt Multimedia over GStreamer) in
// this process, shown nowhere. Its play states are those of a media control: 1 stopped, 2 paused,
// 3 playing, 8 media ended, 9 loading or buffering, 10 loaded; its volume is 0..100.
class TWMP9Player : public TAbstractPlayer
{
public:
  enum : int { wsStopped = 1, wsPaused = 2, wsPlaying = 3, wsMediaEnded = 8, wsTransitioning = 9, wsReady = 10 };

  explicit TWMP9Player(TPlayerClock *Clock = nullptr);
  ~TWMP9Player() override;

  QAudioOutput &AudioOutput() { return FOutput; }
  // The control's play state now.
  int ControlPlayState() const;
  // The scales: 0..255 of the program, 0..100 of the control.
  static int VolumeToControl(int Volume);
  static int ControlToVolume(int ControlVolume);

  void Play(const QString &FileName) override;
  void PlaySingleFile(const QString &FileName) override { Play(FileName); }
  void Stop() override;
  void TogglePause() override;
  TPlayerState GetState() const override;
  bool IsPlaying() const override;
  using TAbstractPlayer::GetFileName;
  void GetFileName(QString &FileName) const override;
  void SetFileName(const QString &FileName) override { FRememberedFile = FileName; }
  int GetLength() const override;
  int GetPosition() const override;
  void SetPosition(int Seconds) override;
  int GetVolume() const override { return Volume; }
  void SetVolume(int Volume) override;
  bool IsConnected() const override { return true; }
  bool CanPlay(const QString & /*FileName*/) const override { return true; }
  void DeferredPlay() override;
  void SendToPlayer(const QString &PlaylistName, const QStringList &Files) override;

private:
  void controlChanged();
  void onControlPlayStateChange(int NewState);

  QMediaPlayer FMedia;
  QAudioOutput FOutput;
  QString FRememberedFile;
  int FPlayState = -1, FPreviousPlayState = -1;
  int FLastControlState = -1;
  QTimer FPlayTimer;
};
