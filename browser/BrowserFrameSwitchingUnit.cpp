/*
 * Brings a navigation view, the track list that goes with it and the matching side-bar parts to
 * the front together. The tab bar and the navigation pane trigger a view's action;
 * switchNavigationView makes the switch, and viewChanged fits filters, tabs and commands to the
 * view then active. The session's file-browser and thumbnail flags, set by the show methods at the
 * end, decide which track list accompanies a view. Signal blockers and FNavChanging keep a switch
 * from starting another one.
 */
#include "browser/LumoraBrowserViewFrameUnit.h"

// The browser frame's navigation views, track lists and side bars brought to the front.

#include "browser/BrowserFrameSidebarsUnit.h"
#include "browser/dialogs/EditToolbarFormUnit.h"

#include "core/EventCodes.h"
#include "browser/BrowserSearchToolbarUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/controls/JzNavBar.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QTabBar>

#include <utility>

#include "browser/BrowserFrameInternals.h"

// ============================================================================ view switching

void TLumoraBrowserViewFrame::selectTabSilently(QTabBar *Tabs, int Index)
{
  // QTabBar emits currentChanged from setCurrentIndex; blocked here, a tab moved to match the
  // shown view does not trigger an action again.
  const QSignalBlocker blocker(Tabs);
  Tabs->setCurrentIndex(Index);
}

void TLumoraBrowserViewFrame::saveLeftSidebarWidth(int Number)
{
  if (const TBrowserNavigationView *info = FindBrowserNavigationView(Number))
    Settings().WriteIntegerSetting(kPreferences, QLatin1String(info->LSBSetting), FLeftDock->width());
}

void TLumoraBrowserViewFrame::setLeftSidebarWidth(int Width)
{
  // The dock's minimum is the floor: with a minimum of 250 a stored 200 becomes 250, while 300
  // stays.
  FInner->resizeDocks({FLeftDock}, {qMax(Width, FLeftDock->minimumWidth())}, Qt::Horizontal);
}

// Number must name an entry of the view table. The width is saved while the outgoing view is still
// the active one, and the incoming view's width is read after ShowView; saving later would store
// it under the wrong view.
void TLumoraBrowserViewFrame::switchNavigationView(int Number)
{
  const TBrowserNavigationView &info = *FindBrowserNavigationView(Number);
  TJzNavPage *page = FNavPane->GetPage(info.Tab);
  // When navPaneChanged started the switch, the pane already shows the page and holds the panel,
  // so both steps are skipped.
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
    // showFileBrowser leaves the thumbnail mode as it was, so this flag tells which list to return
    // to.
    const bool thumbnails = Session().ThumbnailMode();
    thumbnails ? EnableThumbnailCommands() : EnableDatabaseCommands();
    if (QAction *kind = thumbnails ? FViewThumbnailsAction : FViewDetailsAction)
      kind->setChecked(true);
  }
  Session().SetFileBrowserActive(false);
  // Column layouts are kept by the track-list container, which saves them itself.
  saveLeftSidebarWidth(GetActiveSubViewNumber());
  // viewChanged sets this flag. If ShowView does not lead there, the test further down activates
  // the view directly.
  FViewActivated = false;
  if (Number == 3 && FLeftDock->isHidden())
    FLeftDock->show();
  NotifyLumoraEvent<TLumoraApplicationEventManager>(
      Number == 5 ? ApplicationEvent::evInformationBrowserShown : ApplicationEvent::evNavigationViewShown, -1, nullptr);
  if (Number == 5) {
    FTrackLists.ShowView(QStringLiteral("MIBBrowserFileList"));
    if (auto *list = View(QStringLiteral("MIBBrowserFileList")))
      list->Activate();
  } else {
    const QString list =
        Session().ThumbnailMode() ? QStringLiteral("ThumbnailsFileList") : QStringLiteral("DatabaseBrowserFileList");
    FTrackLists.ShowView(list);
    // The music library (2) replaces the name only if it is the file browser's or the thumbnails';
    // the other views of this branch set it outright.
    if (Number != 2)
      Session().SetActiveFileListName(list);
    else
      takeActiveFileListName(list);
  }
  FNavigationViews.ShowView(QLatin1String(info.ViewName));
  if (Number == 4)
    TL2Global::ShowStatusText(QString(), 2, -1);
  if (!FViewActivated)
    if (auto *view = View(QLatin1String(info.ViewName)))
      view->Activate();
  selectTabSilently(FViewsTabSet, info.Tab);
  setLeftSidebarWidth(Settings().ReadIntegerSetting(kPreferences, QLatin1String(info.LSBSetting), 276));
  if (Number == 5 && (IsSummaryShown() || FRightSidebarViews.GetActiveViewName() == QLatin1String("Quick Edit")))
    FRightTabSet->setCurrentIndex(0);
}

void TLumoraBrowserViewFrame::viewChanging()
{
  if (FHooks.FlushQuickTagEditorCache)
    FHooks.FlushQuickTagEditorCache();
}

// Works from the active view's name alone. The view's Activate and the emitted signal come after
// the tabs, filters and commands have been fitted to it.
void TLumoraBrowserViewFrame::viewChanged()
{
  FViewActivated = true;
  const QString name = FNavigationViews.GetActiveViewName();
  const bool mib = name == QLatin1String("MIB");
  FTabEmbedPanel->setVisible(!mib);
  FSearchToolbar->SetInformationBrowserMenu(mib);
  enableInformationBrowserCommands(mib);
  // Tab 0 is chosen before tabs 1 and 2 are hidden; hiding the current tab would leave the choice
  // of its successor to QTabBar.
  if (mib && (IsSummaryShown() || FRightSidebarViews.GetActiveViewName() == QLatin1String("Quick Edit")))
    FRightTabSet->setCurrentIndex(0);
  FRightTabSet->setTabVisible(1, !mib);
  FRightTabSet->setTabVisible(2, !mib);
  QAction *quickFilter = FindAction(QStringLiteral("ToggleQuickFilterAction"));
  quickFilter->setVisible(!mib);
  FFileFilterPanel->setVisible(!mib && quickFilter->isChecked());
  FTrackFilterDock->setVisible(!mib && FindAction(QStringLiteral("ToggleTrackFilterAction"))->isChecked());
  FindAction(QStringLiteral("AlbumViewFilterAction"))->setVisible(name == QLatin1String("AlbumBrowser"));
  FindAction(QStringLiteral("CustomViewFilterAction"))->setVisible(name == QLatin1String("CustomBrowser"));
  FindAction(QStringLiteral("ArtistBrowserFilterAction"))->setVisible(name == QLatin1String("ArtistBrowser"));
  // Categories are nodes of the music library; the album picture belongs to the album browser.
  for (const char *command : {"AddToCategoryAction", "RemoveFromCategoryAction"})
    if (QAction *action = listOrOwnAction(command))
      action->setVisible(name == QLatin1String("CustomBrowser"));
  if (QAction *action = listOrOwnAction("LoadAlbumPictureFromTagsAction"))
    action->setVisible(name == QLatin1String("AlbumBrowser"));
  for (const TBrowserNavigationView &info : kNavigationViews)
    ViewAction(info.Number)->setChecked(name == QLatin1String(info.ViewName));

  if (name == QLatin1String("AlbumBrowser"))
    FireBrowserEvent(BrowserEvent::evAlbumFocusChanged, -1,
                     FHooks.FocusedAlbumItem ? FHooks.FocusedAlbumItem() : nullptr);
  else if (!mib)
    FireBrowserEvent(BrowserEvent::evTrackSelectionChanged);

  if (TView *active = FNavigationViews.GetActiveView())
    if (auto *view = qobject_cast<TLumoraAbstractBrowserSubViewFrame *>(active->Control())) {
      FLeftDock->setWindowTitle(view->GetViewCaption());
      view->Activate();
    }
  if (TL2Global *global = L2Global())
    global->UpdateStatusBarCounts();
  emit NavigationViewChanged(GetActiveSubViewNumber());
}

// One panel serves the pane and moves from page to page. setParent leaves a widget hidden, hence
// the show once its geometry is set; without a page the panel stays where it was.
void TLumoraBrowserViewFrame::embedNavigationPanel(TJzNavPage *Page)
{
  if (!Page)
    return;
  FNavigationEmbedPanel->hide();
  FNavigationEmbedPanel->setParent(Page);
  Page->SetContentControl(FNavigationEmbedPanel);
  FNavigationEmbedPanel->setGeometry(Page->rect());
  FNavigationEmbedPanel->show();
  FNavPane->update();
}

void TLumoraBrowserViewFrame::navPaneChanged()
{
  const TLumoraSession &session = Session();
  if (!session.MainFormActivated() || session.Closing())
    return;
  TJzNavPage *page = FNavPane->ActivePage();
  if (!page)
    return;
  // Held over the trigger so that switchNavigationView leaves the pane alone; if it stayed set,
  // later switches would no longer select their page.
  FNavChanging = true;
  embedNavigationPanel(page);
  // The page's tag serves as a tab index, clamped to the table: a tag of -1 reads entry 0, one
  // past the end the last entry.
  if (QAction *action = ViewAction(kNumberOfTab[qBound(0, page->Tag(), kBrowserNavigationViewCount - 1)]))
    if (action->isEnabled())
      action->trigger();
  FNavChanging = false;
  FNavPane->update();
  update();
}

void TLumoraBrowserViewFrame::ViewsTabSetChange(int Tab)
{
  if (FSwitchingToMIB || Tab < 0 || Tab >= kBrowserNavigationViewCount)
    return;
  const int number = kNumberOfTab[Tab];
  if (number != GetActiveSubViewNumber())
    if (QAction *action = ViewAction(number); action->isEnabled())
      action->trigger();
}

void TLumoraBrowserViewFrame::fileListTabChanged(int Tab)
{
  // Tab 0 means the details, another index the thumbnails. The show methods set this tab silently,
  // so the trigger does not loop back.
  QAction *action = Tab == 0 ? FViewDetailsAction : FViewThumbnailsAction;
  if (action)
    action->trigger();
}

void TLumoraBrowserViewFrame::takeActiveFileListName(const QString &Shown)
{
  // The commands go to the list the name says, first to the file browser's: a list just hidden
  // must not keep the name until the user clicks into the one now shown.
  const QString active = Session().ActiveFileListName();
  // With "FBFileList" active and the details shown, the name becomes "DatabaseBrowserFileList"; an
  // active "MIBBrowserFileList" stays.
  if (active == QLatin1String("FBFileList") || active == QLatin1String("ThumbnailsFileList"))
    Session().SetActiveFileListName(Shown);
}

void TLumoraBrowserViewFrame::showDetails()
{
  selectTabSilently(FFileListTabSet, 0);
  FTabEmbedPanel->show();
  Session().SetFileBrowserActive(false);
  Session().SetThumbnailMode(false);
  takeActiveFileListName(QStringLiteral("DatabaseBrowserFileList"));
  EnableDatabaseCommands();
  if (FViewDetailsAction)
    FViewDetailsAction->setChecked(true);
  FTrackLists.ShowView(QStringLiteral("DatabaseBrowserFileList"));
  // The hidden file browser no longer takes the file commands.
  Session().SetActiveFileListName(QStringLiteral("DatabaseBrowserFileList"));
  FireBrowserEvent(BrowserEvent::evTrackListFilled);
}

void TLumoraBrowserViewFrame::showThumbnails()
{
  selectTabSilently(FFileListTabSet, 1);
  FTabEmbedPanel->show();
  EnableThumbnailCommands();
  if (FViewThumbnailsAction)
    FViewThumbnailsAction->setChecked(true);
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

// Leaves the thumbnail flag alone. showDetails, showThumbnails or a navigation switch ends this
// state by clearing the file-browser flag.
void TLumoraBrowserViewFrame::showFileBrowser()
{
  FTabEmbedPanel->hide();
  Session().SetFileBrowserActive(true);
  EnableFileBrowserCommands();
  FTrackLists.ShowView(QStringLiteral("FBFileList"));
  Session().SetActiveFileListName(QStringLiteral("FBFileList"));
}
