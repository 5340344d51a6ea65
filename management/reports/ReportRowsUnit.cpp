/*
 * Supplies the rows that a report loops over, in two forms behind one interface. TReportCursor
 * moves through an open dataset and keeps one earlier row, which is enough for loops over ordered
 * rows. TReportRowSet copies the rows into memory once; its views are lists of row numbers, so
 * sorting, filtering and cloning leave the shared rows alone. Both address columns by the numbers
 * that TReportColumns finds for a name, with -1 for an unknown one, which reads as an empty value.
 */
#include "management/reports/ReportRowsUnit.h"

#include "platform/AdoDataSet.h"

#include <QMetaType>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace {

// Null and empty text equal each other and come before other values. Two numbers compare as
// numbers, so 9 comes before 10; when either side is text, both compare as texts, where "10" comes
// before "9".
int compareValues(const QVariant &A, const QVariant &B)
{
  const bool nullA = A.isNull() || (A.typeId() == QMetaType::QString && A.toString().isEmpty());
  const bool nullB = B.isNull() || (B.typeId() == QMetaType::QString && B.toString().isEmpty());
  if (nullA || nullB)
    return nullA == nullB ? 0 : (nullA ? -1 : 1);
  const auto numeric = [](const QVariant &V) {
    switch (V.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool: return true;
    default: return false;
    }
  };
  if (numeric(A) && numeric(B)) {
    const double a = A.toDouble(), b = B.toDouble();
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  return QString::compare(A.toString(), B.toString(), Qt::CaseInsensitive);
}

std::shared_ptr<TReportColumns> columnsOf(TAdoDataSet &DataSet)
{
  QStringList names;
  for (int i = 0; i < DataSet.FieldCount(); ++i)
    names << DataSet.FieldName(i);
  return std::make_shared<TReportColumns>(names);
}

// The values stand in field order, so the column numbers made by columnsOf fit the list.
QVariantList rowOf(TAdoDataSet &DataSet)
{
  QVariantList row;
  row.reserve(DataSet.FieldCount());
  for (int i = 0; i < DataSet.FieldCount(); ++i)
    row << DataSet.Field(i);
  return row;
}

} // namespace

// An integer value; an empty, null or unreadable one is 0.
qint64 ReportInteger(const QString &Value)
{
  bool ok = false;
  // Whole numbers are tried first because a double cannot hold every 64-bit value exactly. Text
  // such as "3.7" fails here and is cut to 3 below.
  const qint64 number = Value.trimmed().toLongLong(&ok);
  if (ok)
    return number;
  const double real = Value.trimmed().toDouble(&ok);
  return ok ? qint64(real) : 0;
}

TReportColumns::TReportColumns(QStringList Names) : FNames(std::move(Names))
{
  // SQLite names a column of a nested join that another table of the join also has "name:1".
  static const QRegularExpression suffix(QStringLiteral(":\\d+$"));
  // The first column of a name wins: "Title" and "title:1" share the key "title", which keeps the
  // number of the first.
  for (int i = 0; i < FNames.size(); ++i) {
    const QString key = QString(FNames.at(i)).remove(suffix).toLower();
    if (!FIndex.contains(key))
      FIndex.insert(key, i);
  }
}

int TReportColumns::Find(const QString &Name) const { return FIndex.value(Name.toLower(), -1); }

int TReportColumns::Find(const char *StaticName) const
{
  // The key is the pointer, not the text, so a buffer reused for another name would find the old
  // column. A missing column is remembered as well, as -1.
  const auto known = FStaticIndex.constFind(StaticName);
  if (known != FStaticIndex.constEnd())
    return *known;
  const int column = Find(QString::fromLatin1(StaticName));
  FStaticIndex.insert(StaticName, column);
  return column;
}

QString TReportRows::Text(int Column) const
{
  if (Column < 0 || Eof())
    return QString();
  return Value(Column).toString();
}

// Takes the dataset's current row at once and keeps a reference to the dataset, which must outlive
// the cursor. Names that the query lacks are skipped; when none of them is found, whole rows are
// read.
TReportCursor::TReportCursor(TAdoDataSet &DataSet, int Limit, const QStringList &Columns)
    : FDataSet(DataSet), FColumns(columnsOf(DataSet)), FLimit(Limit)
{
  for (const QString &name : Columns) {
    const int column = FColumns->Find(name);
    if (column >= 0 && std::find(FRead.begin(), FRead.end(), column) == FRead.end())
      FRead.push_back(column);
  }
  // The dataset converts only these from its next row on; the current one it has read whole.
  if (!FRead.empty())
    FDataSet.SetColumnsToRead(FRead);
  readRow();
}

void TReportCursor::readRow()
{
  if (FDataSet.Eof() || (FLimit >= 0 && FPosition >= FLimit)) {
    FCurrent.clear();
  } else if (FRead.empty()) {
    FCurrent = rowOf(FDataSet);
  } else {
    // The list of two rows back is reused: its unread columns are null already.
    if (FCurrent.size() != FDataSet.FieldCount())
      FCurrent = QVariantList(FDataSet.FieldCount());
    for (const int column : FRead)
      FCurrent[column] = FDataSet.Field(column);
  }
}

bool TReportCursor::Eof() const
{
  // The kept row can be read even when the dataset has already reached its end.
  if (FBack)
    return false;
  return FDataSet.Eof() || (FLimit >= 0 && FPosition >= FLimit);
}

void TReportCursor::Next()
{
  // FCurrent still holds the row after the kept one, so returning to it must not move the dataset;
  // that would skip a row.
  if (FBack) {
    FBack = false;
    return;
  }
  if (Eof())
    return;
  FPrevious.swap(FCurrent);
  FHasPrevious = true;
  ++FPosition;
  // With a limit of 2, the second step sets FPosition to 2, which ends the rows, and the dataset
  // is not moved to a third row.
  if (FLimit < 0 || FPosition < FLimit)
    FDataSet.Next();
  readRow();
}

void TReportCursor::Prior()
{
  // Only the row before the current one is kept; a second step back stays where it is.
  if (FHasPrevious && !FBack)
    FBack = true;
}

QVariant TReportCursor::Value(int Column) const
{
  const QVariantList &row = FBack ? FPrevious : FCurrent;
  return Column >= 0 && Column < row.size() ? row.at(Column) : QVariant();
}

// Starts at the dataset's current row and moves the dataset past the last row taken. The view
// begins in the query's order.
std::unique_ptr<TReportRowSet> TReportRowSet::Read(TAdoDataSet &DataSet, int Limit)
{
  std::unique_ptr<TReportRowSet> set(new TReportRowSet);
  set->FColumns = columnsOf(DataSet);
  auto rows = std::make_shared<std::vector<QVariantList>>();
  while (!DataSet.Eof() && (Limit < 0 || int(rows->size()) < Limit)) {
    rows->push_back(rowOf(DataSet));
    DataSet.Next();
  }
  set->FRows = rows;
  set->FView.resize(rows->size());
  for (size_t i = 0; i < rows->size(); ++i)
    set->FView[i] = int(i);
  return set;
}

void TReportRowSet::Next()
{
  if (!Eof())
    ++FPosition;
}

void TReportRowSet::Prior()
{
  if (FPosition > 0)
    --FPosition;
}

QVariant TReportRowSet::Value(int Column) const
{
  if (Eof())
    return QVariant();
  const QVariantList &row = (*FRows)[size_t(FView[size_t(FPosition)])];
  return Column >= 0 && Column < row.size() ? row.at(Column) : QVariant();
}

// Later keys decide only between rows that are equal in the earlier ones: "artist, year DESC" puts
// the latest year first within each artist. Rows equal in all keys keep their present order. Only
// the current view is sorted, so a filter stays in force.
void TReportRowSet::Sort(const QString &SortText)
{
  std::vector<std::pair<int, bool>> keys;
  for (const QString &part : SortText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList words = part.simplified().split(QLatin1Char(' '));
    const int column = FColumns->Find(words.value(0));
    if (column < 0)
      throw std::runtime_error(
          QStringLiteral("The report rows have no column \"%1\"").arg(words.value(0)).toStdString());
    // A missing direction, or a word other than DESC, sorts upwards.
    keys.emplace_back(column, words.value(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) != 0);
  }
  const std::vector<QVariantList> &rows = *FRows;
  std::stable_sort(FView.begin(), FView.end(), [&](int A, int B) {
    for (const auto &[column, ascending] : keys) {
      const int c = compareValues(rows[size_t(A)].value(column), rows[size_t(B)].value(column));
      if (c != 0)
        return ascending ? c < 0 : c > 0;
    }
    return false;
  });
  FPosition = 0;
}

// Rebuilds the view from the underlying rows, so an earlier sort is lost; sort after filtering,
// not before. An empty list shows all rows again.
void TReportRowSet::SetFilter(std::vector<TFilterItem> Filter)
{
  FFilter = std::move(Filter);
  FView.clear();
  const std::vector<QVariantList> &rows = *FRows;
  if (FFilter.empty()) {
    FView.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
      FView[i] = int(i);
  } else {
    // The newest item is the innermost group's; its bucket holds the candidates.
    const TFilterItem &last = FFilter.back();
    for (const int i : rowsWithValue(last.Column, last.Value)) {
      const bool match = std::all_of(FFilter.begin(), FFilter.end() - 1, [&](const TFilterItem &Item) {
        return rows[size_t(i)].value(Item.Column).toString().compare(Item.Value, Qt::CaseInsensitive) == 0;
      });
      if (match)
        FView.push_back(i);
    }
  }
  FPosition = 0;
}

// Indexes all the rows, not just the view, so that clones with different filters can share the
// result. The rows do not change after Read, so an index stays valid once it is made.
const std::vector<int> &TReportRowSet::rowsWithValue(int Column, const QString &Value) const
{
  auto index = FValueIndexes->find(Column);
  if (index == FValueIndexes->end()) {
    TValueIndex buckets;
    const std::vector<QVariantList> &rows = *FRows;
    for (size_t i = 0; i < rows.size(); ++i)
      buckets[rows[i].value(Column).toString().toCaseFolded()].push_back(int(i));
    index = FValueIndexes->insert(Column, std::move(buckets));
  }
  static const std::vector<int> none;
  const auto bucket = index->constFind(Value.toCaseFolded());
  return bucket == index->constEnd() ? none : *bucket;
}

// Only the list of row numbers is the clone's own, so sorting or filtering it leaves this view and
// its position as they are.
std::unique_ptr<TReportRowSet> TReportRowSet::Clone() const
{
  std::unique_ptr<TReportRowSet> clone(new TReportRowSet);
  clone->FColumns = FColumns;
  clone->FRows = FRows;
  clone->FValueIndexes = FValueIndexes;
  clone->FView.resize(FRows->size());
  for (size_t i = 0; i < FRows->size(); ++i)
    clone->FView[i] = int(i);
  return clone;
}
