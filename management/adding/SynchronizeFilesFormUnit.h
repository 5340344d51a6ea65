#pragma once

// "Synchronize Folders": the user picks library folders, the audio file types and the options of
// a synchronisation. The options dialog uses it to pick several folders (FolderOnly) and path
// remapping to pick one (PickOne).

#include "ui/dialogs/DialogBaseFormUnit.h"

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QHBoxLayout;
class QTreeWidget;
class QTreeWidgetItem;
class TFileVolumeList;
class TFolderTreeBinding;
class TLumoraDataModule;

class TSynchronizeFilesForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TSynchronizeFilesForm(QWidget *Parent, TLumoraDataModule &Module, bool FolderOnly, bool PickOne);

  // True on OK; Folders then holds the chosen folders with their volumes. Folders passed in are
  // checked at the start.
  static bool Execute(TLumoraDataModule &Module, TFileVolumeList &Folders, bool FolderOnly, bool PickOne,
                      QWidget *Parent = nullptr);

  void CheckFolders(const TFileVolumeList &Folders);
  // The chosen folders, and on OK the settings.
  void GetFolders(TFileVolumeList &Folders) const;
  void StoreSettings() const;

  QTreeWidget *FolderTree() const { return FTree; }
  QTreeWidget *TypeList() const { return FTypes; }
  QGroupBox *OptionsGroup() const { return FOptions; }
  QGroupBox *TypesGroup() const { return FTypesGroup; }
  QDialogButtonBox *Buttons() const { return FButtons; }
  TFolderTreeBinding *Binding() const { return FBinding; }

private:
  QTreeWidgetItem *newFolderItem(const QString &Caption, const QString &Path, int VolumeId) const;
  void fillRoots();
  void loadChildren(QTreeWidgetItem *Item);
  QTreeWidgetItem *ensureItem(const QString &Folder);

  TLumoraDataModule &FModule;
  bool FPickOne;
  QTreeWidget *FTree;
  TFolderTreeBinding *FBinding;
  QGroupBox *FOptions;
  QGroupBox *FTypesGroup;
  QTreeWidget *FTypes;
  QCheckBox *FRemoveUnavailable;
  QCheckBox *FForceSync;
  QCheckBox *FLookForAPIC;
  QDialogButtonBox *FButtons;
};

// The file-type list of the add-files and synchronisation dialogs, filled from the stored list.
void FillFileTypeList(QTreeWidget *Types, const QString &FiletypeList);
QString CheckedFileTypes(const QTreeWidget *Types);
// The "Select All" and "Clear Selection" buttons of the list, in a row.
QHBoxLayout *FileTypeButtons(QTreeWidget *Types, QWidget *Owner);
