#pragma once

// What the user does in the playlist tree: create, rename and delete playlists and folders of the
// three trees, put playlists, smart playlists and channels into the play queue, and the actions,
// node menus and tool bar that offer it. The frame owns one and hands it the tree's keys.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class TPlaylistFrame;
struct TPlaylistNode;

// A QObject so that the actions' connections end with it; the actions, menus and tool bar are the
// frame's children, where the frame's users find them by name.
class TPlaylistCommands : public QObject
{
public:
  // Makes the actions, the node menus and the tool bar.
  explicit TPlaylistCommands(TPlaylistFrame &Frame);
  ~TPlaylistCommands() override;
  TPlaylistCommands(const TPlaylistCommands &) = delete;
  TPlaylistCommands &operator=(const TPlaylistCommands &) = delete;

  QAction *FindAction(const QString &Name) const;
  // The menu of a node by its tree and kind; nullptr for none.
  QMenu *MenuFor(const TPlaylistNode *Node) const;
  // Below the tree while "Show Toolbars" is on.
  QToolBar *Toolbar() const { return FToolbar; }
  // Enables the commands for the frame's context node.
  void UpdateActions();
  // Delete, F2 and L on the tree: the matching command of the context node.
  void KeyReleased(int Key);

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

private:
  void createActions();
  void createToolbar();
  QAction *addAction(const QString &Name, const QString &Caption, void (TPlaylistCommands::*Handler)());
  QStringList folderNames(quint8 TreeKind, int ParentId) const;
  int folderParentId(const TPlaylistNode *Node) const;
  bool gate() const;
  QString smartFileOf(const TPlaylistNode *Node) const;
  void addChosenFiles(bool Directories);
  // The folder a new playlist or channel goes into (-1 the top level); remembers its node.
  int choosePendingParent(quint8 TreeKind);
  void runGeneral(const char *Smart, const char *Playlists, const char *Webradio, bool FolderToo,
                  const char *SmartFolder, const char *PlaylistFolder, const char *WebradioFolder);
  void enqueue(int Mode, const std::function<int(bool InsertAfterCurrent)> &Put);
  // The typed name, trimmed; empty when cancelled or left empty (which is said).
  QString askFolderName(const QString &Proposed, const QStringList &Existing);
  QString smartTarget(const TPlaylistNode *Node) const;

  TPlaylistFrame &FFrame;
  QToolBar *FToolbar = nullptr;
  bool FExpandAllState = false;
  QList<QAction *> FActions;
  std::vector<QMenu *> FMenus; // by tree kind and node kind: (tree - 1) * 3 + (kind - 1)
};
