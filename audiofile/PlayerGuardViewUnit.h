#pragma once

#include "core/app/L2CurrentPlayerUnit.h"

#include <QString>

// What the tag library needs of the program's player: the guard's view of it. The playback
// subsystem's player class derives from this one, and the application object installs the
// current player; until then there is none.
class TPlayerGuardView : public IL2Player
{
public:
  // The file of the current item; empty when there is none.
  virtual QString GetFileName() const = 0;
  // Playing, not paused and not stopped.
  virtual bool IsPlaying() const = 0;
  virtual void Stop() = 0;
  // Acts only while playing or paused: saves position and counters, fades out, stops and sets
  // the suspended mark.
  virtual void SuspendPlayback() = 0;
  // Acts only while the suspended mark is set: reopens FileName (the current file when empty),
  // restores the position and clears the mark; pauses again when KeepPlaying is false.
  virtual void ResumePlayback(bool KeepPlaying, const QString &FileName) = 0;
  virtual bool IsSuspended() const = 0;
  // Paused, with a file loaded. A player that cannot pause answers false.
  virtual bool IsPaused() const { return false; }
  // The current item now has this name (its file was renamed or moved).
  virtual void SetFileName(const QString & /*FileName*/) {}

  // What the play queue asks of the player; the null player plays nothing and accepts nothing.
  virtual void Play(const QString & /*FileName*/) {}
  virtual void PlaySingleFile(const QString & /*FileName*/) {}
  virtual void TogglePause() {}
  virtual bool CanPlay(const QString & /*FileName*/) const { return false; }
  // Cue points loaded for the playing file, and the index of the current one (-1 none).
  virtual bool CuePointsLoaded() const { return false; }
  virtual int CurrentCueIndex() const { return -1; }
  // A skip to the next or previous entry started playing.
  virtual void ActivationNotice() {}
};

// The application's current player (not owned), the one TL2Global::SetPlayer set; nullptr when
// there is none.
TPlayerGuardView *GetCurrentPlayer();
void InstallCurrentPlayer(TPlayerGuardView *Player);
