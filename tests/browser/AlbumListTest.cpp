// The album list and the album tree over the fixture collection, on the file database and on the
// scratch MariaDB server: the album query, its natural order, the grouped tree and the filter.

#include "AlbumBrowserFixture.h"

#include "platform/Locale.h"

#include <gtest/gtest.h>

namespace AlbumListTest_cpp {

class AlbumList : public AlbumBrowserFixture
{};

TEST_P(AlbumList, AnEmptyFilterListsEveryAlbumWithTracksInNaturalOrder)
{
  MakeBrowser();
  EXPECT_EQ(TreeText(), "Album 2 | Album 10 | Arrival | Deep BLUE Sea | Disintegration | Help | Live");
  EXPECT_EQ(Browser->Model()->Roots().size(), size_t(7));

  // Any other value of the setting keeps the order of the statement.
  Settings().SetAlbumBrowserUseXPSorting(0);
  Browser->ListLoader().LoadAlbumList();
  EXPECT_LT(ListedNames().indexOf("Album 10"), ListedNames().indexOf("Album 2"));
  EXPECT_FALSE(ListedNames().contains("Empty Shell"));
}

TEST_P(AlbumList, GroupingByGenreShowsAnAlbumUnderEachGenreOfItsTracks)
{
  MakeBrowser();
  Group("tblDetail.genre");
  // Help has a Pop track and one without genre: it is listed (and shown) twice.
  EXPECT_EQ(ListedNames().count("Help"), 2);
  // Inside a group the albums keep the statement's order.
  EXPECT_EQ(TreeText(),
            "N/A (1): Help | Ambient (1): Deep BLUE Sea | Pop (3): Album 10, Album 2, Help | Rock (2): Arrival, Live | "
            "x\\' OR 1=1 --  (1): Disintegration");
  // Both nodes of Help show the same album.
  const TAlbumNode *first = Browser->Model()->Roots().front()->Children.front().get();
  const TAlbumNode *second = Browser->Model()->Roots()[2]->Children.back().get();
  EXPECT_EQ(AlbumView.Album(first->AlbumIndex)->AlbumID, AlbumView.Album(second->AlbumIndex)->AlbumID);

  // Descending groups turn the header order round.
  Group("tblDetail.genre", false);
  EXPECT_TRUE(Tree().startsWith("x\\'")) << TreeText();
}

TEST_P(AlbumList, AHeaderWhoseAlbumsAreFilteredOutIsRemoved)
{
  MakeBrowser();
  // Only compilations: the two albums of release type 8.
  for (QAction *action : Browser->AlbumFilterFrame()->ReleaseTypeActions())
    action->setChecked(action->data().toInt() == 8);
  Group("tblDetail.genre");
  EXPECT_EQ(TreeText(), "Pop (2): Album 10, Album 2");
  // A condition on the album's own columns: only the genres of the albums that pass.
  for (QAction *action : Browser->AlbumFilterFrame()->ReleaseTypeActions())
    action->setChecked(false);
  for (QAction *action : Browser->AlbumFilterFrame()->RatingActions())
    action->setChecked(action->text() == "Awesome");
  Group("tblDetail.genre");
  EXPECT_EQ(TreeText(), "Rock (1): Arrival");
}

TEST_P(AlbumList, GroupingByTheAddedDateCaptionsInTheShortDateFormatAndSortsByDate)
{
  MakeBrowser();
  Group("tblAlbums.AddedDate");
  const QString format = LumoraLocale::ShortDateFormat();
  QStringList headers;
  for (const auto &root : Browser->Model()->Roots())
    headers << root->Caption;
  EXPECT_EQ(headers, QStringList({QDate(2003, 11, 20).toString(format), QDate(2004, 2, 1).toString(format),
                                  QDate(2010, 1, 5).toString(format)}));
}

TEST_P(AlbumList, GroupingByLibraryAndVolumeJoinsTheNamesOnBothEngines)
{
  MakeBrowser();
  Group("tblLibraries.LibraryName + '/' + tblVolumes.VolumeName");
  // Help has a track on each volume.
  EXPECT_EQ(TreeText(), "Archive/Disk (7): Album 10, Album 2, Arrival, Deep BLUE Sea, Disintegration, Help, Live | "
                        "Vinyl/Shelf (1): Help");
}

TEST_P(AlbumList, TheAlbumQueryOnlyTakesFixedGroupingValues)
{
  // A value outside the fixed list never reaches a statement.
  EXPECT_THROW(TAlbumViewDataModule::AlbumQuery(Engine(), TSqlCondition(), QString(),
                                                "tblAlbums.AlbumName; DROP TABLE tblAlbums"),
               std::invalid_argument);
  const TSqlCondition sql = TAlbumViewDataModule::AlbumQuery(Engine(), TSqlCondition(), "ORDER BY tblDetail.genre");
  EXPECT_TRUE(sql.Text().contains("WHERE (tblAlbums.TotalItems > 0) ")) << sql.Text().toStdString();
  EXPECT_TRUE(sql.Text().contains(", tblDetail.genre FROM")) << sql.Text().toStdString();
}

std::string EngineName(const ::testing::TestParamInfo<TAdoEngine> &Info)
{
  return Info.param == TAdoEngine::MySQL ? "MariaDB" : "SQLite";
}

INSTANTIATE_TEST_SUITE_P(Engines, AlbumList, ::testing::Values(TAdoEngine::SQLite, TAdoEngine::MySQL), EngineName);

} // namespace AlbumListTest_cpp
