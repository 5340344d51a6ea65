#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QSet>
#include <QStringList>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;
class TAdoConnection;
class TManagementDataModule;
class TToolFileList;

// "Synchronize Database Data To Files": the user checks folders in a tree of the library's volume
// paths; every track below a checked folder gets the database's values in tag files beside its
// item of the list (the change sets the background writer then writes into the files).
class TDBToTagForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TDBToTagForm(TManagementDataModule &Management, TAdoConnection &Connection, QWidget *Parent = nullptr);
  // Stores the three options.
  ~TDBToTagForm() override;
  // On "OK" fills Files, prepares their tag files and returns true; on "Cancel" empties Files.
  static bool Execute(TManagementDataModule &Management, TAdoConnection &Connection, TToolFileList &Files,
                      QWidget *Parent = nullptr);

  QTreeWidget *VST() const { return FTree; }
  QCheckBox *MergeContentsCheckBox() const { return FMerge; }
  QCheckBox *SaveID3v1CheckBox() const { return FID3v1; }
  QCheckBox *CheckTimestampCheckBox() const { return FTimestamp; }
  // The folder a node stands for, without a trailing "/".
  QString NodePath(const QTreeWidgetItem *Node) const;
  // Loads the node's sub-folders, once.
  void ExpandNode(QTreeWidgetItem *Node);
  // The files below the checked folders, each once, with their tag files prepared.
  void Apply(TToolFileList &Files);

private:
  void loadVolumePaths();
  void collectFiles(const QString &Folder, TToolFileList &Files, QSet<QString> &Taken);
  void writeTagFiles(TToolFileList &Files);

  TManagementDataModule &FManagement;
  TAdoConnection &FConnection;
  QTreeWidget *FTree;
  QCheckBox *FMerge, *FID3v1, *FTimestamp;
};
