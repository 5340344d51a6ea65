/*
 * Keeps the program's player tied to the play queue: a manager builds the player, the global
 * object publishes it, and the queue moves on as tracks end. Events drive this: the constructor
 * registers the host with the application event manager, and HandleLumoraEvent turns the codes it
 * knows into a rebuilt player, a queue step or a recorded play. Queue changes go out again as
 * browser events that carry the current index, or -1 after a rebuild. Crossfade settings, the
 * equalizer and the queue steps apply only while the player is a TBassPlayer.
 */
#include "shell/PlayerHostUnit.h"

#include "core/L2GlobalUnit.h"
#include "core/LoggerUnit.h"
#include "core/LumoraEventManagersUnit.h"
#include "core/LumoraSessionUnit.h"
#include "core/RegLumoraUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/EqualizerFormUnit.h"
#include "playlists/NowPlayingListUnit.h"
#include "playlists/PLSDataModuleUnit.h"

#include <QWidget>

namespace {

enum : quint8 { aePlayerTypeChanged = 7, beQueueChanged = 53 };

TPlayerHost *GHost = nullptr;

TPlayerManager::TPlayerFactory &factory()
{
  // Made on first use, so a factory can be set before there is a host; the constructor passes on
  // whatever is held at that moment.
  static TPlayerManager::TPlayerFactory made;
  return made;
}

} // namespace

TPlayerHost::TPlayerHost(QWidget *MainWindow) : FMainWindow(MainWindow)
{
  FManager = std::make_unique<TPlayerManager>(MainWindow, nullptr, factory());
  ApplySettings();
  if (TL2Global *global = L2Global()) {
    global->SetPlayer(Player());
    // The built-in player asks the queue for the track that follows or precedes the current one.
    global->SetQueueFileProviders(
        [] {
          // Looked up at each call rather than captured, so the player gets an empty name while
          // there is no playlists module.
          TPLSDataModule *queue = GetPLSDataModule();
          return queue ? queue->GetNowPlayingList().GetNextFileName() : QString();
        },
        [] {
          TPLSDataModule *queue = GetPLSDataModule();
          return queue ? queue->GetNowPlayingList().GetPreviousFileName() : QString();
        });
  }
  if (TBassPlayer *player = BuiltInPlayer())
    player->StartPlugin();
  if (auto *events = TLumoraApplicationEventManager::Get())
    events->AddListener(this);
  GHost = this;
}

TPlayerHost::~TPlayerHost()
{
  // Only the registered host clears the pointer; destroying an older one leaves a newer one
  // reachable.
  if (GHost == this)
    GHost = nullptr;
  if (auto *events = TLumoraApplicationEventManager::Get())
    events->RemoveListener(GetListenerName());
  if (TBassPlayer *player = BuiltInPlayer(); player && player->IsPlaying())
    player->FadeOutAndStop();
  if (TL2Global *global = L2Global()) {
    global->SetQueueFileProviders(nullptr, nullptr);
    // A player that someone else has set in the meantime stays.
    if (global->GetPlayer() == Player())
      global->SetPlayer(nullptr);
  }
}

TPlayerHost *TPlayerHost::Get() { return GHost; }

void TPlayerHost::SetPlayerFactory(TPlayerManager::TPlayerFactory Factory) { factory() = std::move(Factory); }

TBassPlayer *TPlayerHost::BuiltInPlayer() const { return dynamic_cast<TBassPlayer *>(Player()); }

void TPlayerHost::ApplySettings()
{
  TBassPlayer *player = BuiltInPlayer();
  if (!player || !L2Global())
    return;
  TRegLumora &settings = L2Global()->Settings();
  player->UseCrossfader = settings.GetBASSUseCrossfader();
  player->SetCrossfadeLength(settings.GetBASSCrossfadeInterval());
  player->SetCrossfadeStart(settings.GetBASSCrossfadeStart());
}

void TPlayerHost::RecreatePlayer()
{
  Player()->Stop();
  // The global pointer is empty while the manager swaps players, so nobody reaches the old one
  // through it; the new one is published once its settings are in.
  if (TL2Global *global = L2Global())
    global->SetPlayer(nullptr);
  FManager->RecreatePlayer();
  ApplySettings();
  if (TL2Global *global = L2Global())
    global->SetPlayer(Player());
  NotifyLumoraEvent<TLumoraBrowserEventManager>(beQueueChanged, -1, nullptr);
}

void TPlayerHost::ShowEqualizer()
{
  if (TBassPlayer *player = BuiltInPlayer())
    TEqualizerForm::ShowEqualizer(*player, FMainWindow);
}

void TPlayerHost::HandleLumoraEvent(quint8 Code, const QVariant & /*Value*/, TLumoraEventObject * /*Sender*/)
{
  switch (Code) {
  case aePlayerTypeChanged:
    RecreatePlayer();
    break;
  case TPlayerManager::aePlayEnd:
    trackEnded();
    break;
  case TPlayerManager::aePlayedPoint:
    if (TPLSDataModule *queue = GetPLSDataModule())
      queue->RecordPlayedTrack();
    break;
  default:
    break;
  }
}

void TPlayerHost::trackEnded()
{
  TAbstractPlayer *player = Player();
  TPLSDataModule *queue = GetPLSDataModule();
  // A stop by the user leaves the queue where it is.
  if (!queue || player->StoppedByUser)
    return;
  TBassPlayer *builtIn = BuiltInPlayer();
  if (!builtIn)
    return;
  TNowPlayingList &list = queue->GetNowPlayingList();
  if (builtIn->CrossfadeByPlay) {
    // The entry the user chose is already the current one.
  } else if (builtIn->LastTrack) {
    LogMessage(QStringLiteral("The play queue has ended"), llInfo);
    builtIn->Stop();
    list.MoveNext(); // past the end: no entry is current
  } else if (builtIn->SwitchDirection == 2) {
    list.MovePrevious();
  } else if (TLumoraSession::GetSession()->QueueWrapped()) {
    // Repeat: the player went on with the first entry that can be played.
    const QString file = builtIn->GetFileName();
    // The player is already on its file, so the list is searched to catch up with it. Of duplicate
    // entries the first becomes current; without a match the current entry stays.
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.GetEntry(i).FileName == file) {
        list.SetCurrentIndex(i);
        break;
      }
  } else {
    list.MoveNext();
  }
  NotifyLumoraEvent<TLumoraBrowserEventManager>(beQueueChanged, list.GetCurrentIndex(), nullptr);
}
