#pragma once

#include "core/seams/HookSetUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "core/seams/L2SelectionServicesUnit.h"
#include "core/events/LumoraBaseEventManagerClassUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/mainwindow/MainFormPlacementUnit.h"
#include "shell/mainwindow/MainWindowActionsLinkUnit.h"
#include "shell/mainwindow/MainWindowEventsUnit.h"
#include "shell/mainwindow/MainWindowPlayerStripUnit.h"
#include "shell/mainwindow/MainWindowTrayUnit.h"
#include "shell/mainwindow/MainWindowViewsUnit.h"
#include "shell/ProgramWindowUnit.h"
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
class ILumoraDataModules;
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
// panel below it, the status bars and the timers that run the program after its start, and its
// closing. The making of its views, the tray icon with the keys and the compact player, the answers
// to the application events, the player strip and the commands' links to the views are parts of
// their own that it owns.
class TLumoraMainForm : public QMainWindow, public ILumoraEventListener, public IL2StatusBars, public IProgramWindow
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
  // What the browser view frame asks of the later subsystems (the HTML engine check, the quick
  // tag editor's cache, the album browser's focus); unset members: the frame's defaults.
  static void SetBrowserFrameHooks(std::function<void(TLumoraBrowserViewFrame::THooks &)> Fill);

  explicit TLumoraMainForm(QWidget *Parent = nullptr);
  // The Add Music Wizard with the actions that are built (the importers of other players' libraries).
  void ShowAddMusicWizard();
  ~TLumoraMainForm() override;

  QString GetListenerName() const override { return QString(); }
  // The window's answers to the events are a part of their own (Events()).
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
  TInternalPlayerFrame *PlayerPanel() const override { return FPlayerPanel; }
  TQuickEditFrame *QuickEdit() const { return FQuickEdit; }
  TPlaylistFrame *PlaylistBrowser() const { return FPlaylistFrame; }
  TActionDataModule *ActionDataModule() const override { return FActionModule; }
  TRemoteControl *RemoteControl() const { return FRemoteControl.get(); }
  TLumoraController *Controller() const { return FController.get(); }
  // The media keys on the session bus, when "Use Hotkeys" is on.
  TMprisMediaKeys *MediaKeys() const override { return FMediaKeys.get(); }
  THotKeyDispatcher *HotKeys() const { return FHotKeys.get(); }
  // The Shift+Win and Alt+Shift+Win chords, grabbed on the X11 display.
  TX11HotKeys *X11HotKeys() const { return FX11HotKeys.get(); }
  TMountWatch *MountWatch() const { return FMountWatch.get(); }
  // The tray icon with its menu and quick browser, the keys, the minimised state and the compact
  // player; the answers to the application events.
  TMainWindowTray &Tray() { return FTray; }
  TMainWindowEvents &Events() { return FEvents; }
  bool Minimized() const { return FMinimized; }
  bool PlayerMode() const { return FPlayerMode; }
  const TWindowPlacement &SavedBounds() const { return FSavedBounds; }
  QTimer &QuickGuideTimer() { return FQuickGuideTimer; }
  QTimer &IdleTimer() { return FIdleTimer; }
  QTimer &PendingJobTimer() { return FPendingJobTimer; }
  int QuickBrowseMode() const { return FQuickBrowse ? FQuickBrowse->Mode() : int(qbmGenre); }
  // The tray's quick browser.
  TQuickBrowseMenu *QuickBrowse() const { return FQuickBrowse; }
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
  // The window's parts work on its widgets, views and modules.
  friend class TMainWindowViews;
  friend class TMainWindowTray;
  friend class TMainWindowEvents;
  friend class TMainWindowPlayerStrip;
  friend class TMainWindowActionsLink;
  bool createDataModules();
  void finishInterruptedSaves(const QStringList &Folders);
  void housekeepDatabase();
  void buildStatusBars();
  void buildMenus();
  void restorePlacement();
  void saveWindowState();
  void showInformationBrowserBar(bool Shown);
  // Gives the stretching status panel the room the fixed panels and the collection's panel leave.
  void fitStatusPanels();
  bool FInstalledArtistEditor = false;
  void deleteSessionFiles();
  QDateTime now() const { return Now(); }
  void saveQueue();
  void showApplyJobsHint();
  void takeScrollTitle();

  // The parts, first so that they go last: the views' and the widgets' callbacks reach the window
  // through them until the window's own members are gone.
  TMainWindowViews FViews{*this};
  TMainWindowTray FTray{*this};
  TMainWindowEvents FEvents{*this};
  TMainWindowPlayerStrip FPlayerStrip{*this};
  TMainWindowActionsLink FActionsLink{*this};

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
  int FCloseJobsAnswer = mrNone;
  int FThemeColorScheme = -1;
  bool FPlayerThemeMenuVisible = true;
  QList<QColor> FThemeColors;
  QDateTime FLastUserInput;
  QDateTime FLastQueueSave;

  std::unique_ptr<TResourceDataModule> FResources;
  std::unique_ptr<ILumoraDataModules> FDataModules;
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

  QWidget *FClientContainerPanel = nullptr;
  QWidget *FInternalPlayerEmbedPanel = nullptr;
  QStatusBar *FMainStatusBar = nullptr;
  QStatusBar *FMIBStatusBar = nullptr;
  QLabel *FPanels[5] = {};
  QLabel *FMIBPanel = nullptr;
  QPushButton *FStatusBarButton = nullptr;
  QPushButton *FApplyJobsButton = nullptr;
  class TCollectionStatePanel *FCollectionPanel = nullptr;
  QPushButton *FMIBStatusBarButton = nullptr;
  TMarqueeBar *FMarqueeBar = nullptr;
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
