#include "browser/album/SelectAlbumBaseFormUnit.h"

#include "browser/album/ViewAlbumContentsFormUnit.h"

#include "core/VXAClassHelperUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "ui/VXAHeaderPanelUnit.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TSelectAlbumBaseForm::TSelectAlbumBaseForm(TAdoConnection &Connection, const QList<int> &HighlightIds, QWidget *Parent)
  : TDialogBaseForm(Parent, QStringLiteral("SelectAlbumBaseForm")), FConnection(Connection), FHighlightIds(HighlightIds)
{
  setWindowTitle(QStringLiteral("Move Tracks to Album"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Move Tracks to Album"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select the album that the tracks should be moved to"));
  TopHeaderPanel()->SetExtraCaption(QStringLiteral("Select an album and click \"Details...\" to view its contents"));
  setMinimumSize(334, 302);
  resize(640, 460);

  // Below the header panel, which keeps its own place.
  QWidget *body = this;
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 12);
  auto *hint = new QLabel(QStringLiteral("The background colored items highlight the albums that contain the tracks that you want to move"),
                          body);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  auto *filterRow = new QHBoxLayout;
  auto *filterLabel = new QLabel(QStringLiteral("&Filter:"), body);
  FFilter = new QLineEdit(body);
  FFilter->setObjectName(QStringLiteral("FilterEdit"));
  filterLabel->setBuddy(FFilter);
  auto *apply = new QPushButton(QStringLiteral("Apply"), body);
  apply->setObjectName(QStringLiteral("ApplyButton"));
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(FFilter, 1);
  filterRow->addWidget(apply);
  layout->addLayout(filterRow);
  FList = new QTreeWidget(body);
  FList->setObjectName(QStringLiteral("VST"));
  FList->setHeaderLabels({QStringLiteral("Artist"), QStringLiteral("Album"), QStringLiteral("Tracks"), QStringLiteral("Length")});
  FList->setRootIsDecorated(false);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->header()->resizeSection(0, 214);
  FList->header()->resizeSection(1, 275);
  FList->header()->resizeSection(2, 60);
  layout->addWidget(FList, 1);
  auto *bottom = new QHBoxLayout;
  FDetails = new QPushButton(QStringLiteral("&Details..."), body);
  FDetails->setObjectName(QStringLiteral("DetailsButton"));
  FDetails->setToolTip(QStringLiteral("View  Album Contents"));
  FDetails->setEnabled(false);
  bottom->addWidget(FDetails);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, body);
  FOK = buttons->button(QDialogButtonBox::Ok);
  FOK->setEnabled(false);
  bottom->addWidget(buttons, 1);
  layout->addLayout(bottom);

  connect(apply, &QPushButton::clicked, this, &TSelectAlbumBaseForm::ApplyFilter);
  connect(FFilter, &QLineEdit::returnPressed, this, &TSelectAlbumBaseForm::ApplyFilter);
  connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] {
    FOK->setEnabled(SelectedAlbumId() != -1);
    FDetails->setEnabled(SelectedAlbumId() != -1);
  });
  connect(FDetails, &QPushButton::clicked, this, &TSelectAlbumBaseForm::ViewContents);
  connect(FList, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  ApplyFilter();
  DialogCreated();
}

void TSelectAlbumBaseForm::ApplyFilter()
{
  FList->clear();
  // The filter text matches anywhere in the name; it is a bound value, never part of the SQL.
  QString sql = QStringLiteral("SELECT DISTINCT tblAlbums.album_ID, tblAlbums.albumName, tblAlbums.AlbumArtist, tblAlbums.TotalItems, "
                               "tblAlbums.TotalLength FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.album_ID = tblDetail.album_id");
  QVariantList values;
  if (!FFilter->text().isEmpty()) {
    sql += QStringLiteral(" WHERE tblAlbums.albumName LIKE ?");
    values << QLatin1Char('%') + FFilter->text() + QLatin1Char('%');
  }
  sql += QStringLiteral(" ORDER BY tblAlbums.albumName");
  TAdoDataSet data(FConnection);
  data.Open(sql, values);
  QList<QTreeWidgetItem *> rows;
  for (; !data.Eof(); data.Next()) {
    auto *row = new QTreeWidgetItem({data.Field(2).toString(), data.Field(1).toString(), QString::number(data.Field(3).toInt()),
                                     TVXAClassHelper::FormatDuration(true, data.Field(4).toLongLong())});
    const int id = data.Field(0).toInt();
    row->setData(0, Qt::UserRole, id);
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    if (FHighlightIds.contains(id))
      for (int column = 0; column < 4; ++column)
        row->setBackground(column, palette().toolTipBase());
    rows << row;
  }
  FList->addTopLevelItems(rows);
  FOK->setEnabled(false);
  FDetails->setEnabled(false);
}

void TSelectAlbumBaseForm::ViewContents()
{
  const QTreeWidgetItem *row = FList->currentItem();
  if (row && row->isSelected())
    TViewAlbumContentsForm::ShowAlbumContentsOf(row->data(0, Qt::UserRole).toInt(), FConnection, this);
}

int TSelectAlbumBaseForm::SelectedAlbumId() const
{
  const QList<QTreeWidgetItem *> selected = FList->selectedItems();
  return selected.isEmpty() ? -1 : selected.first()->data(0, Qt::UserRole).toInt();
}

bool TSelectAlbumBaseForm::Execute(TAdoConnection &Connection, int &AlbumId, const QList<int> &HighlightIds, QWidget *Parent)
{
  AlbumId = -1;
  TSelectAlbumBaseForm form(Connection, HighlightIds, Parent);
  if (form.exec() != QDialog::Accepted || form.SelectedAlbumId() == -1)
    return false;
  AlbumId = form.SelectedAlbumId();
  return true;
}
