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
class QMenu;
class QToolBar;
class QTreeView;
class TLumoraDataModule;
class TManagementDataModule;
class TPLSDataModule;
class TQueryFieldDataController;
class TFilterFrame;
class TMusicLibraryCommands;
class TMusicLibraryDrop;
class TMusicLibraryFillers;
class TMusicLibraryFilterPanel;
class TMusicLibraryTreeState;

// The music-library view: the collection as one tree of root branches, each node a condition for
// the track list of the browser. The frame keeps the tree, its clicks and keys, what a node sends
// to the track list, locating a node and the browser's events; the roots and the fillers of the
// nodes (Fillers()), the commands with their actions and menus (Commands()), drops on the tree
// (Drop()), the snapshot around a rebuild and the filter panel (FilterPanel()) are classes of
// their own that the frame owns.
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

  // ---- the parts
  TMusicLibraryFillers &Fillers() const { return *FFillers; }
  TMusicLibraryCommands &Commands() const { return *FCommands; }
  TMusicLibraryDrop &Drop() const { return *FDrop; }
  TMusicLibraryFilterPanel &FilterPanel() const { return *FFilterPanel; }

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
  TFilterFrame *FilterFrame() const;

  // ---- the tree
  TMusicLibraryTreeModel *Model() const { return FModel; }
  QTreeView *Tree() const { return FTree; }
  TItem *AddNode(const QString &Caption, int SelectedImageIndex, bool HasChildren, int Id, TItem *Parent, quint8 Code,
                 int ImageIndex);
  static int GetRootKind(const TItem *Node);
  TItem *FindRoot(int Code) const;
  // Fills the node (once) and opens it; false when the filler failed (the error was shown).
  bool ExpandNode(TItem *Node);
  void SelectNode(TItem *Node);
  TItem *FocusedNode() const;
  TItem *ContextNode() const;
  // The child of Parent with the caption (ignoring case), nullptr when none.
  static TItem *FindChild(const TItem *Parent, const QString &Caption);

  // ---- from a node to the track list
  void BuildNodeFilter(const TItem *Node, TSqlCondition &Filter, TQueryLimiter &Options, bool Recurse,
                       bool &IsCompleteSql, const TSqlCondition &Extra) const;
  static TSqlCondition BuildTrackListSql(const TSqlCondition &Filter, bool IsCompleteSql);
  // The tree's change event: the node's tracks go to the track list.
  void NodeChanged(TItem *Node);
  // The file browser on a disk folder (or, for the computer, empty).
  void ShowFileSystemFolder(TItem *Node);
  const TMusicLibraryItem &SelectionItem() const { return FSelectionItem; }

  // ---- locate
  void LocateText(int Code, const QString &Text);
  void LocateYear(int Code, const QString &Text);
  void LocateGenre(const QString &Text);
  void LocateFolder(const QString &Path);
  void LocateFileSystemPath(const QString &Path);
  // The context node, a related artist, is selected among the artists of its initial below the
  // artist relations.
  void LocateRelatedArtist();

  // ---- actions and menus (the commands')
  QAction *FindAction(const QString &Name) const;
  // A right click on a node: its menu, without moving the selection; the menu is shown unless
  // Show is off (tests).
  QMenu *ContextClick(TItem *Node, bool Show = true);

  void RefreshAction();
  bool IsRefreshing() const { return FRefreshing; }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  friend class TMusicLibraryCommands;
  friend class TMusicLibraryDrop;
  friend class TMusicLibraryFillers;
  friend class TMusicLibraryFilterPanel;
  friend class TMusicLibraryTreeState;

  void notifyFocusedItem();
  // From the file browser back to the details or thumbnail list.
  void showTrackList();
  void fire(LumoraEvent::TEventCode Code, const QVariant &Value = -1, TLumoraEventObject *Sender = nullptr);
  void runOnNodeTracks(const QString &Command);
  void enqueueNode(const TItem *Node, bool Play, bool AfterCurrent, const TSqlCondition &Extra, bool Recurse);
  void showError(const std::exception &Error);

  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TCustomBrowserViewFrame::TServices"), FServices};
  QTreeView *FTree = nullptr;
  TMusicLibraryTreeModel *FModel = nullptr;
  QToolBar *FToolbar = nullptr;
  std::unique_ptr<TQueryFieldDataController> FQueryFields;
  TMusicLibraryItem FSelectionItem;
  TSqlCondition FFilter;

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

  // The parts, made in this order by the constructor; the commands build the actions and menus
  // the others use, and the filter panel goes below the toolbar.
  std::unique_ptr<TMusicLibraryFillers> FFillers;
  std::unique_ptr<TMusicLibraryTreeState> FTreeState;
  std::unique_ptr<TMusicLibraryDrop> FDrop;
  std::unique_ptr<TMusicLibraryCommands> FCommands;
  std::unique_ptr<TMusicLibraryFilterPanel> FFilterPanel;
};
