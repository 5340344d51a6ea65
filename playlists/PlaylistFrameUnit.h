#pragma once

#include "core/seams/HookSetUnit.h"
#include "database/DatabaseSqlHelpers.h"

// The "Playlists" view of the browser: one tree of the smart playlists (query files below the
// smart-playlist folder), the database playlists with their folders and the web-radio channels
// with theirs. Choosing a playlist or a smart playlist makes the track list show its tracks.

#include "playlists/PlaylistTreeModelUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "viewkit/PlaylistEventItemUnit.h"
#include "viewkit/query/QueryControllerUnit.h"

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QTreeView;
class TAdoConnection;
class TPlaylistCommands;
class TVXAContainer;
class QMimeData;

// The commands of the tree, with their menus and tool bar, are a class of their own
// (Commands()); the frame keeps the tree, its loading, the shown node, the events and the drops.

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
  void SelectNode(TPlaylistNode *Node);
  // A right click on Node: its menu works on it while the selection stays where it was.
  void SetContextNode(TPlaylistNode *Node);

  QTreeView *Tree() const { return FTree; }
  TPlaylistTreeModel *Model() const { return FModel; }
  TPlaylistCommands &Commands() const { return *FCommands; }
  // The frame's actions by name (the commands').
  QAction *FindAction(const QString &Name) const;
  const TPlaylistEventItem &EventItem() const { return FEventItem; }

  // Drops: the private type of nodes dragged inside the tree; any other drag is tracks or files.
  static const QString kNodeMimeType;
  bool CanDrop(const TPlaylistNode *Target, const QMimeData *Data) const;
  bool DropOn(TPlaylistNode *Target, const QMimeData *Data, Qt::KeyboardModifiers Modifiers);

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  friend class TPlaylistCommands;

  // The menu of the focused node, opened beside it.
  void popupFocusedMenu();
  void loadChildren(TPlaylistNode &Parent, std::vector<std::unique_ptr<TPlaylistNode>> &Children);
  void loadSmartChildren(TPlaylistNode &Parent, std::vector<std::unique_ptr<TPlaylistNode>> &Children);
  QString hintOf(const TPlaylistNode &Node) const;
  void showNode(TPlaylistNode *Node);
  void expand(TPlaylistNode *Node);
  bool isExpanded(TPlaylistNode *Node) const;
  void replaceRoot(int Row);
  TPlaylistNode *findItem(quint8 TreeKind, int Id) const;
  void insertPlaylistNode(TPlaylistNode *Parent, int Id);
  // Its statistics read again and, while the track list shows it, its entries.
  void refreshShown(TPlaylistNode *Node);
  bool moveDatabaseNode(TPlaylistNode *Source, TPlaylistNode *Target);
  bool moveSmartNode(TPlaylistNode *Source, TPlaylistNode *Target);
  static QString pbText(int Index);

  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TPlaylistFrame::TServices"), FServices};
  QTreeView *FTree;
  TPlaylistTreeModel *FModel;
  TPlaylistNode *FContextNode = nullptr;
  TPlaylistNode *FShownNode = nullptr;
  TPlaylistNode *FPendingParentNode = nullptr;
  TPlaylistEventItem FEventItem;
  std::unique_ptr<TPlaylistCommands> FCommands;
};
