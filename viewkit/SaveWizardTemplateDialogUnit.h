#pragma once

// The one dialog through which every kind of XML template is listed, saved, loaded and deleted:
// the caller names the kind, the dialog lists that kind's templates and returns a file path and a
// description. Reading and writing the file is the caller's business.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QStringList>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The kinds of templates; each has a folder and the root "id" its files carry.
enum TWizardTemplateKind : quint8 {
  wtkNone = 0,
  wtkFileRename = 1,
  wtkUnused = 2,
  wtkColumns = 3, // the audio-file explorer's column sets
  wtkColumnsDBE = 4,
  wtkTagEditor = 5,
  wtkLanguage = 6,
  wtkActionScript = 7,
  wtkQuery = 8,
  wtkCustomItems = 9,
  wtkAudioCD = 10,
  wtkTracksEditor = 11,
  wtkAlbumBrowser = 12,
  wtkAdvancedSearch = 13,
  wtkSubtracks = 14,
  wtkDeviceSync = 15,
  wtkRipGrid = 16,
};

class TSaveWizardTemplateDialogForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // Folder: used for kind 8 only, in place of its own folder.
  TSaveWizardTemplateDialogForm(int Kind, bool Saving, const QString &Folder, QWidget *Parent = nullptr);

  // The modal dialogs: 1 on OK, 2 otherwise; FileName and Description are set on OK only. A save
  // of a kind without a folder answers 2 without showing anything.
  static int ExecuteLoad(int Kind, QString &FileName, const QString &Folder, QString &Description);
  static int ExecuteSave(int Kind, QString &FileName, const QString &Folder, QString &Description);
  // Appends caption and full path of every template of the kind, in list order.
  static void GetTemplateList(int Kind, QStringList &Captions, QStringList &FileNames,
                              const QString &Folder = QString());
  static QString GetTemplateDescription(const QString &FileName);
  // With a trailing "/"; empty for the kinds without a folder.
  static QString GetKindFolder(int Kind, const QString &Folder = QString());
  static QString GetKindIdentifier(int Kind);

  void FillTemplateList();
  QString GetSelectedFileName() const;
  QString GetTemplateFileName(int Index) const;
  // The path OK gives in save mode: the folder + the description made fit for a name + ".xml".
  QString TargetFileName() const;

  QTreeWidget *TemplatesListView() const { return FList; }
  QLineEdit *DescriptionEdit() const { return FDescription; }
  QLabel *WarningLabel() const { return FWarningLabel; }
  QPushButton *OKButton() const { return FOK; }
  QPushButton *DeleteButton() const { return FDelete; }
  QAction *DeleteAction() const { return FDeleteAction; }

private:
  void FilenameEditChange();
  void TemplatesListViewSelectItem();
  void DeleteActionExecute();
  void accept() override;

  int FKind;
  bool FSaving;
  QString FFolderArgument;
  QStringList FFiles;
  QTreeWidget *FList;
  QLabel *FDescriptionLabel;
  QLineEdit *FDescription;
  QLabel *FWarningImage;
  QLabel *FWarningLabel;
  QPushButton *FOK;
  QPushButton *FDelete;
  QAction *FDeleteAction;
};
