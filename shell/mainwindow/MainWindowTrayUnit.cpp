/*
 * Runs the tray icon with its menu, the hot keys, and the window's changes between standard,
 * minimised and compact player mode. A click on the icon sets a flag and starts a short timer;
 * when it fires, the flags and the pointer's path since the click decide which command runs.
 * FForm.FMinimized and FForm.FPlayerMode are the shared state that the tray's visibility, texts
 * and clicks go by. BuildTrayIcon makes the menu and the icon, and the mode changes check for
 * them, so they also work before it has run. EnterPlayerMode saves the window's placement and
 * LeavePlayerMode puts it back. Clicks and media keys trigger the program's existing actions.
 */
#include "shell/mainwindow/LumoraMainFormUnit.h"

// The tray icon and its quick browser, the hot keys, the minimised state and the compact player mode.
#include "player/DesktopAlertUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "management/collection/SelectDBTrackFormUnit.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/artist/ArtistBrowserFrameUnit.h"
#include "infobrowser/editing/EditArtistInfoFormUnit.h"
#include "infobrowser/charts/ChartProducerFormUnit.h"
#include "infobrowser/nowplaying/EARFrameUnit.h"
#include "infobrowser/view/MIBFrameUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/settings/DesktopGeometryUnit.h"
#include "core/app/L2EditionUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "management/adding/AddMusicWizardUnit.h"
#include "management/adding/PlayerImportersUnit.h"
#include "management/reports/ReportWizardUnit.h"
#include "platform/AdoConnection.h"
#include "player/base/AbstractPlayerUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "player/InternalPlayerMenuUnit.h"
#include "player/PlayerTrackEditsUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "player/LastFMControllerUnit.h"
#include "player/NowPlayingMetaDataUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/mainwindow/MainMenusUnit.h"
#include "shell/mainwindow/MainFormPlacementUnit.h"
#include "shell/services/PlayerHostUnit.h"
#include "shell/services/RemoteControlUnit.h"
#include "shell/dialogs/BugReportFormsUnit.h"
#include "platform/ipc/TerminationSignal.h"
#include "shell/services/LumoraControllerUnit.h"
#include "shell/mainwindow/TrayAndHotKeysUnit.h"
#include "shell/QuickBrowseUnit.h"
#include "platform/drives/MountWatch.h"
#include "platform/hotkeys/MediaKeys.h"
#include "platform/hotkeys/X11HotKeys.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/PlayerActionsUnit.h"
#include "shell/actions/AppLinkActionsUnit.h"
#include "shell/actions/AddSyncActionsUnit.h"
#include "shell/actions/PlaylistMenuActionsUnit.h"
#include "shell/actions/TagEditorActionsUnit.h"
#include "tageditor/fields/ComboContentManagerUnit.h"
#include "tageditor/quick/QuickEditFrameUnit.h"
#include "browser/summary/SummaryViewFrameUnit.h"
#include "infobrowser/view/MIBBrowserFileListUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "core/EventCodes.h"
#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "browser/album/FBFileListUnit.h"
#include "browser/album/ThumbnailBrowserActionsUnit.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/search/SimpleSearchBrowserViewFrameUnit.h"
#include "playlists/PlaylistFrameUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "plugins/downloads/MassAlbumGetterFormUnit.h"
#include "plugins/downloads/PluginQueryExFormUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/MarqueeBarUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/look/ThemeIconsUnit.h"
#include "ui/controls/VXAGraphicSlider.h"

#include <algorithm>
#include <QCursor>
#include <QSystemTrayIcon>
#include <QAction>
#include <QActionGroup>
#include <QMouseEvent>
#include <QDockWidget>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QWidgetAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QWindow>
#include "shell/mainwindow/MainWindowInternals.h"

namespace {

// A static inside a function is made at its first use, so the callback can be set whatever the
// order of start-up. There is one for the whole program, not one for each window.
std::function<void(int)> &playerPanelRating()
{
  static std::function<void(int)> rate;
  return rate;
}

} // namespace

// A callback set here takes the hot key ratings in place of the strip; an empty one gives them
// back to the strip.
void TMainWindowTray::SetPlayerPanelRating(std::function<void(int Rating)> Rate)
{
  playerPanelRating() = std::move(Rate);
}

namespace mainformtray {

// The translation table may answer a missing text with an empty string or with "<not found>";
// neither should reach a menu. With no text for msMinimize, for example, the item reads
// "Minimize".
QString miscTextOr(int Index, const char *Fallback)
{
  const QString text = GetMiscString(Index);
  return text.isEmpty() || text == QLatin1String("<not found>") ? QLatin1String(Fallback) : text;
}

// The tray menu's "Artist Filter": a caption and the text box, accepted with Enter.
QWidgetAction *artistFilterItem(QMenu *Menu)
{
  auto *box = new QWidget(Menu);
  auto *layout = new QHBoxLayout(box);
  layout->setContentsMargins(28, 2, 6, 2);
  layout->addWidget(new QLabel(QStringLiteral("Artist Filter"), box));
  auto *edit = new QLineEdit(box);
  // The text box and the menu item below share this object name, so a search by name has to give
  // the type as well.
  edit->setObjectName(QStringLiteral("FilterTBXEditItem"));
  edit->setClearButtonEnabled(true);
  layout->addWidget(edit);
  auto *item = new QWidgetAction(Menu);
  item->setObjectName(QStringLiteral("FilterTBXEditItem"));
  item->setText(QStringLiteral("Artist Filter"));
  // The menu item takes ownership of the box, and with it of the caption and the text box inside.
  item->setDefaultWidget(box);
  Menu->addAction(item);
  return item;
}

} // namespace mainformtray

// The collection's connection is looked up at each call and is null while there are no data
// modules, so the quick browser must be ready for a null.
TQuickBrowseMenu::TServices TMainWindowTray::quickBrowseServices()
{
  TQuickBrowseMenu::TServices services;
  services.Connection = [this]() -> TAdoConnection * {
    return FForm.FDataModules ? &FForm.FDataModules->Collection().DBEConnection() : nullptr;
  };
  services.PlayTrack = [this](int DetailId) { PlayQuickBrowseTrack(DetailId); };
  services.ShowArtist = [](const QString &Artist) {
    // The order counts: the application event brings up the view, then the browser event tells it
    // which artist to go to. ShowAlbum does the same with an album id.
    NotifyLumoraEvent<TLumoraApplicationEventManager>(evShowArtistBrowser, -1, nullptr);
    FireBrowserEvent(beArtistInArtistBrowser, Artist);
  };
  services.ShowAlbum = [](int AlbumId) {
    NotifyLumoraEvent<TLumoraApplicationEventManager>(evShowAlbumBrowser, -1, nullptr);
    FireBrowserEvent(evAlbumInAlbumBrowser, AlbumId);
  };
  return services;
}

// Takes one of two ways. The program's own player goes through the controller, which gets the
// track's id as text, 57 as "57"; an outside player is handed the file itself. Without a playlist
// module neither happens.
void TMainWindowTray::PlayQuickBrowseTrack(int DetailId)
{
  TPLSDataModule *queue = GetPLSDataModule();
  if (!queue)
    return;
  if (!Session().WinampPlayer()) {
    if (FForm.FController)
      FForm.FController->PlayItem(QString::number(DetailId));
    return;
  }
  // The outside player owns the queue: it gets the file.
  if (Session().ClearPlaylistOnPlay())
    queue->ClearNowPlaying();
  QString file;
  auto *player = L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr;
  // A track whose file name cannot be found is not played.
  if (player && queue->GetDetailFileName(DetailId, file))
    player->Play(file);
}

// Entries appear in the order in which they are added. The action module and the window's own
// now-playing actions must exist before this runs, because an action that is not found is left out
// and not added later.
void TMainWindowTray::BuildTrayIcon()
{
  using mainformtray::miscTextOr;
  // The window is the parent because the tray icon does not take ownership of its context menu.
  FTrayMenu = new QMenu(&FForm);
  FTrayMenu->setObjectName(QStringLiteral("TrayTBXPopupMenu"));
  QAction *heading = FTrayMenu->addAction(QStringLiteral("Quick Browse"));
  heading->setEnabled(false);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  // The doubled ampersand shows as a single one; alone it would mark a shortcut letter.
  QMenu *browse = FTrayMenu->addMenu(QStringLiteral("Browse && Enqueue"));
  browse->setObjectName(QStringLiteral("MusicBrowserTBXSubmenuItem"));
  // Making the filter item also adds it to the tray menu, so it lands below the browse submenu
  // that was added just before.
  FForm.FQuickBrowse =
      new TQuickBrowseMenu(browse, mainformtray::artistFilterItem(FTrayMenu), quickBrowseServices(), &FForm);
  QObject::connect(FForm.FQuickBrowse, &TQuickBrowseMenu::ReadFailed, &FForm,
                   [this](const QString &Message) { FForm.SetPanel(0, 0, Message, -1); });
  QMenu *options = FTrayMenu->addMenu(QStringLiteral("Quick Browse Options"));
  options->setObjectName(QStringLiteral("QuickBrowseOptions"));
  // An action group is exclusive by default: ticking one mode clears the others. Which mode is
  // ticked at the start is not decided here.
  FForm.FQuickBrowseGroup = new QActionGroup(&FForm);
  const char *modes[] = {"Artist/Album/Track", "Genre/Artist/Album/Track", "Rel. Year/Artist/Album/Track"};
  // The modes count from 1: index 0 becomes QuickBrowseMode1 and calls ContextModeChange(1), index
  // 2 becomes QuickBrowseMode3 and calls ContextModeChange(3).
  for (int i = 0; i < 3; ++i) {
    QAction *action = options->addAction(QLatin1String(modes[i]));
    action->setObjectName(QStringLiteral("QuickBrowseMode%1").arg(i + 1));
    action->setCheckable(true);
    FForm.FQuickBrowseGroup->addAction(action);
    QObject::connect(action, &QAction::triggered, &FForm, [this, i] { FForm.FQuickBrowse->ContextModeChange(i + 1); });
  }
  FTrayMenu->addSeparator();
  // These are the program's own action objects, not copies, so their text and enabled state in the
  // tray follow the rest of the program.
  for (const char *name : {"PreviousAction", "PlayAction", "PauseAction", "StopAction", "NextAction"})
    if (QAction *action = FForm.FActionModule ? FForm.FActionModule->FindAction(QLatin1String(name)) : nullptr)
      FTrayMenu->addAction(action);
  if (FForm.FActionModule)
    FForm.FActionModule->PlayerCommands().FollowMenu(*FTrayMenu);
  FTrayMenu->addSeparator();
  FTrayMinimizeItem = FTrayMenu->addAction(miscTextOr(msMinimize, "Minimize"));
  FTrayMinimizeItem->setObjectName(QStringLiteral("MinimizeRestoreItem"));
  QObject::connect(FTrayMinimizeItem, &QAction::triggered, &FForm, [this] { MinimizeRestoreTBXItemClick(); });
  // Shown only in the compact player mode.
  FTrayStandardModeItem = FTrayMenu->addAction(QStringLiteral("Standard Mode"));
  FTrayStandardModeItem->setObjectName(QStringLiteral("PlayerModeRestoreItem"));
  FTrayStandardModeItem->setVisible(false);
  // The player panel's toggle leaves the compact player this way.
  QObject::connect(FTrayStandardModeItem, &QAction::triggered, &FForm,
                   [] { NotifyLumoraEvent<TLumoraApplicationEventManager>(evLeavePlayerMode, -1, nullptr); });
  FTrayMenu->addSeparator();
  for (const char *name : {"ShowNowPlayingTrayHintAction", "CopyNowPlayingInformationAction"})
    if (auto *action = FForm.findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
      FTrayMenu->addAction(action);
  FTrayMenu->addSeparator();
  QAction *exit = FTrayMenu->addAction(ThemeIcon(QStringLiteral("application-exit")), QStringLiteral("Exit"));
  exit->setObjectName(QStringLiteral("ExitItem"));
  // Exit closes the window the ordinary way, so the window's close handling runs and can still
  // refuse.
  QObject::connect(exit, &QAction::triggered, &FForm, &QWidget::close);

  FTrayIcon = new QSystemTrayIcon(FForm.windowIcon(), &FForm);
  FTrayIcon->setObjectName(QStringLiteral("TrayIcon"));
  FTrayIcon->setContextMenu(FTrayMenu);
  FTrayIcon->setToolTip(miscTextOr(msTrayHint, "Lumora Music Manager 2007"));
  // A single and a double click are handled here; other reasons, such as a middle click, are
  // ignored, and the context menu is opened by the icon itself.
  QObject::connect(FTrayIcon, &QSystemTrayIcon::activated, &FForm, [this](QSystemTrayIcon::ActivationReason Reason) {
    if (Reason == QSystemTrayIcon::Trigger)
      TrayIconClick(QCursor::pos());
    else if (Reason == QSystemTrayIcon::DoubleClick)
      TrayIconDblClick();
  });
  // The wait of 200 ms leaves time for a second click or a stroke of the pointer before the click
  // is judged.
  FTrayClickTimer.setSingleShot(true);
  FTrayClickTimer.setInterval(kTrayClickInterval);
  QObject::connect(&FTrayClickTimer, &QTimer::timeout, &FForm, [this] { TrayClickTimerTimer(QCursor::pos()); });
  // A new tray icon is hidden until it is told to show, so the setting is applied as the last
  // step.
  ApplyTrayMode();
}

void TMainWindowTray::TrayIconClick(QPoint Cursor)
{
  // The desktop reports the click, not the press: the stroke is measured from the click on.
  FTrayMouseDown = Cursor;
  // Another click within the wait starts the timer afresh and measures the stroke from the new
  // point.
  FTraySingleClick = true;
  FTrayClickTimer.start();
}

void TMainWindowTray::TrayIconDblClick()
{
  // Starts the timer only when no first click has done so, which covers a desktop that reports a
  // double click without a single one before it. A running timer keeps its time.
  FTrayDoubleClick = true;
  if (!FTrayClickTimer.isActive())
    FTrayClickTimer.start();
}

// Cursor is the pointer's place when the timer fires. The stroke is its distance from the click: a
// click at (1800, 12) with the pointer now at (1840, 12) gives (40, 0).
void TMainWindowTray::TrayClickTimerTimer(QPoint Cursor)
{
  // A single-shot timer has already stopped when it calls here; this matters when the method is
  // called directly while the timer still runs.
  FTrayClickTimer.stop();
  const bool single = FTraySingleClick, twice = FTrayDoubleClick;
  // Both flags are cleared before anything is run, so a click that arrives during a command starts
  // a new gesture.
  FTraySingleClick = FTrayDoubleClick = false;
  // A double click can come with a single click before it, which leaves both flags set. It is
  // tested first, so playback is not toggled as well.
  if (twice) {
    if (FForm.FPlayerMode) {
      PlayerModeDoubleClickHandler();
    } else {
      MinimizeRestoreTBXItemClick();
    }
    return;
  }
  if (!single || !FForm.FActionModule)
    return;
  // A gesture whose action is missing or disabled does nothing.
  const auto run = [this](const char *Name) {
    if (QAction *action = FForm.FActionModule->FindAction(QLatin1String(Name)); action && action->isEnabled())
      action->trigger();
  };
  auto *player = L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr;
  switch (ClassifyTrayGesture(Cursor - FTrayMouseDown)) {
  case TTrayGesture::PlayPause: run(player && player->IsPlaying() ? "PauseAction" : "PlayAction"); break;
  case TTrayGesture::PreviousTrack:
    LogMessage(QStringLiteral("Previous track from tray"), llInfo);
    run("PreviousAction");
    break;
  case TTrayGesture::NextTrack:
    LogMessage(QStringLiteral("Next track from tray"), llInfo);
    run("NextAction");
    break;
  case TTrayGesture::Rewind: run("RewindAction"); break;
  case TTrayGesture::Forward: run("ForwardAction"); break;
  case TTrayGesture::VolumeUp: run("TrayVolumeUpAction"); break;
  case TTrayGesture::VolumeDown: run("TrayVolumeDownAction"); break;
  }
}

void TMainWindowTray::MinimizeRestoreTBXItemClick()
{
  // Goes by the stored flag and not by the window's own state, because a minimised window may also
  // have been hidden by ApplyTrayMode; showNormal brings back both kinds.
  if (FForm.FMinimized) {
    FForm.showNormal();
    FForm.raise();
    FForm.activateWindow();
  } else {
    FForm.showMinimized();
  }
}

void TMainWindowTray::ApplyTrayMode()
{
  if (!FTrayIcon)
    return;
  // The minimised window has a setting of its own, so this must run again whenever FMinimized
  // changes.
  const int mode = FForm.FMinimized ? Settings().GetSystrayModeMinimized() : Settings().GetSystrayMode();
  // 0 the taskbar button only, 1 the tray icon only, 2 both.
  FTrayIcon->setVisible(mode != 0);
  // Minimising shows the window again after the state change: it leaves once that is done.
  if (mode == 1 && FForm.FMinimized)
    QMetaObject::invokeMethod(
        &FForm,
        [this] {
          // Asked again because the call is queued: if the window was restored in the meantime,
          // hiding it now would make it vanish.
          if (FForm.FMinimized)
            FForm.hide();
        },
        Qt::QueuedConnection);
}

// Media keys and key chords are registered independently, so one can fail while the other works. A
// failure is logged as a warning and nothing more. Off X11, with no display remembered, the chords
// are not tried at all and no warning is written.
void TMainWindowTray::RegisterHotKeys()
{
  if (FForm.FMediaKeys && !FForm.FMediaKeys->Register())
    LogMessage(QStringLiteral("Media keys: the session bus refused the player name"), llWarning);
  // The chords need an X11 display: the program's own, or the one they were grabbed on before.
  if (FForm.FX11HotKeys &&
      (QGuiApplication::platformName() == QLatin1String("xcb") || !FForm.FX11HotKeys->Display().isEmpty()) &&
      !FForm.FX11HotKeys->Register(ProgramHotKeyChords(), FForm.FX11HotKeys->Display()))
    LogMessage(QStringLiteral("Hot keys: no X11 display answered"), llWarning);
}

void TMainWindowTray::UnregisterHotKeys()
{
  if (FForm.FMediaKeys)
    FForm.FMediaKeys->Unregister();
  if (FForm.FX11HotKeys)
    FForm.FX11HotKeys->Unregister();
}

void TMainWindowTray::ApplicationEventsMinimize() { setTrayMinimized(true); }

void TMainWindowTray::ApplicationEventsRestore() { setTrayMinimized(false); }

void TMainWindowTray::setTrayMinimized(bool Minimized)
{
  using mainformtray::miscTextOr;
  // The flag comes first, because ApplyTrayMode reads it to choose between the two settings.
  FForm.FMinimized = Minimized;
  ApplyTrayMode();
  if (FTrayMinimizeItem)
    FTrayMinimizeItem->setText(Minimized ? miscTextOr(msRestore, "Restore") : miscTextOr(msMinimize, "Minimize"));
  if (FTrayIcon)
    FTrayIcon->setToolTip(miscTextOr(Minimized ? msTrayHintMinimized : msTrayHint, "Lumora Music Manager 2007"));
}

// ============================================================================ the compact player

void TMainWindowTray::EnterPlayerMode()
{
  // A second call would save the compact window's bounds over those of the standard window, and
  // LeavePlayerMode could not restore them.
  if (FForm.FPlayerMode)
    return;
  // Both are read before the window is changed. The normal geometry is the unmaximised rectangle
  // even while the window is maximised.
  FForm.FSavedBounds = CurrentWindowPlacement(FForm);
  FSavedGeometry = FForm.normalGeometry();
  // The compact bounds set below are meant for a window in its normal state, so a minimised or
  // maximised one is brought back first.
  if (FForm.isMinimized() || FForm.isMaximized())
    FForm.showNormal();
  FForm.FPlayerMode = true;
  Session().SetPlayerMode(true);
  // No border and no taskbar button: the tray icon stands for the program.
  FForm.setWindowFlags(FForm.windowFlags() | Qt::FramelessWindowHint | Qt::Tool);
  FForm.FClientContainerPanel->hide();
  FForm.FMainStatusBar->hide();
  FForm.FMIBStatusBar->hide();
  FForm.FInternalPlayerEmbedPanel->show();
  const int height = FForm.FInternalPlayerEmbedPanel->height();
  // The strip's height is both the minimum and the maximum, so the compact window can change its
  // width but not its height.
  FForm.setMinimumSize(kPlayerModeMinimumWidth, height);
  FForm.setMaximumSize(QWIDGETSIZE_MAX, height);
  FForm.setGeometry(CompactPlayerBounds(Settings().GetPlayerPosition(), GetDesktopGeometry().PrimaryScreen, height,
                                        kPlayerModeMinimumWidth));
  // Changing the window flags hid the window, so it has to be shown again.
  FForm.show();
  if (FTrayIcon) {
    // Shown whatever the tray setting says, as the tool window has no taskbar button to return by.
    // LeavePlayerMode goes back to the setting through ApplyTrayMode.
    FTrayIcon->show();
    FTrayIcon->setToolTip(mainformtray::miscTextOr(msTrayHintPlayerMode, "Lumora Music Manager 2007 - Compact Player"));
  }
  if (FTrayMinimizeItem) {
    // BuildTrayIcon makes both items together, so one check covers the two.
    FTrayMinimizeItem->setVisible(false);
    FTrayStandardModeItem->setVisible(true);
  }
}

void TMainWindowTray::SavePlayerPosition()
{
  // Written as x|y|width|height, "40|900|750|96" for example. EnterPlayerMode passes this text to
  // CompactPlayerBounds the next time.
  Settings().SetPlayerPosition(QString::asprintf("%d|%d|%d|%d", FForm.x(), FForm.y(), FForm.width(), FForm.height()));
}

void TMainWindowTray::LeavePlayerMode()
{
  if (!FForm.FPlayerMode)
    return;
  // Must come before the window is changed, while its position and size are still those of the
  // compact player.
  SavePlayerPosition();
  FForm.setWindowFlags(FForm.windowFlags() & ~(Qt::FramelessWindowHint | Qt::Tool));
  FForm.FClientContainerPanel->show();
  FForm.showInformationBrowserBar(FForm.FBrowserFrame && FForm.FBrowserFrame->GetActiveSubViewNumber() == 5);
  // The limit on the height is lifted before the standard minimum is set; otherwise a minimum of
  // 560 would meet a maximum of one strip's height.
  FForm.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  FForm.setMinimumSize(kStandardMinimumWidth, kStandardMinimumHeight);
  FForm.unsetCursor();
  FForm.show();
  // The window area itself: the frame of the restyled window is not known yet.
  if (FForm.FSavedBounds.AppliesBounds()) {
    // A placement that applies bounds is restored from the geometry saved on entering; the other
    // kinds are left to ApplyWindowPlacement.
    FForm.setWindowState(Qt::WindowNoState);
    FForm.setGeometry(FSavedGeometry);
  } else {
    ApplyWindowPlacement(FForm, FForm.FSavedBounds);
  }
  // Cleared after the bounds are back but before the browser frame is refreshed, so the refresh
  // already finds the standard mode.
  FForm.FPlayerMode = false;
  Session().SetPlayerMode(false);
  if (FForm.FBrowserFrame) {
    FForm.FBrowserFrame->RefreshRightSidebar();
    if (QDockWidget *bottom = FForm.FBrowserFrame->BottomBar())
      bottom->setWindowTitle(mainformtray::miscTextOr(msBottomBar, "Active Playlist"));
  }
  FForm.show();
  ApplyTrayMode();
  if (FTrayIcon)
    FTrayIcon->setToolTip(
        mainformtray::miscTextOr(FForm.FMinimized ? msTrayHintMinimized : msTrayHint, "Lumora Music Manager 2007"));
  if (FTrayMinimizeItem) {
    FTrayMinimizeItem->setVisible(true);
    FTrayStandardModeItem->setVisible(false);
  }
}

// In the compact mode a double click on the tray icon brings the window to the front; it does not
// minimise it as in the standard mode.
void TMainWindowTray::PlayerModeDoubleClickHandler()
{
  FForm.raise();
  FForm.activateWindow();
}

// True means that the press was used for moving or resizing the window. Event must be a mouse
// event, since it is cast without a check.
bool TMainWindowTray::PlayerModePress(QObject *Watched, QEvent *Event)
{
  auto *widget = qobject_cast<QWidget *>(Watched);
  auto *press = static_cast<QMouseEvent *>(Event);
  // The strip moves and resizes the compact window itself.
  if (FForm.FPlayerPanel && widget && (widget == FForm.FPlayerPanel || FForm.FPlayerPanel->isAncestorOf(widget)))
    return false;
  // Presses in other windows, with other buttons or outside the compact mode are passed on. The
  // native window handle is needed for the system move and is null until the window has been
  // created.
  if (!FForm.FPlayerMode || !widget || widget->window() != &FForm || press->button() != Qt::LeftButton ||
      !FForm.windowHandle())
    return false;
  // The watched widget may be a child, so the point is taken from the screen position: with the
  // window at (100, 900), a press at (130, 910) becomes (30, 10).
  switch (CompactPlayerHitTest(FForm.size(), FForm.mapFromGlobal(press->globalPosition().toPoint()))) {
  // The window system carries out the move. Where it cannot, the answer is false and the press
  // goes on to the widget.
  case TCompactPlayerHit::Move: return FForm.windowHandle()->startSystemMove();
  case TCompactPlayerHit::Resize: return FForm.windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
  case TCompactPlayerHit::None: break;
  }
  return false;
}

void TMainWindowTray::HotKeyManagerHotKeyPressed(int KeyId)
{
  if (!FForm.FActionModule || !L2Global())
    return;
  auto *player = dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer());
  // A negative number means that the key is not a rating key; 0 is a rating like the others.
  if (const int rating = HotKeyRating(KeyId); rating >= 0) {
    // The player panel rates the playing track, when its file is there.
    const QString file = player ? player->GetFileName() : QString();
    // Without a player, or with a stream that has no file on disk, the rating key does nothing.
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
      if (playerPanelRating())
        playerPanelRating()(rating);
      else if (FForm.FPlayerPanel)
        FForm.FPlayerPanel->Menu().SetRating(rating);
    }
    // A rating key ends here even when nothing was rated, so it is not also looked up as a media
    // key.
    return;
  }
  // The player's state goes in as well, so one key can stand for different commands while playing,
  // paused or stopped. Without a player both flags are false.
  const QString command = MediaKeyCommand(KeyId, player && player->IsPlaying(), player && player->IsPaused());
  if (command.isEmpty())
    return;
  if (KeyId == mkStop)
    L2Global()->AddPlayerLogLine(QStringLiteral("_VK_MEDIA_STOP"));
  // Going through the action keeps the key in step with the menus: a command that is disabled
  // there does nothing here either.
  if (QAction *action = FForm.FActionModule->FindAction(command); action && action->isEnabled())
    action->trigger();
}
