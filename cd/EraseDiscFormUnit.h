#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

class IBurnEngine;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

// "Erase CD-RW Disc": blanks the rewritable disc of an opened writer, fast (the table of contents
// only) or full, and lets the writer go afterwards.
class TEraseDiscForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TEraseDiscForm(IBurnEngine &Burner, QWidget *Parent);

  // Shows the dialog for the opened writer; true when the disc was erased.
  static bool Execute(IBurnEngine &Burner, QWidget *Parent);

  // Erases with the chosen options, shows the error when there is one, and closes the dialog.
  void OKButtonClick();
  bool Erased() const { return FErased; }

  QRadioButton *rbFastErase;
  QRadioButton *rbFullErase;
  QComboBox *cmbSpeed;
  QCheckBox *chbEjectAfter;
  QLabel *ProgressCaption;
  QProgressBar *ProgressBar;
  QLabel *ProgressLabel;
  QPushButton *OKButton;
  QPushButton *CancelButton;

protected:
  void done(int Result) override;

private:
  IBurnEngine &FBurner;
  bool FErasing = false;
  bool FErased = false;
};
