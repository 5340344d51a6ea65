/*
 * Presents the artist list as a tree of artists, release-type groups and albums, reading the lower
 * levels on demand. Fill creates the artist nodes; when a view expands one, fetchMore reads its
 * groups and then calls itself for their albums. Model indexes carry raw node pointers, while the
 * nodes are owned by their parent's child vector or by FRoots. Artist nodes hold just a position
 * in the artist list, so Fill has to run again whenever that list is reloaded or reordered.
 */
#include "browser/artist/ArtistTreeModelUnit.h"

#include "browser/artist/ArtistViewDataModuleUnit.h"

#include <QMimeData>

void TArtistTreeModel::Fill()
{
  // The reset makes views drop their indexes, whose internal pointers would otherwise refer to the
  // nodes destroyed by the clear. Ticks and loaded children go with the old nodes.
  beginResetModel();
  FRoots.clear();
  for (int i = 0; i < FArtists.Count(); ++i) {
    auto node = std::make_unique<TArtistNode>();
    node->Index = i;
    node->Row = i;
    FRoots.push_back(std::move(node));
  }
  endResetModel();
}

void TArtistTreeModel::SetCheckable(bool Checkable)
{
  if (Checkable == FCheckable)
    return;
  FCheckable = Checkable;
  if (!FRoots.empty())
    emit dataChanged(index(0, 0), index(int(FRoots.size()) - 1, 0), {Qt::CheckStateRole});
}

TArtistNode *TArtistTreeModel::Node(const QModelIndex &Index) const
{
  return Index.isValid() ? static_cast<TArtistNode *>(Index.internalPointer()) : nullptr;
}

QModelIndex TArtistTreeModel::IndexOf(const TArtistNode *Node) const
{
  // The row comes from the node itself, so Row must stay equal to the node's position among its
  // siblings. A null node gives the invalid index, which is how parent() reports a top-level
  // artist.
  return Node ? createIndex(Node->Row, 0, const_cast<TArtistNode *>(Node)) : QModelIndex();
}

const TArtistNode *TArtistTreeModel::ArtistOf(const TArtistNode *Node)
{
  while (Node && Node->Kind != TArtistNode::nkArtist)
    Node = Node->Parent;
  return Node;
}

QModelIndex TArtistTreeModel::index(int Row, int Column, const QModelIndex &Parent) const
{
  const TArtistNode *parent = Node(Parent);
  const auto &nodes = parent ? parent->Children : FRoots;
  if (Column != 0 || Row < 0 || Row >= int(nodes.size()))
    return {};
  return createIndex(Row, 0, nodes[size_t(Row)].get());
}

QModelIndex TArtistTreeModel::parent(const QModelIndex &Child) const
{
  const TArtistNode *node = Node(Child);
  return node ? IndexOf(node->Parent) : QModelIndex();
}

int TArtistTreeModel::rowCount(const QModelIndex &Parent) const
{
  const TArtistNode *parent = Node(Parent);
  return int(parent ? parent->Children.size() : FRoots.size());
}

bool TArtistTreeModel::hasChildren(const QModelIndex &Parent) const
{
  const TArtistNode *parent = Node(Parent);
  if (!parent)
    return !FRoots.empty();
  // A node not yet read claims to have children so that the view offers to expand it; if the read
  // finds none, the claim ends.
  return parent->Kind != TArtistNode::nkAlbum && (!parent->Loaded || !parent->Children.empty());
}

bool TArtistTreeModel::canFetchMore(const QModelIndex &Parent) const
{
  const TArtistNode *parent = Node(Parent);
  return parent && parent->Kind != TArtistNode::nkAlbum && !parent->Loaded;
}

void TArtistTreeModel::fetchMore(const QModelIndex &Parent)
{
  TArtistNode *parent = Node(Parent);
  if (!canFetchMore(Parent))
    return;
  // Set before reading, so that an artist without matching groups is not queried again on each
  // expansion.
  parent->Loaded = true;
  const TArtistDBItem *artist = FArtists.Artist(ArtistOf(parent)->Index);
  if (!artist)
    return;
  const TSqlCondition filter = Filter ? Filter() : TSqlCondition();
  std::vector<std::unique_ptr<TArtistNode>> children;
  // Children are gathered outside the tree first, because beginInsertRows needs their number
  // before they appear. Row is the size before the push: 0 for the first, 1 for the second.
  const auto add = [&children, parent](std::unique_ptr<TArtistNode> Child) {
    Child->Parent = parent;
    Child->Row = int(children.size());
    children.push_back(std::move(Child));
  };
  if (parent->Kind == TArtistNode::nkArtist) {
    for (const auto &group : FArtists.LoadReleaseGroups(artist->ArtistID, filter)) {
      auto node = std::make_unique<TArtistNode>();
      node->Kind = TArtistNode::nkGroup;
      node->Value = group.ReleaseType;
      node->Count = group.Count;
      node->Caption = ReleaseTypeName ? ReleaseTypeName(group.ReleaseType) : QString::number(group.ReleaseType);
      add(std::move(node));
    }
  } else {
    for (const auto &album : FArtists.LoadGroupAlbums(artist->ArtistID, parent->Value, filter)) {
      auto node = std::make_unique<TArtistNode>();
      node->Kind = TArtistNode::nkAlbum;
      node->Value = album.AlbumID;
      node->Count = album.TotalItems;
      node->Caption = album.AlbumName;
      // Albums are leaves, so there is nothing left to fetch for them.
      node->Loaded = true;
      add(std::move(node));
    }
  }
  // Without this return an empty result would announce the rows 0 to -1.
  if (children.empty())
    return;
  beginInsertRows(Parent, 0, int(children.size()) - 1);
  parent->Children = std::move(children);
  // The insertion must be finished before the groups are fetched, since each of them announces
  // rows of its own beneath an index that has to exist by then. The nested calls take the album
  // branch and go no deeper.
  endInsertRows();
  // A group is shown already open: its albums are read with it.
  if (parent->Kind == TArtistNode::nkArtist)
    for (const auto &group : parent->Children)
      fetchMore(IndexOf(group.get()));
}

QVariant TArtistTreeModel::data(const QModelIndex &Index, int Role) const
{
  const TArtistNode *node = Node(Index);
  if (!node)
    return {};
  if (Role == Qt::DisplayRole) {
    if (node->Kind == TArtistNode::nkArtist) {
      const TArtistDBItem *artist = FArtists.Artist(node->Index);
      return artist ? artist->ArtistName : QString();
    }
    // A group captioned "Live" with a count of 3 reads "Live (3)".
    return node->Kind == TArtistNode::nkGroup ? QStringLiteral("%1 (%2)").arg(node->Caption).arg(node->Count)
                                              : node->Caption;
  }
  if (Role == Qt::CheckStateRole && node->Kind == TArtistNode::nkArtist && FCheckable)
    return int(node->Check);
  if (Role == Qt::ToolTipRole && node->Kind == TArtistNode::nkArtist) {
    const TArtistDBItem *artist = FArtists.Artist(node->Index);
    if (!artist)
      return {};
    return QStringLiteral("%1\nCountry: %2\nTracks: %3\nSort Order: %4")
        .arg(artist->ArtistName, DashIfEmpty(artist->CountryName), QString::number(artist->TotalItems),
             DashIfEmpty(artist->ArtistSortOrder));
  }
  return {};
}

bool TArtistTreeModel::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
  TArtistNode *node = Node(Index);
  if (!node || Role != Qt::CheckStateRole || node->Kind != TArtistNode::nkArtist)
    return false;
  // A partially checked value counts as unchecked.
  node->Check = Value.toInt() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
  emit dataChanged(Index, Index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags TArtistTreeModel::flags(const QModelIndex &Index) const
{
  const TArtistNode *node = Node(Index);
  if (!node)
    return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (node->Kind == TArtistNode::nkArtist)
    flags |= Qt::ItemIsDragEnabled;
  if (node->Kind == TArtistNode::nkArtist && FCheckable)
    flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QStringList TArtistTreeModel::mimeTypes() const { return {QStringLiteral("text/plain")}; }

QMimeData *TArtistTreeModel::mimeData(const QModelIndexList &Indexes) const
{
  QStringList names;
  // Groups, albums and repeated names are skipped, so two artists of the same name give one line
  // of text.
  for (const QModelIndex &index : Indexes)
    if (const TArtistNode *node = Node(index); node && node->Kind == TArtistNode::nkArtist)
      if (const TArtistDBItem *artist = FArtists.Artist(node->Index); artist && !names.contains(artist->ArtistName))
        names << artist->ArtistName;
  // With null returned, the view starts no drag.
  if (names.isEmpty())
    return nullptr;
  auto *data = new QMimeData;
  data->setText(names.join(QLatin1Char('\n')));
  return data;
}
