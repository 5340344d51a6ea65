/*
 * Runs a modal dialog in which the user picks one album from a list read from the database.
 * Execute builds the form on the stack, and the constructor ends by calling ApplyFilter, so the
 * list is filled before the dialog shows. ApplyFilter rebuilds the rows from a query and keeps the
 * album id in column 0 under Qt::UserRole, where SelectedAlbumId and ViewContents read it. Letters
 * typed in the list go through eventFilter to IncrementalSearch, which moves the selection and
 * filters nothing. Execute takes the result from the selection after the dialog closes, with -1
 * for no album.
 */
#include "browser/album/SelectAlbumBaseFormUnit.h"

#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/ViewAlbumContentsFormUnit.h"

#include "core/text/L2TranslationUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// In SelectMode the passed ids are dropped, so ApplyFilter colours no row. The connection is kept
// as a reference and must outlive the form.
TSelectAlbumBaseForm::TSelectAlbumBaseForm(TAdoConnection &Connection, const QList<int> &HighlightIds, QWidget *Parent,
                                           const TSelectAlbumOptions &Options)
    : TDialogBaseForm(Parent, QStringLiteral("SelectAlbumBaseForm")), FConnection(Connection),
      FHighlightIds(Options.SelectMode ? QList<int>() : HighlightIds)
{
  const QString title = Options.SelectMode ? GetMiscString(99) : QStringLiteral("Move Tracks to Album");
  setWindowTitle(title);
  TopHeaderPanel()->SetTitle(title);
  TopHeaderPanel()->SetInfoCaption(
      Options.SelectMode ? GetMiscString(100) : QStringLiteral("Select the album that the tracks should be moved to"));
  TopHeaderPanel()->SetExtraCaption(QStringLiteral("Select an album and click \"Details...\" to view its contents"));
  setMinimumSize(334, 302);
  resize(640, 460);

  // Below the header panel, which keeps its own place.
  QWidget *body = this;
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 12);
  FHint = new QLabel(
      QStringLiteral("The background colored items highlight the albums that contain the tracks that you want to move"),
      body);
  FHint->setObjectName(QStringLiteral("HighlightHintLabel"));
  FHint->setWordWrap(true);
  FHint->setVisible(!Options.SelectMode);
  layout->addWidget(FHint);
  auto *filterRow = new QHBoxLayout;
  auto *filterLabel = new QLabel(QStringLiteral("&Filter:"), body);
  FFilter = new QLineEdit(body);
  FFilter->setObjectName(QStringLiteral("FilterEdit"));
  filterLabel->setBuddy(FFilter);
  FApply = new QPushButton(QStringLiteral("Apply"), body);
  FApply->setObjectName(QStringLiteral("ApplyButton"));
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(FFilter, 1);
  filterRow->addWidget(FApply);
  layout->addLayout(filterRow);
  FList = new QTreeWidget(body);
  FList->setObjectName(QStringLiteral("VST"));
  FList->setHeaderLabels(
      {QStringLiteral("Artist"), QStringLiteral("Album"), QStringLiteral("Tracks"), QStringLiteral("Length")});
  FList->setRootIsDecorated(false);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->header()->resizeSection(0, 214);
  FList->header()->resizeSection(1, 275);
  FList->header()->resizeSection(2, 60);
  FList->header()->resizeSection(3, 60);
  FList->header()->setSectionResizeMode(2, QHeaderView::Fixed);
  FList->header()->setSectionResizeMode(3, QHeaderView::Fixed);
  FList->header()->setStretchLastSection(false);
  // Lets eventFilter see the list's key presses before the tree handles them.
  FList->installEventFilter(this);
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
  FCancel = buttons->button(QDialogButtonBox::Cancel);
  // Kept for reject(): a disabled Cancel button alone would not stop Escape.
  FNoCancel = Options.NoCancel;
  if (Options.NoCancel) {
    FCancel->setEnabled(false);
    // Qt heeds the removed title bar hints only with CustomizeWindowHint. Changing the flags hides
    // a visible window, so this is done before exec shows the form.
    setWindowFlags(
        (windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint)) |
        Qt::CustomizeWindowHint);
  }
  bottom->addWidget(buttons, 1);
  layout->addLayout(bottom);

  connect(FApply, &QPushButton::clicked, this, &TSelectAlbumBaseForm::ApplyFilter);
  // The list already shows the filter as it stands: Apply waits for another text.
  connect(FFilter, &QLineEdit::textChanged, this,
          [this](const QString &Text) { FApply->setEnabled(Text != FAppliedFilter); });
  // Return calls ApplyFilter even while Apply is disabled, which reads the albums again with the
  // same text.
  connect(FFilter, &QLineEdit::returnPressed, this, &TSelectAlbumBaseForm::ApplyFilter);
  connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] {
    FOK->setEnabled(SelectedAlbumId() != -1);
    FDetails->setEnabled(SelectedAlbumId() != -1);
  });
  connect(FDetails, &QPushButton::clicked, this, &TSelectAlbumBaseForm::ViewContents);
  connect(FList, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Setting a text enables Apply through textChanged; the ApplyFilter call that follows records
  // the text as applied and disables the button again.
  FFilter->setText(Options.FilterText);
  ApplyFilter();
  DialogCreated();
}

void TSelectAlbumBaseForm::ApplyFilter()
{
  FList->clear();
  // The filter is the typed text as it stands, anywhere in the name and without regard to case:
  // "%" and "_" are letters here, not patterns.
  const QString filter = FFilter->text();
  // Compared with each later edit: after "live" is applied, typing "lives" enables Apply and going
  // back to "live" disables it.
  FAppliedFilter = filter;
  FApply->setEnabled(false);
  TAdoDataSet data(FConnection);
  TAlbumViewDataModule::OpenAlbumsWithTracks(data);
  // Rows are gathered first and added in one call, so the tree is updated once and not for each
  // album.
  QList<QTreeWidgetItem *> rows;
  for (; !data.Eof(); data.Next()) {
    if (!filter.isEmpty() && !data.Field(1).toString().contains(filter, Qt::CaseInsensitive))
      continue;
    // The query gives id, album, artist, track count and length, in that order; the list shows the
    // artist first, so field 2 goes to column 0 and field 1 to column 1.
    auto *row =
        new QTreeWidgetItem({data.Field(2).toString(), data.Field(1).toString(), QString::number(data.Field(3).toInt()),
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
  // No row is selected after a rebuild, so both buttons wait for a new choice.
  FOK->setEnabled(false);
  FDetails->setEnabled(false);
}

// The current row can be unselected, for instance after a Ctrl+click on it, so both states are
// checked before the contents are shown.
void TSelectAlbumBaseForm::ViewContents()
{
  const QTreeWidgetItem *row = FList->currentItem();
  if (row && row->isSelected())
    TViewAlbumContentsForm::ShowAlbumContents(QString(), row->data(0, Qt::UserRole).toInt(), FConnection, this);
}

int TSelectAlbumBaseForm::SelectedAlbumId() const
{
  const QList<QTreeWidgetItem *> selected = FList->selectedItems();
  return selected.isEmpty() ? -1 : selected.first()->data(0, Qt::UserRole).toInt();
}

// QDialog brings Escape and a close request here too; returning without the base call keeps the
// dialog open.
void TSelectAlbumBaseForm::reject()
{
  if (!FNoCancel)
    TDialogBaseForm::reject();
}

// The search starts at the top each time, so a longer text refines the match: with "Blue" above
// "Blood", "bl" selects "Blue" and "blo" selects "Blood". Without a match the selection stays as
// it was.
bool TSelectAlbumBaseForm::IncrementalSearch(const QString &Typed)
{
  if (Typed.isEmpty())
    return false;
  for (int i = 0; i < FList->topLevelItemCount(); ++i) {
    QTreeWidgetItem *row = FList->topLevelItem(i);
    const QString name = row->text(1);
    // A name matches when it begins with the typed text; a longer text never matches a shorter name.
    if (!name.isEmpty() && name.startsWith(Typed, Qt::CaseInsensitive)) {
      // This also selects the row, which enables OK and Details through itemSelectionChanged.
      FList->setCurrentItem(row);
      FList->scrollToItem(row);
      return true;
    }
  }
  return false;
}

bool TSelectAlbumBaseForm::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FList && Event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(Event);
    const QString text = key->text();
    // Arrow keys have no text, and Enter, Tab and Escape have an unprintable one, so they keep
    // their normal effect, as do Ctrl and Alt shortcuts.
    if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      // "b" and then "l" 300 ms later search for "bl"; after 700 ms the "l" starts a new text.
      if (!FLastKey.isValid() || FLastKey.elapsed() > 600)
        FTyped.clear();
      FTyped += text;
      FLastKey.start();
      IncrementalSearch(FTyped);
      // The key is used up even without a match, so the tree's own keyboard search does not move
      // the selection as well.
      return true;
    }
  }
  return TDialogBaseForm::eventFilter(Watched, Event);
}

bool TSelectAlbumBaseForm::Execute(TAdoConnection &Connection, int &AlbumId, const QList<int> &HighlightIds,
                                   QWidget *Parent)
{
  return Execute(Connection, AlbumId, HighlightIds, TSelectAlbumOptions(), Parent);
}

bool TSelectAlbumBaseForm::Execute(TAdoConnection &Connection, int &AlbumId, const QList<int> &HighlightIds,
                                   const TSelectAlbumOptions &Options, QWidget *Parent)
{
  // Set first, so the caller never keeps an old id when the dialog is cancelled.
  AlbumId = -1;
  TSelectAlbumBaseForm form(Connection, HighlightIds, Parent, Options);
  if (form.exec() != QDialog::Accepted || form.SelectedAlbumId() == -1)
    return false;
  AlbumId = form.SelectedAlbumId();
  return true;
}
