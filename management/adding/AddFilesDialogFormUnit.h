#pragma once

// "Add Files To Database": the user checks folders of the file system, picks the audio file types
// and the volume that receives the files, and gets back the folder list for the new-file scan.

#include "management/AddFilesModelUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QIdentityProxyModel>

#include <functional>

class QComboBox;
class QDialogButtonBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTimer;
class QTreeView;
class QTreeWidget;
class TFileVolumeList;
class TLumoraDataModule;

// The folders of the file system with tri-state check boxes; the marks live in a
// TFolderCheckStates, so folders loaded later below a checked one come up checked.
class TCheckableFolderModel : public QIdentityProxyModel
{
  Q_OBJECT

public:
  explicit TCheckableFolderModel(QObject *Parent = nullptr);

  QFileSystemModel *FileSystem() const { return FFileSystem; }
  TFolderCheckStates &States() { return FStates; }
  QString PathOf(const QModelIndex &Index) const;
  QModelIndex IndexOf(const QString &Folder) const;
  void SetState(const QString &Folder, Qt::CheckState State);

  QVariant data(const QModelIndex &Index, int Role) const override;
  bool setData(const QModelIndex &Index, const QVariant &Value, int Role) override;
  Qt::ItemFlags flags(const QModelIndex &Index) const override;

private:
  QStringList loadedChildren(const QString &Folder) const;
  void announce(const QModelIndex &Index);

  QFileSystemModel *FFileSystem;
  TFolderCheckStates FStates;
};

class TAddFilesDialogForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TAddFilesDialogForm(QWidget *Parent, TLumoraDataModule &Module);
  ~TAddFilesDialogForm() override;

  // True on OK; Folders then holds one item per chosen folder. InitialFolder, when given, is
  // checked at the start.
  static bool Execute(TLumoraDataModule &Module, TFileVolumeList &Folders, const QString &InitialFolder,
                      QWidget *Parent = nullptr);

  // Opens the options dialog at a page; unset, the Options button is disabled.
  static inline std::function<void(int Page)> ShowOptions;
  // Whether a folder lies on a removable or optical drive.
  std::function<bool(const QString &Folder)> IsRemovable;

  void SetInitialFolder(const QString &Folder);
  void SetTargetVolume(int VolumeId);
  int TargetVolume() const { return FVolumeId; }
  // Checks the chosen folders and, when none is refused, stores the file types and the volume's
  // paths and fills Folders. False (with the error shown) keeps the dialog open.
  bool Validate(TFileVolumeList &Folders);

  TCheckableFolderModel *FolderModel() const { return FModel; }
  QTreeView *FolderTree() const { return FTree; }
  QTreeWidget *TypeList() const { return FTypes; }
  QLabel *VolumeLabel() const { return FVolumeLabel; }
  QPushButton *SelectVolumeButton() const { return FSelectVolume; }
  QDialogButtonBox *Buttons() const { return FButtons; }
  // The folder box above the tree: a place to pick, or a folder to type (Enter goes there).
  QComboBox *PlacesBox() const { return FPlaces; }

private:
  void selectVolume();
  void goToPlace(int Index);
  bool goToFolder(const QString &Folder);
  // Makes Index the current folder, its parents open, and keeps it in sight.
  void showCurrent(const QModelIndex &Index);
  void keepCurrentInSight();
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void accept() override;

  TLumoraDataModule &FModule;
  TFileVolumeList *FResult = nullptr;
  int FVolumeId = -1;
  bool FKeepInSight = false;
  QTimer *FSightTimer = nullptr;
  TCheckableFolderModel *FModel;
  QTreeView *FTree;
  QComboBox *FPlaces;
  QTreeWidget *FTypes;
  QLabel *FVolumeLabel;
  QPushButton *FSelectVolume;
  QPushButton *FOptions;
  QDialogButtonBox *FButtons;
};
