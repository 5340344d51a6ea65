#pragma once

#include "core/EventCodes.h"
#include "core/seams/HookSetUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "browser/filters/CustomBrowserViewHelperUnit.h"
#include "browser/library/MusicLibraryItemUnit.h"
#include "browser/library/MusicLibraryTreeModelUnit.h"
#include "core/types/L2DataTypesUnit.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDropEvent;
class QLabel;
class QMenu;
class QToolBar;
class QTreeView;
class TAdoDataSet;
class TLumoraDataModule;
class TManagementDataModule;
class TPLSDataModule;
class TQueryFieldDataController;
class TFilterFrame;

// One node of the tree snapshot taken before a rebuild.
struct TStoredNodeClass
{
  TMusicLibraryNode Node;
  TMusicLibraryNode Neighbour;
  bool Expanded = false;
  bool NoFocus = false;
  bool HasNeighbour = false;
  QString ParentCaption;
  QString NeighbourParentCaption;
  QString FolderPath;
};

struct TDriveIconItem
{
  QString Root; // the mount point
  QString Caption;
  int IconIndex = 147;
};

// The music-library view: the collection as one tree of root branches, each node a condition for
// the track list of the browser, with the commands on folders, libraries, volumes and categories.
class TCustomBrowserViewFrame : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  using TItem = TMusicLibraryTreeModel::TItem;

  // What the view needs of the program around it; unset members answer "none" (questions: the
  // program's own dialogs).
  struct TServices
  {
    TLumoraDataModule *Collection = nullptr;
    TManagementDataModule *Management = nullptr;
    TPLSDataModule *Playlists = nullptr;
    std::function<QAction *(const QString &Name)> ListAction;
    // The folder remove question: false when cancelled. Unset: the remove dialog.
    TOptionalHook<bool(int Count, bool &DatabaseOnly, bool &RemoveAll)> AskRemoveFolder;
    // An input box; false when cancelled. Unset: the input dialog.
    TOptionalHook<bool(const QString &Caption, const QString &Prompt, QString &Value)> AskText;
    // A folder picker starting at Start; empty when cancelled. Unset: the folder dialog.
    TOptionalHook<QString(const QString &Start)> AskFolder;
    // The selected tracks of the browser's track list, for drops: file names and detail ids.
    std::function<QStringList()> SelectedFiles;
    std::function<QList<int>()> SelectedDetailIds;
    // Runs a command of the action list on a statement's tracks (export, tag editor, ...).
    std::function<void(const QString &Command, const TSqlCondition &Statement)> RunOnTracks;
    // The volume synchronisation of the action list.
    std::function<void(int VolumeId)> SynchronizeVolume;
    std::function<void(const QString &Folder)> SynchronizeFolder;
    // The file-browser list's selection copied or moved into a disk folder it was dropped on.
    std::function<void(const QString &Folder)> CopyFileBrowserFilesTo;
    std::function<void(const QString &Folder)> MoveFileBrowserFilesTo;
    // When set, a selected node goes here instead of to the browser's track list (a chooser
    // that shows the tree in a window of its own); the program's own tree leaves it unset.
    TOptionalHook<void(TItem *Node)> NodeChanged;
    LUMORA_HOOKS(TServices, Collection, Management, Playlists, ListAction, AskRemoveFolder, AskText, AskFolder,
                 SelectedFiles, SelectedDetailIds, RunOnTracks, SynchronizeVolume, SynchronizeFolder,
                 CopyFileBrowserFilesTo, MoveFileBrowserFilesTo, NodeChanged)
  };

  explicit TCustomBrowserViewFrame(TServices Services);
  ~TCustomBrowserViewFrame() override;

  // The program's Options dialog on a node of its navigation ("Music Library Options..." opens the
  // music library's); the command waits while it is unset.
  static inline std::function<void(int NodeId)> ShowOptions;
  // The properties of a library (45) or a volume (46) node; the command waits while it is unset.
  static inline std::function<void(int Code, int Id, int LibraryId)> ShowProperties;
  // The program's own properties window of a disk folder, for when no file manager shows one.
  static inline std::function<void(const QString &Path)> ShowFolderProperties;
  // The name-and-icon dialog of a new (New true) or edited track category; false when cancelled.
  // Unset: a text box asks for the name.
  static inline std::function<bool(bool New, QString &Name, int &IconIndex)> CategoryDialog;

  // ---- the sub-view
  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;
  QString GetViewCaption() const override;
  void Activate() override;
  void Deactivate() override;
  void UpdateSettings() override;
  void DeleteSelected() override;

  // ---- what the browser frame asks
  void RebuildTree();
  TSqlCondition GetFilterSql() const { return FFilter; }
  int GetContextCategoryId() const;
  int GetFocusedAlbumId() const;
  QString GetFocusedArtistName() const;
  QString GetFocusedFolderPath() const;
  void EnqueueDraggedNode();
  bool IsDraggedNodeRoot() const;
  void RefreshDrives();

  // The condition the tree and its track lists are narrowed by (the filter panel sets it on Apply).
  void SetFilterCondition(const TSqlCondition &Filter) { FFilter = Filter; }
  // The "Music Library Filter" panel above the tree.
  TFilterFrame *FilterFrame() const { return FFilterFrame; }
  // Takes the panel's condition, rebuilds the tree under it and saves it to "MediaLibrary.xml".
  void ApplyFilter();
  void ResetFilter();

  // ---- the tree
  TMusicLibraryTreeModel *Model() const { return FModel; }
  QTreeView *Tree() const { return FTree; }
  TItem *AddNode(const QString &Caption, int SelectedImageIndex, bool HasChildren, int Id, TItem *Parent, quint8 Code,
                 int ImageIndex);
  void BuildRootNodes();
  QList<int> GetRootLevels(int RootCode) const;
  static int GetRootKind(const TItem *Node);
  TItem *FindRoot(int Code) const;
  // Fills the node (once) and opens it; false when the filler failed (the error was shown).
  bool ExpandNode(TItem *Node);
  void SelectNode(TItem *Node);
  TItem *FocusedNode() const;
  TItem *ContextNode() const;
  // The child of Parent with the caption (ignoring case), nullptr when none.
  static TItem *FindChild(const TItem *Parent, const QString &Caption);

  // ---- paths
  QString GetFolderPath(const TItem *Node) const;
  QString GetFileSystemPath(const TItem *Node) const;
  const std::vector<TDriveIconItem> &DriveList() const { return FDriveList; }
  void BuildDriveList();

  // ---- from a node to the track list
  void BuildNodeFilter(const TItem *Node, TSqlCondition &Filter, TQueryLimiter &Options, bool Recurse,
                       bool &IsCompleteSql, const TSqlCondition &Extra) const;
  static TSqlCondition BuildTrackListSql(const TSqlCondition &Filter, bool IsCompleteSql);
  // The tree's change event: the node's tracks go to the track list.
  void NodeChanged(TItem *Node);
  // The file browser on a disk folder (or, for the computer, empty).
  void ShowFileSystemFolder(TItem *Node);
  const TMusicLibraryItem &SelectionItem() const { return FSelectionItem; }

  // ---- snapshot and locate
  void StoreTreeState();
  void RestoreTreeState();
  TItem *FindStoredNode(const TMusicLibraryNode &Node, const QString &ParentCaption) const;
  void LocateText(int Code, const QString &Text);
  void LocateYear(int Code, const QString &Text);
  void LocateGenre(const QString &Text);
  // Shows the search view with the tracks that share the context node's value (a find-same kind).
  void FindMoreFromSame(int Kind);
  void LocateFolder(const QString &Path);
  void LocateFileSystemPath(const QString &Path);
  // The context node, a related artist, is selected among the artists of its initial below the
  // artist relations.
  void LocateRelatedArtist();
  // The level dialog for the context root; the tree is rebuilt when it saved.
  void CustomizeNode();

  // ---- commands and menus
  QAction *FindAction(const QString &Name) const;
  QMenu *GetPopupMenuForKind(int Code) const;
  QMenu *PopupMenu(const QString &Name) const;
  void UpdateNodeActions();
  void UpdateSubmenus(int Code);
  // A right click on a node: its menu, without moving the selection; the menu is shown unless
  // Show is off (tests).
  QMenu *ContextClick(TItem *Node, bool Show = true);
  void MoveFolderInDatabase(const QString &Source, const QString &Destination);

  // ---- drag and drop
  enum TDragSource { dsTree, dsFileList, dsTracks };
  // The effect a drop of Source onto Target would have: Qt::IgnoreAction when refused.
  Qt::DropAction DragOverEffect(TDragSource Source, const TItem *From, const TItem *Target, bool Control) const;
  void DropOnNode(TDragSource Source, TItem *From, TItem *Target, Qt::DropAction Effect);
  // The files of a drag from the file browser or another program, as the drop reads them.
  void SetDroppedFiles(const QStringList &Files);

  void RefreshAction();
  bool IsRefreshing() const { return FRefreshing; }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void buildActions();
  void buildFilterPanel();
  // Reads the stored filter into the panel and the panel's visibility from the settings.
  void restoreFilterPanel();
  void handleFilterEvent(quint8 Code);
  void buildLinkActions();
  void buildMenus();
  void fillNode(TItem &Node);
  void fillFieldLevel(TItem &Node);
  void fillDrives(TItem &Node, quint8 Code);
  void fillSubfolders(TItem &Node);
  void fillCategories(TItem &Node);
  void fillDateAddedLevel(TItem &Node, quint8 Code);
  void addDateAddedNodes(TItem &Node, quint8 Code, TAdoDataSet &Rows);
  void fillPlayHistoryLevel(TItem &Node, quint8 Code);
  void fillDuplicateFinders(TItem &Node);
  void fillMissingInformationNodes(TItem &Node);
  void fillArtistRelationLevel(TItem &Node, quint8 Code);
  void addGenresWithoutCategoryNode(TItem &Root);
  void fillGenresWithoutCategory(TItem &Node);
  void fillFileSystemRoots(TItem &Node);
  void fillFileSystemFolders(TItem &Node);
  void notifyFocusedItem();
  // From the file browser back to the details or thumbnail list.
  void showTrackList();
  void fire(LumoraEvent::TEventCode Code, const QVariant &Value = -1, TLumoraEventObject *Sender = nullptr);
  bool treeHasFocusNode() const;
  void runOnNodeTracks(const QString &Command);
  void enqueueNode(const TItem *Node, bool Play, bool AfterCurrent, const TSqlCondition &Extra, bool Recurse);
  int contextLibraryId() const;
  int contextVolumeId() const;
  void showError(const std::exception &Error);

  // commands
  void renameFolder();
  void moveFolder();
  void pathDelete();
  void exploreFolder();
  void copyFolder(bool Disk);
  void recurseFolder();
  void recurseLibVol();
  void deleteLibVol();
  void libVolSynchronize();
  void addToDatabaseLibVol();
  void newCategory();
  void editCategory();
  void deleteCategory();
  void deleteHistory(TItem *Node);
  void fbNewFolder();
  void fbRenameFolder();
  void fbRemoveFolder();
  void fbMoveFolder();
  void assignValueToSelection(quint8 Kind, const TItem *Target);
  TDragSource dragSourceOf(const QDropEvent &Event);
  void dropFilesOnFolder(const QStringList &Files, const QString &Folder, Qt::DropAction Effect);
  bool askText(const QString &Caption, const QString &Prompt, QString &Value);
  QString askFolder(const QString &Start);

  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TCustomBrowserViewFrame::TServices"), FServices};
  QTreeView *FTree = nullptr;
  TMusicLibraryTreeModel *FModel = nullptr;
  QToolBar *FToolbar = nullptr;
  QHash<QString, QAction *> FActions;
  QHash<QString, QMenu *> FMenus;
  QHash<QString, QMenu *> FSubmenus;
  std::unique_ptr<TQueryFieldDataController> FQueryFields;
  std::vector<TStoredNodeClass> FStoredNodes;
  std::vector<TDriveIconItem> FDriveList;
  // The folders of the disk branch's first level, until the next rebuild.
  QHash<const TItem *, QString> FDiskRoots;
  TMusicLibraryItem FSelectionItem;
  TSqlCondition FFilter;
  TFilterFrame *FFilterFrame = nullptr;

  bool FFirstActivationDone = false;
  bool FRefreshing = false;
  bool FRestoring = false;
  bool FFirstRebuild = true;
  bool FPopupPending = false;
  bool FSelectionShown = false;
  bool FAutoRecurse = true;
  bool FDropInProgress = false;
  bool FDraggingFromTree = false;
  // Nodes are remembered by pointer only until the next rebuild, which clears them.
  TItem *FRightClickedNode = nullptr;
  TItem *FLastShownNode = nullptr;
  TItem *FDraggedNode = nullptr;
  TItem *FDropTargetNode = nullptr;
  QStringList FDroppedFiles;
};
