// The playlist tree's nodes and model: three roots in fixed order whose children are read on
// their first expansion.

#include "playlists/PlaylistTreeModelUnit.h"

#include "playlists/PlaylistFrameUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QCollator>
#include <QIcon>
#include <QMimeData>

#include <algorithm>

namespace PlaylistTreeModelUnit {

using namespace PlaylistTree;

// The images of the shared small image list, by tree and node kind; a selected folder shows open.
int ImageOf(const TPlaylistNode &Node, bool Selected = false)
{
  if (Node.NodeKind == nkRoot)
    return Node.TreeKind == tkSmart ? 193 : Node.TreeKind == tkPlaylists ? 158 : 285;
  // Folders look alike in the three trees. Only this branch reads Selected, so roots and items get
  // the same number for both states.
  if (Node.NodeKind == nkFolder)
    return Selected ? 152 : 88;
  return Node.TreeKind == tkSmart ? 194 : 24;
}

} // namespace PlaylistTreeModelUnit

using namespace PlaylistTree;
using namespace PlaylistTreeModelUnit;

// ============================================================================ node

int TPlaylistNode::Row() const
{
  // A root has no parent to search, so it reports -1. Its place in the tree comes from the model's
  // IndexOf, which searches the list of roots instead.
  if (!Parent)
    return -1;
  for (size_t i = 0; i < Parent->Children.size(); ++i)
    if (Parent->Children[i].get() == this)
      return int(i);
  return -1;
}

int TPlaylistNode::Level() const
{
  int level = 0;
  // Counts the ancestors: an item in a folder below a root passes the folder and the root and gets
  // 2.
  for (const TPlaylistNode *node = Parent; node; node = node->Parent)
    ++level;
  return level;
}

// ============================================================================ model

TPlaylistTreeModel::TPlaylistTreeModel(TLoader Loader, QObject *Parent)
    : QAbstractItemModel(Parent), FLoader(std::move(Loader))
{}

TPlaylistTreeModel::~TPlaylistTreeModel() = default;

// The list that holds Node: its parent's children, or the roots when it has no parent. IndexOf
// relies on this to treat roots and deeper nodes alike.
const std::vector<std::unique_ptr<TPlaylistNode>> &TPlaylistTreeModel::siblings(const TPlaylistNode *Node) const
{
  return Node && Node->Parent ? Node->Parent->Children : FRoots;
}

TPlaylistNode *TPlaylistTreeModel::NodeOf(const QModelIndex &Index) const
{
  // Each index carries the address of its node. The nodes are held by unique_ptr, so the address
  // stays good when a vector grows or is sorted, and ends when the node is removed.
  return Index.isValid() ? static_cast<TPlaylistNode *>(Index.internalPointer()) : nullptr;
}

QModelIndex TPlaylistTreeModel::IndexOf(const TPlaylistNode *Node) const
{
  if (!Node)
    return {};
  // The row is not stored in the node but searched for each time, so inserting, removing and
  // sorting need no renumbering.
  const auto &list = siblings(Node);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == Node)
      return createIndex(int(i), 0, const_cast<TPlaylistNode *>(Node));
  return {};
}

QModelIndex TPlaylistTreeModel::index(int Row, int Column, const QModelIndex &Parent) const
{
  const TPlaylistNode *parent = NodeOf(Parent);
  const auto &list = parent ? parent->Children : FRoots;
  if (Column != 0 || Row < 0 || Row >= int(list.size()))
    return {};
  return createIndex(Row, 0, list[size_t(Row)].get());
}

QModelIndex TPlaylistTreeModel::parent(const QModelIndex &Child) const
{
  const TPlaylistNode *node = NodeOf(Child);
  // For a root, IndexOf gets a null parent and returns the invalid index, which is how Qt expects
  // a top-level row to answer.
  return node ? IndexOf(node->Parent) : QModelIndex();
}

int TPlaylistTreeModel::rowCount(const QModelIndex &Parent) const
{
  const TPlaylistNode *node = NodeOf(Parent);
  return int(node ? node->Children.size() : FRoots.size());
}

int TPlaylistTreeModel::columnCount(const QModelIndex &) const { return 1; }

bool TPlaylistTreeModel::hasChildren(const QModelIndex &Parent) const
{
  const TPlaylistNode *node = NodeOf(Parent);
  if (!node)
    return !FRoots.empty();
  if (!node->IsContainer())
    return false;
  // A container not read yet claims to have children, so that the view offers to expand it and so
  // triggers the load. Once read, the true count decides.
  return !node->ChildrenLoaded || !node->Children.empty();
}

bool TPlaylistTreeModel::canFetchMore(const QModelIndex &Parent) const
{
  const TPlaylistNode *node = NodeOf(Parent);
  return node && node->IsContainer() && !node->ChildrenLoaded;
}

void TPlaylistTreeModel::fetchMore(const QModelIndex &Parent)
{
  if (TPlaylistNode *node = NodeOf(Parent))
    load(node);
}

void TPlaylistTreeModel::load(TPlaylistNode *Node)
{
  if (Node->ChildrenLoaded)
    return;
  // Set before the loader runs, so that a nested request for the same node returns at once instead
  // of reading the children twice.
  Node->ChildrenLoaded = true;
  std::vector<std::unique_ptr<TPlaylistNode>> children;
  FLoader(*Node, children);
  // An empty result has no rows to announce, since the range would run from 0 to -1. The changed
  // signal tells the view about the node instead, as hasChildren now answers false.
  if (children.empty()) {
    const QModelIndex index = IndexOf(Node);
    emit dataChanged(index, index);
    return;
  }
  // The loader filled a separate vector, so the tree itself changes only between the begin and end
  // calls. The rows are announced from 0 while the nodes are appended, so Node must hold no
  // children at this point.
  beginInsertRows(IndexOf(Node), 0, int(children.size()) - 1);
  for (auto &child : children) {
    child->Parent = Node;
    Node->Children.push_back(std::move(child));
  }
  endInsertRows();
}

QString TPlaylistTreeModel::Text(const TPlaylistNode &Node)
{
  // A smart playlist's name ends in a four-character file extension, which is cut off: "Rock.xml"
  // is shown as "Rock".
  if (Node.NodeKind == nkItem && Node.TreeKind == tkSmart)
    return Node.Name.left(Node.Name.size() - 4);
  if (Node.NodeKind == nkItem && Node.TreeKind == tkWebradio)
    return Node.Comment;
  return Node.Name;
}

QVariant TPlaylistTreeModel::data(const QModelIndex &Index, int Role) const
{
  const TPlaylistNode *node = NodeOf(Index);
  if (!node)
    return {};
  if (Role == Qt::DisplayRole)
    return Text(*node);
  // Hint may be unset, and calling an empty std::function would throw.
  if (Role == Qt::ToolTipRole && Hint)
    return Hint(*node);
  if (Role == Qt::DecorationRole) {
    const TResourceDataModule *resources = ResourceDataModule();
    const int image = ImageOf(*node);
    const int selected = ImageOf(*node, true);
    // Both numbers are checked before either picture is fetched. A folder uses 88 and 152, so the
    // list must hold at least 153 pictures.
    if (!resources || std::max(image, selected) >= resources->SmallPngImageList.size())
      return {};
    // The view paints the selected form of the icon for a selected row.
    QIcon icon(resources->SmallPngImageList.at(image));
    icon.addPixmap(resources->SmallPngImageList.at(selected), QIcon::Selected);
    return icon;
  }
  return {};
}

Qt::ItemFlags TPlaylistTreeModel::flags(const QModelIndex &Index) const
{
  const TPlaylistNode *node = NodeOf(Index);
  if (!node)
    return Qt::NoItemFlags;
  // Every node takes drops, but the roots cannot be dragged, which keeps them in their places.
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  if (node->NodeKind != nkRoot)
    result |= Qt::ItemIsDragEnabled;
  return result;
}

QStringList TPlaylistTreeModel::mimeTypes() const
{
  return {QStringLiteral("application/x-lumora-playlist-node"), QStringLiteral("text/uri-list")};
}

Qt::DropActions TPlaylistTreeModel::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction; }
// A node dragged out of the tree can only be moved, whereas drops onto the tree may also be
// copies.
Qt::DropActions TPlaylistTreeModel::supportedDragActions() const { return Qt::MoveAction; }

void TPlaylistTreeModel::SetRoots(std::vector<std::unique_ptr<TPlaylistNode>> Roots)
{
  beginResetModel();
  // The old nodes are destroyed here, inside the reset, so every index and node pointer taken
  // earlier is dead afterwards.
  FRoots = std::move(Roots);
  endResetModel();
}

TPlaylistNode *TPlaylistTreeModel::Root(int Row) const
{
  return Row >= 0 && Row < int(FRoots.size()) ? FRoots[size_t(Row)].get() : nullptr;
}

void TPlaylistTreeModel::Unload(TPlaylistNode *Node)
{
  if (!Node->Children.empty()) {
    beginRemoveRows(IndexOf(Node), 0, int(Node->Children.size()) - 1);
    Node->Children.clear();
    endRemoveRows();
  }
  // Cleared only after the rows are gone: a view that asks for more while handling the removal
  // still finds the node loaded and does not fetch. From here on hasChildren answers true again.
  Node->ChildrenLoaded = false;
  const QModelIndex index = IndexOf(Node);
  emit dataChanged(index, index);
}

void TPlaylistTreeModel::Reload(TPlaylistNode *Node)
{
  // Needed first, because load does nothing for a node marked as loaded.
  Unload(Node);
  load(Node);
}

void TPlaylistTreeModel::Remove(TPlaylistNode *Node)
{
  // Roots are refused; they change only through SetRoots.
  if (!Node || !Node->Parent)
    return;
  TPlaylistNode *parent = Node->Parent;
  const int row = Node->Row();
  beginRemoveRows(IndexOf(parent), row, row);
  // Destroys the node with its whole subtree, so the caller's pointer must not be used after this.
  parent->Children.erase(parent->Children.begin() + row);
  endRemoveRows();
}

TPlaylistNode *TPlaylistTreeModel::Insert(TPlaylistNode *Parent, std::unique_ptr<TPlaylistNode> Node, int Row)
{
  // Any row is accepted: with three children, -1 becomes 0 and 99 becomes 3, which appends.
  Row = std::clamp(Row, 0, int(Parent->Children.size()));
  beginInsertRows(IndexOf(Parent), Row, Row);
  Node->Parent = Parent;
  // The address is taken before the move below empties Node.
  TPlaylistNode *inserted = Node.get();
  Parent->Children.insert(Parent->Children.begin() + Row, std::move(Node));
  endInsertRows();
  return inserted;
}

void TPlaylistTreeModel::Changed(TPlaylistNode *Node)
{
  const QModelIndex index = IndexOf(Node);
  emit dataChanged(index, index);
}

void TPlaylistTreeModel::SortChildren(TPlaylistNode *Node, const std::function<QString(const TPlaylistNode &)> &Key)
{
  emit layoutAboutToBeChanged({IndexOf(Node)});
  // Taken after the signal, because views may create persistent indexes while handling it, and
  // those must be carried over too.
  const QModelIndexList before = persistentIndexList();
  // Rows change in the sort but node addresses do not, so the nodes are remembered and their new
  // indexes looked up afterwards. Both lists must keep the same order, entry for entry.
  std::vector<TPlaylistNode *> nodes;
  for (const QModelIndex &index : before)
    nodes.push_back(NodeOf(index));
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Keys that compare equal, such as two names differing only in case, keep their present order.
  std::stable_sort(Node->Children.begin(), Node->Children.end(),
                   [&](const auto &A, const auto &B) { return collator.compare(Key(*A), Key(*B)) < 0; });
  QModelIndexList after;
  for (TPlaylistNode *node : nodes)
    after << IndexOf(node);
  changePersistentIndexList(before, after);
  emit layoutChanged({IndexOf(Node)});
}

// Visits a node before its children, and only nodes already read; nothing is loaded here. A false
// from Visit ends the whole walk, not just the branch.
void TPlaylistTreeModel::ForEach(const std::function<bool(TPlaylistNode &)> &Visit) const
{
  std::function<bool(TPlaylistNode &)> walk = [&](TPlaylistNode &Node) {
    if (!Visit(Node))
      return false;
    // The size is read anew at each step, so children that Visit appends to the node are walked as
    // well.
    for (size_t i = 0; i < Node.Children.size(); ++i)
      if (!walk(*Node.Children[i]))
        return false;
    return true;
  };
  for (size_t i = 0; i < FRoots.size(); ++i)
    if (!walk(*FRoots[i]))
      return;
}

QMimeData *TPlaylistTreeModel::mimeData(const QModelIndexList &Indexes) const
{
  if (Indexes.isEmpty())
    return nullptr;
  auto *data = new QMimeData;
  // Only the tree kind of the first node travels, as decimal text: a node of the playlists tree
  // gives "2". The node itself is not in the data.
  data->setData(TPlaylistFrame::kNodeMimeType, QByteArray::number(NodeOf(Indexes.first())->TreeKind));
  return data;
}
