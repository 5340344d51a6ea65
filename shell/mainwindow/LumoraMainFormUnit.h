#pragma once

#include "core/seams/HookSetUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "core/app/L2SelectionServicesUnit.h"
#include "core/events/LumoraBaseEventManagerClassUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/mainwindow/MainFormPlacementUnit.h"
#include "shell/QuickBrowseUnit.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <memory>

class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class IDatabaseSettings;
class TActionDataModule;
class TSqlCondition;
class TToolFileList;
struct TAlbumCommandServices;
class TArtistBrowserFrame;
class TArtistViewDataModule;
class TDatabaseBrowserFileListView;
class TThumbnailBrowserFileList;
class TFBFileList;
class TAlbumBrowserViewFrame;
class TCustomBrowserViewFrame;
class TSimpleSearchBrowserViewFrame;
class TMIBFrame;
class TEARFrame;
class TQuickEditFrame;
class TPlaylistFrame;
class TLumoraBrowserViewFrame;
class TLumoraDataModules;
class TLumoraPlaceholderSubView;
class TInternalPlayerFrame;
struct TMetaDataCacheResult;
class TMarqueeBar;
class TPlayerHost;
class TRemoteControl;
class THotKeyDispatcher;
class TMprisMediaKeys;
class TX11HotKeys;
class TMountWatch;
class QSystemTrayIcon;
class TTerminationSignal;
class TLumoraController;
class TSummaryViewFrame;
class TMIBBrowserFileList;
class TResourceDataModule;
class TLumoraSession;
class TStandardDatabaseDataModule;
struct TAdoConnectionInfo;
class TStatusBarUpdater;

// Registers the collection database that is open (Open) in the system database and stamps its last
// use: a file, or a SQL Server or MySQL database with its login; any other kind registers nothing.
// The settings' collection (Database) is stamped too when it is the one open.
void RegisterActiveDatabase(TStandardDatabaseDataModule &System, IDatabaseSettings &Database, TLumoraSession &Session,
                            const TAdoConnectionInfo &Open);

// The main window: the data modules, the browser view frame in its client area, the player
// panel below it, the status bars and the timers that run the program after its start.
class TLumoraMainForm : public QMainWindow, public ILumoraEventListener, public IL2StatusBars
{
  Q_OBJECT

public:
  // The windows the start-up timer opens and the clock it reads; tests put their own in place.
  struct TStartupWindows
  {
    std::function<void()> RunTipsCheck;
    std::function<void()> RunUpdateCheck;
    std::function<void()> ShowAddMusicWizard;
    LUMORA_HOOKS(TStartupWindows, RunTipsCheck, RunUpdateCheck, ShowAddMusicWizard)
  };
  // Asks a closing question; DSAIdent names the question for "don't ask again" (empty: always asked).
  using TQuestion = std::function<int(const QString &Text, TMsgDlgButtons Buttons, const QString &DSAIdent)>;
  static void SetClock(std::function<QDateTime()> Clock);
  static QDateTime Now();
  static void SetStartupWindows(TStartupWindows Windows);
  static void SetQuestion(TQuestion Question);
  // The player panel's rating of the playing track (0..10), which the rating chords use; unset:
  // the chords rate nothing.
  static void SetPlayerPanelRating(std::function<void(int Rating)> Rate);
  // What the browser view frame asks of the later subsystems (the HTML engine check, the quick
  // tag editor's cache, the album browser's focus); unset members: the frame's defaults.
  static void SetBrowserFrameHooks(std::function<void(TLumoraBrowserViewFrame::THooks &)> Fill);

  explicit TLumoraMainForm(QWidget *Parent = nullptr);
  // The Add Music Wizard with the actions that are built (the importers of other players' libraries).
  void ShowAddMusicWizard();
  ~TLumoraMainForm() override;

  QString GetListenerName() const override { return QString(); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;

  // IL2StatusBars: bar 0 the main status bar, bar 1 the information browser's.
  QString PanelText(int Bar, int Panel) const override;
  void SetPanel(int Bar, int Panel, const QString &Text, int ImageIndex) override;
  void ShowProgress(bool Show) override;
  void SetCancelHandler(std::function<void()> Handler) override;

  // Back from the minimised state and to the front (a new copy of the program asked for it).
  void BringToFront(const QString &ActivationToken);

  // The window was built without a usable system or music database: the program ends without
  // showing it.
  bool EndsAtOnce() const { return FEndsAtOnce; }

  // The first activation restores the placement and the last view and starts the timers; later
  // calls only write the journal's two lines.
  void FormActivate();
  // The closing questions: false keeps the window open (and its timers running).
  bool CanCloseMainWindow();
  // What closing saves and cleans, without questions: the window state, the last view and the
  // session's temporary files; pending jobs run only when the user asked for it.
  void RunClosingWork();
  // The end of the session (SIGTERM): the closing work without questions, then the loop ends.
  void EndSession();
  // A command of the hidden command prompt ("Execute system command"); others do nothing.
  void RunSystemCommand(const QString &Command);
  // Applies Preferences "Theme" and tells the views.
  void ApplyTheme();

  // Key and mouse presses anywhere in the program are the user's last input.
  bool eventFilter(QObject *Watched, QEvent *Event) override;

  // The timers' handlers.
  void QuickGuideTimerTimer();
  void IdleTimerTimer();
  void PendingJobTimerTimer();
  // "Apply Jobs": the tag changes of the background writer's list, then every pending job.
  void ApplyJobsButtonClick();
  // Moves the application title on through the playing track's text ("Scroll Player Title").
  void TitleScrollTimerTimer();

  TLumoraBrowserViewFrame *BrowserFrame() const { return FBrowserFrame; }
  TDatabaseBrowserFileListView *DatabaseList() const { return FDatabaseList; }
  TThumbnailBrowserFileList *ThumbnailBrowser() const { return FThumbnailBrowser; }
  TFBFileList *FileBrowser() const { return FFileBrowser; }
  TCustomBrowserViewFrame *MusicLibrary() const { return FMusicLibrary; }
  TAlbumBrowserViewFrame *AlbumBrowser() const { return FAlbumBrowser; }
  TArtistBrowserFrame *ArtistBrowser() const { return FArtistBrowser; }
  TSimpleSearchBrowserViewFrame *SimpleSearch() const { return FSimpleSearch; }
  TMIBFrame *MIBFrame() const { return FMIBFrame; }
  TEARFrame *EARFrame() const { return FEARFrame; }
  // The built-in player's strip below the browser.
  TInternalPlayerFrame *PlayerPanel() const { return FPlayerPanel; }
  TQuickEditFrame *QuickEdit() const { return FQuickEdit; }
  TPlaylistFrame *PlaylistBrowser() const { return FPlaylistFrame; }
  TActionDataModule *ActionDataModule() const { return FActionModule; }
  TRemoteControl *RemoteControl() const { return FRemoteControl.get(); }
  TLumoraController *Controller() const { return FController.get(); }
  // The media keys on the session bus, when "Use Hotkeys" is on.
  TMprisMediaKeys *MediaKeys() const { return FMediaKeys.get(); }
  THotKeyDispatcher *HotKeys() const { return FHotKeys.get(); }
  // The Shift+Win and Alt+Shift+Win chords, grabbed on the X11 display.
  TX11HotKeys *X11HotKeys() const { return FX11HotKeys.get(); }
  // A medium was mounted or unmounted: once the window is ready the music library reads its drives again.
  void DeviceChange();
  TMountWatch *MountWatch() const { return FMountWatch.get(); }
  // The media keys and, on X11, the chords: taken from the desktop, or given back to it.
  void RegisterHotKeys();
  void UnregisterHotKeys();
  // Event 24 (the options changed): hot keys, session copies, caches, theme and tray follow them.
  void ApplySettings();
  // The player commands the "Player Type" offers; the built-in player's cross-fade settings.
  void UpdatePlayerActions();
  // A hot key or media key, after the dispatcher let it through.
  void HotKeyManagerHotKeyPressed(int KeyId);
  // The tray icon: a click starts the double-click wait, at whose end the pointer's stroke since
  // the click is a transport command; a double click minimises or restores the window.
  QSystemTrayIcon *TrayIcon() const { return FTrayIcon; }
  QMenu *TrayMenu() const { return FTrayMenu; }
  QTimer &TrayClickTimer() { return FTrayClickTimer; }
  void TrayIconClick(QPoint Cursor);
  void TrayIconDblClick();
  void TrayClickTimerTimer(QPoint Cursor);
  void MinimizeRestoreTBXItemClick();
  // Shows the tray icon and the window as "Systray Mode" (or "Systray Mode Minimized") says.
  void ApplyTrayMode();
  void ApplicationEventsMinimize();
  void ApplicationEventsRestore();
  bool Minimized() const { return FMinimized; }
  // The compact player (application events 22 and 23): only the player panel, borderless, at
  // "Player Position"; leaving writes that position and restores the window as it was.
  void EnterPlayerMode();
  void LeavePlayerMode();
  bool PlayerMode() const { return FPlayerMode; }
  // A double click on the compact player (or on the tray icon meanwhile) brings it to the front.
  void PlayerModeDoubleClickHandler();
  const TWindowPlacement &SavedBounds() const { return FSavedBounds; }
  QTimer &QuickGuideTimer() { return FQuickGuideTimer; }
  QTimer &IdleTimer() { return FIdleTimer; }
  QTimer &PendingJobTimer() { return FPendingJobTimer; }
  int QuickBrowseMode() const { return FQuickBrowse ? FQuickBrowse->Mode() : int(qbmGenre); }
  // The tray's quick browser.
  TQuickBrowseMenu *QuickBrowse() const { return FQuickBrowse; }
  // A track chosen in the quick browser: played as "NowPlaying PlayMode" says, or handed to the
  // outside player that owns the queue.
  void PlayQuickBrowseTrack(int DetailId);
  QActionGroup *QuickBrowseGroup() const { return FQuickBrowseGroup; }
  const QList<QColor> &ThemeColors() const { return FThemeColors; }
  bool PlayerThemeMenuVisible() const { return FPlayerThemeMenuVisible; }
  int ThemeColorScheme() const { return FThemeColorScheme; }
  QStatusBar *MainStatusBar() const { return FMainStatusBar; }
  QStatusBar *MIBStatusBar() const { return FMIBStatusBar; }
  QMenu *SystemMenu() const { return FSystemMenu; }
  QDateTime LastUserInput() const { return FLastUserInput; }

signals:
  void FirstActivation();

protected:
  bool event(QEvent *Event) override;
  void changeEvent(QEvent *Event) override;
  void closeEvent(QCloseEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;

private:
  // The program's wiring installs what the window answers.
  friend struct TMainWindowSeams;
  // The browser frame's views as this window makes them (shell/mainwindow/MainWindowViewsUnit.cpp).
  class TViewFactory;
  void createViews();
  bool createDataModules();
  void finishInterruptedSaves(const QStringList &Folders);
  void housekeepDatabase();
  void buildStatusBars();
  void buildMenus();
  void buildTrayIcon();
  void savePlayerPosition();
  // A press in the compact player's caption strip moves the window, in its corner resizes it.
  bool playerModePress(QObject *Watched, QEvent *Event);
  TQuickBrowseMenu::TServices quickBrowseServices();
  void setTrayMinimized(bool Minimized);
  static int thumbnailCacheCapacity(int Setting);
  void switchDatabase();
  // The status bar names the collection that is open now.
  void showOpenCollection();
  // The open collection turned out damaged (Message: which file and how): its way out, then the
  // views show the collection that is open after it.
  void collectionDamaged(const QString &Message);
  void restorePlacement();
  void saveWindowState();
  void showInformationBrowserBar(bool Shown);
  // Gives the stretching status panel the room the fixed panels and the collection's panel leave.
  void fitStatusPanels();
  void linkActionList();
  TLumoraAbstractBrowserSubViewFrame *createDatabaseList();
  TLumoraAbstractBrowserSubViewFrame *createThumbnailBrowser();
  TLumoraAbstractBrowserSubViewFrame *createFileBrowser();
  TLumoraAbstractBrowserSubViewFrame *createMusicLibrary();
  TLumoraAbstractBrowserSubViewFrame *createAlbumBrowser();
  // What the album browser and the thumbnail browser's album commands share of the program.
  void fillAlbumCommandServices(TAlbumCommandServices &Services);
  // A file tool of the views ("TagEditor", "TagEditorSm", "FileRenameWizard", "MP3Analyzer",
  // "TagExaminer") on the files; other names run nothing.
  void runFileTool(const QString &Tool, TToolFileList &Files);
  // A music-library node's command on the tracks of its statement: the playlist export or a file
  // tool ("TagEditor", "SpreadsheetTagEditor", "FileRenameWizard", "AnalyzeFiles").
  void runOnStatement(const QString &Command, const TSqlCondition &Statement);
  // The collection's album (artist, in the artist browser) and track counts in the status bar, with
  // the number of albums or artists the browser shows.
  void updateStatusBarCounts(bool FrameShown);
  // The picture into the front cover of the album's files' tags (-1: of the selected tracks).
  void applyFrontCover(const QString &PictureFile, int AlbumID);
  TLumoraAbstractBrowserSubViewFrame *createArtistBrowser();
  // The artist editor for the artist browser and the information browser; true when saved.
  bool editArtistInfo(int ArtistID, const QString &ArtistName, int Page);
  bool FInstalledArtistEditor = false;
  TLumoraAbstractBrowserSubViewFrame *createSimpleSearch();
  TLumoraAbstractBrowserSubViewFrame *createMIBFrame();
  TLumoraAbstractBrowserSubViewFrame *createEARFrame();
  TLumoraAbstractBrowserSubViewFrame *createQuickEdit();
  TLumoraAbstractBrowserSubViewFrame *createSummary();
  TLumoraAbstractBrowserSubViewFrame *createInformationBrowser();
  TLumoraAbstractBrowserSubViewFrame *createPlaylistBrowser();
  TLumoraAbstractBrowserSubViewFrame *createQueueView(TLumoraPlaceholderSubView &Host);
  bool databaseListShown() const;
  void showStatusText(const TStatusBarUpdater &Item);
  bool spaceTogglesPlayback(QObject *Target);
  void showNavigationView(int Number);
  // The start requests of the desktop's AutoPlay and of the command line: play files and folders, add a folder.
  void playStartRequest(const QString &Names);
  void addStartRequest(const QString &Folder);
  void deleteSessionFiles();
  QDateTime now() const { return Now(); }
  void saveQueue();
  void showApplyJobsHint();
  void takeScrollTitle();
  void createPlayerPanel();
  void hookStreamTitle();
  // The player's application events that the strip follows.
  void playerPanelEvent(quint8 Code);
  // The metadata of a new track is read: the strip shows it.
  void metaDataReady(const TMetaDataCacheResult &Result);

  bool FActivated = false;
  bool FFirstActivatePending = false;
  bool FActivationFallbackArmed = false;
  // How long a shown main window waits for its first activation before the start goes on.
  static constexpr int kActivationFallbackMs = 500;
  bool FEndsAtOnce = false;
  bool FCloseDone = false;
  // The window closes because the program cannot go on (a lost database server): no questions.
  bool FCloseWithoutQuestions = false;
  // How often the session's end has waited for an open window to go.
  int FSessionEndWaits = 0;
  bool FMinimized = false;
  bool FPlayerMode = false;
  TWindowPlacement FSavedBounds;
  QRect FSavedGeometry;
  int FCloseJobsAnswer = mrNone;
  int FThemeColorScheme = -1;
  bool FPlayerThemeMenuVisible = true;
  QList<QColor> FThemeColors;
  QDateTime FLastUserInput;
  QDateTime FLastQueueSave;

  std::unique_ptr<TResourceDataModule> FResources;
  std::unique_ptr<TLumoraDataModules> FDataModules;
  std::unique_ptr<TArtistViewDataModule> FArtistViewModule;
  std::unique_ptr<TPlayerHost> FPlayerHost;
  std::unique_ptr<TRemoteControl> FRemoteControl;
  std::unique_ptr<TLumoraController> FController;
  std::unique_ptr<THotKeyDispatcher> FHotKeys;
  std::unique_ptr<TMprisMediaKeys> FMediaKeys;
  std::unique_ptr<TX11HotKeys> FX11HotKeys;
  std::unique_ptr<TMountWatch> FMountWatch;
  std::unique_ptr<TTerminationSignal> FTermination;
  TActionDataModule *FActionModule = nullptr;
  TLumoraBrowserViewFrame *FBrowserFrame = nullptr;
  TDatabaseBrowserFileListView *FDatabaseList = nullptr;
  TThumbnailBrowserFileList *FThumbnailBrowser = nullptr;
  TFBFileList *FFileBrowser = nullptr;
  TCustomBrowserViewFrame *FMusicLibrary = nullptr;
  TAlbumBrowserViewFrame *FAlbumBrowser = nullptr;
  TArtistBrowserFrame *FArtistBrowser = nullptr;
  TSimpleSearchBrowserViewFrame *FSimpleSearch = nullptr;
  TMIBFrame *FMIBFrame = nullptr;
  TEARFrame *FEARFrame = nullptr;
  TInternalPlayerFrame *FPlayerPanel = nullptr;
  TQuickEditFrame *FQuickEdit = nullptr;
  TSummaryViewFrame *FSummary = nullptr;
  TMIBBrowserFileList *FInformationPages = nullptr;
  // The information browser's own menus in the browser's menu bar, shown with it.
  QList<QAction *> FInformationMenus;
  TPlaylistFrame *FPlaylistFrame = nullptr;
  class TNowPlayingFrame *FQueueView = nullptr;
  std::shared_ptr<class IActionSubView> FQueueCommands;
  std::shared_ptr<class IActionSubView> FFileBrowserCommands;
  std::shared_ptr<class IActionSubView> FThumbnailCommands;

  QWidget *FClientContainerPanel = nullptr;
  QWidget *FInternalPlayerEmbedPanel = nullptr;
  QStatusBar *FMainStatusBar = nullptr;
  QStatusBar *FMIBStatusBar = nullptr;
  QLabel *FPanels[5] = {};
  QLabel *FMIBPanel = nullptr;
  QPushButton *FStatusBarButton = nullptr;
  QPushButton *FApplyJobsButton = nullptr;
  class TCollectionStatePanel *FCollectionPanel = nullptr;
  bool FCollectionDamagedShown = false;
  QPushButton *FMIBStatusBarButton = nullptr;
  TMarqueeBar *FMarqueeBar = nullptr;
  QMenu *FTrayMenu = nullptr;
  QSystemTrayIcon *FTrayIcon = nullptr;
  QAction *FTrayMinimizeItem = nullptr;
  QAction *FTrayStandardModeItem = nullptr;
  QTimer FTrayClickTimer;
  QPoint FTrayMouseDown;
  bool FTraySingleClick = false;
  bool FTrayDoubleClick = false;
  QMenu *FSystemMenu = nullptr;
  QActionGroup *FQuickBrowseGroup = nullptr;
  TQuickBrowseMenu *FQuickBrowse = nullptr;

  std::function<void()> FCancelHandler;
  QTimer FQuickGuideTimer;
  QTimer FIdleTimer;
  QTimer FPendingJobTimer;
  QTimer FStreamEndGuardTimer;
  QTimer FTitleScrollTimer;
  QTimer FLiveHintTimer;
};
