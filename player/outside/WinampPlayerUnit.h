#pragma once

#include "player/base/AbstractPlayerUnit.h"
#include "player/outside/WinAmpCtr.h"

#include <memory>

// The player of "Player Type" 4: an outside desktop player steered through its MPRIS 2 service
// (the bus name and start command are settings). It keeps no audio of its own; it starts the player
// when needed, sends it the transport commands and turns what it sees into the player events. When
// the outside player has a TrackList, that list is the play queue (Winamp mode); without one the
// queue stays the program's own and its entries are handed over one by one.
class TWinampPlayer : public TAbstractPlayer
{
public:
  // Bus: the session bus when not given; Remote: the settings' player when not given.
  explicit TWinampPlayer(TMprisRemote Remote, TPlayerClock *Clock = nullptr);
  ~TWinampPlayer() override;

  TWinAmpCtr &Ctr() { return *FCtr; }

  // Starts the outside player when it does not run and waits for it; true when it had to start it.
  bool EnsureStarted() override;
  void Play(const QString &FileName) override;
  void PlaySingleFile(const QString &FileName) override;
  void RestartCurrent() override;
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
  bool IsConnected() const override { return FConnected; }
  bool CanPlay(const QString & /*FileName*/) const override { return true; }
  void WaitForPlayback() override;
  void DoTrackChange() override;
  void SendToPlayer(const QString &PlaylistName, const QStringList &Files) override;
  void TimerTick() override;

  void BeginEntryChange();
  void EndEntryChange();
  void SetEntryFile(const QString &FileName);

  // How long EnsureStarted and WaitForPlayback wait.
  int StartTimeoutMs = 10000;

private:
  void onPlayChange();
  void onTrackChange();
  void onOpened();
  void checkEnd();
  // Installs the outside list as the play queue when the player has one; says once when it has not.
  void adoptTrackList();

  std::unique_ptr<TWinAmpCtr> FCtr;
  bool FMonitorSuspended = false;
  bool FConnected = false;
  QString FCurrentFile;
  int FPosition = 0, FPlayedPosition = 0;
  int FLength = 0;
  mutable int FLastVolume = 0;
  bool FNoTrackListLogged = false;
  // The player told that the file Play handed it is opened.
  bool FOpenedTold = false;
};

// The MPRIS client of the configured outside player of a role, on the session bus.
TMprisRemote WinampRemoteFromSettings();
TMprisRemote ITunesRemoteFromSettings();
