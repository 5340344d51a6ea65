#pragma once

// "Remap Path": after music files were moved outside the program, the stored folder of every
// track below a source folder moves to the same place below a destination folder. The tracks go
// to the volume that covers the destination (else the source's), and the destination becomes one
// of that volume's root folders. Letter case counts, as it does in Linux file names.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TLumoraDataModule;

class TRemapPathForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TRemapPathForm(TLumoraDataModule &Module, QWidget *Parent = nullptr);
  // Shows the dialog and applies the remap on OK.
  static void Execute(TLumoraDataModule &Module, QWidget *Parent = nullptr);

  void SetSource(const QString &Folder);
  void SetDestination(const QString &Folder);
  // The volume the tracks go to; -1 when there is none.
  int TargetVolume() const;
  // The OK step: the destination becomes a root of the target volume, then the stored folders
  // and their volume change in one transaction; browser event 83 refreshes the views.
  void Apply();

  QLineEdit *SourceEdit() const { return FSource; }
  QLineEdit *DestinationEdit() const { return FDestination; }
  QLabel *StatusLabel() const { return FStatus; }
  QPushButton *OkButton() const { return FOk; }
  QPushButton *BrowseSourceButton() const { return FBrowseSource; }
  QPushButton *BrowseDestButton() const { return FBrowseDest; }

  // The folder choosers of the two "Browse..." buttons; replaceable in tests. Empty: cancelled.
  std::function<QString()> PickSource;
  std::function<QString(const QString &Start)> PickDestination;

private:
  void check();

  TLumoraDataModule &FModule;
  QLineEdit *FSource;
  QLineEdit *FDestination;
  QLabel *FStatus;
  QPushButton *FOk;
  QPushButton *FBrowseSource;
  QPushButton *FBrowseDest;
};
