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
#include "shell/LumoraCompositionRootUnit.h"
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

bool TLumoraMainForm::databaseListShown() const
{
  return FDatabaseList && FBrowserFrame &&
         GlobalViewManager().GetActiveViewName() == QLatin1String("LumoraBrowserViewFrame") &&
         FBrowserFrame->GetActiveFileListKind() == 1;
}

void TLumoraMainForm::linkActionList()
{
  static TNoEntriesSubView noEntries;
  // The queue view as the commands see it: its entries and its own commands.
  class TQueueViewCommands : public IActionSubView
  {
  public:
    explicit TQueueViewCommands(TNowPlayingFrame *View) : FView(View) {}
    int EntryCount() const override { return FView ? FView->EntryCount() : 0; }
    QAction *OwnAction(const QString &Name) const override { return FView ? FView->FindAction(Name) : nullptr; }

  private:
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
  if (FFileBrowser)
    FFileBrowserCommands = std::make_shared<TFileBrowserCommands>(FFileBrowser);
  if (FThumbnailBrowser)
    FThumbnailCommands = std::make_shared<TThumbnailCommands>(FThumbnailBrowser);
  TActionViews views;
  views.NowPlayingFrame = [commands = FQueueCommands] { return commands.get(); };
  views.FileBrowserFrame = [commands = FFileBrowserCommands]() -> IActionSubView * {
    return commands ? commands.get() : &noEntries;
  };
  views.ThumbnailBrowserFileList = [commands = FThumbnailCommands]() -> IActionSubView * {
    return commands ? commands.get() : &noEntries;
  };
  views.BrowserContainer = [this]() -> TVXAContainer * {
    return databaseListShown() ? FDatabaseList->Container() : nullptr;
  };
  views.DatabaseListRemoveAction = [this]() -> QAction * {
    return databaseListShown() ? FDatabaseList->RemoveAction() : nullptr;
  };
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
    TVXAContainer *container = !DatabaseMode && databaseListShown() ? FDatabaseList->Container() : nullptr;
    std::unique_ptr<TMLWDialog> wizard(TMLWDialog::CreateWithSelection(this, FDataModules->Collection().DBEConnection(),
                                                                       DatabaseMode, FileListMode, container));
    wizard->exec();
  };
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
  BuildCommandToolbar(*FBrowserFrame, *FActionModule);
}

namespace {

// The different items (album or artist indexes) a tree shows in its nodes of one kind, below
// group headers or not; a grouped tree may show an item under several headers.
template <typename TNode, typename TIndex>
void collectShown(const std::vector<std::unique_ptr<TNode>> &Nodes, quint8 Kind, TIndex TNode::*Index,
                  QSet<qint64> &Shown)
{
  for (const auto &node : Nodes)
    if (node->Kind == Kind)
      Shown.insert((*node).*Index);
    else
      collectShown(node->Children, Kind, Index, Shown);
}

template <typename TNode, typename TIndex>
int countShown(const std::vector<std::unique_ptr<TNode>> &Nodes, quint8 Kind, TIndex TNode::*Index)
{
  QSet<qint64> shown;
  collectShown(Nodes, Kind, Index, shown);
  return int(shown.size());
}

} // namespace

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
  QString text = count + QStringLiteral(" - ") + items;
  // The albums or artists the tree shows, not its group headers.
  if (FrameShown && view == kAlbumBrowserView && FAlbumBrowser)
    text += QStringLiteral(" (%1 shown)")
                .arg(countShown(FAlbumBrowser->Model()->Roots(), TAlbumNode::nkAlbum, &TAlbumNode::AlbumIndex));
  else if (FrameShown && view == kArtistBrowserView && FArtistBrowser)
    text += QStringLiteral(" (%1 shown)")
                .arg(countShown(FArtistBrowser->Model()->Roots(), TArtistNode::nkArtist, &TArtistNode::Index));
  TL2Global::ShowStatusText(text, 0, -1);
}
