/*
 * Keeps the grid's rows as lists of QVariant and turns the raw values into the text, picture, tint
 * and flags a view asks for. SetColumns has to come first, since appended rows are sized by the
 * current column count. Single cells are read and written through slotOf, which maps a cell
 * address to its place in the stored row; ColumnKind decides how the value is shown and whether it
 * takes an edit. A view's edit enters by setData, which stores it with SetCell and then emits
 * CellEdited, while code calling SetCell directly raises no CellEdited.
 */
#include "tageditor/grid/DataEnterModelUnit.h"

#include "core/text/L2ValueListsUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/trees/VXATreeHelperUnit.h"

#include <QApplication>
#include <QPalette>

namespace DataEnterModel {

using H = TVXAClassHelper;

} // namespace DataEnterModel

using namespace DataEnterModel;

TDataEnterModel::TDataEnterModel(QObject *Parent)
    : QAbstractTableModel(Parent), FReleaseTypes(std::make_unique<TReleaseTypeFields>()),
      FQualities(std::make_unique<TQualityTypeFields>()), FObscureLevels(std::make_unique<TObscureTypeFields>())
{}

// Defined here because the header only forward-declares the three value lists, and unique_ptr
// needs their complete types to delete them.
TDataEnterModel::~TDataEnterModel() = default;

// The rows go with the old columns, because a stored row's length and the place of its last three
// cells depend on the column count. A caller that wants to keep values has to copy them out by
// field id beforehand.
void TDataEnterModel::SetColumns(const QList<TGridColumn> &Columns)
{
  beginResetModel();
  // Columns past the 97th are cut off, so the highest column number is 96 and cannot collide with
  // kArtistsCell, which is 97.
  FColumns = Columns.mid(0, kGridMaxColumns);
  FKinds.clear();
  FFieldIndex.clear();
  for (int i = 0; i < FColumns.size(); ++i) {
    FKinds << TVXATreeHelper::GetColumnKind(FColumns.at(i).FieldId);
    // When a field id occurs twice, the first column wins.
    if (!FFieldIndex.contains(FColumns.at(i).FieldId))
      FFieldIndex.insert(FColumns.at(i).FieldId, i);
  }
  FRows.clear();
  endResetModel();
}

// An index outside the columns counts as ckOther, which has no text, no picture and no editor.
quint8 TDataEnterModel::ColumnKind(int Column) const
{
  return Column >= 0 && Column < FKinds.size() ? FKinds.at(Column) : quint8(ckOther);
}

// With 5 columns, address 3 is slot 3, address 98 becomes 5 + (98 - 97) = 6, and addresses 5 to 96
// give -1.
int TDataEnterModel::slotOf(int Index) const
{
  // A row keeps a cell per column, then the three row cells: columns a template lacks take no room.
  if (Index >= 0 && Index < FColumns.size())
    return Index;
  if (Index >= kArtistsCell && Index < kGridCellCount)
    return static_cast<int>(FColumns.size()) + (Index - kArtistsCell);
  return -1;
}

// The cells start as invalid QVariants, which read as 0 or an empty text. With 5 columns a row has
// 5 + (100 - 97) = 8 cells.
QList<QVariant> TDataEnterModel::newRow() const
{
  return QList<QVariant>(FColumns.size() + (kGridCellCount - kArtistsCell));
}

QVariant TDataEnterModel::Cell(int Row, int Index) const
{
  const int slot = slotOf(Index);
  if (Row < 0 || Row >= FRows.size() || slot < 0)
    return {};
  return FRows.at(Row).at(slot);
}

void TDataEnterModel::SetCell(int Row, int Index, QVariant Value)
{
  const int slot = slotOf(Index);
  if (Row < 0 || Row >= FRows.size() || slot < 0)
    return;
  FRows[Row][slot] = std::move(Value);
  // The three row cells have no column in a view, so no dataChanged goes out for them. After a
  // bulk fill with signals blocked, AllCellsChanged can tell the views once, when signals are on
  // again.
  if (Index < FColumns.size() && !signalsBlocked())
    emit dataChanged(index(Row, Index), index(Row, Index));
}

void TDataEnterModel::AppendRow()
{
  const int row = static_cast<int>(FRows.size());
  beginInsertRows({}, row, row);
  FRows.append(newRow());
  FChecks.append(true);
  endInsertRows();
}

void TDataEnterModel::AppendRows(int Count)
{
  if (Count <= 0)
    return;
  const int row = static_cast<int>(FRows.size());
  // Qt counts the last row in: with 3 rows and a Count of 2 the new range is 3 to 4. A Count of 0
  // would put the last row before the first, hence the return above.
  beginInsertRows({}, row, row + Count - 1);
  FRows.reserve(row + Count);
  for (int i = 0; i < Count; ++i) {
    FRows.append(newRow());
    FChecks.append(true);
  }
  endInsertRows();
}

void TDataEnterModel::AllCellsChanged()
{
  if (!FRows.isEmpty() && !FColumns.isEmpty())
    emit dataChanged(index(0, 0), index(static_cast<int>(FRows.size()) - 1, static_cast<int>(FColumns.size()) - 1));
}

void TDataEnterModel::SetCheckable(bool On)
{
  beginResetModel();
  FCheckable = On;
  FChecks = QList<bool>(FRows.size(), true);
  endResetModel();
}

void TDataEnterModel::SetAllChecked(bool On)
{
  FChecks = QList<bool>(FRows.size(), On);
  if (!FRows.isEmpty() && !FColumns.isEmpty())
    emit dataChanged(index(0, 0), index(static_cast<int>(FRows.size()) - 1, 0), {Qt::CheckStateRole});
}

// The rows must have been copied under the same columns, as their cells are found by slot.
void TDataEnterModel::SetRows(const QList<QList<QVariant>> &Rows)
{
  beginResetModel();
  FRows = Rows;
  // Existing check marks stay with their row numbers, and rows beyond them start checked: two
  // marks grown to four rows keep their values and gain two true ones.
  FChecks.resize(FRows.size(), true);
  endResetModel();
}

void TDataEnterModel::RemoveRowAt(int Row)
{
  if (Row < 0 || Row >= FRows.size())
    return;
  beginRemoveRows({}, Row, Row);
  FRows.removeAt(Row);
  FChecks.removeAt(Row);
  endRemoveRows();
}

void TDataEnterModel::ClearRows()
{
  beginResetModel();
  FRows.clear();
  FChecks.clear();
  endResetModel();
}

int TDataEnterModel::rowCount(const QModelIndex &Parent) const
{
  return Parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TDataEnterModel::columnCount(const QModelIndex &Parent) const
{
  return Parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

// For numbers, lengths, qualities and release types a value below 1 means none, so an empty cell
// stays blank instead of showing 0.
QString TDataEnterModel::DisplayText(int Row, int Column) const
{
  const QVariant cell = Cell(Row, Column);
  switch (ColumnKind(Column)) {
  case ckText: return cell.toString();
  case ckNumber: return cell.toInt() >= 1 ? QString::number(cell.toInt()) : QString();
  case ckRating: return StarsText(H::ByteToRatingValue(static_cast<quint8>(cell.toInt())));
  case ckQuality: {
    const int code = cell.toInt();
    return code >= 1 && code < FQualities->Count() ? FQualities->GetText(code) : QString();
  }
  case ckReleaseType: {
    const int code = cell.toInt();
    return code >= 1 && code < FReleaseTypes->Count() ? FReleaseTypes->GetText(code) : QString();
  }
  case ckLength: {
    const int seconds = cell.toInt();
    return seconds >= 1 ? H::FormatDuration(seconds >= 3600, seconds) : QString();
  }
  case ckObscure: {
    const int level = H::ByteToRatingValue(static_cast<quint8>(cell.toInt()));
    return level >= 1 && level < FObscureLevels->Count() ? FObscureLevels->GetText(level) : QString();
  }
  default: return QString();
  }
}

QVariant TDataEnterModel::data(const QModelIndex &Index, int Role) const
{
  if (!Index.isValid())
    return {};
  switch (Role) {
  case Qt::DisplayRole:
    // A rating is its picture alone.
    return ColumnKind(Index.column()) == ckRating ? QString() : DisplayText(Index.row(), Index.column());
  case Qt::EditRole: return Cell(Index.row(), Index.column());
  case Qt::CheckStateRole:
    if (FCheckable && Index.column() == 0)
      return IsChecked(Index.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
  case Qt::DecorationRole: {
    const QPixmap picture = CellPicture(Index.row(), Index.column());
    return picture.isNull() ? QVariant() : QVariant(picture);
  }
  case Qt::BackgroundRole:
    if (IsCellLocked(Index.row(), Index.column()))
      return QColor(255, 239, 239);
    return {};
  case Qt::ForegroundRole:
    // Several artists show their display form greyed: they are edited as a list.
    if (Index.column() == IndexOfField(QStringLiteral("cn_artist")) && Cell(Index.row(), kMultipleArtistsCell).toBool())
      return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    return {};
  case Qt::TextAlignmentRole:
    if (ColumnKind(Index.column()) == ckNumber)
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  default: return {};
  }
}

bool TDataEnterModel::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
  // The check box comes first because it does not use the edit role. It also works in a column of
  // kind ckOther, and it raises no CellEdited.
  if (Index.isValid() && Role == Qt::CheckStateRole && FCheckable && Index.column() == 0) {
    FChecks[Index.row()] = Value.toInt() == Qt::Checked;
    emit dataChanged(Index, Index, {Qt::CheckStateRole});
    return true;
  }
  if (!Index.isValid() || Role != Qt::EditRole || ColumnKind(Index.column()) == ckOther)
    return false;
  SetCell(Index.row(), Index.column(), Value);
  emit CellEdited(Index.row(), Index.column());
  return true;
}

QPixmap TDataEnterModel::CellPicture(int Row, int Column) const
{
  const TResourceDataModule *resources = ResourceDataModule();
  if (!resources)
    return {};
  const int value = Cell(Row, Column).toInt();
  // The list's size is tested besides the range, so a shorter picture list yields no picture
  // instead of an access past its end.
  const auto pick = [](const QList<QPixmap> &List, int Index, int Lowest, int Highest) {
    return Index >= Lowest && Index <= Highest && Index < List.size() ? List.at(Index) : QPixmap();
  };
  switch (ColumnKind(Column)) {
  case ckRating: return pick(resources->RatingPngImageList, H::ByteToRatingValue(quint8(value)), 1, 10);
  case ckQuality: return pick(resources->QualityPngImageList, value, 1, 5);
  case ckReleaseType: return pick(resources->ReleaseTypePngImageList, value, 1, 12);
  case ckObscure: return pick(resources->PopularityPngImageList, H::ByteToRatingValue(quint8(value)), 1, 10);
  default: return {};
  }
}

Qt::ItemFlags TDataEnterModel::flags(const QModelIndex &Index) const
{
  Qt::ItemFlags f = QAbstractTableModel::flags(Index);
  // Without the editable flag a view opens no editor, which is how a locked cell refuses input.
  if (Index.isValid() && ColumnKind(Index.column()) != ckOther && !IsCellLocked(Index.row(), Index.column()))
    f |= Qt::ItemIsEditable;
  if (Index.isValid() && FCheckable && Index.column() == 0)
    f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant TDataEnterModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
  if (Orientation == Qt::Horizontal && Section >= 0 && Section < FColumns.size()) {
    if (Role == Qt::DisplayRole)
      return TFieldEditorTemplateManager::ColumnCaption(FColumns.at(Section).FieldId);
    if (Role == Qt::DecorationRole)
      if (const QPixmap icon = TFieldEditorTemplateManager::ColumnIcon(FColumns.at(Section).FieldId); !icon.isNull())
        return icon;
  }
  return QAbstractTableModel::headerData(Section, Orientation, Role);
}

// Two steps make one star: 7 steps give three stars and the half sign, 1 step the half sign alone,
// 0 or less nothing.
QString TDataEnterModel::StarsText(int Steps)
{
  if (Steps <= 0)
    return QString();
  return QString(Steps / 2, QChar(0x2605)) + (Steps % 2 ? QStringLiteral("\u00BD") : QString());
}

bool TDataEnterModel::IsComboKind(quint8 Kind)
{
  return Kind == ckRating || Kind == ckQuality || Kind == ckReleaseType || Kind == ckObscure;
}
