#pragma once

#include "browser/filters/CustomBrowserViewHelperUnit.h"

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <vector>

// The music-library tree as a lazy model: a node gets its children the first time it is expanded,
// from the filler the view sets. The children a filler adds become visible together when it
// returns; a filler that fails leaves the node as it was, without children and not loaded, so a
// later expansion fills it once.
class TMusicLibraryTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  struct TItem
  {
    TMusicLibraryNode Data;
    bool HasChildren = false;
    bool Expanded = false;
    TItem *Parent = nullptr;
    std::vector<std::unique_ptr<TItem>> Children;
    int Row() const;
    // 0 for a root.
    int Level() const;
    const TItem *Root() const;
  };
  using TFiller = std::function<void(TItem &Node)>;
  // Called when an expansion failed; the exception is the current one.
  using TErrorHandler = std::function<void(const std::exception &Error)>;

  explicit TMusicLibraryTreeModel(QObject *Parent = nullptr);
  ~TMusicLibraryTreeModel() override;

  void SetFiller(TFiller Filler) { FFiller = std::move(Filler); }
  void SetErrorHandler(TErrorHandler Handler) { FErrorHandler = std::move(Handler); }

  void Clear();
  // Appends a child to Parent (nullptr: a root). While Parent is being filled the child waits
  // until the filler is done.
  TItem *AddNode(const QString &Caption, int SelectedImageIndex, bool HasChildren, int Id, TItem *Parent, quint8 Code,
                 int ImageIndex);
  // Runs the filler once; true when the node is loaded afterwards. Raises what the filler raised.
  bool Fill(TItem &Node);
  void RemoveNode(TItem *Node);
  void SetHasChildren(TItem &Node, bool HasChildren);
  void SetCaption(TItem &Node, const QString &Caption, int Image);
  // Sorts the children (those waiting during a fill too) by their captions.
  void SortChildren(TItem &Node, const std::function<bool(const QString &, const QString &)> &Less);
  bool IsFilling(const TItem &Node) const { return FFilling == &Node; }
  int PendingCount() const { return int(FPending.size()); }

  const std::vector<std::unique_ptr<TItem>> &Roots() const { return FRoot.Children; }
  TItem *ItemOf(const QModelIndex &Index) const;
  QModelIndex IndexOf(const TItem *Item) const;
  // The next node in tree order, loaded children included; nullptr after the last.
  TItem *Next(const TItem *Item) const;
  TItem *Previous(const TItem *Item) const;
  TItem *First() const { return FRoot.Children.empty() ? nullptr : FRoot.Children.front().get(); }
  // The node's data followed by those of its ancestors below the root, with their levels.
  static TNodeChain ChainOf(const TItem *Item);

  QModelIndex index(int Row, int Column, const QModelIndex &Parent = {}) const override;
  QModelIndex parent(const QModelIndex &Child) const override;
  int rowCount(const QModelIndex &Parent = {}) const override;
  int columnCount(const QModelIndex & = {}) const override { return 1; }
  QVariant data(const QModelIndex &Index, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex &Index) const override;
  bool hasChildren(const QModelIndex &Parent = {}) const override;
  bool canFetchMore(const QModelIndex &Parent) const override;
  void fetchMore(const QModelIndex &Parent) override;
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }

private:
  TItem FRoot;
  TItem *FFilling = nullptr;
  std::vector<std::unique_ptr<TItem>> FPending;
  TFiller FFiller;
  TErrorHandler FErrorHandler;
};
