/*
 * Checks how column ids are turned into captions and database fields, and how sort lists and
 * filter conditions become ORDER BY and FROM clauses. One table of conditions with their expected
 * FROM clauses is used twice: the text is compared, and the same clause is then executed on a
 * schema made for the test. SQLite is used with a temporary file, while the MySQL run depends on a
 * socket named in the environment. The execution finds clauses that read as expected but that an
 * engine refuses.
 */
#include "viewkit/ColumnTranslatorUnit.h"
#include "database/schema/DBCreatorSql.h"
#include "platform/AdoConnection.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class ColumnTranslator : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The engine is a singleton shared by the whole process. Loading the texts for each test keeps
    // the expected captions independent of what ran before.
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
  }
};

// The innermost part of the expected clauses. Only the tblSubTracks case spells out its own
// nesting instead.
const QString kBase =
    QStringLiteral("(tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID) "
                   "INNER JOIN tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID");
const QString kLink =
    QStringLiteral("(%1) INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID");
// The ON part refers to tblArtist_x_Detail, so the argument has to be a clause that already
// contains kLink. kBase alone would give SQL that names an unjoined table.
const QString kArtists =
    QStringLiteral("tblArtists INNER JOIN (%1) ON tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID");

struct TFromCase
{
  // Only a condition, not a whole statement; the helper finds the needed tables from the names in
  // it.
  QString Sql;
  QString Expected;
};

QList<TFromCase> FromCases()
{
  // Built from the inside out: kBase goes into kLink, and that into kArtists. The country and
  // relation cases need this whole chain even where the condition names no artist table, because
  // their ON parts refer to tblArtists.
  const QString artists = kArtists.arg(kLink.arg(kBase));
  return {
      {"tblDetail.title = 'x'", kBase},
      {"tblHistory.Played > 0",
       QStringLiteral("(%1) LEFT JOIN tblHistory ON tblDetail.Detail_ID = tblHistory.Detail_ID").arg(kBase)},
      {"tblLyrics.Lyrics <> ''",
       QStringLiteral("(%1) LEFT JOIN tblLyrics ON tblDetail.Detail_ID = tblLyrics.Detail_ID").arg(kBase)},
      {"tblEntries.Playlist_ID = 1",
       QStringLiteral("(%1) INNER JOIN tblEntries ON tblDetail.Detail_ID = tblEntries.Detail_ID").arg(kBase)},
      {"tblAlbums.AlbumName = 'x'",
       QStringLiteral("tblAlbums INNER JOIN (%1) ON tblAlbums.Album_ID = tblDetail.Album_ID").arg(kBase)},
      {"tblArtist_x_Detail.Artist_ID = 1", kLink.arg(kBase)},
      {"tblArtists.ArtistName = 'x'", artists},
      {"tblArtists.ArtistName = 'x' AND tblCountries.CountryName = 'y'",
       QStringLiteral("tblCountries INNER JOIN (%1) ON tblCountries.Country_ID = tblArtists.Country_ID").arg(artists)},
      {"tblCountries.CountryName = 'y'",
       QStringLiteral("tblCountries INNER JOIN (%1) ON tblCountries.Country_ID = tblArtists.Country_ID").arg(artists)},
      {"tblArtistRelations.RelationType = 1",
       QStringLiteral("tblArtistRelations INNER JOIN (%1) ON tblArtistRelations.Artist_ID = tblArtists.Artist_ID")
           .arg(artists)},
      {"tblArtistRelations.RelatedArtist_ID = 1",
       QStringLiteral(
           "tblArtistRelations INNER JOIN (%1) ON tblArtistRelations.RelatedArtist_ID = tblArtists.Artist_ID")
           .arg(artists)},
      {"tblGenreCategories.genre_style_name = 'Rock'",
       QStringLiteral(
           "(tblGenreStyles AS tblGenreCategories RIGHT JOIN (tblGenreStyles RIGHT JOIN tblGenres ON "
           "tblGenreStyles.genre_style_id = tblGenres.genre_style_id) ON tblGenreCategories.genre_style_id = "
           "tblGenreStyles.genre_style_parent_id) RIGHT JOIN (%1) ON tblGenres.GenreName = tblDetail.genre")
           .arg(kBase)},
      {"tblCategory_x_Detail.Category_ID = 1",
       QStringLiteral("tblCategory_x_Detail INNER JOIN (%1) ON tblCategory_x_Detail.Detail_ID = tblDetail.Detail_ID")
           .arg(kBase)},
      {"tblSubTracks.title = 'x'",
       QStringLiteral(
           "tblLibraries INNER JOIN (tblVolumes INNER JOIN (tblDetail LEFT JOIN tblDetail as tblSubTracks ON "
           "tblDetail.Detail_ID = tblSubTracks.Parent_Detail_ID) ON tblVolumes.Volume_ID = tblDetail.Volume_ID) "
           "ON tblLibraries.Library_ID = tblVolumes.Library_ID ")},
      // A searched text names no table: no join takes tracks away or repeats them.
      {"tblDetail.title LIKE '%tblentries%' OR tblDetail.album = \"tblHistory\"", kBase},
      {"tblDetail.title = 'it''s tblEntries'", kBase},
  };
}

// Executes the clauses without their conditions. It proves that the engine accepts tables, columns
// and nesting, and says nothing about the rows returned.
void RunFromClauses(TAdoConnection &Connection)
{
  for (const TFromCase &c : FromCases()) {
    QString clause;
    // With false the clause comes without the FROM keyword, which is why the query text supplies
    // it.
    TDatabaseFromHelper::BuildFromClause(c.Sql, false, clause);
    EXPECT_NO_THROW(Connection.Execute(QStringLiteral("SELECT tblDetail.Detail_ID FROM ") + clause))
        << c.Sql.toStdString();
  }
}

} // namespace

TEST_F(ColumnTranslator, ModesKeepTheirIdsCaptionsAndFields)
{
  // The constructor's number selects the set of columns, and 4 gives an empty one.
  const TColumnTranslator files(1), database(2), all(3), none(4);
  EXPECT_EQ(files.Ids().size(), 67);
  EXPECT_EQ(database.Ids().size(), 71);
  EXPECT_EQ(all.Ids().size(), 79);
  // Three more captions than ids, so the two lists do not pair up one to one.
  EXPECT_EQ(all.Captions().size(), 82);
  EXPECT_TRUE(none.Ids().isEmpty());
  // An id that the mode does not hold gives an empty caption, not an error.
  EXPECT_EQ(files.GetCaption("cn_volume"), QString());
  EXPECT_EQ(database.GetCaption("cn_volume"), QStringLiteral("Volume"));
  // Caption 78; ids and captions are found whatever their letter case.
  for (const TColumnTranslator *t : {&files, &database}) {
    EXPECT_EQ(t->GetCaption("cn_obscure"), QStringLiteral("Popularity"));
    EXPECT_EQ(t->GetCaption("CN_OBSCURE"), QStringLiteral("Popularity"));
    EXPECT_EQ(t->GetColumnId("popularity"), QStringLiteral("cn_obscure"));
  }
  EXPECT_EQ(database.GetColumnId("Last Played"), QStringLiteral("cn_LastPlayed"));
  EXPECT_EQ(files.GetCaption("cn_trackgain"), QStringLiteral("Track Gain"));
  EXPECT_EQ(database.GetCaption("cn_addeddate"), QStringLiteral("Added Date"));
  EXPECT_EQ(files.GetCaption("cn_addeddate"), QString());
  EXPECT_EQ(database.GetDatabaseField("cn_track"), QStringLiteral("tblDetail.current_track"));
  // An empty field has two causes here: cn_encoder has none even in mode 2, and mode 1 gives none
  // for cn_track although mode 2 does.
  EXPECT_EQ(database.GetDatabaseField("cn_encoder"), QString());
  EXPECT_EQ(files.GetDatabaseField("cn_track"), QString());
  EXPECT_TRUE(TColumnTranslator::IsExcludedInFileBrowser(28));
  EXPECT_FALSE(TColumnTranslator::IsExcludedInFileBrowser(27));
  EXPECT_TRUE(TColumnTranslator::IsExcludedInDatabaseList(13));
  // The captions are separated by line breaks with none at the end; a trailing one would make
  // split return 68 parts.
  EXPECT_EQ(TColumnTranslator::GetCaptionList(1).split('\n').size(), 67);
}

TEST_F(ColumnTranslator, OrderByTakesEachFieldOnceAndSkipsIdsWithoutOne)
{
  // Ids and Ascending belong together by index. In the second case cn_artist comes first with
  // false and again with true: the first direction stays, giving "artist DESC", and the repeat is
  // dropped. A result starts with a space so it can be appended to a query, and is empty when no
  // id has a field.
  const struct
  {
    QStringList Ids;
    QList<bool> Ascending;
    const char *Expected;
  } cases[] = {
      {{"cn_artist", "cn_album", ""}, {true, false, true}, " ORDER BY tblDetail.artist, tblDetail.album DESC"},
      {{"cn_artist", "cn_artist", "cn_title"}, {false, true, true}, " ORDER BY tblDetail.artist DESC, tblDetail.title"},
      {{"cn_encoder", "cn_studio", "cn_volume"}, {true, true, true}, " ORDER BY tblVolumes.VolumeName"},
      {{"cn_encoder", "", "cn_nothing"}, {true, true, true}, ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TDatabaseSortHelper::BuildOrderBy(c.Ids, c.Ascending), QLatin1String(c.Expected))
        << c.Ids.join(',').toStdString();
}

TEST_F(ColumnTranslator, FromClauseJoinsTheNamedTablesAndRunsOnSQLite)
{
  for (const TFromCase &c : FromCases()) {
    QString clause;
    TDatabaseFromHelper::BuildFromClause(c.Sql, false, clause);
    EXPECT_EQ(clause, c.Expected) << c.Sql.toStdString();
  }
  QString clause;
  // With true the keyword is part of the clause.
  TDatabaseFromHelper::BuildFromClause("tblDetail.title = 'x'", true, clause);
  EXPECT_EQ(clause, QStringLiteral("FROM ") + kBase);

  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = lumora::test::MakeTempDir("from-clause") + "/collection.sqlite";
  info.CreateIfMissing = true;
  TAdoConnection connection(info);
  connection.Open();
  TDBCreatorSQL::CreateTables(1, connection);
  RunFromClauses(connection);
}

TEST_F(ColumnTranslator, FromClauseRunsOnTheScratchServer)
{
  const QString socket = qEnvironmentVariable("LUMORA_TEST_MYSQL_SOCKET");
  if (socket.isEmpty())
    GTEST_SKIP() << "LUMORA_TEST_MYSQL_SOCKET is not set: scripts/test starts the scratch MariaDB server";
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::MySQL;
  info.HostName = socket;
  info.UserName = qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", QStringLiteral("root"));
  // The process id in the name keeps test runs going on at the same time on one server from
  // dropping each other's database.
  const QString name = QStringLiteral("lumora_from_%1").arg(QCoreApplication::applicationPid());
  {
    // This connection names no database, since the one to be used does not exist yet.
    TAdoConnection server(info);
    server.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    server.Execute(QStringLiteral("CREATE DATABASE %1").arg(name));
  }
  info.DatabaseName = name;
  {
    TAdoConnection connection(info);
    TDBCreatorSQL::CreateTables(3, connection);
    RunFromClauses(connection);
  }
  // The name is cleared so that the last connection does not work inside the database it drops.
  // The one that used it has ended with its block.
  info.DatabaseName.clear();
  TAdoConnection server(info);
  server.Execute(QStringLiteral("DROP DATABASE %1").arg(name));
}
