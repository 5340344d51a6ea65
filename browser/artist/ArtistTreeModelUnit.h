#pragma once

#include "database/DatabaseSqlHelpers.h"

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <vector>

class TArtistViewDataModule;

// One node of the artist tree: an artist (an index into the artist list), one of its
// release-type groups, or one album of a group.
struct TArtistNode
{
  static constexpr quint8 nkArtist = 2;
  static constexpr quint8 nkGroup = 3;
  static constexpr quint8 nkAlbum = 4;

  qint32 Index = 0;    // artist: index in the artist list
  QString Caption;     // group: the release type's name; album: the album name
  bool Loaded = false; // the children have been read
  quint8 Kind = nkArtist;
  qint32 Value = 0; // group: release type; album: album id
  qint32 Count = 0; // group: its albums; album: its tracks
  Qt::CheckState Check = Qt::Unchecked;
  int Row = 0;
  TArtistNode *Parent = nullptr;
  std::vector<std::unique_ptr<TArtistNode>> Children;
};

// The artist tree over the artist list: artists read their groups, and with them the groups'
// albums, when they are first expanded.
class TArtistTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  explicit TArtistTreeModel(TArtistViewDataModule &Artists, QObject *Parent = nullptr)
      : QAbstractItemModel(Parent), FArtists(Artists)
  {}

  // The filter the groups and albums are read under; unset: none.
  std::function<TSqlCondition()> Filter;
  // The caption of a release type; unset: the code.
  std::function<QString(int ReleaseType)> ReleaseTypeName;

  // One artist node per item of the artist list.
  void Fill();
  // Whether artist nodes show check boxes that the user can tick.
  void SetCheckable(bool Checkable);
  bool Checkable() const { return FCheckable; }
  TArtistNode *Node(const QModelIndex &Index) const;
  QModelIndex IndexOf(const TArtistNode *Node) const;
  const std::vector<std::unique_ptr<TArtistNode>> &Roots() const { return FRoots; }
  // The artist node of any node (itself, its parent or its grandparent).
  static const TArtistNode *ArtistOf(const TArtistNode *Node);

  QModelIndex index(int Row, int Column, const QModelIndex &Parent = {}) const override;
  QModelIndex parent(const QModelIndex &Child) const override;
  int rowCount(const QModelIndex &Parent = {}) const override;
  int columnCount(const QModelIndex &) const override { return 1; }
  bool hasChildren(const QModelIndex &Parent = {}) const override;
  bool canFetchMore(const QModelIndex &Parent) const override;
  void fetchMore(const QModelIndex &Parent) override;
  QVariant data(const QModelIndex &Index, int Role) const override;
  bool setData(const QModelIndex &Index, const QVariant &Value, int Role) override;
  Qt::ItemFlags flags(const QModelIndex &Index) const override;
  // Only artists are dragged, as their names.
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QModelIndexList &Indexes) const override;

private:
  TArtistViewDataModule &FArtists;
  std::vector<std::unique_ptr<TArtistNode>> FRoots;
  bool FCheckable = false;
};
