/*
 * Lets the user limit a random choice of tracks by volume, filter and rating, and turns that into
 * an SQL condition and a maximum count. GetCondition builds the text from the widgets; done calls
 * it to refuse an OK without any limit, and Execute calls it again for the result. The three free
 * functions at the top also serve other code, and the rating box and RatingFloorCondition must
 * agree on what an entry index means.
 */
#include "playlists/dialogs/RandomSongSelectionFormUnit.h"

#include "browser/filters/VXADropDownTreeUnit.h"
#include "browser/filters/VXAFilterControlUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/MessageBoxService.h"
#include "playlists/dialogs/PlaylistDialogPartsUnit.h"
#include "viewkit/query/QueryControllerUnit.h"
#include "viewkit/query/QueryFieldClassesUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QComboBox *MakeRatingComboBox(QWidget *Parent)
{
  auto *box = new QComboBox(Parent);
  box->setObjectName(QStringLiteral("RatingComboBoxEx"));
  const TResourceDataModule *resources = ResourceDataModule();
  box->setIconSize(QSize(80, 16));
  // The index is the number of half stars, 0 to 10. An entry without a picture shows the figure
  // instead, so index 7 reads 3.5.
  for (int entry = 0; entry <= 10; ++entry) {
    if (resources && entry < resources->RatingPngImageList.size())
      box->addItem(QIcon(resources->RatingPngImageList.at(entry)), QString());
    else
      box->addItem(QString::number(entry / 2.0));
  }
  return box;
}

TVXADropDownTree *MakeVolumeChooser(QWidget *Parent, TAdoConnection *Connection)
{
  auto *tree = new TVXADropDownTree(Parent);
  tree->setObjectName(QStringLiteral("VXATreeCombo"));
  // A null connection still gives a usable control, just without volumes loaded.
  if (Connection)
    tree->LoadVolumes(*Connection);
  tree->HideAllVolumesEntry();
  return tree;
}

QString RatingFloorCondition(int Entry)
{
  // Entry 0, no stars, and -1, nothing selected, both mean no lower limit and give an empty text,
  // which GetCondition leaves out.
  if (Entry < 1 || Entry > 10)
    return {};
  return QStringLiteral("(tblDetail.rating >= %1)").arg(TVXAClassHelper::RatingToByteValue(Entry));
}

TRandomSongSelectionForm::TRandomSongSelectionForm(TAdoConnection *Connection, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("RandomSongSelectionForm"))
{
  setWindowTitle(QStringLiteral("Enqueue Random Tracks"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Enqueue Random Tracks"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Enter the Lib/Vol and/or Filter you would like to use."));
  TopHeaderPanel()->SetExtraCaption(QStringLiteral("Please note that only available tracks will be enqueued"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 8);
  auto *grid = new QGridLayout;
  FVolumes = MakeVolumeChooser(this, Connection);
  grid->addWidget(new QLabel(QStringLiteral("Lib./Volume:"), this), 0, 0);
  grid->addWidget(FVolumes, 0, 1, 1, 3);
  FFilter = new TVXAFilterControl(this);
  FFilter->setObjectName(QStringLiteral("VXAFilterControl"));
  FFilter->Init(true);
  grid->addWidget(new QLabel(QStringLiteral("Filter"), this), 1, 0);
  grid->addWidget(FFilter, 1, 1, 1, 3);
  FCount = MakeCountEdit(this, QStringLiteral("TracksVXASpinEditXP"), 0, 9999, 20);
  grid->addWidget(new QLabel(QStringLiteral("Select max"), this), 2, 0);
  grid->addWidget(FCount, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("tracks."), this), 2, 2);
  FRating = MakeRatingComboBox(this);
  FRating->setCurrentIndex(0);
  grid->addWidget(new QLabel(QStringLiteral("At least"), this), 3, 0);
  grid->addWidget(FRating, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("stars."), this), 3, 2);
  grid->setColumnStretch(3, 1);
  layout->addLayout(grid);
  layout->addStretch(1);
  FOk = AddOkCancelRow(*this, *layout);
  FFilter->SetOnEnter([this] { changed(); });
  connect(FCount, &TVXASpinEditXP::Change, this, [this] { changed(); });
  changed();
  resize(560, 340);
  DialogCreated();
}

// The box allows 0, but a choice of 0 tracks is pointless, so OK is disabled until the count is at
// least 1.
void TRandomSongSelectionForm::changed() { FOk->setEnabled(FCount->Value() > 0); }

QString TRandomSongSelectionForm::GetCondition() const
{
  // Parts without a limit are left out, so that no stray AND appears. With just a rating chosen,
  // the result is the rating condition alone; with nothing chosen it is empty.
  QStringList parts;
  if (const QString volumes = FVolumes->GetVolumeFilterSQL(); !volumes.isEmpty())
    parts << volumes;
  if (std::unique_ptr<TAbstractQueryField> field = FFilter->GetQueryField()) {
    QString text;
    TQueryController::GetFieldSQL(std::move(field), text);
    if (!text.isEmpty())
      parts << text;
  }
  if (const QString rating = RatingFloorCondition(FRating->currentIndex()); !rating.isEmpty())
    parts << rating;
  return parts.join(QStringLiteral(" AND "));
}

// Returning without calling the base method keeps the dialog open with its entries intact. Cancel
// skips the check and always closes.
void TRandomSongSelectionForm::done(int Result)
{
  if (Result == QDialog::Accepted && GetCondition().isEmpty()) {
    MessageDlg(
        QStringLiteral("Please specify the argument(s) to select \rthe tracks you would like to randomly enqueue."),
        mtInformation, TMsgDlgButtons(mbOK));
    return;
  }
  TDialogBaseForm::done(Result);
}

bool TRandomSongSelectionForm::Execute(TAdoConnection *Connection, QString &Condition, int &MaxTracks, QWidget *Parent)
{
  // Cleared first, so a cancelled dialog leaves Condition empty, while MaxTracks keeps the
  // caller's value.
  Condition.clear();
  TRandomSongSelectionForm form(Connection, Parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  // The form still exists after exec, so its widgets can be read here. The check in done means
  // that this text is not empty.
  Condition = form.GetCondition();
  MaxTracks = form.CountEdit()->Value();
  return true;
}
