/*
 * Lists the tracks of tblDetail in a dialog with a search box and returns the ids of the selected
 * ones. Typing calls SetFilter(), which empties the model and reads the first page; the view then
 * asks canFetchMore() and fetchMore() for further pages as the user scrolls. FRows holds what is
 * loaded so far, and its size is also the offset of the next page. Execute() runs the dialog and
 * collects the ids through GetSelectedIds().
 */
#include "management/SelectDBTrackFormUnit.h"

#include "core/IntegerListUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "ui/VXAHeaderPanelUnit.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

TSelectDBTrackModel::TSelectDBTrackModel(TAdoConnection &Connection, QObject *Parent)
  : QAbstractTableModel(Parent), FConnection(Connection)
{
  SetFilter(QString());
}

void TSelectDBTrackModel::SetFilter(const QString &Text)
{
  // The filter, the rows and the end mark change together inside the reset. The first page is
  // fetched only after endResetModel(), because fetchMore() announces an insert of its own, which
  // must not be nested in a reset.
  beginResetModel();
  FFilter = Text.trimmed();
  FRows.clear();
  // Without this, fetchMore() would return at once when the previous list had been read to its
  // end.
  FAtEnd = false;
  endResetModel();
  fetchMore(QModelIndex());
}

bool TSelectDBTrackModel::canFetchMore(const QModelIndex &Parent) const { return !Parent.isValid() && !FAtEnd; }

void TSelectDBTrackModel::fetchMore(const QModelIndex &Parent)
{
  if (Parent.isValid() || FAtEnd)
    return;
  // The search text is a bound value: its "%" and "_" match themselves.
  QString sql = QStringLiteral("SELECT detail_id, artist, title, album FROM tblDetail");
  QVariantList values;
  if (!FFilter.isEmpty()) {
    QString pattern = FFilter;
    // The backslash is doubled first; done later, it would double the ones just put before "%" and
    // "_". The text 50%_a ends up as the pattern %50\%\_a%.
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('%'), QLatin1String("\\%")).replace(QLatin1Char('_'), QLatin1String("\\_"));
    pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
    sql += QStringLiteral(" WHERE artist LIKE ? ESCAPE '\\' OR title LIKE ? ESCAPE '\\' OR album LIKE ? ESCAPE '\\'");
    values << pattern << pattern << pattern;
  }
  // The unique detail_id settles the order of tracks with equal artist and title. Without it their
  // order could differ between two queries, and a page boundary could repeat or drop a track.
  sql += QStringLiteral(" ORDER BY artist, title, detail_id LIMIT %1 OFFSET %2").arg(kPageSize).arg(FRows.size());
  // The page is read completely before the insert is announced, so a query that throws leaves the
  // rows and the view in step.
  std::vector<TRow> page;
  TAdoDataSet data(FConnection);
  data.Open(sql, values);
  for (; !data.Eof(); data.Next())
    page.push_back({data.Field(0).toInt(), data.Field(1).toString(), data.Field(2).toString(), data.Field(3).toString()});
  // A short page is the last one. With exactly 400 matches the second page is still full, so a
  // third query, which finds nothing, sets the end.
  FAtEnd = int(page.size()) < kPageSize;
  // An empty page must not be announced: the range's last row would lie before its first.
  if (page.empty())
    return;
  // The last row is inclusive: with 200 rows loaded, a page of 50 is announced as 200 to 249.
  beginInsertRows(QModelIndex(), int(FRows.size()), int(FRows.size() + page.size()) - 1);
  FRows.insert(FRows.end(), page.begin(), page.end());
  endInsertRows();
}

// A table has nothing below its cells, so a valid parent gives 0 here and in columnCount().
int TSelectDBTrackModel::rowCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : int(FRows.size()); }

int TSelectDBTrackModel::columnCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : 3; }

QVariant TSelectDBTrackModel::data(const QModelIndex &Index, int Role) const
{
  if (!Index.isValid() || Role != Qt::DisplayRole)
    return {};
  const TRow &row = FRows[size_t(Index.row())];
  switch (Index.column()) {
  case 0:
    return row.Artist;
  case 1:
    return row.Title;
  default:
    return row.Album;
  }
}

QVariant TSelectDBTrackModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
    return {};
  static const char *const kCaptions[] = {"Artist", "Title", "Album"};
  return Section >= 0 && Section < 3 ? QString::fromLatin1(kCaptions[Section]) : QVariant();
}

TSelectDBTrackForm::TSelectDBTrackForm(TAdoConnection &Connection, QWidget *Parent)
  : TDialogBaseForm(Parent, QStringLiteral("SelectDBTrackForm"))
{
  setWindowTitle(QStringLiteral("Select Track"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Select Track"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Choose the tracks of the collection to enqueue."));
  setFixedSize(560, 480);
  FSearch = new QLineEdit(this);
  FSearch->setObjectName(QStringLiteral("SearchEdit"));
  FSearch->setPlaceholderText(QStringLiteral("Search artist, title or album"));
  FSearch->setClearButtonEnabled(true);
  FSearch->setGeometry(12, 72, width() - 24, 26);
  FModel = new TSelectDBTrackModel(Connection, this);
  FList = new QTableView(this);
  FList->setObjectName(QStringLiteral("TrackList"));
  FList->setModel(FModel);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->verticalHeader()->hide();
  FList->horizontalHeader()->setStretchLastSection(true);
  FList->setColumnWidth(0, 160);
  FList->setColumnWidth(1, 200);
  FList->setGeometry(12, 106, width() - 24, 320);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  buttons->setGeometry(12, 438, width() - 24, 30);
  QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
  ok->setEnabled(false);
  // The selection model comes into being with setModel(), so this connection has to follow it.
  connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, ok,
          [this, ok] { ok->setEnabled(FList->selectionModel()->hasSelection()); });
  connect(FSearch, &QLineEdit::textChanged, FModel, &TSelectDBTrackModel::SetFilter);
  connect(FList, &QTableView::doubleClicked, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  DialogCreated();
}

void TSelectDBTrackForm::GetSelectedIds(TIntegerList &DetailIds) const
{
  QModelIndexList rows = FList->selectionModel()->selectedRows();
  // selectedRows() does not promise list order, so the rows are sorted: selecting row 5 and then
  // row 2 gives the ids of 2 and 5.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex &A, const QModelIndex &B) { return A.row() < B.row(); });
  // Ids are added to what DetailIds already holds; Execute() empties it beforehand.
  for (const QModelIndex &row : rows)
    DetailIds.Add(FModel->DetailId(row.row()));
}

bool TSelectDBTrackForm::Execute(TAdoConnection &Connection, TIntegerList &DetailIds, QWidget *Parent)
{
  DetailIds.Clear();
  TSelectDBTrackForm form(Connection, Parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  form.GetSelectedIds(DetailIds);
  return true;
}
