#pragma once

// The rows a report walks: a query read forward once, or held in memory with views of their own
// sort and filter, and the column names they are found by.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class TAdoDataSet;

// The column names of a query; names compare without regard to case.
class TReportColumns
{
public:
  explicit TReportColumns(QStringList Names);
  const QStringList &Names() const { return FNames; }
  // The first column of that name, -1 when there is none.
  int Find(const QString &Name) const;
  // The same for a name of static storage (a literal or a table's text), remembered by its address.
  int Find(const char *StaticName) const;

private:
  QStringList FNames;
  QHash<QString, int> FIndex;
  mutable QHash<const char *, int> FStaticIndex;
};

// The rows a report walks: a current row, the next one and one row back.
class TReportRows
{
public:
  virtual ~TReportRows() = default;
  virtual bool Eof() const = 0;
  virtual void Next() = 0;
  // One row back, so that the enclosing loop's next move lands on the first row of its next group.
  virtual void Prior() = 0;
  virtual QVariant Value(int Column) const = 0;
  virtual const TReportColumns &Columns() const = 0;

  // The value as text; empty for a null value and for a column the rows do not have.
  QString Text(int Column) const;
  QString Text(const QString &Name) const { return Text(Columns().Find(Name)); }
  QString Text(const char *StaticName) const { return Text(Columns().Find(StaticName)); }
};

// The rows of a query read forward once, in its order, keeping the row before the current one.
// At most Limit rows are seen. With Columns named, only those columns are read from the rows (the
// others read as null), so that a wide query costs only the columns a template shows.
class TReportCursor : public TReportRows
{
public:
  TReportCursor(TAdoDataSet &DataSet, int Limit = -1, const QStringList &Columns = {});
  bool Eof() const override;
  void Next() override;
  void Prior() override;
  QVariant Value(int Column) const override;
  const TReportColumns &Columns() const override { return *FColumns; }

private:
  void readRow();

  TAdoDataSet &FDataSet;
  std::shared_ptr<TReportColumns> FColumns;
  // The columns read from each row; empty: all of them.
  std::vector<int> FRead;
  int FLimit;
  int FPosition = 0;
  QVariantList FPrevious, FCurrent;
  bool FHasPrevious = false;
  bool FBack = false;
};

// The rows of a query held in memory, for templates that are not linear: several views over the
// same rows, each with its own sort and its own equality filter.
class TReportRowSet : public TReportRows
{
public:
  struct TFilterItem
  {
    int Column;
    QString Value;
  };

  // Reads the open dataset to its end (at most Limit rows).
  static std::unique_ptr<TReportRowSet> Read(TAdoDataSet &DataSet, int Limit = -1);

  bool Eof() const override { return FPosition >= qsizetype(FView.size()); }
  void Next() override;
  void Prior() override;
  QVariant Value(int Column) const override;
  const TReportColumns &Columns() const override { return *FColumns; }

  void First() { FPosition = 0; }
  int RowCount() const { return int(FView.size()); }
  // Sorts the view by a list "column ASC|DESC, ..." (numbers as numbers, texts without regard to
  // case, empty first) and stands on its first row. Raises std::runtime_error for a column the
  // rows do not have.
  void Sort(const QString &SortText);
  // The rows whose value of every item's column equals the item's value (as text, letter case
  // aside), in the order of the underlying rows; stands on the first of them.
  void SetFilter(std::vector<TFilterItem> Filter);
  const std::vector<TFilterItem> &Filter() const { return FFilter; }
  // A view over the same rows, unsorted and unfiltered.
  std::unique_ptr<TReportRowSet> Clone() const;

private:
  TReportRowSet() = default;

  // The rows of each value of a column (case-folded text), in the rows' order; made when a filter
  // first asks for the column and shared by the clones, so that a filter takes its rows from one
  // bucket instead of reading every row again.
  using TValueIndex = QHash<QString, std::vector<int>>;
  const std::vector<int> &rowsWithValue(int Column, const QString &Value) const;

  std::shared_ptr<const TReportColumns> FColumns;
  std::shared_ptr<const std::vector<QVariantList>> FRows;
  std::shared_ptr<QHash<int, TValueIndex>> FValueIndexes = std::make_shared<QHash<int, TValueIndex>>();
  std::vector<int> FView;
  std::vector<TFilterItem> FFilter;
  qsizetype FPosition = 0;
};

// An integer value; an empty, null or unreadable one is 0.
qint64 ReportInteger(const QString &Value);
