/*
 * Sets up the frame's views in two stages. First createViews registers a placeholder host for each
 * view with one of the four view managers and restores the filter and queue settings; later
 * CreateViews asks the factory for the real views and puts them into those hosts. The FHosts
 * array, indexed by view kind, links the two stages. Captions are applied separately, from the
 * translated texts, to tabs, actions, pages and hosts alike.
 */
#include "browser/LumoraBrowserViewFrameUnit.h"

// The browser frame's views: their hosts in the four view managers and the real views the factory makes.

#include "browser/BrowserFrameSidebarsUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "ui/controls/JzNavBar.h"
#include <QSignalBlocker>
#include <QTabBar>

#include "browser/BrowserFrameInternals.h"

// Makes one host, registers it under the name of its kind and records it twice: in FViews, and in
// FHosts under its kind, where CreateViews looks for it. Each kind has a single slot, so a second
// host of the same kind would replace the first there.
TLumoraPlaceholderSubView *TLumoraBrowserViewFrame::addHost(TViewManager &Host, TBrowserViewKind Kind,
                                                            const QString &ClassName, const QString &Caption,
                                                            bool Register)
{
  const QString name = BrowserViewName(Kind);
  auto *view = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TLumoraPlaceholderSubView>(Register, name,
                                                                                                ClassName, Caption);
  // The frame frees its views itself; until a manager shows one it stays hidden inside the frame.
  view->setParent(this);
  // The explicit hide matters: Qt shows a child along with its parent unless the child was hidden
  // explicitly.
  view->hide();
  Host.AddView(view, name, 0);
  FViews << view;
  FHosts[int(Kind)] = view;
  return view;
}

// Fills the hosts, so createViews, spelt with a small c, must have run before. A kind without a
// host is passed over, and where the factory returns null the host stays in place without content.
void TLumoraBrowserViewFrame::CreateViews(IBrowserViewFactory &Factory)
{
  for (int kind = 0; kind < kBrowserViewKindCount; ++kind) {
    TLumoraPlaceholderSubView *host = FHosts[kind];
    if (!host)
      continue;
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

// The actions must exist before this runs: navigation captions are taken from their texts, and the
// filter actions are checked at the end. The hosts made here have no content yet, but views can
// already be shown and switched by name.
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

  // Number must be in the view table. Class name and kind come from its entry, the caption from
  // the text of the view's action.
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

  // The manager gets its container before the queue is added and shown in it.
  FBottomViews.SetHost(FSummaryContainerPanel);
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
  // Shown while it is still the only page of the right side bar, so the side bar starts with it;
  // the two pages added next do not replace it by a ShowView here.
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
    // The queue was added to the bottom manager above, whatever the setting. It is taken out there
    // first, so that one host does not belong to two managers.
    FBottomViews.RemoveView(QStringLiteral("Now Playing"));
    FRightSidebarViews.AddView(queue, QStringLiteral("Now Playing"), 0);
    // Blocked to the end of this branch, so adding the tab cannot send a change of the current tab
    // while the views are still being set up.
    const QSignalBlocker blocker(FRightTabSet);
    FRightTabSet->addTab(QStringLiteral("Active Playlist"));
  } else {
    // The flag is true only while ShowView runs, so code reached from that call sees it set;
    // afterwards it says that the queue is not in the side bar.
    Session().SetNowPlayingInSidebar(true);
    FBottomViews.ShowView(QStringLiteral("Now Playing"));
    Session().SetNowPlayingInSidebar(false);
  }
  LogMessage(QStringLiteral("ActivePlaylist Initiated"), llInfo);
  LogMessage(QStringLiteral("SetActionRef"), llInfo);

  FindAction(QStringLiteral("ShowToolbarsAction"))->setChecked(Settings().GetShowToolbars());
  FindAction(QStringLiteral("ToggleQuickFilterAction"))->setChecked(Settings().GetFilterView());
  // Sets the panel from the stored setting alone; viewChanged later combines the action's check
  // mark with the active view.
  FFileFilterPanel->setVisible(Settings().GetFilterView());
  FindAction(QStringLiteral("AlbumViewFilterAction"))->setChecked(Settings().GetAVFilter());
  FindAction(QStringLiteral("CustomViewFilterAction"))->setChecked(Settings().GetCVFilter());
  FindAction(QStringLiteral("ArtistBrowserFilterAction"))->setChecked(Settings().GetArtistBrowserFilterVisible());
  LogMessage(QStringLiteral("Settings"), llInfo);
  Splash(26);
}

// Can be run again to replace the texts, since it only sets them. A text that comes back empty
// leaves the present caption standing.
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
    // View gives the host, not the view inside it. The cast yields null for anything else, and the
    // caption is then left alone.
    if (auto *view = qobject_cast<TLumoraPlaceholderSubView *>(View(QLatin1String(info.ViewName))))
      view->SetCaption(caption);
  }
  // The translated texts are numbered from 1: tab 0 reads text 1 and tab 2 reads text 3. A fourth
  // tab, the docked queue, is outside this loop and keeps its name.
  for (int tab = 0; tab < 3; ++tab)
    if (const QString text = L2TranslationEngine().GetCategoryString(QStringLiteral("RSB"), tab + 1); !text.isEmpty())
      FRightTabSet->setTabText(tab, text);
  // Tab 0 reads text 287 and tab 1 text 288, so the two must stay next to each other.
  for (int tab = 0; tab < 2; ++tab)
    if (const QString text = GetMiscString(287 + tab); !text.isEmpty())
      FFileListTabSet->setTabText(tab, text);
}
