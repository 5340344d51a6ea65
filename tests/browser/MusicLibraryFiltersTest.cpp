/*
 * Checks the SQL conditions behind the nodes of the music library tree, mostly by running them and
 * comparing the track ids they select. A condition comes from a BrowserFilterSql builder, or in
 * one case from the view's BuildNodeFilter, and goes through the fixture's Selected. Expected
 * tracks are written as positions in Ids and turned into real ids for the comparison. The plain
 * TEST cases at the end run no query: they compare generated text, codes and captions. One of them
 * switches the database type of the shared session and has to set it back to 0 for the tests that
 * follow.
 */
#include "MusicLibraryFixture.h"

#include "browser/filters/BrowserFilterSql.h"
#include "browser/filters/CustomBrowserViewHelperUnit.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"

namespace {

using H = TCustomBrowserViewHelper;

class MusicLibraryFilters : public MusicLibraryFixture
{};

// A node of the given code and data outside the tree, as a level or fixed node carries it.
TMusicLibraryTreeModel::TItem MakeItem(quint8 Code, const QString &Caption, int Id)
{
  TMusicLibraryTreeModel::TItem item;
  item.Data.Code = Code;
  item.Data.Caption = Caption;
  item.Data.Id = Id;
  return item;
}

} // namespace

TEST_P(MusicLibraryFilters, EachNodeFilterSelectsExactlyItsTracks)
{
  // Pasted between quotes into a statement, this genre name could end the string and make the
  // condition match every track. Selecting track 3 alone shows that it is treated as data.
  const QString injection = QStringLiteral("x\\' OR 1=1 -- ");
  // BuildNodeFilter is a method of the view, so the view has to exist before the genre filter can
  // be built.
  MakeView();
  TSqlCondition genreFilter;
  TQueryLimiter options;
  bool complete = false;
  auto genreNode = MakeItem(119, injection, 3);
  View->BuildNodeFilter(&genreNode, genreFilter, options, true, complete, {});
  // The rows work as contrasts on the same tracks. December 1999 gives tracks 0 and 1, its last
  // day only 1, and January 2000 only 2, which pins the month and year borders. The category gives
  // track 0 without the sub-category's track 1. Tracks 2 and 4 are duplicates by artist and title;
  // with the panel set to Pop only 2 remains, so there is no pair and the result is empty.
  const struct
  {
    const char *Name;
    TSqlCondition Filter;
    QList<int> Tracks; // positions in Ids
    // True just for the BuildDuplicatesQuery rows, and passed on to Selected, which has to handle
    // those differently from a bare condition.
    bool Complete = false;
  } cases[] = {
      {"folder with sub-folders", BrowserFilterSql::BuildFolderFilter("/music/Rock"), {0, 1}},
      {"folder given with its slash", BrowserFilterSql::BuildFolderFilter("/music/Rock/"), {0, 1}},
      {"percent and underscore taken literally", BrowserFilterSql::BuildFolderFilter("/music/100%_sure"), {3}},
      {"folder with the filter panel",
       BrowserFilterSql::BuildFolderFilter("/music", TSqlCondition("tblDetail.genre = ?", {"Pop"})),
       {2}},
      {"exact folder", BrowserFilterSql::BuildExactPathFilter("/music/Rock", {}), {0}},
      {"category", BrowserFilterSql::BuildCategoryFilter(Favourites, {}), {0}},
      {"sub-category", BrowserFilterSql::BuildCategoryFilter(RoadTrip, {}), {1}},
      {"file year", BrowserFilterSql::BuildFileYearFilter(1999), {0, 1}},
      {"file month December", BrowserFilterSql::BuildFileMonthFilter(1999, 12), {0, 1}},
      {"file month January", BrowserFilterSql::BuildFileMonthFilter(2000, 1), {2}},
      {"file day", BrowserFilterSql::BuildFileDayFilter(1999, 12, 31), {1}},
      {"played year", BrowserFilterSql::BuildHistoryYearFilter(2005), {0, 2}},
      {"played month", BrowserFilterSql::BuildHistoryMonthFilter(2005, 12), {2}},
      {"played day", BrowserFilterSql::BuildHistoryDayFilter(2006, 1, 1), {3}},
      {"no genre", BrowserFilterSql::BuildEmptyFieldFilter(98, {}), {4}},
      {"no rating", BrowserFilterSql::BuildEmptyFieldFilter(99, {}), {3}},
      {"no title", BrowserFilterSql::BuildEmptyFieldFilter(95, {}), {}},
      {"no recording year", BrowserFilterSql::BuildEmptyFieldFilter(105, {}), {}},
      {"no genre within the filter panel",
       BrowserFilterSql::BuildEmptyFieldFilter(98, TSqlCondition("tblDetail.Quality = ?", {2})),
       {4}},
      {"no genre outside the filter panel",
       BrowserFilterSql::BuildEmptyFieldFilter(98, TSqlCondition("tblDetail.Quality = ?", {5})),
       {}},
      {"artist", BrowserFilterSql::BuildArtistFilter(ArtistId("ABBA")), {0, 1}},
      {"artist and album", BrowserFilterSql::BuildArtistAlbumFilter(ArtistId("ABBA"), AlbumId("Live", "ABBA")), {1}},
      {"genre without category, read from a file", genreFilter, {3}},
      {"same path and name", BrowserFilterSql::BuildDuplicatesQuery(0, {}), {}, true},
      {"same artist and title", BrowserFilterSql::BuildDuplicatesQuery(1, {}), {2, 4}, true},
      {"same artist, album and title", BrowserFilterSql::BuildDuplicatesQuery(3, {}), {2, 4}, true},
      {"same title and length", BrowserFilterSql::BuildDuplicatesQuery(4, {}), {2, 4}, true},
      {"duplicates within the filter panel",
       BrowserFilterSql::BuildDuplicatesQuery(1, TSqlCondition("tblDetail.artist = ?", {"Beatles"})),
       {2, 4},
       true},
      {"a duplicate outside the filter panel",
       BrowserFilterSql::BuildDuplicatesQuery(1, TSqlCondition("tblDetail.genre = ?", {"Pop"})),
       {},
       true},
  };
  for (const auto &c : cases) {
    QList<int> expected;
    for (int position : c.Tracks)
      expected << Ids[position];
    // Lists compare by order too, so Selected must return the ids in the order of the positions.
    // The condition text is printed on failure to show which SQL went wrong.
    EXPECT_EQ(Selected(c.Filter, c.Complete), expected) << c.Name << ": " << c.Filter.Text().toStdString();
  }
  // The genre node yields a condition and not a complete query, so BuildNodeFilter must not have
  // raised the flag.
  EXPECT_FALSE(complete);
}

TEST_P(MusicLibraryFilters, NodePathFiltersFollowTheLevels)
{
  const TQueryFieldDataController fields(3);
  // Decade (64), year (9), artist (4). The number paired with a node below is its depth, counted
  // from 1, so depth 2 belongs to the second code, 9.
  const QList<int> levels{64, 9, 4};
  TMusicLibraryNode decade{"1990's", -1, -1, 64, false, 1990};
  TMusicLibraryNode year{"1995", -1, -1, 9, false, 1995};
  // The decade takes the plain column from its value to nine years on.
  EXPECT_EQ(Selected(BrowserFilterSql::BuildNodePathFilter(levels, fields, {{1, &decade}}, {})),
            (QList<int>{Ids[1], Ids[3], Ids[4]}));
  // The conditions of all passed nodes apply together. The decade alone leaves tracks 1, 3 and 4;
  // adding the year 1995 leaves only 1.
  EXPECT_EQ(Selected(BrowserFilterSql::BuildNodePathFilter(levels, fields, {{2, &year}, {1, &decade}}, {})),
            QList<int>{Ids[1]});
  // Initials compare without regard to case, names are bound values.
  TMusicLibraryNode initial{"t", -1, -1, 59, false, -1};
  // The artist level gets no node and so adds no condition; the initial alone decides.
  EXPECT_EQ(Selected(BrowserFilterSql::BuildNodePathFilter({59, 4}, fields, {{1, &initial}}, {})), QList<int>{Ids[3]});
  TMusicLibraryNode library{"Vinyl", -1, -1, 45, false, Vinyl};
  EXPECT_EQ(Selected(BrowserFilterSql::BuildNodePathFilter({45, 46}, fields, {{1, &library}}, {})), QList<int>{Ids[4]});
  // This node has -1 where others carry an id or a year, so only its caption can identify the
  // genre, quote and all.
  TMusicLibraryNode genre{"x\\' OR 1=1 -- ", -1, -1, 13, false, -1};
  EXPECT_EQ(Selected(BrowserFilterSql::BuildNodePathFilter({13}, fields, {{1, &genre}}, {})), QList<int>{Ids[3]});
  // The filter panel's condition comes first and narrows the node.
  const TSqlCondition pop("tblDetail.genre = ?", {"Pop"});
  TMusicLibraryNode b{"B", -1, -1, 59, false, -1};
  // The initial B alone would also cover track 4, which has the same artist as track 2 but no
  // genre; the Pop condition removes it.
  EXPECT_EQ(Selected(BrowserFilterSql::BuildNodePathFilter({59, 4}, fields, {{1, &b}}, pop)), QList<int>{Ids[2]});
}

// Runs the parameterized tests of this suite; the plain TEST cases below are not affected by it.
LUMORA_INSTANTIATE_ENGINES(MusicLibraryFilters);

TEST(MusicLibraryFilterText, SqlServerTakesDatePartsAndConvertedDays)
{
  // The builders choose their SQL dialect from this session setting at the time of the call, so it
  // has to be set before each group of expectations.
  TLumoraSession::GetSession()->SetDatabaseType(2);
  EXPECT_EQ(BrowserFilterSql::BuildHistoryDayFilter(2005, 3, 10).Text(),
            "(DATEPART(YEAR, tblHistory.PlayedDate)=?) AND (DATEPART(MONTH, tblHistory.PlayedDate)=?) AND "
            "(DATEPART(DAY, tblHistory.PlayedDate)=?)");
  EXPECT_EQ(BrowserFilterSql::BuildHistoryYearDelete(2005).Text(),
            "DELETE FROM tblHistory WHERE (DATEPART(YEAR, tblHistory.PlayedDate)=?)");
  // The values must stand in the same order as the question marks: year, month, day.
  EXPECT_EQ(BrowserFilterSql::BuildHistoryDayFilter(2005, 3, 10).Values(), (QVariantList{2005, 3, 10}));
  const TQueryFieldDataController fields(3);
  TMusicLibraryNode added{"", -1, -1, 55, false, 38000};
  // The cast to INT drops the time of day, so a track added at 38000.75 still matches day 38000.
  EXPECT_EQ(BrowserFilterSql::BuildNodePathFilter({55}, fields, {{1, &added}}, {}).Text(),
            " (Cast(Convert(Float, tblDetail.AddedDate) AS INT) = ?)");
  EXPECT_EQ(BrowserFilterSql::GetGroupExpression(59, "tblArtists.ArtistName"), "LEFT(tblArtists.ArtistName,1)");
  TLumoraSession::GetSession()->SetDatabaseType(1);
  EXPECT_EQ(BrowserFilterSql::GetGroupExpression(59, "tblArtists.ArtistName"), "substr(tblArtists.ArtistName,1,1)");
  // Gives the decade without its last digit. For 1995, whole-number division yields 199 - 0 and
  // fractional division 199.5 - 0.5, which is 199 both ways.
  EXPECT_EQ(BrowserFilterSql::GetGroupExpression(64, "tblDetail.recyear"),
            "((tblDetail.recyear/10) - ((tblDetail.recyear % 10)/10))");
  // EXPECT failures do not leave the test, so this reset is reached even when a comparison above
  // fails.
  TLumoraSession::GetSession()->SetDatabaseType(0);
}

TEST(MusicLibraryFilterText, CodesCaptionsAndIcons)
{
  EXPECT_EQ(H::GetFieldColumn(63), "tblGenreStyles.genre_style_name");
  // A code without a field gets a fixed text instead of an empty caption, and the next line shows
  // that it still gets an icon.
  EXPECT_EQ(H::GetFieldCaption(200), "undefined");
  EXPECT_EQ(H::GetNodeImageIndex(200, 0), 148);
  EXPECT_EQ(H::GetNodeImageIndex(41, 4), 101);
  EXPECT_EQ(H::GetNodeImageIndex(44, 9), 119);
  EXPECT_EQ(H::GetNodeImageIndex(120, 255), 1);
  EXPECT_EQ(H::ExtractParenthesisText("Music (/mnt/music)"), "/mnt/music");
  // Text without parentheses comes back whole, so a bare path works as well as a caption with the
  // path in brackets.
  EXPECT_EQ(H::ExtractParenthesisText("/srv/extra"), "/srv/extra");
  EXPECT_TRUE(H::IsCustomizableNodeCode(86));
  EXPECT_FALSE(H::IsCustomizableNodeCode(80));
  QList<int> unused;
  // The codes passed in are the ones already in use. Codes 2 and 58 are not in that list and still
  // must not be offered, which matches the level dialog, where folders and categories cannot be
  // levels.
  H::AddUnusedFieldCodes({1, 4, 5}, unused);
  EXPECT_EQ(unused.first(), 6);
  EXPECT_FALSE(unused.contains(2));
  EXPECT_FALSE(unused.contains(58));
  EXPECT_EQ(unused.last(), 120);
}
