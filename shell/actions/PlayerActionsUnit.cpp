/*
 * Carries out the playback commands on the current player and the play queue, and tells the
 * browser side when the queue's state may have changed. Connect registers the handlers, most of
 * them behind the party-mode check. Next and Previous take one of two paths: a built-in player
 * with the cross-fader on is told where to go, while for the others the queue moves first and then
 * plays its current entry. HasWork judges from player and queue whether a command would do
 * something, and FollowMenu applies that to a menu's entries.
 */
#include "shell/actions/PlayerActionsUnit.h"

#include "browser/tracklist/VXAContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/EventCodes.h"
#include "player/BassPlayerUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ActionHelpersUnit.h"

#include <QAction>
#include <QMenu>

namespace {

using namespace LumoraEvent;

// Next passes the queue's current index on its plain path; the other callers leave it at -1.
void queueChanged(int Index = -1) { NotifyLumoraEvent<TLumoraBrowserEventManager>(evQueuePlaying, Index, nullptr); }

TPLSDataModule *queue() { return GetPLSDataModule(); }

// The built-in player while it plays with the cross-fader on: it moves between tracks itself.
TBassPlayer *crossfadingPlayer(TAbstractPlayer *Player)
{
  auto *builtIn = dynamic_cast<TBassPlayer *>(Player);
  return builtIn && builtIn->UseCrossfader ? builtIn : nullptr;
}

} // namespace

TPlayerActions::TPlayerActions(TActionDataModule &Module) : FModule(Module) {}

TAbstractPlayer *TPlayerActions::player() const
{
  // Null without the global object, without a player, or when the player is of another type, so
  // callers test the result.
  return dynamic_cast<TAbstractPlayer *>(L2Global() ? L2Global()->GetPlayer() : nullptr);
}

void TPlayerActions::Connect()
{
  // The party-mode check runs at each trigger, not once at registration.
  auto gated = [this](const char *Name, void (TPlayerActions::*Command)()) {
    FModule.SetHandler(QLatin1String(Name), [this, Command] {
      if (FModule.CheckPartyModeAccess())
        (this->*Command)();
    });
  };
  gated("PlayAction", &TPlayerActions::Play);
  gated("StopAction", &TPlayerActions::Stop);
  gated("NextAction", &TPlayerActions::Next);
  gated("PreviousAction", &TPlayerActions::Previous);
  gated("PlayFileListAction", &TPlayerActions::EnqueueAndPlay);
  FModule.SetHandler(QStringLiteral("PauseAction"), [this] {
    if (!FModule.CheckPartyModeAccess())
      return;
    if (TAbstractPlayer *current = player())
      current->TogglePause();
    queueChanged();
  });
  // Seeking and the volume, in the steps the commands name.
  struct TStep
  {
    const char *Name;
    bool Gated;
    void (*Apply)(TAbstractPlayer &Player);
    // The tray's steps tell the player panel, which follows the volume.
    bool TellsPanel = false;
  };
  // The volume stays within 0 to 255: VolumeUp from 250 stops at 255, VolumeDown from 8 goes to 0
  // and from 9 to 1, and the tray steps take 231 to 255 and 24 to 0. The table must be static,
  // since the handlers keep references to its rows after Connect has returned.
  static constexpr TStep kSteps[] = {
      {"ForwardAction", true,
       [](TAbstractPlayer &P) {
         // A jump that would reach the end is not made: with a length of 100, position 94 goes to
         // 99 and position 95 stays.
         if (P.IsPlaying() && P.GetPosition() + 5 < P.GetLength())
           P.SetPosition(P.GetPosition() + 5);
       }},
      {"RewindAction", true,
       [](TAbstractPlayer &P) {
         if (P.IsPlaying())
           P.SetPosition(qMax(0, P.GetPosition() - 5));
       }},
      {"VolumeUpAction", false, [](TAbstractPlayer &P) { P.SetVolume(qMin(255, P.GetVolume() + 8)); }},
      {"VolumeDownAction", false, [](TAbstractPlayer &P) { P.SetVolume(P.GetVolume() < 9 ? 0 : P.GetVolume() - 8); }},
      {"TrayVolumeUpAction", false,
       [](TAbstractPlayer &P) { P.SetVolume(P.GetVolume() < 231 ? P.GetVolume() + 25 : 255); }, true},
      {"TrayVolumeDownAction", false,
       [](TAbstractPlayer &P) { P.SetVolume(P.GetVolume() > 24 ? P.GetVolume() - 25 : 0); }, true},
  };
  for (const TStep &step : kSteps)
    FModule.SetHandler(QLatin1String(step.Name), [this, &step] {
      if (step.Gated && !FModule.CheckPartyModeAccess())
        return;
      if (TAbstractPlayer *current = player())
        step.Apply(*current);
      if (step.TellsPanel)
        NotifyLumoraEvent<TLumoraApplicationEventManager>(evVolumeChanged, -1, nullptr);
    });

  FModule.SetHandler(QStringLiteral("EnqueueAction"), [this] {
    TVXAContainer *container = FModule.GetBrowserContainer();
    // A result of -1 sends no event.
    if (container && queue() && queue()->EnqueueContainerFiles(*container, true, false, nullptr) != -1)
      queueChanged();
  });
  FModule.SetHandler(QStringLiteral("PlayNextAction"), [this] {
    TVXAContainer *container = FModule.GetBrowserContainer();
    if (FModule.CheckPartyModeAccess() && container && queue())
      queue()->InsertContainerSelection(*container, -1, false);
  });
}

bool TPlayerActions::HasWork(const QString &Name) const
{
  // An outside player that owns its queue answers every command itself.
  if (L2Global() && L2Global()->Settings().GetPlayerType() == 4)
    return true;
  const TAbstractPlayer *current = player();
  const bool playing = current && current->IsPlaying();
  const bool paused = current && current->IsPaused();
  const TNowPlayingList *list = queue() ? &queue()->GetNowPlayingList() : nullptr;
  // Without a queue the count is 0, and the tests below look at the count before they touch the
  // list, which is null then.
  const int entries = list ? list->GetCount() : 0;
  if (Name == QLatin1String("PlayAction"))
    return paused || (entries > 0 && !playing);
  if (Name == QLatin1String("PauseAction") || Name == QLatin1String("StopAction"))
    return playing || paused;
  if (Name == QLatin1String("NextAction"))
    return entries > 0;
  if (Name == QLatin1String("PreviousAction"))
    return entries > 0 && list->GetPreviousIndex() != -1;
  if (Name == QLatin1String("RewindAction"))
    return playing && current->GetPosition() > 0;
  if (Name == QLatin1String("ForwardAction"))
    return playing && current->GetPosition() + 5 < current->GetLength();
  // A name without a rule above counts as having work; FollowMenu therefore filters by its own
  // list before it asks.
  return true;
}

void TPlayerActions::FollowMenu(QMenu &Menu) const
{
  static const QStringList transport = {"PlayAction",     "PauseAction",  "StopAction",   "NextAction",
                                        "PreviousAction", "RewindAction", "ForwardAction"};
  ActionHelpers::ShowWorkWhileOpen(Menu.actions(), [this](const QAction &Entry, bool &HasWork) {
    // Menu entries may carry the system variant of a name: "PlaySystemAction" is judged as
    // "PlayAction".
    const QString command = Entry.objectName().replace(QLatin1String("SystemAction"), QLatin1String("Action"));
    if (!transport.contains(command))
      return false;
    HasWork = this->HasWork(command);
    return true;
  });
}

void TPlayerActions::Play()
{
  TAbstractPlayer *current = player();
  // A paused track resumes, except while playFromQueue is advancing: then the queue's new current
  // entry has to start instead.
  if (current && current->IsPaused() && !FAdvancing)
    current->TogglePause();
  else if (queue())
    queue()->PlayCurrentEntry(false);
  queueChanged();
}

// Next and Previous of a paused or stopped player: the queue moves and its new entry plays from
// its start; a paused track is not faded into, nor resumed instead.
void TPlayerActions::playFromQueue(TBassPlayer &Player, const std::function<void()> &Move)
{
  if (Player.IsPaused())
    Player.Stop();
  // Play reads this flag, so it must stay set until Play has returned. The move comes first
  // because Play starts whichever entry is current.
  FAdvancing = true;
  Move();
  Play();
  FAdvancing = false;
}

void TPlayerActions::Stop()
{
  if (TL2Global *global = L2Global()) {
    // Saved before the reset, which would otherwise discard what was logged.
    global->SavePlayerLog();
    global->ResetPlayerLog();
  }
  if (TAbstractPlayer *current = player()) {
    // Marked before the stop, so that whatever reacts to the stop already finds the mark; Next
    // looks at it too.
    current->SetStoppedByUser(true);
    current->Stop();
  }
  queueChanged();
  NotifyLumoraEvent<TLumoraApplicationEventManager>(evPlayEnd, -1, nullptr);
}

void TPlayerActions::Next()
{
  TPLSDataModule *list = queue();
  if (!list)
    return;
  TAbstractPlayer *current = player();
  if (TBassPlayer *builtIn = crossfadingPlayer(current)) {
    if (builtIn->IsPlaying()) {
      // 1 stands for forward; Previous sets 2. The queue is not moved here while the player is
      // playing: the player gets only the file name to skip to.
      builtIn->SwitchDirection = 1;
      // The end of the track already fades into the next one: that one is the next track now.
      if (builtIn->FadingIntoNext())
        builtIn->TakeIncomingTrack();
      else
        builtIn->SkipTo(list->GetNowPlayingList().GetNextFileName());
    } else {
      playFromQueue(*builtIn, [list] { list->GetNowPlayingList().MoveNext(); });
    }
    return;
  }
  // This call clears the mark and leaves the queue where it is, so a later Next moves on. Without
  // a player the queue still moves below.
  if (current && current->StoppedByUser) {
    // After a stop by the user the queue does not go on by itself.
    current->SetStoppedByUser(false);
    current->Stop();
    return;
  }
  list->GetNowPlayingList().MoveNext();
  list->PlayCurrentEntry(true);
  // The index is read after the move and the start, so it names the entry that is current by then.
  queueChanged(list->GetNowPlayingList().GetCurrentIndex());
}

void TPlayerActions::Previous()
{
  TPLSDataModule *list = queue();
  if (!list)
    return;
  if (TBassPlayer *builtIn = crossfadingPlayer(player())) {
    if (builtIn->IsPlaying()) {
      builtIn->SwitchDirection = 2;
      // A fade that has already begun leads to the following track, the wrong way for Previous, so
      // that track is dropped before the skip.
      builtIn->DropIncomingTrack();
      builtIn->SkipTo(list->GetNowPlayingList().GetPreviousFileName());
    } else {
      playFromQueue(*builtIn, [list] { list->GetNowPlayingList().MovePrevious(); });
    }
    return;
  }
  list->GetNowPlayingList().MovePrevious();
  list->PlayCurrentEntry(true);
  queueChanged();
}

void TPlayerActions::EnqueueAndPlay()
{
  TPLSDataModule *list = queue();
  TVXAContainer *container = FModule.GetBrowserContainer();
  if (!list || !container)
    return;
  // Clearing has to come before the insertion, or it would remove the new entries as well.
  if (L2Global() && L2Global()->Settings().GetClearPlaylistOnPlay())
    list->ClearNowPlaying();
  const bool fromActivated = !TLumoraSession::GetSession()->ActivatedFileNode().isEmpty();
  // The result is the position where playing starts; with -1 there is nothing to play and no event
  // goes out.
  const int start = list->InsertContainerSelection(*container, -1, fromActivated);
  if (start == -1)
    return;
  list->PlayEntryAt(start);
  queueChanged();
}
