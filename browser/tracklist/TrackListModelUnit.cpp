/*
 * Holds a track list as a two-level tree, top rows with optional sub-tracks, and serves it to Qt's
 * views. An index carries the parent node as its internal pointer, null for a top row, so that
 * pointer and the row number lead to the node, while the node's Row and Parent lead back to the
 * index. Row must therefore match the node's position whenever an index is made from it. Records
 * arrive in batches at the end. Sorting moves the owning pointers, while the nodes keep their
 * addresses. Clearing can hold old rows back and destroy them later.
 */
#include "browser/tracklist/TrackListModelUnit.h"

#include "core/app/LumoraSessionUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/trees/VXATreeHelperUnit.h"

#include <QCollator>
#include <QFont>
#include <QHash>
#include <QMimeData>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>

TTrackListModel::TTrackListModel(QObject *Parent) : QAbstractItemModel(Parent) {}

TTrackListModel::~TTrackListModel() = default;

// Only top rows can be parents: a parent index that is itself a sub-track gives an invalid index,
// which keeps the tree at two levels. Row 2 under top row 5 carries row 5's node as its pointer.
QModelIndex TTrackListModel::index(int Row, int Column, const QModelIndex &Parent) const
{
  if (Column < 0 || Column >= FColumns.size() || Row < 0)
    return {};
  if (!Parent.isValid())
    return Row < int(FRows.size()) ? createIndex(Row, Column, nullptr) : QModelIndex();
  TTrackNode *parent = Node(Parent);
  if (!parent || parent->Parent || Row >= parent->ChildCount())
    return {};
  return createIndex(Row, Column, parent);
}

// The pointer in a child index is its parent node, so the parent's row is read without a search.
// Column 0 is used because rowCount reports children only there.
QModelIndex TTrackListModel::parent(const QModelIndex &Child) const
{
  if (!Child.isValid() || !Child.internalPointer())
    return {};
  const auto *parent = static_cast<const TTrackNode *>(Child.internalPointer());
  return createIndex(parent->Row, 0, nullptr);
}

int TTrackListModel::rowCount(const QModelIndex &Parent) const
{
  if (!Parent.isValid())
    return int(FRows.size());
  if (Parent.column() != 0)
    return 0;
  const TTrackNode *node = Node(Parent);
  return node && !node->Parent ? node->ChildCount() : 0;
}

int TTrackListModel::columnCount(const QModelIndex &) const { return int(FColumns.size()); }

TTrackNode *TTrackListModel::Node(const QModelIndex &Index) const
{
  if (!Index.isValid() || Index.model() != this)
    return nullptr;
  if (auto *parent = static_cast<TTrackNode *>(Index.internalPointer()))
    return Index.row() < parent->ChildCount() ? (*parent->Children)[size_t(Index.row())].get() : nullptr;
  return Index.row() < int(FRows.size()) ? FRows[size_t(Index.row())].get() : nullptr;
}

// Relies on the node's Row, so after rows have moved it may be called only once they are
// renumbered.
QModelIndex TTrackListModel::IndexOf(const TTrackNode *Node, int Column) const
{
  if (!Node)
    return {};
  return createIndex(Node->Row, Column, Node->Parent);
}

const TTrackListColumn &TTrackListModel::Column(int Index) const
{
  static const TTrackListColumn none;
  return Index >= 0 && Index < FColumns.size() ? FColumns.at(Index) : none;
}

void TTrackListModel::SetColumnWidth(int Index, int Width)
{
  if (Index >= 0 && Index < FColumns.size() && Width > 0)
    FColumns[Index].Width = Width;
}

int TTrackListModel::IndexOfColumn(const QString &Id) const
{
  for (int i = 0; i < FColumns.size(); ++i)
    if (FColumns.at(i).Id.compare(Id, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// Refreshes the two session settings on every call, so that cells and sorting follow a changed
// setting without being told.
const TCellContext &TTrackListModel::context() const
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  Context.UseSortOrder = session->UseSortOrder();
  Context.FileBrowserActive = session->FileBrowserActive();
  return Context;
}

// The icon callback is asked only for the file name column and for the format column of a row
// marked NotAudio; otherwise CellImage receives -1. An index outside the chosen picture list gives
// no decoration.
QVariant TTrackListModel::image(const TTrackListColumn &Column, const TInfoStruct &Info) const
{
  const bool wantsIcon = Column.Code == ccFilename || (Column.Code == ccFormat && Info.NotAudio);
  const TCellImage cell =
      CellImage(Column.Code, Info, context().FileBrowserActive, wantsIcon && IconIndex ? IconIndex(Info) : -1);
  if (cell.List == ilNone || cell.Index < 0)
    return {};
  if (cell.List == ilIcons)
    return Icon ? QVariant(Icon(cell.Index)) : QVariant();
  const TResourceDataModule *resources = ResourceDataModule();
  if (!resources)
    return {};
  const QList<QPixmap> *list = nullptr;
  switch (cell.List) {
  case ilTree: list = &resources->SmallPngImageList; break;
  case ilQuality: list = &resources->QualityPngImageList; break;
  case ilReleaseType: list = &resources->ReleaseTypePngImageList; break;
  case ilPopularity: list = &resources->PopularityPngImageList; break;
  default: return {}; // the rating is painted by the delegate
  }
  return cell.Index < list->size() ? QVariant(list->at(cell.Index)) : QVariant();
}

QVariant TTrackListModel::data(const QModelIndex &Index, int Role) const
{
  const TTrackNode *node = Node(Index);
  if (!node)
    return {};
  const TTrackListColumn &column = FColumns.at(Index.column());
  const TInfoStruct &info = node->Info;
  switch (Role) {
  case Qt::DisplayRole: return CellText(column.Code, info, context());
  case Qt::DecorationRole: return image(column, info);
  case Qt::TextAlignmentRole: return QVariant::fromValue(column.Alignment);
  case Qt::BackgroundRole: {
    // A row counts as untagged only when both values are 0: TagFlags 0 with MixMaster 1 still gets
    // the tagged color. The sorted column has its own pair of colors.
    const bool untagged = info.TagFlags == 0 && info.MixMaster == 0;
    if (Index.column() == Look.SortColumn)
      return untagged ? Look.UntaggedSortBackground : Look.TaggedSortBackground;
    return untagged ? Look.UntaggedBackground : Look.TaggedBackground;
  }
  case Qt::ForegroundRole:
    // Availability comes first: an unavailable row gets the offline color even when its DetailID
    // is -1.
    if (!info.Available)
      return Look.OfflineTextColor;
    return Look.NotInDatabaseEnabled && info.DetailID == -1 ? Look.NotInDatabaseColor : Look.TextColor;
  case Qt::FontRole:
    if (!info.Available && Look.Italicize) {
      QFont font;
      font.setItalic(true);
      return font;
    }
    return {};
  default: return {};
  }
}

QVariant TTrackListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
  if (Orientation != Qt::Horizontal || Section < 0 || Section >= FColumns.size())
    return {};
  const TTrackListColumn &column = FColumns.at(Section);
  switch (Role) {
  case Qt::DisplayRole: return column.Caption;
  case kColumnIdRole: return column.Id;
  case kColumnWidthRole: return column.Width;
  case Qt::TextAlignmentRole: return QVariant::fromValue(column.Alignment);
  case Qt::DecorationRole: {
    const int image = HeaderImageIndex(column.Code);
    const TResourceDataModule *resources = ResourceDataModule();
    if (image < 0 || !resources || image >= resources->HeaderPngImageList.size())
      return {};
    return resources->HeaderPngImageList.at(image);
  }
  default: return {};
  }
}

Qt::ItemFlags TTrackListModel::flags(const QModelIndex &Index) const
{
  // The invalid index stands for the list as a whole, which takes drops; rows carry no drop flag,
  // so nothing lands on a single track.
  if (!Index.isValid())
    return Qt::ItemIsDropEnabled;
  // A placeholder only stands for sub-tracks not read yet: it is never part of a selection.
  if (const TTrackNode *node = Node(Index); node && node->Placeholder)
    return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TTrackListModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

// A selected row comes once per column, hence the check for nodes already seen. Rows without a
// file name are left out, and when no file remains the result is null, so that no drag begins.
// Otherwise the caller owns the returned object.
QMimeData *TTrackListModel::mimeData(const QModelIndexList &Indexes) const
{
  QList<QUrl> urls;
  QList<const TTrackNode *> seen;
  for (const QModelIndex &index : Indexes) {
    const TTrackNode *node = Node(index);
    if (!node || seen.contains(node))
      continue;
    seen << node;
    const QString file = DragFileName ? DragFileName(node) : QString();
    if (!file.isEmpty())
      urls << QUrl::fromLocalFile(file);
  }
  if (urls.isEmpty())
    return nullptr;
  auto *data = new QMimeData;
  data->setUrls(urls);
  return data;
}

// A full reset is needed because column numbers held by the views mean something else afterwards.
// Code is derived from Id here, whatever the caller put there.
void TTrackListModel::SetColumns(QList<TTrackListColumn> Columns)
{
  beginResetModel();
  FColumns = std::move(Columns);
  for (TTrackListColumn &column : FColumns)
    column.Code = ColumnCodeOf(column.Id);
  endResetModel();
}

void TTrackListModel::AppendColumn(const TTrackListColumn &Column)
{
  beginInsertColumns({}, int(FColumns.size()), int(FColumns.size()));
  FColumns << Column;
  FColumns.last().Code = ColumnCodeOf(Column.Id);
  endInsertColumns();
}

void TTrackListModel::AppendRecords(std::vector<TInfoStruct> Batch) { appendRows(std::move(Batch), false); }

void TTrackListModel::AppendTrackRecords(std::vector<TInfoStruct> Batch) { appendRows(std::move(Batch), true); }

// Appends a batch as top rows under one insert notice: with 500 rows present, a batch of 256
// announces rows 500 to 755. With MixPlaceholders, a row with MixMaster 1 and SubtrackRow 0 also
// gets one placeholder child, which makes it expandable before its sub-tracks are read. That child
// needs no notice of its own, since its parent is new to the views too.
void TTrackListModel::appendRows(std::vector<TInfoStruct> Batch, bool MixPlaceholders)
{
  if (Batch.empty())
    return;
  const int first = int(FRows.size());
  beginInsertRows({}, first, first + int(Batch.size()) - 1);
  FRows.reserve(FRows.size() + Batch.size());
  for (TInfoStruct &info : Batch) {
    auto node = std::make_unique<TTrackNode>();
    const bool mix = MixPlaceholders && info.MixMaster == 1 && info.SubtrackRow == 0;
    node->Info = std::move(info);
    node->Row = int(FRows.size());
    if (mix) {
      auto placeholder = std::make_unique<TTrackNode>();
      placeholder->Parent = node.get();
      placeholder->Placeholder = true;
      node->Children = std::make_unique<std::vector<std::unique_ptr<TTrackNode>>>();
      node->Children->push_back(std::move(placeholder));
    }
    FRows.push_back(std::move(node));
  }
  endInsertRows();
}

// Removes the old children, then inserts the new ones, each step announced with the row numbers
// valid at that moment. Placeholder matters only without records: one placeholder row is then
// inserted, whereas false leaves the row childless. Pointers to the old children are dead after
// the call.
void TTrackListModel::ReplaceChildren(TTrackNode *Parent, std::vector<TInfoStruct> Records, bool Placeholder)
{
  if (!Parent || Parent->Parent)
    return;
  const QModelIndex parent = IndexOf(Parent);
  if (Parent->ChildCount() > 0) {
    beginRemoveRows(parent, 0, Parent->ChildCount() - 1);
    Parent->Children.reset();
    endRemoveRows();
  }
  if (Records.empty() && !Placeholder)
    return;
  const int count = Records.empty() ? 1 : int(Records.size());
  beginInsertRows(parent, 0, count - 1);
  Parent->Children = std::make_unique<std::vector<std::unique_ptr<TTrackNode>>>();
  if (Records.empty()) {
    auto node = std::make_unique<TTrackNode>();
    node->Parent = Parent;
    node->Placeholder = true;
    Parent->Children->push_back(std::move(node));
  }
  for (TInfoStruct &info : Records) {
    auto node = std::make_unique<TTrackNode>();
    node->Info = std::move(info);
    node->Parent = Parent;
    node->Row = int(Parent->Children->size());
    Parent->Children->push_back(std::move(node));
  }
  endInsertRows();
}

void TTrackListModel::SetRecord(TTrackNode *Node, TInfoStruct Info)
{
  if (!Node)
    return;
  Node->Info = std::move(Info);
  NodeChanged(Node);
}

// Returns the new child, which the model still owns, or null when Parent is null or itself a
// sub-track. Children already there, a placeholder included, stay in front of it.
TTrackNode *TTrackListModel::AppendChild(TTrackNode *Parent, TInfoStruct Info)
{
  if (!Parent || Parent->Parent)
    return nullptr;
  const int row = Parent->ChildCount();
  beginInsertRows(IndexOf(Parent), row, row);
  if (!Parent->Children)
    Parent->Children = std::make_unique<std::vector<std::unique_ptr<TTrackNode>>>();
  auto node = std::make_unique<TTrackNode>();
  node->Info = std::move(Info);
  node->Parent = Parent;
  node->Row = row;
  Parent->Children->push_back(std::move(node));
  endInsertRows();
  return Parent->Children->back().get();
}

void TTrackListModel::Clear()
{
  ClearForRefill();
  ReleaseClearedRows();
}

// Empties the list for the views but keeps its nodes in FCleared until ReleaseClearedRows runs.
// Rows held back by an earlier call go first, so at most one old list is kept. No node is
// destroyed before endResetModel has made the views drop their indexes.
void TTrackListModel::ClearForRefill()
{
  beginResetModel();
  std::vector<std::unique_ptr<TTrackNode>> rows;
  rows.swap(FRows);
  endResetModel();
  ReleaseClearedRows();
  FCleared = std::move(rows);
}

void TTrackListModel::ReleaseClearedRows()
{
  // Freeing a long list's millions of strings took a third of a second on the main thread, before
  // the next list's first rows could be shown: rows no view refers to any more go on a worker.
  constexpr size_t kFreedHere = 4096;
  // Up to 4096 rows are destroyed here when the local vector goes out of scope. FCleared is empty
  // after the swap, so a second call finds nothing to free.
  std::vector<std::unique_ptr<TTrackNode>> rows;
  rows.swap(FCleared);
  if (rows.size() <= kFreedHere)
    return;
  // The vector sits in a shared pointer because a callable held by std::function must be copyable,
  // which a vector of unique pointers is not.
  QThreadPool::globalInstance()->start(
      [rows = std::make_shared<decltype(rows)>(std::move(rows))]() mutable { rows.reset(); });
}

// Counts top rows and sub-tracks but not a lone placeholder. Three top rows, one holding only a
// placeholder and one holding 4 sub-tracks, give 7. A childless node passes the first test and
// adds 0 without its Children being read.
int TTrackListModel::TotalCount() const
{
  int count = int(FRows.size());
  for (const auto &node : FRows)
    if (node->ChildCount() != 1 || !(*node->Children)[0]->Placeholder)
      count += node->ChildCount();
  return count;
}

std::vector<std::unique_ptr<TTrackNode>> &TTrackListModel::siblings(TTrackNode *Parent)
{
  return Parent ? *Parent->Children : FRows;
}

void TTrackListModel::renumber(std::vector<std::unique_ptr<TTrackNode>> &Rows)
{
  for (size_t i = 0; i < Rows.size(); ++i)
    Rows[i]->Row = int(i);
}

// Each node may be listed only once, since it is destroyed when its turn comes. Of rows 2 and 5
// under the same parent, 5 goes first, so 2 is still the right number afterwards.
void TTrackListModel::RemoveNodes(const QList<TTrackNode *> &Nodes)
{
  // Children first, from the last row up, so that the rows still to go keep their numbers.
  QList<TTrackNode *> order = Nodes;
  std::sort(order.begin(), order.end(), [](const TTrackNode *A, const TTrackNode *B) {
    const bool childA = A->Parent != nullptr, childB = B->Parent != nullptr;
    if (childA != childB)
      return childA;
    if (A->Parent != B->Parent)
      return A->Parent < B->Parent;
    return A->Row > B->Row;
  });
  QList<const TTrackNode *> removedTops;
  for (TTrackNode *node : order) {
    if (node->Parent && removedTops.contains(node->Parent))
      continue;
    if (!node->Parent)
      removedTops << node;
    auto &rows = siblings(node->Parent);
    const int row = node->Row;
    beginRemoveRows(node->Parent ? IndexOf(node->Parent) : QModelIndex(), row, row);
    rows.erase(rows.begin() + row);
    // The rows that moved up get their new numbers before endRemoveRows, because views may ask for
    // indexes as soon as that signal goes out.
    for (size_t i = size_t(row); i < rows.size(); ++i)
      rows[i]->Row = int(i);
    endRemoveRows();
  }
}

// Order lists the old row numbers in their new order and must name every row exactly once: {2, 0,
// 1} puts the third row first. A row left out would be destroyed, and one named twice would leave
// a null entry.
void TTrackListModel::ReorderTopLevel(const std::vector<int> &Order)
{
  emit layoutAboutToBeChanged();
  // Persistent indexes are turned into nodes before anything moves, because Node looks them up by
  // row number. After renumbering, the same nodes yield the new indexes, so a selection stays on
  // its tracks.
  const QModelIndexList persistent = persistentIndexList();
  QList<QPair<TTrackNode *, int>> kept;
  kept.reserve(persistent.size());
  for (const QModelIndex &index : persistent)
    kept.append({Node(index), index.column()});
  std::vector<std::unique_ptr<TTrackNode>> rows;
  rows.reserve(Order.size());
  for (int row : Order)
    rows.push_back(std::move(FRows[size_t(row)]));
  FRows = std::move(rows);
  renumber(FRows);
  QModelIndexList moved;
  moved.reserve(kept.size());
  for (const auto &[node, column] : kept)
    moved << IndexOf(node, column);
  changePersistentIndexList(persistent, moved);
  emit layoutChanged();
}

void TTrackListModel::NodeChanged(const TTrackNode *Node)
{
  if (Node && !FColumns.isEmpty())
    emit dataChanged(IndexOf(Node, 0), IndexOf(Node, int(FColumns.size()) - 1));
}

namespace {

// Sort key of one row: a number, a real or the rank of a text.
struct TSortKey
{
  enum TKind { kNone, kNumber, kReal, kText } Kind = kNone;
  TInfoText Field = itTextCount;
};

// Decides how a column is compared. With UseSortOrder, the artist, title, album and album artist
// columns compare their sort-order texts instead of the plain ones. A code not listed uses the
// field ColumnTextField gives; without one the kind stays kNone and the column does not sort.
TSortKey SortKeyOf(TColumnCode Code, bool UseSortOrder)
{
  switch (Code) {
  case ccArtist: return {TSortKey::kText, UseSortOrder ? itArtistSortOrder : itArtist};
  case ccTitle: return {TSortKey::kText, UseSortOrder ? itTitleSortOrder : itTitle};
  case ccAlbum: return {TSortKey::kText, UseSortOrder ? itAlbumSortOrder : itAlbum};
  case ccAlbumArtist: return {TSortKey::kText, UseSortOrder ? itAlbumArtistSortOrder : itAlbumArtist};
  case ccPlayed:
  case ccLastPlayed:
  case ccTrackGain:
  case ccAlbumGain: return {TSortKey::kReal};
  case ccChannels:
  case ccFileDate:
  case ccOrderID:
  case ccPlayCounter:
  case ccReleaseType:
  case ccQuality:
  case ccRecYear:
  case ccLength:
  case ccSize:
  case ccTrack:
  case ccCD:
  case ccEncType:
  case ccBitrate:
  case ccFrequency:
  case ccOrgYear:
  case ccRelYear:
  case ccNumPics:
  case ccObscure:
  case ccRating:
  case ccMixedCD:
  case ccIsCover:
  case ccTags: return {TSortKey::kNumber};
  default: break;
  }
  const TInfoText field = ColumnTextField(Code);
  return field == itTextCount ? TSortKey() : TSortKey{TSortKey::kText, field};
}

qint64 NumberKey(TColumnCode Code, const TInfoStruct &I)
{
  switch (Code) {
  case ccChannels: return I.ChannelMode;
  case ccFileDate: return I.FileDate;
  case ccOrderID: return I.OrderID;
  case ccPlayCounter: return I.PlayCounter;
  case ccReleaseType: return I.ReleaseType;
  case ccQuality: return I.Quality;
  case ccRecYear: return I.RecYear;
  case ccLength: return I.Length;
  case ccSize: return I.FileSize;
  case ccTrack: return I.TrackNumber;
  case ccCD: return I.DiscNumber;
  case ccEncType: return I.EncodingMode;
  case ccBitrate: return I.Bitrate;
  case ccFrequency: return I.Frequency;
  case ccOrgYear: return I.OrgYear;
  case ccRelYear: return I.RelYear;
  case ccNumPics: return I.PictureCount;
  case ccObscure: return I.Obscure;
  case ccRating: return I.Rating;
  case ccMixedCD: return I.SubtrackRow;
  case ccIsCover: return I.IsCover;
  // The flags are shifted by an amount per item type: TagFlags 3 gives 103 for type 5 and 403 for
  // type 1. A type not in the table gives 0 whatever its flags.
  case ccTags: {
    static const QHash<int, int> offsets = {{0, 0},   {5, 100}, {6, 200}, {7, 300},
                                            {1, 400}, {2, 500}, {9, 600}, {11, 700}};
    const auto offset = offsets.constFind(I.ItemType);
    return offset == offsets.constEnd() ? 0 : I.TagFlags + offset.value();
  }
  default: return 0;
  }
}

double RealKey(TColumnCode Code, const TInfoStruct &I)
{
  switch (Code) {
  case ccPlayed: return I.Played;
  case ccLastPlayed: return I.LastPlayed;
  case ccTrackGain: return I.TrackGain;
  case ccAlbumGain: return I.AlbumGain;
  default: return 0;
  }
}

} // namespace

// Sorts the top rows, then each row's sub-tracks among themselves, so sub-tracks stay with their
// parent. Rows with equal keys keep their present order, also when descending: sorting by title
// and then by album leaves the titles ordered within each album.
void TTrackListModel::SortByColumn(int ColumnIndex, Qt::SortOrder Order,
                                   const std::function<int(const QString &, const QString &)> &CompareText)
{
  if (ColumnIndex < 0 || ColumnIndex >= FColumns.size())
    return;
  const TColumnCode code = FColumns.at(ColumnIndex).Code;
  const TSortKey key = SortKeyOf(code, context().UseSortOrder);
  if (key.Kind == TSortKey::kNone)
    return; // every key is 0: a stable sort changes nothing

  // Texts are ranked once: equal texts share one rank, so the sort compares integers.
  QHash<QString, int> ranks;
  if (key.Kind == TSortKey::kText) {
    // Sub-tracks contribute their texts as well, since they are sorted by the same ranks; a text
    // missing from the table would be looked up as rank 0.
    const auto collect = [&](const TTrackNode &node) { ranks.insert(node.Info.Text(key.Field), 0); };
    for (const auto &node : FRows) {
      collect(*node);
      for (int c = 0; c < node->ChildCount(); ++c)
        collect(*(*node->Children)[size_t(c)]);
    }
    QStringList texts = ranks.keys();
    int rank = 0;
    if (CompareText) {
      std::sort(texts.begin(), texts.end(), [&](const QString &A, const QString &B) { return CompareText(A, B) < 0; });
      // The rank rises only where neighbours differ under CompareText. If that ignores case,
      // "abba", "ABBA" and "Cher" get 0, 0 and 1, so the first two count as equal rows.
      for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0 && CompareText(texts.at(i - 1), texts.at(i)) != 0)
          ++rank;
        ranks[texts.at(i)] = rank;
      }
    } else {
      const QCollator collator;
      std::vector<std::pair<QCollatorSortKey, QString>> keyed;
      keyed.reserve(size_t(texts.size()));
      for (const QString &text : texts)
        keyed.emplace_back(collator.sortKey(text), text);
      std::sort(keyed.begin(), keyed.end(), [](const auto &A, const auto &B) { return A.first.compare(B.first) < 0; });
      for (size_t i = 0; i < keyed.size(); ++i) {
        if (i > 0 && keyed[i - 1].first.compare(keyed[i].first) != 0)
          ++rank;
        ranks[keyed[i].second] = rank;
      }
    }
  }
  const bool descending = Order == Qt::DescendingOrder;
  // Nodes are released into plain pointers for the sort and then put back, so each slot is empty
  // when reset fills it. Reserving first keeps emplace_back from allocating while nodes have no
  // owner.
  const auto sortRows = [&](std::vector<std::unique_ptr<TTrackNode>> &rows) {
    if (rows.size() < 2)
      return;
    if (key.Kind == TSortKey::kReal) {
      std::vector<std::pair<double, TTrackNode *>> keyed;
      keyed.reserve(rows.size());
      for (auto &node : rows) {
        // The key before the node is released: the arguments of a call are evaluated in no set order.
        const double value = RealKey(code, node->Info);
        keyed.emplace_back(value, node.release());
      }
      // Descending swaps the operands instead of reversing the sorted result, which would also
      // turn round the equal rows.
      std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto &A, const auto &B) {
        return descending ? B.first < A.first : A.first < B.first;
      });
      for (size_t i = 0; i < rows.size(); ++i)
        rows[i].reset(keyed[i].second);
      return;
    }
    std::vector<std::pair<qint64, TTrackNode *>> keyed;
    keyed.reserve(rows.size());
    for (auto &node : rows) {
      const qint64 value =
          key.Kind == TSortKey::kText ? ranks.value(node->Info.Text(key.Field)) : NumberKey(code, node->Info);
      keyed.emplace_back(value, node.release());
    }
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto &A, const auto &B) {
      return descending ? B.first < A.first : A.first < B.first;
    });
    for (size_t i = 0; i < rows.size(); ++i)
      rows[i].reset(keyed[i].second);
  };

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The nodes are noted while the row numbers are still the old ones. Sub-track indexes can be
  // rebuilt as well, because their internal pointer is the parent node, whose address the sort
  // does not change.
  const QModelIndexList persistent = persistentIndexList();
  QList<QPair<TTrackNode *, int>> kept;
  kept.reserve(persistent.size());
  for (const QModelIndex &index : persistent)
    kept.append({Node(index), index.column()});
  sortRows(FRows);
  renumber(FRows);
  // Both levels must be renumbered before the loop below, as IndexOf reads each node's Row.
  for (auto &node : FRows)
    if (node->Children) {
      sortRows(*node->Children);
      renumber(*node->Children);
    }
  QModelIndexList moved;
  moved.reserve(kept.size());
  for (const auto &[node, column] : kept)
    moved << IndexOf(node, column);
  changePersistentIndexList(persistent, moved);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
