#pragma once

// "Enqueue Similar Tracks": how many tracks of the artists related to a track to enqueue.

#include "database/DatabaseSqlHelpers.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

class QPushButton;
class TVXASpinEditXP;

class TEnqueueSimiliarForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TEnqueueSimiliarForm(QWidget *Parent = nullptr);

  // True on OK, with the query of the similar tracks of DetailId and the count; otherwise false
  // and Sql empty.
  static bool Execute(TSqlCondition &Sql, int &MaxTracks, int DetailId, QWidget *Parent = nullptr);

  // The tracks one of whose artists is related (by the relation types of the artist information)
  // to an artist of the track DetailId.
  static TSqlCondition SimilarTracksQuery(int DetailId);

  TVXASpinEditXP *CountEdit() const { return FCount; }
  QPushButton *OkButton() const { return FOk; }

private:
  TVXASpinEditXP *FCount;
  QPushButton *FOk;
};
