#pragma once

#include <functional>

#include "core/events/LumoraBaseEventManagerClassUnit.h"
#include "player/PlayerManagerUnit.h"

#include <QString>

#include <memory>

class QWidget;
class TBassPlayer;
class TLastFMController;

// The player has stopped and will not go on by itself: the user stopped it, or the queue ended.
bool PlayerEndedForGood(TAbstractPlayer &Player);

// The main window's side of the player: it makes the current player when the window is first
// activated, moves the play queue on when the player has switched tracks by itself, records a
// play at the played point (and, with "Save PCNT", a pending play-counter job for the file),
// hands the submission point to last.fm, and stops the player when the window goes.
class TPlayerHost : public ILumoraEventListener
{
public:
  explicit TPlayerHost(QWidget *MainWindow);
  ~TPlayerHost() override;
  TPlayerHost(const TPlayerHost &) = delete;
  TPlayerHost &operator=(const TPlayerHost &) = delete;

  TAbstractPlayer *Player() const { return FManager->Player(); }
  // The built-in player, when it is the current one.
  TBassPlayer *BuiltInPlayer() const;
  // The cross-fade settings of the Preferences reach the built-in player.
  void ApplySettings();
  // "Player Type" changed: the old player stops and the configured one takes its place.
  void RecreatePlayer();
  // The equalizer window of the built-in player; nothing for another player.
  void ShowEqualizer();
  // The program's last.fm client (its status text is the hint of the strip's last.fm button);
  // nullptr while another one is installed.
  TLastFMController *LastFM() const { return FLastFM.get(); }

  QString GetListenerName() const override { return QStringLiteral("PlayerHost"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;

  // The host of the running main window; nullptr when there is none.
  static TPlayerHost *Get();
  // The players the hosts make from now on; unset: the one "Player Type" names. Tests give
  // players that write into a file instead of the sound device.
  static void SetPlayerFactory(TPlayerManager::TPlayerFactory Factory);
  // The last entry of the queue has ended (the queue view may add to it now).
  std::function<void()> OnQueueEnded;

private:
  void trackEnded();
  void stateChanged();
  // A track change reads the new track's data, unless the collection's main connection is inside
  // a transaction: then the read waits for the player's next tick after it.
  void trackChanged();
  void quickEditSaved(const QString &FileName);
  bool collectionBusy() const;
  // The now-playing data reads the open collection and reaches the desktop's MPRIS service.
  void connectNowPlaying();
  void submissionPoint();
  void playedPoint();
  void runAction(const char *Name);

  QWidget *FMainWindow;
  std::unique_ptr<TPlayerManager> FManager;
  // When the last end of a track was acted on; a second end within a second is the same one.
  qint64 FLastStreamEnd = -1;
  // The last file with cue points whose play was counted in its tags.
  QString FLastCountedFile;
  std::unique_ptr<TLastFMController> FLastFM;
};
