// The album browser's list building: the album list for the filter and the template, its natural
// order, and the flat or grouped tree over it.

#include "browser/album/AlbumListLoaderUnit.h"

#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/Locale.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace AlbumListLoaderUnit_cpp {

// Without the global object the order falls back to Qt's case-insensitive comparison, so texts
// that differ only in case then count as equal.
int compareTexts(const QString &A, const QString &B)
{
  return L2Global() ? L2Global()->CompareTextForAlbumBrowser(A, B) : QString::compare(A, B, Qt::CaseInsensitive);
}

// The sort columns a natural sort knows, resolved once per sort instead of per comparison.
enum class TSortColumn {
  // Stands for a column name that the table below does not know; levelsOf drops such a level.
  None,
  Caption,
  AddedDay,
  AlbumSortOrder,
  ArtistSortOrder,
  Subtitle,
  LendOutTo,
  PartOfSeries,
  Label,
  Artist,
  Rating,
  ReleaseType,
  ReleaseYear,
  CDs,
  Items,
  Length,
  Size
};

// Compares the whole name, table prefix included, without regard to case. "tblAlbums.ReleaseYear"
// gives ReleaseYear, while a bare "ReleaseYear" gives None.
TSortColumn sortColumnOf(const QString &Column)
{
  static const std::pair<const char *, TSortColumn> names[] = {
      {"tblalbums.albumname", TSortColumn::Caption},
      {"tblalbums.addeddate", TSortColumn::AddedDay},
      {"tblalbums.albumsortorder", TSortColumn::AlbumSortOrder},
      {"tblalbums.artistsortorder", TSortColumn::ArtistSortOrder},
      {"tblalbums.albumsubtitle", TSortColumn::Subtitle},
      {"tblalbums.lendoutto", TSortColumn::LendOutTo},
      {"tblalbums.partofseries", TSortColumn::PartOfSeries},
      {"tblalbums.albumlabel", TSortColumn::Label},
      {"tblalbums.albumartist", TSortColumn::Artist},
      {"tblalbums.avgrating", TSortColumn::Rating},
      {"tblalbums.releasetype", TSortColumn::ReleaseType},
      {"tblalbums.releaseyear", TSortColumn::ReleaseYear},
      {"tblalbums.totalcds", TSortColumn::CDs},
      {"tblalbums.totalitems", TSortColumn::Items},
      {"tblalbums.totallength", TSortColumn::Length},
      {"tblalbums.totalsize", TSortColumn::Size}};
  const QString c = Column.toLower();
  for (const auto &[name, column] : names)
    if (c == QLatin1String(name))
      return column;
  return TSortColumn::None;
}

// Meant for the columns that IsNumericSortColumn accepts; a text column gives 0 for every album
// and so would never decide an order.
qint64 numberOf(TSortColumn Column, const TDBAlbumItem &Item)
{
  switch (Column) {
  case TSortColumn::AddedDay:
    // Days since 30 December 1899 plus the fraction of the day, rounded to a whole number. 1
    // January 2024 at 18:00 is 45292.75 and becomes 45293, so times from noon on rank with the
    // following day. An invalid date gives 0.
    return std::llround(double(QDate(1899, 12, 30).daysTo(Item.AddedDate.date())) +
                        Item.AddedDate.time().msecsSinceStartOfDay() / 86400000.0);
  case TSortColumn::Rating: return Item.AvgRating;
  case TSortColumn::ReleaseType: return Item.ReleaseType;
  case TSortColumn::ReleaseYear: return Item.ReleaseYear;
  case TSortColumn::CDs: return Item.TotalCDs;
  case TSortColumn::Items: return Item.TotalItems;
  case TSortColumn::Length: return Item.TotalLength;
  case TSortColumn::Size: return Item.TotalSize;
  default: return 0;
  }
}

// With SortOrder set, the caption and artist columns are compared by their separate sort texts
// instead of the displayed ones. Numeric columns give an empty string here.
QString textOf(TSortColumn Column, const TDBAlbumItem &Item, bool SortOrder)
{
  switch (Column) {
  case TSortColumn::Caption: return SortOrder ? Item.AlbumSortOrder : Item.GetCaption();
  case TSortColumn::AlbumSortOrder: return Item.AlbumSortOrder;
  case TSortColumn::ArtistSortOrder: return Item.ArtistSortOrder;
  case TSortColumn::Subtitle: return Item.Subtitle;
  case TSortColumn::LendOutTo: return Item.LendOutTo;
  case TSortColumn::PartOfSeries: return Item.PartOfSeries;
  case TSortColumn::Label: return Item.AlbumLabel;
  case TSortColumn::Artist: return SortOrder ? Item.ArtistSortOrder : Item.AlbumArtist;
  default: return QString();
  }
}

// One sort column of the template, resolved in advance. Numeric decides whether compareLevels
// reads it through numberOf or textOf.
struct TSortLevel
{
  TSortColumn Column;
  bool Ascending;
  bool Numeric;
};

// The first level that differs decides, and later levels only break ties. With release year
// descending, 1999 against 2001 gives -1, which is turned to 1, so 2001 comes first.
int compareLevels(const TDBAlbumItem &A, const TDBAlbumItem &B, const std::vector<TSortLevel> &Levels, bool SortOrder)
{
  for (const TSortLevel &level : Levels) {
    int result;
    if (level.Numeric) {
      const qint64 x = numberOf(level.Column, A), y = numberOf(level.Column, B);
      // Compared instead of subtracted, since a 64-bit difference might not fit the int result.
      result = x < y ? -1 : x > y ? 1 : 0;
    } else {
      const QString x = textOf(level.Column, A, SortOrder), y = textOf(level.Column, B, SortOrder);
      result = x == y ? 0 : compareTexts(x, y);
    }
    if (result != 0)
      return level.Ascending ? result : -result;
  }
  return 0;
}

// Keeps the order Sort1, Sort2, Sort3 and skips empty or unknown columns. If Sort1 is empty, Sort2
// becomes the leading level; if none is known, the result is empty.
std::vector<TSortLevel> levelsOf(const TAlbumBrowserTemplateRecord &Template)
{
  std::vector<TSortLevel> levels;
  const std::pair<const QString *, bool> columns[] = {{&Template.Sort1, Template.Sort1Ascending},
                                                      {&Template.Sort2, Template.Sort2Ascending},
                                                      {&Template.Sort3, Template.Sort3Ascending}};
  for (const auto &[column, ascending] : columns)
    if (const TSortColumn kind = sortColumnOf(*column); kind != TSortColumn::None)
      levels.push_back({kind, ascending, TAlbumListLoader::IsNumericSortColumn(*column)});
  return levels;
}

} // namespace AlbumListLoaderUnit_cpp

using namespace AlbumListLoaderUnit_cpp;

// This list has to agree with sortColumnOf and numberOf. A numeric column missing here would be
// read through textOf, where all albums give an empty string and tie.
bool TAlbumListLoader::IsNumericSortColumn(const QString &Column)
{
  static const char *const numeric[] = {"tblalbums.avgrating",   "tblalbums.releasetype", "tblalbums.releaseyear",
                                        "tblalbums.totalcds",    "tblalbums.totalitems",  "tblalbums.addeddate",
                                        "tblalbums.totallength", "tblalbums.totalsize"};
  const QString c = Column.toLower();
  return std::any_of(std::begin(numeric), std::end(numeric),
                     [&](const char *Name) { return c == QLatin1String(Name); });
}

// Resolves the levels anew on each call, which suits single comparisons; SortAlbumList resolves
// them once for the whole sort.
int TAlbumListLoader::CompareAlbumItems(const TDBAlbumItem &A, const TDBAlbumItem &B,
                                        const TAlbumBrowserTemplateRecord &Template)
{
  return compareLevels(A, B, levelsOf(Template), TLumoraSession::GetSession()->UseSortOrder());
}

void TAlbumListLoader::SortAlbumList(std::vector<std::unique_ptr<TDBAlbumItem>> &Albums,
                                     const TAlbumBrowserTemplateRecord &Template)
{
  const std::vector<TSortLevel> levels = levelsOf(Template);
  const bool sortOrder = TLumoraSession::GetSession()->UseSortOrder();
  // With no known sort column the list keeps its order. The sort is not stable, so albums equal on
  // all levels may end up in either order.
  if (!levels.empty())
    std::sort(Albums.begin(), Albums.end(),
              [&](const auto &A, const auto &B) { return compareLevels(*A, *B, levels, sortOrder) < 0; });
  // Runs even when nothing was sorted, so that each item's Index equals its position in the list.
  for (size_t i = 0; i < Albums.size(); ++i)
    Albums[i]->Index = int(i);
}

// The steps depend on their order: clear the tree, load the albums, copy the group rows, sort,
// then build the tree from the final positions. Nothing happens while the frame is not ready.
void TAlbumListLoader::LoadAlbumList()
{
  if (!FFrame.ready())
    return;
  const TSqlCondition where = FFrame.filterCondition();
  const QString orderBy = TAlbumBrowserTemplate::BuildOrderBy(FFrame.FTemplate);
  const QString grouping = TAlbumBrowserTemplate::CheckedGroupingValue(FFrame.FTemplate.Grouping);
  // The tree refers to the list by index: it goes before the list changes.
  FFrame.FModel->Clear();
  FFrame.FLastAlbumId = -1;
  FFrame.AlbumView().LoadAlbums(where, orderBy, grouping);
  // The groups take their albums in the statement's order, before the list is sorted.
  std::vector<std::pair<QVariant, int>> groups;
  // Copies the value and album ID instead of a position, because the sort below moves the items
  // while the IDs stay valid.
  if (!grouping.isEmpty()) {
    groups.reserve(size_t(FFrame.AlbumView().Count()));
    for (const auto &item : FFrame.AlbumView().Albums())
      groups.emplace_back(item->GroupValue, item->AlbumID);
  }
  TRegLumora *settings = L2Global() ? &L2Global()->Settings() : nullptr;
  // Without settings the list is sorted here; with settings only the value 2 does so, and
  // otherwise the order of the statement stands.
  if (!settings || settings->GetAlbumBrowserUseXPSorting() == 2)
    SortAlbumList(FFrame.AlbumView().Albums(), FFrame.FTemplate);
  if (!grouping.isEmpty())
    buildGroupedTree(groups);
  else
    BuildFlatTree();
  FFrame.FForceAnnounce = true;
}

// Makes one root node per album. A node holds the album's position and not a pointer, so the tree
// must be rebuilt after the list is reordered.
void TAlbumListLoader::BuildFlatTree()
{
  TAlbumTreeModel::TNodes roots;
  roots.reserve(size_t(FFrame.AlbumView().Count()));
  for (int i = 0; i < FFrame.AlbumView().Count(); ++i) {
    auto node = std::make_unique<TAlbumNode>();
    node->AlbumIndex = i;
    node->Kind = TAlbumNode::nkAlbum;
    roots.push_back(std::move(node));
  }
  // Every row of a flat tree has the tile's height.
  FFrame.FTree->setUniformRowHeights(true);
  FFrame.FTree->setRootIsDecorated(false);
  FFrame.FModel->SetNodes(std::move(roots));
}

// Rebuilds the groups from the list as it stands now. If the list has been sorted since loading,
// albums under a header follow that order, whereas LoadAlbumList passes the order of the
// statement.
void TAlbumListLoader::BuildGroupedTree()
{
  std::vector<std::pair<QVariant, int>> groups;
  for (const auto &item : FFrame.AlbumView().Albums())
    groups.emplace_back(item->GroupValue, item->AlbumID);
  buildGroupedTree(groups);
}

// The album query read the grouping value beside every album (one row per album and value), in
// the order of the template's ORDER BY: the headers are made from those rows.
void TAlbumListLoader::buildGroupedTree(const std::vector<std::pair<QVariant, int>> &Groups)
{
  const QString grouping = FFrame.FTemplate.Grouping;
  const bool byDate = grouping.toLower().contains(QLatin1String("tblalbums.addeddate"));
  // Where one album is in the list; a grouped tree may show an album under several headers.
  QHash<int, int> indexOf;
  // Walks backwards because insert replaces an existing entry, so the lowest position wins. An
  // album at positions 2 and 5 is stored with 5 first and then with 2.
  for (int i = FFrame.AlbumView().Count() - 1; i >= 0; --i)
    indexOf.insert(FFrame.AlbumView().Album(i)->AlbumID, i);
  TAlbumTreeModel::TNodes roots;
  QHash<QString, TAlbumNode *> headers;
  const QString dateFormat = LumoraLocale::ShortDateFormat();
  for (const auto &[first, albumId] : Groups) {
    // A null value and an empty text both become the empty caption and share one header.
    QString value = first.isNull() ? QString() : first.toString();
    double groupDate = 0;
    if (byDate) {
      const QDateTime date = AdoValueToDateTime(first);
      // Only the day goes into the caption, so albums added at different times of one day share a
      // header. The day number is kept beside it because formatted dates do not sort by time: as
      // text, "02.01.2024" comes before "15.12.2023".
      value = date.isValid() ? date.date().toString(dateFormat) : QString();
      groupDate = date.isValid() ? double(QDate(1899, 12, 30).daysTo(date.date())) : 0;
    }
    // The hash adds a null pointer for a new value, and the reference lets the assignment below
    // fill that entry. The node itself lives on the heap, so the pointer stays valid while roots
    // grows.
    TAlbumNode *&header = headers[value];
    if (!header) {
      auto node = std::make_unique<TAlbumNode>();
      node->Kind = TAlbumNode::nkGroup;
      node->Caption = value;
      node->GroupDate = groupDate;
      header = node.get();
      roots.push_back(std::move(node));
    }
    const int index = indexOf.value(albumId, -1);
    // The header may already exist at this point without any album; such headers are removed after
    // the loop.
    if (index == -1)
      continue;
    auto album = std::make_unique<TAlbumNode>();
    album->Kind = TAlbumNode::nkAlbum;
    album->Caption = value;
    album->AlbumIndex = index;
    header->Children.push_back(std::move(album));
  }
  roots.erase(std::remove_if(roots.begin(), roots.end(), [](const auto &Node) { return Node->Children.empty(); }),
              roots.end());
  TRegLumora *settings = L2Global() ? &L2Global()->Settings() : nullptr;
  // Headers follow a different setting from the one LoadAlbumList reads for albums, so either can
  // be sorted without the other.
  if (!settings || settings->GetUseXPSorting() == 2) {
    FFrame.FGroupSortColumn = grouping;
    const bool ascending = FFrame.FTemplate.GroupingAscending;
    // Stable, so headers that compare equal, such as captions differing only in case under the
    // fallback comparison, keep the order in which their values first appeared.
    std::stable_sort(roots.begin(), roots.end(), [&](const auto &A, const auto &B) {
      const int result = byDate ? (A->GroupDate < B->GroupDate   ? -1
                                   : A->GroupDate > B->GroupDate ? 1
                                                                 : 0)
                                : compareTexts(A->Caption, B->Caption);
      // Equal headers must give false in both directions, as the sort requires; negating the
      // ascending test would break that.
      return ascending ? result < 0 : result > 0;
    });
  }
  // Header and album rows may differ in height, and with uniform heights the view would take the
  // first row's height for all.
  FFrame.FTree->setUniformRowHeights(false);
  FFrame.FTree->setRootIsDecorated(true);
  FFrame.FModel->SetNodes(std::move(roots));
}
