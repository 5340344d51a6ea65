#pragma once

#include "browser/library/MusicLibraryTreeModelUnit.h"

#include <QHash>
#include <QString>

class QAction;
class QMenu;
class TAdoConnection;
class TCustomBrowserViewFrame;
class TLumoraDataModule;

// The music library's commands: its actions with the toolbar's sub-menus and the popup menu of
// each node kind, and the commands on folders, libraries and volumes, categories, play history
// and disk folders, the links to other views and the customisation of a root. The frame owns
// them and keeps the tree; they read the context node from it and have it rebuild the tree.
class TMusicLibraryCommands
{
public:
  using TItem = TMusicLibraryTreeModel::TItem;

  // Builds the actions (the frame's own, found by name), the popup menus and the toolbar's entries.
  explicit TMusicLibraryCommands(TCustomBrowserViewFrame &Frame);
  TMusicLibraryCommands(const TMusicLibraryCommands &) = delete;
  TMusicLibraryCommands &operator=(const TMusicLibraryCommands &) = delete;

  QAction *FindAction(const QString &Name) const;
  QMenu *GetPopupMenuForKind(int Code) const;
  QMenu *PopupMenu(const QString &Name) const;
  void UpdateNodeActions();
  void UpdateSubmenus(int Code);
  // Shows the search view with the tracks that share the context node's value (a find-same kind).
  void FindMoreFromSame(int Kind);
  // The level dialog for the context root; the tree is rebuilt when it saved.
  void CustomizeNode();

  // ---- the commands the keys run too (Delete, F2)
  void RenameFolder();
  void PathDelete();
  void DeleteLibVol();
  void DeleteHistory(TItem *Node);
  void FBRenameFolder();
  void FBRemoveFolder();

  void MoveFolderInDatabase(const QString &Source, const QString &Destination);

private:
  void buildActions();
  void buildLinkActions();
  void buildMenus();
  int contextLibraryId() const;
  int contextVolumeId() const;
  bool askText(const QString &Caption, const QString &Prompt, QString &Value);
  QString askFolder(const QString &Start);

  void moveFolder();
  void exploreFolder();
  void copyFolder(bool Disk);
  void recurseFolder();
  void recurseLibVol();
  void libVolSynchronize();
  void addToDatabaseLibVol();
  void newCategory();
  void editCategory();
  void deleteCategory();
  void fbNewFolder();
  void fbMoveFolder();

  TCustomBrowserViewFrame &FFrame;
  QHash<QString, QAction *> FActions;
  QHash<QString, QMenu *> FMenus;
  QHash<QString, QMenu *> FSubmenus;
};

// What the commands and the drops on the tree share.
namespace MusicLibraryCommandTools {

// The collection's connection; raises when no music database is open.
TAdoConnection &Connection(TLumoraDataModule *Collection);
QString ChildPath(const QString &Folder, const QString &Name);
// The error box of a command that could not do all it was asked.
void Failed(const QString &Text);

} // namespace MusicLibraryCommandTools
