#pragma once

// "Import Music Information Browser data": the information data file and the kinds to import.

#include "management/jobs/MIBExportDataUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class TMIBImportDialogForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TMIBImportDialogForm(QWidget *Parent = nullptr);

  // Shows the dialog; on Import (QDialog::Accepted) fills FileName and Options.
  static int Execute(QString &FileName, TMIBImportOptions &Options, QWidget *Parent = nullptr);

  QLineEdit *FileNameEdit() const { return FFileNameEdit; }
  QListWidget *ImportCheckListBox() const { return FList; }
  QPushButton *ImportButton() const { return FImport; }
  QPushButton *BrowseButton() const { return FBrowse; }
  TMIBImportOptions Options() const;

private:
  void updateImportButton();
  void browse();

  QLineEdit *FFileNameEdit;
  QPushButton *FBrowse;
  QListWidget *FList;
  QPushButton *FImport;
  QPushButton *FCancel;
};
