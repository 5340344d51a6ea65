#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TManagementDataModule;

// "Remove Items": asks whether items go from the database only or from the computer too (files go
// to the trash), and for albums and folders whether every file of the folder goes with them. It
// only asks; the caller removes. Each Execute returns mrOk or mrCancel.
class TRemoveItemsForm : public QDialog
{
  Q_OBJECT

public:
  explicit TRemoveItemsForm(QWidget *Parent = nullptr);

  // Flag in: true preselects "from the computer too"; out on OK: database only.
  static int ExecuteForTracks(int Count, bool &Flag, QWidget *Parent = nullptr);
  // AllFolderFiles reports the option box also after Cancel.
  static int ExecuteForAlbum(TManagementDataModule *Management, int AlbumId, bool &DatabaseOnly, bool &AllFolderFiles,
                             QWidget *Parent = nullptr);
  // AllFolderFiles is false after Cancel.
  static int ExecuteForFolder(int Count, bool &DatabaseOnly, bool &AllFolderFiles, QWidget *Parent = nullptr);
  static int ExecuteForAlbums(bool &DatabaseOnly, QWidget *Parent = nullptr);
  // A plain confirmation: the choice is shown by neither radio button and Flag keeps the preselection.
  static int ExecuteForPlaylistEntries(int Count, bool &Flag, QWidget *Parent = nullptr);
  static int ExecuteForDatabase(bool &Flag, QWidget *Parent = nullptr);
  // Flag in: false preselects the second choice.
  static int ExecuteForServerDatabase(bool &Flag, QWidget *Parent = nullptr);

  QLabel *QueryLabel() const { return FQueryLabel; }
  QRadioButton *FileAndDBRadioButton() const { return FFileAndDB; }
  QRadioButton *DBOnlyRadioButton() const { return FDBOnly; }
  QCheckBox *OptionCheckBox() const { return FOption; }
  QPushButton *OKButton() const { return FOK; }
  QPushButton *CancelButton() const { return FCancel; }

  // The option box is usable only while the files go too.
  void CheckHandler();

private:
  int showModal();
  // The two-choice questions: Flag out on OK is "the first choice (database only) is checked".
  static int askChoice(const QString &Question, const QString &First, const QString &Second, bool SecondPreselected,
                       bool ShowChoices, bool &Flag, QWidget *Parent);

  QLabel *FQueryLabel;
  QRadioButton *FFileAndDB;
  QRadioButton *FDBOnly;
  QCheckBox *FOption;
  QPushButton *FOK;
  QPushButton *FCancel;
};
