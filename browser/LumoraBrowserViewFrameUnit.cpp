/*
 * Builds the browser's main frame, with its tool bars, docks, tab bars and navigation pane around
 * four view managers, and keeps them in step when the user changes view. The actions made first
 * are the hub: menus, tool bar, tabs and navigation pane trigger a view's action, which runs
 * switchNavigationView. That shows the view through its manager, whose callbacks run viewChanging
 * before and viewChanged after the swap. The managers start with placeholders, which CreateViews
 * later fills with the real views. Session, settings and the check marks of the actions hold the
 * shared state, so many steps block signals or raise a flag to keep one control from echoing
 * another.
 */
#include "browser/LumoraBrowserViewFrameUnit.h"

#include "browser/BrowserFrameCommandsUnit.h"
#include "browser/BrowserFrameSidebarsUnit.h"
#include "browser/BrowserFrameToolbarUnit.h"
#include "browser/dialogs/EditToolbarFormUnit.h"

#include "core/EventCodes.h"
#include "browser/BrowserSearchToolbarUnit.h"
#include "browser/filters/QuickFilterFrameUnit.h"
#include "browser/tracklist/TrackListColumnFileUnit.h"
#include "core/files/BuiltinTemplatesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/controls/FeCapPnl.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/html/IECheckerUnit.h"
#include "ui/controls/JzNavBar.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ThemeIconsUnit.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>
#include <utility>

#include "browser/BrowserFrameInternals.h"

const TBrowserNavigationView *BrowserNavigationViews() { return kNavigationViews; }

// View numbers start at 1 and the table lies in number order, so number 5 is entry 4. Other
// numbers give null, which lets 0 ("no view active") be passed in. Several callers dereference the
// result at once and must pass a valid number.
const TBrowserNavigationView *FindBrowserNavigationView(int Number)
{
  return Number >= 1 && Number <= kBrowserNavigationViewCount ? &kNavigationViews[Number - 1] : nullptr;
}

// ============================================================================ construction

TLumoraBrowserViewFrame::TLumoraBrowserViewFrame() : TLumoraBrowserViewFrame(THooks()) {}

// The two helpers receive the frame before it has a single action or widget, so their constructors
// may keep the reference but not use what the body below builds.
TLumoraBrowserViewFrame::TLumoraBrowserViewFrame(THooks Hooks)
    : FHooks(std::move(Hooks)), FCommands(std::make_unique<TBrowserFrameCommands>(*this)),
      FToolbar(std::make_unique<TBrowserFrameToolbar>(*this))
{
  LogMessage(QStringLiteral("TLumoraBrowserViewFrame.Create"), llBegin);
  setObjectName(QStringLiteral("LumoraBrowserViewFrame"));
  // One ID serves both event managers: the destructor removes the frame from each of them by it,
  // so it is set before the first AddListener.
  FListenerID = TL2Global::NewGUIDString();
  if (auto *events = TLumoraApplicationEventManager::Get())
    events->AddListener(this);

  // Both callbacks capture the frame, so the destructor clears them before it takes the views
  // down.
  FNavigationViews.SetOnBeforeChange([this](TViewManager *) { viewChanging(); });
  FNavigationViews.SetOnAfterChange([this](TViewManager *) { viewChanged(); });

  // The actions come first because buildLayout looks them up by name and uses the results without
  // a null test.
  buildActions();
  buildLayout();
  // Translation needs the finished actions and widgets, so it follows both build steps.
  TLumoraTranslationEngine::GetInstance().TranslateFrame(this, QStringLiteral("LumoraViewBaseFrame"));
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
  LogMessage(QStringLiteral("inherited"), llInfo, true);

  // buildLayout left the action unchecked and the bottom dock hidden. A stored true toggles the
  // action here, and its handler shows the dock; a stored false changes nothing and the dock stays
  // hidden.
  FindAction(QStringLiteral("BottomBarAction"))->setChecked(Settings().GetBottomBar());
  FindAction(QStringLiteral("DebugJobsAction"))->setVisible(Session().LogStartup());

  FNavigationViews.SetHost(FNavigationEmbedPanel);
  LogMessage(QStringLiteral("SetParentControls"), llInfo, true);
  if (auto *events = TLumoraBrowserEventManager::Get())
    events->AddListener(this);
  LogMessage(QStringLiteral("RegisterListener"), llInfo);

  LogMessage(QStringLiteral("ViewManager"), llInfo, true);
  FTrackLists.SetHost(FFileListEmbedPanel);
  LogMessage(QStringLiteral("ViewManager.SetParentControls"), llInfo, true);

  for (const TColumnFileGetter getter : kColumnFiles)
    EnsureColumnsFile((Settings().*getter)());

  createViews();

  // The answer is kept because RestoreViewState needs it too: a stored last view of 5 is replaced
  // by 1 when the engine cannot be used.
  FHTMLEngineUsable = FHooks.HTMLEngineUsable ? FHooks.HTMLEngineUsable() : TIEChecker::IsVersionSufficient();
  if (!FHTMLEngineUsable) {
    const QString warning = TIEChecker::GetWarningText();
    if (FHooks.ShowInformation)
      FHooks.ShowInformation(warning);
    else
      MessageDlg(warning, mtInformation, mbOK);
    // Disabling the action is what closes the view: the navigation pane, the tab bar and
    // evOpenInformationBrowser test isEnabled before they trigger it.
    ViewAction(5)->setEnabled(false);
    // Entry 4 is view 5. Its tab position is read from the table because the tabs stand in another
    // order than the view numbers.
    FViewsTabSet->setTabEnabled(kNavigationViews[4].Tab, false);
  }

  FRightDock->setMinimumWidth(0);
  FInner->resizeDocks({FRightDock}, {Settings().GetRightSidebarWidth()}, Qt::Horizontal);
  LogMessage(QStringLiteral("Sidebars"), llInfo);
  LogMessage(QStringLiteral("Setting up toolbar"), llInfo);
  FCommandToolbar->setVisible(Settings().GetMainBar());
  FViewsTabSet->setVisible(Settings().GetNavigationBar());
  FSearchToolbar->setVisible(Settings().GetSearchBar());
  FToolbar->SetRegistryKey(REG_ROOT + QStringLiteral("MainToolBar"));
  LogMessage(QStringLiteral("Before load toolbar"), llInfo);
  FToolbar->LoadToolbarLayout();
  FToolbar->ApplyToolbarLook();
  LogMessage(QStringLiteral("After load toolbar"), llInfo);

  FRightDock->setVisible(Settings().GetRightSidebar());
  BrowserFrameSidebars::Install(*this);
  // This comes last because it replaces the built-in captions on tabs, pages, actions and
  // placeholders, which must all exist by now.
  applyTabCaptions();
  LogMessage(QStringLiteral("TLumoraBrowserViewFrame.Create"), llEnd);
}

// The object name given here is the key by which the rest of the frame finds an action, so
// renaming one means changing each FindAction call that asks for it.
void TLumoraBrowserViewFrame::buildActions()
{
  auto add = [this](const char *Name, const QString &Text, const char *Icon = nullptr, bool Checkable = false) {
    auto *action = new QAction(Text, this);
    action->setObjectName(QLatin1String(Name));
    action->setCheckable(Checkable);
    if (Icon)
      action->setIcon(ThemeIcon(QLatin1String(Icon)));
    // Adding the action to the frame puts it into actions(), the list FindAction searches, and
    // lets its shortcut work. Being a child of the frame alone would do neither.
    addAction(action);
    return action;
  };
  // Icons and texts are indexed by view number minus one, not by tab position. A new navigation
  // view needs an entry in both arrays, or the loop below reads past their end.
  const char *viewIcons[] = {"media-optical",   "folder-music", "edit-find",
                             "audio-x-generic", "help-browser", "avatar-default"};
  const char *viewTexts[] = {"Album Browser", "Music Library", "Search", "Playlists", "Music Information Browser",
                             "Artist Browser"};
  // One view is shown at a time: choosing the shown one again keeps its check mark.
  auto *views = new QActionGroup(this);
  for (const TBrowserNavigationView &view : kNavigationViews) {
    QAction *action = add(view.ActionName, QLatin1String(viewTexts[view.Number - 1]), viewIcons[view.Number - 1], true);
    views->addAction(action);
    const int number = view.Number;
    // The switch hangs on triggered, not toggled: viewChanged moves the check marks with
    // setChecked, which emits toggled only, and so starts no second switch.
    connect(action, &QAction::triggered, this, [this, number] { switchNavigationView(number); });
  }
  // The numbers in the shortcut table must be valid view numbers, since the lookup is dereferenced
  // directly.
  for (const auto &keys : kViewShortcuts)
    FindAction(QLatin1String(FindBrowserNavigationView(keys.Number)->ActionName))
        ->setShortcut(QKeySequence(QLatin1String(keys.Keys)));
  for (const TPageCommand &command : kPageCommands) {
    QAction *action = add(command.Name, QLatin1String(command.Caption), command.Icon);
    action->setVisible(false);
    const char *pageAction = command.PageAction;
    connect(action, &QAction::triggered, this, [this, pageAction] {
      if (QAction *page = FCommands->InformationPageAction(pageAction))
        page->trigger();
    });
  }
  add("BottomBarAction", QStringLiteral("Active Playlist"), nullptr, true);
  // The dock is made later, in buildLayout, so the handler tests for it.
  connect(FindAction(QStringLiteral("BottomBarAction")), &QAction::toggled, this, [this](bool On) {
    if (FBottomDock)
      FBottomDock->setVisible(On);
  });
  add("DebugJobsAction", QStringLiteral("Show Job Log"));
  add("ShowToolbarsAction", QStringLiteral("Show Toolbars"), nullptr, true);
  connect(add("CustomizeAction", QStringLiteral("Customize Main Toolbar...")), &QAction::triggered, this,
          [this] { FToolbar->CustomizeToolbar(); });
  add("ToggleQuickFilterAction", QStringLiteral("Quick Filter"), "view-filter", true);
  add("ToggleTrackFilterAction", QStringLiteral("Track Filter"), nullptr, true);
  add("AlbumViewFilterAction", QStringLiteral("Album Filter"), nullptr, true);
  add("CustomViewFilterAction", QStringLiteral("Library Filter"), nullptr, true);
  add("ArtistBrowserFilterAction", QStringLiteral("Artist Filter"), nullptr, true);
  add("RefreshAction", QStringLiteral("Refresh"), "view-refresh")->setShortcut(QKeySequence(Qt::Key_F5));
  connect(FindAction(QStringLiteral("RefreshAction")), &QAction::triggered, this, [this] {
    // The views that are not shown reload when they are shown next; the shown one reloads now.
    for (TLumoraAbstractBrowserSubViewFrame *view : FViews)
      if (!view->isVisible())
        view->RefreshPending = true;
    if (TView *active = FNavigationViews.GetActiveView())
      if (auto *view = qobject_cast<TLumoraAbstractBrowserSubViewFrame *>(active->Control())) {
        // The shown view gets the same mark as the hidden ones before it is asked to refresh, so
        // that a reload goes through one path whether it happens now or later.
        view->RefreshPending = true;
        // A failing reload ends here as a log entry, because Qt does not support exceptions that
        // leave a slot. The other views keep their mark and still reload when shown.
        try {
          view->RefreshFromFrame();
        } catch (const std::exception &error) {
          LogMessage(QStringLiteral("Refresh: ") + QString::fromUtf8(error.what()), llError);
        }
      }
  });
}

// The frame holds a QMainWindow as an ordinary child, which gives it docks and tool bars of its
// own. The steps need the actions from buildActions; the views themselves are added afterwards
// into the empty panels made here.
void TLumoraBrowserViewFrame::buildLayout()
{
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  FInner = new QMainWindow(this);
  // A main window is made a window of its own; this one is a part of the frame.
  FInner->setWindowFlags(Qt::Widget);
  FInner->setObjectName(QStringLiteral("SpTBXDock"));
  FInner->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
  // The side bars run the full height; the bottom bar sits below the track list only.
  FInner->setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
  FInner->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
  outer->addWidget(FInner);

  // ---- tool bars: the main menu, the commands, the search
  FMainMenuToolbar = new QToolBar(QStringLiteral("Main Menu"), FInner);
  FMainMenuToolbar->setObjectName(QStringLiteral("MainMenuTBXToolbar"));
  auto *menuBar = new QMenuBar(FMainMenuToolbar);
  menuBar->setObjectName(QStringLiteral("MainMenuBar"));
  // A native menu bar would move to the system's menu area on some platforms; this one has to stay
  // inside its tool bar.
  menuBar->setNativeMenuBar(false);
  FMainMenuToolbar->addWidget(menuBar);
  // Keeps each menu in FMenus under its object name, where MainMenu finds it. Only the View menu
  // gets entries in this method.
  auto menu = [&](const char *Name, const QString &Title) {
    QMenu *m = menuBar->addMenu(Title);
    m->setObjectName(QLatin1String(Name));
    FMenus << m;
    return m;
  };
  menu("FileMenu", QStringLiteral("&File"));
  QMenu *view = menu("ViewMenu", QStringLiteral("&View"));
  // kNumberOfTab turns a tab position into a view number, so menu, tool bar, tabs and navigation
  // pane share one order that differs from the numbering.
  for (int tab = 0; tab < kBrowserNavigationViewCount; ++tab)
    view->addAction(ViewAction(kNumberOfTab[tab]));
  view->addSeparator();
  view->addAction(FindAction(QStringLiteral("BottomBarAction")));
  view->addAction(FindAction(QStringLiteral("ToggleQuickFilterAction")));
  view->addSeparator();
  view->addAction(FindAction(QStringLiteral("CustomizeAction")));
  view->addSeparator();
  view->addAction(FindAction(QStringLiteral("RefreshAction")));
  menu("TagsMenu", QStringLiteral("T&ags"));
  menu("PlaylistsMenu", QStringLiteral("&Playlists"));
  menu("BrowseMenu", QStringLiteral("&Browse && Search"));
  menu("PlayerMenu", QStringLiteral("&Player"));
  menu("ToolsMenu", QStringLiteral("&Tools"));
  menu("HelpMenu", QStringLiteral("&Help"));
  FInner->addToolBar(Qt::TopToolBarArea, FMainMenuToolbar);
  FInner->addToolBarBreak(Qt::TopToolBarArea);

  FCommandToolbar = new QToolBar(QStringLiteral("Commands"), FInner);
  FCommandToolbar->setObjectName(QStringLiteral("CommandSpTBXToolbar"));
  FCommandToolbar->addAction(FindAction(QStringLiteral("RefreshAction")));
  FCommandToolbar->addSeparator();
  for (int tab = 0; tab < kBrowserNavigationViewCount; ++tab)
    FCommandToolbar->addAction(ViewAction(kNumberOfTab[tab]));
  FPageCommandsSeparator = FCommandToolbar->addSeparator();
  // The separator starts hidden like the page commands behind it.
  FPageCommandsSeparator->setVisible(false);
  for (const TPageCommand &command : kPageCommands)
    FCommandToolbar->addAction(FindAction(QLatin1String(command.Name)));
  FInner->addToolBar(Qt::TopToolBarArea, FCommandToolbar);

  FSearchToolbar = new TBrowserSearchToolbar(FInner);
  // The active view is passed as a function rather than a number, so the search bar gets the
  // current answer each time it asks.
  FSearchToolbar->SetHooks(
      {FHooks.Collection, [this] { return GetActiveSubViewNumber(); }, FHooks.SearchInformationBrowser});
  FInner->addToolBar(Qt::TopToolBarArea, FSearchToolbar);

  // ---- the centre: navigation tabs, quick filter, track-list tabs and the track list
  auto *centre = new QWidget(FInner);
  centre->setObjectName(QStringLiteral("ClientEmbedPanel"));
  auto *centreLayout = new QVBoxLayout(centre);
  centreLayout->setContentsMargins(0, 0, 0, 0);
  centreLayout->setSpacing(0);
  FViewsTabSet = new QTabBar(centre);
  FViewsTabSet->setObjectName(QStringLiteral("ViewsTBXImageTabSet"));
  FViewsTabSet->setDrawBase(false);
  FViewsTabSet->setExpanding(false);
  for (int tab = 0; tab < kBrowserNavigationViewCount; ++tab)
    FViewsTabSet->addTab(ViewAction(kNumberOfTab[tab])->icon(), ViewAction(kNumberOfTab[tab])->text());
  // Connected only after the tabs are in: QTabBar makes its first tab current and emits
  // currentChanged, which would otherwise reach the handler while the frame is half built. The
  // other tab bars below follow the same order.
  connect(FViewsTabSet, &QTabBar::currentChanged, this, &TLumoraBrowserViewFrame::ViewsTabSetChange);
  centreLayout->addWidget(FViewsTabSet);
  FFileFilterPanel = new QWidget(centre);
  FFileFilterPanel->setObjectName(QStringLiteral("FileFilterPanel"));
  // The panel is 23 high when collapsed and 89 when open. The handler of evQuickFilterCollapsed
  // uses the same two heights, so they have to change together.
  FFileFilterPanel->setFixedHeight(Settings().GetTrackFilterCollapsed() ? 23 : 89);
  FFileFilterPanel->setVisible(false);
  centreLayout->addWidget(FFileFilterPanel);
  FQuickFilter = new TQuickFilterFrame(FFileFilterPanel);
  FQuickFilter->SetHostPanel(FFileFilterPanel);
  FQuickFilter->CaptionPanel()->SetCollapsed(Settings().GetTrackFilterCollapsed());
  connect(FindAction(QStringLiteral("ToggleQuickFilterAction")), &QAction::toggled, this, [this](bool On) {
    Settings().SetFilterView(On);
    // The filter never shows beside the information browser. Its check mark may still be on there,
    // and viewChanged reads it to bring the panel back for the next view.
    FFileFilterPanel->setVisible(On && !IsInformationBrowserActive());
  });
  // The frame hears its own event: HandleEvent sets the check mark to the state it already has,
  // which emits no further toggled, and the round ends. The artist and library filters work the
  // same way.
  connect(FindAction(QStringLiteral("AlbumViewFilterAction")), &QAction::toggled, this, [](bool On) {
    Settings().SetAVFilter(On);
    FireBrowserEvent(On ? BrowserEvent::evAlbumFilterShown : BrowserEvent::evAlbumFilterHidden, -1);
  });
  connect(FindAction(QStringLiteral("ArtistBrowserFilterAction")), &QAction::toggled, this, [](bool On) {
    Settings().SetArtistBrowserFilterVisible(On);
    FireBrowserEvent(On ? BrowserEvent::evArtistFilterShown : BrowserEvent::evArtistFilterHidden, -1);
  });
  connect(FindAction(QStringLiteral("CustomViewFilterAction")), &QAction::toggled, this, [](bool On) {
    Settings().SetCVFilter(On);
    FireBrowserEvent(On ? BrowserEvent::evLibraryFilterShown : BrowserEvent::evLibraryFilterHidden, -1);
  });
  FFileListEmbedPanel = new QWidget(centre);
  FFileListEmbedPanel->setObjectName(QStringLiteral("FileListEmbedPanel"));
  auto *listLayout = new QVBoxLayout(FFileListEmbedPanel);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(0);
  FTabEmbedPanel = new QWidget(FFileListEmbedPanel);
  FTabEmbedPanel->setObjectName(QStringLiteral("TabEmbedPanel"));
  FTabEmbedPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto *tabLayout = new QVBoxLayout(FTabEmbedPanel);
  tabLayout->setContentsMargins(0, 0, 0, 0);
  FFileListTabSet = new QTabBar(FTabEmbedPanel);
  FFileListTabSet->setObjectName(QStringLiteral("FileListTBXImageTabSet"));
  FFileListTabSet->setExpanding(false);
  FFileListTabSet->addTab(ThemeIcon(QStringLiteral("view-list")), QStringLiteral("Details"));
  FFileListTabSet->addTab(ThemeIcon(QStringLiteral("view-grid")), QStringLiteral("Thumbnails"));
  connect(FFileListTabSet, &QTabBar::currentChanged, this, &TLumoraBrowserViewFrame::fileListTabChanged);
  tabLayout->addWidget(FFileListTabSet);
  listLayout->addWidget(FTabEmbedPanel);
  centreLayout->addWidget(FFileListEmbedPanel, 1);
  FInner->setCentralWidget(centre);

  // Makes a dock around the given content and gives it to the inner window, which owns it from
  // then on.
  auto dock = [this](const char *Name, const QString &Title, Qt::DockWidgetArea Area, QWidget *Content) {
    auto *d = new QDockWidget(Title, FInner);
    d->setObjectName(QLatin1String(Name));
    d->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    d->setWidget(Content);
    FInner->addDockWidget(Area, d);
    return d;
  };

  // ---- the left side bar with the navigation pane
  FNavPane = new TJzNavPane;
  FNavPane->setObjectName(QStringLiteral("JzNavPane"));
  // The pane is handed pointers to these lists, so they are static and outlive it. They are filled
  // from the actions' icons once, and later frames reuse them.
  static QList<QPixmap> largeImages, smallImages;
  if (largeImages.isEmpty())
    for (int tab = 0; tab < kBrowserNavigationViewCount; ++tab) {
      const QIcon icon = ViewAction(kNumberOfTab[tab])->icon();
      largeImages << icon.pixmap(24, 24);
      smallImages << icon.pixmap(16, 16);
    }
  FNavPane->SetLargeImages(&largeImages);
  FNavPane->SetImages(&smallImages);
  FNavigationEmbedPanel = new QWidget;
  FNavigationEmbedPanel->setObjectName(QStringLiteral("NavigationEmbedPanel"));
  // A page's tag and image index are both its tab position: the images were appended in that
  // order, and navPaneChanged turns the tag back into a view number.
  for (int tab = 0; tab < kBrowserNavigationViewCount; ++tab) {
    const TBrowserNavigationView &info = *FindBrowserNavigationView(kNumberOfTab[tab]);
    auto *page = new TJzNavPage(FNavPane, ViewAction(info.Number)->text());
    page->setObjectName(QLatin1String(info.PageName));
    page->SetTag(tab);
    page->SetImageIndex(tab);
  }
  FNavPane->SetToolsInBar(Settings().GetOBToolsInBar());
  FNavPane->Loaded();
  // One panel holds the navigation views for all pages and moves to the page in front. This is its
  // first placement; it was made without a parent.
  embedNavigationPanel(FNavPane->ActivePage());
  connect(FNavPane, &TJzNavPane::Changed, this, [this](TJzNavPage *) { navPaneChanged(); });
  FLeftDock = dock("LeftTBXDockablePanel", QString(), Qt::LeftDockWidgetArea, FNavPane);
  // setLeftSidebarWidth raises smaller stored widths to this minimum.
  FLeftDock->setMinimumWidth(160);

  // ---- the right side bar and the bottom bar
  auto *right = new QWidget;
  right->setObjectName(QStringLiteral("RightSidebarPanel"));
  auto *rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(0);
  FRightTabSet = new QTabBar(right);
  FRightTabSet->setObjectName(QStringLiteral("RightTBXImageTabSet"));
  FRightTabSet->setExpanding(false);
  // The tab order has to match kRightViews, as the tab index selects the view there. viewChanged
  // also relies on Summary being tab 1 and Quick Edit tab 2.
  for (const char *caption : {"Now Playing", "Summary", "Quick Edit"})
    FRightTabSet->addTab(QLatin1String(caption));
  rightLayout->addWidget(FRightTabSet);
  FQTEEmbedPanel = new QWidget(right);
  FQTEEmbedPanel->setObjectName(QStringLiteral("QTEEmbedPanel"));
  rightLayout->addWidget(FQTEEmbedPanel, 1);
  FRightDock = dock("RightTBXDockablePanel", QStringLiteral("Information"), Qt::RightDockWidgetArea, right);
  connect(FRightTabSet, &QTabBar::currentChanged, this, [this](int Tab) {
    // A tab bar reports -1 when it has no current tab, and a tab beyond the table has no view to
    // show.
    if (Tab < 0 || Tab >= int(std::size(kRightViews)))
      return;
    FRightSidebarViews.ShowView(QLatin1String(kRightViews[Tab]));
    // The view that comes to the front catches up with what changed behind another tab: the
    // now-playing page made while quick edit showed is shown now, not at the next track.
    RefreshRightSidebar();
  });

  FSummaryContainerPanel = new QWidget;
  FSummaryContainerPanel->setObjectName(QStringLiteral("SummaryContainerPanel"));
  FBottomDock = dock("BottomTBXDockablePanel", QStringLiteral("Active Playlist"), Qt::BottomDockWidgetArea,
                     FSummaryContainerPanel);
  FBottomDock->setVisible(FindAction(QStringLiteral("BottomBarAction"))->isChecked());

  auto *trackFilter = new QWidget;
  trackFilter->setObjectName(QStringLiteral("TrackFilterPanel"));
  FTrackFilterDock =
      dock("TrackFilterTBXDockablePanel", QStringLiteral("Track Filter"), Qt::BottomDockWidgetArea, trackFilter);
  FTrackFilterDock->setVisible(false);
}

// ============================================================================ views

TLumoraPlaceholderSubView *TLumoraBrowserViewFrame::addHost(TViewManager &Host, TBrowserViewKind Kind,
                                                            const QString &ClassName, const QString &Caption,
                                                            bool Register)
{
  // The name derived from the kind is the key in the manager and in View(). The class name is only
  // handed on for registration.
  const QString name = BrowserViewName(Kind);
  auto *view = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TLumoraPlaceholderSubView>(Register, name,
                                                                                                ClassName, Caption);
  // The frame frees its views itself; until a manager shows one it stays hidden inside the frame.
  view->setParent(this);
  view->hide();
  Host.AddView(view, name, 0);
  // FViews is the list the destructor deletes from, while FHosts finds the placeholder by kind
  // when CreateViews supplies the content.
  FViews << view;
  FHosts[int(Kind)] = view;
  return view;
}

// Puts the real views into the placeholders that createViews made in the constructor. Managers
// keep the placeholders, so names and positions stay the same. A kind without a placeholder is
// skipped, and one for which the factory returns null keeps its empty placeholder.
void TLumoraBrowserViewFrame::CreateViews(IBrowserViewFactory &Factory)
{
  for (int kind = 0; kind < kBrowserViewKindCount; ++kind) {
    TLumoraPlaceholderSubView *host = FHosts[kind];
    if (!host)
      continue;
    // The factory also gets the host, so a view can be built in the knowledge of the placeholder
    // that will hold it.
    TLumoraAbstractBrowserSubViewFrame *view = Factory.CreateView(TBrowserViewKind(kind), *host);
    if (!view)
      continue;
    // A navigation view's tab and page say what the view itself calls it.
    for (const TBrowserNavigationView &navigation : kNavigationViews)
      if (navigation.Kind == TBrowserViewKind(kind))
        host->SetCaption(view->GetViewCaption());
    // The host frees its content with itself.
    host->SetContent(view);
  }
}

// Registers a placeholder for each view with the manager of its area: track lists, navigation,
// bottom bar and right side bar. It then chooses the place of the play queue and sets the filter
// actions from the settings.
void TLumoraBrowserViewFrame::createViews()
{
  addHost(FTrackLists, TBrowserViewKind::DatabaseList, QStringLiteral("TDatabaseBrowserFileListView"),
          QStringLiteral("Tracks"), true);
  LogMessage(QStringLiteral("DatabaseBrowserListView"), llInfo);
  addHost(FTrackLists, TBrowserViewKind::Thumbnails, QStringLiteral("TThumbnailBrowserFileList"),
          QStringLiteral("Thumbnails"), true);
  LogMessage(QStringLiteral("FThumbnailBrowserFileList"), llInfo);
  addHost(FTrackLists, TBrowserViewKind::FileBrowser, QStringLiteral("TFBFileList"), QStringLiteral("File Browser"),
          true);
  LogMessage(QStringLiteral("FBBrowser"), llInfo);
  Splash(13);
  LogMessage(QStringLiteral("Before TMIBBrowserFileList.CreateAndRegister"), llInfo);
  addHost(FTrackLists, TBrowserViewKind::InformationPages, QStringLiteral("TMIBBrowserFileList"),
          QStringLiteral("Music Information Browser"), true);
  LogMessage(QStringLiteral("After TMIBBrowserFileList.CreateAndRegister"), llInfo);
  LogMessage(QStringLiteral("MIBBrowserFileList"), llInfo);
  Splash(14);
  LogMessage(QStringLiteral("Creating File Browser"), llInfo);
  Splash(15);

  // Kind and class name come from the table and the caption from the action, so a navigation view
  // is described in one place. The number must be valid.
  auto navigation = [this](int Number, bool Register) {
    const TBrowserNavigationView &info = *FindBrowserNavigationView(Number);
    addHost(FNavigationViews, info.Kind, QLatin1String(info.ClassName), ViewAction(Number)->text(), Register);
  };
  navigation(1, true);
  LogMessage(QStringLiteral("AlbumBrowser"), llInfo);
  Splash(27);
  navigation(6, true);
  LogMessage(QStringLiteral("ArtistBrowser"), llInfo);
  ViewAction(6)->setVisible(true);
  Splash(16);
  LogMessage(QStringLiteral("Creating MusicLibrary"), llInfo);
  navigation(2, true);
  LogMessage(QStringLiteral("CustomBrowser"), llInfo);
  Splash(17);
  navigation(3, true);
  LogMessage(QStringLiteral("SearchBrowser"), llInfo);
  Splash(18);
  navigation(4, true);
  LogMessage(QStringLiteral("Playlist"), llInfo);
  Splash(19);
  // The information browser's start page gets no browser events.
  navigation(5, false);
  LogMessage(QStringLiteral("MIB LeftSideBar"), llInfo);
  Splash(20);
  LogMessage(QStringLiteral("QuickFilter"), llInfo);
  Splash(21);

  FBottomViews.SetHost(FSummaryContainerPanel);
  // The queue always starts in the bottom manager, and the pointer is kept because the docking
  // setting below may move it to the side bar.
  TLumoraPlaceholderSubView *queue = addHost(FBottomViews, TBrowserViewKind::Queue, QStringLiteral("TNowPlayingFrame"),
                                             QStringLiteral("Play Queue"), true);
  LogMessage(QStringLiteral("Summary View Manager"), llInfo);
  Splash(22);

  LogMessage(QStringLiteral("TViewManager.Create"), llInfo);
  FRightSidebarViews.SetHost(FQTEEmbedPanel);
  Splash(23);
  LogMessage(QStringLiteral("Will create Now Playing"), llInfo);
  addHost(FRightSidebarViews, TBrowserViewKind::NowPlayingPage, QStringLiteral("TEARFrame"),
          QStringLiteral("Now Playing Page"), true);
  LogMessage(QStringLiteral("Created Now Playing"), llInfo);
  LogMessage(QStringLiteral("Registered Now Playing"), llInfo);
  // The now-playing page is shown at once, so the side bar agrees with its tab bar, where tab 0 is
  // current from the start.
  FRightSidebarViews.ShowView(QStringLiteral("EAR"));
  Splash(24);
  addHost(FRightSidebarViews, TBrowserViewKind::QuickEdit, QStringLiteral("TQuickEditFrame"),
          QStringLiteral("Quick Edit"), true);
  LogMessage(QStringLiteral("Created Quick Edit"), llInfo);
  Splash(25);
  addHost(FRightSidebarViews, TBrowserViewKind::Summary, QStringLiteral("TSummaryViewFrame"), QStringLiteral("Summary"),
          true);
  LogMessage(QStringLiteral("RSB Initiated"), llInfo);

  // The queue sits in the side bar as its fourth tab, or below the track list.
  if (Settings().GetDockAPInRSB()) {
    // The queue leaves the bottom manager before the side bar takes it, so only one manager holds
    // it at a time. View() searches both and finds it in either place.
    FBottomViews.RemoveView(QStringLiteral("Now Playing"));
    FRightSidebarViews.AddView(queue, QStringLiteral("Now Playing"), 0);
    // Keeps the new tab from running the tab handler while the views are still being set up.
    const QSignalBlocker blocker(FRightTabSet);
    FRightTabSet->addTab(QStringLiteral("Active Playlist"));
  } else {
    Session().SetNowPlayingInSidebar(true);
    FBottomViews.ShowView(QStringLiteral("Now Playing"));
    Session().SetNowPlayingInSidebar(false);
  }
  LogMessage(QStringLiteral("ActivePlaylist Initiated"), llInfo);
  LogMessage(QStringLiteral("SetActionRef"), llInfo);

  FindAction(QStringLiteral("ShowToolbarsAction"))->setChecked(Settings().GetShowToolbars());
  FindAction(QStringLiteral("ToggleQuickFilterAction"))->setChecked(Settings().GetFilterView());
  FFileFilterPanel->setVisible(Settings().GetFilterView());
  // Setting a check mark runs the toggled handler. With a stored true the setting is written back
  // unchanged and evAlbumFilterShown goes out; with a stored false the action is already unchecked
  // and nothing is sent. The next two lines behave alike.
  FindAction(QStringLiteral("AlbumViewFilterAction"))->setChecked(Settings().GetAVFilter());
  FindAction(QStringLiteral("CustomViewFilterAction"))->setChecked(Settings().GetCVFilter());
  FindAction(QStringLiteral("ArtistBrowserFilterAction"))->setChecked(Settings().GetArtistBrowserFilterVisible());
  LogMessage(QStringLiteral("Settings"), llInfo);
  Splash(26);
}

// Replaces the built-in captions by the translated ones. An empty translation leaves the old
// caption standing.
void TLumoraBrowserViewFrame::applyTabCaptions()
{
  for (int tab = 0; tab < kBrowserNavigationViewCount; ++tab) {
    const TBrowserNavigationView &info = *FindBrowserNavigationView(kNumberOfTab[tab]);
    const QString caption = GetMiscString(info.CaptionMisc);
    if (caption.isEmpty())
      continue;
    FViewsTabSet->setTabText(tab, caption);
    ViewAction(info.Number)->setText(caption);
    if (TJzNavPage *page = FNavPane->GetPage(tab)) {
      page->SetCaption(caption);
      page->SetButtonHint(caption);
    }
    // Only a placeholder takes a caption here; the cast skips a missing view or one of another
    // class.
    if (auto *view = qobject_cast<TLumoraPlaceholderSubView *>(View(QLatin1String(info.ViewName))))
      view->SetCaption(caption);
  }
  // Only the three fixed tabs have strings, numbered from 1 in their category: tab 0 reads string
  // 1. A fourth tab for the queue keeps its built-in caption.
  for (int tab = 0; tab < 3; ++tab)
    if (const QString text = L2TranslationEngine().GetCategoryString(QStringLiteral("RSB"), tab + 1); !text.isEmpty())
      FRightTabSet->setTabText(tab, text);
  // String 287 belongs to Details and 288 to Thumbnails.
  for (int tab = 0; tab < 2; ++tab)
    if (const QString text = GetMiscString(287 + tab); !text.isEmpty())
      FFileListTabSet->setTabText(tab, text);
}

// State is saved first, while the widgets and the active view can still be asked. Then the frame
// stops listening for browser events, the managers let go of their views, and only after that are
// the views deleted.
TLumoraBrowserViewFrame::~TLumoraBrowserViewFrame()
{
  // An exception leaving a destructor would end the program, so a failing save is swallowed. All
  // saves share one block, so a failure also skips those after it.
  try {
    // The album and artist browsers keep their focused item for the next start; their
    // placeholders have none.
    Settings().SetStoredAlbumID(-1);
    Settings().SetStoredArtistID(-1);
    // The width is stored under the active view's own setting, which is why this runs before the
    // managers are cleared.
    saveLeftSidebarWidth(GetActiveSubViewNumber());
    FToolbar->SaveToolbarLayout();
    Settings().SetOBToolsInBar(FNavPane->ToolsInBar());
    Settings().SetLastRSBTab(FRightTabSet->currentIndex());
    // isHidden asks for the bar's own state. isVisible would also be false when a parent window is
    // already hidden, and the bar would be stored as switched off.
    Settings().SetSearchBar(!FSearchToolbar->isHidden());
    Settings().SetMainBar(!FCommandToolbar->isHidden());
    Settings().SetNavigationBar(!FViewsTabSet->isHidden());
    Settings().SetRightSidebarWidth(FRightDock->width());
    Settings().SetBottomBarHeight(FBottomDock->height());
  } catch (...) {}
  if (auto *events = TLumoraBrowserEventManager::Get())
    events->RemoveListener(FListenerID);
  // Without this, a change reported while the managers are being cleared would run viewChanged on
  // a frame that is being taken down.
  FNavigationViews.SetOnBeforeChange(nullptr);
  FNavigationViews.SetOnAfterChange(nullptr);
  FBottomViews.ClearViews();
  FRightSidebarViews.ClearViews();
  FTrackLists.ClearViews();
  FNavigationViews.ClearViews();
  // The managers have dropped their pointers by now. Deleting a view also takes it out of its
  // parent's children, so Qt does not delete it again.
  qDeleteAll(FViews);
  FViews.clear();
  if (auto *events = TLumoraApplicationEventManager::Get())
    events->RemoveListener(FListenerID);
}

// ============================================================================ queries

QAction *TLumoraBrowserViewFrame::FindAction(const QString &Name) const
{
  // Compares the whole object name, case included, and gives null for an unknown one. Callers that
  // pass a fixed name from buildActions rely on getting a result.
  for (QAction *action : actions())
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

QAction *TLumoraBrowserViewFrame::ViewAction(int Number) const
{
  const TBrowserNavigationView *info = FindBrowserNavigationView(Number);
  return info ? FindAction(QLatin1String(info->ActionName)) : nullptr;
}

QMenu *TLumoraBrowserViewFrame::MainMenu(const QString &Name) const
{
  for (QMenu *menu : FMenus)
    if (menu->objectName() == Name)
      return menu;
  return nullptr;
}

TLumoraAbstractBrowserSubViewFrame *TLumoraBrowserViewFrame::View(const QString &Name) const
{
  // The first manager that knows the name decides. The result is null when none does or when the
  // control is no sub view.
  for (const TViewManager *manager : {&FNavigationViews, &FTrackLists, &FRightSidebarViews, &FBottomViews})
    if (TView *view = manager->FindView(Name))
      return qobject_cast<TLumoraAbstractBrowserSubViewFrame *>(view->Control());
  return nullptr;
}

int TLumoraBrowserViewFrame::GetActiveSubViewNumber() const
{
  // Works from the manager's active view, not from the check marks, so it still answers the old
  // view until ShowView has run. Zero means no navigation view is active.
  const QString name = FNavigationViews.GetActiveViewName();
  for (const TBrowserNavigationView &info : kNavigationViews)
    if (name == QLatin1String(info.ViewName))
      return info.Number;
  return 0;
}

int TLumoraBrowserViewFrame::GetActiveFileListKind() const
{
  // The file browser and the information pages both answer 0.
  const QString name = FTrackLists.GetActiveViewName();
  if (name == QLatin1String("DatabaseBrowserFileList"))
    return 1;
  if (name == QLatin1String("ThumbnailsFileList"))
    return 2;
  return 0;
}

bool TLumoraBrowserViewFrame::IsSummaryShown() const
{
  return FRightSidebarViews.GetActiveViewName() == QLatin1String("Summary");
}

bool TLumoraBrowserViewFrame::IsNowPlayingPageShown() const
{
  return FRightSidebarViews.GetActiveViewName() == QLatin1String("EAR");
}

bool TLumoraBrowserViewFrame::IsInformationBrowserActive() const
{
  return FNavigationViews.GetActiveViewName() == QLatin1String("MIB");
}

QString TLumoraBrowserViewFrame::LeftSidebarCaption() const { return FLeftDock->windowTitle(); }

// ============================================================================ view switching

void TLumoraBrowserViewFrame::selectTabSilently(QTabBar *Tabs, int Index)
{
  // With signals on, moving a tab from code would run its handler, which triggers an action and
  // asks for the switch again.
  const QSignalBlocker blocker(Tabs);
  Tabs->setCurrentIndex(Index);
}

void TLumoraBrowserViewFrame::saveLeftSidebarWidth(int Number)
{
  // Each navigation view keeps a width of its own. Number 0 finds no entry, so nothing is written
  // before the first view is shown.
  if (const TBrowserNavigationView *info = FindBrowserNavigationView(Number))
    Settings().WriteIntegerSetting(kPreferences, QLatin1String(info->LSBSetting), FLeftDock->width());
}

void TLumoraBrowserViewFrame::setLeftSidebarWidth(int Width)
{
  // A request for 100 becomes 160, the dock's minimum width set in buildLayout.
  FInner->resizeDocks({FLeftDock}, {qMax(Width, FLeftDock->minimumWidth())}, Qt::Horizontal);
}

// Does the whole change to another navigation view: pane page, side bar width, track list, view,
// tab. The order matters, since the old view's width must be saved before ShowView makes the new
// one active. Number has to be a valid view number, because the lookup is dereferenced.
void TLumoraBrowserViewFrame::switchNavigationView(int Number)
{
  const TBrowserNavigationView &info = *FindBrowserNavigationView(Number);
  TJzNavPage *page = FNavPane->GetPage(info.Tab);
  // When the user clicked in the pane, navPaneChanged has already moved the panel and the page is
  // selected. Otherwise the page is selected here with signals blocked, so the pane does not call
  // back.
  if (!FNavChanging) {
    {
      const QSignalBlocker blocker(FNavPane);
      FNavPane->SelectPage(page);
    }
    embedNavigationPanel(page);
  }
  // The file browser belongs to the music library: another view shows the track list again, with
  // its commands.
  if (Session().FileBrowserActive()) {
    const bool thumbnails = Session().ThumbnailMode();
    thumbnails ? FCommands->EnableThumbnailCommands() : FCommands->EnableDatabaseCommands();
    if (QAction *kind = thumbnails ? FCommands->ThumbnailsAction() : FCommands->DetailsAction())
      kind->setChecked(true);
  }
  Session().SetFileBrowserActive(false);
  // Column layouts are kept by the track-list container, which saves them itself.
  saveLeftSidebarWidth(GetActiveSubViewNumber());
  // viewChanged raises this flag and activates the view itself. If the manager reports no change,
  // for example because the view is already shown, the flag stays down and the view is activated
  // explicitly below.
  FViewActivated = false;
  // The search form lives in the left side bar, so choosing Search opens a bar the user had
  // closed.
  if (Number == 3 && FLeftDock->isHidden())
    FLeftDock->show();
  NotifyLumoraEvent<TLumoraApplicationEventManager>(
      Number == 5 ? ApplicationEvent::evInformationBrowserShown : ApplicationEvent::evNavigationViewShown, -1, nullptr);
  // The information browser has a track list of its own. The other views share the details or
  // thumbnail list, whichever the session's mode asks for.
  if (Number == 5) {
    FTrackLists.ShowView(QStringLiteral("MIBBrowserFileList"));
    if (auto *list = View(QStringLiteral("MIBBrowserFileList")))
      list->Activate();
  } else {
    const QString list =
        Session().ThumbnailMode() ? QStringLiteral("ThumbnailsFileList") : QStringLiteral("DatabaseBrowserFileList");
    FTrackLists.ShowView(list);
    // Other views always make the shown list the target of the commands. The music library goes
    // through takeActiveFileListName, which leaves some names alone.
    if (Number != 2)
      Session().SetActiveFileListName(list);
    else
      takeActiveFileListName(list);
  }
  // The manager calls viewChanging and viewChanged during this step, so the frame's bars and
  // commands follow the new view before the lines below run.
  FNavigationViews.ShowView(QLatin1String(info.ViewName));
  if (Number == 4)
    TL2Global::ShowStatusText(QString(), 2, -1);
  if (!FViewActivated)
    if (auto *view = View(QLatin1String(info.ViewName)))
      view->Activate();
  // The view is already shown, so the tab only has to follow.
  selectTabSilently(FViewsTabSet, info.Tab);
  // Going from view 1 to view 4 has stored the present width under view 1's setting above and now
  // applies view 4's. 276 is passed as the default.
  setLeftSidebarWidth(Settings().ReadIntegerSetting(kPreferences, QLatin1String(info.LSBSetting), 276));
  if (Number == 5 && (IsSummaryShown() || FRightSidebarViews.GetActiveViewName() == QLatin1String("Quick Edit")))
    FRightTabSet->setCurrentIndex(0);
}

void TLumoraBrowserViewFrame::viewChanging()
{
  // Pending tag edits belong to the tracks of the view being left, so they are flushed before the
  // manager swaps it. Without the hook nothing is done.
  if (FHooks.FlushQuickTagEditorCache)
    FHooks.FlushQuickTagEditorCache();
}

// Brings everything that depends on the navigation view in line with the manager's active one:
// tabs, search menu, commands, filters, check marks. Listeners are then told, and the view is
// activated.
void TLumoraBrowserViewFrame::viewChanged()
{
  // Tells switchNavigationView that activation is taken care of here.
  FViewActivated = true;
  const QString name = FNavigationViews.GetActiveViewName();
  const bool mib = name == QLatin1String("MIB");
  FTabEmbedPanel->setVisible(!mib);
  FSearchToolbar->SetInformationBrowserMenu(mib);
  FCommands->EnableInformationBrowserCommands(mib);
  // Summary and Quick Edit describe tracks and are hidden beside the information browser. Going to
  // the first tab before they are hidden means the tab bar need not choose a replacement itself.
  if (mib && (IsSummaryShown() || FRightSidebarViews.GetActiveViewName() == QLatin1String("Quick Edit")))
    FRightTabSet->setCurrentIndex(0);
  FRightTabSet->setTabVisible(1, !mib);
  FRightTabSet->setTabVisible(2, !mib);
  QAction *quickFilter = FindAction(QStringLiteral("ToggleQuickFilterAction"));
  quickFilter->setVisible(!mib);
  // Hiding leaves the check mark alone. A filter that was on disappears with the information
  // browser and returns with the next view.
  FFileFilterPanel->setVisible(!mib && quickFilter->isChecked());
  FTrackFilterDock->setVisible(!mib && FindAction(QStringLiteral("ToggleTrackFilterAction"))->isChecked());
  FindAction(QStringLiteral("AlbumViewFilterAction"))->setVisible(name == QLatin1String("AlbumBrowser"));
  FindAction(QStringLiteral("CustomViewFilterAction"))->setVisible(name == QLatin1String("CustomBrowser"));
  FindAction(QStringLiteral("ArtistBrowserFilterAction"))->setVisible(name == QLatin1String("ArtistBrowser"));
  // Categories are nodes of the music library; the album picture belongs to the album browser.
  for (const char *command : {"AddToCategoryAction", "RemoveFromCategoryAction"})
    if (QAction *action = FCommands->ListOrOwnAction(command))
      action->setVisible(name == QLatin1String("CustomBrowser"));
  if (QAction *action = FCommands->ListOrOwnAction("LoadAlbumPictureFromTagsAction"))
    action->setVisible(name == QLatin1String("AlbumBrowser"));
  // Runs over all views, so check marks are right even when the change did not start from an
  // action. setChecked emits no triggered and causes no new switch.
  for (const TBrowserNavigationView &info : kNavigationViews)
    ViewAction(info.Number)->setChecked(name == QLatin1String(info.ViewName));

  // The album browser reports its focused album, or a null item without the hook. The other views
  // report a track selection change, except the information browser, which sends neither.
  if (name == QLatin1String("AlbumBrowser"))
    FireBrowserEvent(BrowserEvent::evAlbumFocusChanged, -1,
                     FHooks.FocusedAlbumItem ? FHooks.FocusedAlbumItem() : nullptr);
  else if (!mib)
    FireBrowserEvent(BrowserEvent::evTrackSelectionChanged);

  if (TView *active = FNavigationViews.GetActiveView())
    if (auto *view = qobject_cast<TLumoraAbstractBrowserSubViewFrame *>(active->Control())) {
      // The dock's title is also what LeftSidebarCaption returns.
      FLeftDock->setWindowTitle(view->GetViewCaption());
      view->Activate();
    }
  if (TL2Global *global = L2Global())
    global->UpdateStatusBarCounts();
  // Sent last, so a receiver finds the frame fully switched.
  emit NavigationViewChanged(GetActiveSubViewNumber());
}

void TLumoraBrowserViewFrame::embedNavigationPanel(TJzNavPage *Page)
{
  // Without a page the panel stays where it was.
  if (!Page)
    return;
  FNavigationEmbedPanel->hide();
  FNavigationEmbedPanel->setParent(Page);
  Page->SetContentControl(FNavigationEmbedPanel);
  FNavigationEmbedPanel->setGeometry(Page->rect());
  // setParent hides a widget in Qt, so the panel has to be shown again once it sits in its new
  // page.
  FNavigationEmbedPanel->show();
  FNavPane->update();
}

void TLumoraBrowserViewFrame::navPaneChanged()
{
  const TLumoraSession &session = Session();
  // Page changes while the program starts or closes are no choice of the user, so they switch
  // nothing.
  if (!session.MainFormActivated() || session.Closing())
    return;
  TJzNavPage *page = FNavPane->ActivePage();
  if (!page)
    return;
  // trigger() runs the whole switch before it returns, so the flag covers all of
  // switchNavigationView and keeps it from selecting the page a second time.
  FNavChanging = true;
  embedNavigationPanel(page);
  // The tag is held within the table: a tag below 0 counts as the first tab and one past the end
  // as the last. A disabled view is not opened, though the panel has moved to its page.
  if (QAction *action = ViewAction(kNumberOfTab[qBound(0, page->Tag(), kBrowserNavigationViewCount - 1)]))
    if (action->isEnabled())
      action->trigger();
  FNavChanging = false;
  FNavPane->update();
  update();
}

void TLumoraBrowserViewFrame::ViewsTabSetChange(int Tab)
{
  // FSwitchingToMIB is up while evOpenInformationBrowser opens the view, and the tab bar must not
  // start a switch of its own then. The range test covers -1, a tab bar without a current tab.
  if (FSwitchingToMIB || Tab < 0 || Tab >= kBrowserNavigationViewCount)
    return;
  const int number = kNumberOfTab[Tab];
  // A tab that only follows the active view ends here; a tab the user chose has another number and
  // triggers its action.
  if (number != GetActiveSubViewNumber())
    if (QAction *action = ViewAction(number); action->isEnabled())
      action->trigger();
}

void TLumoraBrowserViewFrame::fileListTabChanged(int Tab)
{
  // Only the command is triggered here. The list itself changes in showDetails or showThumbnails,
  // which run on their browser events.
  QAction *action = Tab == 0 ? FCommands->DetailsAction() : FCommands->ThumbnailsAction();
  if (action)
    action->trigger();
}

void TLumoraBrowserViewFrame::takeActiveFileListName(const QString &Shown)
{
  // The commands go to the list the name says, first to the file browser's: a list just hidden
  // must not keep the name until the user clicks into the one now shown.
  const QString active = Session().ActiveFileListName();
  // With the file browser's or the thumbnail list's name active, the shown list takes over. Any
  // other name stays.
  if (active == QLatin1String("FBFileList") || active == QLatin1String("ThumbnailsFileList"))
    Session().SetActiveFileListName(Shown);
}

void TLumoraBrowserViewFrame::showDetails()
{
  // Selected without signals, since the tab's handler would trigger the Details command again.
  selectTabSilently(FFileListTabSet, 0);
  FTabEmbedPanel->show();
  // Both session flags are set before the list appears, so code that runs while it is shown
  // already reads the new mode.
  Session().SetFileBrowserActive(false);
  Session().SetThumbnailMode(false);
  takeActiveFileListName(QStringLiteral("DatabaseBrowserFileList"));
  FCommands->EnableDatabaseCommands();
  if (QAction *details = FCommands->DetailsAction())
    details->setChecked(true);
  FTrackLists.ShowView(QStringLiteral("DatabaseBrowserFileList"));
  // The hidden file browser no longer takes the file commands.
  Session().SetActiveFileListName(QStringLiteral("DatabaseBrowserFileList"));
  // No query ran here, but listeners of this event have to take note of the list that is now in
  // front.
  FireBrowserEvent(BrowserEvent::evTrackListFilled);
}

// The once-a-run flag of the hint is set only after the two tests before it have passed, so
// opening thumbnails in another view does not use the hint up.
void TLumoraBrowserViewFrame::showThumbnails()
{
  selectTabSilently(FFileListTabSet, 1);
  FTabEmbedPanel->show();
  FCommands->EnableThumbnailCommands();
  if (QAction *thumbnails = FCommands->ThumbnailsAction())
    thumbnails->setChecked(true);
  Session().SetFileBrowserActive(false);
  Session().SetThumbnailMode(true);
  takeActiveFileListName(QStringLiteral("ThumbnailsFileList"));
  FTrackLists.ShowView(QStringLiteral("ThumbnailsFileList"));
  Session().SetActiveFileListName(QStringLiteral("ThumbnailsFileList"));
  if (auto *list = View(QStringLiteral("ThumbnailsFileList")))
    list->Activate();
  // The hint is told once a run; its box keeps it away for good.
  if (GetActiveSubViewNumber() == 1 && !Session().AlbumBrowserShowMultiple() &&
      !std::exchange(FThumbnailHintShown, true))
    DSAMessageDlgEx(GetMiscString(163), mtInformation, mbOK, 0, QString(), QStringLiteral("AlbumBrowser ThumbnailView"),
                    mrOk);
}

// Shows the file browser in place of the track list. The session flag makes the next
// switchNavigationView go back, and the thumbnail mode stays untouched, so the same kind of list
// returns.
void TLumoraBrowserViewFrame::showFileBrowser()
{
  // Details and Thumbnails are kinds of the track list and mean nothing for the file browser.
  FTabEmbedPanel->hide();
  Session().SetFileBrowserActive(true);
  FCommands->EnableFileBrowserCommands();
  FTrackLists.ShowView(QStringLiteral("FBFileList"));
  Session().SetActiveFileListName(QStringLiteral("FBFileList"));
}

// The page view tells when its history moves (browser event beActionsUpdated).
void TLumoraBrowserViewFrame::followInformationHistory() { FCommands->FollowInformationHistory(); }

// ============================================================================ start-up

void TLumoraBrowserViewFrame::RestoreViewState()
{
  // Brings back the stored list kind, navigation view and side bar tab. Controls are set silently
  // first; the switch is then started by explicit calls, so it happens at one known point.
  const bool thumbnails = Settings().GetThumbnailMode();
  Session().SetThumbnailMode(thumbnails);
  if (QAction *details = FCommands->DetailsAction())
    details->setChecked(!thumbnails);
  if (QAction *thumbnailsAction = FCommands->ThumbnailsAction())
    thumbnailsAction->setChecked(thumbnails);
  selectTabSilently(FFileListTabSet, thumbnails ? 1 : 0);
  if (thumbnails)
    FCommands->EnableThumbnailCommands();
  else
    FCommands->EnableDatabaseCommands();
  if (auto *queue = View(QStringLiteral("Now Playing")))
    queue->UpdateSettings();

  int number = Settings().GetLastView();
  // The information browser needs the HTML engine, so a stored 5 falls back to the album browser.
  if (number == 5 && !FHTMLEngineUsable)
    number = 1;
  // An unknown number leaves pane and tab bar on their present selection, and the calls below open
  // that instead.
  if (const TBrowserNavigationView *info = FindBrowserNavigationView(number)) {
    const QSignalBlocker paneBlocker(FNavPane);
    FNavPane->SelectPage(FNavPane->GetPage(info->Tab));
    selectTabSilently(FViewsTabSet, info->Tab);
  }
  FNavPane->SetToolsInBar(Settings().GetOBToolsInBar());
  // navPaneChanged does nothing until the main form is activated, in which case the next call
  // opens the view. If it did switch, the next call finds that view active and returns.
  navPaneChanged();
  ViewsTabSetChange(FViewsTabSet->currentIndex());
  const int rightTab = Settings().GetLastRSBTab();
  // The tab count depends on where the queue is docked. A stored tab 3 from a run with the queue
  // in the side bar falls back to 0 when only three tabs exist.
  FRightTabSet->setCurrentIndex(rightTab >= 0 && rightTab < FRightTabSet->count() ? rightTab : 0);
  // The stored height is applied on the first call only, so a later call does not undo what the
  // user has resized since.
  if (!FStateRestored) {
    FInner->resizeDocks({FBottomDock}, {Settings().GetBottomBarHeight()}, Qt::Vertical);
    FStateRestored = true;
  }
}

void TLumoraBrowserViewFrame::CompleteStartup()
{
  // The album browser reports its focused album instead of a track selection, and the information
  // browser sends neither, as in viewChanged.
  const int number = GetActiveSubViewNumber();
  if (number != 1 && number != 5)
    FireBrowserEvent(BrowserEvent::evTrackSelectionChanged, QString());
}

void TLumoraBrowserViewFrame::RefreshRightSidebar()
{
  // A closed side bar costs no update; only the view in front is activated when it is open.
  if (!FRightDock->isVisible())
    return;
  if (TView *active = FRightSidebarViews.GetActiveView())
    if (auto *view = qobject_cast<TLumoraAbstractBrowserSubViewFrame *>(active->Control()))
      view->Activate();
}

void TLumoraBrowserViewFrame::ApplyStyleChange()
{
  FDefaultTheme = Settings().GetTheme() == 9;
  TJzColorScheme scheme;
  GetLumoraStyleManager().GetNavPaneColors(scheme, FDefaultTheme ? 1 : 0);
  FNavPane->RefreshOptions();
  FNavPane->update();
  // A view that is not found is skipped.
  for (const char *name : {"SimpleSearch", "MIB"})
    if (auto *view = View(QLatin1String(name)))
      view->UpdateSettings();
}

// ============================================================================ events

void TLumoraBrowserViewFrame::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *)
{
  // Codes from the application and the browser events meet in this one switch, so the ones used
  // here must have different values.
  switch (Code) {
  case ApplicationEvent::evThemeChanged: ApplyStyleChange(); break;
  case BrowserEvent::evRefresh: FindAction(QStringLiteral("RefreshAction"))->trigger(); break;
  case BrowserEvent::beActionsUpdated: followInformationHistory(); break;
  case BrowserEvent::evOpenInformationBrowser:
    // The flag is up just for the trigger, which finishes the switch before it returns, so
    // ViewsTabSetChange stays quiet meanwhile.
    FSwitchingToMIB = true;
    if (ViewAction(5)->isEnabled())
      ViewAction(5)->trigger();
    FSwitchingToMIB = false;
    break;
  case BrowserEvent::evShowDetails: showDetails(); break;
  case BrowserEvent::evShowThumbnails: showThumbnails(); break;
  case BrowserEvent::evShowFileBrowser: showFileBrowser(); break;
  case BrowserEvent::evQuickFilterCollapsed:
    Settings().SetTrackFilterCollapsed(Value.toBool());
    FFileFilterPanel->setFixedHeight(Value.toBool() ? 23 : 89);
    break;
  case BrowserEvent::evQuickFilterClosed:
    // Clearing the check mark is enough: its toggled handler stores the setting and hides the
    // panel.
    FindAction(QStringLiteral("ToggleQuickFilterAction"))->setChecked(false);
    break;
  case BrowserEvent::evAlbumFilterShown:
  case BrowserEvent::evAlbumFilterHidden:
    // If the event came from the action itself, the mark already fits and nothing more is sent. If
    // it came from elsewhere, the handler sends it once more, and that second event finds the mark
    // set.
    FindAction(QStringLiteral("AlbumViewFilterAction"))->setChecked(Code == BrowserEvent::evAlbumFilterShown);
    Settings().SetAVFilter(Code == BrowserEvent::evAlbumFilterShown);
    break;
  case BrowserEvent::evArtistFilterShown:
  case BrowserEvent::evArtistFilterHidden:
    FindAction(QStringLiteral("ArtistBrowserFilterAction"))->setChecked(Code == BrowserEvent::evArtistFilterShown);
    Settings().SetArtistBrowserFilterVisible(Code == BrowserEvent::evArtistFilterShown);
    break;
  case BrowserEvent::evLibraryFilterShown:
  case BrowserEvent::evLibraryFilterHidden:
    FindAction(QStringLiteral("CustomViewFilterAction"))->setChecked(Code == BrowserEvent::evLibraryFilterShown);
    Settings().SetCVFilter(Code == BrowserEvent::evLibraryFilterShown);
    break;
  default: break;
  }
}

void TLumoraBrowserViewFrame::HandleApplicationEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  // An application event with an entry in the handoff table is passed on under its browser code,
  // with the same value and sender, and gets no other handling here.
  if (const LumoraEvent::THandoff *handoff = LumoraEvent::FindHandoff(Code)) {
    FireBrowserEvent(handoff->Browser, Value, Sender);
    return;
  }
  // Triggering the action takes the same path as a click. It is left out when the search view is
  // already shown or its action is disabled.
  if (Code == ApplicationEvent::evShowSearchPage && GetActiveSubViewNumber() != kSearchView &&
      ViewAction(kSearchView)->isEnabled())
    ViewAction(kSearchView)->trigger();
}
