#include "browser/LumoraBrowserViewFrameUnit.h"

#include "browser/BrowserFrameSidebarsUnit.h"
#include "browser/dialogs/EditToolbarFormUnit.h"

#include "core/EventCodes.h"
#include "browser/BrowserSearchToolbarUnit.h"
#include "browser/filters/QuickFilterFrameUnit.h"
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

#include "browser/BrowserFrameInternals.h"

const TBrowserNavigationView *BrowserNavigationViews() { return kNavigationViews; }

const TBrowserNavigationView *FindBrowserNavigationView(int Number)
{
  return Number >= 1 && Number <= kBrowserNavigationViewCount ? &kNavigationViews[Number - 1] : nullptr;
}

// ============================================================================ construction

TLumoraBrowserViewFrame::TLumoraBrowserViewFrame() : TLumoraBrowserViewFrame(THooks()) {}

TLumoraBrowserViewFrame::TLumoraBrowserViewFrame(THooks Hooks) : FHooks(std::move(Hooks))
{
  LogMessage(QStringLiteral("TLumoraBrowserViewFrame.Create"), llBegin);
  setObjectName(QStringLiteral("LumoraBrowserViewFrame"));
  FListenerID = TL2Global::NewGUIDString();
  if (auto *events = TLumoraApplicationEventManager::Get())
    events->AddListener(this);

  FNavigationViews.SetOnBeforeChange([this](TViewManager *) { viewChanging(); });
  FNavigationViews.SetOnAfterChange([this](TViewManager *) { viewChanged(); });

  buildActions();
  buildLayout();
  TLumoraTranslationEngine::GetInstance().TranslateFrame(this, QStringLiteral("LumoraViewBaseFrame"));
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
  LogMessage(QStringLiteral("inherited"), llInfo, true);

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

  for (const TColumnFile &file : kColumnFiles)
    EnsureColumnsFile((Settings().*file.Getter)());

  createViews();

  FHTMLEngineUsable = FHooks.HTMLEngineUsable ? FHooks.HTMLEngineUsable() : TIEChecker::IsVersionSufficient();
  if (!FHTMLEngineUsable) {
    const QString warning = TIEChecker::GetWarningText();
    if (FHooks.ShowInformation)
      FHooks.ShowInformation(warning);
    else
      MessageDlg(warning, mtInformation, mbOK);
    ViewAction(5)->setEnabled(false);
    FViewsTabSet->setTabEnabled(kNavigationViews[4].Tab, false);
  }

  FRightDock->setMinimumWidth(0);
  FInner->resizeDocks({FRightDock}, {Settings().GetRightSidebarWidth()}, Qt::Horizontal);
  LogMessage(QStringLiteral("Sidebars"), llInfo);
  LogMessage(QStringLiteral("Setting up toolbar"), llInfo);
  FCommandToolbar->setVisible(Settings().GetMainBar());
  FViewsTabSet->setVisible(Settings().GetNavigationBar());
  FSearchToolbar->setVisible(Settings().GetSearchBar());
  FToolbarRegistryKey = REG_ROOT + QStringLiteral("MainToolBar");
  LogMessage(QStringLiteral("Before load toolbar"), llInfo);
  LoadToolbarLayout();
  ApplyToolbarLook();
  LogMessage(QStringLiteral("After load toolbar"), llInfo);

  FRightDock->setVisible(Settings().GetRightSidebar());
  BrowserFrameSidebars::Install(*this);
  applyTabCaptions();
  LogMessage(QStringLiteral("TLumoraBrowserViewFrame.Create"), llEnd);
}

void TLumoraBrowserViewFrame::buildActions()
{
  auto add = [this](const char *Name, const QString &Text, const char *Icon = nullptr, bool Checkable = false) {
    auto *action = new QAction(Text, this);
    action->setObjectName(QLatin1String(Name));
    action->setCheckable(Checkable);
    if (Icon)
      action->setIcon(ThemeIcon(QLatin1String(Icon)));
    addAction(action);
    return action;
  };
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
    connect(action, &QAction::triggered, this, [this, number] { switchNavigationView(number); });
  }
  for (const auto &keys : kViewShortcuts)
    FindAction(QLatin1String(FindBrowserNavigationView(keys.Number)->ActionName))
        ->setShortcut(QKeySequence(QLatin1String(keys.Keys)));
  for (const TPageCommand &command : kPageCommands) {
    QAction *action = add(command.Name, QLatin1String(command.Caption), command.Icon);
    action->setVisible(false);
    const char *pageAction = command.PageAction;
    connect(action, &QAction::triggered, this, [this, pageAction] {
      if (QAction *page = informationPageAction(pageAction))
        page->trigger();
    });
  }
  add("BottomBarAction", QStringLiteral("Active Playlist"), nullptr, true);
  connect(FindAction(QStringLiteral("BottomBarAction")), &QAction::toggled, this, [this](bool On) {
    if (FBottomDock)
      FBottomDock->setVisible(On);
  });
  add("DebugJobsAction", QStringLiteral("Show Job Log"));
  add("ShowToolbarsAction", QStringLiteral("Show Toolbars"), nullptr, true);
  connect(add("CustomizeAction", QStringLiteral("Customize Main Toolbar...")), &QAction::triggered, this,
          [this] { CustomizeToolbar(); });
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
        view->RefreshPending = true;
        try {
          view->RefreshFromFrame();
        } catch (const std::exception &error) {
          LogMessage(QStringLiteral("Refresh: ") + QString::fromUtf8(error.what()), llError);
        }
      }
  });
}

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
  menuBar->setNativeMenuBar(false);
  FMainMenuToolbar->addWidget(menuBar);
  auto menu = [&](const char *Name, const QString &Title) {
    QMenu *m = menuBar->addMenu(Title);
    m->setObjectName(QLatin1String(Name));
    FMenus << m;
    return m;
  };
  menu("FileMenu", QStringLiteral("&File"));
  QMenu *view = menu("ViewMenu", QStringLiteral("&View"));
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
  FPageCommandsSeparator->setVisible(false);
  for (const TPageCommand &command : kPageCommands)
    FCommandToolbar->addAction(FindAction(QLatin1String(command.Name)));
  FInner->addToolBar(Qt::TopToolBarArea, FCommandToolbar);

  FSearchToolbar = new TBrowserSearchToolbar(FInner);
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
  connect(FViewsTabSet, &QTabBar::currentChanged, this, &TLumoraBrowserViewFrame::ViewsTabSetChange);
  centreLayout->addWidget(FViewsTabSet);
  FFileFilterPanel = new QWidget(centre);
  FFileFilterPanel->setObjectName(QStringLiteral("FileFilterPanel"));
  FFileFilterPanel->setFixedHeight(Settings().GetTrackFilterCollapsed() ? 23 : 89);
  FFileFilterPanel->setVisible(false);
  centreLayout->addWidget(FFileFilterPanel);
  FQuickFilter = new TQuickFilterFrame(FFileFilterPanel);
  FQuickFilter->SetHostPanel(FFileFilterPanel);
  FQuickFilter->CaptionPanel()->SetCollapsed(Settings().GetTrackFilterCollapsed());
  connect(FindAction(QStringLiteral("ToggleQuickFilterAction")), &QAction::toggled, this, [this](bool On) {
    Settings().SetFilterView(On);
    FFileFilterPanel->setVisible(On && !IsInformationBrowserActive());
  });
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
  for (int tab = 0; tab < kBrowserNavigationViewCount; ++tab) {
    const TBrowserNavigationView &info = *FindBrowserNavigationView(kNumberOfTab[tab]);
    auto *page = new TJzNavPage(FNavPane, ViewAction(info.Number)->text());
    page->setObjectName(QLatin1String(info.PageName));
    page->SetTag(tab);
    page->SetImageIndex(tab);
  }
  FNavPane->SetToolsInBar(Settings().GetOBToolsInBar());
  FNavPane->Loaded();
  embedNavigationPanel(FNavPane->ActivePage());
  connect(FNavPane, &TJzNavPane::Changed, this, [this](TJzNavPage *) { navPaneChanged(); });
  FLeftDock = dock("LeftTBXDockablePanel", QString(), Qt::LeftDockWidgetArea, FNavPane);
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
  for (const char *caption : {"Now Playing", "Summary", "Quick Edit"})
    FRightTabSet->addTab(QLatin1String(caption));
  rightLayout->addWidget(FRightTabSet);
  FQTEEmbedPanel = new QWidget(right);
  FQTEEmbedPanel->setObjectName(QStringLiteral("QTEEmbedPanel"));
  rightLayout->addWidget(FQTEEmbedPanel, 1);
  FRightDock = dock("RightTBXDockablePanel", QStringLiteral("Information"), Qt::RightDockWidgetArea, right);
  connect(FRightTabSet, &QTabBar::currentChanged, this, [this](int Tab) {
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

TLumoraBrowserViewFrame::~TLumoraBrowserViewFrame()
{
  try {
    // The album and artist browsers keep their focused item for the next start; their
    // placeholders have none.
    Settings().SetStoredAlbumID(-1);
    Settings().SetStoredArtistID(-1);
    saveLeftSidebarWidth(GetActiveSubViewNumber());
    SaveToolbarLayout();
    Settings().SetOBToolsInBar(FNavPane->ToolsInBar());
    Settings().SetLastRSBTab(FRightTabSet->currentIndex());
    Settings().SetSearchBar(!FSearchToolbar->isHidden());
    Settings().SetMainBar(!FCommandToolbar->isHidden());
    Settings().SetNavigationBar(!FViewsTabSet->isHidden());
    Settings().SetRightSidebarWidth(FRightDock->width());
    Settings().SetBottomBarHeight(FBottomDock->height());
  } catch (...) {}
  if (auto *events = TLumoraBrowserEventManager::Get())
    events->RemoveListener(FListenerID);
  FNavigationViews.SetOnBeforeChange(nullptr);
  FNavigationViews.SetOnAfterChange(nullptr);
  FBottomViews.ClearViews();
  FRightSidebarViews.ClearViews();
  FTrackLists.ClearViews();
  FNavigationViews.ClearViews();
  qDeleteAll(FViews);
  FViews.clear();
  if (auto *events = TLumoraApplicationEventManager::Get())
    events->RemoveListener(FListenerID);
}

// ============================================================================ queries

QAction *TLumoraBrowserViewFrame::FindAction(const QString &Name) const
{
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
  for (const TViewManager *manager : {&FNavigationViews, &FTrackLists, &FRightSidebarViews, &FBottomViews})
    if (TView *view = manager->FindView(Name))
      return qobject_cast<TLumoraAbstractBrowserSubViewFrame *>(view->Control());
  return nullptr;
}

int TLumoraBrowserViewFrame::GetActiveSubViewNumber() const
{
  const QString name = FNavigationViews.GetActiveViewName();
  for (const TBrowserNavigationView &info : kNavigationViews)
    if (name == QLatin1String(info.ViewName))
      return info.Number;
  return 0;
}

int TLumoraBrowserViewFrame::GetActiveFileListKind() const
{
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

// ============================================================================ start-up

void TLumoraBrowserViewFrame::RestoreViewState()
{
  const bool thumbnails = Settings().GetThumbnailMode();
  Session().SetThumbnailMode(thumbnails);
  if (FViewDetailsAction)
    FViewDetailsAction->setChecked(!thumbnails);
  if (FViewThumbnailsAction)
    FViewThumbnailsAction->setChecked(thumbnails);
  selectTabSilently(FFileListTabSet, thumbnails ? 1 : 0);
  if (thumbnails)
    EnableThumbnailCommands();
  else
    EnableDatabaseCommands();
  if (auto *queue = View(QStringLiteral("Now Playing")))
    queue->UpdateSettings();

  int number = Settings().GetLastView();
  if (number == 5 && !FHTMLEngineUsable)
    number = 1;
  if (const TBrowserNavigationView *info = FindBrowserNavigationView(number)) {
    const QSignalBlocker paneBlocker(FNavPane);
    FNavPane->SelectPage(FNavPane->GetPage(info->Tab));
    selectTabSilently(FViewsTabSet, info->Tab);
  }
  FNavPane->SetToolsInBar(Settings().GetOBToolsInBar());
  navPaneChanged();
  ViewsTabSetChange(FViewsTabSet->currentIndex());
  const int rightTab = Settings().GetLastRSBTab();
  FRightTabSet->setCurrentIndex(rightTab >= 0 && rightTab < FRightTabSet->count() ? rightTab : 0);
  if (!FStateRestored) {
    FInner->resizeDocks({FBottomDock}, {Settings().GetBottomBarHeight()}, Qt::Vertical);
    FStateRestored = true;
  }
}

void TLumoraBrowserViewFrame::CompleteStartup()
{
  const int number = GetActiveSubViewNumber();
  if (number != 1 && number != 5)
    FireBrowserEvent(BrowserEvent::evTrackSelectionChanged, QString());
}

void TLumoraBrowserViewFrame::RefreshRightSidebar()
{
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
  for (const char *name : {"SimpleSearch", "MIB"})
    if (auto *view = View(QLatin1String(name)))
      view->UpdateSettings();
}

// ============================================================================ events

void TLumoraBrowserViewFrame::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *)
{
  switch (Code) {
  case ApplicationEvent::evThemeChanged: ApplyStyleChange(); break;
  case BrowserEvent::evRefresh: FindAction(QStringLiteral("RefreshAction"))->trigger(); break;
  case BrowserEvent::beActionsUpdated: followInformationHistory(); break;
  case BrowserEvent::evOpenInformationBrowser:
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
    FindAction(QStringLiteral("ToggleQuickFilterAction"))->setChecked(false);
    break;
  case BrowserEvent::evAlbumFilterShown:
  case BrowserEvent::evAlbumFilterHidden:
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
  if (const LumoraEvent::THandoff *handoff = LumoraEvent::FindHandoff(Code)) {
    FireBrowserEvent(handoff->Browser, Value, Sender);
    return;
  }
  if (Code == ApplicationEvent::evShowSearchPage && GetActiveSubViewNumber() != kSearchView &&
      ViewAction(kSearchView)->isEnabled())
    ViewAction(kSearchView)->trigger();
}
