#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

class QComboBox;
class QPushButton;
class QRadioButton;
class TVXAContainer;

// "Track List Sorting": the three sort keys of the track list that is shown, the file browser's
// (mode 1, the "AFE" settings) or the database list's (mode 2). It writes the keys to the settings;
// the caller lets its container re-apply them.
class TFileListSortForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // Shows the keys of Container, or those stored for the mode when there is none.
  TFileListSortForm(const TVXAContainer *Container, QWidget *Parent = nullptr);

  // True when the user pressed OK and the keys were written.
  static bool Execute(const TVXAContainer *Container, QWidget *Parent = nullptr);

  int Mode() const { return FMode; }
  QComboBox *SortComboBox(int Key) const { return FSort[Key]; }
  QRadioButton *AscendingButton(int Key) const { return FAscending[Key]; }
  QRadioButton *DescendingButton(int Key) const { return FDescending[Key]; }
  QPushButton *OKButton() const { return FOK; }
  QPushButton *CancelButton() const { return FCancel; }
  // Writes the shown keys to the settings of the mode.
  void Save() const;

private:
  int FMode;
  QComboBox *FSort[3];
  QRadioButton *FAscending[3];
  QRadioButton *FDescending[3];
  QPushButton *FOK;
  QPushButton *FCancel;
};
