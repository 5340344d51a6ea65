/*
 * Keeps the tree as owned items below a hidden root and presents it to Qt views as a one-column
 * model whose indexes carry item pointers. Opening a node runs from canFetchMore through fetchMore
 * to Fill, which calls the filler; the filler calls AddNode, and children added to the node being
 * filled collect in FPending until Fill inserts them as one block of rows. FFilling marks that
 * node and keeps a second fill from starting. Changes to rows or their order are bracketed by the
 * model's signals, so views and persistent indexes keep in step with the items.
 */
#include "browser/library/MusicLibraryTreeModelUnit.h"

#include "core/text/FormatUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QIcon>

#include <algorithm>

// Searches the parent's children from the front, so the cost grows with the number of siblings.
// The hidden root gives 0, and so does an item still waiting in FPending, whose Parent is set
// before it joins Children.
int TMusicLibraryTreeModel::TItem::Row() const
{
  if (!Parent)
    return 0;
  const auto &siblings = Parent->Children;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this)
      return int(i);
  return 0;
}

int TMusicLibraryTreeModel::TItem::Level() const
{
  // Starting at -1 leaves the hidden root at -1; a top node climbs one step and gets 0, its child
  // climbs two and gets 1.
  int level = -1;
  for (const TItem *item = this; item->Parent; item = item->Parent)
    ++level;
  return level;
}

const TMusicLibraryTreeModel::TItem *TMusicLibraryTreeModel::TItem::Root() const
{
  const TItem *item = this;
  // Stops one step below the hidden root, so a top node returns itself.
  while (item->Parent && item->Parent->Parent)
    item = item->Parent;
  return item;
}

TMusicLibraryTreeModel::TMusicLibraryTreeModel(QObject *Parent) : QAbstractItemModel(Parent) {}

TMusicLibraryTreeModel::~TMusicLibraryTreeModel() = default;

void TMusicLibraryTreeModel::Clear()
{
  beginResetModel();
  // Destroys the items, so TItem pointers taken earlier dangle from here on; the surrounding reset
  // makes views drop their indexes.
  FRoot.Children.clear();
  FPending.clear();
  FFilling = nullptr;
  endResetModel();
}

TMusicLibraryTreeModel::TItem *TMusicLibraryTreeModel::AddNode(const QString &Caption, int SelectedImageIndex,
                                                               bool HasChildren, int Id, TItem *Parent, quint8 Code,
                                                               int ImageIndex)
{
  TItem *parent = Parent ? Parent : &FRoot;
  auto item = std::make_unique<TItem>();
  item->Data = {Caption, SelectedImageIndex, ImageIndex, Code, false, Id};
  item->HasChildren = HasChildren;
  item->Parent = parent;
  TItem *result = item.get();
  // The child has its Parent but no row yet, so Fill can still discard the batch if the filler
  // throws. The returned pointer stays good when the item later joins Children, because what moves
  // is the owning unique_ptr, not the item.
  if (parent == FFilling) {
    FPending.push_back(std::move(item));
    return result;
  }
  const int row = int(parent->Children.size());
  beginInsertRows(parent == &FRoot ? QModelIndex() : IndexOf(parent), row, row);
  parent->Children.push_back(std::move(item));
  endInsertRows();
  return result;
}

bool TMusicLibraryTreeModel::Fill(TItem &Node)
{
  // A loaded node answers true at once. A leaf, a missing filler or a fill already under way, of
  // this node or another, starts nothing and returns the flag unchanged.
  if (Node.Data.Loaded || !Node.HasChildren || FFilling || !FFiller)
    return Node.Data.Loaded;
  FFilling = &Node;
  FPending.clear();
  try {
    FFiller(Node);
  } catch (...) {
    FFilling = nullptr;
    FPending.clear();
    throw;
  }
  FFilling = nullptr;
  // The batch leaves the member before signals go out, because slots connected to them may call
  // back into the model.
  std::vector<std::unique_ptr<TItem>> pending;
  pending.swap(FPending);
  // Set before the rows are announced, so a view that asks canFetchMore during the insertion gets
  // false.
  Node.Data.Loaded = true;
  const QModelIndex index = IndexOf(&Node);
  if (!pending.empty()) {
    // Rows the node already had stay in front: with 2 present and 3 waiting, rows 2 to 4 are
    // announced.
    const int first = int(Node.Children.size());
    beginInsertRows(index, first, first + int(pending.size()) - 1);
    for (auto &item : pending)
      Node.Children.push_back(std::move(item));
    endInsertRows();
  }
  // A node that turned out to be empty gives up its expander.
  if (Node.Children.empty() && Node.HasChildren)
    SetHasChildren(Node, false);
  return true;
}

// Erasing the unique_ptr destroys the node with its whole subtree, so Node must not be used
// afterwards. Null and the hidden root are ignored.
void TMusicLibraryTreeModel::RemoveNode(TItem *Node)
{
  if (!Node || !Node->Parent)
    return;
  TItem *parent = Node->Parent;
  const int row = Node->Row();
  beginRemoveRows(parent == &FRoot ? QModelIndex() : IndexOf(parent), row, row);
  parent->Children.erase(parent->Children.begin() + row);
  endRemoveRows();
}

void TMusicLibraryTreeModel::SetHasChildren(TItem &Node, bool HasChildren)
{
  if (Node.HasChildren == HasChildren)
    return;
  // The view asks hasChildren again only when the rows are laid out anew.
  emit layoutAboutToBeChanged();
  Node.HasChildren = HasChildren;
  emit layoutChanged();
}

void TMusicLibraryTreeModel::SetCaption(TItem &Node, const QString &Caption, int Image)
{
  Node.Data.Caption = Caption;
  if (Image >= 0)
    Node.Data.ImageIndex = Node.Data.SelectedImageIndex = Image;
  const QModelIndex index = IndexOf(&Node);
  emit dataChanged(index, index);
}

void TMusicLibraryTreeModel::SortChildren(TItem &Node,
                                          const std::function<bool(const QString &, const QString &)> &Less)
{
  const auto byCaption = [&Less](const std::unique_ptr<TItem> &A, const std::unique_ptr<TItem> &B) {
    return Less(A->Data.Caption, B->Data.Caption);
  };
  // Children of a node being filled have no indexes yet, so reordering them needs no signals.
  if (&Node == FFilling) {
    std::stable_sort(FPending.begin(), FPending.end(), byCaption);
    return;
  }
  emit layoutAboutToBeChanged();
  // A persistent index holds a row number, so the items behind the indexes are noted before
  // sorting and looked up again afterwards. A node that moves from row 2 to row 0 thus keeps its
  // selection and expansion in the view.
  const QModelIndexList before = persistentIndexList();
  std::vector<TItem *> items;
  for (const QModelIndex &index : before)
    items.push_back(ItemOf(index));
  std::stable_sort(Node.Children.begin(), Node.Children.end(), byCaption);
  QModelIndexList after;
  for (TItem *item : items)
    after << IndexOf(item);
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

TMusicLibraryTreeModel::TItem *TMusicLibraryTreeModel::ItemOf(const QModelIndex &Index) const
{
  return Index.isValid() ? static_cast<TItem *>(Index.internalPointer()) : nullptr;
}

// The hidden root maps to the invalid index, which Qt takes as the top of the tree.
QModelIndex TMusicLibraryTreeModel::IndexOf(const TItem *Item) const
{
  if (!Item || Item == &FRoot || !Item->Parent)
    return {};
  return createIndex(Item->Row(), 0, const_cast<TItem *>(Item));
}

// Goes to the first child, else to the next sibling of the nearest ancestor that has one. With
// roots A (children A1, A2) and B, A leads to A1, A2 to B, and B to nullptr.
TMusicLibraryTreeModel::TItem *TMusicLibraryTreeModel::Next(const TItem *Item) const
{
  if (!Item)
    return nullptr;
  if (!Item->Children.empty())
    return Item->Children.front().get();
  for (const TItem *item = Item; item && item->Parent; item = item->Parent) {
    const auto &siblings = item->Parent->Children;
    const int row = item->Row();
    if (row + 1 < int(siblings.size()))
      return siblings[size_t(row + 1)].get();
  }
  return nullptr;
}

// The reverse of Next: the last, deepest loaded descendant of the sibling before, or the parent if
// there is none. In a tree of A (children A1, A2) and B, B leads back to A2 and A1 to A.
TMusicLibraryTreeModel::TItem *TMusicLibraryTreeModel::Previous(const TItem *Item) const
{
  if (!Item || !Item->Parent)
    return nullptr;
  const int row = Item->Row();
  if (row == 0)
    return Item->Parent == &FRoot ? nullptr : Item->Parent;
  TItem *item = Item->Parent->Children[size_t(row - 1)].get();
  while (!item->Children.empty())
    item = item->Children.back().get();
  return item;
}

TNodeChain TMusicLibraryTreeModel::ChainOf(const TItem *Item)
{
  TNodeChain chain;
  for (const TItem *item = Item; item && item->Parent; item = item->Parent) {
    const int level = item->Level();
    // The top node is left out: a node at level 2 yields entries for levels 2 and 1, a top node an
    // empty chain.
    if (level <= 0)
      break;
    chain.emplace_back(level, &item->Data);
  }
  return chain;
}

QModelIndex TMusicLibraryTreeModel::index(int Row, int Column, const QModelIndex &Parent) const
{
  const TItem *parent = Parent.isValid() ? ItemOf(Parent) : &FRoot;
  if (Column != 0 || Row < 0 || Row >= int(parent->Children.size()))
    return {};
  return createIndex(Row, 0, parent->Children[size_t(Row)].get());
}

QModelIndex TMusicLibraryTreeModel::parent(const QModelIndex &Child) const
{
  const TItem *item = ItemOf(Child);
  if (!item || !item->Parent || item->Parent == &FRoot)
    return {};
  return IndexOf(item->Parent);
}

int TMusicLibraryTreeModel::rowCount(const QModelIndex &Parent) const
{
  if (Parent.column() > 0)
    return 0;
  const TItem *parent = Parent.isValid() ? ItemOf(Parent) : &FRoot;
  return int(parent->Children.size());
}

QVariant TMusicLibraryTreeModel::data(const QModelIndex &Index, int Role) const
{
  const TItem *item = ItemOf(Index);
  if (!item)
    return {};
  const TMusicLibraryNode &node = item->Data;
  switch (Role) {
  case Qt::DisplayRole:
  case Qt::EditRole:
    if (node.Caption.isEmpty())
      return Format(QStringLiteral("[%s]"), {TLumoraTranslationEngine::GetInstance().GetCustomViewString(46)});
    return node.Caption;
  case Qt::DecorationRole: {
    // Ratings are painted by the delegate over their blank caption.
    if ((node.Code == 1 || node.Code == 49) && node.Id != 0)
      return {};
    const TResourceDataModule *resources = ResourceDataModule();
    if (!resources)
      return {};
    // Libraries, volumes and categories show the picture the user chose for them.
    if (node.Code == 45 || node.Code == 46 || node.Code == 58) {
      const QList<QPixmap> &pictures = resources->VolumeCategoryPngImageList;
      if (node.SelectedImageIndex < 0 || node.SelectedImageIndex >= pictures.size())
        return {};
      return QIcon(pictures.at(node.SelectedImageIndex));
    }
    const QList<QPixmap> &list = node.Code == 120 ? resources->PopularityPngImageList : resources->SmallPngImageList;
    if (node.ImageIndex < 0 || node.ImageIndex >= list.size())
      return {};
    // The selected picture is added just when it exists and differs; otherwise the icon has the
    // normal one alone.
    QIcon icon(list.at(node.ImageIndex));
    if (node.SelectedImageIndex >= 0 && node.SelectedImageIndex < list.size() &&
        node.SelectedImageIndex != node.ImageIndex)
      icon.addPixmap(list.at(node.SelectedImageIndex), QIcon::Selected);
    return icon;
  }
  default: return {};
  }
}

Qt::ItemFlags TMusicLibraryTreeModel::flags(const QModelIndex &Index) const
{
  if (!Index.isValid())
    return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

bool TMusicLibraryTreeModel::hasChildren(const QModelIndex &Parent) const
{
  const TItem *parent = Parent.isValid() ? ItemOf(Parent) : &FRoot;
  // An unloaded node shows an expander on the word of HasChildren; once loaded, its actual
  // children decide.
  return !parent->Children.empty() || (parent != &FRoot && parent->HasChildren && !parent->Data.Loaded);
}

bool TMusicLibraryTreeModel::canFetchMore(const QModelIndex &Parent) const
{
  const TItem *parent = ItemOf(Parent);
  return parent && parent->HasChildren && !parent->Data.Loaded && !FFilling;
}

void TMusicLibraryTreeModel::fetchMore(const QModelIndex &Parent)
{
  TItem *parent = ItemOf(Parent);
  if (!parent)
    return;
  // An expansion is a user action: its failure is reported here and leaves the node unloaded.
  try {
    // Fill has already cleared FFilling and FPending when an exception arrives here. One not
    // derived from std::exception passes on to the caller.
    Fill(*parent);
  } catch (const std::exception &error) {
    if (FErrorHandler)
      FErrorHandler(error);
  }
}
