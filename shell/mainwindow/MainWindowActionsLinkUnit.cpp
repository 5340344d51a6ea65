/*
 * Connects the program's commands to the views of the main window and writes the collection's
 * counts into the status bar. LinkActionList wraps the queue, the file browser and the thumbnail
 * view in small adapters, hands the action module callbacks that return them, registers the
 * window's own handlers and then builds the menus and the tool bar. The adapters hold guarded
 * pointers to their views, and the track list callbacks ask DatabaseListShown at the time of the
 * call, so a command sees the state at that moment. UpdateStatusBarCounts stands apart: it
 * combines the collection's statistics with a count of the different items in the album or artist
 * tree.
 */
#include "shell/mainwindow/LumoraMainFormUnit.h"

// The commands linked to the main window's views, and the owners of the selection the lower layers ask.
#include "player/NowPlayingFrameUnit.h"
#include "management/collection/SelectDBTrackFormUnit.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumTreeModelUnit.h"
#include "browser/artist/ArtistBrowserFrameUnit.h"
#include "browser/artist/ArtistTreeModelUnit.h"
#include "infobrowser/editing/EditArtistInfoFormUnit.h"
#include "infobrowser/nowplaying/EARFrameUnit.h"
#include "infobrowser/view/MIBFrameUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/app/L2EditionUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "management/adding/AddMusicWizardUnit.h"
#include "management/reports/ReportWizardUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "player/PlayerTrackEditsUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "player/NowPlayingMetaDataUnit.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/mainwindow/MainMenusUnit.h"
#include "shell/QuickBrowseUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/PlayerActionsUnit.h"
#include "shell/actions/AppLinkActionsUnit.h"
#include "shell/actions/PlaylistMenuActionsUnit.h"
#include "tageditor/quick/QuickEditFrameUnit.h"
#include "browser/summary/SummaryViewFrameUnit.h"
#include "infobrowser/view/MIBBrowserFileListUnit.h"
#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "core/EventCodes.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/artist/ArtistDBItemClassUnit.h"
#include "browser/album/FBFileListUnit.h"
#include "browser/album/ThumbnailBrowserActionsUnit.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/search/SimpleSearchBrowserViewFrameUnit.h"
#include "playlists/PlaylistFrameUnit.h"
#include "browser/tracklist/AFEContainerUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/views/ViewManagerUnit.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QPointer>
#include <QSet>
#include <QAction>
#include "shell/mainwindow/MainWindowInternals.h"

namespace {

// Stands in for the file browser and the thumbnail browser in a window that holds neither view: no
// entries and no commands of their own.
class TNoEntriesSubView : public IActionSubView
{
public:
  int EntryCount() const override { return 0; }
  QAction *OwnAction(const QString &) const override { return nullptr; }
};

} // namespace

// True while the track list is what the user sees: the browser frame has to be the active top view
// and its current file list of kind 1. A list that exists but is covered by another view gives
// false, which keeps commands from acting on a hidden selection. The two pointers are tested first
// because the last condition goes through the frame.
bool TMainWindowActionsLink::DatabaseListShown() const
{
  return FForm.FDatabaseList && FForm.FBrowserFrame &&
         GlobalViewManager().GetActiveViewName() == QLatin1String("LumoraBrowserViewFrame") &&
         FForm.FBrowserFrame->GetActiveFileListKind() == 1;
}

// Call this once the views are made. The action module and the browser frame must exist, as both
// are dereferenced here; the queue, the file browser and the thumbnail view may be absent. The
// handlers capture this object, so it has to live as long as they can be called.
void TMainWindowActionsLink::LinkActionList()
{
  // Static, so the callbacks below can use it without capturing it and the pointer they return
  // stays valid after this method has ended.
  static TNoEntriesSubView noEntries;
  // The queue view as the commands see it: its entries and its own commands.
  class TQueueViewCommands : public IActionSubView
  {
  public:
    explicit TQueueViewCommands(TNowPlayingFrame *View) : FView(View) {}
    int EntryCount() const override { return FView ? FView->EntryCount() : 0; }
    QAction *OwnAction(const QString &Name) const override { return FView ? FView->FindAction(Name) : nullptr; }

  private:
    // The guarded pointer turns null when Qt destroys the view. An adapter that outlives its view
    // then reports zero entries and no command instead of reaching into a dead widget.
    QPointer<TNowPlayingFrame> FView;
  };
  // Made even for a null queue view: the adapter answers for the missing view itself, so this
  // callback needs no fallback to noEntries as the next two do.
  FQueueCommands = std::make_shared<TQueueViewCommands>(FForm.FQueueView);
  // The file browser and the thumbnail view as the commands see them.
  class TFileBrowserCommands : public IActionSubView
  {
  public:
    explicit TFileBrowserCommands(TFBFileList *View) : FView(View) {}
    int EntryCount() const override { return FView ? FView->GetContainer()->GetTotalCount() : 0; }
    QAction *OwnAction(const QString &Name) const override
    {
      // One name differs here: a request for "RemoveAction" is looked up as "DeleteAction" in the
      // file browser. Other names pass through unchanged, so "CopyAction" would be searched as
      // "CopyAction".
      return FView ? FView->FindAction(Name == QLatin1String("RemoveAction") ? QStringLiteral("DeleteAction") : Name)
                   : nullptr;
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
  // Without the view the shared pointer stays null, and the callback below falls back to
  // noEntries.
  if (FForm.FFileBrowser)
    FFileBrowserCommands = std::make_shared<TFileBrowserCommands>(FForm.FFileBrowser);
  if (FForm.FThumbnailBrowser)
    FThumbnailCommands = std::make_shared<TThumbnailCommands>(FForm.FThumbnailBrowser);
  TActionViews views;
  // The callbacks hold their own share of the adapter, so the raw pointer they return stays valid
  // while the callback exists. The share is copied at this point: the adapters must be assigned
  // before, and replacing the member later would not reach a callback already made.
  views.NowPlayingFrame = [commands = FQueueCommands] { return commands.get(); };
  views.FileBrowserFrame = [commands = FFileBrowserCommands]() -> IActionSubView * {
    return commands ? commands.get() : &noEntries;
  };
  views.ThumbnailBrowserFileList = [commands = FThumbnailCommands]() -> IActionSubView * {
    return commands ? commands.get() : &noEntries;
  };
  // Null here means that the track list is not shown, which differs from a list that is shown and
  // empty. The same holds for the remove command below.
  views.BrowserContainer = [this]() -> TVXAContainer * {
    return DatabaseListShown() ? FForm.FDatabaseList->Container() : nullptr;
  };
  views.DatabaseListRemoveAction = [this]() -> QAction * {
    return DatabaseListShown() ? FForm.FDatabaseList->RemoveAction() : nullptr;
  };
  // Null while another top view is active, while no navigation view is, or when the active view's
  // control is not one of the browser's sub views; the cast settles the last case.
  views.ActiveSubView = [this]() -> TLumoraAbstractBrowserSubViewFrame * {
    if (!FForm.FBrowserFrame || GlobalViewManager().GetActiveViewName() != QLatin1String("LumoraBrowserViewFrame"))
      return nullptr;
    TView *active = FForm.FBrowserFrame->NavigationViews().GetActiveView();
    return active ? qobject_cast<TLumoraAbstractBrowserSubViewFrame *>(active->Control()) : nullptr;
  };
  FForm.FActionModule->SetViews(views);
  // The report wizard: for a database search, or for the selected entries of the shown file list
  // (one of the two file-list commands goes straight to the result page).
  const auto reportWizard = [this](bool DatabaseMode, bool FileListMode) {
    // A search over the database ignores the selection, so it gets no container even while the
    // track list is shown. The other two modes get the list's container, or null when the list is
    // hidden.
    TVXAContainer *container = !DatabaseMode && DatabaseListShown() ? FForm.FDatabaseList->Container() : nullptr;
    // The connection is fetched when the command runs, not when it is linked. The pointer owns the
    // dialog and deletes it after exec() has returned.
    std::unique_ptr<TMLWDialog> wizard(TMLWDialog::CreateWithSelection(
        &FForm, FForm.FDataModules->Collection().DBEConnection(), DatabaseMode, FileListMode, container));
    wizard->exec();
  };
  // Each handler keeps a copy of the reportWizard closure, so the local variable may go out of
  // scope. The three differ in the flags: true/false searches the database, false/false takes the
  // file list, and false/true takes it in file-list mode.
  FForm.FActionModule->SetHandler(QStringLiteral("actMLWizardDB"), [reportWizard] { reportWizard(true, false); });
  FForm.FActionModule->SetHandler(QStringLiteral("actMLWizard"), [reportWizard] { reportWizard(false, false); });
  FForm.FActionModule->SetHandler(QStringLiteral("actMLWizardFilelist"), [reportWizard] { reportWizard(false, true); });
  FForm.FActionModule->SetHandler(QStringLiteral("ExitAction"), [this] { FForm.close(); });
  FForm.FActionModule->SetHandler(QStringLiteral("AddMusicWizardAction"), [this] {
    if (FForm.FActionModule->CheckPartyModeAccess())
      FForm.ShowAddMusicWizard();
  });

  // The caller names the file-browser command.
  FForm.FActionModule->ViewFBAction()->setText(QStringLiteral("File Browser"));
  // Every command's shortcut works anywhere in the window, also for commands no menu shows.
  FForm.addActions(FForm.FActionModule->Actions());
  // Both builders take the frame by reference, and the action module already has its views and
  // handlers when they run.
  BuildMainMenus(*FForm.FBrowserFrame, *FForm.FActionModule);
  BuildCommandToolbar(*FForm.FBrowserFrame, *FForm.FActionModule);
}

namespace {

// The different items (album or artist indexes) a tree shows in its nodes of one kind, below
// group headers or not; a grouped tree may show an item under several headers.
template <typename TNode, typename TIndex>
void collectShown(const std::vector<std::unique_ptr<TNode>> &Nodes, quint8 Kind, TIndex TNode::*Index,
                  QSet<qint64> &Shown)
{
  // Groups can be nested to any depth: a node of another kind is searched through its children,
  // while a node of the wanted kind is taken and not entered. The set keeps an index once, however
  // many headers it appears under.
  for (const auto &node : Nodes)
    if (node->Kind == Kind)
      Shown.insert((*node).*Index);
    else
      collectShown(node->Children, Kind, Index, Shown);
}

// Counts different indexes, not nodes. With one header over albums 7 and 9 and a second over album
// 7 again, the set ends as {7, 9} and the result is 2.
template <typename TNode, typename TIndex>
int countShown(const std::vector<std::unique_ptr<TNode>> &Nodes, quint8 Kind, TIndex TNode::*Index)
{
  QSet<qint64> shown;
  collectShown(Nodes, Kind, Index, shown);
  return int(shown.size());
}

} // namespace

// FrameShown tells whether the tree's count may be added; without it the text holds the
// collection's totals alone. With no usable database the status bar keeps the text it has.
void TMainWindowActionsLink::UpdateStatusBarCounts(bool FrameShown)
{
  if (!FForm.FDataModules->Collection().DatabaseUsable())
    return;
  // Without a browser frame the number is 0. Any number but the artist browser's leads to the
  // album statistics, so the other navigation views show album counts too.
  const int view = FForm.FBrowserFrame ? FForm.FBrowserFrame->GetActiveSubViewNumber() : 0;
  QString count, items;
  if (view == kArtistBrowserView)
    FForm.FDataModules->Collection().GetArtistStatistics(count, items);
  else
    FForm.FDataModules->Collection().GetAlbumStatistics(count, items);
  // The two parts come from the statistics call and are joined by a dash. With 35 different albums
  // in the tree, " (35 shown)" is then added at the end; in views other than the album and artist
  // browsers nothing is added.
  QString text = count + QStringLiteral(" - ") + items;
  // The albums or artists the tree shows, not its group headers.
  if (FrameShown && view == kAlbumBrowserView && FForm.FAlbumBrowser)
    text += QStringLiteral(" (%1 shown)")
                .arg(countShown(FForm.FAlbumBrowser->Model()->Roots(), TAlbumNode::nkAlbum, &TAlbumNode::AlbumIndex));
  else if (FrameShown && view == kArtistBrowserView && FForm.FArtistBrowser)
    text += QStringLiteral(" (%1 shown)")
                .arg(countShown(FForm.FArtistBrowser->Model()->Roots(), TArtistNode::nkArtist, &TArtistNode::Index));
  TL2Global::ShowStatusText(text, 0, -1);
}
