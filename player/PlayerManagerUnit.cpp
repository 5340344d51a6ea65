/*
 * Creates the configured player, starts it and turns its callbacks into application events. The
 * constructor runs RecreatePlayer, which can be called again to apply a changed player type; a
 * pointer taken from Player() before that call is then no longer valid. A player whose start
 * throws gives way to the null player before the callbacks are set, so the events are connected to
 * whichever player remains.
 */
#include "player/PlayerManagerUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/outside/ITunesPlayerUnit.h"
#include "player/outside/WMP9PlayerUnit.h"
#include "player/outside/WinampPlayerUnit.h"

#include <exception>

TPlayerManager::TPlayerManager(QObject *MainWindow, TPlayerClock *Clock, TPlayerFactory Factory)
    : FMainWindow(MainWindow), FClock(Clock), FFactory(std::move(Factory))
{
  RecreatePlayer();
}

TPlayerManager::~TPlayerManager() = default;

void TPlayerManager::RecreatePlayer()
{
  if (FPlayer) {
    // The callbacks go before the player does, so nothing that happens while it is destroyed can
    // raise an application event.
    for (auto set : {&TAbstractPlayer::SetOnTimer, &TAbstractPlayer::SetOnTrackChange, &TAbstractPlayer::SetOnPlayEnd,
                     &TAbstractPlayer::SetOnStateChange, &TAbstractPlayer::SetOnExternalChange,
                     &TAbstractPlayer::SetOnSubmissionPoint, &TAbstractPlayer::SetOnPlayedPoint})
      (FPlayer.get()->*set)(nullptr);
    FPlayer.reset();
  }
  const int type = L2Global() ? L2Global()->Settings().GetPlayerType() : 1;
  if (FFactory)
    FPlayer = FFactory(type);
  // A player from the factory skips this whole chain. An unknown type such as 7 matches no branch
  // and ends at the null player.
  if (!FPlayer && type == 1)
    FPlayer = std::make_unique<TBassPlayer>(FClock);
  else if (!FPlayer && type == 2)
    FPlayer = std::make_unique<TWMP9Player>(FClock);
  else if (!FPlayer && type == 3 && L2Global())
    FPlayer = std::make_unique<TITunesPlayer>(ITunesRemoteFromSettings(), FClock);
  else if (!FPlayer && type == 4 && L2Global())
    FPlayer = std::make_unique<TWinampPlayer>(WinampRemoteFromSettings(), FClock);
  else if (!FPlayer)
    FPlayer = std::make_unique<TNullPlayer>(FClock);
  try {
    FPlayer->Initialize(FMainWindow);
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("The player could not be started: ") + QString::fromUtf8(e.what()), llInfo);
    FPlayer = std::make_unique<TNullPlayer>(FClock);
  }
  // The code is captured by value because the callbacks outlive this function.
  auto raise = [](quint8 Code) {
    return
        [Code](TAbstractPlayer *) { NotifyLumoraEvent<TLumoraApplicationEventManager>(Code, QVariant(-1), nullptr); };
  };
  FPlayer->SetOnTimer(raise(aeTimer));
  FPlayer->SetOnTrackChange(raise(aeTrackChange));
  FPlayer->SetOnPlayEnd(raise(aePlayEnd));
  FPlayer->SetOnStateChange(raise(aeStateChange));
  FPlayer->SetOnExternalChange(raise(aeExternalChange));
  FPlayer->SetOnSubmissionPoint(raise(aeSubmissionPoint));
  FPlayer->SetOnPlayedPoint(raise(aePlayedPoint));
}
