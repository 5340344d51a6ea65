#pragma once

// The grid tag editor's rows: one row of cells per item, the columns taken from a column template;
// what a cell shows, and which cells the row's file cannot hold.

#include "tageditor/templates/FieldEditorTemplateManagerUnit.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>

#include <functional>
#include <memory>

class TObscureTypeFields;
class TQualityTypeFields;
class TReleaseTypeFields;

// A row's cells are addressed 0 to 99: one per column (at most 97), then the row's artists in
// their stored form, whether it has several artists, and its id. Only the columns the template
// has take room.
inline constexpr int kGridCellCount = 100;
inline constexpr int kGridMaxColumns = 97;
inline constexpr int kArtistsCell = 97;
inline constexpr int kMultipleArtistsCell = 98;
inline constexpr int kRowIdCell = 99;

class TDataEnterModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  explicit TDataEnterModel(QObject *Parent = nullptr);
  ~TDataEnterModel() override;

  void SetColumns(const QList<TGridColumn> &Columns);
  const QList<TGridColumn> &Columns() const { return FColumns; }
  // The first column of that field id, -1 when none.
  int IndexOfField(const QString &FieldId) const { return FFieldIndex.value(FieldId, -1); }
  quint8 ColumnKind(int Column) const;

  QVariant Cell(int Row, int Index) const;
  void SetCell(int Row, int Index, QVariant Value);
  void AppendRow();
  // Appends Count empty rows at once.
  void AppendRows(int Count);
  // Tells the views that any cell may have changed.
  void AllCellsChanged();
  void RemoveRowAt(int Row);
  void ClearRows();

  int rowCount(const QModelIndex &Parent = {}) const override;
  int columnCount(const QModelIndex &Parent = {}) const override;
  QVariant data(const QModelIndex &Index, int Role) const override;
  bool setData(const QModelIndex &Index, const QVariant &Value, int Role) override;
  Qt::ItemFlags flags(const QModelIndex &Index) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

  // Rows with a check box (CD ripping): new rows are checked.
  void SetCheckable(bool On);
  bool Checkable() const { return FCheckable; }
  bool IsChecked(int Row) const { return Row >= 0 && Row < FChecks.size() && FChecks.at(Row); }
  void SetAllChecked(bool On);

  // Every cell of every row, and putting such a copy back (the undo snapshot).
  QList<QList<QVariant>> Rows() const { return FRows; }
  void SetRows(const QList<QList<QVariant>> &Rows);

  // The text a cell shows.
  QString DisplayText(int Row, int Column) const;
  // The picture a rating, quality, release-type or obscure cell shows; null when none.
  QPixmap CellPicture(int Row, int Column) const;
  // A rating of Steps half stars as stars.
  static QString StarsText(int Steps);
  // The kinds whose cells choose among pictures: rating, quality, release type, obscure.
  static bool IsComboKind(quint8 Kind);
  // Cells the row's file cannot hold: they take no edit and are tinted.
  void SetCellLockTest(std::function<bool(int Row, int Column)> Test) { FLockTest = std::move(Test); }
  bool IsCellLocked(int Row, int Column) const { return FLockTest && FLockTest(Row, Column); }

signals:
  // A cell editor stored a value.
  void CellEdited(int Row, int Column);

private:
  QList<TGridColumn> FColumns;
  QList<quint8> FKinds;
  QHash<QString, int> FFieldIndex;
  QList<QList<QVariant>> FRows;
  QList<bool> FChecks;
  bool FCheckable = false;
  std::function<bool(int, int)> FLockTest;
  int slotOf(int Index) const;
  QList<QVariant> newRow() const;
  std::unique_ptr<TReleaseTypeFields> FReleaseTypes;
  std::unique_ptr<TQualityTypeFields> FQualities;
  std::unique_ptr<TObscureTypeFields> FObscureLevels;
};
