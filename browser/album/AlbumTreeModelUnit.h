#pragma once

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <vector>

// One node of the album tree: an index into the album list, never the album itself.
struct TAlbumNode
{
  static constexpr quint8 nkGroup = 1;
  static constexpr quint8 nkAlbum = 2;

  qint32 AlbumIndex = -1; // -1 on a group header
  QString Caption;        // the group value (also on the albums of a grouped tree)
  double GroupDate = 0;   // the group's date when grouped by the added date
  quint8 Kind = nkAlbum;
  Qt::CheckState Check = Qt::Unchecked;
  int Row = 0;
  TAlbumNode *Parent = nullptr;
  std::vector<std::unique_ptr<TAlbumNode>> Children;
};

// The album tree: flat (root albums) or grouped (root headers with album children). Checking a
// header checks its albums; a header shows partly checked when some of them are.
class TAlbumTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  using TNodes = std::vector<std::unique_ptr<TAlbumNode>>;

  explicit TAlbumTreeModel(QObject *Parent = nullptr) : QAbstractItemModel(Parent) {}

  // Replaces the whole tree.
  void SetNodes(TNodes Roots);
  void Clear() { SetNodes({}); }
  const TNodes &Roots() const { return FRoots; }
  TAlbumNode *Node(const QModelIndex &Index) const;
  QModelIndex IndexOf(const TAlbumNode *Node) const;
  void SetCheckable(bool Value);
  bool Checkable() const { return FCheckable; }
  // The text of a node for the display role (and so for accessibility); set by the frame.
  std::function<QString(const TAlbumNode &)> NodeText;
  // Calls Visit for every node in tree order until it answers true; that node is returned.
  TAlbumNode *FindNode(const std::function<bool(const TAlbumNode &)> &Visit) const;
  void Repaint();

  QModelIndex index(int Row, int Column, const QModelIndex &Parent = {}) const override;
  QModelIndex parent(const QModelIndex &Child) const override;
  int rowCount(const QModelIndex &Parent = {}) const override;
  int columnCount(const QModelIndex &) const override { return 1; }
  QVariant data(const QModelIndex &Index, int Role) const override;
  bool setData(const QModelIndex &Index, const QVariant &Value, int Role) override;
  Qt::ItemFlags flags(const QModelIndex &Index) const override;

signals:
  // The user ticked or cleared a check box.
  void CheckClicked();

private:
  const TNodes &childrenOf(const QModelIndex &Parent) const;

  TNodes FRoots;
  bool FCheckable = false;
};
