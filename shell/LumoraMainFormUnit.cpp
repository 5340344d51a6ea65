/*
 * Builds the main window and joins the parts of the program behind it: data modules, browser frame
 * with its sub-views, player strip, tray icon, hot keys and status bars. The constructor opens the
 * databases first, then makes the views, links the commands to them and lets other programs in;
 * the player host waits for the first activation. The parts reach one another through callbacks
 * that capture this window and look up its pointers when they run, so the order of construction
 * and destruction matters. Application events enter through HandleLumoraEvent, which serves them
 * here or passes them to the browser frame. Closing and the end of the desktop session share
 * RunClosingWork, which completes once.
 */
#include "shell/LumoraMainFormUnit.h"

#include "core/HookSetUnit.h"
#include "player/DesktopAlertUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "playlists/AutoEnqueueWorkerThreadUnit.h"
#include "core/IntegerListUnit.h"
#include "management/SelectDBTrackFormUnit.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/artist/ArtistBrowserFrameUnit.h"
#include "infobrowser/EditArtistInfoFormUnit.h"
#include "infobrowser/ChartProducerFormUnit.h"
#include "infobrowser/EARFrameUnit.h"
#include "infobrowser/MIBFrameUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "core/CoreSeams.h"
#include "core/DesktopGeometryUnit.h"
#include "core/L2DataTypesUnit.h"
#include "core/L2EditionUnit.h"
#include "core/L2GlobalUnit.h"
#include "core/LoggerUnit.h"
#include "core/LumoraEventManagersUnit.h"
#include "core/LumoraSessionUnit.h"
#include "core/RegLumoraUnit.h"
#include "core/VXAClassHelperUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "management/AddFilesStarterUnit.h"
#include "management/AddMusicWizardUnit.h"
#include "management/PlayerImportersUnit.h"
#include "management/ReportWizardUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/Paths.h"
#include "player/AbstractPlayerUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "player/PlayerTrackEditsUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "player/LastFMControllerUnit.h"
#include "player/NowPlayingMetaDataUnit.h"
#include "playlists/NowPlayingListUnit.h"
#include "playlists/PLSDataModuleUnit.h"
#include "shell/LumoraCompositionRootUnit.h"
#include "shell/MainMenusUnit.h"
#include "shell/MainFormPlacementUnit.h"
#include "shell/PlayerHostUnit.h"
#include "shell/RemoteControlUnit.h"
#include "shell/ExceptionNotifyUnit.h"
#include "shell/dialogs/BugReportFormsUnit.h"
#include "shell/IdleWorkUnit.h"
#include "platform/ipc/TerminationSignal.h"
#include "shell/LumoraControllerUnit.h"
#include "shell/TrayAndHotKeysUnit.h"
#include "shell/QuickBrowseUnit.h"
#include "platform/drives/MountWatch.h"
#include "platform/hotkeys/MediaKeys.h"
#include "platform/hotkeys/X11HotKeys.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/PlayerActionsUnit.h"
#include "shell/actions/AppLinkActionsUnit.h"
#include "shell/actions/CategoryActionsUnit.h"
#include "shell/actions/FileOperationActionsUnit.h"
#include "shell/actions/AddSyncActionsUnit.h"
#include "shell/actions/PendingJobActionsUnit.h"
#include "shell/actions/PlaylistMenuActionsUnit.h"
#include "core/ToolFileListUnit.h"
#include "shell/actions/TagEditorActionsUnit.h"
#include "tageditor/fields/ComboContentManagerUnit.h"
#include "tageditor/quick/QuickEditFrameUnit.h"
#include "browser/summary/SummaryViewFrameUnit.h"
#include "infobrowser/MIBBrowserFileListUnit.h"
#include "infobrowser/TrackRenderClassUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "core/EventCodes.h"
#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumBrowserSortFormUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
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
#include "plugins/MassAlbumGetterFormUnit.h"
#include "plugins/PluginQueryExFormUnit.h"
#include "plugins/PluginControllerUnit.h"
#include "shell/actions/BatchTagActionsUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"
#include "tagtools/SaveWizardTemplateDialogUnit.h"
#include "ui/DSAMsgUnit.h"
#include "ui/JobListUnit.h"
#include "ui/LumoraStyleManagerUnit.h"
#include "ui/LumoraTranslationEngineUnit.h"
#include "ui/MarqueeBarUnit.h"
#include "ui/ProgressFormsUnit.h"
#include "ui/ResourceDataModuleUnit.h"
#include "ui/ThemeIconsUnit.h"
#include "ui/VXAGraphicSlider.h"
#include "ui/ViewManagerUnit.h"

#include <algorithm>

#include <QPointer>
#include <QCursor>
#include <QSystemTrayIcon>
#include <QAction>
#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QComboBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QDockWidget>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QWidgetAction>
#include <QPlainTextEdit>
#include <QSessionManager>
#include <QTextEdit>
#include <QApplication>
#include <QDialog>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <QScreen>
#include <QWindow>

// The built-in copy of the program's icon (a resource of this static library).
static void initShellIcons() { Q_INIT_RESOURCE(ShellIcons); }

namespace {

// The numbers of the browser's navigation views that the status bar and the selection ask about.
constexpr int kAlbumBrowserView = 1;
// HandleLumoraEvent passes the same view numbers to showNavigationView as plain literals, where 4
// is the playlists and 5 the information browser. A renumbered view has to change in both places.
constexpr int kMusicLibraryView = 2;
constexpr int kArtistBrowserView = 6;
// The requests the summary sends for the focused album's and music-library node's summaries.
constexpr quint8 kAlbumSummaryRequest = 134;
constexpr quint8 kNodeSummaryRequest = 154;

// The codes HandleLumoraEvent switches on, as quint8 like its parameter. The two be values are
// different: quickBrowseServices sends them through FireBrowserEvent, so they are no cases there.
// The list is not in numeric order, so search it before giving a number to a new code.
enum : quint8 {
  evStartPlay = 4,
  evStartAdd = 5,
  evStartRip = 6,
  evDatabaseSwitched = 8,
  evStatusText = 12,
  evShowAlbumBrowser = 14,
  evShowArtistBrowser = 15,
  evShowMusicLibrary = 16,
  evShowPlaylists = 18,
  evShowInformationBrowser = 19,
  evPlayerShown = 20,
  evPlayerHidden = 21,
  evEnterPlayerMode = 22,
  evLeavePlayerMode = 23,
  // Browser events: the artist browser shows an artist, the album browser an album.
  beShowArtistInBrowser = 125,
  beShowAlbumInBrowser = 132,
  evThemeChanged = 27,
  evInformationBrowserShown = 31,
  evNavigationViewShown = 32,
  evSettingsChanged = 24,
  evInfoPopup = 25, // an information balloon: the desktop alert with its caption and text
  evLongOperationStarts = 33,
  evLongOperationEnds = 34,
  evLongOperationProgress = 35,
  evProgressFormDeactivated = 70,
  evTrackChange = 37,
  evVolumeChanged = 3,
  evPlayerTypeChanged = 7,
  evNoTrack = 26,
  evQueueRearranged = 28,
  evTitlePublished = 29,
  evPlayerTimer = 36,
  evPlayEnd = 38,
  evPlayerState = 39,
  evPlayerOutsideChange = 40,
  evShowNowPlayingAlert = 43, // the playing track or cue point changed
  evNowPlayingInfoReady = 56,
  evRateQueueSelection = 65, // a rating position 0..10 for the queue view's selected entries
};

// Indexes for GetMiscString. The tray and player-mode texts go through miscTextOr, which has an
// English fallback for them; the closing questions and the closing status texts are read directly.
enum : int {
  msMinimize = 105,
  msRestore = 108,
  msSaveQueue = 146,
  msBottomBar = 147,
  msTrayHintPlayerMode = 174,
  msCloseWindow = 159,
  msClosing = 172,
  msTrayHint = 261,
  msTrayHintMinimized = 262,
  msJobsRunning = 379,
  msPendingJobs = 380,
};

// Milliseconds, like the other intervals here. This one separates the first activation from the
// start requests, the update check and the wizard, so that the window is on the screen before one
// of them opens something.
constexpr int kStartupTimerInterval = 1250;
// The idle work is only looked at once a minute, so whatever falls due in IdleTimerTimer can come
// up to a minute late.
constexpr int kIdleTimerInterval = 60000;
// Each tick starts at most one waiting job, or resumes an interrupted write-back, so a longer list
// is worked off in steps of at least ten seconds.
constexpr int kPendingJobTimerInterval = 10000;
constexpr int kStreamEndGuardInterval = 1000;
constexpr int kTitleScrollInterval = 250;
// The time a tray click waits before it acts. Within it the pointer can be moved to make a
// gesture, or a second click can turn it into a double click.
constexpr int kTrayClickInterval = 200;
constexpr int kJobPanelImage = 192;
constexpr int kPlayerModeMinimumWidth = 750;
// These two repeat the minimum size the constructor sets. LeavePlayerMode uses them to undo the
// compact size, so the constructor's numbers and these have to stay equal.
constexpr int kStandardMinimumWidth = 790;
constexpr int kStandardMinimumHeight = 560;
constexpr int kLongOperationImage = 213;
// A hint that shows live state is renewed this often while the pointer stays on its control.
constexpr int kLiveHintInterval = 1000;

// Returns a reference, so that SetClock can replace the function in place. An empty function means
// the system clock. As a local static it is constructed at the first call, which lets a caller set
// it before a window exists.
std::function<QDateTime()> &mainFormClock()
{
  static std::function<QDateTime()> current;
  return current;
}

// The registration is made once, on the first call, and is declared after the set because it is
// handed that set. The entries may be empty, and QuickGuideTimerTimer tests each before calling
// it.
TLumoraMainForm::TStartupWindows &startupWindows()
{
  static TLumoraMainForm::TStartupWindows windows;
  static THookSetRegistration windowsAnnounced{QStringLiteral("TLumoraMainForm::TStartupWindows"), windows};
  return windows;
}

// Read once in the constructor, after the window has filled in its own hooks, so a function set
// after the window was built has no effect on it.
std::function<void(TLumoraBrowserViewFrame::THooks &)> &frameHooks()
{
  static std::function<void(TLumoraBrowserViewFrame::THooks &)> fill;
  return fill;
}

// When set, it receives the rating of a hot key in place of the player strip; see
// HotKeyManagerHotKeyPressed.
std::function<void(int)> &playerPanelRating()
{
  static std::function<void(int)> rate;
  return rate;
}

TLumoraMainForm::TQuestion &question()
{
  static TLumoraMainForm::TQuestion current;
  return current;
}

// A closing question as the user sees it: with the box that switches it off for good when the
// program shows real dialogs, through the message-box service otherwise (headless, tests).
int askClosingQuestion(const QString &Text, TMsgDlgButtons Buttons, const QString &DSAIdent)
{
  // An installed question answers first and gets the ident as well, so it decides by itself
  // whether a switched-off question counts.
  if (question())
    return question()(Text, Buttons, DSAIdent);
  if (!DSAIdent.isEmpty()) {
    if (dynamic_cast<TLumoraMessageBoxService *>(InstalledMessageBoxService()))
      return DSAMessageDlgEx(Text, mtConfirmation, Buttons, 0, QString(), DSAIdent, mrYes);
    // Without the real dialogs there is no box to tick, so only the stored state is looked at: a
    // question that is switched off counts as answered with Yes. The questions about running and
    // pending jobs pass an empty ident, skip this block and are put to the user each time.
    if (!DSAIdentsGetState(QString(), DSAIdent))
      return mrYes;
  }
  return MessageDlg(Text, mtConfirmation, Buttons);
}

// Both accessors go straight through L2Global() and so need it to exist. Code that can run without
// it, such as FormActivate, closeEvent and the destructor, tests L2Global() before it uses them.
TRegLumora &Settings() { return L2Global()->Settings(); }
TLumoraSession &Session() { return L2Global()->Session(); }

void Splash(int Index) { L2Global()->SetSplashStatus(GetStartupString(Index)); }

QString applicationTitle() { return L2Edition::ProductTitle + ' ' + L2Edition::ProductSubtitle; }

} // namespace

// An empty Clock puts the system clock back, since Now() tests the stored function before calling
// it.
void TLumoraMainForm::SetClock(std::function<QDateTime()> Clock) { mainFormClock() = std::move(Clock); }

QDateTime TLumoraMainForm::Now() { return mainFormClock() ? mainFormClock()() : QDateTime::currentDateTime(); }

void TLumoraMainForm::SetStartupWindows(TStartupWindows Windows) { startupWindows() = std::move(Windows); }

void TLumoraMainForm::SetQuestion(TQuestion Question) { question() = std::move(Question); }

void TLumoraMainForm::SetPlayerPanelRating(std::function<void(int Rating)> Rate) { playerPanelRating() = std::move(Rate); }

// Has to be called before the window is constructed. Fill then gets the finished hooks by
// reference and can replace or add to them before the browser frame is made from them.
void TLumoraMainForm::SetBrowserFrameHooks(std::function<void(TLumoraBrowserViewFrame::THooks &)> Fill)
{
  frameHooks() = std::move(Fill);
}

// ============================================================================ construction

TLumoraMainForm::TLumoraMainForm(QWidget *Parent) : QMainWindow(Parent)
{
  // Construction can end early: without L2Global(), or when createDataModules() fails, the window
  // is left with its status bars and system menu but no views, strip, tray icon or hot keys. That
  // is why many methods test their pointers, and why the destructor has to cope with a half-built
  // window.
  LogMessage(QStringLiteral("MainFormConstructor"), llBegin);
  setObjectName(QStringLiteral("LumoraMainForm"));
  setWindowTitle(applicationTitle());
  // The program's own icon of the hicolor theme; before it is installed, the copy built in. The
  // copy stays out of ":/icons", the theme loader's own search path: a hicolor folder there would
  // have every theme lookup test each of hicolor's hundreds of folders in the resources, which
  // have no icon cache to skip them.
  initShellIcons();
  setWindowIcon(QIcon::fromTheme(QStringLiteral("lumorastudio"), QIcon(QStringLiteral(":/programicon/lumorastudio.svg"))));
  setMinimumSize(790, 560);
  resize(1024, 700);
  // The timers are only set up here. FormActivate starts this one, the pending-job timer and, if
  // wanted, the title timer; the idle timer starts when this one has run out.
  FQuickGuideTimer.setSingleShot(true);
  FQuickGuideTimer.setInterval(kStartupTimerInterval);
  connect(&FQuickGuideTimer, &QTimer::timeout, this, &TLumoraMainForm::QuickGuideTimerTimer);
  FIdleTimer.setInterval(kIdleTimerInterval);
  connect(&FIdleTimer, &QTimer::timeout, this, &TLumoraMainForm::IdleTimerTimer);
  // Every key and mouse press counts as the user's input for the idle work.
  qApp->installEventFilter(this);
  FPendingJobTimer.setInterval(kPendingJobTimerInterval);
  connect(&FPendingJobTimer, &QTimer::timeout, this, &TLumoraMainForm::PendingJobTimerTimer);
  FTitleScrollTimer.setInterval(kTitleScrollInterval);
  connect(&FTitleScrollTimer, &QTimer::timeout, this, &TLumoraMainForm::TitleScrollTimerTimer);
  // One shot that is armed again by showApplyJobsHint itself. While the pointer is over the button
  // the two keep each other going once a second; once it has left, the test fails and the chain
  // ends.
  FLiveHintTimer.setSingleShot(true);
  FLiveHintTimer.setInterval(kLiveHintInterval);
  connect(&FLiveHintTimer, &QTimer::timeout, this, [this] {
    if (FApplyJobsButton && FApplyJobsButton->isVisible() &&
        FApplyJobsButton->rect().contains(FApplyJobsButton->mapFromGlobal(QCursor::pos())))
      showApplyJobsHint();
  });

  FStreamEndGuardTimer.setInterval(kStreamEndGuardInterval);
  connect(&FStreamEndGuardTimer, &QTimer::timeout, &FStreamEndGuardTimer, &QTimer::stop);

  auto *client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientPanel"));
  auto *clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  clientLayout->setSpacing(0);
  // The view manager's host, and the only stretching item of the layout: it takes the height that
  // the strip and the information browser's status bar leave. EnterPlayerMode hides it to shrink
  // the window to the strip.
  FClientContainerPanel = new QWidget(client);
  FClientContainerPanel->setObjectName(QStringLiteral("ClientContainerPanel"));
  clientLayout->addWidget(FClientContainerPanel, 1);
  FInternalPlayerEmbedPanel = new QWidget(client);
  FInternalPlayerEmbedPanel->setObjectName(QStringLiteral("InternalPlayerEmbedPanel"));
  // EnterPlayerMode reads this height and makes it the fixed height of the compact window, so a
  // change here changes the compact player too.
  FInternalPlayerEmbedPanel->setFixedHeight(50);
  new QVBoxLayout(FInternalPlayerEmbedPanel);
  FInternalPlayerEmbedPanel->layout()->setContentsMargins(0, 0, 0, 0);
  clientLayout->addWidget(FInternalPlayerEmbedPanel);
  setCentralWidget(client);
  buildStatusBars();
  clientLayout->addWidget(FMIBStatusBar);
  buildMenus();
  FMinimized = false;

  // Events can arrive from this point on, long before the views exist, so the handlers below must
  // not take a frame or module for granted. The destructor takes the listener out again by its
  // name.
  if (auto *events = TLumoraApplicationEventManager::Get())
    events->AddListener(this);
  TL2Global *global = L2Global();
  if (!global)
    return;

  LogMessage(QStringLiteral("Create Datamodules"), llInfo);
  if (!createDataModules())
    return;

  // Runs before a view is made, so no view has read albums or entries that are about to be
  // deleted.
  if (Settings().GetHousekeepDatabase())
    housekeepDatabase();
  Splash(4);
  LogMessage(QStringLiteral("Create Capitalizer"), llInfo, true);
  setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
  LogMessage(QStringLiteral("System fonts"), llInfo, true);
  Splash(5);
  LogMessage(QStringLiteral("App. Init"), llInfo, true);
  // Set only once the databases are open. After a failed start it stays false, and then neither
  // the fallback in event() is armed nor does FormActivate do its work.
  FFirstActivatePending = true;
  LogMessage(QStringLiteral("Extend sysmenu"), llInfo, true);
  LogMessage(QStringLiteral("HTML Help Created"), llInfo, true);
  LogMessage(QStringLiteral("HTML Help Assigned"), llInfo, true);

  GlobalViewManager().SetHost(FClientContainerPanel);
  LogMessage(QStringLiteral("Register View Manager"), llInfo);
  Splash(6);
  LogMessage(QStringLiteral("Create TLumoraBrowserViewFrame"), llInfo, true);

  TLumoraBrowserViewFrame::THooks hooks;
  // The hooks use FActionModule and FDataModules without a test, which holds because
  // createDataModules() has succeeded by now and the destructor frees the frame before either of
  // them.
  hooks.Collection = &FDataModules->Collection();
  // The album browser is made further down, so this hook has to look at the pointer at each call
  // and not at a copy taken now.
  hooks.FocusedAlbumItem = [this]() -> TLumoraEventObject * { return FAlbumBrowser ? FAlbumBrowser->GetFocusedAlbum() : nullptr; };
  hooks.MayCustomizeToolbar = [this] { return FActionModule->CheckPartyModeAccess(); };
  hooks.ListCommands = [this] { return FActionModule->Actions(); };
  hooks.FlushQuickTagEditorCache = &TTagEditorActions::FlushQuickEdits;
  hooks.ShowInformation = [](const QString &Text) { MessageDlg(Text, mtInformation, mbOK); };
  hooks.SearchInformationBrowser = [this](int Kind, const QString &Text) {
    const TFindMoreFromSameHelper request(Kind, Text);
    if (FMIBFrame)
      FMIBFrame->FindMoreFromSame(&request);
  };
  if (frameHooks())
    frameHooks()(hooks);
  FBrowserFrame = new TLumoraBrowserViewFrame(hooks);
  FBrowserFrame->setParent(this);
  FBrowserFrame->hide();
  FBrowserFrame->SetTrackListKindActions(FActionModule->ViewDetailsAction(), FActionModule->ViewThumbnailsAction());
  FBrowserFrame->SetListActionLookup([this](const QString &Name) { return FActionModule->FindAction(Name); });
  // The name is a key: databaseListShown, showNavigationView, installOwners, showStatusText and
  // saveWindowState compare the active view's name with it. Renaming the view in one place alone
  // would make those tests fail without an error.
  GlobalViewManager().AddView(FBrowserFrame, QStringLiteral("LumoraBrowserViewFrame"), 0);
  createDatabaseList();
  createThumbnailBrowser();
  createFileBrowser();
  createMusicLibrary();
  createAlbumBrowser();
  createArtistBrowser();
  createSimpleSearch();
  createMIBFrame();
  createQuickEdit();
  createSummary();
  createEARFrame();
  createInformationBrowser();
  createPlaylistBrowser();
  createQueueView();
  // Has to follow the create calls. The queue, file-browser and thumbnail pointers are wrapped as
  // they are at this moment, so a view made later would look to the commands like one without
  // entries.
  linkActionList();
  if (QMenu *player = FBrowserFrame->MainMenu(QStringLiteral("PlayerMenu"))) {
    QAction *equalizer = player->addAction(QStringLiteral("Equalizer..."));
    equalizer->setObjectName(QStringLiteral("EqualizerAction"));
    connect(equalizer, &QAction::triggered, this, [] {
      if (TPlayerHost *host = TPlayerHost::Get())
        host->ShowEqualizer();
    });
    player->addMenu(FSystemMenu);
  }
  if (FActionModule) {
    FActionModule->PlayerCommands().FollowMenu(*FSystemMenu);
    FActionModule->FollowTrackMenus();
  }
  // View 5 is the information browser, which has its own status bar and menus. Other views bring
  // back the main status bar and the track menus.
  connect(FBrowserFrame, &TLumoraBrowserViewFrame::NavigationViewChanged, this,
          [this](int Number) { showInformationBrowserBar(Number == 5); });
  Splash(7);
  Splash(8);

  // The built-in player panel, registered after the frame's views.
  createPlayerPanel();
  FInternalPlayerEmbedPanel->layout()->addWidget(FPlayerPanel);
  FInternalPlayerEmbedPanel->setVisible(Settings().GetPlayerVisible());
  // Checked before the handler below is connected, so restoring the stored state does not write it
  // back to the settings.
  FActionModule->InternalPlayerAction()->setChecked(Settings().GetPlayerVisible());
  connect(FActionModule->InternalPlayerAction(), &QAction::toggled, this, [this](bool On) {
    FInternalPlayerEmbedPanel->setVisible(On);
    Settings().SetPlayerVisible(On);
  });
  LogMessage(QStringLiteral("Initialized Player Frame"), llInfo, true);
  LogMessage(QStringLiteral("Exec browser View"), llInfo);
  if (QAction *refresh = FBrowserFrame->FindAction(QStringLiteral("RefreshAction")))
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
  GlobalViewManager().ShowView(QStringLiteral("LumoraBrowserViewFrame"));
  // The album browser's ApplicationReady and the playlist browser's ApplicationStarted return this
  // flag. It stays false while the views are built and becomes true only after the frame has been
  // shown.
  global->Session().SetMainFormBuilt(true);

  LogMessage(QStringLiteral("Setup hotkeys"), llInfo);
  installOwners();
  // Other programs steer the window from now on; until the first activation every message is
  // answered with 0.
  FRemoteControl = std::make_unique<TRemoteControl>(*this, *FActionModule);
  FRemoteControl->Listen();
  // The end of the desktop session and SIGTERM save what closing saves, without questions.
  FTermination = std::make_unique<TTerminationSignal>();
  connect(FTermination.get(), &TTerminationSignal::Requested, this, &TLumoraMainForm::EndSession);
  // The desktop may end the program right after this signal, so the closing work is done inside
  // the call and not queued. It marks itself as done, and a close that follows does not repeat it.
  // Exceptions are caught because they must not travel through Qt's signal delivery.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
    try {
      RunClosingWork();
    } catch (const std::exception &error) {
      LogMessage(QStringLiteral("Session end: ") + QString::fromUtf8(error.what()), llError);
    }
  });
  // An exception that reaches the top: the queue is kept before the bug report, and after a lost
  // database server the window closes without questions, saving what still can be saved.
  TExceptionNotifyHooks exceptionHooks;
  exceptionHooks.SaveQueue = [this] { saveQueue(); };
  exceptionHooks.ShowBugReport = [this](const TExceptionReport &Report) { TBugForm::Execute(Report, this); };
  exceptionHooks.CloseMainWindow = [this] {
    FCloseWithoutQuestions = true;
    close();
  };
  // The hooks capture this window. The destructor installs an empty set before it frees anything
  // they use.
  SetExceptionNotifyHooks(std::move(exceptionHooks));
  // Other programs of the user drive it over the session bus.
  FController = std::make_unique<TLumoraController>(*this, *FActionModule);
  FController->Register();
  // The views were made before the controller, so their page bridges get it now. Views that were
  // not created are passed over.
  if (FSummary)
    FSummary->External()->SetAutomation(FController.get());
  if (FEARFrame)
    FEARFrame->External()->SetAutomation(FController.get());
  if (FInformationPages)
    FInformationPages->External()->SetAutomation(FController.get());
  // The media keys arrive as an MPRIS player's methods.
  FHotKeys = std::make_unique<THotKeyDispatcher>([this](int Key) { HotKeyManagerHotKeyPressed(Key); },
                                                 [] { return Session().Busy(); });
  // Both key sources take a reference to FHotKeys, so the dispatcher has to exist first. The
  // volume is looked up at each call because the player comes only with the first activation;
  // until then the answer is 0.
  FMediaKeys = std::make_unique<TMprisMediaKeys>(*FHotKeys, [] {
    auto *player = L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr;
    return player ? player->GetVolume() : 0;
  });
  // The program's own chords are key grabs on the X11 display; other platforms have none.
  FX11HotKeys = std::make_unique<TX11HotKeys>(*FHotKeys);
  if (Settings().GetUseHotkeys())
    RegisterHotKeys();
  // Media coming and going: the music library's drives follow the mount table.
  FMountWatch = std::make_unique<TMountWatch>();
  connect(FMountWatch.get(), &TMountWatch::Changed, this, &TLumoraMainForm::DeviceChange);
  buildTrayIcon();

  LogMessage(QStringLiteral("Before Set Theme"), llInfo, true);
  ApplyTheme();
  LogMessage(QStringLiteral("Theme Init"), llInfo, true);
  FBrowserFrame->RefreshRightSidebar();
  NotifyLumoraEvent<TLumoraApplicationEventManager>(evThemeChanged, -1, nullptr);
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
  setWindowTitle(applicationTitle());
  LogMessage(QStringLiteral("Adjusted Theme"), llInfo, true);

  const int mode = Settings().GetQuickBrowseMode();
  // The three actions stand for modes 1 to 3 in that order, so mode 2 checks the action at index
  // 1, Genre/Artist/Album/Track. The index comes from the menu's own mode after the change, not
  // from the stored number.
  FQuickBrowse->ContextModeChange(mode);
  FQuickBrowseGroup->actions().at(FQuickBrowse->Mode() - 1)->setChecked(true);
  // The button belongs to the log mode. ShowProgress applies the same rule, except that it hides
  // the button while progress is shown.
  FApplyJobsButton->setVisible(Session().LogStartup());
  LogMessage(QStringLiteral("MainFormConstructor"), llEnd);
}

// Returns false when the system database or the collection does not open. FEndsAtOnce is then set
// and the action module is never made, which is how closeEvent and the destructor recognise a
// start that did not get through. The order is fixed: the queue needs the open collection, and the
// action module comes last.
bool TLumoraMainForm::createDataModules()
{
  TL2Global &global = *L2Global();
  LogMessage(QStringLiteral("Create Data Modules"), llBegin);
  FResources = std::make_unique<TResourceDataModule>();
  FResources->LoadShellIcons();
  SetResourceDataModule(FResources.get());
  global.SetMainForm(this);
  LogMessage(QStringLiteral("Owner Set"), llInfo, true);
  LogMessage(QStringLiteral("LastKnownDB: ") + Settings().GetRecentDatabase(), llInfo, true);
  FDataModules = std::make_unique<TLumoraDataModules>();
  LogMessage(QStringLiteral("Main"), llInfo, true);
  FArtistViewModule = std::make_unique<TArtistViewDataModule>();
  LogMessage(QStringLiteral("AlbumView"), llInfo, true);
  LogMessage(QStringLiteral("Initialize Database connections"), llInfo, true);
  global.CreateDataModules();
  // Without the system database nothing later can work: the start ends here, before any view
  // or registration uses it.
  if (!FDataModules->System().Connected()) {
    LogMessage(QStringLiteral("Standard database not connected."), llInfo);
    FEndsAtOnce = true;
    return false;
  }
  if (!FDataModules->Collection().Startup()) {
    LogMessage(QStringLiteral("Music database not connected."), llError);
    FEndsAtOnce = true;
    return false;
  }
  // The queue of the last run does not belong to a database made new at this start.
  try {
    // Has to run before RegisterActiveDatabase(), which resets the NewDatabaseCreated flag read
    // here. The callback looks at FActionModule when it is called, since that module is made only
    // at the end of this method. A failure is logged and the start goes on without the queue.
    FDataModules->CreatePlaylists(!Session().NewDatabaseCreated(), [this] {
      return FActionModule ? FActionModule->GetCurrentTagJobFile() : QString();
    });
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("Playlists: ") + QString::fromUtf8(error.what()), llError);
  }
  RegisterActiveDatabase(FDataModules->System(), FDataModules->DatabaseSettings(), Session());
  // The information browser's "Edit Artist Info..." opens the artist editor.
  TToolWindows tools = TToolLauncherActions::ToolWindows();
  // An editor somebody else installed is left alone. The flag remembers that this window's own one
  // is in place, because the destructor has to take it out again: it captures this.
  if (!tools.EditArtistInfo) {
    tools.EditArtistInfo = [this](int ArtistID, const QString &ArtistName, int Page) { return editArtistInfo(ArtistID, ArtistName, Page); };
    TToolLauncherActions::SetToolWindows(tools);
    FInstalledArtistEditor = true;
  }
  FActionModule = new TActionDataModule(this);
  LogMessage(QStringLiteral("Create Data Modules"), llEnd);
  return true;
}

// Enters the open database in the system database's list and marks it as the current one. Type 1
// is registered by its recent-database value alone, types 2 and 3 by name, server and user, and
// type 3 with its port, where the others pass 0. An exception is logged and does not stop the
// start.
void RegisterActiveDatabase(TStandardDatabaseDataModule &System, IDatabaseSettings &Database, TLumoraSession &Session)
{
  try {
    if (Session.NewDatabaseCreated()) {
      // Reset before the call, so that a registration that throws does not leave the database
      // marked as new. A new database is entered as type 1 whatever type the settings hold.
      Session.SetNewDatabaseCreated(false);
      System.RegisterActiveDatabase(Database.GetRecentDatabase(), 1, QString(), QString(), QString(), 0);
    } else {
      switch (Database.GetDatabaseType()) {
      case 1:
        System.RegisterActiveDatabase(Database.GetRecentDatabase(), 1, QString(), QString(), QString(), 0);
        break;
      case 2:
        System.RegisterActiveDatabase(Database.GetDatabaseName(), 2, Database.GetDatabaseServerName(),
                                      Database.GetDatabaseUserName(), Database.GetDatabasePassword(), 0);
        break;
      case 3:
        System.RegisterActiveDatabase(Database.GetDatabaseName(), 3, Database.GetDatabaseServerName(),
                                      Database.GetDatabaseUserName(), Database.GetDatabasePassword(),
                                      Database.GetDatabasePort());
        break;
      default:
        break;
      }
    }
    // Also reached for a type the switch does not know: nothing is registered then, but the
    // current database is still marked.
    System.MarkCurrentDatabaseActive(Database);
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("Register database: ") + QString::fromUtf8(error.what()), llError);
  }
}

// Both steps share one try block, so a failure while deleting albums also skips the purge. It is
// logged and the start continues with the database as it is.
void TLumoraMainForm::housekeepDatabase()
{
  Splash(12);
  try {
    FDataModules->Management().DeleteEmptyAlbums(false);
    FDataModules->Collection().PurgeUnusedEntries();
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("Housekeeping: ") + QString::fromUtf8(error.what()), llError);
  }
}

void TLumoraMainForm::buildStatusBars()
{
  FMainStatusBar = new QStatusBar(this);
  FMainStatusBar->setObjectName(QStringLiteral("MainStatusBar"));
  FMainStatusBar->setSizeGripEnabled(true);
  // A width of 0 leaves the label free to stretch, as the last panel does.
  auto label = [](QWidget *Parent, const char *Name, int Width) {
    auto *l = new QLabel(Parent);
    l->setObjectName(QLatin1String(Name));
    if (Width > 0)
      l->setFixedWidth(Width);
    // Titles and file names can contain characters that look like markup. As plain text they are
    // shown as they are, where a label's automatic format could take them for rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
  };
  // The index is the panel number SetPanel and PanelText use. Panels 1 and 4 get no label; the
  // Cancel button stands where panel 1 would be.
  FPanels[0] = label(FMainStatusBar, "MainStatusPanel0", 390);
  FStatusBarButton = new QPushButton(QStringLiteral("Cancel"), FMainStatusBar);
  FStatusBarButton->setObjectName(QStringLiteral("StatusBarButton"));
  FStatusBarButton->setFixedSize(48, 18);
  FStatusBarButton->setEnabled(false);
  // The handler is looked up at the click, since SetCancelHandler can change or clear it at any
  // time. The button of the other status bar runs the same one.
  connect(FStatusBarButton, &QPushButton::clicked, this, [this] {
    if (FCancelHandler)
      FCancelHandler();
  });
  FPanels[2] = label(FMainStatusBar, "MainStatusPanel2", 250);
  QFont bold = FPanels[2]->font();
  bold.setBold(true);
  FPanels[2]->setFont(bold);
  FPanels[3] = label(FMainStatusBar, "MainStatusPanel3", 0);
  FApplyJobsButton = new QPushButton(QStringLiteral("Apply Jobs"), FMainStatusBar);
  FApplyJobsButton->setObjectName(QStringLiteral("ApplyJobsButton"));
  FApplyJobsButton->setFixedWidth(66);
  connect(FApplyJobsButton, &QPushButton::clicked, this, &TLumoraMainForm::ApplyJobsButtonClick);
  FMainStatusBar->addWidget(FPanels[0]);
  FMainStatusBar->addWidget(FStatusBarButton);
  FMainStatusBar->addWidget(FPanels[2]);
  FMainStatusBar->addWidget(FPanels[3], 1);
  FMainStatusBar->addPermanentWidget(FApplyJobsButton);
  FStatusBarButton->hide();
  setStatusBar(FMainStatusBar);

  // Made without a parent: the constructor puts it into the client layout, which adopts it. It
  // sits inside the central widget, while the main status bar is the window's own, so
  // showInformationBrowserBar can show one and hide the other.
  FMIBStatusBar = new QStatusBar;
  FMIBStatusBar->setObjectName(QStringLiteral("MIBTBXStatusBar"));
  FMIBStatusBar->setSizeGripEnabled(false);
  FMIBPanel = label(FMIBStatusBar, "MIBStatusPanel0", 390);
  FMIBStatusBarButton = new QPushButton(QStringLiteral("Cancel"), FMIBStatusBar);
  FMIBStatusBarButton->setObjectName(QStringLiteral("MIBStatusBarButton"));
  FMIBStatusBarButton->setFixedSize(48, 18);
  FMIBStatusBarButton->hide();
  FMIBStatusBarButton->setEnabled(false);
  connect(FMIBStatusBarButton, &QPushButton::clicked, this, [this] {
    if (FCancelHandler)
      FCancelHandler();
  });
  FMarqueeBar = new TMarqueeBar(FMIBStatusBar);
  FMarqueeBar->setObjectName(QStringLiteral("MarqueeBar"));
  FMarqueeBar->setFixedWidth(150);
  FMarqueeBar->hide();
  FMIBStatusBar->addWidget(FMIBPanel);
  FMIBStatusBar->addWidget(FMIBStatusBarButton);
  FMIBStatusBar->addWidget(FMarqueeBar);
  FMIBStatusBar->hide();
}

void TLumoraMainForm::buildMenus()
{
  // Window managers offer no system menu a program can extend: its submenu is the tray's and
  // the main menu's.
  FSystemMenu = new QMenu(QStringLiteral("Lumora Music Manager 2007"), this);
  FSystemMenu->setObjectName(QStringLiteral("SystemPopupMenu"));
  // The first column is both the caption and the start of two names: Play gives the object name
  // PlaySystemAction and runs the command PlayAction. Changing a caption here would therefore also
  // break the lookup of its command.
  const char *transport[][2] = {{"Previous", "media-skip-backward"},
                                {"Play", "media-playback-start"},
                                {"Pause", "media-playback-pause"},
                                {"Stop", "media-playback-stop"},
                                {"Next", "media-skip-forward"}};
  for (const auto &entry : transport) {
    QAction *action = FSystemMenu->addAction(ThemeIcon(QLatin1String(entry[1])), QLatin1String(entry[0]));
    action->setObjectName(QLatin1String(entry[0]) + QStringLiteral("SystemAction"));
    // The action list comes later in the construction; the entries run its transport commands,
    // whatever state the Player menu around this one left their own entries in while it is open.
    connect(action, &QAction::triggered, this, [this, command = QLatin1String(entry[0]) + QStringLiteral("Action")] {
      // trigger() does nothing on a disabled action. Emitting the signal runs the command's
      // handlers whatever its enabled state is.
      if (QAction *target = FActionModule ? FActionModule->FindAction(command) : nullptr)
        emit target->triggered(false);
    });
  }
  FSystemMenu->addSeparator();
  auto *alert = new QAction(QStringLiteral("Show Now Playing Desktop Alert"), this);
  alert->setObjectName(QStringLiteral("ShowNowPlayingTrayHintAction"));
  connect(alert, &QAction::triggered, this, [] { ShowNowPlayingDesktopAlert(true); });
  // Stays disabled until createPlayerPanel finds it by its object name and connects it to the
  // strip. That search and the one in buildTrayIcon look only at direct children, so the window
  // has to remain its parent.
  auto *copy = new QAction(QStringLiteral("Copy Now Playing Information"), this);
  copy->setObjectName(QStringLiteral("CopyNowPlayingInformationAction"));
  copy->setEnabled(false);
  FSystemMenu->addAction(alert);
  FSystemMenu->addAction(copy);
  FSystemMenu->addSeparator();
  auto *command = new QAction(QStringLiteral("Execute system command"), this);
  command->setObjectName(QStringLiteral("EnterCommandAction"));
  connect(command, &QAction::triggered, this, [this] {
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Execute system command"), QStringLiteral("Command:"),
                                               QLineEdit::Normal, QString(), &ok);
    if (ok)
      RunSystemCommand(text);
  });
  FSystemMenu->addAction(command);

}

namespace {

// The special views whose subsystems are not built yet: no entries and no commands of their own.
class TNoEntriesSubView : public IActionSubView
{
public:
  int EntryCount() const override { return 0; }
  QAction *OwnAction(const QString &) const override { return nullptr; }
};

// Asks the information plug-ins about an artist through "Download Information"; false when there
// is none to ask or the user cancelled.
bool DownloadArtistInformation(TPluginController &Plugins, const QString &Artist, QString *PictureFile)
{
  // Without plug-ins no window is opened at all, and the caller gets the same false as after a
  // cancel.
  if (Plugins.GetPluginCount() == 0)
    return false;
  TPluginQueryInput input;
  input.Artist = Artist;
  TPluginQueryResults results;
  if (!TPluginQueryExForm::ExecuteOne(Plugins, qkArtist, input, results))
    return false;
  // The pointer may be null: the artist editor and the information browser only want to know
  // whether something was fetched, while the artist browser also takes the picture.
  if (PictureFile)
    *PictureFile = results.Artist.PictureFile;
  return true;
}

// Whether an id a page hands to the program names a stored row of the collection.
TLumoraPageExternal::TRowCheck PageRowCheck(TLumoraDataModule &Collection)
{
  // The check keeps a reference to the collection, so the views holding it have to go before the
  // data modules, which is the order the destructor follows.
  return [&Collection](TLumoraPageExternal::TRowKind Kind, int Id) {
    // Indexed by TRowKind, so the order of the statements must follow that enumeration. The last
    // two kinds are looked up in the same table.
    static const QString kSql[] = {
      QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE album_id=?"),
      QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE detail_id=?"),
      QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles WHERE genre_style_id=?"),
      QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles WHERE genre_style_id=?"),
    };
    try {
      // The id is bound as a parameter and not pasted into the statement. If the query throws, the
      // row counts as not stored and the page's request fails instead of the program.
      return Collection.DBEConnection().ExecuteScalar(kSql[Kind], {Id}).toInt() > 0;
    } catch (const std::exception &) {
      return false;
    }
  };
}

} // namespace

// The create methods of the sub-views share one pattern: find the placeholder by its name, fill a
// set of callbacks, make and register the view, and put it into the placeholder. Without the
// placeholder they return and the member keeps its null, which later users have to test for.
void TLumoraMainForm::createDatabaseList()
{
  auto *host = qobject_cast<TLumoraPlaceholderSubView *>(FBrowserFrame->View(QStringLiteral("DatabaseBrowserFileList")));
  if (!host)
    return;
  TDatabaseBrowserFileListView::TServices services;
  services.Collection = &FDataModules->Collection();
  services.Management = &FDataModules->Management();
  services.ListAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  services.ActiveSubViewNumber = [this] { return FBrowserFrame->GetActiveSubViewNumber(); };
  // The playlist the playlist browser shows in the list.
  services.FocusedPlaylistId = [this] { return FPlaylistFrame ? FPlaylistFrame->FocusedPlaylistId() : -1; };
  services.FlushQuickTagEditorCache = &TTagEditorActions::FlushQuickEdits;
  // The controller is made long after this list, so it is tested at the call; until then the
  // request does nothing.
  services.PlaySubtrack = [this](const QString &FileName, int Track) {
    if (FController)
      FController->PlaySubtrack(Track, FileName);
  };
  services.LaunchDefaultApplication = [this] { FActionModule->AppLinks().LaunchDefaultApplication(); };
  services.FillPlaylistMenus = [this](QMenu *AddTo, QMenu *Play, QMenu *Smart) {
    FillPlaylistSubmenus(*FActionModule, AddTo, Play, Smart);
  };
  FDatabaseList = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TDatabaseBrowserFileListView>(true, services);
  // The frame frees its placeholder views and so the list inside.
  host->SetContent(FDatabaseList);
}

// What the album browser and the thumbnail commands have in common. Each caller adds its own
// ApplyFrontCover: the thumbnail commands start writing the tags at once, while the album browser
// gets that step as a separate StartPendingTagWrites.
void TLumoraMainForm::fillAlbumCommandServices(TAlbumCommandServices &Services)
{
  Services.Collection = &FDataModules->Collection();
  Services.AlbumView = &FDataModules->AlbumView();
  Services.Management = &FDataModules->Management();
  Services.Queue = FDataModules->Playlists();
  Services.PartyModeAccess = [this] { return FActionModule->CheckPartyModeAccess(); };
  Services.DialogParent = this;
  Services.ListAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  UsePluginWindowsForAlbumCommands(Services, TPluginQueryHost::Of(FDataModules->Plugins()));
  Services.LoadPictureFromTags = [this](int AlbumID) { return FActionModule->Categories().LoadAlbumPictureFromTags(AlbumID); };
}

// An AlbumID of -1 stands for the current selection and goes through the normal command; another
// value names one album. The picture has to be set first, since neither way takes the file name as
// an argument.
void TLumoraMainForm::applyFrontCover(const QString &PictureFile, int AlbumID)
{
  TBatchTagActions &tags = FActionModule->BatchTags();
  tags.SetFrontCoverFile(PictureFile);
  if (AlbumID == -1) {
    if (QAction *apply = FActionModule->FindAction(QStringLiteral("actApplyFrontCover")))
      apply->trigger();
  } else {
    tags.ApplyCoverToAlbum(AlbumID);
  }
}

// The tool names are those the views send. Some tools take the list with its database ids and
// others just the names; the tag examiner opens only the first file. An unknown name, or an empty
// list for the examiner, does nothing.
void TLumoraMainForm::runFileTool(const QString &Tool, TToolFileList &Files)
{
  QStringList names;
  for (int i = 0; i < Files.GetCount(); ++i)
    names << Files.GetFileName(i);
  if (Tool == QLatin1String("TagEditor"))
    FActionModule->TagEditors().EditFiles(Files);
  else if (Tool == QLatin1String("TagEditorSm"))
    FActionModule->TagEditors().EditFilesInSpreadsheet(Files);
  else if (Tool == QLatin1String("FileRenameWizard"))
    FActionModule->ToolLaunchers().ShowFileRenameWizard(Files);
  else if (Tool == QLatin1String("MP3Analyzer"))
    FActionModule->ToolLaunchers().AnalyzeSelectedFiles(names);
  else if (Tool == QLatin1String("TagExaminer") && !names.isEmpty())
    FActionModule->TagEditors().ExamineFile(names.first());
  else if (Tool == QLatin1String("CDBurnWizard"))
    FActionModule->ToolLaunchers().ShowBurnCDWizard(Files);
}

// Runs a music-library command on the tracks its statement selects. The export takes the statement
// itself; the other commands need the rows read into a file list, so their statement has to return
// the columns path, filename and detail_id.
void TLumoraMainForm::runOnStatement(const QString &Command, const TSqlCondition &Statement)
{
  if (Command == QLatin1String("ExportPlaylist")) {
    FActionModule->PlaylistMenus().ExportPlaylist(Statement);
    return;
  }
  static const QHash<QString, QString> kTools = {{QStringLiteral("TagEditor"), QStringLiteral("TagEditor")},
                                                 {QStringLiteral("SpreadsheetTagEditor"), QStringLiteral("TagEditorSm")},
                                                 {QStringLiteral("FileRenameWizard"), QStringLiteral("FileRenameWizard")},
                                                 {QStringLiteral("AnalyzeFiles"), QStringLiteral("MP3Analyzer")}};
  // Translates the library's command names into those of runFileTool, for example
  // SpreadsheetTagEditor into TagEditorSm. An unknown command yields an empty string and ends
  // here, before the query is run.
  const QString tool = kTools.value(Command);
  if (tool.isEmpty())
    return;
  // Renaming and analysing need the files themselves; the tag editors show a missing one as such.
  const bool existingOnly = Command == QLatin1String("FileRenameWizard") || Command == QLatin1String("AnalyzeFiles");
  TToolFileList files;
  TAdoDataSet rows(FDataModules->Collection().DBEConnection());
  rows.Open(Statement.Text(), Statement.Values());
  for (; !rows.Eof(); rows.Next()) {
    // filePath puts the separator in only where it is needed: both /music/a and /music/a/ with
    // b.mp3 give /music/a/b.mp3.
    const QString file = QDir(rows.AsString(QStringLiteral("path"))).filePath(rows.AsString(QStringLiteral("filename")));
    if (!existingOnly || QFileInfo::exists(file))
      files.AddFile(file, rows.AsInteger(QStringLiteral("detail_id")), true);
  }
  rows.Close();
  // With renaming or analysing, the test for existing files can empty the list. No tool is opened
  // then.
  if (files.GetCount() > 0)
    runFileTool(tool, files);
}

void TLumoraMainForm::createThumbnailBrowser()
{
  auto *host = qobject_cast<TLumoraPlaceholderSubView *>(FBrowserFrame->View(QStringLiteral("ThumbnailsFileList")));
  if (!host)
    return;
  TThumbnailBrowserFileList::TServices services;
  services.Collection = &FDataModules->Collection();
  services.AlbumView = &FDataModules->AlbumView();
  services.TrackContainer = [this]() -> TVXADBEContainer * { return FDatabaseList ? FDatabaseList->Container() : nullptr; };
  services.SummaryShown = [this] { return FBrowserFrame->IsSummaryShown(); };
  services.InformationBrowserShown = [this] { return FBrowserFrame->IsInformationBrowserActive(); };
  services.ListAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  services.LaunchDefaultApplication = [this] { FActionModule->AppLinks().LaunchDefaultApplication(); };
  FThumbnailBrowser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TThumbnailBrowserFileList>(true, services);
  host->SetContent(FThumbnailBrowser);
  TThumbnailBrowserActions::TServices commands;
  fillAlbumCommandServices(commands);
  commands.ApplyFrontCover = [this](const QString &PictureFile, int AlbumID) {
    applyFrontCover(PictureFile, AlbumID);
    FActionModule->TagWriteBack().StartTagUpdate();
  };
  commands.RunTool = [this](const QString &Tool, TToolFileList &Files) { runFileTool(Tool, Files); };
  new TThumbnailBrowserActions(*FThumbnailBrowser, commands);
}

void TLumoraMainForm::createFileBrowser()
{
  auto *host = qobject_cast<TLumoraPlaceholderSubView *>(FBrowserFrame->View(QStringLiteral("FBFileList")));
  if (!host)
    return;
  TFBFileList::TServices services;
  services.Collection = &FDataModules->Collection();
  services.Queue = FDataModules->Playlists();
  services.PartyModeAccess = [this] { return FActionModule->CheckPartyModeAccess(); };
  services.RunTool = [this](const QString &Tool, TToolFileList &Files) { runFileTool(Tool, Files); };
  // The first argument the view passes is not used; the files go to the adding job as a list,
  // without a further choice.
  services.AddToDatabase = [this](const QString &, TToolFileList &Files) {
    FActionModule->AddSync().AddFoldersToDatabase(Files, QString(), false, -1);
  };
  services.MoveFiles = [this](const QStringList &Files, const QString &Folder) {
    FActionModule->FileOperations().MoveFilesToFolder(Files, Folder);
  };
  services.CopyFiles = [this](const QStringList &Files, const QString &Folder) {
    FActionModule->FileOperations().CopyFilesToFolder(Files, Folder);
  };
  services.LaunchDefaultApplication = [this] { FActionModule->AppLinks().LaunchDefaultApplication(); };
  services.ListAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  services.RunPendingJobs = [this] { FActionModule->PendingJobs().RunPendingJobs(); };
  // Asked for at each call, because the player is made only at the first activation and can be
  // replaced when the settings change. Without a player the name is empty.
  services.PlayingFile = [] {
    TPlayerGuardView *player = GetCurrentPlayer();
    return player ? player->GetFileName() : QString();
  };
  FFileBrowser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TFBFileList>(true, services);
  host->SetContent(FFileBrowser);
}

void TLumoraMainForm::createMusicLibrary()
{
  auto *host = qobject_cast<TLumoraPlaceholderSubView *>(FBrowserFrame->View(QStringLiteral("CustomBrowser")));
  if (!host)
    return;
  TCustomBrowserViewFrame::TServices services;
  services.Collection = &FDataModules->Collection();
  services.Management = &FDataModules->Management();
  services.Playlists = FDataModules->Playlists();
  services.ListAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  // The selection comes from the track list beside the library, not from the library's own tree.
  // Without that list it is empty, so both callbacks below return empty lists.
  const auto selectedNodes = [this] {
    return FDatabaseList ? FDatabaseList->Container()->SelectedNodes() : QList<TTrackNode *>();
  };
  services.SelectedFiles = [selectedNodes] {
    QStringList files;
    for (const TTrackNode *node : selectedNodes())
      files << TVXAContainer::GetNodeFileName(node);
    return files;
  };
  services.SelectedDetailIds = [selectedNodes] {
    QList<int> ids;
    for (const TTrackNode *node : selectedNodes())
      ids << node->Info.DetailID;
    return ids;
  };
  services.RunOnTracks = [this](const QString &Command, const TSqlCondition &Statement) { runOnStatement(Command, Statement); };
  services.SynchronizeVolume = [this](int VolumeId) { FActionModule->AddSync().SynchronizeVolume(VolumeId); };
  services.SynchronizeFolder = [this](const QString &Folder) { FActionModule->AddSync().SynchronizeFolder(Folder); };
  services.CopyFileBrowserFilesTo = [this](const QString &Folder) {
    if (FFileBrowser)
      FFileBrowser->CopySelectedFilesTo(Folder);
  };
  services.MoveFileBrowserFilesTo = [this](const QString &Folder) {
    if (FFileBrowser)
      FFileBrowser->MoveSelectedFilesTo(Folder);
  };
  FMusicLibrary = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TCustomBrowserViewFrame>(true, services);
  host->SetCaption(FMusicLibrary->GetViewCaption());
  host->SetContent(FMusicLibrary);
}

void TLumoraMainForm::createAlbumBrowser()
{
  auto *host = qobject_cast<TLumoraPlaceholderSubView *>(FBrowserFrame->View(QStringLiteral("AlbumBrowser")));
  if (!host)
    return;
  TAlbumViewDataModule &albums = FDataModules->AlbumView();
  albums.SetCollection(&FDataModules->Collection());
  albums.ThumbnailQuality = [] { return Settings().GetThumbnailQuality(); };
  albums.OnThumbnailLoaded = [] { FireBrowserEvent(126); };
  // The capacity is the setting or a screenful of pictures, whichever is more. ApplySettings works
  // it out again when the settings change.
  albums.SetCacheCapacity(thumbnailCacheCapacity(Settings().GetThumbnailCacheMaxAB()));
  TAlbumBrowserViewFrame::TServices services;
  fillAlbumCommandServices(services);
  services.ApplicationReady = [] { return Session().MainFormBuilt(); };
  services.TrackList = [this]() -> const IQueueRowSource * { return FDatabaseList ? FDatabaseList->Container() : nullptr; };
  // A drag counts as one from the track list when the container says it is dragging or when the
  // source is its tree. Without a shown container or a source it does not.
  services.IsTrackListDrag = [this](const QObject *Source) {
    const TVXAContainer *container = FActionModule->GetBrowserContainer();
    return container && Source && (container->IsDragging() || Source == container->GetTree());
  };
  services.AddSelectionToAlbum = [this](int AlbumID) { FActionModule->BatchTags().AddSelectionToAlbum(AlbumID); };
  services.ApplyFrontCover = [this](const QString &PictureFile, int AlbumID) { applyFrontCover(PictureFile, AlbumID); };
  services.StartPendingTagWrites = [this] { FActionModule->TagWriteBack().StartTagUpdate(); };
  services.PlayingFile = [] {
    TPlayerGuardView *player = GetCurrentPlayer();
    return player ? player->GetFileName() : QString();
  };
  // Captures nothing, so the function may stay in the static slot after this window is gone. A
  // result of 1 counts as accepted, and the names then come back through the references.
  TAlbumBrowserSortForm::SetTemplateDialog([](bool Saving, QString &FileName, QString &Description) {
    return (Saving ? TSaveWizardTemplateDialogForm::ExecuteSave(12, FileName, QString(), Description)
                   : TSaveWizardTemplateDialogForm::ExecuteLoad(12, FileName, QString(), Description)) == 1;
  });
  FAlbumBrowser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TAlbumBrowserViewFrame>(true, services);
  host->SetCaption(FAlbumBrowser->GetViewCaption());
  host->SetContent(FAlbumBrowser);
}

void TLumoraMainForm::createArtistBrowser()
{
  auto *host = qobject_cast<TLumoraPlaceholderSubView *>(FBrowserFrame->View(QStringLiteral("ArtistBrowser")));
  if (!host || !FArtistViewModule)
    return;
  TArtistViewDataModule &artists = *FArtistViewModule;
  artists.SetCollection(&FDataModules->Collection());
  artists.ThumbnailQuality = [] { return Settings().GetThumbnailQuality(); };
  artists.SetThumbnailCacheMax(thumbnailCacheCapacity(Settings().GetThumbnailCacheMaxARB()));
  TArtistBrowserFrame::TServices services;
  services.Collection = &FDataModules->Collection();
  services.ArtistView = &artists;
  services.Queue = FDataModules->Playlists();
  services.PartyModeAccess = [this] { return FActionModule->CheckPartyModeAccess(); };
  services.AlbumView = &FDataModules->AlbumView();
  services.TrackList = [this]() -> const IQueueRowSource * { return FDatabaseList ? FDatabaseList->Container() : nullptr; };
  services.ListAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  services.IsTrackListDrag = [this](const QObject *Source) {
    const TVXAContainer *container = FActionModule->GetBrowserContainer();
    return container && Source && (container->IsDragging() || Source == container->GetTree());
  };
  services.SetArtistOfSelectedTracks = [this](const QString &Artist) { FActionModule->BatchTags().SetArtistOfSelection(Artist); };
  services.DownloadArtistInformation = [this](const QString &Artist, QString &PictureFile) {
    return DownloadArtistInformation(FDataModules->Plugins(), Artist, &PictureFile);
  };
  // True while the list is still being filled, so the artist browser can tell an unfinished list
  // from a short one.
  services.TrackListLoading = [this] { return FDatabaseList && FDatabaseList->Container()->IsFilling(); };
  // The command is only provided when the information database's module exists at this moment;
  // otherwise the callback stays empty.
  if (L2Global()->GetMIBDataModule())
    services.EditArtistInfo = [this](int ArtistID, const QString &ArtistName, int Page) { return editArtistInfo(ArtistID, ArtistName, Page); };
  FArtistBrowser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TArtistBrowserFrame>(true, services);
  host->SetCaption(FArtistBrowser->GetViewCaption());
  host->SetContent(FArtistBrowser);
}

// Returns false when there is no information module to edit, else what the editor returns. The
// hooks are put together for each call, since they depend on whether an adding job is running and
// on the plug-ins present.
bool TLumoraMainForm::editArtistInfo(int ArtistID, const QString &ArtistName, int Page)
{
  TMIBDataModule *information = L2Global() ? L2Global()->GetMIBDataModule() : nullptr;
  if (!information)
    return false;
  TEditArtistInfoHooks hooks;
  hooks.RefreshArtist = [this](int ID) {
    if (FArtistViewModule)
      FArtistViewModule->RefreshArtist(ID);
  };
  hooks.OpenWebPage = [](const QString &Url) { return TL2Global::ShellOpen(Url); };
  hooks.ShowOptions = [](int Page) {
    if (const auto &options = TToolLauncherActions::ToolWindows().ShowOptions)
      options(Page);
  };
  // A running adding job waits while the editor saves, and brings the artist tables up to date itself.
  if (FActionModule && FActionModule->AddSync().AddJobRunning()) {
    // Suspend and resume are set as a pair, and only in this branch. With no job running the
    // editor gets UpdateArtistTables in their place, so the artist tables are brought up to date
    // by one side and not by both.
    hooks.SuspendAddFiles = [this] { FActionModule->AddSync().SuspendAddThread(); };
    hooks.ResumeAddFiles = [this] { FActionModule->AddSync().ResumeAddThread(); };
  } else {
    hooks.UpdateArtistTables = [this] { FDataModules->Management().UpdateArtistsAndGenres(); };
  }
  hooks.RefreshFileRow = [this](const QString &FileName) {
    QString error;
    // The update reports its failure through the string, not by an exception. It ends as a warning
    // in the log and the editor carries on.
    FDataModules->Management().DBUpdateMP3DetailByFilename(FileName, error);
    if (!error.isEmpty())
      LogMessage(error, llWarning);
  };
  hooks.SortOrderValues = [] {
    QStringList values;
    GetContentCache().GetContent(QStringLiteral("cn_artistsortorder"), values);
    return values;
  };
  // Left empty without plug-ins, so the editor can tell from the hook whether there is something
  // to ask.
  if (FDataModules->Plugins().GetPluginCount() > 0)
    hooks.DownloadArtistInformation = [this](const QString &Artist) {
      return DownloadArtistInformation(FDataModules->Plugins(), Artist, nullptr);
    };
  return TEditArtistInfoForm::Execute(*information, ArtistID, ArtistName, Page, std::move(hooks), this);
}

void TLumoraMainForm::createQuickEdit()
{
  auto *host = qobject_cast<TLumoraPlaceholderSubView *>(FBrowserFrame->View(QStringLiteral("Quick Edit")));
  if (!host)
    return;
  TQuickEditFrame::TServices services;
  services.Management = &FDataModules->Management();
  services.Collection = &FDataModules->Collection();
  services.PlayingFile = [] {
    TPlayerGuardView *player = GetCurrentPlayer();
    return player ? player->GetFileName() : QString();
  };
  // The lists read the changed or renamed file again.
  services.FileChanged = [](const QString &FileName) { FireBrowserEvent(BrowserEvent::evFileChanged, FileName); };
  // The list renames its row in place, so the entry is kept under its new name instead of being
  // looked up again.
  services.RenameInList = [this](const QString &OldName, const QString &NewName) {
    if (FDatabaseList)
      FDatabaseList->RenameFileRow(OldName, NewName);
  };
  FQuickEdit = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TQuickEditFrame>(true, services);
  host->SetContent(FQuickEdit);
}

void TLumoraMainForm::createSummary()
{
  auto *host = qobject_cast<TLumoraPlaceholderSubView *>(FBrowserFrame->View(QStringLiteral("Summary")));
  if (!host)
    return;
  TSummaryViewFrame::TServices services;
  // isHidden() is true only when the side bar itself was hidden. It stays false while the window
  // is minimised or not shown yet, so the summary still counts as shown then. The now-playing
  // page's DetailsShown uses isVisible() instead, because it asks about the screen.
  services.Shown = [this] {
    return L2Global()->IsSubView3Active() && FBrowserFrame->RightSidebar() && !FBrowserFrame->RightSidebar()->isHidden();
  };
  services.HasTracks = [this] { return FActionModule->GetBrowserContainer() != nullptr; };
  services.Selection = [this] {
    TSelectionStruct summary;
    if (const TVXAContainer *container = FActionModule->GetBrowserContainer())
      container->GetSelectionSummary(summary);
    return summary;
  };
  // The first selected entry stands for the selection; -1 means that nothing is selected.
  services.SelectedTrackId = [this](const QString &) {
    const TVXAContainer *container = FActionModule->GetBrowserContainer();
    const QList<TL2ListItem> items = container ? container->SelectedItems() : QList<TL2ListItem>();
    return items.isEmpty() ? -1 : items.first().DatabaseID;
  };
  services.TrackXml = [this](int DetailId) {
    QString xml;
    TTrackRenderClass::RenderXML(FDataModules->DatabaseSession(), DetailId, L2Global()->GetTempFolder(), xml,
                                 QStringLiteral("UTF-8"));
    return xml;
  };
  services.TemplateFolder = [] {
    return L2Global()->GetSummaryTemplateFolder() + Settings().GetSummaryTemplate() + QLatin1Char('/');
  };
  // With no track selected, the album browser and the music library answer with the summary of
  // their focused album or node.
  services.NavigationSummary = [this] {
    const TVXAContainer *container = FActionModule->GetBrowserContainer();
    if (container && container->GetSelectedCount() > 0)
      return false;
    const int view = FBrowserFrame->GetActiveSubViewNumber();
    if (view == kAlbumBrowserView)
      FireBrowserEvent(kAlbumSummaryRequest);
    else if (view == kMusicLibraryView && !Session().FileBrowserActive())
      FireBrowserEvent(kNodeSummaryRequest);
    else
      return false;
    return true;
  };
  // The sender arrives as a general event object. Anything but an album item gives an empty text,
  // which means there is nothing to show.
  services.AlbumXml = [this](TLumoraEventObject *Sender, const QString &PicturePrefix) {
    QString xml;
    if (const auto *album = dynamic_cast<const TDBAlbumItem *>(Sender))
      album->GetAlbumXML(PicturePrefix, xml, FDataModules->AlbumView());
    return xml;
  };
  services.ArtistXml = [this](TLumoraEventObject *Sender, const QString &PicturePrefix) {
    QString xml;
    const auto *artist = dynamic_cast<const TArtistDBItem *>(Sender);
    if (!artist)
      return xml;
    TArtistDBItem::TRelationsXML relations;
    // The aliases, members and memberships come from the information database. Without its module
    // the function stays empty and the artist's XML is made without them; with it the three parts
    // are joined by line breaks in this order.
    if (TMIBDataModule *information = L2Global()->GetMIBDataModule())
      relations = [information](int ArtistID) {
        QString aka, members, memberOf;
        information->GetAKAXML(ArtistID, aka);
        information->GetMemberXML(ArtistID, members);
        information->GetMemberOfXML(ArtistID, memberOf);
        return aka + QLatin1Char('\n') + members + QLatin1Char('\n') + memberOf;
      };
    artist->GetArtistXML(PicturePrefix, xml, FDataModules->Collection(), relations);
    return xml;
  };
  services.TempFolder = L2Global()->GetTempFolder();
  services.StoredRow = PageRowCheck(FDataModules->Collection());
  FSummary = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TSummaryViewFrame>(true, services);
  host->SetContent(FSummary);
}

void TLumoraMainForm::createInformationBrowser()
{
  auto *host = qobject_cast<TLumoraPlaceholderSubView *>(FBrowserFrame->View(QStringLiteral("MIBBrowserFileList")));
  if (!host)
    return;
  TMIBBrowserFileList::TServices services;
  services.RunAction = [this](const QString &Name) {
    if (QAction *action = FActionModule->FindAction(Name))
      action->trigger();
  };
  services.ProgramAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  services.InformationBrowserActive = [] { return L2Global()->IsInformationBrowserActive(); };
  services.PlayerMode = [] { return Session().PlayerMode(); };
  // The automation object is made later and handed to the pages' bridge then.
  services.StoredRow = PageRowCheck(FDataModules->Collection());
  services.AlbumFolder = [this](int AlbumId) { return FDataModules->Collection().GetAlbumFolder(AlbumId); };
  services.ExploreFolder = [](const QString &Folder) { TL2Global::ShellExplore(Folder); };
  // The random pages need the program's own playlist module, hence the cast at each call. If the
  // module is absent or of another class, -1 stands for no artist or album.
  const auto playlists = [this] { return dynamic_cast<TLumoraPLSDataModule *>(FDataModules->Playlists()); };
  services.RandomArtistId = [playlists] { return playlists() ? playlists()->GetRandomArtistId() : -1; };
  services.RandomAlbumId = [playlists] { return playlists() ? playlists()->GetRandomAlbumId(-1) : -1; };
  services.DownloadArtistInformation = [this](const QString &Artist) {
    return DownloadArtistInformation(FDataModules->Plugins(), Artist, nullptr);
  };
  // "Download Plugins": the program's download page.
  services.OpenPluginsPage = [] { TL2Global::ShellOpen(TL2Global::GetDownloadURL()); };
  services.StatisticsPicture = [](quint8 Mode, const QString &Key, const QString &Caption) {
    QString picture;
    GetChartProducerForm().ProduceChart(Mode, Key, picture, Caption);
    return picture;
  };
  FInformationPages = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TMIBBrowserFileList>(true, services);
  host->SetContent(FInformationPages);
  // The page menus go in front of Tools, or at the end when there is no Tools menu. They start
  // hidden, and their entries are kept in FInformationMenus so that showInformationBrowserBar can
  // show them together with view 5.
  if (auto *bar = FBrowserFrame->findChild<QMenuBar *>(QStringLiteral("MainMenuBar"))) {
    QMenu *tools = FBrowserFrame->MainMenu(QStringLiteral("ToolsMenu"));
    for (QMenu *menu : {FInformationPages->EditMenu(), FInformationPages->SearchMenu()}) {
      QAction *entry = tools ? bar->insertMenu(tools->menuAction(), menu) : bar->addMenu(menu);
      entry->setVisible(false);
      FInformationMenus << entry;
    }
    // The page's own tools ("Manage Genres..." and its siblings) have no other place in the menus.
    if (tools) {
      // value(0) gives null for an empty menu, where an index would be out of range. Qt appends
      // when there is no action to insert before, so the entry comes first in either case.
      QAction *entry = tools->insertMenu(tools->actions().value(0), FInformationPages->ToolsMenu());
      entry->setText(QStringLiteral("Music Information Browser"));
      entry->setVisible(false);
      FInformationMenus << entry;
    }
  }
}

void TLumoraMainForm::createSimpleSearch()
{
  auto *host = qobject_cast<TLumoraPlaceholderSubView *>(FBrowserFrame->View(QStringLiteral("SimpleSearch")));
  if (!host)
    return;
  TSimpleSearchBrowserViewFrame::TServices services;
  services.Collection = &FDataModules->Collection();
  services.ListAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  // Lets the search tell a result the user cut short from a complete one. Without a track list the
  // answer is false.
  services.LastFillCancelled = [this] { return FDatabaseList && FDatabaseList->Container()->FillCancelled(); };
  FSimpleSearch = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TSimpleSearchBrowserViewFrame>(true, services);
  host->SetCaption(FSimpleSearch->GetViewCaption());
  host->SetContent(FSimpleSearch);
}

void TLumoraMainForm::createMIBFrame()
{
  auto *host = qobject_cast<TLumoraPlaceholderSubView *>(FBrowserFrame->View(QStringLiteral("MIB")));
  if (!host)
    return;
  // The start frame only sends events; it answers none.
  FMIBFrame = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TMIBFrame>(false);
  host->SetCaption(FMIBFrame->GetViewCaption());
  host->SetContent(FMIBFrame);
}

void TLumoraMainForm::createEARFrame()
{
  auto *host = qobject_cast<TLumoraPlaceholderSubView *>(FBrowserFrame->View(QStringLiteral("EAR")));
  if (!host)
    return;
  TEARFrame::TServices services;
  services.CurrentDocument = [] { return GetNowPlayingMetaDataManager().GetPageFile(); };
  services.PaneShown = [this] {
    return L2Global()->IsSubView4Active() && FBrowserFrame->RightSidebar() && !FBrowserFrame->RightSidebar()->isHidden();
  };
  // The browser with its side bar on the screen: a page that arrives while it is not is shown later.
  services.DetailsShown = [this] {
    return FBrowserFrame->isVisible() && FBrowserFrame->RightSidebar() && FBrowserFrame->RightSidebar()->isVisible();
  };
  services.TemplateFolders = [] { return QStringList{GetNowPlayingMetaDataManager().Host().TemplateFolder()}; };
  services.StoredRow = PageRowCheck(FDataModules->Collection());
  services.TempFolder = L2Global()->GetTempFolder();
  FEARFrame = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TEARFrame>(true, services);
  host->SetContent(FEARFrame);
  // The view is the connection's context object, so the connection ends with the view although the
  // lambda reaches it through this window.
  connect(&GetNowPlayingMetaDataManager(), &TNowPlayingMetaDataManager::PageReady, FEARFrame, [this] { FEARFrame->Reload(); });
}

void TLumoraMainForm::createPlaylistBrowser()
{
  auto *host = qobject_cast<TLumoraPlaceholderSubView *>(FBrowserFrame->View(QStringLiteral("Playlists")));
  if (!host)
    return;
  TPlaylistFrame::TServices services;
  services.Connection = &FDataModules->Collection().DBEConnection();
  services.Playlists = FDataModules->Playlists();
  services.SmartPlaylistFolder = [] { return L2Global()->GetSmartPlaylistsTemplateFolder(); };
  services.PartyModeAccess = [this] { return FActionModule->CheckPartyModeAccess(); };
  services.ClearPlaylistOnPlay = [] { return Settings().GetClearPlaylistOnPlay(); };
  services.ApplicationStarted = [] { return Session().MainFormBuilt(); };
  // The track list belongs to the frame, not to the playlist browser, so switching it between the
  // playlist and the plain mode goes through here. Without a list the call does nothing.
  services.SetShowsPlaylist = [this](bool Value) {
    if (FDatabaseList)
      FDatabaseList->Container()->SetPlaylistMode(Value);
  };
  services.TrackList = [this]() -> TVXAContainer * { return FDatabaseList ? FDatabaseList->Container() : nullptr; };
  services.ProgramAction = [this](const QString &Name) { return FActionModule->FindAction(Name); };
  services.ExportTracks = [this](const TSqlCondition &Tracks) { FActionModule->PlaylistMenus().ExportPlaylist(Tracks); };
  FPlaylistFrame = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TPlaylistFrame>(true, services);
  host->SetCaption(FPlaylistFrame->GetViewCaption());
  host->SetContent(FPlaylistFrame);
}

void TLumoraMainForm::createQueueView()
{
  auto *host = qobject_cast<TLumoraPlaceholderSubView *>(FBrowserFrame->View(QStringLiteral("Now Playing")));
  // The view works directly on the playlist module, so without that module it is not made and
  // FQueueView stays null. The event handlers that reach the queue view test for that.
  TPLSDataModule *playlists = GetPLSDataModule();
  if (!host || !playlists)
    return;
  TNowPlayingFrame::THooks hooks;
  hooks.PlayAllowed = [this] { return FActionModule->CheckPartyModeAccess(); };
  // One party-mode test guards both playing and changing the queue, so the two cannot drift apart.
  hooks.WriteAllowed = hooks.PlayAllowed;
  hooks.SelectTracks = [this](TIntegerList &Ids) {
    return TSelectDBTrackForm::SelectTracks(FDataModules->Collection(), Ids, this);
  };
  // Several files usually belong to one album, so each album is listed once. Three files of album
  // 7 and one file the collection does not know, which gives -1, end up as the single entry 7.
  hooks.UpdateAlbumSummaries = [this](const QStringList &Files) {
    TIntegerList albums;
    for (const QString &file : Files)
      if (const int album = FDataModules->Collection().GetAlbumIdByFileName(file); album != -1 && albums.IndexOf(album) < 0)
        albums.Add(album);
    TBatchTagActions::UpdateAlbumSummaries(albums);
  };
  // The caption belongs to the placeholder. The view sits inside it, so the captured pointer is
  // good for as long as the view calls it.
  hooks.SetCaption = [host](const QString &Caption) { host->SetCaption(Caption); };
  hooks.BrowserContainer = [this]() -> const IQueueRowSource * { return FDatabaseList ? FDatabaseList->Container() : nullptr; };
  hooks.ActiveBrowserSubView = [this] { return FBrowserFrame->GetActiveSubViewNumber(); };
  hooks.RunTool = [this](const QString &Tool, TToolFileList &Files) {
    if (Tool == QLatin1String("EditTagsAction"))
      FActionModule->TagEditors().EditFiles(Files);
    else if (Tool == QLatin1String("TEsmAction"))
      FActionModule->TagEditors().EditFilesInSpreadsheet(Files);
    else if (Tool == QLatin1String("RenameFilesAction"))
      FActionModule->ToolLaunchers().ShowFileRenameWizard(Files);
    else if (Tool == QLatin1String("InternalCDBAction"))
      FActionModule->ToolLaunchers().ShowBurnCDWizard(Files);
    else if (Tool == QLatin1String("AnalyzeFilesAction")) {
      QStringList names;
      for (int i = 0; i < Files.GetCount(); ++i)
        names << Files.GetFileName(i);
      FActionModule->ToolLaunchers().AnalyzeSelectedFiles(names);
    }
  };
  hooks.Collection = [this]() -> TLumoraDataModule * { return FDataModules ? &FDataModules->Collection() : nullptr; };
  // Fills the request from the metadata of the playing track, which is why the queue is checked
  // again when that data is ready. The request gets the connection's Info() and not the connection
  // itself. A negative year becomes 0; false means there is no database to choose from.
  hooks.PrepareAutoEnqueue = [this](TAutoEnqueueRequest &Request) {
    if (!FDataModules)
      return false;
    Request.Connection = FDataModules->Collection().DBEConnection().Info();
    const TNowPlayingData playing = GetNowPlayingMetaDataManager().Data();
    Request.Artist = playing.Artist;
    Request.Genre = playing.Genre;
    Request.Year = qMax(0, playing.ReleaseYear);
    return true;
  };
  hooks.FillPlaylistMenus = [this](QMenu *AddTo, QMenu *Play, QMenu *Smart) {
    if (!FActionModule)
      return;
    // The caller passes null for a menu it does not want filled. The two playlist menus are filled
    // by one call, so either of them is reason enough to make it.
    if (AddTo || Play)
      FActionModule->PlaylistMenus().FillAddToPlaylistMenu(AddTo, Play, true, false);
    if (Smart)
      FActionModule->PlaylistMenus().FillSmartPlaylistMenu(Smart);
  };
  hooks.EnqueueSimilar = [this](int DetailId) {
    if (FActionModule)
      FActionModule->PlaylistMenus().EnqueueSimilar(DetailId);
  };
  // Only player type 3 is handed whole lists, through SendToPlayer below. The type is read at each
  // call because the settings can change it.
  hooks.PlayerTakesLists = [] { return L2Global() && L2Global()->Settings().GetPlayerType() == 3; };
  hooks.SendToPlayer = [](const QString &ListName, const QStringList &Files) {
    if (TPlayerHost::Get() && TPlayerHost::Get()->Player())
      TPlayerHost::Get()->Player()->SendToPlayer(ListName, Files);
  };
  hooks.ProgramAction = [this](const QString &Name) { return FActionModule ? FActionModule->FindAction(Name) : nullptr; };
  FQueueView = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TNowPlayingFrame>(true, *playlists, hooks);
  host->SetContent(FQueueView);
}

// True only while the browser frame is the top view and shows file list kind 1. The commands, the
// report wizard and the selection owners use it to decide whether the list may be acted on; when
// it is false they get null, so nothing works on a selection the user cannot see.
bool TLumoraMainForm::databaseListShown() const
{
  return FDatabaseList && FBrowserFrame && GlobalViewManager().GetActiveViewName() == QLatin1String("LumoraBrowserViewFrame") &&
         FBrowserFrame->GetActiveFileListKind() == 1;
}

void TLumoraMainForm::linkActionList()
{
  // Static because its address is given out below and has to stay good for as long as the action
  // module holds the views.
  static TNoEntriesSubView noEntries;
  // The queue view as the commands see it: its entries and its own commands.
  class TQueueViewCommands : public IActionSubView
  {
  public:
    explicit TQueueViewCommands(TNowPlayingFrame *View) : FView(View) {}
    int EntryCount() const override { return FView ? FView->EntryCount() : 0; }
    QAction *OwnAction(const QString &Name) const override { return FView ? FView->FindAction(Name) : nullptr; }

  private:
    // A QPointer turns null when the view is destroyed. The commands may keep asking after that
    // and get no entries and no actions. The two classes below do the same.
    QPointer<TNowPlayingFrame> FView;
  };
  FQueueCommands = std::make_shared<TQueueViewCommands>(FQueueView);
  // The file browser and the thumbnail view as the commands see them.
  class TFileBrowserCommands : public IActionSubView
  {
  public:
    explicit TFileBrowserCommands(TFBFileList *View) : FView(View) {}
    int EntryCount() const override { return FView ? FView->GetContainer()->GetTotalCount() : 0; }
    QAction *OwnAction(const QString &Name) const override
    {
      // The program's RemoveAction is called DeleteAction in the file browser, so it is translated
      // here; other names are looked up unchanged.
      return FView ? FView->FindAction(Name == QLatin1String("RemoveAction") ? QStringLiteral("DeleteAction") : Name) : nullptr;
    }
    QStringList SelectedAudioFiles() const override { return FView ? FView->GetSelectedAudioFiles() : QStringList(); }
    QString FocusedFile() const override { return FView ? FView->GetFocusedFileName() : QString(); }

  private:
    QPointer<TFBFileList> FView;
  };
  class TThumbnailCommands : public IActionSubView
  {
  public:
    explicit TThumbnailCommands(TThumbnailBrowserFileList *View) : FView(View) {}
    int EntryCount() const override { return FView ? FView->CellCount() : 0; }
    QAction *OwnAction(const QString &Name) const override { return FView ? FView->FindAction(Name) : nullptr; }

  private:
    QPointer<TThumbnailBrowserFileList> FView;
  };
  if (FFileBrowser)
    FFileBrowserCommands = std::make_shared<TFileBrowserCommands>(FFileBrowser);
  if (FThumbnailBrowser)
    FThumbnailCommands = std::make_shared<TThumbnailCommands>(FThumbnailBrowser);
  TActionViews views;
  // The lambda holds its own share of the wrapper, so the wrapper lives as long as the action
  // module keeps the callbacks. The views below do the same and fall back on the empty view when
  // their own one was not made.
  views.NowPlayingFrame = [commands = FQueueCommands] { return commands.get(); };
  views.FileBrowserFrame = [commands = FFileBrowserCommands]() -> IActionSubView * { return commands ? commands.get() : &noEntries; };
  views.ThumbnailBrowserFileList = [commands = FThumbnailCommands]() -> IActionSubView * {
    return commands ? commands.get() : &noEntries;
  };
  views.BrowserContainer = [this]() -> TVXAContainer * { return databaseListShown() ? FDatabaseList->Container() : nullptr; };
  views.DatabaseListRemoveAction = [this]() -> QAction * { return databaseListShown() ? FDatabaseList->RemoveAction() : nullptr; };
  views.ActiveSubView = [this]() -> TLumoraAbstractBrowserSubViewFrame * {
    if (!FBrowserFrame || GlobalViewManager().GetActiveViewName() != QLatin1String("LumoraBrowserViewFrame"))
      return nullptr;
    TView *active = FBrowserFrame->NavigationViews().GetActiveView();
    return active ? qobject_cast<TLumoraAbstractBrowserSubViewFrame *>(active->Control()) : nullptr;
  };
  FActionModule->SetViews(views);
  // The report wizard: for a database search, or for the selected entries of the shown file list
  // (one of the two file-list commands goes straight to the result page).
  const auto reportWizard = [this](bool DatabaseMode, bool FileListMode) {
    // A database report gets no selection at all. The other two take the container only while the
    // list is shown, so the wizard may also be given null.
    TVXAContainer *container = !DatabaseMode && databaseListShown() ? FDatabaseList->Container() : nullptr;
    std::unique_ptr<TMLWDialog> wizard(TMLWDialog::CreateWithSelection(
      this, FDataModules->Collection().DBEConnection(), DatabaseMode, FileListMode, container));
    wizard->exec();
  };
  // The two flags are the database mode and the direct file-list mode. They are never both true
  // here; with both false the wizard runs all its pages on the selection.
  FActionModule->SetHandler(QStringLiteral("actMLWizardDB"), [reportWizard] { reportWizard(true, false); });
  FActionModule->SetHandler(QStringLiteral("actMLWizard"), [reportWizard] { reportWizard(false, false); });
  FActionModule->SetHandler(QStringLiteral("actMLWizardFilelist"), [reportWizard] { reportWizard(false, true); });
  FActionModule->SetHandler(QStringLiteral("ExitAction"), [this] { close(); });
  FActionModule->SetHandler(QStringLiteral("AddMusicWizardAction"), [this] {
    if (FActionModule->CheckPartyModeAccess())
      ShowAddMusicWizard();
  });

  // The caller names the file-browser command.
  FActionModule->ViewFBAction()->setText(QStringLiteral("File Browser"));
  // Every command's shortcut works anywhere in the window, also for commands no menu shows.
  addActions(FActionModule->Actions());
  BuildMainMenus(*FBrowserFrame, *FActionModule);
}

// Takes the owners as they stand, replaces its own members and installs the set again, so
// callbacks set by others survive. The destructor clears the same members one by one: a callback
// added here has to be added there too, or it would go on pointing into a destroyed window.
void TLumoraMainForm::installOwners()
{
  TL2SelectionOwners owners = L2SelectionOwners();
  owners.StatusBars = [this]() -> IL2StatusBars * { return this; };
  // The frame answers while it is the shown top view.
  auto frameShown = [this] {
    return FBrowserFrame && GlobalViewManager().GetActiveViewName() == QLatin1String("LumoraBrowserViewFrame");
  };
  // 0 means that no browser view is on top.
  owners.ActiveBrowserSubView = [this, frameShown] { return frameShown() ? FBrowserFrame->GetActiveSubViewNumber() : 0; };
  owners.BrowserSummaryShown = [this, frameShown] { return frameShown() && FBrowserFrame->IsSummaryShown(); };
  owners.BrowserNowPlayingPageShown = [this, frameShown] {
    return frameShown() && FBrowserFrame->IsNowPlayingPageShown();
  };
  owners.InformationBrowserActive = [this, frameShown] {
    return frameShown() && FBrowserFrame->IsInformationBrowserActive();
  };
  owners.BrowserContainer = [this]() -> IL2FileContainer * { return databaseListShown() ? FDatabaseList->Container() : nullptr; };
  // The queue view's selected entries while it has the focus (its menu's "Add to Playlist").
  owners.BrowserFrameSelection = [this, frameShown] {
    // The queue answers only while the focus is inside it; otherwise the selection is empty and
    // the caller can turn to the track list. The names are joined with line breaks, which is how
    // the receiver has to split them.
    const QWidget *focus = QApplication::focusWidget();
    if (!frameShown() || !FQueueView || !focus || !FQueueView->isAncestorOf(focus))
      return QString();
    return FQueueView->GetSelectedFileNames().join(QLatin1Char('\n'));
  };
  owners.ApplyPendingJobs = [this] {
    if (FActionModule)
      FActionModule->PendingJobs().RunPendingJobs();
  };
  owners.FileBrowserContainer = [this]() -> IL2FileContainer * { return FFileBrowser ? FFileBrowser->GetContainer() : nullptr; };
  owners.GetAlbumIdByFileName = [this](const QString &FileName) { return FDataModules->Collection().GetAlbumIdByFileName(FileName); };
  owners.BrowserFocusedFile = [this] { return databaseListShown() ? FDatabaseList->GetFocusedFileName() : QString(); };
  // The category node selected in the music-library tree.
  owners.CurrentCategoryId = [this, frameShown] {
    return frameShown() && FMusicLibrary && FBrowserFrame->GetActiveSubViewNumber() == kMusicLibraryView ? FMusicLibrary->GetContextCategoryId()
                                                                                                         : -1;
  };
  owners.UpdateStatusBarCounts = [this, frameShown] { updateStatusBarCounts(frameShown()); };
  InstallL2SelectionOwners(owners);
}

// The artist browser shows artist counts, any other view the album counts. Nothing is written
// while the collection is not usable, so the old text stays.
void TLumoraMainForm::updateStatusBarCounts(bool FrameShown)
{
  if (!FDataModules->Collection().DatabaseUsable())
    return;
  const int view = FBrowserFrame ? FBrowserFrame->GetActiveSubViewNumber() : 0;
  QString count, items;
  if (view == kArtistBrowserView)
    FDataModules->Collection().GetArtistStatistics(count, items);
  else
    FDataModules->Collection().GetAlbumStatistics(count, items);
  // The number of shown rows is only added while the frame is the top view. With 40 rows in the
  // album browser the line reads as the two counts joined by a dash, then (40 shown).
  QString text = count + QStringLiteral(" - ") + items;
  if (FrameShown && view == kAlbumBrowserView && FAlbumBrowser)
    text += QStringLiteral(" (%1 shown)").arg(FAlbumBrowser->Model()->rowCount());
  else if (FrameShown && view == kArtistBrowserView && FArtistBrowser)
    text += QStringLiteral(" (%1 shown)").arg(FArtistBrowser->Model()->rowCount());
  TL2Global::ShowStatusText(text, 0, -1);
}

// Takes the window down in the order of dependence: first what calls in from outside, then the
// player host, the views and the running jobs, then the data modules, and the action module and
// resources last. Moving a step up would leave something calling into freed objects. It also runs
// for a window whose construction ended early, hence the tests.
TLumoraMainForm::~TLumoraMainForm()
{
  LogMessage(QStringLiteral("MainFormDestroy"), llBegin);
  if (FInstalledArtistEditor) {
    TToolWindows tools = TToolLauncherActions::ToolWindows();
    tools.EditArtistInfo = nullptr;
    TToolLauncherActions::SetToolWindows(tools);
  }
  // FQuickBrowse exists only when the constructor ran to its end, so a failed start does not
  // overwrite the stored mode.
  if (L2Global() && FActionModule && FQuickBrowse)
    Settings().SetQuickBrowseMode(QuickBrowseMode());
  // No timer may fire into the parts freed below.
  FQuickGuideTimer.stop();
  FIdleTimer.stop();
  FPendingJobTimer.stop();
  FStreamEndGuardTimer.stop();
  FTitleScrollTimer.stop();
  FLiveHintTimer.stop();
  SetExceptionNotifyHooks({});
  // The strip tells the desktop that nothing plays while the services it tells are still there.
  delete FPlayerPanel;
  FPlayerPanel = nullptr;
  LogMessage(QStringLiteral("InternalPlayerFrame"), llInfo, true);
  FTermination.reset();
  FRemoteControl.reset();
  FController.reset();
  FMediaKeys.reset();
  FMountWatch.reset();
  {
    TL2SelectionOwners owners = L2SelectionOwners();
    owners.StatusBars = nullptr;
    owners.ActiveBrowserSubView = nullptr;
    owners.BrowserSummaryShown = nullptr;
    owners.BrowserNowPlayingPageShown = nullptr;
    owners.InformationBrowserActive = nullptr;
    owners.BrowserContainer = nullptr;
    owners.BrowserFrameSelection = nullptr;
    owners.ApplyPendingJobs = nullptr;
    owners.FileBrowserContainer = nullptr;
    owners.GetAlbumIdByFileName = nullptr;
    owners.BrowserFocusedFile = nullptr;
    owners.CurrentCategoryId = nullptr;
    owners.UpdateStatusBarCounts = nullptr;
    InstallL2SelectionOwners(owners);
  }
  FPlayerHost.reset();
  if (auto *events = TLumoraApplicationEventManager::Get())
    events->RemoveListener(GetListenerName());
  LogMessage(QStringLiteral("General"), llInfo, true);
  // The manager lets go of its views and its host before the frame is deleted, so it keeps no
  // pointer to either.
  GlobalViewManager().ClearViews();
  GlobalViewManager().SetHost(nullptr);
  FDatabaseList = nullptr; // freed with the frame's views
  FAlbumBrowser = nullptr;
  FArtistBrowser = nullptr;
  delete FBrowserFrame;
  FBrowserFrame = nullptr;
  // The running jobs work on the data modules: they end first.
  if (FActionModule)
    FActionModule->EndJobs();
  FDataModules.reset();
  LogMessage(QStringLiteral("Data Module"), llInfo, true);
  LogMessage(QStringLiteral("Freed AlbumDataModule"), llInfo, true);
  FArtistViewModule.reset();
  LogMessage(QStringLiteral("Freed ArtistViewDataModule"), llInfo, true);
  LogMessage(QStringLiteral("Before Cleaned up temporary files"), llInfo, true);
  if (TL2Global *global = L2Global()) {
    // FActionModule is null after a failed start, and the temporary folder is then left alone
    // whatever the setting says.
    if (FActionModule && Settings().GetCleanTempFiles())
      global->ClearTempFolder();
    LogMessage(QStringLiteral("Cleaned up temporary files"), llInfo, true);
  }
  // Freed after the data modules, because the callback given to CreatePlaylists asks this module
  // for the current job's file.
  delete FActionModule;
  FActionModule = nullptr;
  LogMessage(QStringLiteral("Action Data Module Destroy"), llInfo, true);
  // Takes the global pointer back only if it still points to this window's resources; another one
  // may have been set since.
  if (ResourceDataModule() == FResources.get())
    SetResourceDataModule(nullptr);
  FResources.reset();
  LogMessage(QStringLiteral("Resource Data Module Destroy"), llInfo, true);
  if (TL2Global *global = L2Global())
    global->SetMainForm(nullptr);
  LogMessage(QStringLiteral("MainFormDestroy"), llEnd);
}

// ============================================================================ status bars

QString TLumoraMainForm::PanelText(int Bar, int Panel) const
{
  // Bar 1 is the information browser's and has only panel 0; any other number means the main bar.
  // A panel out of range or without a label gives an empty string.
  if (Bar == 1)
    return Panel == 0 ? FMIBPanel->text() : QString();
  return Panel >= 0 && Panel < 5 && FPanels[Panel] ? FPanels[Panel]->text() : QString();
}

void TLumoraMainForm::SetPanel(int Bar, int Panel, const QString &Text, int ImageIndex)
{
  QLabel *label = Bar == 1 ? (Panel == 0 ? FMIBPanel : nullptr) : (Panel >= 0 && Panel < 5 ? FPanels[Panel] : nullptr);
  if (!label)
    return;
  // Texts arrive with the ampersand doubled, as menus need it, but these labels show it literally.
  // So Rock && Pop becomes Rock & Pop.
  label->setText(QString(Text).replace(QStringLiteral("&&"), QStringLiteral("&")));
  // The panels have fixed widths, so a long text can be cut off; the hint holds the whole of it.
  label->setToolTip(label->text());
  label->setProperty("imageIndex", ImageIndex);
}

// Switches the controls of both status bars, since either bar may be the visible one or become it
// while the work runs. The apply button gives way to the progress and comes back only in log mode.
void TLumoraMainForm::ShowProgress(bool Show)
{
  FStatusBarButton->setVisible(Show);
  FMIBStatusBarButton->setVisible(Show);
  FMarqueeBar->setVisible(Show);
  FApplyJobsButton->setVisible(!Show && Session().LogStartup());
}

// An empty Handler disables the buttons but does not hide them, which is left to ShowProgress.
void TLumoraMainForm::SetCancelHandler(std::function<void()> Handler)
{
  FCancelHandler = std::move(Handler);
  FStatusBarButton->setEnabled(bool(FCancelHandler));
  FMIBStatusBarButton->setEnabled(bool(FCancelHandler));
}

// Swaps the status bars and the menus together. Callers are the frame's view change, two
// application events and LeavePlayerMode, which needs it because entering the player mode hid both
// bars.
void TLumoraMainForm::showInformationBrowserBar(bool Shown)
{
  FMIBStatusBar->setVisible(Shown);
  FMainStatusBar->setVisible(!Shown);
  for (QAction *menu : std::as_const(FInformationMenus))
    menu->setVisible(Shown);
  // The pages bring their own "Browse && Search"; the track commands have no track list there.
  for (const char *name : {"TagsMenu", "PlaylistsMenu", "BrowseMenu"})
    if (QMenu *menu = FBrowserFrame ? FBrowserFrame->MainMenu(QLatin1String(name)) : nullptr)
      menu->menuAction()->setVisible(!Shown);
}

void TLumoraMainForm::resizeEvent(QResizeEvent *Event)
{
  QMainWindow::resizeEvent(Event);
  // The last panel gets what the fixed part of the bar leaves: 308 at a window width of 1024.
  // Below 716 the difference would be negative, so it is held at 0.
  if (FPanels[3])
    FPanels[3]->setMinimumWidth(qMax(0, width() - 716));
}

// ============================================================================ events

void TLumoraMainForm::HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  // Some codes end here, others are served and then passed on to the browser frame, and codes
  // without a case go to the frame alone. A new case therefore takes its event away from the frame
  // unless it calls HandleApplicationEvent itself.
  switch (Code) {
  case evStartPlay: playStartRequest(Value.toString()); break;
  case evStartAdd: addStartRequest(Value.toString()); break;
  case evStartRip:
    // The path goes into the session before the command is triggered, since the command is started
    // without an argument.
    Session().SetRipAudioCDPath(Value.toString());
    LogMessage(QStringLiteral("Request: rip audio CD, ") + Value.toString(), llInfo, true);
    if (QAction *rip = FActionModule ? FActionModule->FindAction(QStringLiteral("CDRipAction")) : nullptr)
      rip->trigger();
    break;
  case evStatusText:
    // Texts sent during the start are dropped until the first activation. The cast gives null for
    // a sender of another class, which is ignored too.
    if (auto *updater = dynamic_cast<TStatusBarUpdater *>(Sender); updater && Session().MainFormActivated())
      showStatusText(*updater);
    break;
  case evShowAlbumBrowser: showNavigationView(1); break;
  case evShowArtistBrowser: showNavigationView(6); break;
  case evShowMusicLibrary: showNavigationView(2); break;
  case evShowPlaylists: showNavigationView(4); break;
  case evShowInformationBrowser: showNavigationView(5); break;
  case evEnterPlayerMode:
    // The window changes its shape first and the strip then takes its compact look inside it.
    // Leaving keeps the same order.
    EnterPlayerMode();
    if (FPlayerPanel)
      FPlayerPanel->SetCompactMode(true);
    break;
  case evLeavePlayerMode:
    LeavePlayerMode();
    if (FPlayerPanel)
      FPlayerPanel->SetCompactMode(false);
    break;
  case evShowNowPlayingAlert: ShowNowPlayingDesktopAlert(false); break;
  case evInfoPopup:
    if (auto *popup = dynamic_cast<TInfoPopupHelper *>(Sender))
      ShowDesktopAlert(new TNowPlayingToasterForm(popup->Caption, popup->Message));
    break;
  case evRateQueueSelection:
    if (FQueueView)
      FQueueView->SetRatingByIndex(Value.toInt());
    break;
  case evNowPlayingInfoReady:
    // The automatic filling chooses by artist, genre and year of the playing track, which it reads
    // from the metadata manager, so it is checked when those are ready and not already at the
    // track change.
    if (FQueueView)
      FQueueView->CheckAutoEnqueue();
    if (FBrowserFrame)
      FBrowserFrame->HandleApplicationEvent(Code, Value, Sender);
    break;
  case evPlayerShown:
  case evPlayerHidden:
    // Setting the check mark runs the toggled handler from the constructor, which shows or hides
    // the strip and stores the choice.
    if (FActionModule)
      FActionModule->InternalPlayerAction()->setChecked(Code == evPlayerShown);
    break;
  case evDatabaseSwitched:
    // The connection has to move to the new database before the thumbnail view reopens its data
    // sets on it and the frame reads again.
    switchDatabase();
    if (FThumbnailBrowser)
      FThumbnailBrowser->ReconnectDataSets();
    if (FBrowserFrame)
      FBrowserFrame->HandleApplicationEvent(Code, Value, Sender);
    break;
  case evSettingsChanged:
    // Applied first, because it also brings the player host up to date; the strip then asks for
    // the state that follows from it.
    ApplySettings();
    if (FPlayerPanel) {
      FPlayerPanel->UpdateSettings();
      FPlayerPanel->SetEqualizerAvailable(L2Global()->IsInternalPlayer());
      FPlayerPanel->UpdateLastFMState(Session().LastFMActive());
    }
    if (FBrowserFrame)
      FBrowserFrame->HandleApplicationEvent(Code, Value, Sender);
    break;
  // The information browser's long operations, on its own status bar.
  case evLongOperationStarts:
    FMarqueeBar->show();
    FMarqueeBar->SetActive(true);
    SetPanel(1, 0, Value.toString(), kLongOperationImage);
    break;
  case evLongOperationEnds:
    FMarqueeBar->SetActive(false);
    FMarqueeBar->hide();
    SetPanel(1, 0, QString(), -1);
    break;
  case evLongOperationProgress: SetPanel(1, 0, Value.toString(), -1); break;
  // A click on the main window does not hide the shared progress window of a running job.
  case evProgressFormDeactivated: TNewProgressForm::ReshowProgressForm(); break;
  case TMassAlbumGetterForm::kLostActivationEvent: TMassAlbumGetterForm::ShowInstance(); break;
  case evTrackChange:
    // The title text is taken before the strip and the frame hear of the new track, so they
    // already find it in the session.
    takeScrollTitle();
    playerPanelEvent(Code);
    if (FBrowserFrame)
      FBrowserFrame->HandleApplicationEvent(Code, Value, Sender);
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
    playerPanelEvent(Code);
    // Titles that plug-ins publish are passed to the built-in player only; with another player
    // there is nobody to take them.
    if (Code == evTitlePublished)
      if (TBassPlayer *builtIn = TPlayerHost::Get() ? TPlayerHost::Get()->BuiltInPlayer() : nullptr)
        builtIn->SetPluginSongTitle(Value.toString());
    if (FBrowserFrame)
      FBrowserFrame->HandleApplicationEvent(Code, Value, Sender);
    break;
  case evInformationBrowserShown:
  case evNavigationViewShown: showInformationBrowserBar(Code == evInformationBrowserShown); break;
  default:
    if (FBrowserFrame)
      FBrowserFrame->HandleApplicationEvent(Code, Value, Sender);
    break;
  }
}

// While the information browser is shown, every text goes to panel 0 of its bar, whatever panel
// the sender named, because the main bar is hidden then.
void TLumoraMainForm::showStatusText(const TStatusBarUpdater &Item)
{
  if (FBrowserFrame && GlobalViewManager().GetActiveViewName() == QLatin1String("LumoraBrowserViewFrame") &&
      FBrowserFrame->IsInformationBrowserActive()) {
    SetPanel(1, 0, Item.Text, Item.ImageIndex);
    // repaint() draws at once, where update() would wait for the event loop. Texts sent from long
    // work in the main thread would otherwise not appear until it is over.
    FMIBStatusBar->repaint();
    return;
  }
  if (Item.PanelIndex == 2) {
    // The job panel: bold with its picture while it says something.
    const bool shown = !Item.Text.isEmpty();
    SetPanel(0, 2, Item.Text, shown ? kJobPanelImage : -1);
    QFont font = FPanels[2]->font();
    font.setBold(shown);
    FPanels[2]->setFont(font);
  } else {
    SetPanel(0, Item.PanelIndex, Item.Text, Item.ImageIndex);
  }
  FMainStatusBar->repaint();
}

// Ignored until the first activation is through, since the mount watch already runs before that.
void TLumoraMainForm::DeviceChange()
{
  LogMessage(QStringLiteral("Device change"), llInfo, true);
  if (Session().MainFormActivated() && FMusicLibrary)
    FMusicLibrary->RefreshDrives();
}


void TLumoraMainForm::switchDatabase()
{
  // Another database was opened: the collection's connection (which the album view, the
  // playlists and the management module share) moves to it, and the side bar shows its counts.
  TLumoraDataModules *modules = FDataModules.get();
  if (!modules)
    return;
  LogMessage(QStringLiteral("Switching database: ") + Settings().GetRecentDatabase(), llInfo, true);
  // A failed connection is only logged, and the side bar is refreshed in either case. The frame
  // and the thumbnail view get their turn from HandleLumoraEvent after this method returns.
  if (!modules->Collection().ConnectDBE(QString()))
    LogMessage(QStringLiteral("Switching database failed: ") + Settings().GetRecentDatabase(), llError);
  if (FBrowserFrame)
    FBrowserFrame->RefreshRightSidebar();
}

// Brings the browser frame to the top first if needed. The view's action is only triggered when it
// is enabled and another view is active, so a request for the view already shown does not load it
// again.
void TLumoraMainForm::showNavigationView(int Number)
{
  if (!FBrowserFrame)
    return;
  if (GlobalViewManager().GetActiveViewName() != QLatin1String("LumoraBrowserViewFrame"))
    GlobalViewManager().ShowView(QStringLiteral("LumoraBrowserViewFrame"));
  if (QAction *view = FBrowserFrame->ViewAction(Number); view && view->isEnabled() &&
                                                        FBrowserFrame->GetActiveSubViewNumber() != Number)
    view->trigger();
}

void TLumoraMainForm::playStartRequest(const QString &Folder)
{
  LogMessage(QStringLiteral("Request: play, ") + Folder, llInfo, true);
  TPLSDataModule *queue = FDataModules ? FDataModules->Playlists() : nullptr;
  if (!queue || Folder.isEmpty())
    return;
  QStringList files;
  // Goes through all subfolders but leaves out symbolic links, so a link back to a parent folder
  // cannot send the walk round in circles.
  QDirIterator walk(Folder, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    const QString file = walk.next();
    if (TVXAClassHelper::IsSupportedAudioFile(file))
      files << file;
  }
  // The iterator promises no order. Sorting the full paths keeps each folder's files together and
  // in the order of their names, so 01.mp3 plays before 02.mp3.
  std::sort(files.begin(), files.end());
  int first = -1;
  for (const QString &file : files) {
    // The title is the file's name without its last extension: 01 - Intro.live.mp3 gives 01 -
    // Intro.live. The index of the first entry that was added is kept, since the queue may already
    // hold others.
    const int index = queue->AddFileEntry(file, QString(), false, true, QString(), QString(), QString(), 0, 0, 0,
                                          QString(), QString(), QFileInfo(file).completeBaseName());
    if (first == -1)
      first = index;
  }
  if (first >= 0)
    queue->PlayEntryAt(first);
}

void TLumoraMainForm::addStartRequest(const QString &Folder)
{
  LogMessage(QStringLiteral("Request: add to database, ") + Folder, llInfo, true);
  if (FActionModule && !Folder.isEmpty())
    FActionModule->AddSync().AddFilesFromList({Folder});
}

// FActivated lets FormActivate run once, whether the activation or the fallback timer comes first.
// The fallback tests it again when it fires, because the real activation may have come in the
// meantime.
bool TLumoraMainForm::event(QEvent *Event)
{
  if (Event->type() == QEvent::WindowActivate && !FActivated) {
    FActivated = true;
    FormActivate();
  } else if (Event->type() == QEvent::Show && FFirstActivatePending && !FActivationFallbackArmed) {
    // The rest of the start waits for the window's first activation, which a desktop may never
    // send: no window manager (a bare X server), or focus-stealing prevention when the user went
    // on working elsewhere. The start then goes on without it.
    FActivationFallbackArmed = true;
    QTimer::singleShot(kActivationFallbackMs, this, [this] {
      if (!FActivated) {
        FActivated = true;
        FormActivate();
      }
    });
  }
  return QMainWindow::event(Event);
}

// The second half of the start, which needs a visible window. The player host comes first, the
// window's placement before the views are restored, and the timers and the FirstActivation signal
// last, when there is something for them to work on.
void TLumoraMainForm::FormActivate()
{
  LogMessage(QStringLiteral("Activate"), llBegin);
  if (FFirstActivatePending && L2Global()) {
    FFirstActivatePending = false;
    FActivated = true;
    LogMessage(QStringLiteral("Create Player"), llInfo, true);
    FPlayerHost = std::make_unique<TPlayerHost>(this);
    FPlayerHost->OnQueueEnded = [this] {
      if (FQueueView)
        FQueueView->CheckAutoEnqueue();
    };
    // Both calls need the host made above: the first applies the player settings to it, the second
    // asks it for the built-in player. The strip is then set from the state they leave.
    UpdatePlayerActions();
    hookStreamTitle();
    if (FPlayerPanel) {
      FPlayerPanel->UpdateLastFMState(Session().LastFMActive());
      FPlayerPanel->SetEqualizerAvailable(L2Global()->IsInternalPlayer());
      FPlayerPanel->UpdateSettings();
      FPlayerPanel->VolumeChanged();
    }
    for (const char *name : {"CDRipAction", "CompareDBAction", "TranscodeAction"})
      if (QAction *action = FActionModule->FindAction(QLatin1String(name)))
        action->setVisible(true);
    restorePlacement();
    LogMessage(QStringLiteral("Window State"), llInfo, true);
    // From here on status texts are accepted, so this has to come before the view state is
    // restored, which can already send some.
    Session().SetMainFormActivated(true);
    LogMessage(QStringLiteral("RestoreLastView"), llInfo, true);
    FBrowserFrame->RestoreViewState();
    FBrowserFrame->CompleteStartup();
    LogMessage(QStringLiteral("Systray"), llInfo, true);
    LogMessage(QStringLiteral("Volume"), llInfo, true);
    FBrowserFrame->RefreshRightSidebar();
    FQuickGuideTimer.start();
    FPendingJobTimer.start();
    if (Settings().GetScrollPlayerTitle())
      FTitleScrollTimer.start();
    Session().SetStartingUp(false);
    emit FirstActivation();
    LogMessage(QStringLiteral("FreeSplash"), llInfo, true);
  } else if (FFirstActivatePending) {
    // Without L2Global() nothing can be started, but the signal is still sent for whoever waits
    // for it.
    FFirstActivatePending = false;
    emit FirstActivation();
  }
  LogMessage(QStringLiteral("Activate"), llEnd);
}

void TLumoraMainForm::restorePlacement()
{
  const QRect screen = GetDesktopGeometry().PrimaryScreen;
  ApplyWindowPlacement(*this, ReadWindowPlacement(Settings().GetWindowOptions(), screen));
}

// ============================================================================ timers

void TLumoraMainForm::QuickGuideTimerTimer()
{
  // Runs once after the start: a request from the command line is served, or else the usual start
  // windows appear. The last input is set before the idle timer starts, so that idle time counts
  // from now.
  FQuickGuideTimer.stop();
  FLastUserInput = now();
  FIdleTimer.start();
  TLumoraSession &session = Session();
  // Only one request is served, with ripping before adding before playing. The 0 at the end means
  // there was none.
  const quint8 request = session.RipAudioCDRequest()      ? evStartRip
                         : session.AddToDatabaseRequest() ? evStartAdd
                         : session.PlayMusicRequest()     ? evStartPlay
                                                          : 0;
  if (request) {
    // The list holds one path per line and only the first is used: two lines /music/a and /music/b
    // give /music/a. An empty list gives an empty path, which the play and add handlers ignore.
    const QStringList files = session.StartupFileList().split('\n', Qt::SkipEmptyParts);
    const QString first = files.isEmpty() ? QString() : files.first().trimmed();
    // Cleared before the event is sent, so that nothing the handlers start finds the request a
    // second time.
    session.SetStartupFileList(QString());
    session.SetRipAudioCDRequest(false);
    session.SetAddToDatabaseRequest(false);
    session.SetPlayMusicRequest(false);
    NotifyLumoraEvent<TLumoraApplicationEventManager>(request, first, nullptr);
    // A start with a request shows no tips, no update check and no wizard.
    return;
  }
  const TStartupWindows &windows = startupWindows();
  if (windows.RunTipsCheck)
    windows.RunTipsCheck();
  // Whole day numbers are compared, so a check stored for today is due at any hour of the day.
  if (Settings().GetAutoCheckForUpdates() && DateTimeToDayNumber(now()) >= Settings().GetNextUpdateCheck())
    if (windows.RunUpdateCheck)
      windows.RunUpdateCheck();
  if (Settings().GetShowQuickGuide()) {
    if (windows.ShowAddMusicWizard)
      windows.ShowAddMusicWizard();
    else
      ShowAddMusicWizard();
  }
}

void TLumoraMainForm::ShowAddMusicWizard()
{
  TAddMusicWizardActions actions;
  if (FActionModule) {
    actions.AddFiles = FActionModule->FindAction(QStringLiteral("AddFilesWizardAction"));
    actions.AddAudioCD = FActionModule->FindAction(QStringLiteral("actAddAudioCD"));
    actions.AddCustomItems = FActionModule->FindAction(QStringLiteral("AddCustomItemsAction"));
    actions.CDRip = FActionModule->FindAction(QStringLiteral("CDRipAction"));
  }
  // Passed as the owner of the import actions, which therefore last only until this method
  // returns. The wizard has to be finished with them by then.
  QObject owner;
  if (TLumoraDataModules *modules = TLumoraDataModules::Get())
    AddPlayerImportActions(actions, {modules->Collection(), modules->Management(), modules->DatabaseSession()}, &owner, this);
  TAddMusicWizardForm::ShowWizard(actions, this);
}

void TLumoraMainForm::saveQueue()
{
  // The queue as the recent playlist; a failure is journalled and the queue stays as it is.
  if (TPLSDataModule *playlists = FDataModules ? FDataModules->Playlists() : nullptr) {
    // The error stops here because the callers have more to do: RunClosingWork still has to save
    // the window state, and the exception hooks still have to show the bug report.
    try {
      playlists->SaveRecentPlaylist();
    } catch (const std::exception &error) {
      LogMessage(QString::fromUtf8(error.what()), llError);
    }
  }
}

// Does two jobs at each tick, each with its own waiting time: the folder synchronisation after the
// interval the user chose, and the saving of the queue after three minutes. Neither happens while
// the session is busy or closing.
void TLumoraMainForm::IdleTimerTimer()
{
  TLumoraSession &session = Session();
  if (session.Busy() || session.Closing())
    return;
  // The watched folders are synchronised once the user has been idle for the chosen minutes.
  if (session.UseAutoSync() && session.AutoSyncInterval() > 0) {
    // The interval is in minutes. With the last input at 10:00 and an interval of 30, the first
    // tick after 10:30 synchronises. The product is made in 64 bits, so a large interval cannot
    // overflow.
    const QDateTime due = FLastUserInput.addSecs(qint64(session.AutoSyncInterval()) * 60);
    LogMessage(QStringLiteral("IdleAutoSyncCheck: d: %1, dn: %2").arg(due.toString(Qt::ISODate), now().toString(Qt::ISODate)),
               llInfo, true);
    if (now() > due) {
      // Counts the check as input, so the next one is due a whole interval later and not at the
      // next tick. This also holds when a running job keeps the synchronisation from starting.
      FLastUserInput = now();
      LogMessage(QStringLiteral("PerformAutoSync"), llInfo, true);
      if (FActionModule && !L2Global()->IsJobRunning(true, true, true, true, true))
        FActionModule->AddSync().AutoScanFolders();
    }
  }
  // Every 3 idle minutes the queue is saved. It keeps its own stamp, so saving does not count as
  // input and longer synchronisation intervals still come due.
  const QDateTime idleSince = qMax(FLastUserInput, FLastQueueSave);
  // With the last input at 10:00 and a save at 10:03:30, the next save comes at the first tick
  // after 10:06:30. The later of the two stamps counts, so fresh input puts it off as well.
  if (now() > idleSince.addSecs(3 * 60)) {
    FLastQueueSave = now();
    saveQueue();
  }
}

// Installed on the application, so it sees the events of every window; the tests on the watched
// object limit the special handling to this one. Returning true keeps the event from its target,
// which happens for the button's hint, for a press that moves the compact window and for a space
// that plays or pauses.
bool TLumoraMainForm::eventFilter(QObject *Watched, QEvent *Event)
{
  // The button has no fixed hint: the text is made from the waiting jobs at the moment it is asked
  // for.
  if (Watched == FApplyJobsButton && Event->type() == QEvent::ToolTip) {
    showApplyJobsHint();
    return true;
  }
  switch (Event->type()) {
  case QEvent::KeyPress:
  case QEvent::MouseButtonPress:
  case QEvent::Wheel: FLastUserInput = now(); break;
  default: break;
  }
  if (Event->type() == QEvent::MouseButtonPress && playerModePress(Watched, Event))
    return true;
  // The double click is not held back: the window comes to the front and the widget under the
  // pointer still gets its event.
  if (Event->type() == QEvent::MouseButtonDblClick && FPlayerMode && qobject_cast<QWidget *>(Watched) &&
      static_cast<QWidget *>(Watched)->window() == this)
    PlayerModeDoubleClickHandler();
  // Only the plain key counts. With a modifier the space stays with the widget that has the focus.
  if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Space &&
      static_cast<QKeyEvent *>(Event)->modifiers() == Qt::NoModifier && spaceTogglesPlayback(Watched))
    return true;
  return QMainWindow::eventFilter(Watched, Event);
}

bool TLumoraMainForm::spaceTogglesPlayback(QObject *Target)
{
  // Space belongs to the text and choice fields; elsewhere in the main window it plays and pauses.
  if (!FActionModule || !L2Global() || !Session().MainFormActivated() || QApplication::activeWindow() != this)
    return false;
  QWidget *focus = QApplication::focusWidget();
  auto *widget = qobject_cast<QWidget *>(Target);
  // Key events pass through the filter for the native window as well as for the widgets, and the
  // cast drops the former. With a focused widget only that one counts, so a space handed on to a
  // parent does not act again.
  if (!widget || (focus && widget != focus) || !isAncestorOf(widget))
    return false;
  if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget) ||
      qobject_cast<QTextEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget))
    return false;
  auto *player = dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer());
  const char *command = player && player->IsPlaying() ? "PauseAction" : "PlayAction";
  // The key is used up even when the command is disabled or not found; otherwise it would press a
  // focused button in the window.
  if (QAction *action = FActionModule->FindAction(QLatin1String(command)); action && action->isEnabled())
    action->trigger();
  return true;
}

namespace mainformtray {

// An index without a text can come back empty or as a marker string. Both mean that the English
// fallback is shown.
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
  edit->setObjectName(QStringLiteral("FilterTBXEditItem"));
  edit->setClearButtonEnabled(true);
  layout->addWidget(edit);
  auto *item = new QWidgetAction(Menu);
  item->setObjectName(QStringLiteral("FilterTBXEditItem"));
  item->setText(QStringLiteral("Artist Filter"));
  // The action takes over the box and deletes it with itself. The action and the text box carry
  // the same object name, so a search by name also has to give the type.
  item->setDefaultWidget(box);
  Menu->addAction(item);
  return item;
}

} // namespace mainformtray

TQuickBrowseMenu::TServices TLumoraMainForm::quickBrowseServices()
{
  TQuickBrowseMenu::TServices services;
  services.Connection = [this]() -> TAdoConnection * {
    return FDataModules ? &FDataModules->Collection().DBEConnection() : nullptr;
  };
  services.PlayTrack = [this](int DetailId) { PlayQuickBrowseTrack(DetailId); };
  services.ShowArtist = [](const QString &Artist) {
    // The application event brings the view to the front first; the browser event then tells that
    // view which artist to show. ShowAlbum follows the same order.
    NotifyLumoraEvent<TLumoraApplicationEventManager>(evShowArtistBrowser, -1, nullptr);
    FireBrowserEvent(beShowArtistInBrowser, Artist);
  };
  services.ShowAlbum = [](int AlbumId) {
    NotifyLumoraEvent<TLumoraApplicationEventManager>(evShowAlbumBrowser, -1, nullptr);
    FireBrowserEvent(beShowAlbumInBrowser, AlbumId);
  };
  return services;
}

void TLumoraMainForm::PlayQuickBrowseTrack(int DetailId)
{
  TPLSDataModule *queue = GetPLSDataModule();
  if (!queue)
    return;
  // With a player that uses the program's queue, the controller plays the track by its id, passed
  // as text.
  if (!Session().WinampPlayer()) {
    if (FController)
      FController->PlayItem(QString::number(DetailId));
    return;
  }
  // The outside player owns the queue: it gets the file.
  if (Session().ClearPlaylistOnPlay())
    queue->ClearNowPlaying();
  QString file;
  auto *player = L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr;
  // The outside player knows no database ids, so the id is turned into a file name first. Without
  // a stored name, or without a player, nothing is played.
  if (player && queue->GetDetailFileName(DetailId, file))
    player->Play(file);
}

void TLumoraMainForm::buildTrayIcon()
{
  using mainformtray::miscTextOr;
  FTrayMenu = new QMenu(this);
  FTrayMenu->setObjectName(QStringLiteral("TrayTBXPopupMenu"));
  QAction *heading = FTrayMenu->addAction(QStringLiteral("Quick Browse"));
  heading->setEnabled(false);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  QMenu *browse = FTrayMenu->addMenu(QStringLiteral("Browse && Enqueue"));
  browse->setObjectName(QStringLiteral("MusicBrowserTBXSubmenuItem"));
  // Reads the collection through the callbacks, so it follows a switched database. Read errors are
  // shown in the first status panel and not in a dialog, as the menu is open at that time.
  FQuickBrowse = new TQuickBrowseMenu(browse, mainformtray::artistFilterItem(FTrayMenu), quickBrowseServices(), this);
  connect(FQuickBrowse, &TQuickBrowseMenu::ReadFailed, this, [this](const QString &Message) {
    SetPanel(0, 0, Message, -1);
  });
  QMenu *options = FTrayMenu->addMenu(QStringLiteral("Quick Browse Options"));
  options->setObjectName(QStringLiteral("QuickBrowseOptions"));
  FQuickBrowseGroup = new QActionGroup(this);
  // The order defines the numbers: entry i stands for mode i + 1, and the constructor checks the
  // entry at the mode less one. A new mode has to go at the end.
  const char *modes[] = {"Artist/Album/Track", "Genre/Artist/Album/Track", "Rel. Year/Artist/Album/Track"};
  for (int i = 0; i < 3; ++i) {
    QAction *action = options->addAction(QLatin1String(modes[i]));
    action->setObjectName(QStringLiteral("QuickBrowseMode%1").arg(i + 1));
    action->setCheckable(true);
    FQuickBrowseGroup->addAction(action);
    connect(action, &QAction::triggered, this, [this, i] { FQuickBrowse->ContextModeChange(i + 1); });
  }
  FTrayMenu->addSeparator();
  // These are the program's own action objects, not copies, so their state and their handlers are
  // the same in the tray and in the main menus.
  for (const char *name : {"PreviousAction", "PlayAction", "PauseAction", "StopAction", "NextAction"})
    if (QAction *action = FActionModule ? FActionModule->FindAction(QLatin1String(name)) : nullptr)
      FTrayMenu->addAction(action);
  if (FActionModule)
    FActionModule->PlayerCommands().FollowMenu(*FTrayMenu);
  FTrayMenu->addSeparator();
  FTrayMinimizeItem = FTrayMenu->addAction(miscTextOr(msMinimize, "Minimize"));
  FTrayMinimizeItem->setObjectName(QStringLiteral("MinimizeRestoreItem"));
  connect(FTrayMinimizeItem, &QAction::triggered, this, &TLumoraMainForm::MinimizeRestoreTBXItemClick);
  // Shown only in the compact player mode.
  FTrayStandardModeItem = FTrayMenu->addAction(QStringLiteral("Standard Mode"));
  FTrayStandardModeItem->setObjectName(QStringLiteral("PlayerModeRestoreItem"));
  FTrayStandardModeItem->setVisible(false);
  // The player panel's toggle leaves the compact player this way.
  connect(FTrayStandardModeItem, &QAction::triggered, this,
          [] { NotifyLumoraEvent<TLumoraApplicationEventManager>(evLeavePlayerMode, -1, nullptr); });
  FTrayMenu->addSeparator();
  // Made in buildMenus as children of the window and found by their object names; the strip has
  // already enabled the copy command by the time the tray is built.
  for (const char *name : {"ShowNowPlayingTrayHintAction", "CopyNowPlayingInformationAction"})
    if (auto *action = findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
      FTrayMenu->addAction(action);
  FTrayMenu->addSeparator();
  QAction *exit = FTrayMenu->addAction(ThemeIcon(QStringLiteral("application-exit")), QStringLiteral("Exit"));
  exit->setObjectName(QStringLiteral("ExitItem"));
  connect(exit, &QAction::triggered, this, &QWidget::close);

  FTrayIcon = new QSystemTrayIcon(windowIcon(), this);
  FTrayIcon->setObjectName(QStringLiteral("TrayIcon"));
  FTrayIcon->setContextMenu(FTrayMenu);
  FTrayIcon->setToolTip(miscTextOr(msTrayHint, "Lumora Music Manager 2007"));
  // Only the left click and the double click are handled; the context menu is opened by the tray
  // icon itself.
  connect(FTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason Reason) {
    if (Reason == QSystemTrayIcon::Trigger)
      TrayIconClick(QCursor::pos());
    else if (Reason == QSystemTrayIcon::DoubleClick)
      TrayIconDblClick();
  });
  FTrayClickTimer.setSingleShot(true);
  FTrayClickTimer.setInterval(kTrayClickInterval);
  connect(&FTrayClickTimer, &QTimer::timeout, this, [this] { TrayClickTimerTimer(QCursor::pos()); });
  ApplyTrayMode();
}

// A click does nothing by itself. It notes the pointer's place and starts the timer, and 200 ms
// later TrayClickTimerTimer compares the pointer's new place with it to find out which gesture was
// made.
void TLumoraMainForm::TrayIconClick(QPoint Cursor)
{
  // The desktop reports the click, not the press: the stroke is measured from the click on.
  FTrayMouseDown = Cursor;
  FTraySingleClick = true;
  FTrayClickTimer.start();
}

void TLumoraMainForm::TrayIconDblClick()
{
  FTrayDoubleClick = true;
  // Normally the first click's timer is still running and is left alone. It is only started here
  // when the desktop sent the double click without a click before it, or too late.
  if (!FTrayClickTimer.isActive())
    FTrayClickTimer.start();
}

void TLumoraMainForm::TrayClickTimerTimer(QPoint Cursor)
{
  FTrayClickTimer.stop();
  // Both flags are read and cleared together, so nothing is left over for the next click. When
  // both are set the double click wins and the single one is forgotten.
  const bool single = FTraySingleClick, twice = FTrayDoubleClick;
  FTraySingleClick = FTrayDoubleClick = false;
  if (twice) {
    if (FPlayerMode) {
      PlayerModeDoubleClickHandler();
    } else {
      MinimizeRestoreTBXItemClick();
    }
    return;
  }
  if (!single || !FActionModule)
    return;
  const auto run = [this](const char *Name) {
    // A disabled or unknown command is passed over quietly, just as if its menu entry had been
    // clicked while grey.
    if (QAction *action = FActionModule->FindAction(QLatin1String(Name)); action && action->isEnabled())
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

// Goes by FMinimized and not by whether the window can be seen, because in the tray-only mode a
// minimised window is hidden altogether. showNormal() brings it back from there too.
void TLumoraMainForm::MinimizeRestoreTBXItemClick()
{
  if (FMinimized) {
    showNormal();
    raise();
    activateWindow();
  } else {
    showMinimized();
  }
}

// Two settings apply, one for the minimised window and one for the open one, so this has to be
// called after FMinimized has changed.
void TLumoraMainForm::ApplyTrayMode()
{
  if (!FTrayIcon)
    return;
  const int mode = FMinimized ? Settings().GetSystrayModeMinimized() : Settings().GetSystrayMode();
  // 0 the taskbar button only, 1 the tray icon only, 2 both.
  FTrayIcon->setVisible(mode != 0);
  // Minimising shows the window again after the state change: it leaves once that is done.
  if (mode == 1 && FMinimized)
    QMetaObject::invokeMethod(this, [this] {
      // Tested again because the call is queued: the user may have restored the window before it
      // runs, and hiding it then would make it vanish.
      if (FMinimized)
        hide();
    }, Qt::QueuedConnection);
}

// Called from the constructor and again by ApplySettings after each settings change while the hot
// keys are on, so both kinds of registration have to bear being repeated. A refusal only leaves a
// warning in the log.
void TLumoraMainForm::RegisterHotKeys()
{
  if (FMediaKeys && !FMediaKeys->Register())
    LogMessage(QStringLiteral("Media keys: the session bus refused the player name"), llWarning);
  // The chords need an X11 display: the program's own, or the one they were grabbed on before.
  if (FX11HotKeys && (QGuiApplication::platformName() == QLatin1String("xcb") || !FX11HotKeys->Display().isEmpty()) &&
      !FX11HotKeys->Register(ProgramHotKeyChords(), FX11HotKeys->Display()))
    LogMessage(QStringLiteral("Hot keys: no X11 display answered"), llWarning);
}

void TLumoraMainForm::UnregisterHotKeys()
{
  if (FMediaKeys)
    FMediaKeys->Unregister();
  if (FX11HotKeys)
    FX11HotKeys->Unregister();
}

// Type 4 hides the strip's toggle, the queue commands Play Next and automatic filling, and greys
// out the two enqueue commands. It is also called before the player host exists, so the host is
// asked for and tested.
void TLumoraMainForm::UpdatePlayerActions()
{
  // An outside player that owns its queue (type 4) has no player panel and no queue to fill.
  const int type = Settings().GetPlayerType();
  const bool ownQueue = type != 4;
  if (FActionModule) {
    FActionModule->InternalPlayerAction()->setVisible(ownQueue);
    for (const char *name : {"PlayNextAction", "ConfigureAutoEnqueueAction"})
      if (QAction *action = FActionModule->FindAction(QLatin1String(name)))
        action->setVisible(ownQueue);
    for (const char *name : {"EnqueueSimiliarAction", "EnqueueRandomAction"})
      if (QAction *action = FActionModule->FindAction(QLatin1String(name)))
        action->setEnabled(ownQueue);
  }
  if (TPlayerHost *host = TPlayerHost::Get())
    host->ApplySettings();
  Session().SetUseBassPlayer(type == 1);
}

// For a desktop area of 1920 by 1080 that is 11 columns times 7 rows, so 77: a setting of 50 gives
// 77 and one of 200 stays 200. Without a screen the empty size of -1 by -1 divides down to 0 and
// the setting alone counts.
int TLumoraMainForm::thumbnailCacheCapacity(int Setting)
{
  // At least as many pictures as fit on the desktop in the browsers' cells.
  const QScreen *screen = QGuiApplication::primaryScreen();
  const QSize desktop = screen ? screen->availableGeometry().size() : QSize();
  return qMax(Setting, (desktop.width() / 170) * (desktop.height() / 144));
}

void TLumoraMainForm::ApplySettings()
{
  LogMessage(QStringLiteral("ApplySettings"), llInfo, true);
  // Before the first activation the timer is left to FormActivate. When scrolling is switched off,
  // the plain title has to be put back, as the last scrolled piece would otherwise stay.
  if (Settings().GetScrollPlayerTitle()) {
    if (Session().MainFormActivated() && !FTitleScrollTimer.isActive())
      FTitleScrollTimer.start();
  } else {
    FTitleScrollTimer.stop();
    setWindowTitle(applicationTitle());
  }
  if (Settings().GetUseHotkeys())
    RegisterHotKeys();
  else
    UnregisterHotKeys();
  UpdatePlayerActions();
  TRegLumora &settings = Settings();
  TLumoraSession &session = Session();
  // The session keeps its own copies of these settings, so a setting that is read from the session
  // has to be copied here to take effect without a restart.
  session.SetOfflineMode(settings.GetDBBrowseMode() == 2);
  session.SetAlbumBrowserShowMultiple(settings.GetAlbumBrowserShowMultiple());
  session.SetArtistBrowserShowMultiple(settings.GetArtistBrowserShowMultiple());
  session.SetAlbumBrowserShowMissingOriginalPictures(settings.GetAlbumBrowserShowMissingOriginalPictures());
  session.SetBASSUseEvilLyrics(settings.GetBASSUseEvilLyrics());
  session.SetDesktopAlertTransparency(settings.GetDesktopAlertTransparency());
  session.SetDesktopAlertDuration(settings.GetDesktopAlertDuration());
  if (FDataModules)
    FDataModules->AlbumView().SetCacheCapacity(thumbnailCacheCapacity(settings.GetThumbnailCacheMaxAB()));
  if (FArtistViewModule)
    FArtistViewModule->SetThumbnailCacheMax(thumbnailCacheCapacity(settings.GetThumbnailCacheMaxARB()));
  // Columns the user has moved or resized are saved before the new options are applied, since
  // automatic fitting is one of them.
  if (TVXAContainer *list = FDatabaseList ? FDatabaseList->Container() : nullptr) {
    if (list->ColumnsChanged())
      list->SaveColumns();
    list->SetDisplayOptions(settings.GetItalicize(), settings.GetAutofitColumns());
    if (list->GetTree())
      TVXAContainer::SetGridLines(list->GetTree(), settings.GetFileListGrid());
  }
  ApplyTheme();
  NotifyLumoraEvent<TLumoraApplicationEventManager>(evThemeChanged, -1, nullptr);
  ApplyTrayMode();
}

void TLumoraMainForm::ApplicationEventsMinimize() { setTrayMinimized(true); }

void TLumoraMainForm::ApplicationEventsRestore() { setTrayMinimized(false); }

void TLumoraMainForm::setTrayMinimized(bool Minimized)
{
  using mainformtray::miscTextOr;
  // Has to be set first, because ApplyTrayMode chooses the setting by it.
  FMinimized = Minimized;
  ApplyTrayMode();
  if (FTrayMinimizeItem)
    FTrayMinimizeItem->setText(Minimized ? miscTextOr(msRestore, "Restore") : miscTextOr(msMinimize, "Minimize"));
  if (FTrayIcon)
    FTrayIcon->setToolTip(miscTextOr(Minimized ? msTrayHintMinimized : msTrayHint, "Lumora Music Manager 2007"));
}

// ============================================================================ the compact player

void TLumoraMainForm::EnterPlayerMode()
{
  // A second entry would save the compact window's bounds as the standard ones, and the way back
  // would be lost.
  if (FPlayerMode)
    return;
  // Both are taken before showNormal(), while a maximised window is still maximised: the placement
  // records that state, and normalGeometry() gives the bounds it had without it.
  FSavedBounds = CurrentWindowPlacement(*this);
  FSavedGeometry = normalGeometry();
  if (isMinimized() || isMaximized())
    showNormal();
  FPlayerMode = true;
  Session().SetPlayerMode(true);
  // No border and no taskbar button: the tray icon stands for the program.
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Tool);
  FClientContainerPanel->hide();
  FMainStatusBar->hide();
  FMIBStatusBar->hide();
  FInternalPlayerEmbedPanel->show();
  const int height = FInternalPlayerEmbedPanel->height();
  // Minimum and maximum share the height, which fixes it at that of the strip, while the width can
  // be drawn out from 750 upwards.
  setMinimumSize(kPlayerModeMinimumWidth, height);
  setMaximumSize(QWIDGETSIZE_MAX, height);
  setGeometry(CompactPlayerBounds(Settings().GetPlayerPosition(), GetDesktopGeometry().PrimaryScreen, height,
                                  kPlayerModeMinimumWidth));
  // Changing the window flags hides a window in Qt, so it has to be shown again.
  show();
  if (FTrayIcon) {
    FTrayIcon->show();
    FTrayIcon->setToolTip(mainformtray::miscTextOr(msTrayHintPlayerMode, "Lumora Music Manager 2007 - Compact Player"));
  }
  if (FTrayMinimizeItem) {
    FTrayMinimizeItem->setVisible(false);
    FTrayStandardModeItem->setVisible(true);
  }
}

// Stored as x|y|width|height, for example 100|40|750|50. EnterPlayerMode reads it back through
// CompactPlayerBounds.
void TLumoraMainForm::savePlayerPosition()
{
  Settings().SetPlayerPosition(QString::asprintf("%d|%d|%d|%d", x(), y(), width(), height()));
}

void TLumoraMainForm::LeavePlayerMode()
{
  if (!FPlayerMode)
    return;
  // Has to come first, while the window still has its compact place and size.
  savePlayerPosition();
  setWindowFlags(windowFlags() & ~(Qt::FramelessWindowHint | Qt::Tool));
  FClientContainerPanel->show();
  showInformationBrowserBar(FBrowserFrame && FBrowserFrame->GetActiveSubViewNumber() == 5);
  // The maximum is released before the minimum is raised; otherwise the minimum height of 560
  // would stand against a maximum as low as the strip.
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setMinimumSize(kStandardMinimumWidth, kStandardMinimumHeight);
  unsetCursor();
  show();
  // The window area itself: the frame of the restyled window is not known yet.
  if (FSavedBounds.AppliesBounds()) {
    setWindowState(Qt::WindowNoState);
    setGeometry(FSavedGeometry);
  } else {
    // Reached when the saved placement does not set bounds of its own; it then restores the state
    // the window had.
    ApplyWindowPlacement(*this, FSavedBounds);
  }
  FPlayerMode = false;
  Session().SetPlayerMode(false);
  if (FBrowserFrame) {
    FBrowserFrame->RefreshRightSidebar();
    if (QDockWidget *bottom = FBrowserFrame->BottomBar())
      bottom->setWindowTitle(mainformtray::miscTextOr(msBottomBar, "Active Playlist"));
  }
  show();
  ApplyTrayMode();
  if (FTrayIcon)
    FTrayIcon->setToolTip(mainformtray::miscTextOr(FMinimized ? msTrayHintMinimized : msTrayHint, "Lumora Music Manager 2007"));
  if (FTrayMinimizeItem) {
    FTrayMinimizeItem->setVisible(true);
    FTrayStandardModeItem->setVisible(false);
  }
}

// Does not leave the compact mode: it only brings the window to the front. The event filter and
// the tray's double click both end here.
void TLumoraMainForm::PlayerModeDoubleClickHandler()
{
  raise();
  activateWindow();
}

// Returns true when the press was used for moving or resizing, and the filter then keeps it from
// the widget. The cast is good because the filter calls this only for button presses.
bool TLumoraMainForm::playerModePress(QObject *Watched, QEvent *Event)
{
  auto *widget = qobject_cast<QWidget *>(Watched);
  auto *press = static_cast<QMouseEvent *>(Event);
  // The strip moves and resizes the compact window itself.
  if (FPlayerPanel && widget && (widget == FPlayerPanel || FPlayerPanel->isAncestorOf(widget)))
    return false;
  if (!FPlayerMode || !widget || widget->window() != this || press->button() != Qt::LeftButton || !windowHandle())
    return false;
  // The window system carries out the move, which also works where a program may not place its own
  // windows. Its answer is returned, so a press it refuses goes on to the widget.
  switch (CompactPlayerHitTest(size(), mapFromGlobal(press->globalPosition().toPoint()))) {
  case TCompactPlayerHit::Move: return windowHandle()->startSystemMove();
  case TCompactPlayerHit::Resize: return windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
  case TCompactPlayerHit::None: break;
  }
  return false;
}

void TLumoraMainForm::changeEvent(QEvent *Event)
{
  if (Event->type() == QEvent::WindowStateChange) {
    // Compared with FMinimized because state changes also arrive for other reasons, such as
    // maximising; only a real change between minimised and not reaches the tray.
    if (isMinimized() && !FMinimized)
      ApplicationEventsMinimize();
    else if (!isMinimized() && FMinimized)
      ApplicationEventsRestore();
  }
  QMainWindow::changeEvent(Event);
}

void TLumoraMainForm::HotKeyManagerHotKeyPressed(int KeyId)
{
  if (!FActionModule || !L2Global())
    return;
  auto *player = dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer());
  // A negative rating means the key is no rating key. A rating key ends here in any case, also
  // when no file is there to be rated, so it is never tried as a transport command.
  if (const int rating = HotKeyRating(KeyId); rating >= 0) {
    // The player panel rates the playing track, when its file is there.
    const QString file = player ? player->GetFileName() : QString();
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
      if (playerPanelRating())
        playerPanelRating()(rating);
      else if (FPlayerPanel)
        FPlayerPanel->SetRating(rating);
    }
    return;
  }
  // The command depends on the player's state, as one key serves for both playing and pausing. An
  // empty name means the key has no meaning here.
  const QString command = MediaKeyCommand(KeyId, player && player->IsPlaying(), player && player->IsPaused());
  if (command.isEmpty())
    return;
  if (KeyId == mkStop)
    L2Global()->AddPlayerLogLine(QStringLiteral("_VK_MEDIA_STOP"));
  if (QAction *action = FActionModule->FindAction(command); action && action->isEnabled())
    action->trigger();
}

void TLumoraMainForm::RunSystemCommand(const QString &Command)
{
  // Case does not matter, but the whole text has to match; an unknown command is ignored without a
  // message.
  const auto is = [&Command](const char *Name) { return Command.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0; };
  // ApplyJobs goes through the button, so it does nothing while the button is disabled. The two
  // log-mode commands only change the session: the apply button follows at the next ShowProgress.
  if (is("SavePlayerLog"))
    L2Global()->SavePlayerLog();
  else if (is("ApplyJobs"))
    FApplyJobsButton->click();
  else if (is("ActivateLogMode"))
    Session().SetLogStartup(true);
  else if (is("InActivateLogMode"))
    Session().SetLogStartup(false);
  else if (is("DebugJobs")) {
    if (QAction *debug = FBrowserFrame ? FBrowserFrame->FindAction(QStringLiteral("DebugJobsAction")) : nullptr)
      debug->trigger();
  }
}

void TLumoraMainForm::showApplyJobsHint()
{
  // What the button would run first; renewed while the pointer stays on it.
  QToolTip::showText(FApplyJobsButton->mapToGlobal(QPoint(0, FApplyJobsButton->height())),
                     GetPendingJobList().GetDescription(), FApplyJobsButton);
  FLiveHintTimer.start();
}

void TLumoraMainForm::TitleScrollTimerTimer()
{
  auto *player = L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr;
  if (!player || player->GetFileName().isEmpty())
    return;
  TLumoraSession &session = Session();
  const QString text = session.ScrollTitle();
  if (text.isEmpty())
    return;
  // Moves on by one step per tick, every 250 ms. The position is kept in the session beside the
  // text, and takeScrollTitle resets both at each track.
  const int position = NextTitleScrollPos(session.TitleScrollPos(), text);
  session.SetTitleScrollPos(position);
  setWindowTitle(ScrolledTitle(text, position));
}

void TLumoraMainForm::takeScrollTitle()
{
  // The playing track as the title scrolls it: artist and title of the queue's entry, else the
  // file's name.
  auto *player = L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr;
  const QString file = player ? player->GetFileName() : QString();
  QString text = QFileInfo(file).fileName();
  // The queue's entry is used only when it names the very file that is playing. Otherwise it may
  // describe another track, and the file's name stays.
  if (TPLSDataModule *queue = FDataModules ? FDataModules->Playlists() : nullptr)
    if (const TPLSEntryItem *entry = queue->GetNowPlayingList().GetCurrentEntry(); entry && entry->FileName == file) {
      const QString artist = entry->Artist.trimmed(), title = entry->Title.trimmed();
      if (!title.isEmpty())
        text = artist.isEmpty() ? title : artist + QStringLiteral(" - ") + title;
    }
  // The prefix separates the end of the title from its start when it comes round: artist A with
  // title Song scrolls as " *** A - Song". An empty text stays empty, which makes the timer leave
  // the window title alone.
  Session().SetScrollTitle(text.isEmpty() ? QString() : QStringLiteral(" *** ") + text);
  Session().SetTitleScrollPos(0);
}


void TLumoraMainForm::EndSession()
{
  // A window open in its own loop is cancelled first, without the question some windows ask
  // before they close, and the session ends once the command that opened it has returned: closing
  // the program under it would free what that command goes on to use. A window that will not go
  // is left after five seconds.
  QWidget *open = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
  // At most 100 tries at 50 ms each, which are the five seconds. Popups come first, because an
  // open menu may lie over the dialog.
  if (open && FSessionEndWaits < 100) {
    ++FSessionEndWaits;
    // The qualified call runs QDialog's own done() even where the dialog has overridden it, so no
    // override can ask a question or refuse.
    if (auto *dialog = qobject_cast<QDialog *>(open))
      dialog->QDialog::done(QDialog::Rejected);
    else
      open->close();
    // Returning to the event loop lets the window's own loop end and the command that opened it
    // finish. The next try then looks for whatever is still open.
    QTimer::singleShot(50, this, &TLumoraMainForm::EndSession);
    return;
  }
  // The session is ending: what closing saves is saved without asking; pending jobs stay for the
  // next start.
  LogMessage(QStringLiteral("Session end"), llInfo);
  FPendingJobTimer.stop();
  FTitleScrollTimer.stop();
  FStreamEndGuardTimer.stop();
  if (L2Global())
    Session().SetClosing(true);
  try {
    RunClosingWork();
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("Session end: ") + QString::fromUtf8(error.what()), llError);
  }
  // The window closes as File > Exit closes it, so that its views go before the program does.
  FCloseWithoutQuestions = true;
  // closeEvent runs as usual, but asks nothing, and finds the closing work already done when it
  // succeeded above.
  close();
  // Ends whatever loop runs, also one a start still to come would enter.
  auto *ending = new QTimer(this);
  connect(ending, &QTimer::timeout, this, [] { QCoreApplication::exit(0); });
  // exit() only ends a loop that is already running. The repeating timer also catches one that is
  // entered later.
  ending->start(100);
  QCoreApplication::exit(0);
}

void TLumoraMainForm::ApplyJobsButtonClick()
{
  if (!FActionModule)
    return;
  // The changes the background writer has not reached yet are written first, after it stopped.
  if (GetJobList().HasJobs())
    FActionModule->TagWriteBack().ApplyTagBackupFiles();
  // The timer is stopped so that no tick starts another job while this run is under way, and it is
  // only started again if it was running before; while the program closes it stays off.
  const bool timed = FPendingJobTimer.isActive();
  FPendingJobTimer.stop();
  FActionModule->PendingJobs().RunPendingJobs();
  if (timed)
    FPendingJobTimer.start();
  FApplyJobsButton->setEnabled(GetPendingJobList().GetCount() > 0);
}

void TLumoraMainForm::PendingJobTimerTimer()
{
  // The tick is simply lost while tags are written or the session is busy; the next one comes ten
  // seconds later.
  if (Session().ApplyingTags() || Session().Busy())
    return;
  if (FActionModule) {
    // Tag changes of an interrupted write-back go first; the waiting jobs follow one per tick.
    TTagWriteBackActions &writeBack = FActionModule->TagWriteBack();
    if (GetJobList().HasTaggingJob() && writeBack.TagJobList().GetCount() > 0)
      writeBack.RestartTagUpdate();
    else
      FActionModule->PendingJobs().RunFirstPendingJob();
  }
  FApplyJobsButton->setEnabled(GetPendingJobList().GetCount() > 0);
}

// ============================================================================ theme

void TLumoraMainForm::ApplyTheme()
{
  // Turns the three theme settings into what the parts need. It can run before the strip or the
  // frame exists, so both are tested.
  const TMainFormTheme theme =
    ResolveMainFormTheme(Settings().GetTheme(), Settings().GetCustomColorTheme(), Settings().GetPlayerTheme());
  FThemeColorScheme = theme.ColorScheme;
  FPlayerThemeMenuVisible = theme.PlayerThemeMenuVisible;
  if (FPlayerPanel) {
    FPlayerPanel->SetColorThemeMenuVisible(theme.PlayerThemeMenuVisible);
    // Compared first, so the strip does not rebuild its look when nothing has changed.
    if (theme.PlayerColorTheme != FPlayerPanel->ColorTheme())
      FPlayerPanel->SetColorTheme(theme.PlayerColorTheme);
  }
  FThemeColors.clear();
  // The lowest byte is red, then green, then blue, the reverse of the usual notation: 0x0000FF
  // becomes red 255, green 0, blue 0.
  for (TColor color : theme.Colors)
    FThemeColors << QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  TLumoraStyleManager &styles = GetLumoraStyleManager();
  styles.SetThemeName(theme.ToolbarTheme);
  // The name alone changes nothing: the styles are read again here, and the frame can take them
  // over only after that.
  styles.Reload();
  if (FBrowserFrame)
    FBrowserFrame->ApplyStyleChange();
}

// ============================================================================ closing

bool TLumoraMainForm::CanCloseMainWindow()
{
  // Up to three questions, each asked only if the one before allowed closing: closing as such,
  // then running jobs, then waiting ones.
  bool close = askClosingQuestion(GetMiscString(msCloseWindow), mbYes | mbNo, QStringLiteral("CloseMainWindow")) == mrYes;
  if (close && GetJobList().HasJobs())
    close = askClosingQuestion(GetMiscString(msJobsRunning), mbYes | mbNo, QString()) == mrYes;
  if (close && GetPendingJobList().GetCount() > 0) {
    // The answer is kept because RunClosingWork needs it: Yes runs the waiting jobs, No leaves
    // them for the next start, and Cancel keeps the window open.
    FCloseJobsAnswer = askClosingQuestion(GetMiscString(msPendingJobs), mbYes | mbNo | mbCancel, QString());
    close = FCloseJobsAnswer != mrCancel;
  }
  return close;
}

void TLumoraMainForm::closeEvent(QCloseEvent *Event)
{
  // Stopped before the questions are asked, since their dialogs run the event loop and a tick
  // could start a job behind them. It goes on when the user decides to stay.
  FPendingJobTimer.stop();
  if (!L2Global() || !FActionModule) {
    // A window whose start ended early has nothing to save and closes at once.
    Event->accept();
    return;
  }
  if (!FCloseWithoutQuestions && !CanCloseMainWindow()) {
    Event->ignore();
    FPendingJobTimer.start();
    return;
  }
  FTitleScrollTimer.stop();
  FStreamEndGuardTimer.stop();
  Session().SetClosing(true);
  // If the closing work throws, the user is told and the window stays open. As the work marks
  // itself done only at its end, a later attempt does it again.
  try {
    RunClosingWork();
  } catch (const std::exception &error) {
    MessageDlg(QStringLiteral("Close::Exception: ") + QString::fromUtf8(typeid(error).name()) + ' ' +
                 QString::fromUtf8(error.what()),
               mtInformation, mbOK);
    Event->ignore();
    return;
  }
  Event->accept();
}

// The queue comes first, then the window state and the quick edits, and the waiting jobs and the
// temporary files at the end. It is reached from closeEvent, from EndSession and from the session
// manager's request, and does its work only until it has succeeded once.
void TLumoraMainForm::RunClosingWork()
{
  if (FCloseDone || !FActionModule)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Gives the cursor back on every way out, also when one of the steps throws.
  struct TRestoreCursor
  {
    ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restoreCursor;
  SetPanel(0, 0, GetMiscString(msClosing), -1);
  SetPanel(0, 0, GetMiscString(msSaveQueue), 67);
  saveQueue();
  SetPanel(0, 0, QStringLiteral("Housekeeping Database"), -1);
  LogMessage(QStringLiteral("MainFormClose"), llBegin);
  if (TPlayerHost *host = TPlayerHost::Get(); host && host->LastFM())
    host->LastFM()->StopTimer();
  if (FRemoteControl)
    FRemoteControl->NotifyClosing();
  saveWindowState();
  LogMessage(QStringLiteral("Registry"), llInfo, true);
  // The albums of the quick edits are regrouped before the program goes.
  TTagEditorActions::FlushQuickEdits();
  // Jobs the user did not ask to run now stay for the next start.
  if (FCloseJobsAnswer == mrYes && GetPendingJobList().GetCount() > 0)
    if (const auto &apply = L2SelectionOwners().ApplyPendingJobs)
      apply();
  deleteSessionFiles();
  LogMessage(QStringLiteral("Cleaned up session files"), llInfo, true);
  // Set only here, after all steps, so that a run broken off by an exception can be repeated.
  FCloseDone = true;
  LogMessage(QStringLiteral("MainFormClose"), llEnd);
}

void TLumoraMainForm::saveWindowState()
{
  // Closed as the compact player, the window keeps the bounds it had before it.
  if (FPlayerMode)
    savePlayerPosition();
  // The last view is stored only when the browser frame is on top and a view is active; otherwise
  // the earlier value is kept.
  Settings().SetWindowOptions(FormatWindowPlacement(FPlayerMode ? FSavedBounds : CurrentWindowPlacement(*this)));
  if (GlobalViewManager().GetActiveViewName() == QLatin1String("LumoraBrowserViewFrame") && FBrowserFrame)
    if (const int number = FBrowserFrame->GetActiveSubViewNumber(); number > 0)
      Settings().SetLastView(number);
}

void TLumoraMainForm::deleteSessionFiles()
{
  const QString folder = L2Global()->GetTempFolder();
  // An empty path would make QDir work in the current directory, and the loop below would delete
  // files there.
  if (folder.isEmpty())
    return;
  QDir dir(folder);
  // Only files whose names begin with a tilde go, hidden ones included; subfolders stay. Emptying
  // the whole folder is a separate step in the destructor that depends on a setting.
  for (const QString &name : dir.entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden | QDir::System))
    dir.remove(name);
}

void TLumoraMainForm::BringToFront(const QString &ActivationToken)
{
  if (isMinimized())
    showNormal();
  show();
  raise();
  // Under Wayland a window may come to the front only with a token from the program the user is
  // working in. Qt reads it from this variable, so it has to be set before the activation is asked
  // for.
  if (!ActivationToken.isEmpty())
    qputenv("XDG_ACTIVATION_TOKEN", ActivationToken.toUtf8());
  activateWindow();
  if (QWindow *window = windowHandle())
    window->requestActivate();
}

// ============================================================================ the player strip

void TLumoraMainForm::createPlayerPanel()
{
  // The callbacks are filled in before the strip exists, so those that need it read FPlayerPanel
  // at the call. Without an action module or data modules they fall back on null, -1 or an empty
  // value.
  TInternalPlayerFrame::TServices services;
  services.Action = [this](const QString &Name) { return FActionModule ? FActionModule->FindAction(Name) : nullptr; };
  services.FillPlaylistMenus = [this](QMenu *Add, QMenu *Play, QMenu *Smart) {
    if (!FActionModule)
      return;
    FActionModule->PlaylistMenus().FillAddToPlaylistMenu(Add, Play, false, true);
    FActionModule->PlaylistMenus().FillSmartPlaylistMenu(Smart);
  };
  services.EditTags = [this](const QString &File, int DetailId, bool Spreadsheet) {
    if (!FActionModule)
      return;
    // The spreadsheet works on a list, so the single file is wrapped in one; the normal tag editor
    // takes the file directly.
    if (Spreadsheet) {
      TToolFileList files;
      files.AddFile(File, DetailId, false);
      FActionModule->TagEditors().EditFilesInSpreadsheet(files);
      return;
    }
    FActionModule->TagEditors().EditFileInTagEditor(File, DetailId);
  };
  services.DetailIdByFileName = [this](const QString &File) {
    return FDataModules ? FDataModules->Collection().GetDetailIdByFileName(File) : -1;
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
    // Changing a window flag hides the window. It is shown again only if it was visible before, so
    // the setting does not bring up a window that sits in the tray.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, OnTop);
    if (shown)
      show();
  };
  // Rating, genre, popularity and quality of the playing track, from the stars and the menus.
  TPlayerTrackEdits::TServices edits;
  if (FDataModules) {
    edits.Collection = &FDataModules->Collection();
    edits.Management = &FDataModules->Management();
    edits.Queue = dynamic_cast<TLumoraPLSDataModule *>(FDataModules->Playlists());
    edits.AlbumView = &FDataModules->AlbumView();
  }
  // Without an action module there is no party mode to forbid anything, so the answer is yes.
  edits.PartyModeAccess = [this] { return !FActionModule || FActionModule->CheckPartyModeAccess(); };
  edits.Refresh = [this](bool KeepCounters) {
    if (FPlayerPanel)
      FPlayerPanel->UpdatePosition(true, KeepCounters);
  };
  // Shared by the callbacks below, each of which holds a share, so it lives as long as the strip
  // keeps them.
  auto trackEdits = std::make_shared<TPlayerTrackEdits>(std::move(edits));
  const auto playing = [] { return L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr; };
  // The player is looked up at each use, because it can be replaced while the strip lives. Without
  // one the edit reports false, and the same holds for genre, popularity and quality.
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
    // -1 means that the playing track has no album; the folder is then empty and not just a slash.
    return album == -1 ? QString() : LumoraPaths::WithSlash(trackEdits->AlbumFolder(album));
  };
  services.SetPicture = [this, trackEdits, playing](const QString &File) {
    TAbstractPlayer *player = playing();
    const int album = player ? trackEdits->PlayingAlbum(*player) : -1;
    const TNowPlayingData data = GetNowPlayingMetaDataManager().Data();
    // The picture is stored first, and the strip is only touched when that succeeded, so it never
    // shows a picture the album did not get.
    if (album == -1 || !trackEdits->SetAlbumPicture(album, File, true, data.Artist, data.Album))
      return false;
    // The strip shows the new picture at once.
    QString stored;
    FDataModules->Management().GetAlbumPictureOfTrack(trackEdits->DetailIdOf(*player), stored);
    const QImage picture = FDataModules->AlbumView().LoadAlbumPictureImage(album);
    if (FPlayerPanel && !picture.isNull())
      FPlayerPanel->SetAlbumPicture(QPixmap::fromImage(picture), stored);
    return true;
  };
  services.RemovePicture = [this, trackEdits, playing] {
    TAbstractPlayer *player = playing();
    const int album = player ? trackEdits->PlayingAlbum(*player) : -1;
    // The conditions run from left to right: without an album nothing is asked, and nothing is
    // removed without a Yes.
    if (album == -1 || MessageDlg(GetMiscString(162), mtConfirmation, mbYes | mbNo) != mrYes ||
        !trackEdits->RemoveAlbumPicture(album))
      return false;
    if (FPlayerPanel)
      FPlayerPanel->ShowNoPicture();
    return true;
  };
  services.GenreRows = [this] {
    return FDataModules ? TPlayerTrackEdits::ReadGenreMenuRows(FDataModules->DatabaseSession()) : TGenreMenuRows();
  };
  FPlayerPanel = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TInternalPlayerFrame>(true, services);
  FPlayerPanel->SetColorTheme(Settings().GetPlayerTheme());
  // Completes the action that buildMenus made disabled. The strip is the receiver, so the
  // connection ends with it.
  if (auto *copy = findChild<QAction *>(QStringLiteral("CopyNowPlayingInformationAction"), Qt::FindDirectChildrenOnly)) {
    copy->setEnabled(true);
    connect(copy, &QAction::triggered, FPlayerPanel, &TInternalPlayerFrame::CopyNowPlayingInformation);
  }
  // The compact player is one command of the Player menu away.
  if (QMenu *menu = FBrowserFrame ? FBrowserFrame->MainMenu(QStringLiteral("PlayerMenu")) : nullptr) {
    menu->addSeparator();
    menu->addAction(FPlayerPanel->FindOwnAction(QStringLiteral("PlayerModeAction")));
  }
  TNowPlayingMetaDataManager &metadata = GetNowPlayingMetaDataManager();
  // The metadata is read elsewhere and reaches metaDataReady once it is complete; that is where
  // the strip gets the new track.
  connect(&metadata, &TNowPlayingMetaDataManager::TrackReady, this, &TLumoraMainForm::metaDataReady);
}

void TLumoraMainForm::hookStreamTitle()
{
  // The built-in player's stream titles (already in the session) reach the strip.
  if (TBassPlayer *builtIn = TPlayerHost::Get() ? TPlayerHost::Get()->BuiltInPlayer() : nullptr)
    builtIn->OnStreamTitle = [this](const QString &Title) {
      if (FPlayerPanel)
        FPlayerPanel->StreamTitleChanged(Title);
    };
}

void TLumoraMainForm::metaDataReady(const TMetaDataCacheResult &Result)
{
  // Streams have no album row, so they show the station's current title and no picture.
  if (!FPlayerPanel)
    return;
  if (Result.IsStream) {
    FPlayerPanel->StreamTitleChanged(Session().StreamTitle());
    FPlayerPanel->ShowNoPicture();
    return;
  }
  bool loaded = false;
  // The picture is set before TrackChanged(), which is told whether one was found. An album
  // without a readable picture counts as none.
  if (Result.AlbumId >= 0 && FDataModules) {
    const QImage picture = FDataModules->AlbumView().LoadAlbumPictureImage(Result.AlbumId);
    if (!picture.isNull()) {
      FPlayerPanel->SetAlbumPicture(QPixmap::fromImage(picture), Result.PictureFile);
      loaded = true;
    }
  }
  FPlayerPanel->TrackChanged(loaded, Result.PictureFile);
}

void TLumoraMainForm::playerPanelEvent(quint8 Code)
{
  // Passes player events on to the strip. Whatever depends on the player host having dealt with
  // the same event is put off with a zero timer and looks up its pointers again when it runs.
  TInternalPlayerFrame *strip = FPlayerPanel;
  auto *player = L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr;
  if (!strip)
    return;
  switch (Code) {
  case evTrackChange:
    // The player host reads the new track's data; the strip shows it once it is ready.
    strip->EnableSliders(true);
    if (player && player->GetFileName().isEmpty())
      strip->ShowNoTrack();
    break;
  case evPlayerTimer: strip->UpdatePosition(false, false); break;
  case evVolumeChanged: strip->VolumeChanged(); break;
  case evPlayerOutsideChange:
    // While the user drags the volume slider the strip does not take over changes from outside,
    // which would pull it from under the pointer.
    if (!strip->VolumeSlider()->IsTracking())
      strip->VolumeChanged();
    break;
  case evPlayerState: strip->PlayerStateChanged(); break;
  case evNoTrack: strip->ShowNoTrack(); break;
  case evQueueRearranged: strip->RefreshQueuePlace(); break;
  case evPlayEnd:
    // Only an end for good: a track the player moves on from by itself goes on in the strip.
    QTimer::singleShot(0, this, [this] {
      // By now the player has either gone on to the next track or really stopped. Only in the
      // second case are the strip and the window title put back.
      auto *current = L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr;
      if (FPlayerPanel && current && PlayerEndedForGood(*current)) {
        FPlayerPanel->PlaybackEnded();
        setWindowTitle(applicationTitle());
      }
    });
    break;
  case evPlayerTypeChanged:
    // After the player host has made the new player.
    QTimer::singleShot(0, this, [this] {
      if (!FPlayerPanel)
        return;
      // The callback belongs to the player object, so a newly made player starts without it and
      // has to be hooked again.
      hookStreamTitle();
      FPlayerPanel->UpdateSettings();
      FPlayerPanel->SetEqualizerAvailable(L2Global()->IsInternalPlayer());
      FPlayerPanel->ShowNoTrack();
    });
    break;
  default: break;
  }
}
