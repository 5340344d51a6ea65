#pragma once

// Where and how a playlist file is exported: folder, file name, type, relative paths, extended
// information.

#include "ui/dialogs/DialogBaseFormUnit.h"

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

class TExportPlaylistExForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TExportPlaylistExForm(QWidget *Parent = nullptr);

  // FileName is empty unless OK was pressed; FileType 1 M3U, 2 PLS.
  static void Execute(const QString &FirstFile, const QString &Folder, QString &FileName, bool &ExtendedInfo,
                      bool &RelativePaths, int &FileType, QWidget *Parent = nullptr);

  void SelectFolder(const QString &Folder);
  QString SelectedFolder() const;
  // The folder, the file name and the type's extension in lower case.
  QString GetTargetFileName() const;
  void JumpToFirstFile();
  // A new folder below the selected one; true when made and selected.
  bool AddFolder(const QString &Name);

  QLineEdit *FileNameEdit() const { return FFileName; }
  QComboBox *TypeList() const { return FType; }
  QCheckBox *RelativeCheck() const { return FRelative; }
  QCheckBox *ExtendedCheck() const { return FExtended; }
  QPushButton *OkButton() const { return FOk; }
  QLabel *WarningLabel() const { return FWarning; }
  QTreeView *FolderTree() const { return FFolders; }

  QString FirstFile;

private:
  void changed();
  static QString GetCategoryText(const QString &Category, int Index);

  QFileSystemModel *FModel;
  QTreeView *FFolders;
  QLineEdit *FFileName;
  QComboBox *FType;
  QCheckBox *FRelative;
  QCheckBox *FExtended;
  QLabel *FWarningPicture;
  QLabel *FWarning;
  QPushButton *FOk;
};
