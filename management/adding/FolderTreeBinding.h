#pragma once

// Keeps the check boxes of a folder tree widget in step with a TFolderCheckStates: a click on a
// box goes through the check logic, and every box then shows the state that logic gives.

#include "management/AddFilesModelUnit.h"

#include <QObject>

class QTreeWidget;
class QTreeWidgetItem;

class TFolderTreeBinding : public QObject
{
  Q_OBJECT

public:
  static constexpr int PathRole = Qt::UserRole + 10;

  explicit TFolderTreeBinding(QTreeWidget *Tree);

  TFolderCheckStates &States() { return FStates; }
  void SetState(const QString &Folder, Qt::CheckState State);
  // Shows the states on every item; new items call this too.
  void Refresh();
  QTreeWidgetItem *FindItem(const QString &Folder) const;
  QStringList LoadedChildren(const QString &Folder) const;

private:
  void itemChanged(QTreeWidgetItem *Item);

  QTreeWidget *FTree;
  TFolderCheckStates FStates;
  bool FUpdating = false;
};
