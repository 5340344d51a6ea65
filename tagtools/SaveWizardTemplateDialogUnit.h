#pragma once

// The shared dialog through which wizards and editors load and save their templates: a list of the
// templates of one kind and a description field.

#include "ui/DialogBaseFormUnit.h"

#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

// Template kinds and their folders below the user's templates.
enum TWizardTemplateKind : int {
  wtkColumns = 3,
  wtkTagEditor = 5,
  wtkQuery = 8,
  wtkAlbumBrowser = 12,
  wtkAdvancedSearch = 13,
};

class TSaveWizardTemplateDialogForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TSaveWizardTemplateDialogForm(int Kind, bool Saving, const QString &Folder, QWidget *Parent = nullptr);

  // The modal dialogs; 1 on OK. Folder: where the templates are listed and saved, empty for the
  // kind's own folder.
  static int ExecuteLoad(int Kind, QString &FileName, const QString &Folder, QString &Description);
  static int ExecuteSave(int Kind, QString &FileName, const QString &Folder, QString &Description);
  static void GetTemplateList(int Kind, QStringList &Captions, QStringList &FileNames, const QString &Folder = QString());
  static QString GetTemplateDescription(const QString &FileName);
  static QString GetKindFolder(int Kind);


  QListWidget *TemplateList() const { return FList; }
  QLineEdit *DescriptionEdit() const { return FDescription; }
  QPushButton *OKButton() const { return FOK; }
  QString ChosenFile() const;

private:
  void accept() override;

  int FKind;
  bool FSaving;
  QString FFolder;
  QStringList FFiles;
  QListWidget *FList;
  QLineEdit *FDescription;
  QPushButton *FOK;
};
