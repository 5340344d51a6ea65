#pragma once

// "Enqueue Random Tracks": a library/volume choice, a filter condition, a rating floor and a count,
// turned into the condition of the tracks to pick at random.

#include "ui/dialogs/DialogBaseFormUnit.h"

class QComboBox;
class QPushButton;
class TAdoConnection;
class TVXADropDownTree;
class TVXAFilterControl;
class TVXASpinEditXP;

// The eleven rating entries (no floor, then half a star to five stars) shown as rating pictures.
QComboBox *MakeRatingComboBox(QWidget *Parent);
// The volume chooser in check mode over the collection's libraries and volumes.
TVXADropDownTree *MakeVolumeChooser(QWidget *Parent, TAdoConnection *Connection);
// "(tblDetail.rating >= n)" with the rating byte of entry 1 to 10; empty for entry 0 or none.
QString RatingFloorCondition(int Entry);

class TRandomSongSelectionForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TRandomSongSelectionForm(TAdoConnection *Connection, QWidget *Parent = nullptr);

  // True on OK, with the condition and the count; otherwise false and Condition empty.
  static bool Execute(TAdoConnection *Connection, QString &Condition, int &MaxTracks, QWidget *Parent = nullptr);

  // Volumes, filter and rating floor, each left out when empty, joined by " AND ".
  QString GetCondition() const;
  // OK only with a condition: otherwise the user is told and the dialog stays.
  void done(int Result) override;

  TVXADropDownTree *VolumeTree() const { return FVolumes; }
  TVXAFilterControl *FilterControl() const { return FFilter; }
  TVXASpinEditXP *CountEdit() const { return FCount; }
  QComboBox *RatingList() const { return FRating; }
  QPushButton *OkButton() const { return FOk; }

private:
  void changed();

  TVXADropDownTree *FVolumes;
  TVXAFilterControl *FFilter;
  TVXASpinEditXP *FCount;
  QComboBox *FRating;
  QPushButton *FOk;
};
