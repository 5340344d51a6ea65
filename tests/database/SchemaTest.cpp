/*
 * Checks the schema that CreateNewDatabase gives a collection, mostly by asking SQLite about its
 * tables, columns, keys and indexes. TNewDatabase gives a test its own file and open connection,
 * so the test can drop indexes or delete rows freely, and TableInfo turns a table's columns into
 * short strings to compare. One test hands such a database to the upgrade code and another to the
 * planner statistics, to see what they add. The last test needs no database and compares the
 * statement texts that TDBCreatorSQL builds for numbered engine types. Totals are written out, so
 * a schema change must be made here too.
 */
#include "database/DatabaseEnvironment.h"
#include "database/PlannerStatistics.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "database/schema/UpgradeDataModule.h"
#include "platform/AdoDataSet.h"

#include "TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// A fresh collection in a temporary folder with a connection of its own. CreateNewDatabase is
// given only the file name, so the tests see what was written to the file, through a connection
// opened afterwards.
struct TNewDatabase
{
  QString File;
  std::unique_ptr<TAdoConnection> Connection;
  explicit TNewDatabase(const QString &Name)
  {
    File = QDir(lumora::test::MakeTempDir(Name)).filePath(QStringLiteral("collection.sqlite"));
    CreateNewDatabase(File);
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = File;
    Connection = std::make_unique<TAdoConnection>(info);
  }
  // Reads one number. A null value turns into 0, so a lookup of an id with this method must be
  // checked to be above 0 before the id is used.
  int Count(const QString &Sql, const QVariantList &Params = {})
  {
    return Connection->ExecuteScalar(Sql, Params).toInt();
  }
};

// Columns as (name, notnull, pk, default) from PRAGMA table_info, joined for comparison.
QStringList TableInfo(TAdoConnection &c, const QString &Table)
{
  TAdoDataSet data(c);
  data.Open(QStringLiteral("SELECT name, \"notnull\", pk, dflt_value FROM pragma_table_info(?)"), {Table});
  QStringList rows;
  // A column becomes, for example, "ThumbSize NN =128": the name, NN or N for nullable, " PK" for
  // a key column, then the default. A default that is declared as NULL comes back as the text NULL
  // and reads " =NULL", while a column without a default gets nothing.
  for (; !data.Eof(); data.Next())
    rows << QStringLiteral("%1 %2%3%4")
                .arg(data.Field(0).toString(), data.Field(1).toInt() ? QStringLiteral("NN") : QStringLiteral("N"),
                     data.Field(2).toInt() ? QStringLiteral(" PK") : QString(),
                     data.Field(3).isNull() ? QString() : QStringLiteral(" =") + data.Field(3).toString());
  return rows;
}

} // namespace

TEST(CollectionSchema, TablesColumnsKeysAndDefaultsOfANewFileDatabase)
{
  TNewDatabase db(QStringLiteral("schema"));
  const QStringList expectedTables = {"tblAlbumReview",
                                      "tblAlbums",
                                      "tblArtistRelations",
                                      "tblArtist_x_Detail",
                                      "tblArtists",
                                      "tblAutoSyncPaths",
                                      "tblCategories",
                                      "tblCategory_x_Detail",
                                      "tblComments",
                                      "tblCountries",
                                      "tblDetail",
                                      "tblEntries",
                                      "tblGenreStyleMap",
                                      "tblGenreStyles",
                                      "tblGenres",
                                      "tblHistory",
                                      "tblLabels",
                                      "tblLibraries",
                                      "tblLyrics",
                                      "tblPlaylistFolders",
                                      "tblPlaylists",
                                      "tblVersion",
                                      "tblVolumePaths",
                                      "tblVolumes",
                                      "tblWebradio",
                                      "tblWebradioFolders",
                                      "tmp"};
  // Both lists are sorted the same way, so the order in which the connection names the tables does
  // not matter. As whole lists are compared, a table too many fails just as a missing one does.
  QStringList tables = db.Connection->GetTableNames();
  tables.sort(Qt::CaseInsensitive);
  QStringList expected = expectedTables;
  expected.sort(Qt::CaseInsensitive);
  EXPECT_EQ(tables, expected);

  // A few whole tables, and the column count of every table.
  EXPECT_EQ(TableInfo(*db.Connection, QStringLiteral("tblLibraries")),
            QStringList({"Library_ID NN PK", "LibraryName N", "IconIndex N =0", "CreateDate N =0", "CreateTime N =0",
                         "LibraryType N =0"}));
  EXPECT_EQ(TableInfo(*db.Connection, QStringLiteral("tblArtist_x_Detail")),
            QStringList({"Artist_ID N", "Detail_ID NN", "artist NN", "ArtistFunction N", "OrderNumber NN",
                         "ArtistSortOrder N"}));
  EXPECT_EQ(TableInfo(*db.Connection, QStringLiteral("tblAlbumReview")),
            QStringList({"Album_ID NN PK", "AlbumReview N"}));
  // Wide tables are checked by a few telling columns here and by their column count below, so a
  // renamed column that is not named here would pass.
  const QStringList albums = TableInfo(*db.Connection, QStringLiteral("tblAlbums"));
  EXPECT_TRUE(albums.contains(QStringLiteral("ThumbSize NN =128")));
  EXPECT_TRUE(albums.contains(QStringLiteral("AlbumName NN")));
  EXPECT_TRUE(TableInfo(*db.Connection, QStringLiteral("tblArtists")).contains(QStringLiteral("IsArtist NN =1")));
  EXPECT_TRUE(
      TableInfo(*db.Connection, QStringLiteral("tblDetail")).contains(QStringLiteral("Parent_Detail_ID N =NULL")));
  // These 24 tables and the three compared whole above make up the 27 of expectedTables. A new
  // table needs an entry in both lists, and a new column a higher count.
  const struct
  {
    const char *Table;
    int Columns;
  } counts[] = {{"tblCountries", 2},       {"tblGenreStyles", 4},
                {"tblGenreStyleMap", 2},   {"tblGenres", 4},
                {"tblPlaylistFolders", 3}, {"tblPlaylists", 6},
                {"tblWebradioFolders", 3}, {"tblWebradio", 4},
                {"tblLabels", 7},          {"tblArtists", 18},
                {"tblAlbums", 25},         {"tblArtistRelations", 4},
                {"tblVolumes", 7},         {"tblVolumePaths", 3},
                {"tblAutoSyncPaths", 3},   {"tblDetail", 71},
                {"tblComments", 4},        {"tblLyrics", 3},
                {"tblHistory", 3},         {"tblEntries", 4},
                {"tblCategories", 4},      {"tblCategory_x_Detail", 2},
                {"tblVersion", 2},         {"tmp", 2}};
  for (const auto &c : counts)
    EXPECT_EQ(TableInfo(*db.Connection, QLatin1String(c.Table)).size(), c.Columns) << c.Table;
  // Date-times hold day numbers; text columns ignore case.
  EXPECT_EQ(
      db.Connection
          ->ExecuteScalar(QStringLiteral("SELECT type FROM pragma_table_info('tblDetail') WHERE name = 'LastPlayed'"))
          .toString(),
      QStringLiteral("REAL"));
  // The row is stored as 'My Music', so finding it in capitals shows that the column's own
  // collation ignores case; the query asks for none.
  EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM tblLibraries WHERE LibraryName = 'MY MUSIC'")), 1);
}

TEST(CollectionSchema, ForeignKeysAndRules)
{
  // Two checks work together here: each listed key must exist with the right target and rules, and
  // the total over all the tables must equal the length of the list. Without the total, an extra
  // key would go unnoticed.
  TNewDatabase db(QStringLiteral("keys"));
  // table, column, referenced table, referenced column, cascades
  const struct
  {
    const char *Table, *Column, *RefTable, *RefColumn;
    bool Cascade;
  } keys[] = {
      {"tblGenreStyles", "genre_style_parent_id", "tblGenreStyles", "genre_style_id", false},
      {"tblGenres", "genre_style_id", "tblGenreStyles", "genre_style_id", false},
      {"tblPlaylists", "folder_id", "tblPlaylistFolders", "folder_id", false},
      {"tblWebradio", "folder_id", "tblWebradioFolders", "folder_id", false},
      {"tblLabels", "Country_ID", "tblCountries", "Country_ID", false},
      {"tblArtists", "Country_ID", "tblCountries", "Country_ID", false},
      {"tblArtistRelations", "Artist_ID", "tblArtists", "Artist_ID", false},
      {"tblArtistRelations", "RelatedArtist_ID", "tblArtists", "Artist_ID", false},
      {"tblVolumes", "Library_ID", "tblLibraries", "Library_ID", true},
      {"tblVolumePaths", "Volume_ID", "tblVolumes", "Volume_ID", true},
      {"tblAutoSyncPaths", "Volume_ID", "tblVolumes", "Volume_ID", true},
      {"tblDetail", "Volume_ID", "tblVolumes", "Volume_ID", true},
      {"tblDetail", "Album_ID", "tblAlbums", "Album_ID", false},
      {"tblComments", "Detail_ID", "tblDetail", "Detail_ID", true},
      {"tblLyrics", "Detail_ID", "tblDetail", "Detail_ID", true},
      {"tblHistory", "Detail_ID", "tblDetail", "Detail_ID", true},
      {"tblEntries", "Detail_ID", "tblDetail", "Detail_ID", true},
      {"tblEntries", "Playlist_ID", "tblPlaylists", "Playlist_ID", true},
      {"tblCategory_x_Detail", "Category_ID", "tblCategories", "Category_ID", true},
      {"tblCategory_x_Detail", "Detail_ID", "tblDetail", "Detail_ID", true},
      {"tblArtist_x_Detail", "Artist_ID", "tblArtists", "Artist_ID", true},
      {"tblArtist_x_Detail", "Detail_ID", "tblDetail", "Detail_ID", true},
      {"tblAlbumReview", "Album_ID", "tblAlbums", "Album_ID", true},
  };
  int total = 0;
  // The column is looked up by its exact spelling in "from", while the referenced column is
  // compared in lower case, since SQL names ignore case and the two sides of a key may be spelt
  // differently.
  for (const auto &k : keys) {
    TAdoDataSet data(*db.Connection);
    data.Open(QStringLiteral(
                  "SELECT \"table\", \"to\", on_delete, on_update FROM pragma_foreign_key_list(?) WHERE \"from\" = ?"),
              {QLatin1String(k.Table), QLatin1String(k.Column)});
    // Stops the test when the key is missing, as there is then no row from which the fields below
    // could be read.
    ASSERT_FALSE(data.Eof()) << k.Table << "." << k.Column;
    EXPECT_EQ(data.Field(0).toString(), QLatin1String(k.RefTable));
    EXPECT_EQ(data.Field(1).toString().toLower(), QString::fromLatin1(k.RefColumn).toLower());
    // SQLite reports NO ACTION for a key that states no rule. Such a key refuses to let a parent
    // row go while rows still point to it, and a cascading one takes those rows along.
    EXPECT_EQ(data.Field(2).toString(), k.Cascade ? QStringLiteral("CASCADE") : QStringLiteral("NO ACTION")) << k.Table;
    EXPECT_EQ(data.Field(3).toString(), k.Cascade ? QStringLiteral("CASCADE") : QStringLiteral("NO ACTION")) << k.Table;
  }
  for (const TTableDef &table : TDBCreatorSQL::Tables())
    total += db.Count(QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_list(?)"), {QLatin1String(table.Name)});
  EXPECT_EQ(total, 23);
  // Indexes: 22 on foreign keys, 36 named (the last three cover the play history by track and by
  // date, and the artist links by artist) and the file database's own on folder and file name.
  EXPECT_EQ(db.Count(QStringLiteral(
                "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx!_FK!_%' ESCAPE '!'")),
            22);
  // SQLite keeps no statement for the indexes it makes by itself for primary keys and unique
  // columns, so the test on sql leaves them out and counts only those made by CREATE INDEX.
  EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")),
            60);
}

TEST(CollectionSchema, DefaultRowsAndCascadingDeleteOfALibrary)
{
  TNewDatabase db(QStringLiteral("rows"));
  EXPECT_EQ(db.Connection->ExecuteScalar(QStringLiteral("SELECT version FROM tblVersion")).toString(),
            QStringLiteral("2.30"));
  EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM tblVersion")), 1);
  // Read as a number and checked to be above 0, so a default library that is missing or of another
  // type stops the test before its id is compared with the volume's.
  const int library = db.Count(
      QStringLiteral("SELECT Library_ID FROM tblLibraries WHERE LibraryName = 'My Music' AND LibraryType = 0"));
  ASSERT_GT(library, 0);
  TAdoDataSet volume(*db.Connection);
  volume.Open(QStringLiteral(
      "SELECT Volume_ID, Library_ID, CreateDate, CreateTime FROM tblVolumes WHERE VolumeName = 'My Music Volume'"));
  ASSERT_FALSE(volume.Eof());
  EXPECT_EQ(volume.Field(1).toInt(), library);
  EXPECT_EQ(volume.Field(2).toInt(), TDBCreatorSQL::DateNumber(QDate::currentDate()));
  // The row was written a little before this check runs, so the time number only has to lie within
  // 200 of the present one.
  EXPECT_NEAR(volume.Field(3).toInt(), TDBCreatorSQL::TimeNumber(QTime::currentTime()), 200);
  const int volumeId = volume.Field(0).toInt();
  volume.Close();

  TAdoConnection &c = *db.Connection;
  // The first album of a new collection gets the id 1, which the track below uses as a plain
  // number; the first artist is used in the same way further down.
  c.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES ('A')"));
  const qint64 track = c.InsertAndGetKey(
      QStringLiteral("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename) VALUES (?, 1, '/m', 'a.mp3')"),
      {volumeId}, QStringLiteral("tblDetail"));
  c.Execute(QStringLiteral("INSERT INTO tblVolumePaths (Volume_ID, Path) VALUES (?, '/m')"), {volumeId});
  c.Execute(QStringLiteral("INSERT INTO tblComments (Detail_ID, CommentName) VALUES (?, 'c')"), {track});
  c.Execute(QStringLiteral("INSERT INTO tblLyrics (Detail_ID, lyrics) VALUES (?, 'l')"), {track});
  c.Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, ?)"),
            {track, QDateTime::currentDateTime()});
  c.Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES ('X')"));
  c.Execute(QStringLiteral(
                "INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (1, ?, 'X', 1)"),
            {track});
  // An album that still has tracks cannot go.
  EXPECT_THROW(c.Execute(QStringLiteral("DELETE FROM tblAlbums")), EAdoError);
  // One delete has to travel down three levels: from the library to its volumes, from a volume to
  // its paths and tracks, and from a track to its comments, lyrics, plays and artist links. SQLite
  // does this only on a connection with foreign keys switched on, which the refused album delete
  // above has already shown.
  c.Execute(QStringLiteral("DELETE FROM tblLibraries WHERE LibraryName = 'My Music'"));
  for (const char *table :
       {"tblVolumes", "tblVolumePaths", "tblDetail", "tblComments", "tblLyrics", "tblHistory", "tblArtist_x_Detail"})
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0) << table;
  // The cascade runs from an artist to its links and never back, so the artist outlives the last
  // track that named it.
  EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists")), 1);
}

TEST(CollectionSchema, ACollectionOfTheCurrentVersionGetsTheLaterIndexesWhenOpened)
{
  TNewDatabase db(QStringLiteral("later-indexes"));
  TAdoConnection &c = *db.Connection;
  // Asks the database anew at each call and looks for the five names only, so the other indexes of
  // the schema do not blur the result.
  const auto indexCount = [&db] {
    return db.Count(QStringLiteral(
        "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
        "('idx_tblHistory_detail_played', 'idx_tblHistory_played', 'idx_tblArtist_x_Detail_artist_id_detail', "
        "'idx_tblDetail_file_timestamp', 'idx_tblDetail_path_filename')"));
  };
  // The list holds four indexes, yet five are dropped below and five must return, so the upgrade
  // has to bring at least one back from outside this list.
  ASSERT_EQ(TDBCreatorSQL::LaterNamedIndexes().size(), 4u);
  EXPECT_EQ(QLatin1String(TDBCreatorSQL::LaterNamedIndexes().front().Name),
            QLatin1String("idx_tblHistory_detail_played"));
  // A collection made before the history indexes, with plays in it.
  c.Execute(QStringLiteral("DROP INDEX idx_tblHistory_detail_played"));
  c.Execute(QStringLiteral("DROP INDEX idx_tblHistory_played"));
  c.Execute(QStringLiteral("DROP INDEX idx_tblArtist_x_Detail_artist_id_detail"));
  c.Execute(QStringLiteral("DROP INDEX idx_tblDetail_file_timestamp"));
  c.Execute(QStringLiteral("DROP INDEX idx_tblDetail_path_filename"));
  c.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES ('A')"));
  const qint64 track =
      c.InsertAndGetKey(QStringLiteral("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename) VALUES "
                                       "((SELECT MIN(Volume_ID) FROM tblVolumes), 1, '/m', 'a.mp3')"),
                        {}, QStringLiteral("tblDetail"));
  c.Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, ?)"),
            {track, QDateTime::currentDateTime()});
  // Makes sure that the drops worked; otherwise the count of 5 after the upgrade would prove
  // nothing.
  ASSERT_EQ(indexCount(), 0);
  QStringList status;
  TUpgradeContext context;
  // The messages are kept because they show whether the upgrade found work to do: some are
  // expected on the first run and none on the second. The lambda holds a reference, so status must
  // live as long as context is used.
  context.SetSplashStatus = [&status](const QString &Text) { status << Text; };
  QString error;
  EXPECT_TRUE(TUpgradeDataModule::UpgradeDatabase(c, dtFile, context, &error)) << error.toStdString();
  EXPECT_EQ(indexCount(), 5);
  EXPECT_FALSE(status.isEmpty());
  // The play written before the upgrade is still there, and the version has not moved: these
  // indexes are added to a collection that already counts as current, so the version number cannot
  // tell whether it has them.
  EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM tblHistory")), 1);
  EXPECT_EQ(c.ExecuteScalar(QStringLiteral("SELECT version FROM tblVersion")).toString(), QStringLiteral("2.30"));
  // Opening it again adds nothing and says nothing.
  status.clear();
  EXPECT_TRUE(TUpgradeDataModule::UpgradeDatabase(c, dtFile, context, &error));
  EXPECT_TRUE(status.isEmpty());
  EXPECT_EQ(indexCount(), 5);
  // A collection whose history cannot be indexed still opens; the pages only take longer.
  c.Execute(QStringLiteral("DROP INDEX idx_tblHistory_played"));
  // SQLite cannot index a view. With a view standing in for tblHistory and one of its indexes
  // gone, the upgrade has something to create and must fail at it, and still has to return true.
  // The rename comes first because a table and a view cannot share a name.
  c.Execute(QStringLiteral("ALTER TABLE tblHistory RENAME TO tblHistoryAway"));
  c.Execute(QStringLiteral("CREATE VIEW tblHistory AS SELECT * FROM tblHistoryAway"));
  EXPECT_TRUE(TUpgradeDataModule::UpgradeDatabase(c, dtFile, context, &error)) << error.toStdString();
}

// A track list of some volumes in its order (folder, file name): once the statistics are kept as
// the adding job and the closing keep them, its rows are read in that order from an index, so the
// first ones are shown before the rest are read, instead of sorting every one of them first.
TEST(CollectionSchema, TheStatisticsLetAVolumesTrackListBeReadInItsOrder)
{
  TNewDatabase db(QStringLiteral("statistics-order"));
  TAdoConnection &c = *db.Connection;
  // With the default volume this makes three. Their ids follow one another, which the inserts
  // below rely on when they add 0, 1 or 2 to the smallest id.
  c.Execute(QStringLiteral(
      "INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES ((SELECT MIN(Library_ID) FROM tblLibraries), 'B')"));
  c.Execute(QStringLiteral(
      "INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES ((SELECT MIN(Library_ID) FROM tblLibraries), 'C')"));
  {
    // One transaction for all the rows; without it SQLite would commit to disk 3000 times.
    TAdoTransaction transaction(c);
    // Spreads the tracks evenly, 1000 to a volume and ten to a folder. Track 25, for example, goes
    // to the second volume (25 % 3 = 1) as /m/2 and 25.mp3, so a folder holds tracks of all three
    // volumes and reading volume by volume would not give the wanted order.
    for (int i = 0; i < 3000; ++i)
      c.Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename) VALUES ((SELECT MIN(Volume_ID) FROM "
                               "tblVolumes) + ?, ?, ?)"),
                {i % 3, QStringLiteral("/m/%1").arg(i / 10), QStringLiteral("%1.mp3").arg(i)});
    transaction.Commit();
  }
  const QString list = QStringLiteral("SELECT tblLibraries.LibraryName, tblVolumes.VolumeName, tblDetail.path, "
                                      "tblDetail.filename FROM (tblLibraries INNER JOIN "
                                      "tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID) INNER JOIN "
                                      "tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID "
                                      "WHERE %1 ORDER BY tblDetail.Path, tblDetail.filename");
  const int first = db.Count(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes"));
  // Two of the three volumes, so the condition keeps 2000 of the 3000 tracks. An index on the
  // volume would save little and leave the rows to be sorted.
  const QString volumes =
      QStringLiteral("((tblVolumes.Volume_ID=%1) OR (tblVolumes.Volume_ID=%2))").arg(first).arg(first + 1);
  // Analysed first whole, then by "PRAGMA optimize".
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    // Called twice on the same data: the first pass starts without statistics, the second finds
    // those of the first. The figures and plans must hold after both.
    KeepPlannerStatistics(c);
    // The first number is the rows in the index, the second the average rows for one value of its
    // first column: 3000 tracks over 3 volumes give 1000.
    EXPECT_EQ(c.ExecuteScalar(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE idx = 'idx_FK_tblDetail_tblVolumes'"))
                  .toString(),
              QStringLiteral("3000 1000"));
    // No track here has a parent, so the column holds a single value, NULL, and one value stands
    // for all 3000 rows. This tells the planner that the index narrows nothing for the IS NULL
    // condition below.
    EXPECT_EQ(
        c.ExecuteScalar(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE idx = 'idx_tbldetail_parent_detail_id'"))
            .toString(),
        QStringLiteral("3000 3000"));
    for (const QString &where : {volumes, QStringLiteral("tblDetail.Parent_Detail_ID IS NULL")}) {
      QStringList plan;
      TAdoDataSet data(c);
      // The fourth column of EXPLAIN QUERY PLAN holds the readable step. SQLite names a temporary
      // B-tree there when it has to sort, so its absence means that the rows already come in
      // order.
      for (data.Open(QStringLiteral("EXPLAIN QUERY PLAN ") + list.arg(where)); !data.Eof(); data.Next())
        plan << data.Field(3).toString();
      EXPECT_FALSE(plan.join(QLatin1Char('\n')).contains(QStringLiteral("TEMP B-TREE")))
          << plan.join(QLatin1Char('\n')).toStdString();
    }
  }
}

TEST(CollectionSchema, DefaultGenreStyles)
{
  TNewDatabase db(QStringLiteral("styles"));
  // Styles without a parent are the categories: 21 of the 109 rows, which leaves 88 styles beneath
  // them.
  EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles WHERE genre_style_parent_id IS NULL")), 21);
  EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles")), 109);
  EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyleMap")), 871);
  // tblGenreStyleMap has no foreign key to the styles, so the database itself would accept a -1
  // here. This check is what notices it.
  EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyleMap WHERE genre_style_id = -1")), 0);
  // The categories come first, in file order.
  EXPECT_EQ(db.Connection
                ->ExecuteScalar(QStringLiteral(
                    "SELECT genre_style_name FROM tblGenreStyles ORDER BY genre_style_id LIMIT 1 OFFSET 15"))
                .toString(),
            QStringLiteral("R&B"));
  // The name is bound because it contains an apostrophe, which would end a quoted SQL text.
  EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles WHERE genre_style_name = ?"),
                     {QStringLiteral("Jungle/Drum 'n' Bass")}),
            1);
  // "Cast Recordings" resolves to the style under Soundtrack.
  EXPECT_EQ(db.Connection
                ->ExecuteScalar(QStringLiteral(
                    "SELECT p.genre_style_name FROM tblGenreStyleMap m JOIN tblGenreStyles s ON s.genre_style_id = "
                    "m.genre_style_id JOIN tblGenreStyles p ON p.genre_style_id = s.genre_style_parent_id "
                    "WHERE m.genre_name = 'Broadway'"))
                .toString(),
            QStringLiteral("Soundtrack"));
  // Pairs of a genre and the style it must lead to. They are read as UTF-8 because some names have
  // accented letters; reading them as Latin-1 would garble those and the lookup would miss.
  const struct
  {
    const char *Genre, *Style;
  } examples[] = {{"2Step", "House"},
                  {"Acid Jazz", "Downtempo/IDM"},
                  {"Adult Contemporary", "Soft Rock"},
                  {"African Jazz", "Latin Jazz/World Fusion"},
                  {"Vocalese", "Bop"},
                  {"Yodeling", "Traditional Country"},
                  {"Zydeco", "Cajun/Zydeco"},
                  {"Guaguancó", "Latin America"},
                  {"Séga", "Africa"}};
  for (const auto &e : examples)
    EXPECT_EQ(
        db.Connection
            ->ExecuteScalar(QStringLiteral("SELECT s.genre_style_name FROM tblGenreStyleMap m JOIN tblGenreStyles s ON "
                                           "s.genre_style_id = m.genre_style_id WHERE m.genre_name = ?"),
                            {QString::fromUtf8(e.Genre)})
            .toString(),
        QString::fromUtf8(e.Style))
        << e.Genre;
}

TEST(CollectionSchema, StatementsOfEveryEngine)
{
  // Servers get their own kinds; MySQL ends with the storage engine current servers accept.
  const QString mysql = TDBCreatorSQL::GetCreateTableSQL(3, QStringLiteral("tmp"));
  EXPECT_EQ(mysql,
            QStringLiteral(
                "CREATE TABLE tmp (id INT AUTO_INCREMENT NOT NULL PRIMARY KEY, dfield DATETIME NULL) ENGINE=InnoDB"));
  // The same table definitions yield another dialect for each type number: type 2 writes IDENTITY
  // where type 3 writes AUTO_INCREMENT. Whole texts are compared, so even a change of spacing
  // shows up.
  EXPECT_EQ(
      TDBCreatorSQL::GetCreateTableSQL(2, QStringLiteral("tblVersion")),
      QStringLiteral("CREATE TABLE tblVersion (ID INT IDENTITY (1, 1) NOT NULL PRIMARY KEY, version VARCHAR(8) NULL)"));
  EXPECT_EQ(TDBCreatorSQL::GetCreateTableSQL(4, QStringLiteral("tblAlbumReview")),
            QStringLiteral(
                "CREATE TABLE tblAlbumReview (Album_ID INT NOT NULL PRIMARY KEY, AlbumReview TEXT NULL, CONSTRAINT "
                "FK_tblAlbums_tblAlbumReview FOREIGN KEY (Album_ID) REFERENCES tblAlbums (Album_ID) ON DELETE CASCADE "
                "ON UPDATE CASCADE)"));
  // A type without a dialect gives an empty text, so a caller must check for that before executing
  // it.
  EXPECT_TRUE(TDBCreatorSQL::GetCreateTableSQL(5, QStringLiteral("tmp")).isEmpty());
  // MySQL gets no foreign-key indexes unless forced, and then under the bare names.
  EXPECT_EQ(TDBCreatorSQL::GetCreateIndexSQL(3, false).size(), 37);
  // Forcing adds the foreign-key indexes to the 37 others: 37 + 22 = 59, the same 22 that the file
  // database has. MySQL makes indexes for foreign keys by itself, so they are normally left out.
  // They come first in the list, which the check of the first entry relies on.
  const QStringList forced = TDBCreatorSQL::GetCreateIndexSQL(3, true);
  EXPECT_EQ(forced.size(), 59);
  EXPECT_EQ(forced.first(), QStringLiteral("CREATE INDEX FK_tblDetail_tblVolumes on tblDetail(volume_id)"));
  EXPECT_EQ(TDBCreatorSQL::GetCreateIndexSQL(2, false).first(),
            QStringLiteral("CREATE INDEX idx_FK_tblDetail_tblVolumes on tblDetail(volume_id)"));
}
