// The album browser's list building: the album list for the filter and the template, its natural
// order, and the flat or grouped tree over it.

#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumFilterFrameUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "core/L2GlobalUnit.h"
#include "core/LumoraSessionUnit.h"
#include "core/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoDataSet.h"
#include "platform/Locale.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>

namespace AlbumBrowserFrameSQLUnit_cpp {

// Shared by the album sort and the group header sort, so both order text alike. Without the global
// object it falls back to a plain comparison that ignores case.
int compareTexts(const QString &A, const QString &B)
{
  return L2Global() ? L2Global()->CompareTextForAlbumBrowser(A, B) : QString::compare(A, B, Qt::CaseInsensitive);
}

// The value of a sort column for an item; nullopt for a column that never decides.
std::optional<QVariant> sortValue(const QString &Column, const TDBAlbumItem &Item)
{
  // Column names are matched in lower case, so the spelling used in a template does not matter.
  const QString c = Column.toLower();
  const bool sortOrder = TLumoraSession::GetSession()->UseSortOrder();
  if (c == QLatin1String("tblalbums.albumname"))
    return sortOrder ? Item.AlbumSortOrder : Item.GetCaption();
  // Turns the date into a count of days from 30 December 1899 and rounds it to a whole number. 1
  // January 1900 at 18:00 is 2.75 and becomes 3, the same value as 2 January at midnight; times
  // within one half-day therefore tie and leave the order to the next sort level.
  if (c == QLatin1String("tblalbums.addeddate"))
    return qint64(std::llround(double(QDate(1899, 12, 30).daysTo(Item.AddedDate.date())) +
                               Item.AddedDate.time().msecsSinceStartOfDay() / 86400000.0));
  if (c == QLatin1String("tblalbums.albumsortorder"))
    return Item.AlbumSortOrder;
  if (c == QLatin1String("tblalbums.artistsortorder"))
    return Item.ArtistSortOrder;
  if (c == QLatin1String("tblalbums.albumsubtitle"))
    return Item.Subtitle;
  if (c == QLatin1String("tblalbums.lendoutto"))
    return Item.LendOutTo;
  if (c == QLatin1String("tblalbums.partofseries"))
    return Item.PartOfSeries;
  if (c == QLatin1String("tblalbums.albumlabel"))
    return Item.AlbumLabel;
  if (c == QLatin1String("tblalbums.albumartist"))
    return sortOrder ? Item.ArtistSortOrder : Item.AlbumArtist;
  if (c == QLatin1String("tblalbums.avgrating"))
    return qint64(Item.AvgRating);
  if (c == QLatin1String("tblalbums.releasetype"))
    return qint64(Item.ReleaseType);
  if (c == QLatin1String("tblalbums.releaseyear"))
    return qint64(Item.ReleaseYear);
  if (c == QLatin1String("tblalbums.totalcds"))
    return qint64(Item.TotalCDs);
  if (c == QLatin1String("tblalbums.totalitems"))
    return qint64(Item.TotalItems);
  if (c == QLatin1String("tblalbums.totallength"))
    return qint64(Item.TotalLength);
  if (c == QLatin1String("tblalbums.totalsize"))
    return qint64(Item.TotalSize);
  // Reached for an empty or unknown column; CompareAlbumItems then skips that level.
  return std::nullopt;
}

} // namespace AlbumBrowserFrameSQLUnit_cpp

using namespace AlbumBrowserFrameSQLUnit_cpp;

// The list has to match the columns for which sortValue returns a qint64. A numeric column left
// out here would be compared as text, which can put 10 before 9.
bool TAlbumBrowserViewFrame::IsNumericSortColumn(const QString &Column)
{
  static const char *const numeric[] = {"tblalbums.avgrating", "tblalbums.releasetype", "tblalbums.releaseyear", "tblalbums.totalcds",
                                        "tblalbums.totalitems", "tblalbums.addeddate", "tblalbums.totallength", "tblalbums.totalsize"};
  const QString c = Column.toLower();
  return std::any_of(std::begin(numeric), std::end(numeric), [&](const char *Name) { return c == QLatin1String(Name); });
}

// Walks through up to three sort levels and lets the first difference decide. With a descending
// release year, 1999 against 2005 gives -1, which is negated to 1, so the 2005 album comes first.
// 0 means that no level tells the items apart.
int TAlbumBrowserViewFrame::CompareAlbumItems(const TDBAlbumItem &A, const TDBAlbumItem &B, const TAlbumBrowserTemplateRecord &Template)
{
  const std::pair<const QString *, bool> levels[] = {
    {&Template.Sort1, Template.Sort1Ascending}, {&Template.Sort2, Template.Sort2Ascending}, {&Template.Sort3, Template.Sort3Ascending}};
  for (const auto &[column, ascending] : levels) {
    const std::optional<QVariant> a = sortValue(*column, A);
    const std::optional<QVariant> b = sortValue(*column, B);
    if (!a || !b)
      continue;
    int result = 0;
    if (IsNumericSortColumn(*column)) {
      const qint64 x = a->toLongLong(), y = b->toLongLong();
      result = x < y ? -1 : x > y ? 1 : 0;
    } else {
      // Identical texts skip the comparison call. Texts that differ only in case may still compare
      // as 0, and then the next level decides.
      result = a->toString() == b->toString() ? 0 : compareTexts(a->toString(), b->toString());
    }
    if (result != 0)
      return ascending ? result : -result;
  }
  return 0;
}

void TAlbumBrowserViewFrame::SortAlbumList(std::vector<std::unique_ptr<TDBAlbumItem>> &Albums, const TAlbumBrowserTemplateRecord &Template)
{
  std::sort(Albums.begin(), Albums.end(),
            [&](const auto &A, const auto &B) { return CompareAlbumItems(*A, *B, Template) < 0; });
  // Sorting moves the items, so each Index is rewritten to match its new position.
  for (size_t i = 0; i < Albums.size(); ++i)
    Albums[i]->Index = int(i);
}

// Rebuilds everything from the present filter and template. The order is fixed: clear the tree,
// load the list, sort it, then build nodes that point into it by index. Sorting after the build
// would leave the nodes pointing at the wrong albums.
void TAlbumBrowserViewFrame::LoadAlbumList()
{
  if (!ready())
    return;
  const TSqlCondition where = filterCondition();
  const QString orderBy = TAlbumBrowserTemplate::BuildOrderBy(FTemplate);
  // The tree refers to the list by index: it goes before the list changes.
  FModel->Clear();
  FLastAlbumId = -1;
  AlbumView().LoadAlbums(where, orderBy);
  // The order delivered by the database is kept unless the setting is 2 or there are no settings;
  // in those cases the list is sorted again in memory.
  TRegLumora *settings = L2Global() ? &L2Global()->Settings() : nullptr;
  if (!settings || settings->GetAlbumBrowserUseXPSorting() == 2)
    SortAlbumList(AlbumView().Albums(), FTemplate);
  if (!TAlbumBrowserTemplate::CheckedGroupingValue(FTemplate.Grouping).isEmpty())
    BuildGroupedTree();
  else
    BuildFlatTree();
  FForceAnnounce = true;
}

// Makes one root node per album in list order, so a node's row equals its AlbumIndex.
void TAlbumBrowserViewFrame::BuildFlatTree()
{
  TAlbumTreeModel::TNodes roots;
  roots.reserve(size_t(AlbumView().Count()));
  for (int i = 0; i < AlbumView().Count(); ++i) {
    auto node = std::make_unique<TAlbumNode>();
    node->AlbumIndex = i;
    node->Kind = TAlbumNode::nkAlbum;
    roots.push_back(std::move(node));
  }
  // Every row of a flat tree has the tile's height.
  FTree->setUniformRowHeights(true);
  FTree->setRootIsDecorated(false);
  FModel->SetNodes(std::move(roots));
}

// Builds a statement returning the group value in field 0 and the album id in field 1, one row per
// distinct combination. The long GROUP BY names the album columns so that the ORDER BY may use
// them. Both texts go in through a single arg call, so a percent sign inside one is not taken for
// a placeholder.
QString TAlbumBrowserViewFrame::GroupQuery(TAdoEngine Engine, const QString &Grouping, const QString &OrderBy)
{
  // Only a value of the fixed grouping list reaches the statement.
  const QString g = TAlbumViewDataModule::EngineSql(Engine, TAlbumBrowserTemplate::CheckedGroupingValue(Grouping));
  if (g.isEmpty())
    throw std::invalid_argument("The album grouping is not one of the known album fields.");
  return QStringLiteral("SELECT %1, tblAlbums.Album_ID FROM tblLibraries INNER JOIN (tblVolumes INNER JOIN (tblAlbums INNER JOIN "
                        "tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID) ON tblVolumes.Volume_ID = tblDetail.Volume_ID) ON "
                        "tblLibraries.Library_ID = tblVolumes.Library_ID GROUP BY %1, tblAlbums.Album_ID, tblAlbums.AlbumName, "
                        "tblAlbums.AlbumSortorder, tblAlbums.AlbumSubtitle, tblAlbums.AlbumArtist, tblAlbums.AlbumLabel, "
                        "tblAlbums.TotalItems, tblAlbums.TotalLength, tblAlbums.TotalSize, tblAlbums.Releasetype, "
                        "tblAlbums.ReleaseYear, tblAlbums.PartOfSeries, tblAlbums.TotalCDs, tblAlbums.AvgRating, "
                        "tblAlbums.LendOutTo, tblAlbums.ArtistSortOrder, tblAlbums.AddedDate %2")
    .arg(g, TAlbumViewDataModule::EngineSql(Engine, OrderBy));
}

// Needs the album list already loaded and in its final order, because the nodes store positions in
// it. The query does not carry the filter; the filter takes effect by matching the rows against
// the list.
void TAlbumBrowserViewFrame::BuildGroupedTree()
{
  const QString grouping = FTemplate.Grouping;
  const bool byDate = grouping.toLower().contains(QLatin1String("tblalbums.addeddate"));
  TAdoConnection &connection = FServices.Collection->DBEConnection();
  TAdoDataSet rows(connection);
  rows.Open(GroupQuery(connection.Engine(), grouping, TAlbumBrowserTemplate::BuildOrderBy(FTemplate)));
  // Where one album is in the list; a grouped tree may show an album under several headers.
  QHash<int, int> indexOf;
  for (int i = 0; i < AlbumView().Count(); ++i)
    indexOf.insert(AlbumView().Album(i)->AlbumID, i);
  TAlbumTreeModel::TNodes roots;
  QHash<QString, TAlbumNode *> headers;
  const QString dateFormat = LumoraLocale::ShortDateFormat();
  for (; !rows.Eof(); rows.Next()) {
    const QVariant first = rows.Field(0);
    // Null and empty values both become an empty caption and so share one header.
    QString value = first.isNull() ? QString() : first.toString();
    double groupDate = 0;
    // Only the day counts here, so albums added at different times on one day fall under the same
    // header. The text is for display and lookup, while groupDate holds the day number for
    // sorting: 2 January 1900 gives 3, and a missing date gives 0.
    if (byDate) {
      const QDateTime date = AdoValueToDateTime(first);
      value = date.isValid() ? date.date().toString(dateFormat) : QString();
      groupDate = date.isValid() ? double(QDate(1899, 12, 30).daysTo(date.date())) : 0;
    }
    // A reference into the hash, so assigning header below also records the new node. The raw
    // pointer stays valid when roots grows or is sorted, because only the owning pointers move,
    // not the nodes.
    TAlbumNode *&header = headers[value];
    if (!header) {
      auto node = std::make_unique<TAlbumNode>();
      node->Kind = TAlbumNode::nkGroup;
      node->Caption = value;
      node->GroupDate = groupDate;
      header = node.get();
      roots.push_back(std::move(node));
    }
    // An album missing from the list was filtered out, so its row adds no child. Its header may
    // already exist by now and can end up empty.
    const int index = indexOf.value(rows.Field(1).toInt(), -1);
    if (index == -1)
      continue;
    auto album = std::make_unique<TAlbumNode>();
    album->Kind = TAlbumNode::nkAlbum;
    album->Caption = value;
    album->AlbumIndex = index;
    // Children keep the order of the query's rows; only the headers are sorted below.
    header->Children.push_back(std::move(album));
  }
  rows.Close();
  // A header whose albums the filter took away goes.
  roots.erase(std::remove_if(roots.begin(), roots.end(), [](const auto &Node) { return Node->Children.empty(); }), roots.end());
  TRegLumora *settings = L2Global() ? &L2Global()->Settings() : nullptr;
  if (!settings || settings->GetUseXPSorting() == 2) {
    FGroupSortColumn = grouping;
    const bool ascending = FTemplate.GroupingAscending;
    // Dates are compared by day number, since formatted dates need not sort in time order as text.
    // Headers that compare equal keep the order in which the rows brought them. For descending
    // order the test is result > 0, so equal headers still give false, as the sort requires.
    std::stable_sort(roots.begin(), roots.end(), [&](const auto &A, const auto &B) {
      const int result = byDate ? (A->GroupDate < B->GroupDate ? -1 : A->GroupDate > B->GroupDate ? 1 : 0)
                                : compareTexts(A->Caption, B->Caption);
      return ascending ? result < 0 : result > 0;
    });
  }
  // Headers and album tiles share this tree, so the uniform height set for a flat tree has to be
  // switched off again.
  FTree->setUniformRowHeights(false);
  FTree->setRootIsDecorated(true);
  FModel->SetNodes(std::move(roots));
}
