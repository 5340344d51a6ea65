#pragma once

// The nodes and the item model of the playlist view's tree.

#include "viewkit/PLSDataModuleUnit.h"

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <vector>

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
