#include "shell/services/PlayerHostUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/EventCodes.h"
#include "player/BassPlayerUnit.h"
#include "player/EqualizerFormUnit.h"
#include "player/LastFMControllerUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "player/NowPlayingMetaDataUnit.h"
#include "player/PlayerManagerUnit.h"
#include "platform/hotkeys/MediaKeys.h"
#include "shell/ProgramModulesUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"
#include "player/engine/PlayerClockUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "shell/ProgramWindowUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"

#include <QAction>
#include <QUuid>
#include <QWidget>

namespace {

using namespace LumoraEvent;

constexpr qint64 kStreamEndGuardMs = 1000;
// The value kind of the job that adds one play to the file's play counter.
constexpr quint8 kPlayCounterValueKind = 22;

TPlayerHost *GHost = nullptr;

TPlayerManager::TPlayerFactory &factory()
{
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
  connectNowPlaying();
  // The program's last.fm client, unless another one is installed already.
  TLastFMController::ApplySettings();
  if (!GetLastFMController()) {
    FLastFM = std::make_unique<TLastFMController>();
    SetLastFMController(FLastFM.get());
    FLastFM->StartTimer();
  }
}

void TPlayerHost::connectNowPlaying()
{
  TNowPlayingMetaDataManager &manager = GetNowPlayingMetaDataManager();
  if (ILumoraDataModules *modules = ILumoraDataModules::Get())
    manager.SetDatabase(&modules->DatabaseSession(), &modules->Collection(), &modules->Management());
  auto *form = dynamic_cast<IProgramWindow *>(FMainWindow);
  TMprisMediaKeys *mpris = form ? form->MediaKeys() : nullptr;
  if (!mpris) {
    manager.RenderEmptyPage();
    return;
  }
  manager.SetPublisher([mpris](const QVariantMap &Metadata) { mpris->SetMetadata(Metadata); });
  mpris->SetStatusProvider([this] {
    const TPlayerState state = Player()->GetState();
    return state == psPlaying  ? QStringLiteral("Playing")
           : state == psPaused ? QStringLiteral("Paused")
                               : QStringLiteral("Stopped");
  });
  mpris->SetPositionProvider([this] { return qint64(Player()->GetPosition()) * 1000000; });
  // The desktop's requests go through the transport commands, so party mode and the queue's
  // rules hold for them as for the window's buttons.
  mpris->SetTransportHandler([this, form](TMprisCommand Command, qint64 Argument) {
    TAbstractPlayer *player = Player();
    switch (Command) {
    case TMprisCommand::Play:
      if (!player->IsPlaying())
        runAction("PlayAction");
      break;
    case TMprisCommand::Pause:
      if (player->IsPlaying())
        runAction("PauseAction");
      break;
    case TMprisCommand::Seek:
    case TMprisCommand::SetPosition: {
      if (!form->ActionDataModule() || !form->ActionDataModule()->CheckPartyModeAccess() ||
          player->GetFileName().isEmpty())
        return;
      const qint64 seconds =
          Command == TMprisCommand::Seek ? player->GetPosition() + Argument / 1000000 : Argument / 1000000;
      if (seconds >= player->GetLength() && Command == TMprisCommand::Seek)
        runAction("NextAction");
      else
        player->SetPosition(int(qBound<qint64>(0, seconds, qint64(player->GetLength()))));
      break;
    }
    case TMprisCommand::SetVolume:
      player->SetVolume(int(qBound(qint64(0), Argument, qint64(255))));
      // A change from outside the window: the strip's slider follows it.
      NotifyLumoraEvent<TLumoraApplicationEventManager>(TPlayerManager::aeExternalChange, -1, nullptr);
      break;
    }
  });
  manager.RenderEmptyPage();
}

TPlayerHost::~TPlayerHost()
{
  if (GHost == this)
    GHost = nullptr;
  // The now-playing workers read the collection and ask the player: they end before either goes.
  GetNowPlayingMetaDataManager().WaitForWorkers();
  GetNowPlayingMetaDataManager().SetDatabase(nullptr, nullptr, nullptr);
  GetNowPlayingMetaDataManager().SetPublisher({});
  if (FLastFM) {
    FLastFM->StopTimer();
    FLastFM->Stop();
    if (GetLastFMController() == FLastFM.get())
      SetLastFMController(nullptr);
    FLastFM.reset();
  }
  if (auto *form = dynamic_cast<IProgramWindow *>(FMainWindow); form && form->MediaKeys()) {
    form->MediaKeys()->SetStatusProvider({});
    form->MediaKeys()->SetPositionProvider({});
    form->MediaKeys()->SetTransportHandler({});
  }
  if (auto *events = TLumoraApplicationEventManager::Get())
    events->RemoveListener(GetListenerName());
  if (TBassPlayer *player = BuiltInPlayer(); player && player->IsPlaying())
    player->FadeOutAndStop();
  if (TL2Global *global = L2Global()) {
    global->SetQueueFileProviders(nullptr, nullptr);
    if (global->GetPlayer() == Player())
      global->SetPlayer(nullptr);
  }
}

bool PlayerEndedForGood(TAbstractPlayer &Player)
{
  const TPlayerState state = Player.GetState();
  if (state != psStopped && state != psNoFile)
    return false;
  if (Player.StoppedByUser)
    return true;
  if (auto *builtIn = dynamic_cast<TBassPlayer *>(&Player); builtIn && builtIn->LastTrack)
    return true;
  TPLSDataModule *queue = GetPLSDataModule();
  return !queue || queue->GetNowPlayingList().GetCurrentIndex() < 0;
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
  if (TL2Global *global = L2Global())
    global->SetPlayer(nullptr);
  FManager->RecreatePlayer();
  ApplySettings();
  if (TL2Global *global = L2Global())
    global->SetPlayer(Player());
  NotifyLumoraEvent<TLumoraBrowserEventManager>(evQueuePlaying, -1, nullptr);
}

void TPlayerHost::ShowEqualizer()
{
  if (TBassPlayer *player = BuiltInPlayer())
    TEqualizerForm::ShowEqualizer(*player, FMainWindow);
}

void TPlayerHost::HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject * /*Sender*/)
{
  switch (Code) {
  case evQuickEditSaved: quickEditSaved(Value.toString()); break;
  case evPlayerTypeChanged:
    RecreatePlayer();
    GetNowPlayingMetaDataManager().RenderEmptyPage();
    break;
  case evDatabaseSwitched: connectNowPlaying(); break;
  case evSettingsChanged: TLastFMController::ApplySettings(); break;
  case TPlayerManager::aeTrackChange: trackChanged(); break;
  case TPlayerManager::aeTimer:
    // A read deferred while the collection was being written follows once it is done.
    if (TLumoraSession *session = TLumoraSession::GetSession();
        session && session->TrackChangeDeferred() && !collectionBusy()) {
      session->SetTrackChangeDeferred(false);
      GetNowPlayingMetaDataManager().UpdateNowPlayingMetaData();
    }
    GetNowPlayingMetaDataManager().PublishLengthChange();
    break;
  case TPlayerManager::aeStateChange: stateChanged(); break;
  case TPlayerManager::aePlayEnd: trackEnded(); break;
  case TPlayerManager::aeSubmissionPoint: submissionPoint(); break;
  case TPlayerManager::aePlayedPoint: playedPoint(); break;
  default: break;
  }
}

void TPlayerHost::runAction(const char *Name)
{
  auto *form = dynamic_cast<IProgramWindow *>(FMainWindow);
  if (QAction *action =
          form && form->ActionDataModule() ? form->ActionDataModule()->FindAction(QLatin1String(Name)) : nullptr;
      action && action->isEnabled())
    action->trigger();
}

void TPlayerHost::trackEnded()
{
  TAbstractPlayer *player = Player();
  TPLSDataModule *queue = GetPLSDataModule();
  // A stop by the user leaves the queue where it is.
  if (!queue || player->StoppedByUser)
    return;
  // A player may report one end twice; the queue moves on once. Measured on the player's own
  // clock, the one its tracks play by.
  const qint64 now = player->Clock().NowMs();
  if (!PlayerEndedForGood(*player)) {
    if (FLastStreamEnd >= 0 && now >= FLastStreamEnd && now - FLastStreamEnd < kStreamEndGuardMs)
      return;
    FLastStreamEnd = now;
  }
  TBassPlayer *builtIn = BuiltInPlayer();
  if (!builtIn) {
    // Another player only ends a track: the queue goes on with the next one.
    if (!PlayerEndedForGood(*player))
      runAction("NextAction");
    return;
  }
  TNowPlayingList &list = queue->GetNowPlayingList();
  if (builtIn->CrossfadeByPlay) {
    // The entry the user chose is already the current one.
  } else if (builtIn->LastTrack) {
    LogMessage(QStringLiteral("The play queue has ended"), llInfo);
    builtIn->Stop();
    if (OnQueueEnded && TLumoraSession::GetSession() && TLumoraSession::GetSession()->QueueEnded()) {
      TLumoraSession::GetSession()->SetAdvancingQueue(true);
      OnQueueEnded();
    }
    list.MoveNext(); // past the end: no entry is current
  } else if (builtIn->SwitchDirection == 2) {
    list.MovePrevious();
  } else if (TLumoraSession::GetSession()->QueueWrapped()) {
    // Repeat: the player went on with the first entry that can be played.
    const QString file = builtIn->GetFileName();
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.GetEntry(i).FileName == file) {
        list.SetCurrentIndex(i);
        break;
      }
  } else {
    list.MoveNext();
  }
  NotifyLumoraEvent<TLumoraBrowserEventManager>(evQueuePlaying, list.GetCurrentIndex(), nullptr);
}

void TPlayerHost::quickEditSaved(const QString &FileName)
{
  if (FileName.isEmpty())
    return;
  // The strip, the now-playing page and the desktop read the playing track again (its tags may be
  // the ones just saved), and the queue's rows of the file show its new texts.
  GetNowPlayingMetaDataManager().UpdateNowPlayingMetaData();
  if (auto *queue = FMainWindow->findChild<TNowPlayingFrame *>(QStringLiteral("NowPlayingFrame")))
    queue->RefreshFileEntries(FileName);
}

bool TPlayerHost::collectionBusy() const
{
  ILumoraDataModules *modules = ILumoraDataModules::Get();
  return modules && modules->Collection().DBEConnection().InTransaction();
}

void TPlayerHost::trackChanged()
{
  LogMessage(QStringLiteral("[PerformTrackChange]"), llInfo, true);
  TLumoraSession *session = TLumoraSession::GetSession();
  if (collectionBusy()) {
    if (session)
      session->SetTrackChangeDeferred(true);
    return;
  }
  if (session)
    session->SetTrackChangeDeferred(false);
  GetNowPlayingMetaDataManager().UpdateNowPlayingMetaData();
}

void TPlayerHost::stateChanged()
{
  auto *form = dynamic_cast<IProgramWindow *>(FMainWindow);
  if (form && form->MediaKeys())
    form->MediaKeys()->NotifyPlaybackStatus();
  const TPlayerState state = Player()->GetState();
  if (state == psStopped || state == psNoFile) {
    GetNowPlayingMetaDataManager().PublishNowPlaying(true);
    GetNowPlayingMetaDataManager().RenderEmptyPage();
  }
}

void TPlayerHost::submissionPoint()
{
  ILastFMController *lastFM = GetLastFMController();
  TLumoraSession *session = TLumoraSession::GetSession();
  TPLSDataModule *queue = GetPLSDataModule();
  if (!lastFM || !lastFM->Enabled() || (session && session->Closing()) || !queue)
    return;
  // What the now-playing data says of the playing file (for cue points, of the cue point), else
  // the queue's entry.
  TNowPlayingMetaDataManager &meta = GetNowPlayingMetaDataManager();
  if (meta.Data().FileName == Player()->GetFileName() && !Player()->GetFileName().isEmpty()) {
    QString artist, title, album;
    meta.GetArtist(artist);
    meta.GetTitle(title);
    meta.GetAlbum(album);
    if (!artist.trimmed().isEmpty() && !title.trimmed().isEmpty())
      lastFM->CacheTrack(artist, title, album, meta.GetLength());
  } else if (const TPLSEntryItem *entry = queue->GetNowPlayingList().GetCurrentEntry();
             entry && !entry->Artist.trimmed().isEmpty() && !entry->Title.trimmed().isEmpty()) {
    lastFM->CacheTrack(entry->Artist, entry->Title, entry->Album, Player()->GetLength());
  }
  // While the tag editor rewrites the collection the cached tracks wait for the next submission.
  if (!session || !session->TagEditorApplying())
    lastFM->Submit();
}

void TPlayerHost::playedPoint()
{
  TPLSDataModule *queue = GetPLSDataModule();
  if (!queue)
    return;
  queue->RecordPlayedTrack();
  TL2Global *global = L2Global();
  TAbstractPlayer *player = Player();
  const QString file = player->GetFileName();
  if (!global || !global->Settings().GetSavePCNT() || !file.toLower().endsWith(QLatin1String(".mp3")))
    return;
  // A file with cue points plays as several tracks; its counter in the tags counts the file once.
  if (player->HasCuePoints && file == FLastCountedFile)
    return;
  FLastCountedFile = file;
  const TPLSEntryItem *entry = queue->GetNowPlayingList().GetCurrentEntry();
  const int detail = entry && entry->FileName == file ? entry->DetailId : -1;
  GetPendingJobList().AddJob(pjkUpdatePCNT, file, QString(), QString(), QString(), -1, kPlayCounterValueKind,
                             QUuid::createUuid().toString().toUpper(), 0, detail);
}
