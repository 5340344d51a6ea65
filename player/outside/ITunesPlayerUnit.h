#pragma once

#include "player/base/AbstractPlayerUnit.h"
#include "player/outside/MprisRemoteUnit.h"

// The player of "Player Type" 3: an outside desktop player with a media library of its own, steered
// through its MPRIS 2 service. It tells the player which file to play and watches its current
// track with the 500 ms tick; a list is handed over through the player's playlist service when it
// offers one.
class TITunesPlayer : public TAbstractPlayer
{
public:
  explicit TITunesPlayer(TMprisRemote Remote, TPlayerClock *Clock = nullptr);

  bool IsRunning() const;
  void Play(const QString &FileName) override;
  void PlaySingleFile(const QString &FileName) override { Play(FileName); }
  void Stop() override;
  void TogglePause() override;
  TPlayerState GetState() const override;
  using TAbstractPlayer::GetFileName;
  void GetFileName(QString &FileName) const override;
  int GetLength() const override;
  int GetPosition() const override;
  void SetPosition(int Seconds) override;
  int GetVolume() const override;
  void SetVolume(int Volume) override;
  bool IsConnected() const override { return IsRunning(); }
  bool CanPlay(const QString &FileName) const override;
  void WaitForPlayback() override;
  void SendToPlayer(const QString &PlaylistName, const QStringList &Files) override;
  void TimerTick() override;

  // The playlist service asked for a list (its bus name; the object and interface are its own).
  QString PlaylistServiceName = QStringLiteral("org.gnome.Rhythmbox3");
  int StartTimeoutMs = 10000;

private:
  TMprisRemote FRemote;
  bool FPaused = false;
  TPlayerState FState = psUnknown, FPreviousState = psUnknown;
  QString FCurrentFile;
};
