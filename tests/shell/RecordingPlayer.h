#pragma once

// A player that plays nothing and records what it is asked: the stand-in of the tests that steer
// the program's current player from outside (remote control, transport commands).

#include "player/base/AbstractPlayerUnit.h"

#include <QStringList>

namespace lumora::test {

class TRecordingPlayer : public TAbstractPlayer
{
public:
  // Clock: the one the player's time is measured on (the system clock when none is given).
  explicit TRecordingPlayer(TPlayerClock *Clock = nullptr) : TAbstractPlayer(Clock) {}
  TPlayerState GetState() const override { return State; }
  void GetFileName(QString &FileName) const override { FileName = File; }
  int GetLength() const override { return Length; }
  int GetVolume() const override { return Volume; }
  void SetVolume(int Value) override { Volume = Value; }
  int GetPosition() const override { return Position; }
  void SetPosition(int Seconds) override { Position = Seconds; }
  bool IsStream() const override { return Stream; }
  bool CanPlay(const QString &) const override { return true; }
  void Play(const QString &FileName) override
  {
    Played << FileName;
    File = FileName;
    Position = 0;
    StoppedByUser = false;
    setState(psPlaying);
  }
  // A file played by itself (outside the queue), recorded apart from Played; the state stays the
  // test's.
  void PlaySingleFile(const QString &FileName) override
  {
    TAbstractPlayer::PlaySingleFile(FileName);
    SingleFiles << FileName;
    Position = 0;
  }
  void TogglePause() override
  {
    if (State == psPlaying)
      setState(psPaused);
    else if (State == psPaused)
      setState(psPlaying);
  }
  void Stop() override
  {
    ++Stops;
    setState(psStopped);
  }
  // A state of the test's choosing, told to the program as the player's own change.
  void setState(TPlayerState Value)
  {
    State = Value;
    FireStateChange();
  }

  TPlayerState State = psNoFile;
  QString File;
  int Length = 0;
  int Position = 0;
  bool Stream = false;
  QStringList Played;
  QStringList SingleFiles;
  int Stops = 0;
};

} // namespace lumora::test
