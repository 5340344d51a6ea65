/*
 * Asks for a maximum number of tracks and, on OK, hands back that number with the query for the
 * tracks similar to a given one. The dialog runs no query itself; the caller gets the condition
 * and the limit as two separate values.
 */
#include "playlists/dialogs/EnqueueSimiliarFormUnit.h"

#include "viewkit/PLSDataModuleUnit.h"
#include "playlists/dialogs/PlaylistDialogPartsUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TEnqueueSimiliarForm::TEnqueueSimiliarForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("EnqueueSimiliarForm"))
{
  setWindowTitle(QStringLiteral("Enqueue Similar Tracks"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Enqueue Similar Tracks"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select the maximum number of similar tracks to be enqueued"));
  TopHeaderPanel()->SetExtraCaption(QStringLiteral("Please note that only available tracks will be enqueued"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 8);
  auto *row = new QHBoxLayout;
  FCount = MakeCountEdit(this, QStringLiteral("TracksVXASpinEditXP"), 1, 9999, 50);
  row->addWidget(new QLabel(QStringLiteral("Select max"), this));
  row->addWidget(FCount);
  row->addWidget(new QLabel(QStringLiteral("tracks."), this));
  row->addStretch(1);
  layout->addLayout(row);
  layout->addStretch(1);
  FOk = AddOkCancelRow(*this, *layout);
  resize(460, 200);
  DialogCreated();
}

// Static and apart from the dialog, so the query can be had without asking the user.
TSqlCondition TEnqueueSimiliarForm::SimilarTracksQuery(int DetailId)
{
  return TPLSDataModule::SimilarTracksQuery(DetailId);
}

bool TEnqueueSimiliarForm::Execute(TSqlCondition &Sql, int &MaxTracks, int DetailId, QWidget *Parent)
{
  // Emptied before the dialog opens, so Cancel leaves no old query behind. MaxTracks, in contrast,
  // keeps the caller's value on Cancel.
  Sql = TSqlCondition();
  TEnqueueSimiliarForm form(Parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  Sql = SimilarTracksQuery(DetailId);
  MaxTracks = form.CountEdit()->Value();
  return true;
}
