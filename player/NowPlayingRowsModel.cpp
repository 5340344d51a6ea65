// The queue view's rows: the model over the play queue (cells, order, drags) and the delegate that
// paints the playing row and the rating pictures.

#include "player/NowPlayingFrameUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "playlists/ActivePlaylistColumnManagerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/look/XPThemeColorsUnit.h"
#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <set>

#include "player/NowPlayingFrameHelpers.h"

using namespace nowplayingframe;

// ============================================================================ rows

TNowPlayingRowsModel::TNowPlayingRowsModel(TNowPlayingList &Queue, QObject *Parent)
    : QAbstractTableModel(Parent), FQueue(Queue)
{
  // Set up here so that the number column already stands at section 0 when a view first asks for
  // cells.
  SetColumns(defaultColumns());
}

// Replaces the columns inside a model reset, because the column count may change. The number
// column always goes in first, so the first of the given Columns becomes section 1, the second
// section 2. An empty list leaves the number column alone.
void TNowPlayingRowsModel::SetColumns(const std::vector<TAPColumn> &Columns)
{
  beginResetModel();
  FColumns.clear();
  FColumns.push_back({QStringLiteral("#"), apcNumber, 30, true});
  FColumns.insert(FColumns.end(), Columns.begin(), Columns.end());
  endResetModel();
}

// A section out of range gives -1, which CellText answers with empty text.
int TNowPlayingRowsModel::ColumnId(int Column) const
{
  return Column >= 0 && Column < int(FColumns.size()) ? FColumns[size_t(Column)].Id : -1;
}

int TNowPlayingRowsModel::ColumnOfId(int Id) const
{
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (FColumns[i].Id == Id)
      return int(i);
  return -1;
}

// Starts the rows in queue order, dropping an earlier sort or drag. Count must not exceed the
// queue's count, since GetEntry is called for each index below it.
void TNowPlayingRowsModel::Fill(int Count)
{
  beginResetModel();
  FRows.clear();
  // A negative Count cast straight to size_t would ask for a huge reserve, hence the clamp; the
  // loop below then adds nothing.
  FRows.reserve(size_t(std::max(0, Count)));
  for (int i = 0; i < Count; ++i)
    FRows.push_back({i, FQueue.GetEntry(i).EntryId});
  endResetModel();
}

// Finds the queue entry of a row. The pointer refers to the queue's own entry, so use it at once
// and do not keep it across changes to the queue. Null means a row out of range or an entry that
// has left the queue.
TPLSEntryItem *TNowPlayingRowsModel::Entry(int Row) const
{
  if (Row < 0 || Row >= int(FRows.size()))
    return nullptr;
  const TRow &row = FRows[size_t(Row)];
  // The stored index is only a hint, trusted while the entry there still has the row's id. If id 7
  // was stored with index 4 and an earlier entry is removed, index 4 no longer matches and the
  // lookup by id below finds it at 3.
  if (row.Index >= 0 && row.Index < FQueue.GetCount() && FQueue.GetEntry(row.Index).EntryId == row.EntryId)
    return &FQueue.GetEntry(row.Index);
  const int index = FQueue.IndexOfEntryId(row.EntryId);
  return index < 0 ? nullptr : &FQueue.GetEntry(index);
}

int TNowPlayingRowsModel::CurrentRow() const
{
  const TPLSEntryItem *current = FQueue.GetCurrentEntry();
  if (!current)
    return -1;
  // Compared by id and not by index, so the answer stays right after the rows are sorted or
  // dragged.
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].EntryId == current->EntryId)
      return int(i);
  return -1;
}

bool TNowPlayingRowsModel::IsCurrentRow(int Row) const
{
  const TPLSEntryItem *current = FQueue.GetCurrentEntry();
  return current && Row >= 0 && Row < int(FRows.size()) && FRows[size_t(Row)].EntryId == current->EntryId;
}

// Order[k] names the old row that is to stand at row k: with rows A, B, C, the order {2, 0, 1}
// gives C, A, B. The numbers are used unchecked, and a row left out of Order disappears from the
// model. The queue itself is not reordered.
void TNowPlayingRowsModel::Reorder(const std::vector<int> &Order)
{
  std::vector<TRow> rows;
  rows.reserve(Order.size());
  for (int i : Order)
    rows.push_back(FRows[size_t(i)]);
  beginResetModel();
  FRows = std::move(rows);
  endResetModel();
}

QString TNowPlayingRowsModel::CellText(int Row, int ColumnId) const
{
  // Answered before the entry is looked up, so the number follows the row's present position and
  // not its place in the queue.
  if (ColumnId == apcNumber)
    return QString::number(Row + 1);
  const TPLSEntryItem *entry = Entry(Row);
  if (!entry)
    return QString();
  const bool stream = TVXAClassHelper::IsStreamURL(entry->FileName);
  switch (ColumnId) {
  case apcArtist: return stream ? GetMiscString(187) : entry->Artist;
  case apcTitle: return entry->Title;
  case apcLength: return stream ? QString() : TVXAClassHelper::FormatDuration(false, entry->SongLength);
  // A tempo of 0 counts as unknown and leaves the cell blank.
  case apcBpm: return !stream && entry->Bpm > 0 ? QString::number(entry->Bpm) : QString();
  case apcAlbum: return entry->Album;
  case apcGenre: return entry->Genre;
  case apcFileName: return stream ? QString() : entry->FileName;
  // The rating column ends here too: it has no text, as the delegate draws a picture for it.
  default: return QString();
  }
}

int TNowPlayingRowsModel::rowCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : int(FRows.size()); }

int TNowPlayingRowsModel::columnCount(const QModelIndex &Parent) const
{
  return Parent.isValid() ? 0 : int(FColumns.size());
}

QVariant TNowPlayingRowsModel::data(const QModelIndex &Index, int Role) const
{
  if (!Index.isValid())
    return {};
  const int id = ColumnId(Index.column());
  switch (Role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole: return CellText(Index.row(), id);
  case Qt::FontRole: {
    const TPLSEntryItem *entry = Entry(Index.row());
    if (!entry)
      return {};
    QFont font = QApplication::font();
    // Available streams are italic and available files upright; for an entry that is not available
    // the style decides, whether it is a stream or not.
    if (entry->Available)
      font.setItalic(TVXAClassHelper::IsStreamURL(entry->FileName));
    else
      font.setItalic(GetLumoraStyleManager().ItalicizeOffline);
    return font;
  }
  case Qt::ForegroundRole: {
    const TPLSEntryItem *entry = Entry(Index.row());
    if (!entry)
      return {};
    const TLumoraStyleManager &style = GetLumoraStyleManager();
    return QBrush(ToQColor(entry->Available ? style.TextColor : style.OfflineTextColor));
  }
  default: return {};
  }
}

QVariant TNowPlayingRowsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
  if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 && Section < int(FColumns.size()))
    return FColumns[size_t(Section)].Name;
  return {};
}

Qt::ItemFlags TNowPlayingRowsModel::flags(const QModelIndex &Index) const
{
  // An invalid index, such as the empty area below the last row, still accepts drops.
  const Qt::ItemFlags base = Qt::ItemIsDropEnabled;
  return Index.isValid()
             ? base | Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren
             : base;
}

// Moves a block within the rows only; the queue keeps its order. DestinationChild is the row
// before which the block lands, counted before the move.
bool TNowPlayingRowsModel::moveRows(const QModelIndex &SourceParent, int SourceRow, int Count,
                                    const QModelIndex &DestinationParent, int DestinationChild)
{
  const int rows = int(FRows.size());
  // A destination from SourceRow to SourceRow + Count would leave the block where it is, and
  // beginMoveRows does not allow it, so it is refused before anything is announced.
  if (SourceParent.isValid() || DestinationParent.isValid() || Count <= 0 || SourceRow < 0 ||
      SourceRow + Count > rows || DestinationChild < 0 || DestinationChild > rows ||
      (DestinationChild >= SourceRow && DestinationChild <= SourceRow + Count))
    return false;
  beginMoveRows(QModelIndex(), SourceRow, SourceRow + Count - 1, QModelIndex(), DestinationChild);
  std::vector<TRow> moved(FRows.begin() + SourceRow, FRows.begin() + SourceRow + Count);
  FRows.erase(FRows.begin() + SourceRow, FRows.begin() + SourceRow + Count);
  // Removing the block shifts later rows up. Moving rows 1 and 2 of A B C D E F to 5 leaves A D E
  // F, and 5 - 2 = 3 puts them before F: A D E B C F.
  const int at = DestinationChild > SourceRow ? DestinationChild - Count : DestinationChild;
  FRows.insert(FRows.begin() + at, moved.begin(), moved.end());
  endMoveRows();
  return true;
}

QStringList TNowPlayingRowsModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

// ============================================================================ painting

TNowPlayingRowDelegate::TNowPlayingRowDelegate(TNowPlayingRowsModel &Rows, QObject *Parent)
    : QStyledItemDelegate(Parent), FRows(Rows)
{}

// Only the exact steps have a picture: 127 stands at position 5 and gives 5, while 128 gives -1
// and nothing is drawn.
int TNowPlayingRowDelegate::RatingImageIndex(quint8 Rating)
{
  static constexpr quint8 kBytes[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
  const auto *found = std::find(std::begin(kBytes), std::end(kBytes), Rating);
  return found == std::end(kBytes) ? -1 : int(found - std::begin(kBytes));
}

void TNowPlayingRowDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                                   const QModelIndex &Index) const
{
  // A copy, because the playing row changes the state and background before the base class paints.
  QStyleOptionViewItem option = Option;
  const QRect r = Option.rect;
  if (FRows.IsCurrentRow(Index.row())) {
    // Two bands: the upper half from light to deeper orange, the lower half from orange to yellow.
    const int half = r.height() / 2;
    QLinearGradient upper(r.topLeft(), QPoint(r.left(), r.top() + half));
    upper.setColorAt(0, QColor(255, 217, 170));
    upper.setColorAt(1, QColor(255, 187, 110));
    QLinearGradient lower(QPoint(r.left(), r.top() + half), r.bottomLeft());
    lower.setColorAt(0, QColor(255, 171, 63));
    lower.setColorAt(1, QColor(254, 225, 122));
    Painter->fillRect(QRect(r.left(), r.top(), r.width(), half), upper);
    // The lower band takes what is left of the height, so a row 19 high gets bands of 9 and 10 and
    // no gap.
    Painter->fillRect(QRect(r.left(), r.top() + half, r.width(), r.height() - half), lower);
    const bool first = Index.column() == 0;
    const bool last = Index.column() == FLastVisibleColumn;
    const QColor outer(132, 134, 132), inner(255, 235, 168);
    // Two frames, one pixel inside the other. Each cell draws its top and bottom lines, and only
    // the first and the last visible column close the sides, so the cells join into one frame with
    // its corner pixels left out.
    for (int k = 0; k < 2; ++k) {
      Painter->setPen(k == 0 ? outer : inner);
      const QRect f = r.adjusted(k, k, -k, -k);
      Painter->drawLine(f.left() + (first ? 1 : 0), f.top(), f.right() - (last ? 1 : 0), f.top());
      Painter->drawLine(f.left() + (first ? 1 : 0), f.bottom(), f.right() - (last ? 1 : 0), f.bottom());
      if (first)
        Painter->drawLine(f.left(), f.top() + 1, f.left(), f.bottom() - 1);
      if (last)
        Painter->drawLine(f.right(), f.top() + 1, f.right(), f.bottom() - 1);
    }
    // Without this the base class could paint the selection or a cell background over the bands.
    option.state &= ~QStyle::State_Selected;
    option.backgroundBrush = Qt::NoBrush;
  }
  if (FRows.ColumnId(Index.column()) == apcRating) {
    // On the playing row the bands are already the background, so only the picture is added; other
    // rows need the base class for their background and selection.
    if (!FRows.IsCurrentRow(Index.row()))
      QStyledItemDelegate::paint(Painter, option, Index);
    const TPLSEntryItem *entry = FRows.Entry(Index.row());
    const int image = entry ? RatingImageIndex(entry->Rating) : -1;
    const TResourceDataModule *resources = ResourceDataModule();
    // Guards against an unknown rating, missing resources and an image list shorter than the
    // rating steps.
    if (image >= 0 && resources && image < resources->RatingPngImageList.size())
      Painter->drawPixmap(r.left() + 2, r.top() + 1, resources->RatingPngImageList.at(image));
    return;
  }
  QStyledItemDelegate::paint(Painter, option, Index);
}
