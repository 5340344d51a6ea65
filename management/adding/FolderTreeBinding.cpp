/*
 * Passes clicks on tree items to the check logic and writes the resulting states back to the whole
 * tree, looking items up by the folder path stored under PathRole. Those writes raise itemChanged
 * again, so a flag tells them from real clicks.
 */
#include "management/adding/FolderTreeBinding.h"

#include "database/FolderSql.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// The tree is also the QObject parent, so the binding is deleted with it.
TFolderTreeBinding::TFolderTreeBinding(QTreeWidget *Tree) : QObject(Tree), FTree(Tree)
{
  connect(FTree, &QTreeWidget::itemChanged, this, &TFolderTreeBinding::itemChanged);
}

QTreeWidgetItem *TFolderTreeBinding::FindItem(const QString &Folder) const
{
  // Paths are compared in their stored form, so callers may pass Folder in another spelling that
  // StoredFolder maps to the same text.
  const QString folder = FolderSql::StoredFolder(Folder);
  for (QTreeWidgetItemIterator it(FTree); *it; ++it)
    if ((*it)->data(0, PathRole).toString() == folder)
      return *it;
  return nullptr;
}

QStringList TFolderTreeBinding::LoadedChildren(const QString &Folder) const
{
  QStringList children;
  if (QTreeWidgetItem *item = FindItem(Folder))
    for (int i = 0; i < item->childCount(); ++i)
      children << item->child(i)->data(0, PathRole).toString();
  return children;
}

void TFolderTreeBinding::SetState(const QString &Folder, Qt::CheckState State)
{
  // The logic sees only children already in the tree.
  FStates.SetState(Folder, State, [this](const QString &F) { return LoadedChildren(F); });
  Refresh();
}

void TFolderTreeBinding::Refresh()
{
  FUpdating = true;
  for (QTreeWidgetItemIterator it(FTree); *it; ++it)
    if ((*it)->flags() & Qt::ItemIsUserCheckable)
      (*it)->setCheckState(0, FStates.State((*it)->data(0, PathRole).toString()));
  FUpdating = false;
}

void TFolderTreeBinding::itemChanged(QTreeWidgetItem *Item)
{
  if (FUpdating || !(Item->flags() & Qt::ItemIsUserCheckable))
    return;
  const QString folder = Item->data(0, PathRole).toString();
  const Qt::CheckState shown = Item->checkState(0);
  // itemChanged also fires for text or icon changes, which leave the box as it was.
  if (shown == FStates.State(folder))
    return;
  // A click on a mixed box checks it.
  SetState(folder, shown == Qt::Unchecked ? Qt::Unchecked : Qt::Checked);
}
