/*
 * Builds the built-in player's strip, gives it what it needs from the program as callbacks, and
 * passes player events and track data on to it. CreatePlayerPanel comes first: the rest reaches
 * the strip through FForm.FPlayerPanel and leaves it alone while that is null. A new track arrives
 * in two steps: evTrackChange enables the sliders, and later the metadata manager's TrackReady
 * signal leads to metaDataReady, which brings the picture and the texts. Two events that depend on
 * work done elsewhere first, the end of playback and the change of player type, are answered from
 * zero timers, once the current event has been handled.
 */
#include "shell/mainwindow/LumoraMainFormUnit.h"

// The built-in player's strip below the browser and the application title that follows the playing track.
#include "player/DesktopAlertUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "management/collection/SelectDBTrackFormUnit.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/artist/ArtistBrowserFrameUnit.h"
#include "infobrowser/editing/EditArtistInfoFormUnit.h"
#include "infobrowser/charts/ChartProducerFormUnit.h"
#include "infobrowser/nowplaying/EARFrameUnit.h"
#include "infobrowser/view/MIBFrameUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/app/L2EditionUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "management/adding/AddMusicWizardUnit.h"
#include "platform/Paths.h"
#include "player/base/AbstractPlayerUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "player/InternalPlayerTransportUnit.h"
#include "player/InternalPlayerSkinUnit.h"
#include "player/InternalPlayerMenuUnit.h"
#include "player/PlayerTrackEditsUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "player/LastFMControllerUnit.h"
#include "player/NowPlayingMetaDataUnit.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/mainwindow/MainMenusUnit.h"
#include "shell/services/PlayerHostUnit.h"
#include "shell/services/RemoteControlUnit.h"
#include "shell/QuickBrowseUnit.h"
#include "platform/hotkeys/MediaKeys.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/PlayerActionsUnit.h"
#include "shell/actions/AppLinkActionsUnit.h"
#include "shell/actions/AddSyncActionsUnit.h"
#include "shell/actions/PlaylistMenuActionsUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "shell/actions/TagEditorActionsUnit.h"
#include "tageditor/quick/QuickEditFrameUnit.h"
#include "browser/summary/SummaryViewFrameUnit.h"
#include "infobrowser/view/MIBBrowserFileListUnit.h"
#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "core/EventCodes.h"
#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/album/FBFileListUnit.h"
#include "browser/album/ThumbnailBrowserActionsUnit.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/search/SimpleSearchBrowserViewFrameUnit.h"
#include "playlists/PlaylistFrameUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/progress/MarqueeBarUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/controls/VXAGraphicSlider.h"

#include <algorithm>
#include <QAction>
#include <QMenu>
#include "shell/mainwindow/MainWindowInternals.h"

// ============================================================================ the player strip

void TMainWindowPlayerStrip::CreatePlayerPanel()
{
  // The callbacks capture this and read the window's members when they are called, so a module
  // that is made after the strip is still found. Where one is missing they answer with a null, an
  // empty value or -1, or do nothing.
  TInternalPlayerFrame::TServices services;
  services.Action = [this](const QString &Name) {
    return FForm.FActionModule ? FForm.FActionModule->FindAction(Name) : nullptr;
  };
  services.FillPlaylistMenus = [this](QMenu *Add, QMenu *Play, QMenu *Smart) {
    if (!FForm.FActionModule)
      return;
    FForm.FActionModule->PlaylistMenus().FillAddToPlaylistMenu(Add, Play, false, true);
    FForm.FActionModule->PlaylistMenus().FillSmartPlaylistMenu(Smart);
  };
  services.EditTags = [this](const QString &File, int DetailId, bool Spreadsheet) {
    if (!FForm.FActionModule)
      return;
    // The spreadsheet editor takes a list, so the one file is wrapped in one; the tag editor takes
    // the file and its id directly.
    if (Spreadsheet) {
      TToolFileList files;
      files.AddFile(File, DetailId, false);
      FForm.FActionModule->TagEditors().EditFilesInSpreadsheet(files);
      return;
    }
    FForm.FActionModule->TagEditors().EditFileInTagEditor(File, DetailId);
  };
  services.DetailIdByFileName = [this](const QString &File) {
    return FForm.FDataModules ? FForm.FDataModules->Collection().GetDetailIdByFileName(File) : -1;
  };
  services.ShowEqualizer = [] {
    if (TPlayerHost *host = TPlayerHost::Get())
      host->ShowEqualizer();
  };
  // The hint of the last.fm button: the status of the player host's last.fm client.
  services.LastFMStatusText = [] {
    QString text;
    if (TPlayerHost *host = TPlayerHost::Get(); host && host->LastFM())
      host->LastFM()->GetStatusText(text);
    return text;
  };
  services.SetStayOnTop = [this](bool OnTop) {
    // Changing a window flag makes Qt hide the window. Its visibility is noted first, so that a
    // visible window comes back and one that was hidden stays hidden.
    const bool shown = FForm.isVisible();
    FForm.setWindowFlag(Qt::WindowStaysOnTopHint, OnTop);
    if (shown)
      FForm.show();
  };
  // Rating, genre, popularity and quality of the playing track, from the stars and the menus.
  TPlayerTrackEdits::TServices edits;
  // Unlike the callbacks, these pointers are taken once, here. The data modules must exist before
  // the strip is made, or the track edits work without a collection, and they must outlive the
  // strip's callbacks.
  if (FForm.FDataModules) {
    edits.Collection = &FForm.FDataModules->Collection();
    edits.Management = &FForm.FDataModules->Management();
    edits.Queue = dynamic_cast<TLumoraPLSDataModule *>(FForm.FDataModules->Playlists());
    edits.AlbumView = &FForm.FDataModules->AlbumView();
  }
  // Without an action module there is nothing to ask, and the edit is let through.
  edits.PartyModeAccess = [this] { return !FForm.FActionModule || FForm.FActionModule->CheckPartyModeAccess(); };
  // The strip does not exist yet when this is set up; it is looked up at the call, after an edit
  // has changed the track's data.
  edits.Refresh = [this](bool KeepCounters) {
    if (FForm.FPlayerPanel)
      FForm.FPlayerPanel->Transport().UpdatePosition(true, KeepCounters);
  };
  // Shared, because several of the callbacks below hold the same object and callbacks may be
  // copied; it lives until the last of them is gone.
  auto trackEdits = std::make_shared<TPlayerTrackEdits>(std::move(edits));
  // The player is asked for at each call and not kept, since a change of the player type can put
  // another object in its place. The answer is null without the program's globals or when the
  // player is not a TAbstractPlayer.
  const auto playing = [] { return L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr; };
  services.RateTrack = [trackEdits, playing](int Rating) {
    TAbstractPlayer *player = playing();
    return player && trackEdits->Rate(*player, Rating);
  };
  services.SetGenre = [trackEdits, playing](const QString &Genre) {
    TAbstractPlayer *player = playing();
    return player && trackEdits->SetGenre(*player, Genre);
  };
  services.SetPopularity = [trackEdits, playing](int Popularity) {
    TAbstractPlayer *player = playing();
    return player && trackEdits->SetPopularity(*player, Popularity);
  };
  services.SetQuality = [trackEdits, playing](int Quality) {
    TAbstractPlayer *player = playing();
    return player && trackEdits->SetQuality(*player, Quality);
  };
  services.PlayingAlbumFolder = [trackEdits, playing] {
    TAbstractPlayer *player = playing();
    const int album = player ? trackEdits->PlayingAlbum(*player) : -1;
    // An album of -1 means that nothing plays or the track has no album; the caller then gets an
    // empty string and not a folder.
    return album == -1 ? QString() : LumoraPaths::WithSlash(trackEdits->AlbumFolder(album));
  };
  // The picture is stored with the album first, then read back, so the strip shows what the
  // collection now holds and not the file that was handed in. If nothing can be read back the
  // strip keeps its picture, but the answer is still true, because the album was changed.
  services.SetPicture = [this, trackEdits, playing](const QString &File) {
    TAbstractPlayer *player = playing();
    const int album = player ? trackEdits->PlayingAlbum(*player) : -1;
    const TNowPlayingData data = GetNowPlayingMetaDataManager().Data();
    if (album == -1 || !trackEdits->SetAlbumPicture(album, File, true, data.Artist, data.Album))
      return false;
    // The strip shows the new picture at once.
    QString stored;
    // The player cannot be null here: without one the album is -1 and the callback has returned
    // above.
    FForm.FDataModules->Management().GetAlbumPictureOfTrack(trackEdits->DetailIdOf(*player), stored);
    const QImage picture = FForm.FDataModules->AlbumView().LoadAlbumPictureImage(album);
    if (FForm.FPlayerPanel && !picture.isNull())
      FForm.FPlayerPanel->Skin().SetAlbumPicture(QPixmap::fromImage(picture), stored);
    return true;
  };
  services.RemovePicture = [this, trackEdits, playing] {
    TAbstractPlayer *player = playing();
    const int album = player ? trackEdits->PlayingAlbum(*player) : -1;
    // The order counts: the question is put only when there is an album, and the picture is
    // removed only after a Yes. No album, a No and a failed removal all answer false and leave the
    // strip as it was.
    if (album == -1 || MessageDlg(GetMiscString(162), mtConfirmation, mbYes | mbNo) != mrYes ||
        !trackEdits->RemoveAlbumPicture(album))
      return false;
    if (FForm.FPlayerPanel)
      FForm.FPlayerPanel->Skin().ShowNoPicture();
    return true;
  };
  services.GenreRows = [this] {
    return FForm.FDataModules ? TPlayerTrackEdits::ReadGenreMenuRows(FForm.FDataModules->DatabaseSession())
                              : TGenreMenuRows();
  };
  // The services must be complete at this point, as the strip receives them while it is made.
  FForm.FPlayerPanel = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TInternalPlayerFrame>(true, services);
  FForm.FPlayerPanel->Skin().SetColorTheme(Settings().GetPlayerTheme());
  if (auto *copy =
          FForm.findChild<QAction *>(QStringLiteral("CopyNowPlayingInformationAction"), Qt::FindDirectChildrenOnly)) {
    const TPlayerGuardView *player = GetCurrentPlayer();
    // Sets the state for a track that was loaded before the strip existed; no player or an empty
    // file name leaves the command disabled.
    copy->setEnabled(player && !player->GetFileName().isEmpty());
    QObject::connect(copy, &QAction::triggered, FForm.FPlayerPanel, &TInternalPlayerFrame::CopyNowPlayingInformation);
  }
  // The compact player is one command of the Player menu away.
  if (QMenu *menu = FForm.FBrowserFrame ? FForm.FBrowserFrame->MainMenu(QStringLiteral("PlayerMenu")) : nullptr) {
    menu->addSeparator();
    // The action belongs to the strip, so the menu can take it only now that the strip is there.
    menu->addAction(FForm.FPlayerPanel->FindOwnAction(QStringLiteral("PlayerModeAction")));
  }
  TNowPlayingMetaDataManager &metadata = GetNowPlayingMetaDataManager();
  // The window is the context object, so the connection ends with it and the callback cannot run
  // on a window that is gone.
  QObject::connect(&metadata, &TNowPlayingMetaDataManager::TrackReady, &FForm,
                   [this](const TMetaDataCacheResult &Result) { metaDataReady(Result); });
}

// The callback sits on the player object, so this has to run again when the player type changes;
// PlayerPanelEvent does that. Without a built-in player nothing is hooked.
void TMainWindowPlayerStrip::HookStreamTitle()
{
  // The built-in player's stream titles (already in the session) reach the strip.
  if (TBassPlayer *builtIn = TPlayerHost::Get() ? TPlayerHost::Get()->BuiltInPlayer() : nullptr)
    builtIn->OnStreamTitle = [this](const QString &Title) {
      // Checked at each title, because the player can report one while there is no strip.
      if (FForm.FPlayerPanel)
        FForm.FPlayerPanel->StreamTitleChanged(Title);
    };
}

void TMainWindowPlayerStrip::metaDataReady(const TMetaDataCacheResult &Result)
{
  if (!FForm.FPlayerPanel)
    return;
  // A stream takes its title from the session and shows no picture; it ends here and does not
  // reach TrackChanged.
  if (Result.IsStream) {
    FForm.FPlayerPanel->StreamTitleChanged(Session().StreamTitle());
    FForm.FPlayerPanel->Skin().ShowNoPicture();
    return;
  }
  // Tells TrackChanged whether a picture is already in place. Album ids count from 0: an id of 0
  // is looked up, -1 is not. An album without a readable picture also leaves this false.
  bool loaded = false;
  if (Result.AlbumId >= 0 && FForm.FDataModules) {
    const QImage picture = FForm.FDataModules->AlbumView().LoadAlbumPictureImage(Result.AlbumId);
    if (!picture.isNull()) {
      FForm.FPlayerPanel->Skin().SetAlbumPicture(QPixmap::fromImage(picture), Result.PictureFile);
      loaded = true;
    }
  }
  FForm.FPlayerPanel->TrackChanged(loaded, Result.PictureFile);
}

void TMainWindowPlayerStrip::PlayerPanelEvent(quint8 Code)
{
  TInternalPlayerFrame *strip = FForm.FPlayerPanel;
  auto *player = L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr;
  if (!strip)
    return;
  switch (Code) {
  case evTrackChange:
    // The player host reads the new track's data; the strip shows it once it is ready.
    strip->Transport().EnableSliders(true);
    // An empty file name means there is no track whose data could arrive later, so the strip is
    // emptied now.
    if (player && player->GetFileName().isEmpty())
      strip->ShowNoTrack();
    break;
  case evPlayerTimer: strip->Transport().UpdatePosition(false, false); break;
  case evVolumeChanged: strip->Transport().VolumeChanged(); break;
  case evPlayerOutsideChange:
    // While the user drags the volume slider, a change reported from outside must not move it away
    // from the pointer.
    if (!strip->VolumeSlider()->IsTracking())
      strip->Transport().VolumeChanged();
    break;
  case evPlayerState: strip->Transport().PlayerStateChanged(); break;
  case evNoTrack: strip->ShowNoTrack(); break;
  case evQueueRearranged: strip->RefreshQueuePlace(); break;
  case evPlayEnd:
    // Only an end for good: a track the player moves on from by itself goes on in the strip.
    QTimer::singleShot(0, &FForm, [this] {
      // The player is fetched again because the timer runs after this method has returned, when
      // the one found above may have been replaced.
      auto *current = L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr;
      if (FForm.FPlayerPanel && current && PlayerEndedForGood(*current)) {
        FForm.FPlayerPanel->PlaybackEnded();
        FForm.setWindowTitle(applicationTitle());
      }
    });
    break;
  case evPlayerTypeChanged:
    // After the player host has made the new player.
    QTimer::singleShot(0, &FForm, [this] {
      if (!FForm.FPlayerPanel)
        return;
      // The new player object has no title callback yet, so it is hooked before the strip takes
      // over the settings and starts without a track.
      HookStreamTitle();
      FForm.FPlayerPanel->UpdateSettings();
      FForm.FPlayerPanel->Menu().SetEqualizerAvailable(L2Global()->IsInternalPlayer());
      FForm.FPlayerPanel->ShowNoTrack();
    });
    break;
  default: break;
  }
}
