// The artist list, its release-type groups and albums and the track-list conditions over the
// fixture collection, on the file database and on the scratch MariaDB server.

#include "MusicLibraryFixture.h"

#include "browser/artist/ArtistTreeModelUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "viewkit/ColumnTranslatorUnit.h"

#include <gtest/gtest.h>

namespace ArtistListTest_cpp {

// Loads artists, release-type groups and albums from a small collection and checks that the list,
// the tree and the track-list conditions agree with each other. SetUp extends the base fixture
// with a country for ABBA and a guest on a sub-track, the case that top-level lists must leave
// out. Names reloads the shared Artists module and returns what it lists, while Titles runs a
// condition as a real track query. Expectations therefore cover both the generated SQL text and
// the rows it yields.
class ArtistList : public MusicLibraryFixture
{
protected:
  void SetUp() override
  {
    MusicLibraryFixture::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the code
    // below would go on to use a collection that may not be open.
    if (IsSkipped())
      return;
    Artists.SetCollection(Lumora.get());
    const int sweden = Insert("INSERT INTO tblCountries (CountryName) VALUES ('Sweden')", {}, "tblCountries");
    Main->Execute("UPDATE tblArtists SET Country_ID = ? WHERE ArtistName = 'ABBA'", {sweden});
    // A guest who only appears on a sub-track.
    const TTrack guest = {"/music/Rock", "guest.mp3", "Guest Star", "Arrival", "Cameo", "Rock", 0, 1, 1,
                          1988,          QDateTime()};
    const int sub = AddFixtureTrack(guest, VolumeId);
    // The parent id turns the guest's track into a sub-track of the first fixture track, which
    // keeps Guest Star out of the top-level list.
    Main->Execute("UPDATE tblDetail SET Parent_Detail_ID = ? WHERE Detail_ID = ?", {Ids[0], sub});
    // The flag belongs to the session, not to this fixture, so every test starts from a known
    // order.
    TLumoraSession::GetSession()->SetUseSortOrder(false);
  }
  // Replaces the contents of Artists as a side effect, and some tests call it just for that.
  QString Names(const TSqlCondition &Condition = {})
  {
    Artists.LoadArtists(Condition);
    QStringList names;
    for (int i = 0; i < Artists.Count(); ++i)
      names << Artists.Artist(i)->ArtistName;
    return names.join(", ");
  }
  // The titles of the tracks a track-list condition lists.
  QString Titles(const TSqlCondition &Condition)
  {
    QString from;
    TDatabaseFromHelper::BuildFromClause(Condition.Text(), true, from);
    TAdoDataSet rows(*Main);
    rows.Open("SELECT DISTINCT tblDetail.title " + from + " WHERE " + Condition.Text() + " ORDER BY tblDetail.title",
              Condition.Values());
    QStringList titles;
    for (; !rows.Eof(); rows.Next())
      titles << rows.Field(0).toString();
    return titles.join(", ");
  }
  int AlbumOf(const QString &Name)
  {
    return Value("SELECT Album_ID FROM tblAlbums WHERE AlbumName = ?", {Name}).toInt();
  }
  // Holds the result of the last load, so a test has to load before it reads rows by index.
  TArtistViewDataModule Artists;
};

TEST_P(ArtistList, ListsTopLevelArtistsWithOrWithoutCountryInNameOrSortOrder)
{
  EXPECT_EQ(Names().toStdString(), "ABBA, Beatles, The Cure");
  EXPECT_EQ(Artists.Artist(0)->CountryName.toStdString(), "Sweden");
  EXPECT_TRUE(Artists.Artist(1)->CountryName.isEmpty());

  // An empty sort order counts as the name.
  Main->Execute("UPDATE tblArtists SET ArtistSortorder = 'Zappa' WHERE ArtistName = 'ABBA'");
  Main->Execute("UPDATE tblArtists SET ArtistSortorder = 'Cure, The' WHERE ArtistName = 'The Cure'");
  Main->Execute("UPDATE tblArtists SET ArtistSortorder = '' WHERE ArtistName = 'Beatles'");
  TLumoraSession::GetSession()->SetUseSortOrder(true);
  // The sort keys are now "Beatles" (from the name), "Cure, The" and "Zappa", which puts ABBA last
  // although its name comes first.
  EXPECT_EQ(Names().toStdString(), "Beatles, The Cure, ABBA");
  // The loaded row carries the substituted name, not the empty text stored in the table.
  EXPECT_EQ(Artists.Artist(0)->ArtistSortOrder.toStdString(), "Beatles");
  TLumoraSession::GetSession()->SetUseSortOrder(false);
  EXPECT_EQ(Names().toStdString(), "ABBA, Beatles, The Cure");

  // The artist filter's own conditions name the artist rows beside the track conditions.
  Main->Execute("UPDATE tblArtists SET HasPicture = 1 WHERE ArtistName = 'ABBA'");
  EXPECT_EQ(Names(TSqlCondition("(tblArtists.HasPicture = 1)")).toStdString(), "ABBA");
  // ABBA has a picture and drops out. Guest Star has none and its track lies in the same volume,
  // yet it stays hidden because it has only a sub-track.
  EXPECT_EQ(
      Names(TSqlCondition("(tblArtists.HasPicture is null) AND (tblDetail.Volume_ID = ?)", {VolumeId})).toStdString(),
      "Beatles, The Cure");
}

TEST_P(ArtistList, TrackColumnsOfTheFilterBecomeArtistColumnsButQuotedTextsStay)
{
  // The pattern is in capitals, so this also checks that matching ignores case, and that the bound
  // value survives the rewriting of the column.
  EXPECT_EQ(Names(TArtistViewDataModule::ArtistLevelCondition(TSqlCondition("tblDetail.artist LIKE ?", {"%EAT%"})))
                .toStdString(),
            "Beatles");
  // Covers column names in other letter case, a doubled quote inside a single-quoted text, a
  // double-quoted text, and tblDetail.artists, which merely begins like a mapped column and must
  // stay as it is.
  const TSqlCondition mapped = TArtistViewDataModule::ArtistLevelCondition(TSqlCondition(
      "(TBLDETAIL.ARTIST = 'tblDetail.artist''s') OR (tblDetail.artistsortorder = \"tblDetail.ReleaseType\") OR "
      "(tblDetail.ReleaseType = 2) OR (tblDetail.artists = 1)"));
  EXPECT_EQ(mapped.Text().toStdString(),
            "(tblArtists.ArtistName = 'tblDetail.artist''s') OR (tblArtists.ArtistSortorder = "
            "\"tblDetail.ReleaseType\") OR (tblAlbums.ReleaseType = 2) OR (tblDetail.artists = 1)");

  // A searched text that holds a column name is matched literally.
  const TTrack odd = {"/music/Odd", "odd.mp3",  "tblDetail.artist fan", "Odd", "Odd One", "Pop", 0, 1, 1,
                      2000,         QDateTime()};
  AddFixtureTrack(odd, VolumeId);
  // If the quoted text were rewritten too, the query would look for "tblArtists.ArtistName fan"
  // and find nobody.
  EXPECT_EQ(
      Names(TArtistViewDataModule::ArtistLevelCondition(TSqlCondition("tblDetail.artist = 'tblDetail.artist fan'")))
          .toStdString(),
      "tblDetail.artist fan");
}

TEST_P(ArtistList, GroupsCountTheAlbumsTheyHoldAndFocusConditionsListTheirTracks)
{
  const int abba = ArtistId("ABBA");
  const int live = AlbumOf("Live");
  // The album row says 2, its tracks say 3: the tracks decide, as in the focus conditions.
  Main->Execute("UPDATE tblDetail SET releasetype = 3 WHERE Album_ID = ?", {live});
  Main->Execute("UPDATE tblAlbums SET Releasetype = 2 WHERE Album_ID = ?", {live});
  const auto groups = Artists.LoadReleaseGroups(abba, {});
  ASSERT_EQ(groups.size(), size_t(2));
  // Each group's count is compared with the albums loaded for the same release type, so the two
  // queries cannot drift apart unnoticed.
  for (const auto &group : groups) {
    const auto albums = Artists.LoadGroupAlbums(abba, group.ReleaseType, {});
    EXPECT_EQ(int(albums.size()), group.Count) << group.ReleaseType;
    ASSERT_EQ(albums.size(), size_t(1));
    EXPECT_EQ(albums[0].AlbumName.toStdString(), group.ReleaseType == 1 ? "Arrival" : "Live");
  }
  // Groups come in ascending release type. Had the album row decided, the second would be 2.
  EXPECT_EQ(groups[0].ReleaseType, 1);
  EXPECT_EQ(groups[1].ReleaseType, 3);
  // A filter narrows the groups too.
  EXPECT_EQ(Artists.LoadReleaseGroups(abba, TSqlCondition("tblDetail.title = ?", {"Waterloo"})).size(), size_t(1));

  // With an empty filter the condition stands alone, with no dangling AND. The ids are written
  // into the text and need no bound values.
  EXPECT_EQ(TArtistViewDataModule::ArtistTracksCondition(7, {}).Text().toStdString(), "tblArtist_x_Detail.artist_id=7");
  EXPECT_EQ(TArtistViewDataModule::GroupTracksCondition(7, 3, {}).Text().toStdString(),
            "(((tblArtist_x_Detail.Artist_ID)=7) AND ((tblDetail.Releasetype)=3))");
  EXPECT_EQ(TArtistViewDataModule::AlbumTracksCondition(7, 3, 12, {}).Text().toStdString(),
            "(tblArtist_x_Detail.Artist_ID=7) AND (tblDetail.Releasetype=3) AND (tblDetail.Album_ID=12)");
  const TSqlCondition filter("tblDetail.genre = ?", {"Rock"});
  const TSqlCondition filtered = TArtistViewDataModule::GroupTracksCondition(7, 3, filter);
  EXPECT_EQ(filtered.Text().toStdString(),
            "(((tblArtist_x_Detail.Artist_ID)=7) AND ((tblDetail.Releasetype)=3)) AND (tblDetail.genre = ?) ");
  // Because the ids are inlined, the filter's placeholder is the only one, and its values must
  // pass through unchanged to stay matched.
  EXPECT_EQ(filtered.Values(), filter.Values());

  // The guest's sub-track belongs to ABBA's album but not to ABBA.
  EXPECT_EQ(Titles(TArtistViewDataModule::ArtistTracksCondition(abba, {})).toStdString(), "Dancing Queen, Waterloo");
  // Only Live was moved to type 3, so its track is the only one in this group.
  EXPECT_EQ(Titles(TArtistViewDataModule::GroupTracksCondition(abba, 3, {})).toStdString(), "Waterloo");
  // The guest's track is on Arrival as well, but the artist link in the condition excludes it.
  EXPECT_EQ(Titles(TArtistViewDataModule::AlbumTracksCondition(abba, 1, AlbumOf("Arrival"), {})).toStdString(),
            "Dancing Queen");
  EXPECT_EQ(Titles(TArtistViewDataModule::ArtistTracksCondition(abba, TSqlCondition("tblDetail.genre = ?", {"Pop"})))
                .toStdString(),
            "");
}

TEST_P(ArtistList, AppendRefreshAndLookUpArtists)
{
  // Called only to load the list; the lookups below work on the loaded rows.
  Names();
  const int cure = ArtistId("The Cure");
  // The lookup ignores letter case and returns the zero-based row.
  EXPECT_EQ(Artists.IndexOfArtistName("the cure"), 2);
  Main->Execute("UPDATE tblArtists SET BornName = 'Robert' WHERE Artist_ID = ?", {cure});
  // Rereads one artist in place, so its row stays 2 and the other rows keep their positions.
  Artists.RefreshArtist(cure);
  EXPECT_EQ(Artists.Artist(2)->BornName.toStdString(), "Robert");
  Artists.RefreshArtist(99999); // not listed: nothing happens
  // An appended artist goes to the end, not to its alphabetical place before The Cure, and is
  // accepted even though a normal load leaves it out.
  Artists.AppendArtist(ArtistId("Guest Star"));
  EXPECT_EQ(Artists.Count(), 4);
  EXPECT_EQ(Artists.IndexOfArtist(ArtistId("Guest Star")), 3);
}

TEST_P(ArtistList, AnArtistExpandsIntoOpenGroupsWhoseCountsMatchTheirAlbums)
{
  Main->Execute("UPDATE tblDetail SET releasetype = 3 WHERE Album_ID = ?", {AlbumOf("Live")});
  // The model is filled from the loaded artists, so this has to come before Fill.
  Names();
  TArtistTreeModel model(Artists);
  model.Fill();
  ASSERT_EQ(model.rowCount(), 3);
  const QModelIndex abba = model.index(0, 0);
  EXPECT_EQ(model.data(abba, Qt::DisplayRole).toString().toStdString(), "ABBA");
  // The node reports children before any are read, which lets a view offer to expand it while the
  // row count is still 0.
  EXPECT_TRUE(model.hasChildren(abba));
  EXPECT_EQ(model.rowCount(abba), 0) << "read on first expansion";
  ASSERT_TRUE(model.canFetchMore(abba));
  // One fetch brings in the groups together with their albums, so the groups need no fetch of
  // their own.
  model.fetchMore(abba);
  ASSERT_EQ(model.rowCount(abba), 2);
  QStringList shown;
  for (int row = 0; row < 2; ++row) {
    const QModelIndex group = model.index(row, 0, abba);
    EXPECT_FALSE(model.canFetchMore(group)) << "groups come open";
    EXPECT_EQ(model.rowCount(group), model.Node(group)->Count);
    shown << model.data(group, Qt::DisplayRole).toString() + ": " +
                 model.data(model.index(0, 0, group), Qt::DisplayRole).toString();
    // Starting from an album two levels down, ArtistOf must reach the very same node object as the
    // artist row, not a copy.
    EXPECT_EQ(TArtistTreeModel::ArtistOf(model.Node(model.index(0, 0, group))), model.Node(abba));
  }
  // A group is labelled with its release type and, in brackets, its album count.
  EXPECT_EQ(shown.join(" | ").toStdString(), "1 (1): Arrival | 3 (1): Live");
  EXPECT_FALSE(model.canFetchMore(abba));
}

// Test name suffixes must be unique and free of punctuation. Every engine except MySQL maps to
// "SQLite", so adding a third one here needs its own name.
std::string EngineName(const ::testing::TestParamInfo<TAdoEngine> &Info)
{
  return Info.param == TAdoEngine::MySQL ? "MariaDB" : "SQLite";
}

// Runs each test once per engine, so the expected texts and orders must hold for both.
INSTANTIATE_TEST_SUITE_P(Engines, ArtistList, ::testing::Values(TAdoEngine::SQLite, TAdoEngine::MySQL), EngineName);

} // namespace ArtistListTest_cpp
