/*
 * Builds, runs and takes down the main window. The constructor makes status bars and menus, then
 * the data modules, the browser frame, the player panel and the services that listen to the
 * desktop; it returns early without a global object or a database, so later code tests its
 * pointers. The rest of the start waits in FormActivate for the first activation. From then on
 * timers drive idle saving, pending jobs and the scrolling title. Closing, SIGTERM and the
 * desktop's session end all pass through RunClosingWork, which does nothing once it has completed.
 * The destructor frees users before what they use.
 */
#include "shell/mainwindow/LumoraMainFormUnit.h"

#include "shell/mainwindow/MainWindowInternals.h"
#include "core/seams/HookSetUnit.h"
#include "player/DesktopAlertUnit.h"
#include "player/NowPlayingFrameUnit.h"
#include "player/NowPlayingAutoEnqueueUnit.h"
#include "management/collection/SelectDBTrackFormUnit.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/BrowserFrameCommandsUnit.h"
#include "browser/artist/ArtistBrowserFrameUnit.h"
#include "infobrowser/editing/EditArtistInfoFormUnit.h"
#include "infobrowser/nowplaying/EARFrameUnit.h"
#include "infobrowser/view/MIBFrameUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/settings/DesktopGeometryUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2EditionUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraEventWatchUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "management/adding/AddFilesContext.h"
#include "management/adding/AddMusicWizardUnit.h"
#include "management/adding/PlayerImportersUnit.h"
#include "management/reports/ReportWizardUnit.h"
#include "platform/AdoConnection.h"
#include "platform/FileOps.h"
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
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/mainwindow/MainWindowSeamsUnit.h"
#include "shell/mainwindow/MainMenusUnit.h"
#include "shell/mainwindow/MainFormPlacementUnit.h"
#include "shell/services/PlayerHostUnit.h"
#include "shell/services/RemoteControlUnit.h"
#include "shell/ExceptionNotifyUnit.h"
#include "shell/dialogs/BugReportFormsUnit.h"
#include "shell/IdleWorkUnit.h"
#include "platform/ipc/TerminationSignal.h"
#include "shell/services/LumoraControllerUnit.h"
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
#include "browser/artist/ArtistDBItemClassUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/album/FBFileListUnit.h"
#include "browser/album/ThumbnailBrowserActionsUnit.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/search/SimpleSearchBrowserViewFrameUnit.h"
#include "playlists/PlaylistFrameUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "plugins/downloads/MassAlbumGetterFormUnit.h"
#include "plugins/downloads/PluginQueryExFormUnit.h"
#include "shell/actions/BatchTagActionsUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/progress/JobListUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/MarqueeBarUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/look/ThemeIconsUnit.h"
#include "ui/controls/VXAGraphicSlider.h"
#include "ui/views/ViewManagerUnit.h"

#include <algorithm>
#include <QThreadPool>
#include <QCursor>
#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QLineEdit>
#include <QSessionManager>
#include <QApplication>
#include <QDialog>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include "shell/mainwindow/CollectionStateUnit.h"
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>

// The built-in copy of the program's icon (a resource of this static library).
static void initShellIcons() { Q_INIT_RESOURCE(ShellIcons); }

namespace {

// A static inside a function exists from its first use, so SetClock may run before other statics
// are set up. While the function is empty, Now returns the system's time.
std::function<QDateTime()> &mainFormClock()
{
  static std::function<QDateTime()> current;
  return current;
}

TLumoraMainForm::TStartupWindows &startupWindows()
{
  // The registration below refers to this object. Statics of a function are destroyed in reverse
  // order, so declaring the windows first keeps them alive longer than the registration.
  static TLumoraMainForm::TStartupWindows windows;
  static THookSetRegistration windowsAnnounced{QStringLiteral("TLumoraMainForm::TStartupWindows"), windows};
  return windows;
}

std::function<void(TLumoraBrowserViewFrame::THooks &)> &frameHooks()
{
  // Empty until SetBrowserFrameHooks fills it. The constructor reads it once, just before it makes
  // the browser frame, so a function installed later has no effect on that window.
  static std::function<void(TLumoraBrowserViewFrame::THooks &)> fill;
  return fill;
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
  // An installed question function replaces each of the ways below, including the lookup of
  // switched-off questions.
  if (question())
    return question()(Text, Buttons, DSAIdent);
  // Questions without an identifier skip this block and are put each time; the two about jobs are
  // of that kind. A question the user has switched off counts as answered with yes, in the second
  // case without any dialog.
  if (!DSAIdent.isEmpty()) {
    if (dynamic_cast<TLumoraMessageBoxService *>(InstalledMessageBoxService()))
      return DSAMessageDlgEx(Text, mtConfirmation, Buttons, 0, QString(), DSAIdent, mrYes);
    if (!DSAIdentsGetState(QString(), DSAIdent))
      return mrYes;
  }
  return MessageDlg(Text, mtConfirmation, Buttons);
}

} // namespace

void TLumoraMainForm::SetClock(std::function<QDateTime()> Clock) { mainFormClock() = std::move(Clock); }

QDateTime TLumoraMainForm::Now() { return mainFormClock() ? mainFormClock()() : QDateTime::currentDateTime(); }

void TLumoraMainForm::SetStartupWindows(TStartupWindows Windows) { startupWindows() = std::move(Windows); }

void TLumoraMainForm::SetQuestion(TQuestion Question) { question() = std::move(Question); }

void TLumoraMainForm::SetBrowserFrameHooks(std::function<void(TLumoraBrowserViewFrame::THooks &)> Fill)
{
  frameHooks() = std::move(Fill);
}

// ============================================================================ construction

TLumoraMainForm::TLumoraMainForm(QWidget *Parent) : QMainWindow(Parent)
{
  LogMessage(QStringLiteral("MainFormConstructor"), llBegin);
  setObjectName(QStringLiteral("LumoraMainForm"));
  setWindowTitle(applicationTitle());
  // The program's own icon of the hicolor theme; before it is installed, the copy built in. The
  // copy stays out of ":/icons", the theme loader's own search path: a hicolor folder there would
  // have every theme lookup test each of hicolor's hundreds of folders in the resources, which
  // have no icon cache to skip them.
  initShellIcons();
  setWindowIcon(
      QIcon::fromTheme(QStringLiteral("lumorastudio"), QIcon(QStringLiteral(":/programicon/lumorastudio.svg"))));
  setMinimumSize(790, 560);
  resize(1024, 700);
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
  FLiveHintTimer.setSingleShot(true);
  FLiveHintTimer.setInterval(kLiveHintInterval);
  // A chain that ends by itself: showApplyJobsHint starts this timer again, so the hint is renewed
  // while the pointer is over the visible button. Once it has left or the button is hidden, the
  // tick does nothing and no further one follows.
  connect(&FLiveHintTimer, &QTimer::timeout, this, [this] {
    if (FApplyJobsButton && FApplyJobsButton->isVisible() &&
        FApplyJobsButton->rect().contains(FApplyJobsButton->mapFromGlobal(QCursor::pos())))
      showApplyJobsHint();
  });

  FStreamEndGuardTimer.setInterval(kStreamEndGuardInterval);
  // The timer stops itself at its first tick, so while it is active less than one interval has
  // passed since it was started.
  connect(&FStreamEndGuardTimer, &QTimer::timeout, &FStreamEndGuardTimer, &QTimer::stop);

  auto *client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientPanel"));
  auto *clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  clientLayout->setSpacing(0);
  FClientContainerPanel = new QWidget(client);
  FClientContainerPanel->setObjectName(QStringLiteral("ClientContainerPanel"));
  clientLayout->addWidget(FClientContainerPanel, 1);
  FInternalPlayerEmbedPanel = new QWidget(client);
  FInternalPlayerEmbedPanel->setObjectName(QStringLiteral("InternalPlayerEmbedPanel"));
  FInternalPlayerEmbedPanel->setFixedHeight(50);
  new QVBoxLayout(FInternalPlayerEmbedPanel);
  FInternalPlayerEmbedPanel->layout()->setContentsMargins(0, 0, 0, 0);
  clientLayout->addWidget(FInternalPlayerEmbedPanel);
  setCentralWidget(client);
  buildStatusBars();
  // The bar was made without a parent. Adding it to the layout gives it to the client panel, which
  // then owns it and places it below the player.
  clientLayout->addWidget(FMIBStatusBar);
  buildMenus();
  FMinimized = false;

  if (auto *events = TLumoraApplicationEventManager::Get())
    events->AddListener(this);
  // Without the global object the window keeps its panels, status bars and menus, and no data
  // modules, views or services are made.
  TL2Global *global = L2Global();
  if (!global)
    return;

  LogMessage(QStringLiteral("Create Datamodules"), llInfo);
  // On failure FEndsAtOnce is already set and the rest of the construction, which relies on the
  // modules, is skipped.
  if (!createDataModules())
    return;

  // Done before the views are made, so that no view holds an album or entry this deletes.
  if (Settings().GetHousekeepDatabase())
    housekeepDatabase();
  Splash(4);
  LogMessage(QStringLiteral("Create Capitalizer"), llInfo, true);
  setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
  LogMessage(QStringLiteral("System fonts"), llInfo, true);
  Splash(5);
  LogMessage(QStringLiteral("App. Init"), llInfo, true);
  // Tells event to arm the fallback when the window is shown, and FormActivate that the second
  // half of the start is still to do.
  FFirstActivatePending = true;
  LogMessage(QStringLiteral("Extend sysmenu"), llInfo, true);
  LogMessage(QStringLiteral("HTML Help Created"), llInfo, true);
  LogMessage(QStringLiteral("HTML Help Assigned"), llInfo, true);

  GlobalViewManager().SetHost(FClientContainerPanel);
  LogMessage(QStringLiteral("Register View Manager"), llInfo);
  Splash(6);
  LogMessage(QStringLiteral("Create TLumoraBrowserViewFrame"), llInfo, true);

  // The frame takes what it needs from the program through these hooks. The lambdas read
  // FAlbumBrowser and FMIBFrame when they run instead of capturing their present values, because
  // the views are created further down.
  TLumoraBrowserViewFrame::THooks hooks;
  hooks.Collection = &FDataModules->Collection();
  hooks.FocusedAlbumItem = [this]() -> TLumoraEventObject * {
    return FAlbumBrowser ? FAlbumBrowser->GetFocusedAlbum() : nullptr;
  };
  hooks.MayCustomizeToolbar = [this] { return FActionModule->CheckPartyModeAccess(); };
  hooks.ListCommands = [this] { return FActionModule->Actions(); };
  hooks.FlushQuickTagEditorCache = &TTagEditorActions::FlushQuickEdits;
  hooks.ShowInformation = [](const QString &Text) { MessageDlg(Text, mtInformation, mbOK); };
  hooks.SearchInformationBrowser = [this](int Kind, const QString &Text) {
    const TFindMoreFromSameHelper request(Kind, Text);
    if (FMIBFrame)
      FMIBFrame->FindMoreFromSame(&request);
  };
  // An installed function sees the filled hooks and may replace any of them; this has to happen
  // before the frame is constructed from them.
  if (frameHooks())
    frameHooks()(hooks);
  FBrowserFrame = new TLumoraBrowserViewFrame(hooks);
  FBrowserFrame->setParent(this);
  FBrowserFrame->hide();
  FBrowserFrame->Commands().SetTrackListKindActions(FActionModule->ViewDetailsAction(),
                                                    FActionModule->ViewThumbnailsAction());
  FBrowserFrame->Commands().SetListActionLookup(
      [this](const QString &Name) { return FActionModule->FindAction(Name); });
  GlobalViewManager().AddView(FBrowserFrame, QStringLiteral("LumoraBrowserViewFrame"), 0);
  FViews.CreateViews();
  FActionsLink.LinkActionList();
  if (QMenu *player = FBrowserFrame->MainMenu(QStringLiteral("PlayerMenu"))) {
    QAction *equalizer = player->addAction(QStringLiteral("Equalizer..."));
    equalizer->setObjectName(QStringLiteral("EqualizerAction"));
    // The host is looked up at each click, since it is made in FormActivate and the menu entry
    // exists before that.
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
  // View number 5 brings up the information browser's status bar and menus; a change to any other
  // number brings the main ones back.
  connect(FBrowserFrame, &TLumoraBrowserViewFrame::NavigationViewChanged, this,
          [this](int Number) { showInformationBrowserBar(Number == 5); });
  Splash(7);
  Splash(8);

  // The built-in player panel, registered after the frame's views.
  FPlayerStrip.CreatePlayerPanel();
  FInternalPlayerEmbedPanel->layout()->addWidget(FPlayerPanel);
  FInternalPlayerEmbedPanel->setVisible(Settings().GetPlayerVisible());
  // The check mark is set before the toggled signal is connected, so restoring the stored state
  // does not write the setting again.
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
  global->Session().SetMainFormBuilt(true);

  LogMessage(QStringLiteral("Setup hotkeys"), llInfo);
  TMainWindowSeams::InstallSelectionOwners(*this);
  // Other programs steer the window from now on; until the first activation every message is
  // answered with 0.
  FRemoteControl = std::make_unique<TRemoteControl>(*this, *FActionModule);
  FRemoteControl->Listen();
  // The end of the desktop session and SIGTERM save what closing saves, without questions.
  FTermination = std::make_unique<TTerminationSignal>();
  connect(FTermination.get(), &TTerminationSignal::Requested, this, &TLumoraMainForm::EndSession);
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
    // An exception must not leave a slot that Qt calls, so it ends here in the journal. When the
    // work succeeds, a close that follows finds it done and does not repeat it.
    try {
      RunClosingWork();
    } catch (const std::exception &error) {
      LogMessage(QStringLiteral("Session end: ") + QString::fromUtf8(error.what()), llError);
    }
  });
  TMainWindowSeams::InstallExceptionHooks(*this);
  // Other programs of the user drive it over the session bus.
  FController = std::make_unique<TLumoraController>(*this, *FActionModule);
  FController->Register();
  // The pages can be handed the controller only now that it exists. Each pointer is tested,
  // because a page need not have been made.
  if (FSummary)
    FSummary->External()->SetAutomation(FController.get());
  if (FEARFrame)
    FEARFrame->External()->SetAutomation(FController.get());
  if (FInformationPages)
    FInformationPages->External()->SetAutomation(FController.get());
  // The media keys arrive as an MPRIS player's methods.
  FHotKeys = std::make_unique<THotKeyDispatcher>([this](int Key) { FTray.HotKeyManagerHotKeyPressed(Key); },
                                                 [] { return Session().Busy(); });
  // The player is fetched at each call and not captured. While there is none, or it is not a
  // TAbstractPlayer, the volume reads as 0.
  FMediaKeys = std::make_unique<TMprisMediaKeys>(*FHotKeys, [] {
    auto *player = L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr;
    return player ? player->GetVolume() : 0;
  });
  // The program's own chords are key grabs on the X11 display; other platforms have none.
  FX11HotKeys = std::make_unique<TX11HotKeys>(*FHotKeys);
  if (Settings().GetUseHotkeys())
    FTray.RegisterHotKeys();
  // Media coming and going: the music library's drives follow the mount table.
  FMountWatch = std::make_unique<TMountWatch>();
  connect(FMountWatch.get(), &TMountWatch::Changed, this, [this] { FEvents.DeviceChange(); });
  FTray.BuildTrayIcon();

  LogMessage(QStringLiteral("Before Set Theme"), llInfo, true);
  // Comes after the browser frame and the player panel, because ApplyTheme passes over whichever
  // of the two does not exist yet.
  ApplyTheme();
  LogMessage(QStringLiteral("Theme Init"), llInfo, true);
  FBrowserFrame->RefreshRightSidebar();
  NotifyLumoraEvent<TLumoraApplicationEventManager>(evThemeChanged, -1, nullptr);
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
  // Set a second time, so that the title is the one applicationTitle gives, whatever the
  // translation of the form made of it.
  setWindowTitle(applicationTitle());
  LogMessage(QStringLiteral("Adjusted Theme"), llInfo, true);

  const int mode = Settings().GetQuickBrowseMode();
  FQuickBrowse->ContextModeChange(mode);
  // Modes count from 1 and the group's actions from 0, so mode 1 checks the first action and mode
  // 3 the third. The mode is read back from FQuickBrowse, because that is the one in force after
  // ContextModeChange.
  FQuickBrowseGroup->actions().at(FQuickBrowse->Mode() - 1)->setChecked(true);
  FApplyJobsButton->setVisible(Session().LogStartup());
  LogMessage(QStringLiteral("MainFormConstructor"), llEnd);
}

// Creates the modules in the order they need each other and opens both databases. Returns false
// with FEndsAtOnce set when the system database or the music database is not there; FActionModule
// has then not been made, which is how closeEvent and the destructor recognise an unfinished
// start. Lambdas passed on before that point look the action module up when they run.
bool TLumoraMainForm::createDataModules()
{
  TL2Global &global = *L2Global();
  LogMessage(QStringLiteral("Create Data Modules"), llBegin);
  FResources = std::make_unique<TResourceDataModule>();
  FResources->LoadShellIcons();
  TMainWindowSeams::InstallResources(*this);
  global.SetMainForm(this);
  LogMessage(QStringLiteral("Owner Set"), llInfo, true);
  LogMessage(QStringLiteral("LastKnownDB: ") + Settings().GetRecentDatabase(), llInfo, true);
  FDataModules = ILumoraDataModules::Make();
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
  // Tried after the system database. Its failure ends the start in the same way, but is journalled
  // as an error.
  if (!FDataModules->Collection().Startup()) {
    LogMessage(QStringLiteral("Music database not connected."), llError);
    FEndsAtOnce = true;
    return false;
  }
  // The track folders come from the collection, so this has to wait until the collection is open.
  finishInterruptedSaves(FDataModules->Collection().GetTrackFolders());
  // The queue of the last run does not belong to a database made new at this start.
  try {
    // Reads NewDatabaseCreated before RegisterActiveDatabase, further down, sets it back to false.
    // With the two swapped, the old queue would also be taken over into a new database. The lambda
    // tests FActionModule, which is created a few lines later.
    FDataModules->CreatePlaylists(!Session().NewDatabaseCreated(),
                                  [this] { return FActionModule ? FActionModule->GetCurrentTagJobFile() : QString(); });
  } catch (const std::exception &error) {
    // The start goes on without playlists, so users of Playlists() in this window test the pointer
    // first.
    LogMessage(QStringLiteral("Playlists: ") + QString::fromUtf8(error.what()), llError);
  }
  RegisterActiveDatabase(FDataModules->System(), FDataModules->DatabaseSettings(), Session(),
                         FDataModules->Collection().DBEConnection().Info());
  FInstalledArtistEditor = TMainWindowSeams::InstallArtistEditor(*this);
  FActionModule = new TActionDataModule(this);
  FEvents.ShowOpenCollection();
  LogMessage(QStringLiteral("Create Data Modules"), llEnd);
  return true;
}

// What saves that a kill or a power cut ended left behind: a file they were writing in place gets
// its old content back, and their temporary files beside the collection's files go. On a thread of
// the pool, away from the window's start; a save that writes in place meanwhile waits for the first.
void TLumoraMainForm::finishInterruptedSaves(const QStringList &Folders)
{
  // The lambda holds its own copy of the folders and does not touch the window, so it may go on
  // running after the window has gone.
  QThreadPool::globalInstance()->start([Folders] {
    QStringList failures;
    for (const QString &file : LumoraFileOps::FinishInterruptedWrites(&failures))
      LogMessage(QStringLiteral("The save of %1 did not finish before the program ended: its old content was put back")
                     .arg(file),
                 llWarning);
    for (const QString &failure : std::as_const(failures))
      LogMessage(failure, llError);
    // Runs after the old contents have been put back, so the clearing of temporary files follows
    // the restoring within the same task.
    LumoraFileOps::RemoveInterruptedReplacementsIn(Folders);
  });
}

// Enters the open collection in the system database and marks it as the current one if it is also
// the one the settings name. The flag for a new database is cleared first, whatever happens next.
// An exception is journalled and not passed on, so the start continues without the entry.
void RegisterActiveDatabase(TStandardDatabaseDataModule &System, IDatabaseSettings &Database, TLumoraSession &Session,
                            const TAdoConnectionInfo &Open)
{
  try {
    Session.SetNewDatabaseCreated(false);
    // The collection that is open, which is the settings' one unless the start fell back to
    // another (the local file instead of a server away, a new file instead of a damaged one).
    const int type = TDatabaseConnection::TypeOfEngine(Open.Engine);
    // A file collection is entered by its file name, without server data. For a server, the port
    // is passed on for MySQL and given as 0 for SQL Server. An engine of any other type is not
    // entered.
    if (Open.Engine == TAdoEngine::SQLite)
      System.RegisterActiveDatabase(Open.FileName, dtFile, QString(), QString(), QString(), 0);
    else if (type == dtSQLServer || type == dtMySQL)
      System.RegisterActiveDatabase(Open.DatabaseName, type, Open.HostName, Open.UserName, Open.Password,
                                    type == dtMySQL ? Open.Port : 0);
    // Suppose the settings name a server collection and the start fell back to a local file: the
    // types differ, so this is false and the settings' collection is not marked as active. Files
    // are compared as QFileInfo, so two spellings of one path count as equal.
    const bool settingsOne = type == Database.GetDatabaseType() &&
                             (type == dtFile ? QFileInfo(Open.FileName) == QFileInfo(Database.GetRecentDatabase())
                                             : Open.DatabaseName == Database.GetDatabaseName() &&
                                                   Open.HostName == Database.GetDatabaseServerName());
    if (settingsOne)
      System.MarkCurrentDatabaseActive(Database);
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("Register database: ") + QString::fromUtf8(error.what()), llError);
  }
}

void TLumoraMainForm::housekeepDatabase()
{
  Splash(12);
  try {
    // An exception here also skips the purge that follows. It is journalled, and the start goes on
    // with the collection as it is.
    FDataModules->Management().DeleteEmptyAlbums(false);
    FDataModules->Collection().PurgeUnusedEntries();
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("Housekeeping: ") + QString::fromUtf8(error.what()), llError);
  }
}

// Makes the window's own bar and the information browser's bar, of which showInformationBrowserBar
// shows one at a time. FPanels gets its slots 0, 2 and 3 here; the Cancel button stands where
// panel 1 would be. The widths 390 and 250 come back in fitStatusPanels and must be changed in
// both places.
void TLumoraMainForm::buildStatusBars()
{
  FMainStatusBar = new QStatusBar(this);
  FMainStatusBar->setObjectName(QStringLiteral("MainStatusBar"));
  FMainStatusBar->setSizeGripEnabled(true);
  auto label = [](QWidget *Parent, const char *Name, int Width) {
    auto *l = new QLabel(Parent);
    l->setObjectName(QLatin1String(Name));
    // A width of 0 leaves the label free to grow, which panel 3 needs in order to take the
    // remaining space.
    if (Width > 0)
      l->setFixedWidth(Width);
    // Track names and messages may contain characters that look like markup; plain text shows them
    // as they are.
    l->setTextFormat(Qt::PlainText);
    return l;
  };
  FPanels[0] = label(FMainStatusBar, "MainStatusPanel0", 390);
  FStatusBarButton = new QPushButton(QStringLiteral("Cancel"), FMainStatusBar);
  FStatusBarButton->setObjectName(QStringLiteral("StatusBarButton"));
  FStatusBarButton->setFixedSize(48, 18);
  FStatusBarButton->setEnabled(false);
  // Both Cancel buttons run the same handler, read at the click, so whichever bar is visible stops
  // the same work.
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
  // The stretch factor of 1 lets this panel absorb the width the others leave; fitStatusPanels
  // sets its lower limit.
  FMainStatusBar->addWidget(FPanels[3], 1);
  FCollectionPanel = new TCollectionStatePanel(FMainStatusBar);
  FMainStatusBar->addPermanentWidget(FCollectionPanel);
  FMainStatusBar->addPermanentWidget(FApplyJobsButton);
  FStatusBarButton->hide();
  setStatusBar(FMainStatusBar);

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
  const char *transport[][2] = {{"Previous", "media-skip-backward"},
                                {"Play", "media-playback-start"},
                                {"Pause", "media-playback-pause"},
                                {"Stop", "media-playback-stop"},
                                {"Next", "media-skip-forward"}};
  // The first word of each pair makes two names: "Play" gives the entry the object name
  // PlaySystemAction and makes it run PlayAction from the action list.
  for (const auto &entry : transport) {
    QAction *action = FSystemMenu->addAction(ThemeIcon(QLatin1String(entry[1])), QLatin1String(entry[0]));
    action->setObjectName(QLatin1String(entry[0]) + QStringLiteral("SystemAction"));
    // The action list comes later in the construction; the entries run its transport commands,
    // whatever state the Player menu around this one left their own entries in while it is open.
    connect(action, &QAction::triggered, this, [this, command = QLatin1String(entry[0]) + QStringLiteral("Action")] {
      // The signal is emitted directly, because QAction::trigger does nothing on a disabled
      // action. A command that is not found is ignored.
      if (QAction *target = FActionModule ? FActionModule->FindAction(command) : nullptr)
        emit target->triggered(false);
    });
  }
  FSystemMenu->addSeparator();
  auto *alert = new QAction(QStringLiteral("Show Now Playing Desktop Alert"), this);
  alert->setObjectName(QStringLiteral("ShowNowPlayingTrayHintAction"));
  connect(alert, &QAction::triggered, this, [] { ShowNowPlayingDesktopAlert(true); });
  auto *copy = new QAction(QStringLiteral("Copy Now Playing Information"), this);
  copy->setObjectName(QStringLiteral("CopyNowPlayingInformationAction"));
  copy->setEnabled(false);
  // The alert and the copy name the playing track: greyed while the player has none (the copy
  // also until the player strip that writes its text is there).
  const auto followPlayer = [this, alert, copy] {
    const TPlayerGuardView *player = GetCurrentPlayer();
    const bool track = player && !player->GetFileName().isEmpty();
    // A stream has a name but gets no alert, while its information can still be copied.
    alert->setEnabled(track && !TVXAClassHelper::IsStreamURL(player->GetFileName()));
    copy->setEnabled(track && FPlayerPanel);
  };
  // Refreshed when the menu opens and again through WatchPlayer, so the entries also follow a
  // track that changes while the menu is open.
  connect(FSystemMenu, &QMenu::aboutToShow, this, followPlayer);
  WatchPlayer(this, followPlayer);
  FSystemMenu->addAction(alert);
  FSystemMenu->addAction(copy);
  FSystemMenu->addSeparator();
  auto *command = new QAction(QStringLiteral("Execute system command"), this);
  command->setObjectName(QStringLiteral("EnterCommandAction"));
  connect(command, &QAction::triggered, this, [this] {
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Execute system command"),
                                               QStringLiteral("Command:"), QLineEdit::Normal, QString(), &ok);
    // False means the prompt was cancelled. An accepted empty text goes on and matches no command.
    if (ok)
      RunSystemCommand(text);
  });
  FSystemMenu->addAction(command);
}

// Stops what could still call into the window, then frees the user before the used: timers, player
// panel, services, views, jobs, data modules, action module and resources, with the global pointer
// to this window cleared last. Pointers are tested on the way, because the constructor may have
// returned before it made them.
TLumoraMainForm::~TLumoraMainForm()
{
  LogMessage(QStringLiteral("MainFormDestroy"), llBegin);
  if (FInstalledArtistEditor)
    TMainWindowSeams::RemoveArtistEditor();
  // Saved before anything is freed. The test for FActionModule keeps a start that ended early from
  // overwriting the stored mode.
  if (L2Global() && FActionModule && FQuickBrowse)
    Settings().SetQuickBrowseMode(QuickBrowseMode());
  // No tick may arrive from here on, because the handlers use the modules and views freed below.
  FQuickGuideTimer.stop();
  FIdleTimer.stop();
  FPendingJobTimer.stop();
  FStreamEndGuardTimer.stop();
  FTitleScrollTimer.stop();
  FLiveHintTimer.stop();
  TMainWindowSeams::RemoveExceptionHooks();
  // The strip tells the desktop that nothing plays while the services it tells are still there.
  delete FPlayerPanel;
  // Set to null because code that runs later in the teardown tests this pointer before it uses the
  // panel.
  FPlayerPanel = nullptr;
  LogMessage(QStringLiteral("InternalPlayerFrame"), llInfo, true);
  FTermination.reset();
  FRemoteControl.reset();
  FController.reset();
  FMediaKeys.reset();
  FMountWatch.reset();
  TMainWindowSeams::RemoveSelectionOwners();
  FPlayerHost.reset();
  // From here on application events no longer reach HandleLumoraEvent, which would pass them on to
  // a window with parts already freed.
  if (auto *events = TLumoraApplicationEventManager::Get())
    events->RemoveListener(GetListenerName());
  LogMessage(QStringLiteral("General"), llInfo, true);
  GlobalViewManager().ClearViews();
  GlobalViewManager().SetHost(nullptr);
  FDatabaseList = nullptr; // freed with the frame's views
  FAlbumBrowser = nullptr;
  FArtistBrowser = nullptr;
  // Deleted by hand although it is a child of the window: Qt deletes children after this
  // destructor and the members' own, and the frame's hooks hold a pointer to the collection, which
  // goes a few lines below.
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
    // Done after the jobs have ended and the data modules are gone. The action module is tested as
    // the sign of a start that got through, so a failed start leaves the folder alone.
    if (FActionModule && Settings().GetCleanTempFiles())
      global->ClearTempFolder();
    LogMessage(QStringLiteral("Cleaned up temporary files"), llInfo, true);
  }
  delete FActionModule;
  FActionModule = nullptr;
  LogMessage(QStringLiteral("Action Data Module Destroy"), llInfo, true);
  // The installed seam is taken back before the resources it was installed for are freed.
  TMainWindowSeams::RemoveResources(*this);
  FResources.reset();
  LogMessage(QStringLiteral("Resource Data Module Destroy"), llInfo, true);
  if (TL2Global *global = L2Global())
    global->SetMainForm(nullptr);
  LogMessage(QStringLiteral("MainFormDestroy"), llEnd);
}

void TLumoraMainForm::HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  FEvents.HandleLumoraEvent(Code, Value, Sender);
}

// ============================================================================ status bars

QString TLumoraMainForm::PanelText(int Bar, int Panel) const
{
  // The second bar has one panel, number 0. Any other number, and an unused slot of the main bar,
  // gives an empty text.
  if (Bar == 1)
    return Panel == 0 ? FMIBPanel->text() : QString();
  return Panel >= 0 && Panel < 5 && FPanels[Panel] ? FPanels[Panel]->text() : QString();
}

void TLumoraMainForm::SetPanel(int Bar, int Panel, const QString &Text, int ImageIndex)
{
  // Picks the label in the same way as PanelText; a bar or panel without one makes the call do
  // nothing, so callers need not check.
  QLabel *label = Bar == 1 ? (Panel == 0 ? FMIBPanel : nullptr) : (Panel >= 0 && Panel < 5 ? FPanels[Panel] : nullptr);
  if (!label)
    return;
  // Texts arrive with the ampersand doubled, as menus need it, and a label would show both:
  // "Browse && Search" becomes "Browse & Search". The tip repeats the whole text, which a narrow
  // panel may cut off.
  label->setText(QString(Text).replace(QStringLiteral("&&"), QStringLiteral("&")));
  label->setToolTip(label->text());
  label->setProperty("imageIndex", ImageIndex);
}

void TLumoraMainForm::ShowProgress(bool Show)
{
  // Both bars are switched together, so progress stays in view when the user changes between the
  // information browser and the other views.
  FStatusBarButton->setVisible(Show);
  FMIBStatusBarButton->setVisible(Show);
  FMarqueeBar->setVisible(Show);
  // The button is there in log mode alone and gives way while progress is shown.
  FApplyJobsButton->setVisible(!Show && Session().LogStartup());
}

// Takes the function that stops the running work. An empty one disables both Cancel buttons, so a
// caller ends its offer to cancel by passing an empty function.
void TLumoraMainForm::SetCancelHandler(std::function<void()> Handler)
{
  FCancelHandler = std::move(Handler);
  FStatusBarButton->setEnabled(bool(FCancelHandler));
  FMIBStatusBarButton->setEnabled(bool(FCancelHandler));
}

void TLumoraMainForm::showInformationBrowserBar(bool Shown)
{
  // The two bars get opposite values, so one of them is shown at any time.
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
  fitStatusPanels();
}

bool TLumoraMainForm::event(QEvent *Event)
{
  if (Event->type() == QEvent::WindowActivate && !FActivated) {
    // Set before the call, because FormActivate may cause further window events; a second
    // activation during it must not start the work again.
    FActivated = true;
    FormActivate();
  } else if (Event->type() == QEvent::Show && FFirstActivatePending && !FActivationFallbackArmed) {
    // The rest of the start waits for the window's first activation, which a desktop may never
    // send: no window manager (a bare X server), or focus-stealing prevention when the user went
    // on working elsewhere. The start then goes on without it.
    FActivationFallbackArmed = true;
    QTimer::singleShot(kActivationFallbackMs, this, [this] {
      // Tested again when the time is up, since the real activation may have come in between.
      if (!FActivated) {
        FActivated = true;
        FormActivate();
      }
    });
  }
  return QMainWindow::event(Event);
}

// Installed on the application, so it sees the events of every object on the main thread, other
// windows included. Returning true swallows an event; the branches that do so are the button's
// tip, a press taken in player mode and a space bar used for playback.
bool TLumoraMainForm::eventFilter(QObject *Watched, QEvent *Event)
{
  // The collection panel's minimum width follows its text, so its size can change without the
  // window being resized, and the other panels must then be fitted again.
  if (Watched == FCollectionPanel && Event->type() == QEvent::Resize)
    fitStatusPanels();
  if (Watched == FApplyJobsButton && Event->type() == QEvent::ToolTip) {
    showApplyJobsHint();
    return true;
  }
  // The input is stamped before any branch below can swallow the event, so those presses also
  // count against the idle time.
  switch (Event->type()) {
  case QEvent::KeyPress:
  case QEvent::MouseButtonPress:
  case QEvent::Wheel: FLastUserInput = now(); break;
  default: break;
  }
  if (Event->type() == QEvent::MouseButtonPress && FTray.PlayerModePress(Watched, Event))
    return true;
  // Limited to widgets of this window, so a double click in a dialog does not count. The event is
  // passed on afterwards.
  if (Event->type() == QEvent::MouseButtonDblClick && FPlayerMode && qobject_cast<QWidget *>(Watched) &&
      static_cast<QWidget *>(Watched)->window() == this)
    FTray.PlayerModeDoubleClickHandler();
  // Only a bare space bar is considered, and FEvents decides from the widget that gets it whether
  // it toggles playback; otherwise the key goes its normal way.
  if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Space &&
      static_cast<QKeyEvent *>(Event)->modifiers() == Qt::NoModifier && FEvents.SpaceTogglesPlayback(Watched))
    return true;
  return QMainWindow::eventFilter(Watched, Event);
}

void TLumoraMainForm::changeEvent(QEvent *Event)
{
  // The state is compared with FMinimized, so a change such as maximising, which leaves the window
  // unminimised as before, calls neither handler.
  if (Event->type() == QEvent::WindowStateChange) {
    if (isMinimized() && !FMinimized)
      FTray.ApplicationEventsMinimize();
    else if (!isMinimized() && FMinimized)
      FTray.ApplicationEventsRestore();
  }
  QMainWindow::changeEvent(Event);
}

// Shares out the main bar's width; called when the window is resized and when the collection panel
// changes its size.
void TLumoraMainForm::fitStatusPanels()
{
  if (!FPanels[0] || !FPanels[2] || !FPanels[3])
    return;
  // Panel 3 takes what the fixed panels leave, less the collection's panel beside them, whose
  // words (which collection is open, a server away) would else be cut off at the window's edge.
  const int collection = FCollectionPanel ? FCollectionPanel->minimumWidth() : 0;
  // With a window 1000 wide and a collection panel of 150, panel 3 gets at least 134. In a
  // narrower window the difference turns negative and is held at 0.
  FPanels[3]->setMinimumWidth(qMax(0, width() - 716 - collection));
  // A window too narrow for all of them: panel 2, then panel 0 give way, down to a few words.
  int shortfall = qMax(0, 716 + collection - width());
  // Example: width 790 and a collection panel of 300 leave a shortfall of 226. Panel 2 goes down
  // to its limit of 80 and covers 170 of it; the remaining 56 bring panel 0 from 390 to 334.
  const int second = qMax(80, 250 - shortfall);
  shortfall -= 250 - second;
  FPanels[2]->setFixedWidth(second);
  FPanels[0]->setFixedWidth(qMax(130, 390 - shortfall));
}

// Does the second half of the start at the first activation: player, placement, last view, timers
// and the background check. Without the global object it just emits FirstActivation. Once the
// pending flag is cleared, a further call does nothing but write two journal lines.
void TLumoraMainForm::FormActivate()
{
  LogMessage(QStringLiteral("Activate"), llBegin);
  if (FFirstActivatePending && L2Global()) {
    FFirstActivatePending = false;
    FActivated = true;
    LogMessage(QStringLiteral("Create Player"), llInfo, true);
    // The host comes first, since the player actions, the equalizer state and the output test
    // below all depend on it.
    FPlayerHost = std::make_unique<TPlayerHost>(this);
    // The queue view is tested when the queue ends and not now, because the callback lives on
    // while views may go.
    FPlayerHost->OnQueueEnded = [this] {
      if (FQueueView)
        FQueueView->AutoEnqueue().CheckAutoEnqueue();
    };
    FEvents.UpdatePlayerActions();
    FPlayerStrip.HookStreamTitle();
    if (FPlayerPanel) {
      FPlayerPanel->Menu().UpdateLastFMState(Session().LastFMActive());
      FPlayerPanel->Menu().SetEqualizerAvailable(L2Global()->IsInternalPlayer());
      FPlayerPanel->UpdateSettings();
      FPlayerPanel->Transport().VolumeChanged();
      // An audio output that did not open, or does not answer, is said in the strip at once.
      if (const TBassPlayer *builtIn = FPlayerHost->BuiltInPlayer(); builtIn && !builtIn->OutputProblem().isEmpty())
        FPlayerPanel->ShowNoTrack();
    }
    for (const char *name : {"CDRipAction", "CompareDBAction", "TranscodeAction"})
      if (QAction *action = FActionModule->FindAction(QLatin1String(name)))
        action->setVisible(true);
    // The window gets its place and size before the views restore their state, so they are laid
    // out in the final size.
    restorePlacement();
    LogMessage(QStringLiteral("Window State"), llInfo, true);
    Session().SetMainFormActivated(true);
    LogMessage(QStringLiteral("RestoreLastView"), llInfo, true);
    FBrowserFrame->RestoreViewState();
    FBrowserFrame->CompleteStartup();
    LogMessage(QStringLiteral("Systray"), llInfo, true);
    LogMessage(QStringLiteral("Volume"), llInfo, true);
    FBrowserFrame->RefreshRightSidebar();
    // The timers start here and not in the constructor, so no pending job, start request or wizard
    // can run while the window is still being set up.
    FQuickGuideTimer.start();
    FPendingJobTimer.start();
    if (Settings().GetScrollPlayerTitle())
      FTitleScrollTimer.start();
    Session().SetStartingUp(false);
    // A damaged page of the collection is found now, beside the user's work, not at the start.
    if (FDataModules && FCollectionPanel)
      FCollectionPanel->CheckInBackground(FDataModules->Collection().CurrentDatabaseFile(),
                                          [this](const QString &Detail) { FEvents.CollectionDamaged(Detail); });
    // Emitted after the whole of the start, so receivers find the player, the views and the timers
    // ready.
    emit FirstActivation();
    LogMessage(QStringLiteral("FreeSplash"), llInfo, true);
  } else if (FFirstActivatePending) {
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
  FQuickGuideTimer.stop();
  // Idle time is counted from here, so the time the start took does not bring the first
  // synchronisation closer.
  FLastUserInput = now();
  FIdleTimer.start();
  TLumoraSession &session = Session();
  // One request is carried out, in this order of rank: ripping, adding, playing. If several are
  // set, the lower ones are cleared below without being run.
  const quint8 request = session.RipAudioCDRequest()      ? evStartRip
                         : session.AddToDatabaseRequest() ? evStartAdd
                         : session.PlayMusicRequest()     ? evStartPlay
                                                          : 0;
  if (request) {
    const QStringList files = session.StartupFileList().split('\n', Qt::SkipEmptyParts);
    // For the list "a.mp3\nb.mp3" a play request passes on both lines, while adding or ripping
    // gets just "a.mp3", trimmed. An empty list gives an empty text.
    const QString first = request == evStartPlay ? files.join('\n')
                          : files.isEmpty()      ? QString()
                                                 : files.first().trimmed();
    // The list and all three flags are cleared before the event goes out, so a handler that takes
    // long or looks at the session does not find the same request again.
    session.SetStartupFileList(QString());
    session.SetRipAudioCDRequest(false);
    session.SetAddToDatabaseRequest(false);
    session.SetPlayMusicRequest(false);
    NotifyLumoraEvent<TLumoraApplicationEventManager>(request, first, nullptr);
    // The listing an AutoPlay add made while the start waited, if the add did not take it.
    TRecursiveScan::DiscardWalkAhead();
    // A start made for a request skips the tips, the update check and the wizard.
    return;
  }
  const TStartupWindows &windows = startupWindows();
  if (windows.RunTipsCheck)
    windows.RunTipsCheck();
  // The stored value is a day number, so the check is due from the start of that day, whatever the
  // hour.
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
  // Actions that are not found stay null in this set. Without the action module just the player
  // imports are offered.
  TAddMusicWizardActions actions;
  if (FActionModule) {
    actions.AddFiles = FActionModule->FindAction(QStringLiteral("AddFilesWizardAction"));
    actions.AddAudioCD = FActionModule->FindAction(QStringLiteral("actAddAudioCD"));
    actions.AddCustomItems = FActionModule->FindAction(QStringLiteral("AddCustomItemsAction"));
    actions.CDRip = FActionModule->FindAction(QStringLiteral("CDRipAction"));
  }
  // The import actions get this local object as their owner and are deleted when the method
  // returns, so nothing may keep them beyond ShowWizard.
  QObject owner;
  if (ILumoraDataModules *modules = ILumoraDataModules::Get())
    AddPlayerImportActions(actions, {modules->Collection(), modules->Management(), modules->DatabaseSession()}, &owner,
                           this);
  TAddMusicWizardForm::ShowWizard(actions, this);
}

void TLumoraMainForm::saveQueue()
{
  // The queue as the recent playlist; a failure is journalled and the queue stays as it is.
  if (TPLSDataModule *playlists = FDataModules ? FDataModules->Playlists() : nullptr) {
    try {
      playlists->SaveRecentPlaylist();
    } catch (const std::exception &error) {
      LogMessage(QString::fromUtf8(error.what()), llError);
    }
  }
}

void TLumoraMainForm::IdleTimerTimer()
{
  TLumoraSession &session = Session();
  // A tick that falls into other work is dropped; the timer keeps running, so the next tick looks
  // again.
  if (session.Busy() || session.Closing())
    return;
  // The watched folders are synchronised once the user has been idle for the chosen minutes.
  if (session.UseAutoSync() && session.AutoSyncInterval() > 0) {
    // With an interval of 10 minutes and the last input at 12:00, the scan is due after 12:10. The
    // factor 60 is applied in 64 bits, so a large interval cannot overflow.
    const QDateTime due = FLastUserInput.addSecs(qint64(session.AutoSyncInterval()) * 60);
    LogMessage(
        QStringLiteral("IdleAutoSyncCheck: d: %1, dn: %2").arg(due.toString(Qt::ISODate), now().toString(Qt::ISODate)),
        llInfo, true);
    if (now() > due) {
      // Moved on before the test for running jobs: a scan left out because of a job is tried again
      // after another full interval, not at the next tick.
      FLastUserInput = now();
      LogMessage(QStringLiteral("PerformAutoSync"), llInfo, true);
      if (FActionModule && !L2Global()->IsJobRunning(true, true, true, true, true))
        FActionModule->AddSync().AutoScanFolders();
    }
  }
  // Every 3 idle minutes the queue is saved. It keeps its own stamp, so saving does not count as
  // input and longer synchronisation intervals still come due.
  const QDateTime idleSince = qMax(FLastUserInput, FLastQueueSave);
  if (now() > idleSince.addSecs(3 * 60)) {
    FLastQueueSave = now();
    saveQueue();
  }
}

void TLumoraMainForm::RunSystemCommand(const QString &Command)
{
  // Command names are compared without regard to case, and a text that matches none of them is
  // ignored. ApplyJobs clicks the button in code, which does nothing while the button is disabled.
  const auto is = [&Command](const char *Name) {
    return Command.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
  };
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
  // With nothing playing the title is left as it stands; the same goes for an empty scroll text
  // below.
  if (!player || player->GetFileName().isEmpty())
    return;
  TLumoraSession &session = Session();
  const QString text = session.ScrollTitle();
  if (text.isEmpty())
    return;
  // The position is kept in the session between ticks, and takeScrollTitle sets it back to 0
  // whenever it stores a new text.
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
  // The file's name is the fallback. The queue's entry replaces it if its file is the one playing,
  // because the current entry can differ from what the player has open, and if its title is not
  // blank.
  QString text = QFileInfo(file).fileName();
  if (TPLSDataModule *queue = FDataModules ? FDataModules->Playlists() : nullptr)
    if (const TPLSEntryItem *entry = queue->GetNowPlayingList().GetCurrentEntry(); entry && entry->FileName == file) {
      const QString artist = entry->Artist.trimmed(), title = entry->Title.trimmed();
      if (!title.isEmpty())
        text = artist.isEmpty() ? title : artist + QStringLiteral(" - ") + title;
    }
  // The stars separate the end of the text from its beginning as it goes round: artist "A" and
  // title "B" give " *** A - B". No file gives an empty text, which stops the scrolling.
  Session().SetScrollTitle(text.isEmpty() ? QString() : QStringLiteral(" *** ") + text);
  Session().SetTitleScrollPos(0);
}

void TLumoraMainForm::EndSession()
{
  // A window open in its own loop is cancelled first, without the question some windows ask
  // before they close, and the session ends once the command that opened it has returned: closing
  // the program under it would free what that command goes on to use. A window that will not go
  // is left after five seconds.
  QWidget *open =
      QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
  // Each wait lasts 50 ms, so 100 of them make the five seconds. A popup is dealt with before a
  // dialog, and each round handles one window, so nested ones go one after another.
  if (open && FSessionEndWaits < 100) {
    ++FSessionEndWaits;
    // The qualified call runs QDialog's own done and passes over an override in the dialog's
    // class, where a question could be asked. Other windows get an ordinary close.
    if (auto *dialog = qobject_cast<QDialog *>(open))
      dialog->QDialog::done(QDialog::Rejected);
    else
      open->close();
    QTimer::singleShot(50, this, &TLumoraMainForm::EndSession);
    return;
  }
  // The session is ending: what closing saves is saved without asking; pending jobs stay for the
  // next start.
  LogMessage(QStringLiteral("Session end"), llInfo);
  // A waiting job or a title change must not start between here and the close.
  FPendingJobTimer.stop();
  FTitleScrollTimer.stop();
  FStreamEndGuardTimer.stop();
  if (L2Global())
    Session().SetClosing(true);
  try {
    // Run before close, so the data is saved even if the window then stays open. The closeEvent
    // that follows calls it again and returns at once if it completed.
    RunClosingWork();
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("Session end: ") + QString::fromUtf8(error.what()), llError);
  }
  // The window closes as File > Exit closes it, so that its views go before the program does.
  FCloseWithoutQuestions = true;
  close();
  // Ends whatever loop runs, also one a start still to come would enter.
  auto *ending = new QTimer(this);
  // Calling exit has no effect on a loop that has not started, so the timer repeats it until the
  // program ends.
  connect(ending, &QTimer::timeout, this, [] { QCoreApplication::exit(0); });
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
  // The timer is held while the jobs run, so a tick cannot start one of them a second time. It is
  // started again only if it was running before.
  const bool timed = FPendingJobTimer.isActive();
  FPendingJobTimer.stop();
  FActionModule->PendingJobs().RunPendingJobs();
  if (timed)
    FPendingJobTimer.start();
  // Jobs that failed or were put off can still be in the list, so the button follows the count and
  // is not simply disabled.
  FApplyJobsButton->setEnabled(GetPendingJobList().GetCount() > 0);
}

void TLumoraMainForm::PendingJobTimerTimer()
{
  // The jobs wait for a tick at which neither tag writing nor other work is going on.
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
  // The theme settings are resolved once into one set of values, and the player, the palette and
  // the toolbars below all take theirs from it.
  const TMainFormTheme theme =
      ResolveMainFormTheme(Settings().GetTheme(), Settings().GetCustomColorTheme(), Settings().GetPlayerTheme());
  FThemeColorScheme = theme.ColorScheme;
  FPlayerThemeMenuVisible = theme.PlayerThemeMenuVisible;
  if (FPlayerPanel) {
    FPlayerPanel->Skin().SetColorThemeMenuVisible(theme.PlayerThemeMenuVisible);
    // The skin is changed just when the theme differs from the one it has, which spares the player
    // a needless reload.
    if (theme.PlayerColorTheme != FPlayerPanel->Skin().ColorTheme())
      FPlayerPanel->Skin().SetColorTheme(theme.PlayerColorTheme);
  }
  // The list is rebuilt from empty, so applying a theme twice does not add its colours twice.
  FThemeColors.clear();
  // A TColor holds red in its lowest byte and blue in the third: 0x0000FF becomes red 255, green
  // 0, blue 0. Passing the number to QColor directly would swap red and blue.
  for (TColor color : theme.Colors)
    FThemeColors << QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  TLumoraStyleManager &styles = GetLumoraStyleManager();
  // The name is set before Reload, and the frame is told last, so it redraws with the new style.
  styles.SetThemeName(theme.ToolbarTheme);
  styles.Reload();
  if (FBrowserFrame)
    FBrowserFrame->ApplyStyleChange();
}

// ============================================================================ closing

bool TLumoraMainForm::CanCloseMainWindow()
{
  bool close =
      askClosingQuestion(GetMiscString(msCloseWindow), mbYes | mbNo, QStringLiteral("CloseMainWindow")) == mrYes;
  if (close && GetJobList().HasJobs())
    close = askClosingQuestion(GetMiscString(msJobsRunning), mbYes | mbNo, QString()) == mrYes;
  // (The change sets of a running write-back are there too; they are written at the next start.)
  if (close && GetPendingJobList().GetDeferredCount() > 0) {
    // The answer is kept for RunClosingWork: yes runs the jobs before the program ends, no leaves
    // them for the next start, and cancel keeps the window open. EndSession does not ask, so it
    // leaves the jobs too.
    FCloseJobsAnswer = askClosingQuestion(GetMiscString(msPendingJobs), mbYes | mbNo | mbCancel, QString());
    close = FCloseJobsAnswer != mrCancel;
  }
  return close;
}

void TLumoraMainForm::closeEvent(QCloseEvent *Event)
{
  // Stopped before the questions, so no job starts while one of them is open. If the user decides
  // to stay, it is started again below.
  FPendingJobTimer.stop();
  // A window whose start did not get as far as the action module has nothing to save and closes
  // without a question.
  if (!L2Global() || !FActionModule) {
    Event->accept();
    return;
  }
  // EndSession sets the flag, since nobody may be there to answer when the desktop session ends.
  if (!FCloseWithoutQuestions && !CanCloseMainWindow()) {
    Event->ignore();
    FPendingJobTimer.start();
    return;
  }
  FTitleScrollTimer.stop();
  FStreamEndGuardTimer.stop();
  // Set before the saving begins; the idle timer tests this flag and then leaves the queue and the
  // folders alone.
  Session().SetClosing(true);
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

// Saves what must outlive the program: queue, window state, quick edits and, if the user chose so,
// the deferred jobs. It is called from closeEvent, EndSession and the desktop's commit request.
// FCloseDone is set at the very end, so after an exception the next caller runs the work again.
void TLumoraMainForm::RunClosingWork()
{
  if (FCloseDone || !FActionModule)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The destructor of this local object brings the cursor back on each way out, an exception
  // included.
  struct TRestoreCursor
  {
    ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restoreCursor;
  SetPanel(0, 0, GetMiscString(msClosing), -1);
  SetPanel(0, 0, GetMiscString(msSaveQueue), 67);
  // The queue is saved first, so a failure in a later step does not cost the user the playlist.
  // saveQueue journals its own std exceptions, so these do not stop the rest.
  saveQueue();
  SetPanel(0, 0, QStringLiteral("Housekeeping Database"), -1);
  LogMessage(QStringLiteral("MainFormClose"), llBegin);
  if (TPlayerHost *host = TPlayerHost::Get(); host && host->LastFM())
    host->LastFM()->StopTimer();
  // Other programs that steer the window are told while it and its modules are still whole.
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
  FCloseDone = true;
  LogMessage(QStringLiteral("MainFormClose"), llEnd);
}

void TLumoraMainForm::saveWindowState()
{
  // Closed as the compact player, the window keeps the bounds it had before it.
  if (FPlayerMode)
    FTray.SavePlayerPosition();
  // As the compact player the window's present bounds are the player's, so the saved ones are
  // written; the player's own position was stored just above.
  Settings().SetWindowOptions(FormatWindowPlacement(FPlayerMode ? FSavedBounds : CurrentWindowPlacement(*this)));
  // The last view is stored when the browser frame is the active view and reports a number above
  // 0. Otherwise the earlier setting stays.
  if (GlobalViewManager().GetActiveViewName() == QLatin1String("LumoraBrowserViewFrame") && FBrowserFrame)
    if (const int number = FBrowserFrame->GetActiveSubViewNumber(); number > 0)
      Settings().SetLastView(number);
}

void TLumoraMainForm::deleteSessionFiles()
{
  const QString folder = L2Global()->GetTempFolder();
  // QDir takes an empty path as the current directory, so without this test the loop would delete
  // files there.
  if (folder.isEmpty())
    return;
  QDir dir(folder);
  // Takes files whose names begin with "~" directly in the folder, hidden ones included;
  // subfolders and other files stay.
  for (const QString &name : dir.entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden | QDir::System))
    dir.remove(name);
}

void TLumoraMainForm::BringToFront(const QString &ActivationToken)
{
  // A minimised window must be restored first, because show alone leaves it minimised.
  if (isMinimized())
    showNormal();
  show();
  raise();
  // Qt's Wayland plugin reads the token from this variable when a window asks for activation, so
  // it has to be set before the requests below. Without a token the variable is left as it is.
  if (!ActivationToken.isEmpty())
    qputenv("XDG_ACTIVATION_TOKEN", ActivationToken.toUtf8());
  activateWindow();
  // The native window does not exist before the widget has been created on the desktop, hence the
  // test.
  if (QWindow *window = windowHandle())
    window->requestActivate();
}
