#pragma once

#include "core/seams/HookSetUnit.h"
#include "database/DatabaseSqlHelpers.h"

// The "Playlists" view of the browser: one tree of the smart playlists (query files below the
// smart-playlist folder), the database playlists with their folders and the web-radio channels
// with theirs. Choosing a playlist or a smart playlist makes the track list show its tracks.

#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "viewkit/PlaylistEventItemUnit.h"
#include "viewkit/query/QueryControllerUnit.h"

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QTreeView;
class TAdoConnection;
class TPlaylistFrame;
class TVXAContainer;
class QMimeData;

namespace PlaylistTree {
enum : quint8 { tkSmart = 1, tkPlaylists = 2, tkWebradio = 3 };
enum : quint8 { nkRoot = 1, nkFolder = 2, nkItem = 3 };
} // namespace PlaylistTree

struct TPlaylistNode
{
  qint32 Id = 0;
  QString Comment;
  QString Name;
  TPLSStatistics Statistics;
  quint8 NodeKind = 0;
  bool ChildrenLoaded = false;
  quint8 TreeKind = 0;

  TPlaylistNode *Parent = nullptr;
  std::vector<std::unique_ptr<TPlaylistNode>> Children;

  int Row() const;
  int Level() const; // 0 for the roots
  bool IsContainer() const { return NodeKind != PlaylistTree::nkItem; }
};

// The tree's model: the three roots in fixed order, children read on the first expansion.
class TPlaylistTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  using TLoader = std::function<void(TPlaylistNode &Parent, std::vector<std::unique_ptr<TPlaylistNode>> &Children)>;
  explicit TPlaylistTreeModel(TLoader Loader, QObject *Parent = nullptr);
  ~TPlaylistTreeModel() override;

  QModelIndex index(int Row, int Column, const QModelIndex &Parent = {}) const override;
  QModelIndex parent(const QModelIndex &Child) const override;
  int rowCount(const QModelIndex &Parent = {}) const override;
  int columnCount(const QModelIndex &Parent = {}) const override;
  bool hasChildren(const QModelIndex &Parent = {}) const override;
  bool canFetchMore(const QModelIndex &Parent) const override;
  void fetchMore(const QModelIndex &Parent) override;
  QVariant data(const QModelIndex &Index, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex &Index) const override;
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QModelIndexList &Indexes) const override;
  Qt::DropActions supportedDropActions() const override;
  Qt::DropActions supportedDragActions() const override;

  // The hint of a node; set by the frame, which knows the smart-playlist manager.
  std::function<QString(const TPlaylistNode &)> Hint;

  void SetRoots(std::vector<std::unique_ptr<TPlaylistNode>> Roots);
  TPlaylistNode *Root(int Row) const;
  int RootCount() const { return int(FRoots.size()); }
  TPlaylistNode *NodeOf(const QModelIndex &Index) const;
  QModelIndex IndexOf(const TPlaylistNode *Node) const;
  // Reads the node's children again (they are loaded at once).
  void Reload(TPlaylistNode *Node);
  // Forgets the children: they are read on the next expansion.
  void Unload(TPlaylistNode *Node);
  void Remove(TPlaylistNode *Node);
  // Puts a node among Parent's children at Row; the node.
  TPlaylistNode *Insert(TPlaylistNode *Parent, std::unique_ptr<TPlaylistNode> Node, int Row);
  void Changed(TPlaylistNode *Node);
  // Sorts the direct children by their shown text.
  void SortChildren(TPlaylistNode *Node, const std::function<QString(const TPlaylistNode &)> &Key);
  void ForEach(const std::function<bool(TPlaylistNode &)> &Visit) const; // false stops
  static QString Text(const TPlaylistNode &Node);

private:
  const std::vector<std::unique_ptr<TPlaylistNode>> &siblings(const TPlaylistNode *Node) const;
  void load(TPlaylistNode *Node);

  TLoader FLoader;
  std::vector<std::unique_ptr<TPlaylistNode>> FRoots;
};

class TPlaylistFrame : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  struct TServices
  {
    TAdoConnection *Connection = nullptr;
    TPLSDataModule *Playlists = nullptr;
    std::function<QString()> SmartPlaylistFolder; // ends in "/"
    std::function<bool()> PartyModeAccess;
    std::function<bool()> ClearPlaylistOnPlay;
    std::function<bool()> ApplicationStarted;
    // The track list: told whether it shows a playlist; nullptr when there is none.
    std::function<void(bool)> SetShowsPlaylist;
    // The dialogs, replaced in tests. Name and Comment in, the typed values out; true on OK.
    std::function<bool(QString &Name, QString &Comment, bool IsEdit)> AskPlaylist;
    std::function<bool(const QString &Caption, QString &Name, const QString &Warning, const QStringList &Existing)>
        AskFolderName;
    std::function<bool(const QString &Question)> Confirm;
    std::function<void(const QString &Message)> ShowError;
    // The browser's track list, whose dragged rows can be dropped on a playlist.
    std::function<TVXAContainer *()> TrackList;
    // The query builder on a new smart playlist in a folder (IsNew) or on a file; true when saved.
    std::function<bool(const QString &FolderOrFile, bool IsNew)> EditSmartPlaylist;
    // The files to add to a playlist: chosen files, or every playable file below a chosen folder.
    std::function<QStringList(bool Directories)> ChooseFiles;
    // A stream's address and title (in: the channel's own when editing); true on OK.
    std::function<bool(QString &Address, QString &Title, bool IsEdit)> AskStream;
    // The program's commands that the menus also offer (playlist import and export); nullptr when
    // there is none of that name.
    std::function<QAction *(const QString &Name)> ProgramAction;
    // "Export Playlist" on the tracks of a query.
    std::function<void(const TSqlCondition &Tracks)> ExportTracks;
    LUMORA_HOOKS(TServices, Connection, Playlists, SmartPlaylistFolder, PartyModeAccess, ClearPlaylistOnPlay,
                 ApplicationStarted, SetShowsPlaylist, AskPlaylist, AskFolderName, Confirm, ShowError, TrackList,
                 EditSmartPlaylist, ChooseFiles, AskStream, ProgramAction, ExportTracks)
  };

  explicit TPlaylistFrame(TServices Services);
  ~TPlaylistFrame() override;

  QString GetViewCaption() const override;
  void Activate() override;
  void UpdateSettings() override;
  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;

  int GetContextNodeId() const;
  // The playlist whose entries the browser's track list shows; -1 while it shows none (a smart
  // playlist, a folder).
  int FocusedPlaylistId() const
  {
    return FEventItem.IsPlaylist && !FEventItem.Where.isEmpty() ? FEventItem.PlaylistId : -1;
  }
  TPlaylistNode *GetContextNode() const;
  TPlaylistNode *FocusedNode() const;
  void RebuildTree();
  void RebuildPlaylistsRoot();
  void RebuildWebradioRoot();
  void ReloadNode(TPlaylistNode *Node, quint8 TreeKind);
  void ReloadSmartNode(TPlaylistNode *Node);
  QString GetSmartPlaylistPath(const TPlaylistNode *Node) const;
  void RefreshPlaylistNode(int PlaylistId);
  void RefreshStatistics(TPlaylistNode *Node, int PlaylistId);
  void UpdateActions();
  void SelectNode(TPlaylistNode *Node);
  // A right click on Node: its menu works on it while the selection stays where it was.
  void SetContextNode(TPlaylistNode *Node)
  {
    FContextNode = Node;
    UpdateActions();
  }
  QMenu *MenuFor(const TPlaylistNode *Node) const;

  QTreeView *Tree() const { return FTree; }
  // Below the tree while "Show Toolbars" is on.
  QToolBar *Toolbar() const { return FToolbar; }
  TPlaylistTreeModel *Model() const { return FModel; }
  QAction *FindAction(const QString &Name) const;
  const TPlaylistEventItem &EventItem() const { return FEventItem; }

  // Drops: the private type of nodes dragged inside the tree; any other drag is tracks or files.
  static const QString kNodeMimeType;
  bool CanDrop(const TPlaylistNode *Target, const QMimeData *Data) const;
  bool DropOn(TPlaylistNode *Target, const QMimeData *Data, Qt::KeyboardModifiers Modifiers);

  // The actions, by their names.
  void NewPlaylist();
  void EditPlaylist();
  void RemovePlaylist();
  void EnqueuePlaylist(int Mode); // 0 last, 1 next, 2 and play
  void EnqueueSmartPlaylist(int Mode);
  void EnqueueWebradio(int Mode);
  void NewFolder(quint8 TreeKind);
  void NewPlaylistsFolder();
  void NewWebradioFolder();
  void RenameFolder();
  void RemoveFolder();
  void NewSmartFolder();
  void RenameSmartFolder();
  void DeleteSmartFolder();
  void NewSmartPlaylist();
  void EditSmartPlaylist();
  void RenameSmartPlaylist();
  void RemoveSmartPlaylist();
  void RandomizePlaylist();
  void ExportPlaylist();
  void AddFilesToPlaylist();
  void AddDirectoriesToPlaylist();
  void RemoveChannel();
  void NewChannel();
  void EditChannel();
  void ExpandCollapse();

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  // The menu of the focused node, opened beside it.
  void popupFocusedMenu();
  void loadChildren(TPlaylistNode &Parent, std::vector<std::unique_ptr<TPlaylistNode>> &Children);
  void loadSmartChildren(TPlaylistNode &Parent, std::vector<std::unique_ptr<TPlaylistNode>> &Children);
  QString hintOf(const TPlaylistNode &Node) const;
  void showNode(TPlaylistNode *Node);
  void createActions();
  void createToolbar();
  QAction *addAction(const QString &Name, const QString &Caption, void (TPlaylistFrame::*Handler)());
  QStringList folderNames(quint8 TreeKind, int ParentId) const;
  int folderParentId(const TPlaylistNode *Node) const;
  void expand(TPlaylistNode *Node);
  bool isExpanded(TPlaylistNode *Node) const;
  void replaceRoot(int Row);
  TPlaylistNode *findItem(quint8 TreeKind, int Id) const;
  void insertPlaylistNode(TPlaylistNode *Parent, int Id);
  bool gate() const;
  QString smartFileOf(const TPlaylistNode *Node) const;
  void refreshShown(TPlaylistNode *Node);
  void addChosenFiles(bool Directories);
  // The folder a new playlist or channel goes into (-1 the top level); remembers its node.
  int choosePendingParent(quint8 TreeKind);
  void runGeneral(const char *Smart, const char *Playlists, const char *Webradio, bool FolderToo,
                  const char *SmartFolder, const char *PlaylistFolder, const char *WebradioFolder);
  void keyReleased(int Key);
  bool moveDatabaseNode(TPlaylistNode *Source, TPlaylistNode *Target);
  bool moveSmartNode(TPlaylistNode *Source, TPlaylistNode *Target);
  void enqueue(int Mode, const std::function<int(bool InsertAfterCurrent)> &Put);
  // The typed name, trimmed; empty when cancelled or left empty (which is said).
  QString askFolderName(const QString &Proposed, const QStringList &Existing);
  QString smartTarget(const TPlaylistNode *Node) const;
  static QString pbText(int Index);

  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TPlaylistFrame::TServices"), FServices};
  QTreeView *FTree;
  QToolBar *FToolbar = nullptr;
  TPlaylistTreeModel *FModel;
  TPlaylistNode *FContextNode = nullptr;
  TPlaylistNode *FShownNode = nullptr;
  TPlaylistNode *FPendingParentNode = nullptr;
  bool FExpandAllState = false;
  TPlaylistEventItem FEventItem;
  QList<QAction *> FActions;
  std::vector<QMenu *> FMenus; // by tree kind and node kind: (tree - 1) * 3 + (kind - 1)
};
