/*
 * Checks the SQL texts that TSQLHelperManager builds for engine types 1 to 4. The first test
 * compares texts only, using Build to hand back what a builder wrote, and covers types that a
 * builder leaves alone. The second fills a real SQLite collection with rows that should and should
 * not be touched, then runs the type 1 statements in turn. Its steps share that database and lean
 * on earlier ones, so their order matters.
 */
#include "database/SQLHelperManagerUnit.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoConnection.h"

#include "TestEnvironment.h"

#include <QDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Starts from an empty text, so an empty result means that the builder does not handle the type.
QString Build(const std::function<void(QString &)> &Builder)
{
  QString sql;
  Builder(sql);
  return sql;
}

} // namespace

TEST(SQLHelperManager, ServerFormsAndUnhandledTypes)
{
  using M = TSQLHelperManager;
  EXPECT_TRUE(Build([](QString &s) {
                M::GetDeleteEmptyAlbumsSQL(2, s);
              }).startsWith(QStringLiteral("DELETE FROM tblAlbums FROM tblAlbums LEFT JOIN tblDetail")));
  // Type 2 repeats FROM before the join, while type 3 names the table to delete from between
  // DELETE and FROM.
  EXPECT_TRUE(Build([](QString &s) {
                M::GetDeleteEmptyAlbumsSQL(3, s);
              }).startsWith(QStringLiteral("DELETE tblAlbums FROM tblAlbums LEFT JOIN tblDetail")));
  EXPECT_TRUE(Build([](QString &s) {
                M::GetDeleteChildStylesSQL(3, 12, s);
              }).endsWith(QStringLiteral("(tblGenreStyles_1.genre_style_id=12);")));
  EXPECT_TRUE(Build([](QString &s) {
                M::GetDeleteOrphanedSubtracksSQL(2, s);
              }).startsWith(QStringLiteral("DELETE FROM tblDetail_1 FROM")));

  // The same three pieces go to each type below; only their arrangement may differ.
  const QString where = QStringLiteral("WHERE tblAlbums.Album_ID = 7");
  const QString set = QStringLiteral("SET tblAlbums.AddedDate = tblDetail.AddedDate");
  const QString join = QStringLiteral("tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID");
  EXPECT_EQ(Build([&](QString &s) { M::GetUpdateJoinSQL(2, QStringLiteral("tblAlbums"), where, set, join, s); }),
            QStringLiteral("UPDATE tblAlbums ") + set + QStringLiteral(" FROM ") + join + QStringLiteral(" ") + where);
  EXPECT_EQ(Build([&](QString &s) { M::GetUpdateJoinSQL(3, QStringLiteral("tblAlbums"), where, set, join, s); }),
            QStringLiteral("UPDATE ") + join + QStringLiteral(" ") + set + QStringLiteral(" ") + where);
  // SQLite takes no table name before a column in SET, so the prefix is dropped. The target is not
  // repeated in FROM, and the ON condition moves into WHERE. Both conditions get brackets, so that
  // an OR inside one would not mix with the other.
  EXPECT_EQ(
      Build([&](QString &s) { M::GetUpdateJoinSQL(1, QStringLiteral("tblAlbums"), where, set, join, s); }),
      QStringLiteral("UPDATE tblAlbums SET AddedDate = tblDetail.AddedDate FROM tblDetail WHERE (tblAlbums.Album_ID = "
                     "tblDetail.Album_ID) AND (tblAlbums.Album_ID = 7)"));

  const QString related1 = Build([](QString &s) { M::GetRelatedArtistsSQL(2, 5, s); });
  EXPECT_EQ(related1.count(QStringLiteral("TOP 1000")), 2);
  EXPECT_EQ(related1.count(QStringLiteral("=5")), 2);
  // Type 3 has no TOP; its limit stands at the end of the select, inside the bracket.
  const QString related3 = Build([](QString &s) { M::GetRelatedArtistsSQL(3, 5, s); });
  EXPECT_FALSE(related3.contains(QStringLiteral("TOP")));
  EXPECT_TRUE(related3.contains(QStringLiteral("ORDER BY tblRelatedArtists.ArtistName LIMIT 1000 )")));
  EXPECT_TRUE(
      Build([](QString &s) { M::GetLinkGenreStylesSQL(2, s); }).startsWith(QStringLiteral("UPDATE tblGenres SET")));

  // Type 4 has only the three joined deletes; a builder that does not handle a type leaves the text.
  const std::function<void(int, QString &)> others[] = {
      [](int t, QString &s) {
        // The SET and join texts are well formed, so only the type can be the reason that nothing
        // is built.
        M::GetUpdateJoinSQL(t, QStringLiteral("a"), {}, QStringLiteral("SET a.x = b.x"),
                            QStringLiteral("a INNER JOIN b ON a.i = b.i"), s);
      },
      [](int t, QString &s) { M::GetRelatedArtistsSQL(t, 1, s); },
      [](int t, QString &s) { M::GetMarkUnusedArtistsSQL(t, s); },
      [](int t, QString &s) { M::GetDeleteUnusedCountriesSQL(t, s); },
      [](int t, QString &s) { M::GetMarkUnusedGenresSQL(t, s); },
      [](int t, QString &s) { M::GetMarkUnusedLabelsSQL(t, s); },
      [](int t, QString &s) { M::GetLinkGenreStylesSQL(t, s); },
      [](int t, QString &s) { M::GetFillAlbumSortOrderSQL(t, s); },
      [](int t, QString &s) { M::GetFillNewAlbumSortOrderSQL(t, s); },
      [](int t, QString &s) { M::GetLinkArtistIdsSQL(t, s); },
      [](int t, QString &s) { M::GetLinkSubtrackArtistIdsSQL(t, s); },
      [](int t, QString &s) { M::GetFillArtistSortOrderSQL(t, s); },
      [](int t, QString &s) { M::GetResetMissingGenreStylesSQL(t, 3, s); },
  };
  for (const auto &builder : others) {
    // Starting with some text tells a builder that leaves it alone from one that clears it, which
    // Build could not show.
    QString sql = QStringLiteral("unchanged %d");
    builder(4, sql);
    EXPECT_EQ(sql, QStringLiteral("unchanged %d"));
  }
  for (int type : {1, 2, 3, 4})
    EXPECT_FALSE(Build([&](QString &s) { M::GetDeleteEmptyAlbumsSQL(type, s); }).isEmpty()) << type;
}

TEST(SQLHelperManager, FileDatabaseFormsRunAndDoWhatTheySay)
{
  const QString file = QDir(lumora::test::MakeTempDir(QStringLiteral("builders"))).filePath(QStringLiteral("c.sqlite"));
  CreateNewDatabase(file);
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = file;
  TAdoConnection c(info);
  using M = TSQLHelperManager;
  auto count = [&](const char *sql) { return c.ExecuteScalar(QString::fromUtf8(sql)).toInt(); };

  // The albums get the ids 1, 2 and 3. 'Kept' will have tracks, 'Empty' has none, and 'Bought' has
  // none either but is marked as downloaded, so only 'Empty' may go.
  c.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumSortorder, Downloaded) VALUES ('Kept', 'Kept, The', "
                           "0), ('Empty', NULL, 0), ('Bought', NULL, 1)"));
  c.Execute(QStringLiteral(
      "INSERT INTO tblDetail (Volume_ID, Album_ID, artist, genre, publisher) VALUES (1, 1, 'A', 'deep house', 'Lbl')"));
  // Track 2 belongs to track 1, while track 3 names a parent 999 that does not exist. The parent
  // column has no foreign key, so the row is accepted.
  c.Execute(
      QStringLiteral("INSERT INTO tblDetail (Volume_ID, Album_ID, Parent_Detail_ID) VALUES (1, 1, 1), (1, 1, 999)"));
  // Artist and genre differ in case from the track's 'A' and 'deep house', so the linking steps
  // must ignore case.
  c.Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES ('a'), ('Unused')"));
  c.Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, OrderNumber) VALUES (1, 'A', 1)"));
  c.Execute(QStringLiteral("INSERT INTO tblGenres (GenreName) VALUES ('DEEP HOUSE'), ('Unused Genre')"));
  c.Execute(QStringLiteral("INSERT INTO tblLabels (LabelName) VALUES ('Lbl'), ('Unused Label')"));
  c.Execute(QStringLiteral("INSERT INTO tblCountries (CountryName) VALUES ('Nowhere')"));

  // The assertion leaves only this lambda, not the test, so later steps still run after an empty
  // text.
  auto run = [&](const std::function<void(QString &)> &builder) {
    QString sql;
    builder(sql);
    ASSERT_FALSE(sql.isEmpty());
    c.Execute(sql);
  };
  run([](QString &s) { M::GetDeleteEmptyAlbumsSQL(1, s); });
  EXPECT_EQ(count("SELECT COUNT(*) FROM tblAlbums"), 2);
  run([](QString &s) { M::GetDeleteOrphanedSubtracksSQL(1, s); });
  EXPECT_EQ(count("SELECT COUNT(*) FROM tblDetail"), 2);
  run([](QString &s) { M::GetLinkArtistIdsSQL(1, s); });
  EXPECT_EQ(count("SELECT Artist_ID FROM tblArtist_x_Detail"), 1);
  run([](QString &s) { M::GetLinkGenreStylesSQL(1, s); });
  EXPECT_EQ(
      c.ExecuteScalar(
           QStringLiteral("SELECT s.genre_style_name FROM tblGenres g JOIN tblGenreStyles s ON s.genre_style_id = "
                          "g.genre_style_id WHERE g.GenreName = 'DEEP HOUSE'"))
          .toString(),
      QStringLiteral("House"));
  // Both remaining tracks belong to album 1 and take over its sort order.
  run([](QString &s) { M::GetFillAlbumSortOrderSQL(1, s); });
  EXPECT_EQ(count("SELECT COUNT(*) FROM tblDetail WHERE albumsortorder = 'Kept, The'"), 2);
  // Unused artists, genres and labels keep their row and lose their name; unused countries are
  // deleted.
  run([](QString &s) { M::GetMarkUnusedArtistsSQL(1, s); });
  EXPECT_EQ(count("SELECT COUNT(*) FROM tblArtists WHERE ArtistName IS NULL"), 1);
  run([](QString &s) { M::GetMarkUnusedGenresSQL(1, s); });
  EXPECT_EQ(count("SELECT COUNT(*) FROM tblGenres WHERE GenreName IS NULL"), 1);
  run([](QString &s) { M::GetMarkUnusedLabelsSQL(1, s); });
  EXPECT_EQ(count("SELECT COUNT(*) FROM tblLabels WHERE LabelName IS NULL"), 1);
  run([](QString &s) { M::GetDeleteUnusedCountriesSQL(1, s); });
  EXPECT_EQ(count("SELECT COUNT(*) FROM tblCountries"), 0);
  // Both ids are read now because the next two steps wipe the links they come from.
  const int house = count("SELECT genre_style_id FROM tblGenres WHERE GenreName = 'DEEP HOUSE'");
  const int electronica = count("SELECT genre_style_parent_id FROM tblGenreStyles WHERE genre_style_name = 'House'");
  // Must run before the styles are deleted: the genre's key to its style does not cascade, so a
  // genre still linked to House would block the delete.
  run([&](QString &s) { M::GetResetMissingGenreStylesSQL(1, electronica, s); });
  EXPECT_EQ(count("SELECT COUNT(*) FROM tblGenres WHERE genre_style_id IS NOT NULL"), 0);
  run([&](QString &s) { M::GetDeleteChildStylesSQL(1, electronica, s); });
  EXPECT_EQ(
      c.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles WHERE genre_style_id = ?"), {house}).toInt(),
      0);
  // The last two statements have no result check; they only have to be accepted by SQLite, the
  // update even with an empty condition.
  run([](QString &s) { M::GetRelatedArtistsSQL(1, 1, s); });
  run([](QString &s) {
    M::GetUpdateJoinSQL(1, QStringLiteral("tblAlbums"), {}, QStringLiteral("SET tblAlbums.AlbumPath = tblDetail.path"),
                        QStringLiteral("tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID"), s);
  });
}
