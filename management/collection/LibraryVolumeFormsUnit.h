#pragma once

// The dialogs of libraries and volumes: new library, new volume, their properties, the library
// chooser, and the split of a volume's root folder. Each is shown modally by its Execute.
//
// The volume properties write nothing before OK: the root path moves, removals, additions and
// splits and the change of library are kept in the dialog and written in one transaction on OK,
// so that Cancel leaves the database as it was.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TLumoraDataModule;

namespace LibraryVolumeForms {
// The icons of libraries and volumes (positions are the stored IconIndex), into Box.
void FillIconBox(QComboBox *Box);
// OK of the new-library and new-volume dialogs: a name that is not empty and not listed
// (compared without regard to case).
bool IsNewName(const QString &Name, const QStringList &Listed);
} // namespace LibraryVolumeForms

// "New Library".
class TNewCollectionToolBaseForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TNewCollectionToolBaseForm(TLumoraDataModule &Module, QWidget *Parent = nullptr);
  // True when a library was inserted (browser event 89 sent).
  static bool Execute(TLumoraDataModule &Module, int &IconIndex, QString &LibraryName, QWidget *Parent = nullptr);
  // The OK step: inserts the library unless one of that name exists.
  bool Apply(int &IconIndex, QString &LibraryName);

  QComboBox *NameBox() const { return FName; }
  QComboBox *IconBox() const { return FIcon; }
  QPushButton *OkButton() const { return FOk; }

private:
  TLumoraDataModule &FModule;
  QComboBox *FName;
  QComboBox *FIcon;
  QPushButton *FOk;
  QStringList FListed;
};

// "New Volume".
class TNewVolumeDialogForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TNewVolumeDialogForm(TLumoraDataModule &Module, int LibraryId, QWidget *Parent = nullptr);
  // True when a volume was added (browser event 90 sent); the chosen icon is kept as "Last Icon"
  // whichever way the dialog closes.
  static bool Execute(TLumoraDataModule &Module, int LibraryId, int &IconIndex, QString &VolumeName,
                      QWidget *Parent = nullptr);
  int Apply(int &IconIndex, QString &VolumeName); // the new volume's id
  void StoreLastIcon();

  QComboBox *NameBox() const { return FName; }
  QComboBox *IconBox() const { return FIcon; }
  QPushButton *OkButton() const { return FOk; }

private:
  TLumoraDataModule &FModule;
  int FLibraryId;
  QComboBox *FName;
  QComboBox *FIcon;
  QPushButton *FOk;
  QStringList FListed;
};

// "Library Properties".
class TLibraryDialogBaseForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TLibraryDialogBaseForm(TLumoraDataModule &Module, int LibraryId, QWidget *Parent = nullptr);
  static void Execute(TLumoraDataModule &Module, int LibraryId, QWidget *Parent = nullptr);
  // The OK step; true when something changed (browser event 91 sent).
  bool Apply();

  QLineEdit *NameEdit() const { return FName; }
  QComboBox *IconBox() const { return FIcon; }
  QLabel *VolumesLabel() const { return FVolumes; }
  QLabel *TracksLabel() const { return FTracks; }

private:
  TLumoraDataModule &FModule;
  int FLibraryId;
  QString FOldName;
  int FOldIcon = 0;
  QLineEdit *FName;
  QComboBox *FIcon;
  QLabel *FVolumes;
  QLabel *FTracks;
};

// "Select Library".
class TSelectLibForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TSelectLibForm(TLumoraDataModule &Module, int ExcludedLibraryId, QWidget *Parent = nullptr);
  static bool Execute(TLumoraDataModule &Module, int ExcludedLibraryId, int &LibraryId, QWidget *Parent = nullptr);
  QComboBox *LibraryBox() const { return FLibraries; }
  int SelectedLibraryId() const; // -1 for none

private:
  QComboBox *FLibraries;
};

// "Split Volume Root": the folders of the volume's tracks below a root, and the roots that
// replace it for the focused level.
class TSplitRootsForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TSplitRootsForm(TLumoraDataModule &Module, const QString &RootPath, int VolumeId, QWidget *Parent = nullptr);
  // True on OK; the root row is replaced when two or more paths are listed.
  static bool Execute(TLumoraDataModule &Module, const QString &RootPath, int VolumeId, int VolumePathId,
                      QWidget *Parent = nullptr);
  // What OK would write: the listed paths when there are two or more, else nothing.
  QStringList NewRootPaths() const;

  QTreeWidget *Tree() const { return FTree; }
  QListWidget *List() const { return FList; }
  // The node of a path below the root ("Rock/A"); the top node for "".
  QTreeWidgetItem *NodeOf(const QString &RelativePath) const;

private:
  void FillList();
  QString FullPath(const QTreeWidgetItem *Node) const;

  QString FRoot;
  QTreeWidget *FTree;
  QListWidget *FList;
};

// "Volume Properties".
class TVolumeDialogBaseForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TVolumeDialogBaseForm(TLumoraDataModule &Module, int LibraryId, int VolumeId, QWidget *Parent = nullptr);
  static void Execute(TLumoraDataModule &Module, int LibraryId, int VolumeId, QWidget *Parent = nullptr);
  // The OK step: every collected change in one transaction; true when it was written.
  bool Apply();

  // A root path as the list shows it; the id is -1 for a path added in this dialog.
  struct TRootEntry
  {
    QString Path;
    int VolumePathId = -1;
    bool Removable = false;
  };
  const QList<TRootEntry> &Entries() const { return FEntries; }
  QListWidget *List() const { return FList; }
  QLineEdit *NameEdit() const { return FName; }
  QComboBox *IconBox() const { return FIcon; }
  QLabel *TracksLabel() const { return FTracks; }
  QLabel *CreatedLabel() const { return FCreated; }
  QAction *MoveAction() const { return FMove; }
  QAction *AddPathAction() const { return FAddPath; }
  QAction *SplitRootAction() const { return FSplit; }
  QAction *RemoveAction() const { return FRemove; }
  QAction *ChangeLibraryAction() const { return FChangeLibrary; }
  void SelectEntry(int Row);

  // The choosers the actions open; replaceable in tests. -1 or an empty text: cancelled.
  std::function<int()> PickVolume;
  std::function<QString()> PickFolder;
  std::function<int(int ExcludedLibraryId)> PickLibrary;
  // The split dialog on an entry: the paths that replace it (fewer than two: no change).
  std::function<QStringList(const QString &RootPath)> SplitRoot;

private:
  void moveToVolume();
  void addPath();
  void splitRoot();
  void removePath();
  void changeLibrary();
  void fillList();
  void updateActions();
  bool isRemovable(const QString &Path) const;
  void dropSelected();

  struct TMove
  {
    int VolumePathId;
    QString Path;
    int Volume;
  };

  TLumoraDataModule &FModule;
  int FLibraryId;
  int FVolumeId;
  int FNewLibraryId = -1;
  QString FOldName;
  int FOldIcon = 0;
  QList<TRootEntry> FEntries;
  QList<int> FDeleted; // stored rows that go on OK
  QList<TMove> FMoves;
  QLineEdit *FName;
  QComboBox *FIcon;
  QLabel *FTracks;
  QLabel *FCreated;
  QListWidget *FList;
  QAction *FMove;
  QAction *FAddPath;
  QAction *FSplit;
  QAction *FRemove;
  QAction *FChangeLibrary;
};
