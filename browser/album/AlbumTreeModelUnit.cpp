/*
 * Serves a tree of at most two levels to the view: root nodes own their children, and a model
 * index carries a raw pointer to its node. SetNodes takes over a whole tree and fills in Row and
 * Parent, on which IndexOf and parent() rely when they turn a node back into an index. Check
 * states live in the nodes; setData carries a tick down to the children and up to the header
 * before it signals CheckClicked.
 */
#include "browser/album/AlbumTreeModelUnit.h"

#include <algorithm>

void TAlbumTreeModel::SetNodes(TNodes Roots)
{
  // The old nodes are freed inside the reset. Indexes made earlier point at them, so views must
  // drop theirs, and a TAlbumNode pointer kept elsewhere is no longer valid.
  beginResetModel();
  FRoots = std::move(Roots);
  for (size_t i = 0; i < FRoots.size(); ++i) {
    FRoots[i]->Row = int(i);
    FRoots[i]->Parent = nullptr;
    for (size_t j = 0; j < FRoots[i]->Children.size(); ++j) {
      FRoots[i]->Children[j]->Row = int(j);
      FRoots[i]->Children[j]->Parent = FRoots[i].get();
    }
  }
  endResetModel();
}

TAlbumNode *TAlbumTreeModel::Node(const QModelIndex &Index) const
{
  // An index of another model holds a pointer that is not a TAlbumNode, so it must not be cast.
  return Index.isValid() && Index.model() == this ? static_cast<TAlbumNode *>(Index.internalPointer()) : nullptr;
}

QModelIndex TAlbumTreeModel::IndexOf(const TAlbumNode *Node) const
{
  return Node ? createIndex(Node->Row, 0, const_cast<TAlbumNode *>(Node)) : QModelIndex();
}

void TAlbumTreeModel::SetCheckable(bool Value)
{
  if (FCheckable == Value)
    return;
  // Check boxes appear or vanish on the whole tree through flags() and data(), hence a reset.
  beginResetModel();
  FCheckable = Value;
  endResetModel();
}

TAlbumNode *TAlbumTreeModel::FindNode(const std::function<bool(const TAlbumNode &)> &Visit) const
{
  for (const auto &root : FRoots) {
    if (Visit(*root))
      return root.get();
    for (const auto &child : root->Children)
      if (Visit(*child))
        return child.get();
  }
  return nullptr;
}

void TAlbumTreeModel::Repaint()
{
  if (!FRoots.empty())
    emit dataChanged(index(0, 0), index(int(FRoots.size()) - 1, 0));
}

const TAlbumTreeModel::TNodes &TAlbumTreeModel::childrenOf(const QModelIndex &Parent) const
{
  // Static, because the method returns a reference that must outlive the call.
  static const TNodes none;
  if (!Parent.isValid())
    return FRoots;
  const TAlbumNode *node = Node(Parent);
  return node ? node->Children : none;
}

QModelIndex TAlbumTreeModel::index(int Row, int Column, const QModelIndex &Parent) const
{
  const TNodes &nodes = childrenOf(Parent);
  if (Column != 0 || Row < 0 || Row >= int(nodes.size()))
    return {};
  return createIndex(Row, 0, nodes[size_t(Row)].get());
}

QModelIndex TAlbumTreeModel::parent(const QModelIndex &Child) const
{
  const TAlbumNode *node = Node(Child);
  return node && node->Parent ? IndexOf(node->Parent) : QModelIndex();
}

int TAlbumTreeModel::rowCount(const QModelIndex &Parent) const
{
  if (Parent.isValid() && Parent.column() != 0)
    return 0;
  return int(childrenOf(Parent).size());
}

QVariant TAlbumTreeModel::data(const QModelIndex &Index, int Role) const
{
  const TAlbumNode *node = Node(Index);
  if (!node)
    return {};
  if (Role == Qt::DisplayRole)
    return NodeText ? NodeText(*node) : node->Caption;
  if (Role == Qt::CheckStateRole && FCheckable)
    return int(node->Check);
  return {};
}

bool TAlbumTreeModel::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
  TAlbumNode *node = Node(Index);
  if (!node || Role != Qt::CheckStateRole)
    return false;
  const auto state = Qt::CheckState(Value.toInt());
  // Partly checked is a state derived from the children, so a request for it counts as checked.
  node->Check = state == Qt::PartiallyChecked ? Qt::Checked : state;
  for (const auto &child : node->Children)
    child->Check = node->Check;
  if (!node->Children.empty())
    emit dataChanged(IndexOf(node->Children.front().get()), IndexOf(node->Children.back().get()));
  if (TAlbumNode *header = node->Parent) {
    const bool all = std::all_of(header->Children.begin(), header->Children.end(),
                                 [](const auto &C) { return C->Check == Qt::Checked; });
    const bool any = std::any_of(header->Children.begin(), header->Children.end(),
                                 [](const auto &C) { return C->Check == Qt::Checked; });
    // With three albums, three ticks give checked, one or two give partly checked, none gives
    // unchecked.
    header->Check = all ? Qt::Checked : any ? Qt::PartiallyChecked : Qt::Unchecked;
    const QModelIndex headerIndex = IndexOf(header);
    emit dataChanged(headerIndex, headerIndex);
  }
  emit dataChanged(Index, Index);
  // Sent last, so that a handler reads the final states of header and albums.
  emit CheckClicked();
  return true;
}

Qt::ItemFlags TAlbumTreeModel::flags(const QModelIndex &Index) const
{
  if (!Index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  if (FCheckable)
    flags |= Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate;
  return flags;
}
