#pragma once

#include <functional>

class QMenu;
class QString;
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

  // Whether the transport command Name ("PlayAction", "NextAction", ...) has anything to act on
  // now: an empty queue has nothing to play, a stopped player nothing to pause or seek in.
  bool HasWork(const QString &Name) const;
  // While Menu is open its transport entries (the commands themselves, or entries named after
  // them with "System" before "Action") are enabled only where they have work.
  void FollowMenu(QMenu &Menu) const;

private:
  TAbstractPlayer *player() const;
  void playFromQueue(TBassPlayer &Player, const std::function<void()> &Move);
  bool FAdvancing = false;
  TActionDataModule &FModule;
};
