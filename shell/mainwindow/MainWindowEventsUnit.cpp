/*
 * Receives the application's events for the main window, acts on those that concern the window
 * itself and passes others to the browser frame. HandleLumoraEvent is the entry point and hands
 * longer work to the other methods: start requests, changes of view, a switch of database and new
 * settings. They work through the form's members, many of which may be null, so they are tested
 * before use. Order matters in several places: the connection moves before the views reload, and
 * settings reach the player and the session before the panels read them.
 */
#include "shell/mainwindow/LumoraMainFormUnit.h"

// The application events the main window answers, the input it watches and the settings it follows.
#include "player/DesktopAlertUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "player/NowPlayingSelectionCommandsUnit.h"
#include "player/NowPlayingAutoEnqueueUnit.h"
#include "management/collection/SelectDBTrackFormUnit.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/BrowserFrameToolbarUnit.h"
#include "browser/artist/ArtistBrowserFrameUnit.h"
#include "infobrowser/editing/EditArtistInfoFormUnit.h"
#include "infobrowser/nowplaying/EARFrameUnit.h"
#include "infobrowser/view/MIBFrameUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2EditionUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "management/adding/AddMusicWizardUnit.h"
#include "management/adding/PlayerImportersUnit.h"
#include "management/reports/ReportWizardUnit.h"
#include "player/base/AbstractPlayerUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "player/InternalPlayerSkinUnit.h"
#include "player/InternalPlayerMenuUnit.h"
#include "player/PlayerTrackEditsUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "player/LastFMControllerUnit.h"
#include "player/NowPlayingMetaDataUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/mainwindow/MainFormPlacementUnit.h"
#include "shell/mainwindow/CollectionStateUnit.h"
#include "shell/services/PlayerHostUnit.h"
#include "shell/services/RemoteControlUnit.h"
#include "shell/dialogs/BugReportFormsUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/ipc/TerminationSignal.h"
#include "shell/services/LumoraControllerUnit.h"
#include "shell/QuickBrowseUnit.h"
#include "platform/drives/MountWatch.h"
#include "platform/hotkeys/MediaKeys.h"
#include "platform/hotkeys/X11HotKeys.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/PlayerActionsUnit.h"
#include "shell/actions/AppLinkActionsUnit.h"
#include "shell/actions/AddSyncActionsUnit.h"
#include "shell/actions/PlaylistMenuActionsUnit.h"
#include "tageditor/quick/QuickEditFrameUnit.h"
#include "infobrowser/view/MIBBrowserFileListUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "core/EventCodes.h"
#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumBrowserSortFormUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/artist/ArtistDBItemClassUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/album/FBFileListUnit.h"
#include "browser/album/ThumbnailBrowserActionsUnit.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/search/SimpleSearchBrowserViewFrameUnit.h"
#include "playlists/PlaylistFrameUnit.h"
#include "browser/tracklist/AFEContainerUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "plugins/downloads/MassAlbumGetterFormUnit.h"
#include "plugins/downloads/PluginQueryExFormUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/MarqueeBarUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/controls/VXAGraphicSlider.h"
#include "ui/views/ViewManagerUnit.h"

#include <algorithm>
#include <QAction>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFileInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QScreen>
#include "shell/mainwindow/MainWindowInternals.h"

// ============================================================================ events

void TMainWindowEvents::HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  // An event with a case of its own reaches the browser frame only if that case forwards it; the
  // default branch forwards the rest. When a view needs an event that already has a case, add the
  // call to HandleApplicationEvent there.
  switch (Code) {
  case evStartPlay: playStartRequest(Value.toString()); break;
  case evStartAdd: addStartRequest(Value.toString()); break;
  case evStartRip:
    // The path is stored before the command is triggered, because trigger() carries no argument of
    // its own.
    Session().SetRipAudioCDPath(Value.toString());
    LogMessage(QStringLiteral("Request: rip audio CD, ") + Value.toString(), llInfo, true);
    if (QAction *rip = FForm.FActionModule ? FForm.FActionModule->FindAction(QStringLiteral("CDRipAction")) : nullptr)
      rip->trigger();
    break;
  case evStatusText:
    // The cast gives null for a missing sender or one of another type, and such an event is
    // ignored. Texts that arrive before the main form is activated are dropped, not kept for
    // later.
    if (auto *updater = dynamic_cast<TStatusBarUpdater *>(Sender); updater && Session().MainFormActivated())
      showStatusText(*updater);
    break;
  // The number is the one the browser frame knows the view by, as used by ViewAction and
  // GetActiveSubViewNumber; it does not follow the order of these cases.
  case evShowAlbumBrowser: showNavigationView(1); break;
  case evShowArtistBrowser: showNavigationView(6); break;
  case evShowMusicLibrary: showNavigationView(2); break;
  case evShowPlaylists: showNavigationView(4); break;
  case evShowInformationBrowser: showNavigationView(5); break;
  case evEnterPlayerMode:
    FForm.FTray.EnterPlayerMode();
    if (FForm.FPlayerPanel)
      FForm.FPlayerPanel->Skin().SetCompactMode(true);
    break;
  case evLeavePlayerMode:
    FForm.FTray.LeavePlayerMode();
    if (FForm.FPlayerPanel)
      FForm.FPlayerPanel->Skin().SetCompactMode(false);
    break;
  case evShowNowPlayingAlert: ShowNowPlayingDesktopAlert(false); break;
  case evInfoPopup:
    if (auto *popup = dynamic_cast<TInfoPopupHelper *>(Sender))
      ShowDesktopAlert(new TNowPlayingToasterForm(popup->Caption, popup->Message));
    break;
  case evRateQueueSelection:
    if (FForm.FQueueView)
      FForm.FQueueView->Commands().SetRatingByIndex(Value.toInt());
    break;
  case evNowPlayingInfoReady:
    // The queue is checked for refilling before the browser frame hears of the event, so the views
    // react after any entries this check has added directly.
    if (FForm.FQueueView)
      FForm.FQueueView->AutoEnqueue().CheckAutoEnqueue();
    if (FForm.FBrowserFrame)
      FForm.FBrowserFrame->HandleApplicationEvent(Code, Value, Sender);
    break;
  case evPlayerShown:
  case evPlayerHidden:
    // The command's check mark follows the player, whichever way it was shown or hidden. In Qt
    // setChecked emits toggled but not triggered, so code that listens to triggered does not run
    // from here.
    if (FForm.FActionModule)
      FForm.FActionModule->InternalPlayerAction()->setChecked(Code == evPlayerShown);
    break;
  case evDatabaseSwitched:
    // The connection has to move first: the thumbnail browser's data sets and the browser frame's
    // views read from it afterwards, and in the reverse order they would load from the previous
    // database.
    switchDatabase();
    if (FForm.FThumbnailBrowser)
      FForm.FThumbnailBrowser->ReconnectDataSets();
    if (FForm.FBrowserFrame)
      FForm.FBrowserFrame->HandleApplicationEvent(Code, Value, Sender);
    break;
  case evSettingsChanged:
    // Runs before the panel is touched, since it passes the player type and other options on. The
    // equalizer and Last.fm entries of the panel's menu are then set from the state as it is after
    // that.
    ApplySettings();
    if (FForm.FPlayerPanel) {
      FForm.FPlayerPanel->UpdateSettings();
      FForm.FPlayerPanel->Menu().SetEqualizerAvailable(L2Global()->IsInternalPlayer());
      FForm.FPlayerPanel->Menu().UpdateLastFMState(Session().LastFMActive());
    }
    if (FForm.FBrowserFrame)
      FForm.FBrowserFrame->HandleApplicationEvent(Code, Value, Sender);
    break;
  // The information browser's long operations, on its own status bar.
  case evLongOperationStarts:
    // The first argument of SetPanel picks the status bar: 1 is the information browser's, 0 the
    // main one. The end event below undoes these three steps and empties the panel.
    FForm.FMarqueeBar->show();
    FForm.FMarqueeBar->SetActive(true);
    FForm.SetPanel(1, 0, Value.toString(), kLongOperationImage);
    break;
  case evLongOperationEnds:
    FForm.FMarqueeBar->SetActive(false);
    FForm.FMarqueeBar->hide();
    FForm.SetPanel(1, 0, QString(), -1);
    break;
  case evLongOperationProgress: FForm.SetPanel(1, 0, Value.toString(), -1); break;
  // A click on the main window does not hide the shared progress window of a running job.
  case evProgressFormDeactivated: TNewProgressForm::ReshowProgressForm(); break;
  case evAlbumGetterDeactivated: TMassAlbumGetterForm::ShowInstance(); break;
  case evTrackChange:
    // The title is taken before the player strip and the views are told of the new track.
    FForm.takeScrollTitle();
    FForm.FPlayerStrip.PlayerPanelEvent(Code);
    if (FForm.FBrowserFrame)
      FForm.FBrowserFrame->HandleApplicationEvent(Code, Value, Sender);
    break;
  case evVolumeChanged:
  case evPlayerTimer:
  case evPlayEnd:
  case evPlayerState:
  case evPlayerOutsideChange:
  case evNoTrack:
  case evQueueRearranged:
  case evTitlePublished:
  case evPlayerTypeChanged:
    // These events share one path: the player strip first, then the browser frame. A published
    // title has an extra step between them, which hands it to the built-in player if there is a
    // host that has one.
    FForm.FPlayerStrip.PlayerPanelEvent(Code);
    if (Code == evTitlePublished)
      if (TBassPlayer *builtIn = TPlayerHost::Get() ? TPlayerHost::Get()->BuiltInPlayer() : nullptr)
        builtIn->SetPluginSongTitle(Value.toString());
    if (FForm.FBrowserFrame)
      FForm.FBrowserFrame->HandleApplicationEvent(Code, Value, Sender);
    break;
  case evInformationBrowserShown:
  // Two opposite events in one call: the information browser's bar is shown for the first and not
  // for the second.
  case evNavigationViewShown: FForm.showInformationBrowserBar(Code == evInformationBrowserShown); break;
  default:
    if (FForm.FBrowserFrame)
      FForm.FBrowserFrame->HandleApplicationEvent(Code, Value, Sender);
    break;
  }
}

// Chooses the bar and the panel for a text. While the information browser is active, its own bar
// takes every text in panel 0 whatever panel was asked for, so even a text for the job panel 2
// appears there.
void TMainWindowEvents::showStatusText(const TStatusBarUpdater &Item)
{
  if (FForm.FBrowserFrame && GlobalViewManager().GetActiveViewName() == QLatin1String("LumoraBrowserViewFrame") &&
      FForm.FBrowserFrame->IsInformationBrowserActive()) {
    FForm.SetPanel(1, 0, Item.Text, Item.ImageIndex);
    // repaint() draws at once, where update() would wait for the event loop. A job that keeps the
    // main thread busy therefore still shows its texts; the same holds for the main bar below.
    FForm.FMIBStatusBar->repaint();
    return;
  }
  if (Item.PanelIndex == 2) {
    // The job panel: bold with its picture while it says something.
    const bool shown = !Item.Text.isEmpty();
    // The picture is chosen here and the item's own ImageIndex is not used. An empty text passes
    // -1 as the image and takes the bold off again, which returns the panel to its idle look.
    FForm.SetPanel(0, 2, Item.Text, shown ? kJobPanelImage : -1);
    QFont font = FForm.FPanels[2]->font();
    font.setBold(shown);
    FForm.FPanels[2]->setFont(font);
  } else {
    FForm.SetPanel(0, Item.PanelIndex, Item.Text, Item.ImageIndex);
  }
  FForm.FMainStatusBar->repaint();
}

void TMainWindowEvents::DeviceChange()
{
  LogMessage(QStringLiteral("Device change"), llInfo, true);
  // Before the form is activated only the log entry is made; the list of drives is left alone.
  if (Session().MainFormActivated() && FForm.FMusicLibrary)
    FForm.FMusicLibrary->RefreshDrives();
}

void TMainWindowEvents::switchDatabase()
{
  // Another database was opened: the collection's connection (which the album view, the
  // playlists and the management module share) moves to it, and the side bar shows its counts.
  ILumoraDataModules *modules = FForm.FDataModules.get();
  if (!modules)
    return;
  LogMessage(QStringLiteral("Switching database: ") + Settings().GetRecentDatabase(), llInfo, true);
  // A failure is logged and the method goes on, so the side bar and the counts are refreshed in
  // either case from whatever the connection then reports.
  if (!modules->Collection().ConnectDBE(QString()))
    LogMessage(QStringLiteral("Switching database failed: ") + Settings().GetRecentDatabase(), llError);
  ShowOpenCollection();
  if (FForm.FBrowserFrame)
    FForm.FBrowserFrame->RefreshRightSidebar();
  // The status bar counts the albums or artists of the collection now open, after the views have
  // heard of the switch.
  QMetaObject::invokeMethod(
      &FForm,
      [] {
        // Queued, so it runs when control is back in the event loop, after the handler has passed
        // the switch on to the views. The form is the context object: if it is destroyed first, Qt
        // drops the call. The global object is looked up at that later time and may be gone by
        // then.
        if (TL2Global *global = L2Global())
          global->UpdateStatusBarCounts();
      },
      Qt::QueuedConnection);
}

void TMainWindowEvents::ShowOpenCollection()
{
  if (FForm.FCollectionPanel && FForm.FDataModules)
    FForm.FCollectionPanel->ShowCollection(FForm.FDataModules->Collection().DBEConnection().Info());
}

// Has the collection deal with the damage and then reloads what was read from it. The order is
// that of a switch: collection first, then the side panel and the lists, then the views, and the
// counts last.
void TMainWindowEvents::CollectionDamaged(const QString &Message)
{
  ILumoraDataModules *modules = FForm.FDataModules.get();
  if (!modules)
    return;
  // Once: the check after the start and a failed action may both find it.
  if (FCollectionDamagedShown)
    return;
  // Set only while the next call runs, so it turns away a second report that arrives from within
  // that call. A report after it has returned is handled in full again.
  FCollectionDamagedShown = true;
  modules->Collection().DatabaseTurnedOutDamaged(Message);
  FCollectionDamagedShown = false;
  ShowOpenCollection();
  // What the music library and the track list show was read from the damaged collection.
  if (FForm.FMusicLibrary)
    FForm.FMusicLibrary->RefreshAction();
  // The rows came from the damaged collection, so they are removed; nothing is loaded in their
  // place here.
  if (FForm.FDatabaseList)
    FForm.FDatabaseList->Container()->Clear();
  // The views follow as after a switch of databases.
  if (FForm.FThumbnailBrowser)
    FForm.FThumbnailBrowser->ReconnectDataSets();
  if (FForm.FBrowserFrame) {
    FForm.FBrowserFrame->RefreshRightSidebar();
    // Given to the browser frame directly and not through HandleLumoraEvent, which would run
    // switchDatabase and connect a second time. As the views have been told when this returns, the
    // counts below can be updated at once, without a queued call.
    FForm.FBrowserFrame->HandleApplicationEvent(evDatabaseSwitched, QVariant(), nullptr);
  }
  // The status bar counts the albums or artists of the collection now open.
  if (TL2Global *global = L2Global())
    global->UpdateStatusBarCounts();
}

void TMainWindowEvents::showNavigationView(int Number)
{
  if (!FForm.FBrowserFrame)
    return;
  if (GlobalViewManager().GetActiveViewName() != QLatin1String("LumoraBrowserViewFrame"))
    GlobalViewManager().ShowView(QStringLiteral("LumoraBrowserViewFrame"));
  // Triggers the view's command only if it is enabled and the view is not already active, so a
  // repeated request changes nothing. The top view is brought forward first, because the command
  // acts inside the browser frame.
  if (QAction *view = FForm.FBrowserFrame->ViewAction(Number);
      view && view->isEnabled() && FForm.FBrowserFrame->GetActiveSubViewNumber() != Number)
    view->trigger();
}

// Names holds one file or folder a line: the folders' audio files in the order of their paths, the
// files as given. What cannot be played is named in one message.
void TMainWindowEvents::playStartRequest(const QString &Names)
{
  // Empty parts are skipped, so a line break at the end or a blank line between two names adds no
  // entry.
  const QStringList names = Names.split('\n', Qt::SkipEmptyParts);
  LogMessage(QStringLiteral("Request: play, ") + names.join(QStringLiteral(", ")), llInfo, true);
  TPLSDataModule *queue = FForm.FDataModules ? FForm.FDataModules->Playlists() : nullptr;
  if (!queue || names.isEmpty())
    return;
  QStringList files;
  QStringList unusable;
  for (const QString &name : names) {
    // The tests go from folder to missing, then wrong type, then unreadable. A name gets the first
    // reason that fits and so appears once in the message.
    const QFileInfo info(name);
    if (info.isDir()) {
      QStringList found;
      // Goes down into subfolders but leaves out symbolic links to files. Links to folders are not
      // followed either, as that needs a flag of its own, so a link back to a parent cannot make
      // the walk endless.
      QDirIterator walk(name, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
      while (walk.hasNext()) {
        const QString file = walk.next();
        if (TVXAClassHelper::IsSupportedAudioFile(file))
          found << file;
      }
      // The iterator promises no order, hence the sort. It compares characters, not numbers:
      // "track10" comes before "track2". Each folder is sorted by itself, so the order in which
      // the folders were named is kept.
      std::sort(found.begin(), found.end());
      if (found.isEmpty())
        unusable << name + QStringLiteral(": the folder holds no audio file Lumora 2007 plays");
      files << found;
    } else if (!info.exists()) {
      unusable << name + QStringLiteral(": no such file or folder");
    } else if (!info.isFile() || !TVXAClassHelper::IsSupportedAudioFile(name)) {
      unusable << name + QStringLiteral(": not an audio file Lumora 2007 plays");
    } else if (!info.isReadable()) {
      unusable << name + QStringLiteral(": the file cannot be read by this account");
    } else {
      files << name;
    }
  }
  // Holds the first index that is not -1. If the calls return -1, 10 and 11, playback starts at
  // 10; if they all return -1, nothing is started.
  int first = -1;
  for (const QString &file : files) {
    const int index = queue->AddFileEntry(file, QString(), false, true, QString(), QString(), QString(), 0, 0, 0,
                                          QString(), QString(), QFileInfo(file).completeBaseName());
    if (first == -1)
      first = index;
  }
  // Playback starts once all files are in the queue, and before the message about unusable names,
  // so the message does not hold up the music.
  if (first >= 0)
    queue->PlayEntryAt(first);
  if (!unusable.isEmpty()) {
    LogMessage(QStringLiteral("Request: play, not played: ") + unusable.join(QStringLiteral("; ")), llWarning);
    MessageDlg(QStringLiteral("These could not be played:\r\n\r\n") + unusable.join(QStringLiteral("\r\n")), mtWarning,
               mbOK);
  }
}

void TMainWindowEvents::addStartRequest(const QString &Folder)
{
  LogMessage(QStringLiteral("Request: add to database, ") + Folder, llInfo, true);
  // An empty folder name is logged but starts nothing.
  if (FForm.FActionModule && !Folder.isEmpty())
    FForm.FActionModule->AddSync().AddFilesFromList({Folder});
}

// Returns true when the key counts as a playback command, and false when it should take its normal
// way. It is also true if the command is missing or disabled: the key is then used up although
// nothing was triggered.
bool TMainWindowEvents::SpaceTogglesPlayback(QObject *Target)
{
  // Space belongs to the text and choice fields; elsewhere in the main window it plays and pauses.
  if (!FForm.FActionModule || !L2Global() || !Session().MainFormActivated() || QApplication::activeWindow() != &FForm)
    return false;
  QWidget *focus = QApplication::focusWidget();
  auto *widget = qobject_cast<QWidget *>(Target);
  // Qt offers an unaccepted key to the parent widgets in turn. Accepting only the focus widget as
  // target keeps one key press from toggling playback twice. isAncestorOf also turns down the form
  // itself and widgets of other windows.
  if (!widget || (focus && widget != focus) || !FForm.isAncestorOf(widget))
    return false;
  if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget) ||
      qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QTextEdit *>(widget) ||
      qobject_cast<QPlainTextEdit *>(widget))
    return false;
  auto *player = dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer());
  // A null player, or one that is not a TAbstractPlayer, counts as not playing, so "PlayAction" is
  // chosen. One that is playing gives "PauseAction".
  const char *command = player && player->IsPlaying() ? "PauseAction" : "PlayAction";
  if (QAction *action = FForm.FActionModule->FindAction(QLatin1String(command)); action && action->isEnabled())
    action->trigger();
  return true;
}

void TMainWindowEvents::UpdatePlayerActions()
{
  // An outside player that owns its queue (type 4) has no player panel and no queue to fill.
  const int type = Settings().GetPlayerType();
  // With type 4 the player command and the two queue commands are hidden and the two enqueue
  // commands are greyed out. Each run sets the state both ways, so going back to another type
  // restores all five.
  const bool ownQueue = type != 4;
  if (FForm.FActionModule) {
    FForm.FActionModule->InternalPlayerAction()->setVisible(ownQueue);
    for (const char *name : {"PlayNextAction", "ConfigureAutoEnqueueAction"})
      if (QAction *action = FForm.FActionModule->FindAction(QLatin1String(name)))
        action->setVisible(ownQueue);
    for (const char *name : {"EnqueueSimiliarAction", "EnqueueRandomAction"})
      if (QAction *action = FForm.FActionModule->FindAction(QLatin1String(name)))
        action->setEnabled(ownQueue);
  }
  if (TPlayerHost *host = TPlayerHost::Get())
    host->ApplySettings();
  Session().SetUseBassPlayer(type == 1);
}

// Gives the larger of the setting and the number of whole cells on the desktop. A desktop of 1920
// by 1040 holds 1920 / 170 = 11 columns and 1040 / 144 = 7 rows, so 77: a setting of 50 becomes 77
// and one of 200 stays.
int TMainWindowEvents::ThumbnailCacheCapacity(int Setting)
{
  // At least as many pictures as fit on the desktop in the browsers' cells.
  const QScreen *screen = QGuiApplication::primaryScreen();
  // Without a screen the default QSize is -1 by -1; both divisions then give 0 and the setting
  // stands alone.
  const QSize desktop = screen ? screen->availableGeometry().size() : QSize();
  return qMax(Setting, (desktop.width() / 170) * (desktop.height() / 144));
}

// Brings the running program in line with the stored settings. It can run any number of times:
// each option is set from its current value, and switched off as well as on.
void TMainWindowEvents::ApplySettings()
{
  LogMessage(QStringLiteral("ApplySettings"), llInfo, true);
  if (Settings().GetScrollPlayerTitle()) {
    // The timer waits until the form is activated. A running timer is left alone, because start()
    // would begin its interval anew.
    if (Session().MainFormActivated() && !FForm.FTitleScrollTimer.isActive())
      FForm.FTitleScrollTimer.start();
  } else {
    FForm.FTitleScrollTimer.stop();
    // Puts the whole title back, as the stopped timer will no longer move the scrolled one on.
    FForm.setWindowTitle(applicationTitle());
  }
  if (Settings().GetUseHotkeys())
    FForm.FTray.RegisterHotKeys();
  else
    FForm.FTray.UnregisterHotKeys();
  // Before the rest, so the player host has taken over its settings by the time the session
  // options and the views are updated.
  UpdatePlayerActions();
  TRegLumora &settings = Settings();
  TLumoraSession &session = Session();
  // Only browse mode 2 switches the offline mode on; any other value switches it off.
  session.SetOfflineMode(settings.GetDBBrowseMode() == 2);
  session.SetAlbumBrowserShowMultiple(settings.GetAlbumBrowserShowMultiple());
  session.SetArtistBrowserShowMultiple(settings.GetArtistBrowserShowMultiple());
  session.SetAlbumBrowserShowMissingOriginalPictures(settings.GetAlbumBrowserShowMissingOriginalPictures());
  session.SetBASSUseEvilLyrics(settings.GetBASSUseEvilLyrics());
  session.SetDesktopAlertTransparency(settings.GetDesktopAlertTransparency());
  session.SetDesktopAlertDuration(settings.GetDesktopAlertDuration());
  // The album and artist caches have settings of their own, and both are raised to at least a
  // desktop full of pictures.
  if (FForm.FDataModules)
    FForm.FDataModules->AlbumView().SetCacheCapacity(ThumbnailCacheCapacity(settings.GetThumbnailCacheMaxAB()));
  if (FForm.FArtistViewModule)
    FForm.FArtistViewModule->SetThumbnailCacheMax(ThumbnailCacheCapacity(settings.GetThumbnailCacheMaxARB()));
  if (TVXAContainer *list = FForm.FDatabaseList ? FForm.FDatabaseList->Container() : nullptr) {
    // Pending column changes are saved before the new display options, automatic column fitting
    // among them, are applied to the list.
    if (list->ColumnsChanged())
      list->SaveColumns();
    list->SetDisplayOptions(settings.GetItalicize(), settings.GetAutofitColumns());
    // The list's colours of the Options act at once, as its other looks do.
    list->LoadColors();
    if (list->GetTree()) {
      TVXAContainer::SetGridLines(list->GetTree(), settings.GetFileListGrid());
      // An item view paints its rows on the viewport, so that is the widget to refresh; update()
      // only schedules the drawing.
      list->GetTree()->viewport()->update();
    }
  }
  // "Use small toolbar icons" too.
  if (FForm.FBrowserFrame)
    FForm.FBrowserFrame->Toolbar().ApplyToolbarLook();
  // The theme is applied before evThemeChanged is announced, so that listeners read the new look
  // and not the old one. HandleLumoraEvent has no case for this event and would pass it to the
  // browser frame.
  FForm.ApplyTheme();
  NotifyLumoraEvent<TLumoraApplicationEventManager>(evThemeChanged, -1, nullptr);
  FForm.FTray.ApplyTrayMode();
}
