#pragma once

// "Select Track": the collection's tracks with a search box; the user picks one or more and OK
// hands back their track ids.

#include "ui/DialogBaseFormUnit.h"

#include <QAbstractTableModel>

#include <vector>

class QLineEdit;
class QTableView;
class TAdoConnection;
class TIntegerList;

// The tracks whose artist, title or album hold the search text, read a page at a time as the
// list is scrolled.
class TSelectDBTrackModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  explicit TSelectDBTrackModel(TAdoConnection &Connection, QObject *Parent = nullptr);
  static constexpr int kPageSize = 200;

  void SetFilter(const QString &Text);
  int DetailId(int Row) const { return FRows[size_t(Row)].Id; }

  int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  bool canFetchMore(const QModelIndex &Parent) const override;
  void fetchMore(const QModelIndex &Parent) override;

private:
  struct TRow
  {
    int Id = -1;
    QString Artist, Title, Album;
  };
  TAdoConnection &FConnection;
  QString FFilter;
  std::vector<TRow> FRows;
  bool FAtEnd = false;
};

class TSelectDBTrackForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TSelectDBTrackForm(TAdoConnection &Connection, QWidget *Parent = nullptr);

  // Empties DetailIds and, on OK, fills it with the chosen tracks' ids; true on OK.
  static bool Execute(TAdoConnection &Connection, TIntegerList &DetailIds, QWidget *Parent = nullptr);

  QLineEdit *SearchEdit() const { return FSearch; }
  QTableView *TrackList() const { return FList; }
  TSelectDBTrackModel *Tracks() const { return FModel; }
  // The selected rows' track ids in list order.
  void GetSelectedIds(TIntegerList &DetailIds) const;

private:
  QLineEdit *FSearch;
  QTableView *FList;
  TSelectDBTrackModel *FModel;
};
