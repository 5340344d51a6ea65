#pragma once

#include "core/seams/HookSetUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "core/events/LumoraBaseEventManagerClassUnit.h"
#include "ui/views/ViewManagerUnit.h"
#include "browser/BrowserViewFactoryUnit.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;
class QTabBar;
class QToolBar;
class TJzNavPage;
class TJzNavPane;
class TBrowserFrameCommands;
class TBrowserFrameToolbar;
class TBrowserSearchToolbar;
class TQuickFilterFrame;
class TLumoraDataModule;

// The six navigation views: their view names, the numbers commands know them by and their
// settings.
struct TBrowserNavigationView
{
  int Number;              // the active-view number, 1..6
  TBrowserViewKind Kind;   // the view the factory makes for it
  const char *ViewName;    // name in the navigation view manager
  const char *ClassName;   // class of the real view, object name of its host
  int Tab;                 // navigation tab and page of the navigation pane
  const char *ActionName;  // the view action's object name
  const char *LSBSetting;  // Preferences value of the left side bar width
  const char *ColumnsName; // value of the Columns key, empty for none
  int CaptionMisc;         // the misc text of the tab and page caption
  const char *PageName;    // object name of the navigation page
};
const TBrowserNavigationView *BrowserNavigationViews();
constexpr int kBrowserNavigationViewCount = 6;
// nullptr for a number outside 1..6.
const TBrowserNavigationView *FindBrowserNavigationView(int Number);

// The browser: tool bars and menus, the navigation pane with its six views on the left, the
// track list in the middle, the now-playing queue below it and the right side bar. Its views are
// hosted in four view managers and listen to the browser events; the frame itself listens to the
// application and the browser events, and switches between the views. Which commands suit the view
// shown are its commands' (Commands()), the tool bars' layout is its tool bar's (Toolbar()).
class TLumoraBrowserViewFrame : public QWidget, public ILumoraEventListener
{
  Q_OBJECT

public:
  // What the frame asks of the parts of the program that are built above it or later; unset
  // members answer "none".
  struct THooks
  {
    // Whether the HTML engine of the information browser is usable; unset: the installed engine
    // is checked.
    TOptionalHook<bool()> HTMLEngineUsable;
    // The quick tag editor keeps typed values until its view changes.
    std::function<void()> FlushQuickTagEditorCache;
    // The album item focused in the album browser, the sender of browser event 74.
    std::function<TLumoraEventObject *()> FocusedAlbumItem;
    // Shows the information message of the HTML engine check.
    std::function<void(const QString &Text)> ShowInformation;
    // The collection the search tool bar looks similar artists up in.
    TLumoraDataModule *Collection = nullptr;
    // The information browser's start page searches for a text of that kind.
    std::function<void(int Kind, const QString &Text)> SearchInformationBrowser;
    // Whether "Customize Main Toolbar..." may open (party mode); unset: it may.
    std::function<bool()> MayCustomizeToolbar;
    // The program's action list, offered by the customiser after the frame's own commands.
    std::function<QList<QAction *>()> ListCommands;
    LUMORA_HOOKS(THooks, HTMLEngineUsable, FlushQuickTagEditorCache, FocusedAlbumItem, ShowInformation, Collection,
                 SearchInformationBrowser, MayCustomizeToolbar, ListCommands)
  };

  TLumoraBrowserViewFrame();
  explicit TLumoraBrowserViewFrame(THooks Hooks);
  ~TLumoraBrowserViewFrame() override;

  QString GetListenerName() const override { return FListenerID; }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
  {
    HandleEvent(Code, Value, Sender);
  }
  QString GetListenerID() const { return FListenerID; }
  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender);
  // The application events the main window hands on.
  void HandleApplicationEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender);

  // 1..6 (see TBrowserNavigationView), 0 while no navigation view is shown.
  int GetActiveSubViewNumber() const;
  // 1 the database list, 2 the thumbnails, 0 any other.
  int GetActiveFileListKind() const;
  bool IsSummaryShown() const;
  bool IsNowPlayingPageShown() const;
  bool IsInformationBrowserActive() const;

  // The real views, from the factory, in the order of the kinds; a view the factory does not make
  // leaves its host with a notice.
  void CreateViews(IBrowserViewFactory &Factory);

  // First activation of the main window: the last view and the view options.
  void RestoreViewState();
  void CompleteStartup();
  TBrowserFrameCommands &Commands() const { return *FCommands; }
  // Re-reads the theme's colours (application event 27).
  void ApplyStyleChange();
  void RefreshRightSidebar();

  // The tool-bar and dock layout, kept per user, and "Customize Main Toolbar...".
  TBrowserFrameToolbar &Toolbar() const { return *FToolbar; }
  QToolBar *CommandToolbar() const { return FCommandToolbar; }

  // ---- Parts of the frame, for the main window and for tests
  QAction *ViewAction(int Number) const;
  QAction *FindAction(const QString &Name) const;
  TViewManager &NavigationViews() { return FNavigationViews; }
  TViewManager &TrackLists() { return FTrackLists; }
  TViewManager &RightSidebarViews() { return FRightSidebarViews; }
  TViewManager &BottomViews() { return FBottomViews; }
  TLumoraAbstractBrowserSubViewFrame *View(const QString &Name) const;
  // Every view the frame made, in the order it made them.
  const QList<TLumoraAbstractBrowserSubViewFrame *> &Views() const { return FViews; }
  TJzNavPane *NavPane() const { return FNavPane; }
  QTabBar *ViewsTabSet() const { return FViewsTabSet; }
  TBrowserSearchToolbar *SearchToolbar() const { return FSearchToolbar; }
  TQuickFilterFrame *QuickFilter() const { return FQuickFilter; }
  QTabBar *FileListTabSet() const { return FFileListTabSet; }
  QTabBar *RightTabSet() const { return FRightTabSet; }
  QDockWidget *LeftSidebar() const { return FLeftDock; }
  QDockWidget *RightSidebar() const { return FRightDock; }
  QDockWidget *BottomBar() const { return FBottomDock; }
  QMainWindow *Inner() const { return FInner; }
  QMenu *MainMenu(const QString &Name) const;
  // The separator the command tool bar's information-browser page commands follow (the program's
  // own commands go before it).
  QAction *PageCommandsSeparator() const { return FPageCommandsSeparator; }
  QWidget *TabEmbedPanel() const { return FTabEmbedPanel; }
  QString LeftSidebarCaption() const;

  // The navigation tab set's change: runs the view action of the tab unless its view is active.
  void ViewsTabSetChange(int Tab);

signals:
  // A navigation view was brought to the front.
  void NavigationViewChanged(int Number);

private:
  friend class TBrowserFrameToolbar;

  void buildLayout();
  void buildActions();
  void createViews();
  TLumoraPlaceholderSubView *addHost(TViewManager &Host, TBrowserViewKind Kind, const QString &ClassName,
                                     const QString &Caption, bool Register);
  void switchNavigationView(int Number);
  void viewChanging();
  void viewChanged();
  void embedNavigationPanel(TJzNavPage *Page);
  void navPaneChanged();
  void viewsTabChanged(int Tab);
  void fileListTabChanged(int Tab);
  void takeActiveFileListName(const QString &Shown);
  void showDetails();
  void showThumbnails();
  void showFileBrowser();
  void saveLeftSidebarWidth(int Number);
  void setLeftSidebarWidth(int Width);
  void selectTabSilently(QTabBar *Tabs, int Index);
  void applyTabCaptions();

  THooks FHooks;
  THookSetRegistration FHooksAnnounced{QStringLiteral("TLumoraBrowserViewFrame::THooks"), FHooks};
  // Made before the frame's other parts and freed after them: its handlers reach them.
  std::unique_ptr<TBrowserFrameCommands> FCommands;
  std::unique_ptr<TBrowserFrameToolbar> FToolbar;
  QString FListenerID;
  TViewManager FNavigationViews;
  TViewManager FTrackLists;
  TViewManager FRightSidebarViews;
  TViewManager FBottomViews;
  QList<TLumoraAbstractBrowserSubViewFrame *> FViews;
  TLumoraPlaceholderSubView *FHosts[kBrowserViewKindCount] = {};

  QMainWindow *FInner = nullptr;
  QToolBar *FMainMenuToolbar = nullptr;
  QToolBar *FCommandToolbar = nullptr;
  QAction *FPageCommandsSeparator = nullptr;
  bool FThumbnailHintShown = false;
  TBrowserSearchToolbar *FSearchToolbar = nullptr;
  QTabBar *FViewsTabSet = nullptr;
  QDockWidget *FLeftDock = nullptr;
  TJzNavPane *FNavPane = nullptr;
  QWidget *FNavigationEmbedPanel = nullptr;
  QWidget *FFileFilterPanel = nullptr;
  TQuickFilterFrame *FQuickFilter = nullptr;
  QWidget *FFileListEmbedPanel = nullptr;
  QWidget *FTabEmbedPanel = nullptr;
  QTabBar *FFileListTabSet = nullptr;
  QDockWidget *FTrackFilterDock = nullptr;
  QDockWidget *FBottomDock = nullptr;
  QWidget *FSummaryContainerPanel = nullptr;
  QDockWidget *FRightDock = nullptr;
  QTabBar *FRightTabSet = nullptr;
  QWidget *FQTEEmbedPanel = nullptr;
  QList<QMenu *> FMenus;
  void followInformationHistory();

  bool FNavChanging = false;
  bool FViewActivated = false;
  bool FSwitchingToMIB = false;
  bool FStateRestored = false;
  bool FHTMLEngineUsable = true;
  bool FDefaultTheme = true;
  int FLastNumber = 0;
};
