#pragma once

#include "core/EventCodes.h"
#include "player/base/AbstractPlayerUnit.h"

#include <functional>
#include <memory>

class TPlayerClock;

// Makes the current player from "Player Type", falls back to the null player when that one
// cannot start, and turns its seven events into the application events 36 to 42 (value -1, no
// sender), so the rest of the program listens to one event stream whatever player plays.
class TPlayerManager
{
public:
  // Application event codes of the player's events.
  enum : quint8 {
    aeTimer = ApplicationEvent::evPlayerTimer,
    aeTrackChange = ApplicationEvent::evTrackChange,
    aePlayEnd = ApplicationEvent::evPlayEnd,
    aeStateChange = ApplicationEvent::evPlayerState,
    aeExternalChange = ApplicationEvent::evPlayerOutsideChange,
    aeSubmissionPoint = ApplicationEvent::evSubmissionPoint,
    aePlayedPoint = ApplicationEvent::evPlayedPoint,
  };

  // Makes the player of a type; nullptr leaves the type to the built-in choice.
  using TPlayerFactory = std::function<std::unique_ptr<TAbstractPlayer>(int PlayerType)>;

  explicit TPlayerManager(QObject *MainWindow, TPlayerClock *Clock = nullptr, TPlayerFactory Factory = nullptr);
  ~TPlayerManager();
  TPlayerManager(const TPlayerManager &) = delete;
  TPlayerManager &operator=(const TPlayerManager &) = delete;

  // Frees the player there is and makes the configured one.
  void RecreatePlayer();
  TAbstractPlayer *Player() const { return FPlayer.get(); }

private:
  QObject *FMainWindow;
  TPlayerClock *FClock;
  TPlayerFactory FFactory;
  std::unique_ptr<TAbstractPlayer> FPlayer;
};
