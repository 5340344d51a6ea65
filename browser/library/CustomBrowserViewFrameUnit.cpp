/*
 * Keeps the music library's tree view and turns the chosen node into what the neighbouring lists
 * show. RefreshAction stores the tree's state, rebuilds the roots and restores the state; children
 * are filled in when a node is expanded. A change of the current node runs through NodeChanged,
 * which sends disk nodes to the file browser and turns other nodes into an SQL condition with
 * BuildNodeFilter, passed on as a browser event. The same condition feeds the playlist and the
 * commands run on a node's tracks. Several members hold raw pointers to tree items, so a rebuild
 * has to reset them, and a right-clicked node takes precedence over the focused one in
 * ContextNode.
 */
#include "browser/library/CustomBrowserViewFrameUnit.h"

#include "browser/filters/BrowserFilterSql.h"
#include "browser/library/MusicLibraryCommandsUnit.h"
#include "browser/library/MusicLibraryDropUnit.h"
#include "browser/library/MusicLibraryFillersUnit.h"
#include "browser/library/MusicLibraryFilterPanelUnit.h"
#include "browser/library/MusicLibraryTreeStateUnit.h"
#include "core/EventCodes.h"
#include "browser/album/FBFileListUnit.h"
#include "viewkit/FindSameQueryUnit.h"
#include "viewkit/ColumnTranslatorUnit.h"
#include "browser/library/MusicLibrarySql.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/MessageBoxService.h"
#include "platform/drives/Drives.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace LumoraEvent;

// Dereferences L2Global without a test, so it may be called only while that object exists; the
// destructor checks this before it writes settings.
TRegLumora &cbSettings() { return L2Global()->Settings(); }

const TLumoraTranslationEngine &cbTexts() { return TLumoraTranslationEngine::GetInstance(); }

// Ratings are painted over the item's place, whose caption is blank.
class TMusicLibraryDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The default painting runs first, so the stars lie on top of the selection and hover
  // background. The node's Id is the index into the image list: Id 3 draws image 3, while Id 0 and
  // an Id past the end of the list draw nothing.
  void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
  {
    QStyledItemDelegate::paint(Painter, Option, Index);
    // Relies on the model storing the TItem pointer in its indexes; a proxy model between the
    // model and the view would break this cast.
    const auto *item = static_cast<const TMusicLibraryTreeModel::TItem *>(Index.internalPointer());
    const TResourceDataModule *resources = ResourceDataModule();
    if (!item || !resources)
      return;
    const TMusicLibraryNode &node = item->Data;
    const QPoint at = Option.rect.topLeft();
    if ((node.Code == 1 || node.Code == 49) && node.Id > 0 && node.Id < resources->RatingPngImageList.size())
      Painter->drawPixmap(at + QPoint(2, 0), resources->RatingPngImageList.at(node.Id));
  }

  // A rating row has a blank caption, so its natural width would be too small for the picture; it
  // gets at least 90 pixels. The height is at least 18 for any row.
  QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
  {
    QSize size = QStyledItemDelegate::sizeHint(Option, Index);
    const auto *item = static_cast<const TMusicLibraryTreeModel::TItem *>(Index.internalPointer());
    if (item && (item->Data.Code == 1 || item->Data.Code == 49) && item->Data.Id > 0)
      size.setWidth(std::max(size.width(), 90));
    return size.expandedTo(QSize(0, 18));
  }
};

// Shows the message that a branch cannot be searched, unless the user asked not to see it again.
void cannotSearch(int Text, const char *Ident)
{
  DSAMessageDlgEx(TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Custom View"), Text),
                  mtInformation, mbOK, 0, QString(), QLatin1String(Ident), mrOk);
}

} // namespace

// ============================================================================ construction

TCustomBrowserViewFrame::TCustomBrowserViewFrame(TServices Services) : FServices(std::move(Services))
{
  LogMessage(QStringLiteral("TCustomBrowserViewFrame.CreateAndRegister"), llBegin);
  setObjectName(QStringLiteral("TCustomBrowserViewFrame"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FToolbar = new QToolBar(this);
  FToolbar->setObjectName(QStringLiteral("TBXToolbar"));
  FToolbar->setIconSize(QSize(16, 16));
  layout->addWidget(FToolbar);
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("newVST"));
  FTree->setHeaderHidden(true);
  FTree->setUniformRowHeights(true);
  FTree->setIndentation(18);
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setDragEnabled(true);
  FTree->setAcceptDrops(true);
  FTree->setDropIndicatorShown(true);
  // Menus are opened by the right press in eventFilter, so Qt's own context menu handling is
  // switched off and is not passed to the parent either.
  FTree->setContextMenuPolicy(Qt::PreventContextMenu);
  FTree->setItemDelegate(new TMusicLibraryDelegate(FTree));
  layout->addWidget(FTree);
  FModel = new TMusicLibraryTreeModel(this);
  // The lambda reads FFillers when it is called, not here. FFillers is created further down, so
  // nothing may ask the model to fill a node before that.
  FModel->SetFiller([this](TItem &Node) { FFillers->FillNode(Node); });
  FModel->SetErrorHandler([this](const std::exception &Error) { showError(Error); });
  // setModel gives the view a new selection model, so it has to come before the connection to
  // currentChanged below, which would otherwise be tied to the old one.
  FTree->setModel(FModel);
  // Mouse and drag events arrive at the viewport, key events at the tree itself, so eventFilter
  // has to watch both. A filter installed last is asked first and can therefore keep an event from
  // the view.
  FTree->viewport()->installEventFilter(this);
  FTree->installEventFilter(this);
  connect(FTree, &QTreeView::expanded, this, [this](const QModelIndex &Index) {
    TItem *item = FModel->ItemOf(Index);
    if (!item)
      return;
    item->Expanded = true;
    // An expansion is a user action: a failing statement is reported and leaves the node unloaded.
    try {
      FModel->Fill(*item);
    } catch (const std::exception &error) {
      showError(error);
    }
  });
  // The item's flag follows the view in both directions. The children stay in the model when a
  // node is collapsed.
  connect(FTree, &QTreeView::collapsed, this, [this](const QModelIndex &Index) {
    if (TItem *item = FModel->ItemOf(Index))
      item->Expanded = false;
  });
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &Current) {
    // While a context menu is pending, NodeChanged just updates the actions. Forgetting the last
    // shown node here lets a later selection load its tracks even if it is the node that was shown
    // before.
    if (FPopupPending)
      FLastShownNode = nullptr;
    NodeChanged(FModel->ItemOf(Current));
  });
  LogMessage(QStringLiteral("VST Settings"), llInfo);
  FQueryFields = std::make_unique<TQueryFieldDataController>(3);
  LogMessage(QStringLiteral("QueryDataController"), llInfo);
  FFillers = std::make_unique<TMusicLibraryFillers>(*this);
  FTreeState = std::make_unique<TMusicLibraryTreeState>(*this);
  FDrop = std::make_unique<TMusicLibraryDrop>(*this);
  FCommands = std::make_unique<TMusicLibraryCommands>(*this);
  FFilterPanel = std::make_unique<TMusicLibraryFilterPanel>(*this);
  // UpdateSettings builds the tree and needs the helpers created above. A failure is logged
  // instead of thrown, so the frame is still constructed, if need be without its nodes.
  try {
    UpdateSettings();
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("Exception in update settings: ") + QString::fromUtf8(error.what()), llInfo);
  }
  LogMessage(QStringLiteral("Update settings"), llInfo);
  FFillers->BuildDriveList();
  LogMessage(QStringLiteral("Drive list"), llInfo);
  // The refresh inside UpdateSettings clears this flag when it succeeds, so it is raised after
  // that call.
  RefreshPending = true;
  LogMessage(QStringLiteral("TCustomBrowserViewFrame.CreateAndRegister"), llEnd);
}

TCustomBrowserViewFrame::~TCustomBrowserViewFrame()
{
  // The folder the user was in is offered again at the next start.
  if (!L2Global())
    return;
  try {
    // The node of the last context menu counts before the focused one. The helpers can still be
    // used here, because members are destroyed after the destructor's body.
    const TItem *context = ContextNode();
    QString folder;
    QString disk;
    if (context && TLumoraSession::GetSession()->FileBrowserActive() && context->Data.Code == 114)
      disk = FFillers->GetFileSystemPath(context) + QLatin1Char('/');
    else if (context && context->Data.Code == 2)
      folder = FFillers->GetFolderPath(context) + QLatin1Char('/');
    // Both settings are written, so the one that does not apply is emptied. With a library folder
    // /music/jazz the disk path becomes empty and the other one "/music/jazz/"; Activate then
    // finds no disk path and goes on to the folder.
    cbSettings().SetFBLastPath(disk);
    cbSettings().SetLastPathMyComputer(folder);
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("TCustomBrowserViewFrame: ") + QString::fromUtf8(error.what()), llWarning);
  }
}

QString TCustomBrowserViewFrame::GetViewCaption() const { return cbTexts().GetMiscString(121); }

QAction *TCustomBrowserViewFrame::FindAction(const QString &Name) const { return FCommands->FindAction(Name); }

TFilterFrame *TCustomBrowserViewFrame::FilterFrame() const { return FFilterPanel->Frame(); }

// ============================================================================ life cycle

void TCustomBrowserViewFrame::UpdateSettings()
{
  LogMessage(QStringLiteral("UpdateSettings"), llBegin);
  FFilterPanel->Restore();
  RefreshAction();
  FAutoRecurse = cbSettings().GetAutoRecurseCV();
  FTree->setRootIsDecorated(true);
  FToolbar->setVisible(cbSettings().GetShowToolbars());
  LogMessage(QStringLiteral("UpdateSettings"), llEnd);
}

// The tree is rebuilt at each activation, but the stored path is looked up just once. While the
// program is starting up the flag stays unset, so the first activation after that still does it.
void TCustomBrowserViewFrame::Activate()
{
  TLumoraAbstractBrowserSubViewFrame::Activate();
  RefreshAction();
  if (FFirstActivationDone || TLumoraSession::GetSession()->StartingUp())
    return;
  FFirstActivationDone = true;
  const QString disk = cbSettings().GetFBLastPath();
  // The disk path is tried first, and if there is one the library folder is not looked up, even
  // when the disk path cannot be found.
  if (!disk.isEmpty()) {
    LocateFileSystemPath(disk);
    return;
  }
  const QString folder = cbSettings().GetLastPathMyComputer();
  if (!folder.isEmpty())
    LocateFolder(folder);
}

void TCustomBrowserViewFrame::Deactivate()
{
  TLumoraAbstractBrowserSubViewFrame::Deactivate();
  RefreshAction();
  // RefreshAction leaves this flag as it is when it returns early during a refresh or a drop, so
  // it is cleared here in either case.
  RefreshPending = false;
}

void TCustomBrowserViewFrame::DeleteSelected() { FindAction(QStringLiteral("DeleteAction"))->trigger(); }

void TCustomBrowserViewFrame::RebuildTree()
{
  FFillers->BuildRootNodes();
  // These pointers refer to items of the tree as it was before the roots were built anew, so none
  // of them may survive the rebuild.
  FRightClickedNode = FLastShownNode = FDraggedNode = FDropTargetNode = nullptr;
}

void TCustomBrowserViewFrame::RefreshAction()
{
  // The first test keeps a refresh from starting within itself, as restoring selects nodes and
  // sends events. The second keeps the tree from being rebuilt while a drop still works with
  // pointers to its source and target nodes.
  if (FRefreshing || FDropInProgress)
    return;
  FRefreshing = true;
  try {
    // The state has to be stored before RebuildTree replaces the nodes it is read from. At the
    // first rebuild there is no tree to read it from.
    if (!FFirstRebuild)
      FTreeState->StoreTreeState();
    FFirstRebuild = false;
    RebuildTree();
    // Tells NodeChanged that a selection comes from the restore, so that it does not skip a node
    // because it equals the last one shown.
    FRestoring = true;
    FTreeState->RestoreTreeState();
  } catch (...) {
    FRestoring = false;
    FRefreshing = false;
    throw;
  }
  FRestoring = false;
  FRefreshing = false;
  // The node the menu was opened for is gone. If the flag stayed set, NodeChanged would go on
  // updating the actions without loading tracks.
  FPopupPending = false;
  RefreshPending = false;
}

void TCustomBrowserViewFrame::RefreshDrives()
{
  LogMessage(QStringLiteral("RefreshDevices"), llInfo, true);
  // A copy is needed, because BuildDriveList renews the list that DriveList returns.
  const std::vector<TDriveIconItem> before = FFillers->DriveList();
  FFillers->BuildDriveList();
  // A mount that adds, removes or changes no drive of the list (a file system of the kernel's
  // own, another program's scratch mount) leaves the tree as the user opened it.
  const auto same = [](const TDriveIconItem &A, const TDriveIconItem &B) {
    return A.Root == B.Root && A.Caption == B.Caption && A.IconIndex == B.IconIndex;
  };
  // Both ends are passed for both lists, so a different length counts as a change: going from
  // three drives to two leads to a refresh even if the first two are equal. The order of the
  // drives counts as well.
  if (std::equal(before.begin(), before.end(), FFillers->DriveList().begin(), FFillers->DriveList().end(), same))
    return;
  // While the file browser is shown the drive list is renewed but the tree is left alone, so the
  // folder being looked at stays selected.
  if (!TLumoraSession::GetSession()->FileBrowserActive())
    RefreshAction();
}

void TCustomBrowserViewFrame::showError(const std::exception &Error)
{
  const QString text = QString::fromUtf8(Error.what());
  LogMessage(QStringLiteral("Music library: ") + text, llError);
  MessageDlg(text, mtError, mbOK);
}

void TCustomBrowserViewFrame::fire(TEventCode Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  // The events of this frame leave through this one call. Sender carries the details of an event
  // as an object, such as the selection with its condition, and is null for events without one.
  NotifyLumoraEvent<TLumoraBrowserEventManager>(Code, Value, Sender);
}

// ============================================================================ browser events

void TCustomBrowserViewFrame::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  Q_UNUSED(Value);
  // Events arrive from other windows' actions; a failure here must not reach their loop.
  try {
    // The filter panel gets the event before the tree does, including the codes the switch below
    // ignores.
    FFilterPanel->HandleEvent(Code);
    switch (Code) {
    case evLibraryRemoved:
      // The casts in these cases give null for a missing sender or one of another type, and the
      // event then changes nothing in the tree.
      if (const auto *library = dynamic_cast<const TNewLibraryItem *>(Sender))
        if (TItem *root = FindRoot(ncLibrariesRoot))
          for (const auto &child : root->Children)
            if (child->Data.Code == ncLibrary && child->Data.Id == library->LibraryID) {
              // The loop is left right after the removal, because the removal changes the list of
              // children it runs over.
              FModel->RemoveNode(child.get());
              break;
            }
      break;
    case evVolumeRemoved:
    case evLibraryVolumeChanged:
      // The library is found by its Id first and the volume among its children next. The return
      // leaves all three loops at once, which the removal again makes necessary.
      if (const auto *volume = dynamic_cast<const TNewVolumeItem *>(Sender))
        if (TItem *root = FindRoot(ncLibrariesRoot))
          for (const auto &library : root->Children)
            if (library->Data.Id == volume->LibraryID)
              for (const auto &child : library->Children)
                if (child->Data.Code == ncVolume && child->Data.Id == volume->VolumeID) {
                  if (Code == evVolumeRemoved)
                    FModel->RemoveNode(child.get());
                  else
                    FModel->SetCaption(*child, volume->VolumeName, volume->IconIndex);
                  return;
                }
      break;
    case evLibraryAdded:
      if (const auto *library = dynamic_cast<const TNewLibraryItem *>(Sender))
        if (TItem *root = FindRoot(ncLibrariesRoot); root && root->Data.Loaded)
          AddNode(library->LibraryName, 0, true, library->LibraryID, root, ncLibrary, 0);
      break;
    case evVolumeAdded:
      if (const auto *volume = dynamic_cast<const TNewVolumeItem *>(Sender))
        if (TItem *root = FindRoot(ncLibrariesRoot))
          for (const auto &library : root->Children)
            if (library->Data.Id == volume->LibraryID && library->Data.Loaded)
              AddNode(volume->VolumeName, volume->IconIndex, true, volume->VolumeID, library.get(), ncVolume,
                      volume->IconIndex);
      break;
    case evLibraryChanged:
      if (const auto *library = dynamic_cast<const TNewLibraryItem *>(Sender))
        if (TItem *root = FindRoot(ncLibrariesRoot))
          for (const auto &child : root->Children)
            if (child->Data.Id == library->LibraryID)
              FModel->SetCaption(*child, library->LibraryName, -1);
      break;
    case evLocateInLibrary:
      if (const auto *finder = dynamic_cast<const TMusicLibraryFinder *>(Sender)) {
        // The filter is dropped and the tree rebuilt before the search, so an earlier filter does
        // not narrow the tracks of the node that is found, and the search walks through the new
        // nodes.
        FFilter = TSqlCondition();
        RefreshAction();
        switch (finder->Kind) {
        case ncFoldersRoot: LocateFolder(finder->Value); break;
        case ncArtistsRoot:
        case ncAlbumsRoot:
        case ncTitlesRoot:
        case ncPublishersRoot: LocateText(finder->Kind, finder->Value); break;
        case ncGenresRoot: LocateGenre(finder->Value); break;
        case ncRecordingYearsRoot:
        case ncReleaseYearsRoot: LocateYear(finder->Kind, finder->Value); break;
        default: break;
        }
      }
      break;
    case evManagementFinished: FFilter = TSqlCondition(); break;
    case evNodeSummaryRequest: notifyFocusedItem(); break;
    default: break;
    }
  } catch (const std::exception &error) {
    showError(error);
  }
}

// ============================================================================ nodes

TCustomBrowserViewFrame::TItem *TCustomBrowserViewFrame::AddNode(const QString &Caption, int SelectedImageIndex,
                                                                 bool HasChildren, int Id, TItem *Parent, quint8 Code,
                                                                 int ImageIndex)
{
  return FModel->AddNode(Caption, SelectedImageIndex, HasChildren, Id, Parent, Code, ImageIndex);
}

int TCustomBrowserViewFrame::GetRootKind(const TItem *Node)
{
  // Climbs to the top-level node and returns its code. The loop ends at the model's hidden root,
  // which has no parent. The level is tested as well as the code, so a special code further down
  // does not pass for a root; null or an unknown top node gives 0.
  for (const TItem *item = Node; item && item->Parent; item = item->Parent)
    if (TCustomBrowserViewHelper::IsSpecialNodeCode(item->Data.Code) && item->Level() == 0)
      return item->Data.Code;
  return 0;
}

TCustomBrowserViewFrame::TItem *TCustomBrowserViewFrame::FindRoot(int Code) const
{
  // Looks through the top level and no deeper. The result is null when the tree has no such root,
  // which the callers test for.
  for (const auto &root : FModel->Roots())
    if (root->Data.Code == Code)
      return root.get();
  return nullptr;
}

// Compares the captions of the direct children without regard to case and returns the first match.
// It does not load anything, so the parent has to be filled first, which ExpandNode does.
TCustomBrowserViewFrame::TItem *TCustomBrowserViewFrame::FindChild(const TItem *Parent, const QString &Caption)
{
  if (!Parent)
    return nullptr;
  for (const auto &child : Parent->Children)
    if (child->Data.Caption.compare(Caption, Qt::CaseInsensitive) == 0)
      return child.get();
  return nullptr;
}

// The children are loaded before the view opens the node. After true the caller can search them at
// once; after false the error has been shown and the locating methods give up.
bool TCustomBrowserViewFrame::ExpandNode(TItem *Node)
{
  if (!Node)
    return false;
  try {
    FModel->Fill(*Node);
  } catch (const std::exception &error) {
    showError(error);
    return false;
  }
  Node->Expanded = true;
  FTree->expand(FModel->IndexOf(Node));
  return true;
}

void TCustomBrowserViewFrame::SelectNode(TItem *Node)
{
  if (!Node)
    return;
  // Opens the closed nodes above this one, from the nearest upwards, and stops below the hidden
  // root. The view could not scroll to a node inside a closed branch.
  for (TItem *parent = Node->Parent; parent && parent->Parent; parent = parent->Parent)
    if (!FTree->isExpanded(FModel->IndexOf(parent)))
      ExpandNode(parent);
  const QModelIndex index = FModel->IndexOf(Node);
  // Making the node current emits currentChanged, which leads to NodeChanged and so loads the
  // tracks. A node that is already current emits nothing and is just scrolled to.
  FTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  FTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

TCustomBrowserViewFrame::TItem *TCustomBrowserViewFrame::FocusedNode() const
{
  return FModel->ItemOf(FTree->selectionModel()->currentIndex());
}

// A right click does not move the selection, so the commands of its menu ask here for the node
// they are meant for. The right-clicked node stays in force until another mouse button is pressed
// on the tree or the tree is rebuilt.
TCustomBrowserViewFrame::TItem *TCustomBrowserViewFrame::ContextNode() const
{
  return FRightClickedNode ? FRightClickedNode : FocusedNode();
}

int TCustomBrowserViewFrame::GetContextCategoryId() const
{
  const TItem *node = ContextNode();
  return node && node->Data.Code == 58 ? node->Data.Id : -1;
}

int TCustomBrowserViewFrame::GetFocusedAlbumId() const
{
  // Unlike the category above, this takes the focused node and ignores a right-clicked one. Other
  // codes give -1.
  const TItem *node = FocusedNode();
  return node && (node->Data.Code == 7 || node->Data.Code == 113) ? node->Data.Id : -1;
}

QString TCustomBrowserViewFrame::GetFocusedArtistName() const
{
  const TItem *node = FocusedNode();
  static const int kArtistCodes[] = {4, 35, 43, 110, 111};
  if (node && std::find(std::begin(kArtistCodes), std::end(kArtistCodes), node->Data.Code) != std::end(kArtistCodes))
    return node->Data.Caption;
  return QString();
}

QString TCustomBrowserViewFrame::GetFocusedFolderPath() const
{
  const TItem *node = FocusedNode();
  // Code 2 is a folder of the library and code 114 one of the disk, and their paths are put
  // together by different methods. Both get a closing slash; other nodes give an empty string.
  if (node && node->Data.Code == 2)
    return FFillers->GetFolderPath(node) + QLatin1Char('/');
  if (node && node->Data.Code == 114)
    return FFillers->GetFileSystemPath(node) + QLatin1Char('/');
  return QString();
}

// No dragged node at all also counts as a root, so a caller that turns roots away need not test
// for null.
bool TCustomBrowserViewFrame::IsDraggedNodeRoot() const
{
  return !FDraggedNode || TCustomBrowserViewHelper::IsSpecialNodeCode(FDraggedNode->Data.Code);
}

void TCustomBrowserViewFrame::EnqueueDraggedNode()
{
  // Appended at the end of the playlist without being played.
  if (FDraggedNode)
    enqueueNode(FDraggedNode, false, false, FFilter, FAutoRecurse);
}

// ============================================================================ from a click to the track list

void TCustomBrowserViewFrame::BuildNodeFilter(const TItem *Node, TSqlCondition &Filter, TQueryLimiter &Options,
                                              bool Recurse, bool &IsCompleteSql, const TSqlCondition &Extra) const
{
  // The results are reset first, so each early return below leaves an empty condition. The callers
  // take that as a node without tracks of its own, not as a query for the whole library.
  Filter = TSqlCondition();
  Options.Use = false;
  IsCompleteSql = false;
  if (!Node)
    return;
  using H = TCustomBrowserViewHelper;
  const TMusicLibraryNode &data = Node->Data;
  const int code = data.Code;
  const TItem *parent = Node->Parent;
  const TItem *grandparent = parent ? parent->Parent : nullptr;
  // These codes are levels the user can arrange below a root. Codes 2 and 58 lie within the ranges
  // but are left out, as they have their own cases in the switch.
  const bool levelCode = code == 1 || (code >= 3 && code <= 57) || (code >= 59 && code <= 65) || code == 120;
  if (levelCode) {
    const int root = GetRootKind(Node);
    // The root itself stands for no tracks, and a node below a root that cannot be customized has
    // no list of levels to build a condition from.
    if (Node->Level() <= 0 || !H::IsCustomizableNodeCode(root))
      return;
    const QList<int> levels = FFillers->GetRootLevels(root);
    // A node's depth equals the number of levels exactly when nothing lies below it. With three
    // levels, a node at depth 2 is not the last one and a node at depth 3 is.
    const bool lastLevel = levels.size() == Node->Level();
    // Grouping nodes, such as initials (59) or decades (64), list nothing by themselves while
    // further levels lie below them, unless recursion is wanted. As the last level they do get a
    // condition, or their tracks could not be reached.
    if ((code == 45 || code == 46 || (code >= 59 && code <= 65)) && !Recurse && !lastLevel)
      return;
    // The whole chain of nodes is handed over with the levels, since a node's own Id or caption
    // does not tell which branch it lies in.
    Filter = BrowserFilterSql::BuildNodePathFilter(levels, *FQueryFields, TMusicLibraryTreeModel::ChainOf(Node), Extra);
    return;
  }
  switch (code) {
  case 2:
    // With recursion the folders below count too, without it just the files directly in this
    // folder.
    Filter = Recurse ? BrowserFilterSql::BuildFolderFilter(FFillers->GetFolderPath(Node), Extra)
                     : BrowserFilterSql::BuildExactPathFilter(FFillers->GetFolderPath(Node), Extra);
    break;
  case 58: Filter = BrowserFilterSql::BuildCategoryFilter(data.Id, Extra); break;
  // Years, months and days are nested, and each node knows just its own number. Day 14 below month
  // 3 below 2021 takes its condition from 2021, 3 and 14. A year or month shows tracks only with
  // recursion, a day in either case.
  case 66:
    if (Recurse)
      Filter = BrowserFilterSql::BuildFileYearFilter(data.Id);
    break;
  case 67:
    if (Recurse && parent)
      Filter = BrowserFilterSql::BuildFileMonthFilter(parent->Data.Id, data.Id);
    break;
  case 68:
    if (parent && grandparent)
      Filter = BrowserFilterSql::BuildFileDayFilter(grandparent->Data.Id, parent->Data.Id, data.Id);
    break;
  case 94:
    // The duplicates need a whole statement instead of a condition, and this flag keeps
    // BuildTrackListSql from wrapping it.
    IsCompleteSql = true;
    Filter = BrowserFilterSql::BuildDuplicatesQuery(data.Id, Extra);
    break;
  case 108:
    // The folder is taken from the parentheses in the caption, so the caption's format matters
    // here: "Disk (/mnt/a)" gives /mnt/a. A change to how these nodes are labelled has to keep it.
    Filter = BrowserFilterSql::BuildFolderFilter(H::ExtractParenthesisText(data.Caption));
    Options.Kind = 3;
    Options.Use = true;
    break;
  case 110:
  case 111:
    if (Recurse)
      Filter = BrowserFilterSql::BuildArtistFilter(data.Id);
    break;
  case 113:
    // The album is limited to the artist of the node above it, so the same album below another
    // artist gives other tracks.
    if (parent)
      Filter = BrowserFilterSql::BuildArtistAlbumFilter(parent->Data.Id, data.Id);
    break;
  // The history is nested like the file dates above and follows the same rule: years and months
  // need recursion, days do not.
  case 115:
    if (Recurse)
      Filter = BrowserFilterSql::BuildHistoryYearFilter(data.Id);
    break;
  case 116:
    if (Recurse && parent)
      Filter = BrowserFilterSql::BuildHistoryMonthFilter(parent->Data.Id, data.Id);
    break;
  case 117:
    if (parent && grandparent)
      Filter = BrowserFilterSql::BuildHistoryDayFilter(grandparent->Data.Id, parent->Data.Id, data.Id);
    break;
  // The caption is bound as a value, so a genre with an apostrophe needs no escaping.
  case 119: Filter = TSqlCondition(QStringLiteral("tblDetail.genre = ?"), {data.Caption}); break;
  default:
    // Codes 95 to 107 list tracks that lack a certain field, chosen by the code. Any other code
    // keeps the empty condition.
    if (code >= 95 && code <= 107)
      Filter = BrowserFilterSql::BuildEmptyFieldFilter(code, Extra);
    break;
  }
}

// A condition is put into the query for the track list's own columns, so that the result fits the
// list that reads it. A complete statement is returned unchanged.
TSqlCondition TCustomBrowserViewFrame::BuildTrackListSql(const TSqlCondition &Filter, bool IsCompleteSql)
{
  if (IsCompleteSql)
    return Filter;
  return MusicLibrarySql::TrackListQuery(TVXADBEContainer::TrackColumns(), Filter);
}

void TCustomBrowserViewFrame::NodeChanged(TItem *Node)
{
  // A handler given by the owner takes over completely: no tracks are loaded and the members of
  // this frame stay as they are.
  if (FServices.NodeChanged) {
    FServices.NodeChanged(Node);
    return;
  }
  if (FPopupPending) {
    FCommands->UpdateNodeActions();
    return;
  }
  // The node that is already shown is not loaded again. During a restore it is, because the list
  // has to follow the rebuilt tree.
  if (!Node || (Node == FLastShownNode && !FRestoring))
    return;
  const bool root = TCustomBrowserViewHelper::IsSpecialNodeCode(Node->Data.Code) && Node->Level() == 0;
  // The disk's folders, and the computer above them, are shown by the file browser; every other
  // node by the track list the user chose.
  if (Node->Data.Code == 114 || (root && Node->Data.Code == 93)) {
    if (root)
      FCommands->UpdateNodeActions();
    ShowFileSystemFolder(Node);
    return;
  }
  // Comes before the return for roots, so clicking a root also leads back from the file browser to
  // the track list.
  if (TLumoraSession::GetSession()->FileBrowserActive())
    showTrackList();
  // A root changes the actions but not the track list, and FLastShownNode keeps its value. Going
  // from a node to a root and back therefore loads nothing, as the list still shows that node.
  if (root) {
    FCommands->UpdateNodeActions();
    return;
  }
  // The panel's filter narrows the tracks only if the user has asked for that in the settings;
  // otherwise an empty condition is passed on.
  const TSqlCondition extra = cbSettings().GetUseFilterOnFilelists() ? FFilter : TSqlCondition();
  FCommands->UpdateSubmenus(Node->Data.Code);
  FindAction(QStringLiteral("RecurseCategoryAction"))->setEnabled(false);
  TSqlCondition filter;
  TQueryLimiter options;
  bool complete = false;
  BuildNodeFilter(Node, filter, options, FAutoRecurse, complete, extra);
  FCommands->UpdateNodeActions();
  // The same member object is filled anew for each selection and handed over by pointer, so its
  // fields have to be complete before the event is sent. A field left out would keep the value of
  // the previous node.
  FSelectionItem.Text = filter;
  FSelectionItem.Text2.clear();
  FSelectionItem.Code = Node->Data.Code;
  FSelectionItem.Id = Node->Data.Id;
  FSelectionItem.Options = options;
  FSelectionItem.QuietLoad = false;
  FSelectionItem.IsCompleteSql = complete;
  // An empty condition would put no limit on the query, so the list is told to show nothing
  // instead.
  if (!filter.IsEmpty())
    fire(evShowNodeTracks, -1, &FSelectionItem);
  else
    fire(evDatabaseClosed);
  notifyFocusedItem();
  FLastShownNode = Node;
  // From now on a left press on the current node no longer loads it again; see the mouse handling
  // in eventFilter.
  FSelectionShown = true;
}

void TCustomBrowserViewFrame::ShowFileSystemFolder(TItem *Node)
{
  // The owner may have set no ListAction, and it may know no action of this name; the folder is
  // then sent without switching the view.
  if (QAction *browser = FServices.ListAction ? FServices.ListAction(QStringLiteral("ViewFBAction")) : nullptr)
    browser->trigger();
  // The computer itself is no folder: the list stays empty until a drive or folder is chosen.
  const QString path = Node->Data.Code == 114 ? FFillers->GetFileSystemPath(Node) : QString();
  // Drives are at level 1 and their folders from level 2 on, so recursion starts with a folder: a
  // whole drive is shown without the files below it. The request is a local object and lives no
  // longer than this block.
  if (FAutoRecurse && Node->Data.Code == 114 && Node->Level() > 1) {
    TStoredFilesUnderRequest request;
    fire(evShowFolder, path, &request);
  } else {
    fire(evShowFolder, path);
  }
  FLastShownNode = Node;
}

void TCustomBrowserViewFrame::showTrackList()
{
  const bool thumbnails = TLumoraSession::GetSession()->ThumbnailMode();
  const QString name = thumbnails ? QStringLiteral("ViewThumbnailsAction") : QStringLiteral("ViewDetailsAction");
  if (QAction *list = FServices.ListAction ? FServices.ListAction(name) : nullptr) {
    // The file browser turned the track-list commands off; the switch back turns them on again.
    list->setEnabled(true);
    list->trigger();
  }
  TLumoraSession::GetSession()->SetActiveFileListName(thumbnails ? QStringLiteral("ThumbnailsFileList")
                                                                 : QStringLiteral("DatabaseBrowserFileList"));
  // NodeChanged tests this flag to see whether it has to switch back, so the next node goes
  // straight to its tracks.
  TLumoraSession::GetSession()->SetFileBrowserActive(false);
}

void TCustomBrowserViewFrame::notifyFocusedItem()
{
  // The artist and album views show their item for an artist or album node; the rest clears them.
  const TItem *node = FocusedNode();
  static const int kArtistCodes[] = {4, 35, 43, 110, 111};
  if (node && (std::find(std::begin(kArtistCodes), std::end(kArtistCodes), node->Data.Code) != std::end(kArtistCodes) ||
               node->Data.Code == 7 || node->Data.Code == 113))
    return;
  fire(evTrackSelectionChanged, QStringLiteral("9999"));
}

void TCustomBrowserViewFrame::enqueueNode(const TItem *Node, bool Play, bool AfterCurrent, const TSqlCondition &Extra,
                                          bool Recurse)
{
  if (!Node || !FServices.Playlists)
    return;
  TSqlCondition filter;
  TQueryLimiter options;
  bool complete = false;
  BuildNodeFilter(Node, filter, options, Recurse, complete, Extra);
  if (filter.IsEmpty())
    return;
  const TSqlCondition sql = BuildTrackListSql(filter, complete);
  // The playlist is emptied only after the condition has proved not to be empty, so playing a node
  // without tracks of its own does not lose the current list.
  if (Play && TLumoraSession::GetSession()->ClearPlaylistOnPlay())
    FServices.Playlists->ClearNowPlaying();
  const int first = FServices.Playlists->EnqueueQueryResult(sql, options, AfterCurrent);
  // A negative index means there is no new entry to start with, and playback is left as it was.
  if (Play && first >= 0) {
    FServices.Playlists->GetNowPlayingList().SetCurrentIndex(first);
    FServices.Playlists->PlayCurrentEntry(false);
  }
  // Sent when playing or when appending at the end. Putting tracks after the current one without
  // playing them (Play false, AfterCurrent true) sends nothing.
  if (Play || !AfterCurrent)
    fire(evQueuePlaying);
}

void TCustomBrowserViewFrame::runOnNodeTracks(const QString &Command)
{
  const TItem *node = ContextNode();
  if (!node || !FServices.RunOnTracks)
    return;
  TSqlCondition filter;
  TQueryLimiter options;
  bool complete = false;
  // Exporting and the file tools take every track of the node, the missing files' limit aside.
  BuildNodeFilter(node, filter, options, true, complete, {});
  // The options are filled in but not passed on, so the command works without their limit. It is
  // not run at all for a node without a condition.
  if (!filter.IsEmpty())
    FServices.RunOnTracks(Command, BuildTrackListSql(filter, complete));
}

// ============================================================================ locating a node

void TCustomBrowserViewFrame::LocateText(int Code, const QString &Text)
{
  TItem *root = FindRoot(Code);
  if (!root)
    return;
  const QList<int> levels = FFillers->GetRootLevels(Code);
  // Just the first level below the root decides whether the text can be searched. A root without
  // levels gives 0, which fits no rule and leads to the message.
  const int first = levels.isEmpty() ? 0 : levels.first();
  struct TRule
  {
    int Root, Initial, Field, Message;
    const char *Ident;
  };
  // Each row holds the root, the level that groups by initial, the level with the names
  // themselves, the number of the message and the key under which it can be switched off.
  // Publishers have no level of initials, so -1 stands where no level can match.
  static const TRule kRules[] = {{70, 59, 4, 84, "ML Unable To Find Artist"},
                                 {71, 60, 7, 85, "ML Unable To Find Album"},
                                 {72, 61, 5, 86, "ML Unable To Find Title"},
                                 {91, -1, 30, 87, "ML Unable To Find Publisher"}};
  const TRule *rule = nullptr;
  for (const TRule &candidate : kRules)
    if (candidate.Root == Code)
      rule = &candidate;
  if (!rule)
    return;
  if (first != rule->Initial && first != rule->Field) {
    cannotSearch(rule->Message, rule->Ident);
    return;
  }
  if (!ExpandNode(root))
    return;
  TItem *parent = root;
  // With initials as first level the search takes two steps: "Echoes" opens the node that begins
  // with E and is then looked for among its children. Otherwise the names lie directly below the
  // root.
  if (first == rule->Initial) {
    TItem *initial = nullptr;
    for (const auto &child : root->Children)
      if (!child->Data.Caption.isEmpty() && !Text.isEmpty() &&
          child->Data.Caption.at(0).toUpper() == Text.at(0).toUpper()) {
        initial = child.get();
        break;
      }
    if (!initial || !ExpandNode(initial))
      return;
    parent = initial;
  }
  // If the name is not there, the selection stays where it was and no message appears, though the
  // branches opened on the way remain open.
  if (TItem *found = FindChild(parent, Text))
    SelectNode(found);
}

void TCustomBrowserViewFrame::LocateYear(int Code, const QString &Text)
{
  bool ok = false;
  // Text that is not a whole number ends the search without a message; blanks around the number do
  // no harm.
  const int year = Text.trimmed().toInt(&ok);
  if (!ok)
    return;
  TItem *root = FindRoot(Code);
  if (!root || (Code != 74 && Code != 75))
    return;
  const QList<int> levels = FFillers->GetRootLevels(Code);
  const int first = levels.isEmpty() ? 0 : levels.first();
  // Recording years (74) and release years (75) have different codes for the decade level and for
  // the year level, but are searched in the same way.
  const int decadeLevel = Code == 74 ? 64 : 65;
  const int yearLevel = Code == 74 ? 9 : 31;
  if (first != decadeLevel && first != yearLevel) {
    if (Code == 74)
      cannotSearch(88, "ML Unable To Find RecordingYear");
    else
      cannotSearch(89, "ML Unable To Find ReleaseYear");
    return;
  }
  if (!ExpandNode(root))
    return;
  TItem *parent = root;
  // Compares the Ids, which hold the year or the first year of the decade, so the wording of the
  // captions does not matter.
  const auto childWithId = [](const TItem *Parent, int Id) -> TItem * {
    for (const auto &child : Parent->Children)
      if (child->Data.Id == Id)
        return child.get();
    return nullptr;
  };
  if (first == decadeLevel) {
    // The whole-number division drops the last digit: 1987 / 10 * 10 gives 1980, the Id of its
    // decade.
    parent = childWithId(root, year / 10 * 10);
    if (!parent || !ExpandNode(parent))
      return;
  }
  if (TItem *found = childWithId(parent, year))
    SelectNode(found);
}

void TCustomBrowserViewFrame::LocateGenre(const QString &Text)
{
  TItem *root = FindRoot(73);
  if (!root)
    return;
  const QList<int> levels = FFillers->GetRootLevels(73);
  const int first = levels.isEmpty() ? 0 : levels.first();
  // The first level decides where the walk begins: 62 goes through category, style and genre, 63
  // through style and genre, and 13 has the genres directly below the root.
  if (first != 62 && first != 63 && first != 13) {
    cannotSearch(90, "ML Unable To Find Genre");
    return;
  }
  QString category, style;
  if (FServices.Collection)
    FServices.Collection->GetGenreCategoryAndStyle(Text, category, style);
  if (!ExpandNode(root))
    return;
  TItem *parent = root;
  if (first == 62) {
    parent = FindChild(parent, category);
    if (!parent || !ExpandNode(parent))
      return;
  }
  if (first == 62 || first == 63) {
    parent = FindChild(parent, style);
    if (!parent || !ExpandNode(parent))
      return;
  }
  if (TItem *found = FindChild(parent, Text))
    SelectNode(found);
}

void TCustomBrowserViewFrame::LocateFolder(const QString &Path)
{
  TItem *root = FindRoot(69);
  if (!root || !ExpandNode(root))
    return;
  // The stored paths end with a slash but the nodes' paths are compared without one, so "/music/"
  // becomes "/music". The path "/" is kept, as nothing would be left of it.
  const QString wanted = Path.size() > 1 && Path.endsWith(QLatin1Char('/')) ? Path.chopped(1) : Path;
  TItem *current = nullptr;
  TItem *parent = root;
  // A drive matches when the path lies on it; a folder when its path is the path or holds it.
  while (parent) {
    TItem *next = nullptr;
    for (const auto &child : parent->Children) {
      const QString folder = FFillers->GetFolderPath(child.get());
      if (!folder.isEmpty() && LumoraDrives::IsPathAtOrBelow(wanted, folder)) {
        // The innermost drive holds the path (a mount below "/" before "/").
        if (!next || FFillers->GetFolderPath(next).size() < folder.size())
          next = child.get();
      }
    }
    if (!next)
      break;
    current = next;
    // The comparison comes first, so the folder that was looked for is selected without being
    // opened or loaded.
    if (FFillers->GetFolderPath(current) == wanted || !ExpandNode(current))
      break;
    parent = current;
  }
  // If the path is not fully in the tree, the deepest folder found on the way to it is selected.
  // With no matching drive the selection does not change.
  if (current)
    SelectNode(current);
}

void TCustomBrowserViewFrame::LocateFileSystemPath(const QString &Path)
{
  TItem *root = FindRoot(93);
  if (!root || !ExpandNode(root))
    return;
  // cleanPath removes the closing slash and resolves "." and ".." by text alone: "/home/a/../b/"
  // becomes "/home/b". From there on the walk is the one of LocateFolder, with the disk's paths
  // instead of the library's.
  const QString wanted = QDir::cleanPath(Path);
  TItem *current = nullptr;
  TItem *parent = root;
  while (parent) {
    TItem *next = nullptr;
    for (const auto &child : parent->Children) {
      const QString folder = FFillers->GetFileSystemPath(child.get());
      if (!folder.isEmpty() && LumoraDrives::IsPathAtOrBelow(wanted, folder) &&
          (!next || FFillers->GetFileSystemPath(next).size() < folder.size()))
        next = child.get();
    }
    if (!next)
      break;
    current = next;
    if (FFillers->GetFileSystemPath(current) == wanted || !ExpandNode(current))
      break;
    parent = current;
  }
  if (current)
    SelectNode(current);
}

void TCustomBrowserViewFrame::LocateRelatedArtist()
{
  const TItem *node = ContextNode();
  TItem *relations = FindRoot(92);
  if (!node || !relations || node->Data.Caption.isEmpty())
    return;
  const QString caption = node->Data.Caption;
  if (!ExpandNode(relations))
    return;
  TItem *initial = nullptr;
  // The relations are grouped by initial, so "abba" is looked for below "A". A name whose initial
  // has no node ends the search.
  for (const auto &child : relations->Children)
    if (child->Data.Caption == caption.left(1).toUpper()) {
      initial = child.get();
      break;
    }
  if (!initial || !ExpandNode(initial))
    return;
  for (const auto &child : initial->Children)
    if (child->Data.Caption == caption) {
      SelectNode(child.get());
      return;
    }
}

// ============================================================================ mouse and keyboard

QMenu *TCustomBrowserViewFrame::ContextClick(TItem *Node, bool Show)
{
  // Set before the actions are updated, so that ContextNode already gives the clicked node.
  FRightClickedNode = Node;
  QMenu *menu = Node ? FCommands->GetPopupMenuForKind(Node->Data.Code)
                     : FCommands->PopupMenu(QStringLiteral("BlankTBXPopupMenu"));
  // A click on the empty area gets its own menu and leaves nothing pending, so the next selection
  // loads its tracks as usual.
  FPopupPending = Node != nullptr;
  FCommands->UpdateNodeActions();
  // With Show false the menu is prepared and returned but not opened.
  if (Show && menu)
    menu->popup(QCursor::pos());
  return menu;
}

bool TCustomBrowserViewFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FTree->viewport()) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      auto *mouse = static_cast<QMouseEvent *>(Event);
      TItem *under = FModel->ItemOf(FTree->indexAt(mouse->position().toPoint()));
      if (mouse->button() == Qt::RightButton) {
        // The menu is for the clicked node; the selection and the track list stay where they are.
        ContextClick(under, true);
        // Returning true keeps the press from the view, which would otherwise make the clicked
        // node current.
        return true;
      }
      // Pressing any other button ends the precedence of the right-clicked node, so commands go
      // back to the focused one.
      FRightClickedNode = nullptr;
      if (mouse->button() == Qt::LeftButton) {
        FPopupPending = false;
        // A press on the node that is already current emits no currentChanged. Until a first
        // selection has been shown, NodeChanged is therefore called directly, or the node would
        // stay without its tracks.
        if (!FSelectionShown && under && under == FocusedNode()) {
          FLastShownNode = nullptr;
          NodeChanged(under);
        }
      }
      break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // The cast holds for both events, because QDragEnterEvent derives from QDragMoveEvent.
      auto *drag = static_cast<QDragMoveEvent *>(Event);
      TItem *target = FModel->ItemOf(FTree->indexAt(drag->position().toPoint()));
      const TMusicLibraryDrop::TDragSource source = FDrop->DragSourceOf(*drag);
      const bool ctrl = drag->modifiers().testFlag(Qt::ControlModifier);
      const Qt::DropAction effect = FDrop->DragOverEffect(source, FocusedNode(), target, ctrl);
      FDropTargetNode = target;
      // An ignored move shows the user that this node takes no drop. In both cases true is
      // returned, so the view's own drag handling does not run.
      if (effect == Qt::IgnoreAction) {
        drag->ignore();
      } else {
        drag->setDropAction(effect);
        drag->accept();
      }
      return true;
    }
    case QEvent::Drop: {
      auto *drop = static_cast<QDropEvent *>(Event);
      TItem *target = FModel->ItemOf(FTree->indexAt(drop->position().toPoint()));
      const TMusicLibraryDrop::TDragSource source = FDrop->DragSourceOf(*drop);
      // Worked out again instead of taken from the last move, since the Ctrl key may have changed
      // in between.
      const Qt::DropAction effect =
          FDrop->DragOverEffect(source, FocusedNode(), target, drop->modifiers().testFlag(Qt::ControlModifier));
      if (effect != Qt::IgnoreAction) {
        try {
          FDrop->DropOnNode(source, FocusedNode(), target, effect);
        } catch (const std::exception &error) {
          // An exception can leave this flag set, and RefreshAction would then return at once from
          // each later call.
          FDropInProgress = false;
          showError(error);
        }
        drop->setDropAction(effect);
        drop->accept();
      } else {
        drop->ignore();
      }
      return true;
    }
    default: break;
    }
  } else if (Watched == FTree && Event->type() == QEvent::KeyRelease) {
    auto *key = static_cast<QKeyEvent *>(Event);
    // A key also acts on the right-clicked node as long as one is set, and on the focused node
    // otherwise.
    TItem *node = ContextNode();
    if (!node)
      return false;
    try {
      if (key->key() == Qt::Key_Delete) {
        // The kind of node decides what is deleted: a library folder (2), a library or volume (45,
        // 46), a folder on the disk (114) or a part of the history (115 to 117). Other nodes
        // ignore the key.
        switch (node->Data.Code) {
        case 2: FCommands->PathDelete(); break;
        case 45:
        case 46: FCommands->DeleteLibVol(); break;
        case 114: FCommands->FBRemoveFolder(); break;
        case 115:
        case 116:
        case 117: FCommands->DeleteHistory(node); break;
        default: break;
        }
      } else if (key->key() == Qt::Key_F2) {
        if (node->Data.Code == 2)
          FCommands->RenameFolder();
        else if (node->Data.Code == 114)
          FCommands->FBRenameFolder();
      }
    } catch (const std::exception &error) {
      showError(error);
    }
  }
  // Key releases arrive here even after they have been handled, and so do presses of buttons other
  // than the right one, so the view still does its own part, such as moving the selection.
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}
