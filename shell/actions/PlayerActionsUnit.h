#pragma once

#include <functional>

class TActionDataModule;
class TAbstractPlayer;
class TBassPlayer;

// The transport commands of the Player menu (play, pause, stop, next, previous, seek, volume)
// and the commands that put the browser's selected tracks into the play queue.
class TPlayerActions
{
public:
  explicit TPlayerActions(TActionDataModule &Module);

  void Connect();

  void Play();
  void Stop();
  void Next();
  void Previous();
  // "Enqueue and Play": the selection goes after the current entry and its first track plays.
  void EnqueueAndPlay();

private:
  TAbstractPlayer *player() const;
  void playFromQueue(TBassPlayer &Player, const std::function<void()> &Move);
  bool FAdvancing = false;
  TActionDataModule &FModule;
};
