/*
 * Fills a modal list with one kind of entry and writes a rename or a deletion to the data module
 * as soon as its button is pressed, so Exit has nothing left to commit. LoadList copies the
 * entries into FRows and showRows mirrors them in FModel; the two stay parallel, so the view's
 * current row number indexes both. A change goes to the data module first, then to FRows and the
 * model. The mode number, 1 to 3, selects the captions, the message texts and the data module
 * calls.
 */
#include "infobrowser/editing/ArtistManagementFormUnit.h"

#include "core/text/L2TranslationUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace ArtistManagementFormUnit_cpp {

// Caption and info text come in pairs, one pair for each mode; only the artists' pair is named and
// LoadList computes the others from it. kMiscExtra serves all three modes.
enum : int { kMiscExtra = 200, kMiscArtistsCaption = 201, kMiscArtistsText = 202 };

// Returned by reference, so that SetNameInput can assign to it and RenameActionExecute can test
// whether it is set.
TArtistManagementForm::TNameInput &nameInput()
{
  static TArtistManagementForm::TNameInput input;
  return input;
}

struct TKindTexts
{
  const char *InputTitle;
  const char *Prompt;
  const char *TakenTitle;
  const char *TakenText;
};
// In the order of TMode and indexed with the mode minus 1: mmPublishers (2) takes the second row.
// A new mode needs its row at the matching place.
constexpr TKindTexts kKindTexts[] = {
    {"Enter new artist name", "Artist:", "Artistname already exist",
     "An artist with that name already exist, choose a different name."},
    {"Enter new publisher name", "Publisher:", "Publishername already exist",
     "A publisher with that name already exist, choose a different name."},
    {"Enter new country name", "Country:", "Countryname already exist",
     "A country with that name already exist, choose a different name."},
};

} // namespace ArtistManagementFormUnit_cpp

using namespace ArtistManagementFormUnit_cpp;

void TArtistManagementForm::SetNameInput(TNameInput Input) { nameInput() = std::move(Input); }

TArtistManagementForm::TArtistManagementForm(TMIBDataModule &Data, TMode Mode, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("ArtistManagementForm")), FData(Data), FMode(Mode)
{
  resize(420, 460);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  FModel = new QStandardItemModel(0, 1, this);
  FList = new QTreeView(this);
  FList->setObjectName(QStringLiteral("VST"));
  FList->setModel(FModel);
  FList->setHeaderHidden(true);
  FList->setRootIsDecorated(false);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(FList, 1);
  auto *buttons = new QHBoxLayout;
  FRename = new QPushButton(QStringLiteral("Rename"), this);
  FRename->setObjectName(QStringLiteral("RenameButton"));
  FDelete = new QPushButton(QStringLiteral("Delete"), this);
  FDelete->setObjectName(QStringLiteral("DeleteButton"));
  auto *exit = new QPushButton(QStringLiteral("Exit"), this);
  exit->setObjectName(QStringLiteral("ExitButton"));
  buttons->addWidget(FRename);
  buttons->addWidget(FDelete);
  buttons->addStretch(1);
  buttons->addWidget(exit);
  layout->addLayout(buttons);
  connect(FRename, &QPushButton::clicked, this, &TArtistManagementForm::RenameActionExecute);
  connect(FDelete, &QPushButton::clicked, this, &TArtistManagementForm::DeleteActionExecute);
  connect(exit, &QPushButton::clicked, this, &QDialog::accept);
  // The view gets its selection model from setModel above, so this connection has to come after
  // it.
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, &TArtistManagementForm::updateButtons);
  DialogCreated();
  // Comes last because it fills the model and, through updateButtons, touches both buttons.
  LoadList();
}

void TArtistManagementForm::Manage(TMIBDataModule &Data, int Mode, QWidget *Parent)
{
  // A number outside the modes is pulled to the nearest one (0 lists artists, 7 lists countries),
  // which keeps the mode a valid index for kKindTexts and the captions.
  TArtistManagementForm form(Data, TMode(std::clamp(Mode, 1, 3)), Parent);
  form.exec();
}
void TArtistManagementForm::ManageArtists(TMIBDataModule &Data, QWidget *Parent) { Manage(Data, mmArtists, Parent); }
void TArtistManagementForm::ManagePublishers(TMIBDataModule &Data, QWidget *Parent)
{
  Manage(Data, mmPublishers, Parent);
}
void TArtistManagementForm::ManageCountries(TMIBDataModule &Data, QWidget *Parent)
{
  Manage(Data, mmCountries, Parent);
}

void TArtistManagementForm::LoadList()
{
  // Two texts for each mode: artists use 201 and 202, publishers 203 and 204, countries 205 and
  // 206.
  const int caption = kMiscArtistsCaption + 2 * (int(FMode) - 1);
  setWindowTitle(GetMiscString(caption));
  TopHeaderPanel()->SetTitle(GetMiscString(caption));
  TopHeaderPanel()->SetInfoCaption(GetMiscString(caption + 1));
  TopHeaderPanel()->SetExtraCaption(GetMiscString(kMiscExtra));
  FRows.clear();
  for (const TMIBDataModule::TManagedEntry &entry : FData.GetManagedEntries(int(FMode)))
    FRows.append({entry.Id, entry.Name, entry.InUse});
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseSensitive);
  // FRows itself is sorted, before the rows are shown, so that row numbers agree between it and
  // the model. Names that compare equal keep the order in which the data module gave them.
  std::stable_sort(FRows.begin(), FRows.end(),
                   [&](const TRow &A, const TRow &B) { return collator.compare(A.Name, B.Name) < 0; });
  showRows();
}

void TArtistManagementForm::showRows()
{
  FModel->removeRows(0, FModel->rowCount());
  // Gray is only a color here: an entry in use stays selectable, because it may still be renamed.
  const QColor gray = palette().color(QPalette::Disabled, QPalette::Text);
  for (const TRow &row : FRows) {
    auto *item = new QStandardItem(row.Name);
    if (row.InUse)
      item->setForeground(gray);
    FModel->appendRow(item);
  }
  // Emptying the model drops the current row, so after a reload both buttons are off until a row
  // is focused.
  updateButtons();
}

void TArtistManagementForm::FocusRow(int Row)
{
  FList->setCurrentIndex(FModel->index(Row, 0));
  updateButtons();
}

void TArtistManagementForm::updateButtons()
{
  const int row = FList->currentIndex().isValid() ? FList->currentIndex().row() : -1;
  FRename->setEnabled(row >= 0 && row < FRows.size());
  FDelete->setEnabled(row >= 0 && row < FRows.size() && !FRows.at(row).InUse);
}

// The entry's own id does not count as taken, so confirming the unchanged name passes the check
// for artists; for the other kinds the id is handed to the data module's check.
bool TArtistManagementForm::nameTaken(const QString &Name, int OwnId)
{
  switch (FMode) {
  case mmArtists: {
    const int id = FData.GetArtistID(Name, false);
    return id > 0 && id != OwnId;
  }
  case mmPublishers: return FData.LabelNameTaken(Name, OwnId);
  case mmCountries: return FData.CountryNameTaken(Name, OwnId);
  }
  return false;
}

void TArtistManagementForm::RenameActionExecute()
{
  const int row = FList->currentIndex().isValid() ? FList->currentIndex().row() : -1;
  if (row < 0 || row >= FRows.size())
    return;
  const TKindTexts &texts = kKindTexts[int(FMode) - 1];
  TRow &entry = FRows[row];
  const QString name = nameInput()
                           ? nameInput()(QLatin1String(texts.InputTitle), QLatin1String(texts.Prompt), entry.Name, this)
                           : QInputDialog::getText(this, QLatin1String(texts.InputTitle), QLatin1String(texts.Prompt),
                                                   QLineEdit::Normal, entry.Name);
  // Cancelling and clearing the box both give an empty text, so an entry can never be renamed to
  // nothing.
  if (name.isEmpty())
    return;
  if (nameTaken(name, entry.Id)) {
    QMessageBox::warning(this, QLatin1String(texts.TakenTitle), QLatin1String(texts.TakenText));
    return;
  }
  if (FMode == mmArtists)
    FData.RenameArtist(entry.Id, name);
  else if (FMode == mmPublishers)
    FData.RenameLabel(entry.Id, name);
  else
    FData.RenameCountry(entry.Id, name);
  // The renamed row keeps its place; the list is sorted again only by the next LoadList.
  entry.Name = name;
  FModel->item(row)->setText(name);
}

void TArtistManagementForm::DeleteActionExecute()
{
  const int row = FList->currentIndex().isValid() ? FList->currentIndex().row() : -1;
  // Repeats the button's conditions, since this method is public and can be called while the
  // button is disabled.
  if (row < 0 || row >= FRows.size() || FRows.at(row).InUse)
    return;
  const int id = FRows.at(row).Id;
  if (FMode == mmArtists)
    FData.DeleteArtist(id);
  else if (FMode == mmPublishers)
    FData.DeleteLabel(id);
  else
    FData.DeleteCountry(id);
  FRows.removeAt(row);
  FModel->removeRow(row);
  // The selection model moves the current index while the row is still being removed, when row
  // numbers do not yet match FRows. The state is therefore computed again once both lists agree.
  updateButtons();
}
