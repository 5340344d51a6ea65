/*
 * Runs a tree with three roots, for smart playlists, playlists and web radio, and tells the track
 * list what to show for the current node. The model asks for children through loadChildren, which
 * reads database tables for two of the trees and folders on disk for the smart one. A change of
 * the current node reaches showNode, which sends a browser event, while HandleEvent brings changes
 * made elsewhere back into the nodes. FShownNode, FContextNode and FPendingParentNode are plain
 * pointers into the model, so they have to be cleared before the node they name goes away.
 */
#include "playlists/PlaylistFrameUnit.h"

#include "playlists/PlaylistCommandsUnit.h"

#include "browser/tracklist/VXAContainerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/types/IntegerListUnit.h"
#include "platform/FileOps.h"
#include "ui/dragdrop/EnumFormatUnit.h"

#include "core/EventCodes.h"
#include "core/text/FormatUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/MessageBoxService.h"
#include "playlists/AddURLFormUnit.h"
#include "playlists/PlaylistNameDialogsUnit.h"
#include "viewkit/QueryBuilderDialogUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "playlists/SmartPlaylistManagerUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/trees/TreeLinesStyleUnit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QFileDialog>
#include <QKeyEvent>
#include <QHeaderView>
#include <QMenu>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QIcon>
#include <QMimeData>
#include <QToolBar>
#include <QMouseEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace PlaylistFrameUnit {

using namespace PlaylistTree;

// Only web radio has tables of its own here. Smart nodes do not get this far, because loadChildren
// sends them to the disk first.
const TPlaylistTreeReads &TablesOf(quint8 TreeKind) { return PlaylistTreeReads(TreeKind == tkWebradio); }

// Limit texts of a smart playlist's hint, by limit kind and by selection order.
const char *const kLimitTexts[] = {"",
                                   "Limit to %d tracks",
                                   "Limit to available tracks",
                                   "Limit to unavailable tracks",
                                   "Limit to %d minutes",
                                   "Limit to %d hours",
                                   "Limit to %d Mb",
                                   "Limit to %d Gb"};
// Indexed by the selection order, 0 to 13. hintOf clamps larger values to the last text, so a new
// entry at the end also changes what those values show.
const char *const kSelectByTexts[] = {"No special selection.",
                                      "Highest rating.",
                                      "Lowest rating.",
                                      "Artist.",
                                      "Album.",
                                      "Title.",
                                      "Genre.",
                                      "Most recently played.",
                                      "Least recently played.",
                                      "Most recently added.",
                                      "Least recently added.",
                                      "Most played.",
                                      "Least played.",
                                      "Random."};

// The node starts without children or statistics. Loaders add the statistics where they apply, and
// children arrive when the model asks for them.
std::unique_ptr<TPlaylistNode> NewNode(quint8 TreeKind, quint8 NodeKind, qint32 Id, const QString &Name,
                                       const QString &Comment = QString())
{
  auto node = std::make_unique<TPlaylistNode>();
  node->TreeKind = TreeKind;
  node->NodeKind = NodeKind;
  node->Id = Id;
  node->Name = Name;
  node->Comment = Comment;
  return node;
}

// The ancestor at level 1 (the root itself for a root).
const TPlaylistNode *BranchOf(const TPlaylistNode *Node)
{
  // Starting at C in root, A, B, C, the loop steps to B and then A, whose parent is the root, and
  // ends. CanDrop compares these results to see whether two nodes share a branch.
  while (Node && Node->Parent && Node->Parent->Parent)
    Node = Node->Parent;
  return Node;
}

// Climbs from Node to its root, so the cost is the depth and not the size of the tree. A null Node
// gives false.
bool IsAncestorOrSelf(const TPlaylistNode *Ancestor, const TPlaylistNode *Node)
{
  for (; Node; Node = Node->Parent)
    if (Node == Ancestor)
      return true;
  return false;
}

} // namespace PlaylistFrameUnit

using namespace PlaylistTree;
using namespace PlaylistFrameUnit;

// ============================================================================ frame

QString TPlaylistFrame::pbText(int Index)
{
  return L2TranslationEngine().GetCategoryString(QStringLiteral("PlaylistBrowser"), Index);
}

// Each dialog service the caller left empty gets a default that opens a real dialog, so a caller
// can replace them one by one. Others, such as Playlists and TrackList, stay empty when not given,
// and the code using those two tests for that.
TPlaylistFrame::TPlaylistFrame(TServices Services) : FServices(std::move(Services))
{
  if (!FServices.AskPlaylist)
    FServices.AskPlaylist = [this](QString &Name, QString &Comment, bool IsEdit) {
      return TNewPlaylistDialogBaseForm::Execute(Name, Comment, IsEdit, this) == QDialog::Accepted;
    };
  if (!FServices.AskFolderName)
    FServices.AskFolderName = [this](const QString &Caption, QString &Name, const QString &Warning,
                                     const QStringList &Existing) {
      return TQueryFolderForm::Execute(Caption, pbText(6), Name, Warning, Existing.join(QLatin1Char('\n')), this);
    };
  if (!FServices.Confirm)
    FServices.Confirm = [](const QString &Question) {
      return MessageDlg(Question, mtConfirmation, TMsgDlgButtons(mbYes | mbNo)) == mrYes;
    };
  if (!FServices.EditSmartPlaylist)
    FServices.EditSmartPlaylist = [](const QString &FolderOrFile, bool IsNew) {
      return IsNew ? TQueryBuilderDialogForm::NewSmartPlaylist(FolderOrFile)
                   : TQueryBuilderDialogForm::EditSmartPlaylist(FolderOrFile);
    };
  if (!FServices.ChooseFiles)
    FServices.ChooseFiles = [this](bool Directories) {
      const QString mask = TLumoraSession::GetSession()->GetSupportedFileMask();
      if (!Directories) {
        // The mask separates patterns with semicolons and Qt's filter wants spaces: "*.mp3;*.ogg"
        // becomes "Audio files (*.mp3 *.ogg)". The folder scan below takes the mask unchanged.
        QStringList patterns = mask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        return QFileDialog::getOpenFileNames(this, QStringLiteral("Add Files"), QString(),
                                             QStringLiteral("Audio files (%1)").arg(patterns.join(QLatin1Char(' '))));
      }
      const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Add Directories"));
      // A cancelled dialog returns an empty path, which must not be scanned.
      if (folder.isEmpty())
        return QStringList();
      TRecursiveScan scan;
      scan.ScanFolder(folder, mask);
      return scan.Files;
    };
  if (!FServices.AskStream)
    FServices.AskStream = [this](QString &Address, QString &Title, bool IsEdit) {
      return (IsEdit ? TAddURLForm::EditURL(Address, Title, this) : TAddURLForm::AddURL(Address, Title, this)) ==
             QDialog::Accepted;
    };
  if (!FServices.ShowError)
    FServices.ShowError = [](const QString &Message) { MessageDlg(Message, mtError, TMsgDlgButtons(mbOK)); };
  setObjectName(QStringLiteral("PlaylistFrame"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->header()->hide();
  FTree->setDragEnabled(true);
  FTree->setAcceptDrops(true);
  FTree->setDropIndicatorShown(true);
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  FTree->setExpandsOnDoubleClick(true);
  FModel = new TPlaylistTreeModel(
      [this](TPlaylistNode &Parent, std::vector<std::unique_ptr<TPlaylistNode>> &Children) {
        loadChildren(Parent, Children);
      },
      this);
  FModel->Hint = [this](const TPlaylistNode &Node) { return hintOf(Node); };
  FTree->setModel(FModel);
  layout->addWidget(FTree);
  // Mouse, drag and drop events arrive at the viewport, keys and keyboard menu requests at the
  // tree itself, so eventFilter has to watch both.
  FTree->viewport()->installEventFilter(this);
  FTree->installEventFilter(this);
  // setModel gives the view a new selection model, so this connection has to come after it.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &Current) { showNode(FModel->NodeOf(Current)); });
  // Folders get nothing here, as the view opens them itself. Web radio items are left out too.
  connect(FTree, &QTreeView::doubleClicked, this, [this](const QModelIndex &Index) {
    const TPlaylistNode *node = FModel->NodeOf(Index);
    if (node && node->NodeKind == nkItem && node->TreeKind == tkSmart)
      FCommands->EnqueueSmartPlaylist(2);
    else if (node && node->NodeKind == nkItem && node->TreeKind == tkPlaylists)
      FCommands->EnqueuePlaylist(2);
  });
  // Built last because it takes the frame with its tree and model in place. UpdateSettings needs
  // the toolbar made here.
  FCommands = std::make_unique<TPlaylistCommands>(*this);
  layout->addWidget(FCommands->Toolbar());
  UpdateSettings();
}

// The commands go first: the tree's signals while the children are deleted find none.
TPlaylistFrame::~TPlaylistFrame() { FCommands.reset(); }

QString TPlaylistFrame::GetViewCaption() const { return pbText(4); }

// Reads both settings afresh on each call, so it can run again whenever they have changed.
void TPlaylistFrame::UpdateSettings()
{
  TRegLumora settings;
  FCommands->Toolbar()->setVisible(settings.GetShowToolbars());
  TTreeLinesStyle::ApplyTreeLines(FTree, settings.GetShowTreeLines());
}

QAction *TPlaylistFrame::FindAction(const QString &Name) const { return FCommands->FindAction(Name); }

TPlaylistNode *TPlaylistFrame::FocusedNode() const { return FModel->NodeOf(FTree->currentIndex()); }

// A right click sets the context node without moving the selection, so commands must ask here and
// not for the focused node. Without a context node the focused one counts.
TPlaylistNode *TPlaylistFrame::GetContextNode() const { return FContextNode ? FContextNode : FocusedNode(); }

// The id alone does not name a node: smart nodes and two of the roots have 0, and the playlists
// root has -2. Only -1 means there is no node.
int TPlaylistFrame::GetContextNodeId() const
{
  const TPlaylistNode *node = GetContextNode();
  return node ? node->Id : -1;
}

void TPlaylistFrame::SetContextNode(TPlaylistNode *Node)
{
  FContextNode = Node;
  FCommands->UpdateActions();
}

// Making another node current emits currentChanged, so this also runs showNode and changes the
// track list.
void TPlaylistFrame::SelectNode(TPlaylistNode *Node)
{
  const QModelIndex index = FModel->IndexOf(Node);
  FTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// ---------------------------------------------------------------------------- loading

void TPlaylistFrame::loadChildren(TPlaylistNode &Parent, std::vector<std::unique_ptr<TPlaylistNode>> &Children)
{
  // Smart playlists live on disk, so this tree fills even without a database connection.
  if (Parent.TreeKind == tkSmart) {
    loadSmartChildren(Parent, Children);
    return;
  }
  if (!FServices.Connection)
    return;
  const TPlaylistTreeReads &tables = TablesOf(Parent.TreeKind);
  // The top level has queries of its own without a parameter; below it the parent's id is bound.
  const bool top = Parent.NodeKind == nkRoot;
  const QVariantList params = top ? QVariantList() : QVariantList{Parent.Id};
  {
    // The block ends the folder data set before the items are opened. Folders go in first, an
    // order insertPlaylistNode counts on.
    TAdoDataSet data(*FServices.Connection);
    data.Open(QLatin1String(top ? tables.TopFolders : tables.Folders), params);
    for (; !data.Eof(); data.Next())
      Children.push_back(NewNode(Parent.TreeKind, nkFolder, data.Field(0).toInt(), data.Field(1).toString()));
  }
  TAdoDataSet data(*FServices.Connection);
  data.Open(QLatin1String(top ? tables.TopItems : tables.Items), params);
  for (; !data.Eof(); data.Next()) {
    // The item queries have to return id, name and comment in this order, because the columns are
    // read by position.
    auto node =
        NewNode(Parent.TreeKind, nkItem, data.Field(0).toInt(), data.Field(1).toString(), data.Field(2).toString());
    // One statistics call is made for each playlist while its parent loads, so hintOf can answer
    // later without asking again.
    if (Parent.TreeKind == tkPlaylists && FServices.Playlists)
      node->Statistics = FServices.Playlists->GetPlaylistStatistics(node->Id);
    Children.push_back(std::move(node));
  }
}

void TPlaylistFrame::loadSmartChildren(TPlaylistNode &Parent, std::vector<std::unique_ptr<TPlaylistNode>> &Children)
{
  const QString path = GetSmartPlaylistPath(&Parent);
  const QDir folder(path);
  // Hidden folders are listed too. These nodes all get id 0, because a smart node is identified by
  // its path.
  for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
    Children.push_back(NewNode(tkSmart, nkFolder, 0, name));
  QStringList files;
  GetSmartPlaylistManager().ListSmartPlaylists(path, files);
  files.sort(Qt::CaseInsensitive);
  // Only the bare file name is kept, since GetSmartPlaylistPath puts the full path together again
  // from the names.
  for (const QString &file : files)
    Children.push_back(NewNode(tkSmart, nkItem, 0, QFileInfo(file).fileName()));
}

// Joins the base folder and the names on the way down. With base "/smart", an item x in Rock gives
// "/smart/Rock/x/"; the closing slash is there for files too, so callers wanting a file chop one
// character. Null and a root both give the base alone. RebuildTree also uses the result as a key
// for the other trees, where it is no real path.
QString TPlaylistFrame::GetSmartPlaylistPath(const TPlaylistNode *Node) const
{
  QString base = FServices.SmartPlaylistFolder ? FServices.SmartPlaylistFolder() : QString();
  if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
    base += QLatin1Char('/');
  QStringList names;
  // The loop ends at the node without a parent, so the root's translated caption never enters the
  // path.
  for (const TPlaylistNode *node = Node; node && node->Parent; node = node->Parent)
    names.prepend(node->Name);
  for (const QString &name : names)
    base += name + QLatin1Char('/');
  return base;
}

// ---------------------------------------------------------------------------- hints

QString TPlaylistFrame::hintOf(const TPlaylistNode &Node) const
{
  // Folders and roots have no hint.
  if (Node.NodeKind != nkItem)
    return QString();
  if (Node.TreeKind == tkPlaylists) {
    // Uses the statistics stored in the node, so it is as fresh as the last RefreshStatistics or
    // load. An empty playlist gets a text of its own.
    if (Node.Statistics.TrackCount > 0)
      return Format(pbText(17), {Node.Statistics.TrackCount, Node.Statistics.TotalLength, Node.Statistics.TotalSize});
    return pbText(16);
  }
  if (Node.TreeKind == tkWebradio)
    return Node.Comment + QLatin1Char('\r') + Node.Name;
  QString file = GetSmartPlaylistPath(&Node);
  file.chop(1);
  std::unique_ptr<TSmartPlaylistEntry> entry;
  // An exception from reading the file ends here and gives no hint, so it does not travel out
  // through the model's callback into the view.
  try {
    entry = GetSmartPlaylistManager().CreateEntry(file);
  } catch (const std::exception &) {
    return QString();
  }
  if (!entry)
    return QString();
  QString hint = Format(pbText(18), {entry->QueryText});
  const TQueryLimiter &limiter = entry->Limiter;
  // Kind 0 and kinds past the table add nothing. Kind 1 with value 25 and order 1 gives "Limit to
  // 25 tracks, Select-by: Highest rating."; kinds 2 and 3 have no place for the value.
  if (limiter.Use && limiter.Kind > 0 && limiter.Kind < std::size(kLimitTexts)) {
    QString limit = Format(QLatin1String(kLimitTexts[limiter.Kind]), {limiter.Value});
    limit += QStringLiteral(", Select-by: ") +
             QLatin1String(kSelectByTexts[std::min<size_t>(limiter.SelectBy, std::size(kSelectByTexts) - 1)]);
    hint += QStringLiteral("\r\r") + Format(pbText(19), {limit});
  }
  return hint;
}

// ---------------------------------------------------------------------------- showing tracks

void TPlaylistFrame::showNode(TPlaylistNode *Node)
{
  // Also while the tree is made, before the commands are.
  if (FCommands)
    FCommands->UpdateActions();
  // Web radio nodes leave the track list and FShownNode as they were. The same node is not sent
  // twice, so code that wants its tracks read again sets FShownNode to null first.
  if (!Node || Node == FShownNode || Node->TreeKind == tkWebradio)
    return;
  // Starts from an empty item, so no clause or limiter of the node shown before is carried over.
  FEventItem = TPlaylistEventItem();
  if (Node->TreeKind == tkSmart) {
    if (FServices.SetShowsPlaylist)
      FServices.SetShowsPlaylist(false);
    if (Node->NodeKind == nkItem) {
      QString file = GetSmartPlaylistPath(Node);
      file.chop(1);
      // If reading the file throws, the empty clause leads to evDatabaseClosed below instead of a
      // track query.
      try {
        TSmartPlaylistManager::GetWhereClauses(file, FEventItem.SubtrackWhere, FEventItem.Where, FEventItem.Limiter);
      } catch (const std::exception &) {
        FEventItem.Where.clear();
      }
    }
    FEventItem.PlaylistId = -1;
    FEventItem.IsPlaylist = false;
  } else {
    if (FServices.SetShowsPlaylist)
      FServices.SetShowsPlaylist(true);
    // Only an item gets a clause, for example "tblEntries.playlist_id=7" for id 7. A folder or
    // root keeps it empty.
    if (Node->NodeKind == nkItem)
      FEventItem.Where = QStringLiteral("tblEntries.playlist_id=%1").arg(Node->Id);
    FEventItem.PlaylistId = Node->Id;
    FEventItem.IsPlaylist = true;
  }
  // The event carries the address of a member that the next showNode overwrites, so a receiver has
  // to copy what it wants to keep. An empty clause tells the list there is nothing to show.
  if (!FEventItem.Where.isEmpty())
    FireBrowserEvent(BrowserEvent::evShowPlaylistEntries, -1, &FEventItem);
  else
    FireBrowserEvent(BrowserEvent::evDatabaseClosed, -1);
  FShownNode = Node;
}

// ---------------------------------------------------------------------------- rebuilding

void TPlaylistFrame::expand(TPlaylistNode *Node)
{
  // Loads the children at once when they are still missing, because RebuildTree walks
  // Node->Children right after this call.
  const QModelIndex index = FModel->IndexOf(Node);
  if (FModel->canFetchMore(index))
    FModel->fetchMore(index);
  FTree->expand(index);
}

bool TPlaylistFrame::isExpanded(TPlaylistNode *Node) const { return FTree->isExpanded(FModel->IndexOf(Node)); }

// Replaces all the nodes, so what has to survive is first saved by value: the focused node's
// fields, which roots were open and the keys of the open folders. Afterwards the folders are
// opened again and the focused node is looked up among the new ones.
void TPlaylistFrame::RebuildTree()
{
  struct
  {
    quint8 TreeKind = 0, NodeKind = 0;
    QString Name, Comment;
    qint32 Id = -1;
  } selected;
  if (const TPlaylistNode *node = FocusedNode()) {
    selected.TreeKind = node->TreeKind;
    selected.NodeKind = node->NodeKind;
    selected.Name = node->Name;
    selected.Comment = node->Comment;
    selected.Id = node->Id;
  }
  bool rootExpanded[3] = {false, false, false};
  QStringList keys;
  // On the first build there are no roots yet, and all three flags stay false.
  for (int i = 0; i < FModel->RootCount(); ++i)
    rootExpanded[i] = isExpanded(FModel->Root(i));
  // A folder's key is its position: the names on its way down, with its tree kind.
  const auto keyOf = [this](const TPlaylistNode &Node) {
    // The kind in front keeps folders of the same name in different trees apart. A renamed or
    // moved folder has another key and comes back closed.
    return QString::number(Node.NodeKind == nkRoot ? 0 : Node.TreeKind) + GetSmartPlaylistPath(&Node);
  };
  FModel->ForEach([&](TPlaylistNode &Node) {
    if (Node.IsContainer() && isExpanded(&Node))
      keys << keyOf(Node);
    return true;
  });
  // All three may point into the nodes that SetRoots is about to replace.
  FContextNode = nullptr;
  FShownNode = nullptr;
  FPendingParentNode = nullptr;
  // The order is fixed: row 0 is smart, 1 playlists and 2 web radio. HandleEvent and the two root
  // rebuilds address the roots by these numbers.
  std::vector<std::unique_ptr<TPlaylistNode>> roots;
  roots.push_back(NewNode(tkSmart, nkRoot, 0, pbText(25)));
  roots.push_back(NewNode(tkPlaylists, nkRoot, -2, pbText(26)));
  roots.push_back(NewNode(tkWebradio, nkRoot, 0, pbText(27)));
  {
    // Keeps currentChanged quiet while the nodes are exchanged, so showNode does not run on a
    // half-built tree.
    const QSignalBlocker blocker(FTree->selectionModel());
    FModel->SetRoots(std::move(roots));
    // Every root is expanded to load its first level. If none was open before, each is collapsed
    // again; if at least one was, all three stay open.
    const bool anyRoot = rootExpanded[0] || rootExpanded[1] || rootExpanded[2];
    for (int i = 0; i < 3; ++i) {
      expand(FModel->Root(i));
      if (!anyRoot)
        FTree->collapse(FModel->IndexOf(FModel->Root(i)));
    }
    if (!keys.isEmpty()) {
      // Expanding loads the children, which the walk then visits in turn.
      std::vector<TPlaylistNode *> pending;
      // Only collects here. Expanding adds children to the tree, which must not happen while
      // ForEach is walking it.
      FModel->ForEach([&](TPlaylistNode &Node) {
        if (Node.NodeKind == nkFolder && keys.contains(keyOf(Node)))
          pending.push_back(&Node);
        return true;
      });
      while (!pending.empty()) {
        TPlaylistNode *node = pending.back();
        pending.pop_back();
        expand(node);
        for (auto &child : node->Children)
          if (child->NodeKind == nkFolder && keys.contains(keyOf(*child)))
            pending.push_back(child.get());
      }
    }
    // The smart root ends up open in either case.
    expand(FModel->Root(0));
  }
  // Leaves out the playlists root with its -2 and the case where nothing was focused. All five
  // fields must match, so a node renamed in between is not found here.
  if (selected.Id >= 0) {
    TPlaylistNode *found = nullptr;
    FModel->ForEach([&](TPlaylistNode &Node) {
      if (Node.TreeKind == selected.TreeKind && Node.NodeKind == selected.NodeKind && Node.Name == selected.Name &&
          Node.Comment == selected.Comment && Node.Id == selected.Id) {
        found = &Node;
        return false;
      }
      return true;
    });
    // The blocker is gone by now, so this selection does reach showNode and fills the track list
    // again.
    if (found)
      SelectNode(found);
  }
  FCommands->UpdateActions();
}

void TPlaylistFrame::Activate()
{
  QString name;
  if (const TPlaylistNode *node = FocusedNode())
    name = node->Name;
  RebuildTree();
  // Nothing was focused before the rebuild, so there is nothing to look for; the track list is
  // only told to empty itself if that is still so.
  if (name.isEmpty()) {
    if (!FocusedNode())
      FireBrowserEvent(BrowserEvent::evDatabaseClosed, -1);
    return;
  }
  // A second, looser search. RebuildTree also compares id and comment, so a playlist whose comment
  // changed meanwhile is found only here, by name. The first item with that name wins, whatever
  // its tree.
  if (!FocusedNode()) {
    TPlaylistNode *found = nullptr;
    FModel->ForEach([&](TPlaylistNode &Node) {
      if (Node.NodeKind == nkItem && Node.Name == name) {
        found = &Node;
        return false;
      }
      return true;
    });
    // Makes sure showNode does not skip the node that is selected next.
    FShownNode = nullptr;
    if (found)
      SelectNode(found);
    else
      FireBrowserEvent(BrowserEvent::evDatabaseClosed, -1);
  }
}

void TPlaylistFrame::replaceRoot(int Row)
{
  // Until the application has started, requests to rebuild a root are dropped.
  if (FServices.ApplicationStarted && !FServices.ApplicationStarted())
    return;
  TPlaylistNode *root = FModel->Root(Row);
  if (!root)
    return;
  // The whole subtree goes, so comparing the kind is enough to find pointers into it. A pointer to
  // the root itself is cleared as well.
  if (FShownNode && FShownNode->TreeKind == root->TreeKind)
    FShownNode = nullptr;
  if (FContextNode && FContextNode->TreeKind == root->TreeKind)
    FContextNode = nullptr;
  if (FPendingParentNode && FPendingParentNode->TreeKind == root->TreeKind)
    FPendingParentNode = nullptr;
  // Collapsed before its children go, so the view does not hold an open row with nothing below.
  // They are not read again here.
  FTree->collapse(FModel->IndexOf(root));
  FModel->Unload(root);
}

// The row numbers follow the order in which RebuildTree creates the roots.
void TPlaylistFrame::RebuildPlaylistsRoot() { replaceRoot(1); }
void TPlaylistFrame::RebuildWebradioRoot() { replaceRoot(2); }

// Rereads one node's children and keeps the rest of the tree. Without a node it falls back to the
// root of the given kind, where anything but tkPlaylists means web radio.
void TPlaylistFrame::ReloadNode(TPlaylistNode *Node, quint8 TreeKind)
{
  if (!Node) {
    if (TreeKind == tkPlaylists)
      RebuildPlaylistsRoot();
    else
      RebuildWebradioRoot();
    return;
  }
  // Remembered by id, because the child nodes are replaced. Only direct child folders are noted;
  // open folders further down come back closed.
  QList<int> open;
  for (auto &child : Node->Children)
    if (child->NodeKind == nkFolder && isExpanded(child.get()))
      open << child->Id;
  // Clears a held pointer that lies anywhere below Node. With playlist P in G and G in Node, the
  // climb from P reaches G, whose parent is Node, and P is forgotten. A pointer to Node itself
  // stays, as Node is kept.
  const auto forget = [&](TPlaylistNode *&Held) {
    for (const TPlaylistNode *n = Held; n; n = n->Parent)
      if (n->Parent == Node) {
        Held = nullptr;
        return;
      }
  };
  forget(FShownNode);
  forget(FContextNode);
  forget(FPendingParentNode);
  // Runs after the pointers are cleared, since the old children do not outlive it.
  FModel->Reload(Node);
  for (auto &child : Node->Children)
    if (child->NodeKind == nkFolder && open.contains(child->Id))
      expand(child.get());
  expand(Node);
}

void TPlaylistFrame::ReloadSmartNode(TPlaylistNode *Node)
{
  // ReloadNode without a node knows only the two database roots, so the smart tree is rebuilt as a
  // whole instead.
  if (!Node) {
    RebuildTree();
    return;
  }
  ReloadNode(Node, tkSmart);
}

void TPlaylistFrame::insertPlaylistNode(TPlaylistNode *Parent, int Id)
{
  // The other nodes stay as they are (open, selected, their statistics read): the new one joins
  // its siblings in the order the tree reads them, folders first and then by name.
  std::unique_ptr<TPlaylistItem> playlist = FServices.Playlists ? FServices.Playlists->GetPlaylist(Id) : nullptr;
  // If the playlist cannot be read, its parent is read again in full instead of showing a node
  // without data.
  if (!playlist || playlist->Id < 0) {
    ReloadNode(Parent, tkPlaylists);
    return;
  }
  auto node = NewNode(tkPlaylists, nkItem, Id, playlist->Name, playlist->Comment);
  node->Statistics = FServices.Playlists->GetPlaylistStatistics(Id);
  int row = 0;
  const int count = int(Parent->Children.size());
  // Skips the folders, then the names not greater than the new one, ignoring case. With a folder,
  // "Blues" and "Rock", a new "jazz" gets row 2. An equal name goes in front of the new one.
  while (row < count && (Parent->Children[size_t(row)]->NodeKind == nkFolder ||
                         Parent->Children[size_t(row)]->Name.compare(node->Name, Qt::CaseInsensitive) <= 0))
    ++row;
  FModel->Insert(Parent, std::move(node), row);
  expand(Parent);
}

TPlaylistNode *TPlaylistFrame::findItem(quint8 TreeKind, int Id) const
{
  TPlaylistNode *found = nullptr;
  // Returning false ends the walk, true goes on. Kind and item test are needed with the id,
  // because ids come from different tables and a folder may have the same number as a playlist.
  FModel->ForEach([&](TPlaylistNode &Node) {
    if (Node.TreeKind == TreeKind && Node.NodeKind == nkItem && Node.Id == Id) {
      found = &Node;
      return false;
    }
    return true;
  });
  return found;
}

void TPlaylistFrame::RefreshStatistics(TPlaylistNode *Node, int PlaylistId)
{
  if (!Node || !FServices.Playlists)
    return;
  Node->Statistics = FServices.Playlists->GetPlaylistStatistics(PlaylistId);
  FModel->Changed(Node);
}

// Reads name and comment again as well as the statistics, but leaves the node in its row;
// evPlaylistChanged sorts afterwards. A playlist without a node in the tree is passed over.
void TPlaylistFrame::RefreshPlaylistNode(int PlaylistId)
{
  TPlaylistNode *node = findItem(tkPlaylists, PlaylistId);
  if (!node || !FServices.Playlists)
    return;
  if (const std::unique_ptr<TPlaylistItem> item = FServices.Playlists->GetPlaylist(PlaylistId)) {
    node->Name = item->Name;
    node->Comment = item->Comment;
  }
  RefreshStatistics(node, PlaylistId);
}

// Clearing FShownNode makes showNode send the query again. If another node is focused nothing is
// sent now, and the fresh tracks come when this one is next selected.
void TPlaylistFrame::refreshShown(TPlaylistNode *Node)
{
  RefreshStatistics(Node, Node->Id);
  FShownNode = nullptr;
  if (Node == FocusedNode())
    showNode(Node);
}

void TPlaylistFrame::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *)
{
  const int id = Value.toInt();
  // Has to run before the model removes the node, or one of the three pointers would outlive it.
  const auto forgetNode = [this](TPlaylistNode *Node) {
    if (FShownNode == Node)
      FShownNode = nullptr;
    if (FContextNode == Node)
      FContextNode = nullptr;
    if (FPendingParentNode == Node)
      FPendingParentNode = nullptr;
  };
  switch (Code) {
  case BrowserEvent::evPlaylistCreated: {
    // The new playlist appears under the folder it was made in, or under the root.
    TPlaylistNode *parent = FPendingParentNode ? FPendingParentNode : FModel->Root(1);
    // The folder noted for a new playlist serves one event only; the next one without a folder
    // goes under the root again.
    FPendingParentNode = nullptr;
    // With the children loaded, just the new node is inserted, and a repeated event finds it there
    // already. If they are not loaded, expanding reads them from the database, the new playlist
    // included.
    if (parent && parent->ChildrenLoaded && !findItem(tkPlaylists, id))
      insertPlaylistNode(parent, id);
    else if (parent)
      expand(parent);
    // Selecting it also shows its tracks, through currentChanged.
    if (TPlaylistNode *node = findItem(tkPlaylists, id))
      SelectNode(node);
    break;
  }
  case BrowserEvent::evPlaylistRemoved:
    if (TPlaylistNode *node = findItem(tkPlaylists, id)) {
      forgetNode(node);
      FModel->Remove(node);
    }
    break;
  case BrowserEvent::evWebradioCreated: {
    TPlaylistNode *parent = FPendingParentNode ? FPendingParentNode : FModel->Root(2);
    FPendingParentNode = nullptr;
    // Stations have no single insert like playlists, so a loaded parent is read again as a whole.
    if (parent && parent->ChildrenLoaded)
      ReloadNode(parent, tkWebradio);
    else if (parent)
      expand(parent);
    break;
  }
  case BrowserEvent::evWebradioChanged:
    if (TPlaylistNode *node = findItem(tkWebradio, id)) {
      if (FServices.Playlists)
        if (const std::unique_ptr<TPlaylistItem> item = FServices.Playlists->GetWebradio(id)) {
          node->Name = item->Name;
          node->Comment = item->Comment;
        }
      // The name may have changed, and with it the node's place among its siblings.
      FModel->SortChildren(node->Parent, &TPlaylistTreeModel::Text);
      FModel->Changed(node);
    }
    break;
  case BrowserEvent::evWebradioRemoved:
    if (TPlaylistNode *node = findItem(tkWebradio, id)) {
      forgetNode(node);
      FModel->Remove(node);
    }
    break;
  case BrowserEvent::evPlaylistChanged:
    RefreshPlaylistNode(id);
    if (TPlaylistNode *node = findItem(tkPlaylists, id)) {
      // Sorted by the new text before the track list is refreshed.
      FModel->SortChildren(node->Parent, &TPlaylistTreeModel::Text);
      // Its entries may have changed elsewhere: the track list showing it shows them.
      if (node == FShownNode)
        refreshShown(node);
    }
    break;
  default: break;
  }
}

// ---------------------------------------------------------------------------- mouse

void TPlaylistFrame::popupFocusedMenu()
{
  // The menu acts on the context node, so it is set to the focused one before the menu is chosen
  // and its actions are updated.
  FContextNode = FocusedNode();
  QMenu *menu = FCommands->MenuFor(FContextNode);
  // The key and the desktop's request may both arrive for one press.
  if (!menu || menu->isVisible())
    return;
  FCommands->UpdateActions();
  // Opens below the row, moved right by one row height. A row the view cannot place, such as one
  // in a closed folder, gives an invalid rectangle, and the menu opens at the viewport's corner.
  const QRect item = FTree->visualRect(FModel->IndexOf(FContextNode));
  const QPoint at = item.isValid() ? item.bottomLeft() + QPoint(item.height(), 0) : QPoint(0, 0);
  menu->popup(FTree->viewport()->mapToGlobal(at));
}

// Returning true keeps an event from the tree; the branches that return true have handled it
// fully. Whatever is left goes to the base class.
bool TPlaylistFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  // The release is only passed on to the commands, so the tree still receives it.
  if (Watched == FTree && Event->type() == QEvent::KeyRelease) {
    FCommands->KeyReleased(static_cast<QKeyEvent *>(Event)->key());
    return false;
  }
  // The context-menu key, Shift+F10 and a screen reader's request: the menu of the focused node,
  // beside it. (A right click opens it on the press below.)
  const bool menuKey = Watched == FTree && Event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Menu ||
                        (static_cast<QKeyEvent *>(Event)->key() == Qt::Key_F10 &&
                         static_cast<QKeyEvent *>(Event)->modifiers() == Qt::ShiftModifier));
  if (menuKey || (Watched == FTree && Event->type() == QEvent::ContextMenu &&
                  static_cast<QContextMenuEvent *>(Event)->reason() != QContextMenuEvent::Mouse)) {
    popupFocusedMenu();
    return true;
  }
  if (Watched == FTree->viewport() && Event->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(Event);
    if (mouse->button() == Qt::RightButton) {
      // The menu works on the node under the mouse; the selection stays where it was.
      FContextNode = FModel->NodeOf(FTree->indexAt(mouse->position().toPoint()));
      if (QMenu *menu = FCommands->MenuFor(FContextNode)) {
        FCommands->UpdateActions();
        menu->popup(mouse->globalPosition().toPoint());
      }
      // Consumed even when there is no menu, because the tree would otherwise make the clicked row
      // current and change the track list.
      return true;
    }
    // Any other button ends the context set by an earlier right click, and commands follow the
    // focused node again.
    FContextNode = nullptr;
  }
  if (Watched == FTree->viewport() && (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove)) {
    // This cast covers both events, because Qt derives QDragEnterEvent from QDragMoveEvent.
    auto *drag = static_cast<QDragMoveEvent *>(Event);
    const TPlaylistNode *target = FModel->NodeOf(FTree->indexAt(drag->position().toPoint()));
    if (CanDrop(target, drag->mimeData()))
      drag->acceptProposedAction();
    else if (Event->type() == QEvent::DragEnter && drag->mimeData())
      drag->accept(); // moves follow; the target decides at each one
    else
      drag->ignore();
    // The tree view's own drag handling does not run, so the cursor follows CanDrop alone.
    return true;
  }
  if (Watched == FTree->viewport() && Event->type() == QEvent::Drop) {
    auto *drop = static_cast<QDropEvent *>(Event);
    // The target is looked up anew at the drop position and may be null over empty space, which
    // CanDrop refuses.
    TPlaylistNode *target = FModel->NodeOf(FTree->indexAt(drop->position().toPoint()));
    if (DropOn(target, drop->mimeData(), drop->modifiers()))
      drop->acceptProposedAction();
    else
      drop->ignore();
    return true;
  }
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------- drops

const QString TPlaylistFrame::kNodeMimeType = QStringLiteral("application/x-lumora-playlist-node");

// Two kinds of drag are told apart by the format. A node drag needs a container in its own tree as
// target, and a root cannot be moved; anything else, tracks or files, can only land on an item of
// the playlists tree.
bool TPlaylistFrame::CanDrop(const TPlaylistNode *Target, const QMimeData *Data) const
{
  if (!Target || !Data)
    return false;
  if (Data->hasFormat(kNodeMimeType)) {
    const TPlaylistNode *source = FocusedNode();
    if (!source || source == Target || source->TreeKind != Target->TreeKind || Target->NodeKind == nkItem)
      return false;
    if (source->NodeKind == nkRoot)
      return false;
    // The level test applies only within one branch: a folder at level 3 may go to levels 1 to 3
    // there, while one at level 1 may not go deeper. To another branch or the root any level will
    // do.
    if (source->NodeKind == nkFolder)
      // Never into itself or a folder below it.
      return !IsAncestorOrSelf(source, Target) &&
             (BranchOf(source) != BranchOf(Target) || source->Level() >= Target->Level());
    return true;
  }
  return Target->TreeKind == tkPlaylists && Target->NodeKind == nkItem;
}

// Tries the sources in a fixed order: a tree node, then the track list, then files, and last the
// queue view, which is recognised by an internal drag without file names. The result tells
// eventFilter whether to accept the drop.
bool TPlaylistFrame::DropOn(TPlaylistNode *Target, const QMimeData *Data, Qt::KeyboardModifiers Modifiers)
{
  if (!CanDrop(Target, Data))
    return false;
  if (Data->hasFormat(kNodeMimeType))
    return Target->TreeKind == tkSmart ? moveSmartNode(FocusedNode(), Target) : moveDatabaseNode(FocusedNode(), Target);
  if (!FServices.Playlists)
    return false;
  const int id = Target->Id;
  TVXAContainer *tracks = FServices.TrackList ? FServices.TrackList() : nullptr;
  if (tracks && tracks->IsDragging()) {
    // A move (Shift) takes the tracks out of the playlist the list shows.
    const int shown = tracks->PlaylistMode() ? tracks->PlaylistId() : -1;
    FServices.Playlists->AddContainerSelectionToPlaylist(id, *tracks);
    // Three conditions make it a move: Shift, a playlist in the list, and a target other than that
    // playlist. Since the tracks were added before, they are in the target by the time they are
    // removed.
    if ((Modifiers & Qt::ShiftModifier) && shown >= 0 && shown != id) {
      TIntegerList ids;
      tracks->GetSelectedDetailIDs(ids);
      FServices.Playlists->RemoveEntries(ids, shown);
      tracks->DeleteSelected();
      // Both playlists changed size in a move, so the source's statistics are read again as well
      // as the target's below.
      RefreshPlaylistNode(shown);
    }
    RefreshPlaylistNode(id);
    return true;
  }
  QStringList files;
  GetDataObjectFileNames(Data, QDir::homePath(), files);
  const TLumoraSession *session = TLumoraSession::GetSession();
  if (files.isEmpty() && session && session->InternalDragActive()) {
    // Entries of the queue view: it adds its selected entries to the playlist itself.
    NotifyLumoraEvent<TLumoraBrowserEventManager>(BrowserEvent::evQueueSelectionToPlaylist, id, nullptr);
  } else if (files.isEmpty()) {
    return false;
  } else {
    FServices.Playlists->AddFilesToPlaylist(id, files);
  }
  RefreshStatistics(Target, id);
  // The track list is showing this very playlist, so its query is sent again to bring in the new
  // entries.
  if (Target == FShownNode) {
    FShownNode = nullptr;
    showNode(Target);
  }
  return true;
}

// Changes the row in the database first and then rereads the affected part of the tree. Smart
// nodes do not come here, because DropOn sends them to moveSmartNode.
bool TPlaylistFrame::moveDatabaseNode(TPlaylistNode *Source, TPlaylistNode *Target)
{
  const TPlaylistTreeMoves &tables = PlaylistTreeMoves(Source->TreeKind == tkWebradio);
  TAdoConnection &connection = *FServices.Connection;
  const bool toTop = Target->NodeKind == nkRoot;
  if (Source->NodeKind == nkFolder) {
    const int same =
        toTop ? connection.ExecuteScalar(QLatin1String(tables.TopFolderNames), {Source->Name}).toInt()
              : connection.ExecuteScalar(QLatin1String(tables.FolderNames), {Target->Id, Source->Name}).toInt();
    // Refused before anything is written, so both database and tree stay as they were.
    if (same > 0) {
      if (FServices.ShowError)
        FServices.ShowError(pbText(20));
      return false;
    }
  }
  const bool folder = Source->NodeKind == nkFolder;
  if (toTop)
    connection.Execute(QLatin1String(folder ? tables.FolderToTop : tables.ItemToTop), {Source->Id});
  else
    connection.Execute(QLatin1String(folder ? tables.FolderInto : tables.ItemInto), {Target->Id, Source->Id});
  // Every other node of this kind lies below the root, so reloading it also drops Source from its
  // old place and clears the pointers into the subtree.
  if (toTop) {
    ReloadNode(Target, Target->TreeKind);
    return true;
  }
  FShownNode = nullptr;
  FContextNode = nullptr;
  // Source has to go from its old parent by itself, because the reload below reads only the
  // target's children.
  FModel->Remove(Source);
  ReloadNode(Target, Target->TreeKind);
  SelectNode(Target);
  return true;
}

// Moves the file or folder on disk; the node's place in the tree follows from the path. A folder
// takes its whole content along in one step.
bool TPlaylistFrame::moveSmartNode(TPlaylistNode *Source, TPlaylistNode *Target)
{
  QString from = GetSmartPlaylistPath(Source);
  from.chop(1);
  const QString into = Target->NodeKind == nkRoot ? GetSmartPlaylistPath(nullptr) : GetSmartPlaylistPath(Target);
  const QString to = into + Source->Name;
  if (QFileInfo::exists(to)) {
    if (FServices.ShowError)
      FServices.ShowError(pbText(21));
    return false;
  }
  // MoveNoReplace can still fail after the test above, so its result decides. The tree is changed
  // only once the move has worked, and the error text differs for folder and file.
  if (!LumoraFileOps::MoveNoReplace(from, to)) {
    if (FServices.ShowError)
      FServices.ShowError(pbText(Source->NodeKind == nkFolder ? 12 : 11));
    return false;
  }
  NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evSmartPlaylistChanged, -1, nullptr);
  if (Target->NodeKind == nkRoot) {
    RebuildTree();
    return true;
  }
  FShownNode = nullptr;
  FContextNode = nullptr;
  // Its path has been taken from the node above, so Source may go now; reading the target again
  // creates a new node for it.
  FModel->Remove(Source);
  ReloadSmartNode(Target);
  SelectNode(Target);
  return true;
}
