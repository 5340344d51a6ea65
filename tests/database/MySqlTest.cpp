/*
 * Runs the schema creator, the upgrade chain and the data module against a real MariaDB server.
 * Each test makes a ScratchDatabase, skips itself when there is no server, and in most cases loads
 * an old schema from a fixture file before upgrading it. The upgrade is checked step by step, with
 * many rows, as one run compared with single steps, and after a failure halfway. RunStep does a
 * step's work and WriteVersion records it, so tests that drive the steps themselves must call both
 * in turn. The destructor of ScratchDatabase drops the database again.
 */
#include "database/collection/DataModuleLumora.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/UpgradeDataModule.h"
#include "platform/AdoDataSet.h"
#include "platform/MessageBoxService.h"

#include "TestEnvironment.h"
#include "platform/PlatformSeams.h"

#include <QCoreApplication>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

// Runs against the scratch MariaDB server that scripts/test starts (LUMORA_TEST_MYSQL_SOCKET).
namespace {

// Owns one server database for the length of a test. Without a server it stays an empty shell:
// Name is empty and Connection null, so Available() must be asked before anything else is used.
class ScratchDatabase
{
public:
  ScratchDatabase()
  {
    Socket = qEnvironmentVariable("LUMORA_TEST_MYSQL_SOCKET");
    if (Socket.isEmpty())
      return;
    static int counter = 0;
    Name = QStringLiteral("lumora_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    TAdoConnection server(Info(QString()));
    // Process ids come round again, so a database of this name may be left from a run that ended
    // early.
    server.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(QuoteIdentifier(TAdoEngine::MySQL, Name)));
    server.Execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")
                       .arg(QuoteIdentifier(TAdoEngine::MySQL, Name)));
    Connection = std::make_unique<TAdoConnection>(Info(Name));
  }
  ~ScratchDatabase()
  {
    if (Name.isEmpty())
      return;
    // The test's own connection is closed before its database is dropped over another one.
    Connection.reset();
    // An exception leaving a destructor would end the whole test program, so a failed drop is
    // ignored.
    try {
      TAdoConnection server(Info(QString()));
      server.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(QuoteIdentifier(TAdoEngine::MySQL, Name)));
    } catch (...) {}
  }
  // An empty Database gives a connection to the server alone, as needed to create or drop
  // databases.
  TAdoConnectionInfo Info(const QString &Database) const
  {
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::MySQL;
    info.HostName = Socket;
    info.DatabaseName = Database;
    info.UserName = qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", QStringLiteral("root"));
    return info;
  }
  bool Available() const { return !Socket.isEmpty(); }
  QVariant Value(const QString &Sql, const QVariantList &Params = {}) { return Connection->ExecuteScalar(Sql, Params); }
  // Lower case and sorted, because an upgraded table may spell its columns differently and hold
  // them in another order than a new one.
  QStringList Columns(const QString &Table)
  {
    QStringList columns = Connection->GetColumnNames(Table);
    for (QString &c : columns)
      c = c.toLower();
    columns.sort();
    return columns;
  }

  QString Socket;
  QString Name;
  std::unique_ptr<TAdoConnection> Connection;
};

// GTEST_SKIP returns from the function it stands in, so this belongs directly in the test's body,
// before the first use of the connection.
#define SKIP_WITHOUT_MARIADB(db)                                                                                       \
  if (!(db).Available())                                                                                               \
  GTEST_SKIP() << "LUMORA_TEST_MYSQL_SOCKET is not set: scripts/test starts the scratch MariaDB server these tests "   \
                  "use"

// Runs an SQL file one statement at a time. Statements end at a semicolon followed by a line
// break, so no text or comment within a statement of the fixture may contain that pair. Lines
// starting with -- are dropped and the others joined by spaces.
void LoadFixture(TAdoConnection &Connection, const QString &Name)
{
  QFile file(lumora::test::FixturePath(Name));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  for (const QString &statement : QString::fromUtf8(file.readAll()).split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
    QString sql;
    for (const QString &line : statement.split(QLatin1Char('\n')))
      if (!line.startsWith(QStringLiteral("--")))
        sql += line + QLatin1Char(' ');
    if (!sql.trimmed().isEmpty())
      Connection.Execute(sql.trimmed());
  }
}

} // namespace

TEST(MariaDb, NewDatabaseHoldsTheSchema)
{
  ScratchDatabase db;
  SKIP_WITHOUT_MARIADB(db);
  TDBCreatorSQL::CreateTables(3, *db.Connection);
  TDBCreatorSQL::CreateIndexes(3, *db.Connection, false);
  TUpgradeDataModule::FillGenreStyles(*db.Connection, 3);
  // The numbers in this test describe the current schema. A new table, foreign key or index means
  // changing them here, while the loop below takes its column counts from the creator's own table
  // list.
  EXPECT_EQ(db.Connection->GetTableNames().size(), 27);
  for (const TTableDef &table : TDBCreatorSQL::Tables())
    EXPECT_EQ(db.Connection->GetColumnNames(QLatin1String(table.Name)).size(),
              static_cast<qsizetype>(table.Columns.size()))
        << table.Name;
  EXPECT_EQ(
      db
          .Value(QStringLiteral(
              "SELECT COUNT(*) FROM information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = DATABASE()"))
          .toInt(),
      23);
  EXPECT_EQ(
      db
          .Value(QStringLiteral(
              "SELECT COUNT(*) FROM information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = DATABASE() "
              "AND DELETE_RULE = 'CASCADE'"))
          .toInt(),
      14);
  // STATISTICS has one row for each column of an index, so names are counted once. The prefix
  // leaves out primary keys and indexes the server names itself.
  EXPECT_EQ(
      db
          .Value(QStringLiteral(
              "SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
              "AND INDEX_NAME LIKE 'idx%'"))
          .toInt(),
      37);
  EXPECT_EQ(db.Value(QStringLiteral("SELECT version FROM tblVersion")).toString(), QStringLiteral("2.30"));
  EXPECT_EQ(db.Value(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles")).toInt(), 109);
  EXPECT_EQ(db.Value(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyleMap")).toInt(), 871);
  // The name has a letter outside ASCII, so the row is found just when the filled table and the
  // bound value agree on the encoding.
  EXPECT_EQ(db.Value(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyleMap WHERE genre_name = ?"),
                     {QStringLiteral("Norteño")})
                .toInt(),
            1);
  // The first volume must belong to the library that was created with it.
  const int library = db.Value(QStringLiteral("SELECT Library_ID FROM tblLibraries")).toInt();
  EXPECT_EQ(db.Value(QStringLiteral("SELECT Library_ID FROM tblVolumes WHERE VolumeName = 'My Music Volume'")).toInt(),
            library);

  // Tag texts ending in a backslash or holding quotes reach the server as bound values.
  const QString nasty = QStringLiteral("AC\\DC's \\");
  db.Connection->Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES (?)"), {nasty});
  EXPECT_EQ(db.Value(QStringLiteral("SELECT ArtistName FROM tblArtists WHERE ArtistName = ?"), {nasty}).toString(),
            nasty);
  // A path longer than 255 characters is kept whole.
  const QString path = QStringLiteral("/music/") + QString(400, QLatin1Char('p'));
  db.Connection->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename) VALUES (1, ?, 'x.mp3')"),
                         {path});
  // This is the one row in tblDetail, so no condition is needed.
  EXPECT_EQ(db.Value(QStringLiteral("SELECT path FROM tblDetail")).toString(), path);

  // Dates: the server counts days as the file database does.
  TMemoryDatabaseSettings settings;
  settings.DatabaseType = 3;
  settings.ServerName = db.Socket;
  settings.DatabaseName = db.Name;
  settings.UserName = db.Info(db.Name).UserName;
  // The recent file does not exist, so the connection must come from the server settings and not
  // from this path.
  settings.RecentDatabase = QStringLiteral("/nonexistent/never-opened.sqlite");
  TMemoryDatabaseSession session;
  // Records message boxes instead of showing them. A box would mean that connecting to a current
  // database had something to ask or report.
  TScriptedMessageBoxService boxes;
  InstallMessageBoxService(&boxes);
  {
    // The inner block ends the module while the scripted service is still installed.
    TLumoraDataModule module(settings, session);
    EXPECT_TRUE(module.ConnectDBE(QString()));
    EXPECT_TRUE(boxes.Asked().isEmpty()) << boxes.Asked().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(session.GetDatabaseType(), 3);
    EXPECT_EQ(session.GetDateOffset(), 0);
    EXPECT_EQ(session.GetConnectionInfo().DatabaseName, db.Name);
  }
  // The installed pointer refers to the local object above, so it is taken back before that object
  // goes.
  InstallMessageBoxService(nullptr);
}

// Upgrades the fixture through all 30 steps, checking the data after each one, and then compares
// the result with a newly created database.
TEST(MariaDb, OlderDatabaseIsUpgradedStepByStep)
{
  ScratchDatabase db;
  SKIP_WITHOUT_MARIADB(db);
  LoadFixture(*db.Connection, QStringLiteral("database/mysql-schema-2.0.sql"));
  TAdoConnection &c = *db.Connection;
  QList<int> refresh;
  TUpgradeContext context;
  // Steps add to this list the albums whose values have to be worked out again; step 13 is where
  // the test looks at it.
  context.AlbumRefreshList = &refresh;
  TUpgradeDataModule module(c, 3, context);
  auto has = [&](const char *table, const char *column) {
    return c.ColumnExists(QLatin1String(table), QLatin1String(column));
  };
  auto value = [&](const char *sql) { return db.Value(QString::fromUtf8(sql)); };

  // What each step leaves behind; each is checked after the step and again after it ran a second
  // time, as it does when an interrupted upgrade starts over.
  const std::map<int, std::function<void()>> checks = {
      {1, [&] { EXPECT_TRUE(has("tblDetail", "album_guid")); }},
      {2,
       [&] {
         EXPECT_EQ(value("SELECT ArtistSortOrder FROM tblAlbums WHERE Album_ID = 1").toString(),
                   QStringLiteral("Alpha"));
       }},
      {3,
       [&] {
         // The column becomes a number by way of a second column, bpm_new, which must be gone
         // afterwards, also when the step is run again.
         EXPECT_EQ(value("SELECT bpm FROM tblDetail WHERE filename = 'a.mp3'").toInt(), 120);
         EXPECT_EQ(value("SELECT bpm FROM tblDetail WHERE filename = 'b.mp3'").toInt(), 0);
         EXPECT_EQ(value("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                         "TABLE_NAME = 'tblDetail' AND COLUMN_NAME = 'bpm'")
                       .toString(),
                   QStringLiteral("int"));
         EXPECT_FALSE(has("tblDetail", "bpm_new"));
       }},
      {4, [&] { EXPECT_TRUE(c.TableExists(QStringLiteral("tblAlbumReview"))); }},
      {5,
       [&] {
         EXPECT_EQ(value("SELECT DELETE_RULE FROM information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = "
                         "DATABASE() AND CONSTRAINT_NAME = 'FK_tblAlbums_tblAlbumReview'")
                       .toString(),
                   QStringLiteral("CASCADE"));
       }},
      {6,
       [&] {
         // The count of 1 shows that the second run does not insert the missing artist or genre
         // again.
         EXPECT_EQ(value("SELECT COUNT(*) FROM tblArtists WHERE ArtistName = 'Gamma'").toInt(), 1);
         EXPECT_EQ(value("SELECT COUNT(*) FROM tblSubtracks WHERE artist_id IS NULL").toInt(), 0);
         EXPECT_EQ(value("SELECT COUNT(*) FROM tblGenres WHERE GenreName = 'Trance'").toInt(), 1);
       }},
      {7,
       [&] {
         // Still 3 after the second run: the counter must be set from the history and not added
         // to.
         EXPECT_EQ(value("SELECT PlayCounter FROM tblDetail WHERE filename = 'a.mp3'").toInt(), 3);
         EXPECT_EQ(value("SELECT LastPlayed FROM tblDetail WHERE filename = 'a.mp3'").toDateTime(),
                   QDateTime(QDate(2007, 1, 2), QTime(3, 4, 5)));
       }},
      {8,
       [&] {
         EXPECT_EQ(value("SELECT AlbumSortOrder FROM tblAlbums WHERE Album_ID = 1").toString(),
                   QStringLiteral("Album One"));
       }},
      {9,
       [&] {
         // The separate date columns give way to PlayedDate, so step 7, which reads the plays, has
         // to come earlier.
         EXPECT_FALSE(has("tblHistory", "history_year"));
         EXPECT_EQ(value("SELECT COUNT(*) FROM tblHistory WHERE PlayedDate IS NOT NULL").toInt(), 2);
       }},
      {10,
       [&] {
         // The same numbers as in a new database; running the step twice must not double them.
         EXPECT_EQ(value("SELECT COUNT(*) FROM tblGenreStyles").toInt(), 109);
         EXPECT_EQ(value("SELECT COUNT(*) FROM tblGenreStyleMap").toInt(), 871);
         EXPECT_EQ(value("SELECT s.genre_style_name FROM tblGenres g JOIN tblGenreStyles s ON s.genre_style_id = "
                         "g.genre_style_id WHERE g.GenreName = 'Trance'")
                       .toString(),
                   QStringLiteral("Trance"));
       }},
      {11,
       [&] {
         // Sub-tracks become rows of tblDetail that point to their track through Parent_Detail_ID;
         // track 1 gets two.
         EXPECT_FALSE(c.TableExists(QStringLiteral("tblSubtracks")));
         EXPECT_EQ(value("SELECT COUNT(*) FROM tblDetail WHERE Parent_Detail_ID = 1").toInt(), 2);
         EXPECT_TRUE(value("SELECT rating FROM tblDetail WHERE filename = 'a.mp3'").isNull());
         EXPECT_TRUE(value("SELECT bpm FROM tblDetail WHERE filename = 'b.mp3'").isNull());
       }},
      {12,
       [&] {
         EXPECT_EQ(value("SELECT albumsortorder FROM tblDetail WHERE filename = 'a.mp3'").toString(),
                   QStringLiteral("Album One"));
       }},
      {13,
       [&] {
         // The sub-track Movement 1 now carries its featured artist and the joining word, which
         // step 29 needs in the form Gamma with Delta.
         EXPECT_EQ(value("SELECT featured_artist FROM tblDetail WHERE title = 'Movement 1'").toString(),
                   QStringLiteral("Delta"));
         EXPECT_EQ(value("SELECT FeaturedArtistFunction FROM tblDetail WHERE title = 'Movement 1'").toString(),
                   QStringLiteral("with"));
         EXPECT_EQ(value("SELECT rating FROM tblDetail WHERE filename = 'a.mp3'").toInt(), 153);
         // A track none of whose sub-tracks is rated stays unrated.
         EXPECT_TRUE(value("SELECT rating FROM tblDetail WHERE filename = 'b.mp3'").isNull());
         // Album 1 appears once even after the second run, so the step must not list it again.
         EXPECT_EQ(refresh, QList<int>({1}));
       }},
      {14, [&] { EXPECT_TRUE(c.TableExists(QStringLiteral("tmp"))); }},
      {15, [&] { EXPECT_TRUE(has("tblArtists", "HasBiography")); }},
      {16, [&] { EXPECT_TRUE(has("tblPlaylists", "folder_id")); }},
      {17,
       [&] {
         EXPECT_EQ(value("SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                         "DATABASE() AND INDEX_NAME LIKE 'idx%'")
                       .toInt(),
                   27);
       }},
      {18,
       [&] {
         EXPECT_EQ(value("SELECT AlbumPath FROM tblAlbums WHERE Album_ID = 1").toString(), QStringLiteral("/music"));
         // Artists are now linked to tracks through a table of their own, and each link must have
         // found its artist.
         EXPECT_EQ(value("SELECT COUNT(*) FROM tblArtist_x_Detail").toInt(), 6);
         EXPECT_EQ(value("SELECT COUNT(*) FROM tblArtist_x_Detail WHERE Artist_ID IS NULL").toInt(), 0);
       }},
      {19,
       [&] {
         // These columns go after step 18 has made the links, because the artists are held there
         // from then on.
         EXPECT_FALSE(has("tblDetail", "Artist_ID"));
         EXPECT_FALSE(has("tblDetail", "featured_artist"));
         EXPECT_FALSE(has("tblAlbums", "id_guid"));
       }},
      {20, [&] { EXPECT_TRUE(c.TableExists(QStringLiteral("tblWebradio"))); }},
      {21,
       [&] {
         // a.mp3 counts two artists, Alpha and the featured Beta, which step 29 joins into one
         // text.
         EXPECT_EQ(value("SELECT TotalArtists FROM tblDetail WHERE filename = 'a.mp3'").toInt(), 2);
         EXPECT_EQ(value("SELECT TotalItems FROM tblArtists WHERE ArtistName = 'Gamma'").toInt(), 2);
       }},
      {22,
       [&] {
         EXPECT_EQ(value("SELECT COUNT(*) FROM tblVolumePaths").toInt(), 2);
         EXPECT_EQ(value("SELECT AddedDate FROM tblAlbums WHERE Album_ID = 1").toDateTime(),
                   QDateTime(QDate(2006, 4, 1), QTime(12, 0)));
       }},
      {23, [&] { EXPECT_TRUE(has("tblDetail", "Obscure")); }},
      {24, [&] { EXPECT_TRUE(has("tblArtist_x_Detail", "ArtistSortOrder")); }},
      {25,
       [&] {
         // Step 24 adds the column and this one fills it, so no link may be left without a sort
         // order.
         EXPECT_EQ(
             value("SELECT COUNT(*) FROM tblArtist_x_Detail WHERE ArtistSortOrder IS NULL OR ArtistSortOrder = ''")
                 .toInt(),
             0);
       }},
      {26,
       [&] {
         // Six more names than after step 17.
         EXPECT_EQ(value("SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                         "DATABASE() AND INDEX_NAME LIKE 'idx%'")
                       .toInt(),
                   33);
       }},
      {27, [&] { EXPECT_EQ(value("SELECT TotalItems FROM tblArtists WHERE ArtistName = 'Gamma'").toInt(), 0); }},
      {28,
       [&] {
         EXPECT_EQ(value("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                         "DATABASE() AND TABLE_NAME = 'tblDetail' AND COLUMN_NAME = 'artist'")
                       .toInt(),
                   255);
       }},
      {29,
       [&] {
         // The artist's text is put together again from the links: the names in order, with each
         // separator between them.
         EXPECT_EQ(value("SELECT artist FROM tblDetail WHERE filename = 'a.mp3'").toString(),
                   QStringLiteral("Alpha feat. Beta"));
         EXPECT_EQ(value("SELECT artistsortorder FROM tblDetail WHERE filename = 'a.mp3'").toString(),
                   QStringLiteral("Alpha feat. Beta"));
         EXPECT_EQ(value("SELECT artist FROM tblDetail WHERE title = 'Movement 1'").toString(),
                   QStringLiteral("Gamma with Delta"));
       }},
      {30, [&] { EXPECT_TRUE(has("tblDetail", "album_gain")); }},
  };
  for (int step = 1; step <= 30; ++step) {
    SCOPED_TRACE(step);
    // Holds because the test wrote the version at the end of the round before. Step 14, for
    // instance, ends at 2.14 and step 15 starts from it.
    ASSERT_EQ(module.ReadVersion(), UpgradeStepFromVersion(step));
    // The second run finds its own work already done, as after an interruption between the step
    // and the writing of its version, and must neither throw nor change the outcome.
    for (int run = 0; run < 2; ++run) {
      ASSERT_NO_THROW(module.RunStep(step)) << module.LastError().toStdString();
      checks.at(step)();
    }
    module.WriteVersion(UpgradeStepToVersion(step));
  }
  EXPECT_EQ(module.ReadVersion(), QStringLiteral("2.30"));
  module.DeleteUnmatchedRecords();
  EXPECT_EQ(value("SELECT COUNT(*) FROM tblAlbums").toInt(), 2);

  // The upgraded database holds the columns of a new one.
  ScratchDatabase fresh;
  TDBCreatorSQL::CreateTables(3, *fresh.Connection);
  for (const TTableDef &table : TDBCreatorSQL::Tables())
    EXPECT_EQ(db.Columns(QLatin1String(table.Name)), fresh.Columns(QLatin1String(table.Name))) << table.Name;
  QString message;
  TMemoryDatabaseSettings settings;
  TMemoryDatabaseSession session;
  // The settings stay at their defaults, since VerifyDatabase is given the connection to look at.
  TLumoraDataModule verifier(settings, session);
  EXPECT_TRUE(verifier.VerifyDatabase(c, message)) << message.toStdString();
}

// The play counts and dates of many tracks go to the server many rows to a statement: every row
// gets its own values, across the statements' boundaries.
TEST(MariaDb, PlayCountsAndDatesOfManyTracksAreEachKept)
{
  ScratchDatabase db;
  SKIP_WITHOUT_MARIADB(db);
  LoadFixture(*db.Connection, QStringLiteral("database/mysql-schema-2.0.sql"));
  TAdoConnection &c = *db.Connection;
  constexpr int kTracks = 450;
  QStringList tracks;
  // %1 stands twice in the text and both are replaced, so track 17 is m17.mp3 with the title Many
  // 17. Both tests of its number below rely on this.
  for (int i = 1; i <= kTracks; ++i)
    tracks << QStringLiteral("(1, 1, '/many', 'm%1.mp3', 'Alpha', 'Many %1')").arg(i);
  c.Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, artist, title) VALUES ") +
            tracks.join(QLatin1Char(',')));
  // Track i is played (i % 3) + 1 times, on day 1, 2 and 3 of month (i % 12) + 1 at i % 60 seconds.
  QStringList plays;
  {
    // The ids are read back because the fixture has rows of its own, so track i does not have the
    // id i. The block ends the query before the next statement uses the connection.
    TAdoDataSet ids(c);
    ids.Open(QStringLiteral("SELECT Detail_ID, title FROM tblDetail WHERE path = '/many' ORDER BY Detail_ID"));
    for (; !ids.Eof(); ids.Next()) {
      // Skips the five characters of "Many " to get the track's number.
      const int i = ids.Field(1).toString().mid(5).toInt();
      // Track 17 has 17 % 3 = 2 and so gets three plays, on 1, 2 and 3 June 2006 at 10:00:17. It
      // must end with the counter 3 and the last of these dates.
      for (int play = 0; play <= i % 3; ++play)
        plays << QStringLiteral("(%1, 2006, %2, %3, 10, 0, %4)")
                     .arg(ids.Field(0).toInt())
                     .arg(i % 12 + 1)
                     .arg(play + 1)
                     .arg(i % 60);
    }
  }
  c.Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, history_year, history_month, history_day, history_hour, "
                           "history_minute, history_second) VALUES ") +
            plays.join(QLatin1Char(',')));
  TUpgradeDataModule module(c, 3);
  // Step 7 fills the counters and last dates, and step 9 turns the separate date columns into
  // PlayedDate, so the chain can stop here.
  for (int step = 1; step <= 9; ++step) {
    ASSERT_NO_THROW(module.RunStep(step)) << step << module.LastError().toStdString();
    module.WriteVersion(UpgradeStepToVersion(step));
  }
  TAdoDataSet rows(c);
  rows.Open(QStringLiteral("SELECT filename, PlayCounter, LastPlayed FROM tblDetail WHERE path = '/many'"));
  int seen = 0;
  for (; !rows.Eof(); rows.Next(), ++seen) {
    const int i = rows.Field(0).toString().mid(1).section(QLatin1Char('.'), 0, 0).toInt();
    SCOPED_TRACE(i);
    EXPECT_EQ(rows.Field(1).toInt(), i % 3 + 1);
    EXPECT_EQ(rows.Field(2).toDateTime(), QDateTime(QDate(2006, i % 12 + 1, i % 3 + 1), QTime(10, 0, i % 60)));
  }
  // The loop would pass without testing anything if the query gave no rows, hence the count.
  EXPECT_EQ(seen, kTracks);
  // Each play keeps a date. The remainders 0, 1 and 2 occur 150 times each, which makes 150 * (1 +
  // 2 + 3) = 900 plays.
  EXPECT_EQ(c.ExecuteScalar(
                 QStringLiteral("SELECT COUNT(*) FROM tblHistory h JOIN tblDetail d ON d.Detail_ID = h.Detail_ID WHERE "
                                "d.path = '/many' AND h.PlayedDate IS NOT NULL"))
                .toInt(),
            plays.size());
  // A track's plays fall on different days, so exactly one of them matches its last date.
  EXPECT_EQ(c.ExecuteScalar(
                 QStringLiteral("SELECT COUNT(*) FROM tblHistory h JOIN tblDetail d ON d.Detail_ID = h.Detail_ID WHERE "
                                "d.path = '/many' AND h.PlayedDate = d.LastPlayed"))
                .toInt(),
            kTracks);
}

// The chain in one run takes shortcuts over the large tables (passes joined, values a later step
// undoes left alone): it must leave every row as the steps run one at a time do.
TEST(MariaDb, WholeChainInOneRunLeavesTheRowsOfTheStepsOneAtATime)
{
  ScratchDatabase stepwise;
  SKIP_WITHOUT_MARIADB(stepwise);
  ScratchDatabase whole;
  // Sort orders set, empty and missing; a track without album or artist; BPMs as number, zero and text.
  const QString tracks = QStringLiteral(
      "INSERT INTO tblDetail (Volume_ID, Album_ID, Artist_ID, path, filename, artist, title, titlesortorder, "
      "artistsortorder, "
      "albumsortorder, bpm) VALUES (1, 1, 2, '/more', 'c.mp3', 'Beta', 'Song C', 'Own Title', '', 'Own Album', '0'), "
      "(1, NULL, NULL, '/more', 'd.mp3', '', 'Song D', '', NULL, NULL, ' 97 '), "
      "(2, 3, 2, '/more', 'e.mp3', 'Beta', NULL, NULL, 'Own Artist', '', NULL)");
  // Enough tracks for the large passes to be split over several connections: every fifth with a
  // featured artist, every third without an artist sort order, every fourth played.
  constexpr int kBulk = 1500;
  QStringList bulk, bulkPlays;
  for (int i = 1; i <= kBulk; ++i) {
    // Even numbers are by Beta on album 1, odd ones by Alpha on album 3, and every seventh has no
    // album. The last two columns mix empty, missing and set sort orders, so that all three occur
    // within one pass.
    bulk << QStringLiteral("(1, %1, %2, '/bulk', 'n%3.mp3', '%4', %5, 'feat.', 'Bulk %3', %6, %7)")
                .arg(i % 7 == 0 ? QStringLiteral("NULL") : QString::number(i % 2 == 0 ? 1 : 3))
                .arg(i % 2 == 0 ? 2 : 1)
                .arg(i)
                .arg(i % 2 == 0 ? QStringLiteral("Beta") : QStringLiteral("Alpha"))
                .arg(i % 5 == 0 ? QStringLiteral("'Alpha'") : QStringLiteral("''"))
                .arg(i % 3 == 0 ? QStringLiteral("''") : QStringLiteral("'Sort %1'").arg(i))
                .arg(i % 2 == 0 ? QStringLiteral("NULL") : QStringLiteral("'Bulk sorted %1'").arg(i));
    // Track 4 has the id 6 and is played on 5 May 2006 at 08:09:04. Days stay within 1 to 28, so
    // each date exists in its month.
    if (i % 4 == 0)
      bulkPlays
          << QStringLiteral("(%1, 2006, %2, %3, 8, 9, %4)").arg(i + 2).arg(i % 12 + 1).arg(i % 28 + 1).arg(i % 60);
  }
  for (ScratchDatabase *db : {&stepwise, &whole}) {
    LoadFixture(*db->Connection, QStringLiteral("database/mysql-schema-2.0.sql"));
    // This insert must come right after the fixture: the plays below count on the track i having
    // the id i + 2.
    db->Connection->Execute(
        QStringLiteral("INSERT INTO tblDetail (Volume_ID, Album_ID, Artist_ID, path, filename, artist, "
                       "featured_artist, FeaturedArtistFunction, title, artistsortorder, titlesortorder) VALUES ") +
        bulk.join(QLatin1Char(',')));
    // The fixture's two tracks come first: the bulk's ids are 3 and on.
    db->Connection->Execute(
        QStringLiteral("INSERT INTO tblHistory (Detail_ID, history_year, history_month, history_day, history_hour, "
                       "history_minute, history_second) VALUES ") +
        bulkPlays.join(QLatin1Char(',')));
    db->Connection->Execute(tracks);
    // Gives album 3 a sort order that differs from its name, so the check of e.mp3 can tell which
    // of the two was used.
    db->Connection->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumSortOrder = 'Sorted Bought' WHERE Album_ID = 3"));
    // Plays whose last one has no valid date.
    db->Connection->Execute(
        QStringLiteral("INSERT INTO tblHistory (Detail_ID, history_year, history_month, history_day, history_hour, "
                       "history_minute, history_second) SELECT Detail_ID, 2006, 3, 4, 5, 6, 7 FROM tblDetail WHERE "
                       "filename = 'c.mp3'"));
    // 30 February does not exist. This play is inserted after the valid one of 4 March and so is
    // the last of c.mp3.
    db->Connection->Execute(
        QStringLiteral("INSERT INTO tblHistory (Detail_ID, history_year, history_month, history_day, history_hour, "
                       "history_minute, history_second) SELECT Detail_ID, 2006, 2, 30, 5, 6, 7 FROM tblDetail WHERE "
                       "filename = 'c.mp3'"));
  }
  {
    TUpgradeDataModule module(*stepwise.Connection, 3);
    for (int step = 1; step <= 30; ++step) {
      ASSERT_NO_THROW(module.RunStep(step)) << step;
      module.WriteVersion(UpgradeStepToVersion(step));
    }
    // The single run is compared with the database after these two closing passes, so they belong
    // to the step-by-step side as well.
    module.DeleteUnmatchedRecords();
    module.AddLaterIndexes();
  }
  // The whole run leaves the indexes of the tracks to its caller, who is interrupted before it makes them.
  QString error;
  // Tables named here are upgraded without getting their indexes, which the caller then has to
  // make. The two counts below check that this holds for tblDetail and that tblAlbums still gets
  // its own.
  TUpgradeContext leaving;
  leaving.IndexesAfterUpgrade = {QStringLiteral("tblDetail")};
  ASSERT_TRUE(TUpgradeDataModule::UpgradeDatabase(*whole.Connection, 3, leaving, &error)) << error.toStdString();
  // Lists each index column as table.index.position.column in a fixed order, so a difference in an
  // index's columns or in their sequence shows up as well.
  const auto indexes = [](ScratchDatabase &db) {
    TAdoDataSet data(*db.Connection);
    data.Open(QStringLiteral(
        "SELECT TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME FROM information_schema.STATISTICS WHERE "
        "TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX"));
    QStringList all;
    for (; !data.Eof(); data.Next())
      all << QStringLiteral("%1.%2.%3.%4")
                 .arg(data.Field(0).toString(), data.Field(1).toString(), data.Field(2).toString(),
                      data.Field(3).toString());
    return all;
  };
  EXPECT_EQ(whole
                .Value(QStringLiteral(
                    "SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND "
                    "TABLE_NAME = 'tblDetail' AND INDEX_NAME LIKE 'idx%'"))
                .toInt(),
            0);
  EXPECT_GT(whole
                .Value(QStringLiteral(
                    "SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND "
                    "TABLE_NAME = 'tblAlbums' AND INDEX_NAME LIKE 'idx%'"))
                .toInt(),
            0);
  // The next run finds the database at the current version and makes what is missing.
  ASSERT_TRUE(TUpgradeDataModule::UpgradeDatabase(*whole.Connection, 3, {}, &error)) << error.toStdString();
  EXPECT_EQ(indexes(whole), indexes(stepwise));
  // Turns a table into one string per row. Null is written as NULL to tell it from empty text, and
  // SELECT * also makes the order of the columns count.
  const auto rows = [](ScratchDatabase &db, const char *Table) {
    TAdoDataSet data(*db.Connection);
    data.Open(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(Table)));
    QStringList all;
    for (; !data.Eof(); data.Next()) {
      QStringList row;
      for (int f = 0; f < data.FieldCount(); ++f)
        row << (data.Field(f).isNull() ? QStringLiteral("NULL") : data.Field(f).toString());
      all << row.join(QLatin1Char('|'));
    }
    return all;
  };
  for (const char *table : {"tblDetail", "tblAlbums", "tblArtists", "tblArtist_x_Detail", "tblHistory"})
    EXPECT_EQ(rows(whole, table), rows(stepwise, table)) << table;
  // Sort orders: set ones kept, empty or missing ones filled from the title, album and artist.
  const auto sortOrders = [&](const char *File) {
    TAdoDataSet data(*whole.Connection);
    data.Open(
        QStringLiteral("SELECT titlesortorder, albumsortorder, artistsortorder FROM tblDetail WHERE filename = ?"),
        {QLatin1String(File)});
    QStringList values;
    for (int f = 0; f < 3; ++f)
      values << (data.Field(f).isNull() ? QStringLiteral("NULL") : data.Field(f).toString());
    return values.join(QLatin1Char('|'));
  };
  EXPECT_EQ(sortOrders("b.mp3"), QStringLiteral("Song B|Album One|Alpha"));
  EXPECT_EQ(sortOrders("c.mp3"), QStringLiteral("Own Title|Own Album|Beta"));
  // d.mp3 has no album and no artist to take a sort order from, so those two stay null while the
  // title fills the first.
  EXPECT_EQ(sortOrders("d.mp3"), QStringLiteral("Song D|NULL|NULL"));
  // The missing title leaves its sort order null. The album's own sort order is used, not its
  // name, and the track's own artist sort order is kept.
  EXPECT_EQ(sortOrders("e.mp3"), QStringLiteral("NULL|Sorted Bought|Own Artist"));
  // A bpm of 0 ends as null, and d.mp3 below shows that blanks around a number are ignored.
  EXPECT_TRUE(whole.Value(QStringLiteral("SELECT bpm FROM tblDetail WHERE filename = 'c.mp3'")).isNull());
  EXPECT_EQ(whole.Value(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE filename = 'c.mp3'")).toInt(), 2);
  // The play inserted last has no valid date. The result is null and does not fall back to 4
  // March, although both plays are counted.
  EXPECT_TRUE(whole.Value(QStringLiteral("SELECT LastPlayed FROM tblDetail WHERE filename = 'c.mp3'")).isNull());
  EXPECT_EQ(whole.Value(QStringLiteral("SELECT LastPlayed FROM tblDetail WHERE filename = 'a.mp3'")).toDateTime(),
            QDateTime(QDate(2007, 1, 2), QTime(3, 4, 5)));
  EXPECT_EQ(whole.Value(QStringLiteral("SELECT bpm FROM tblDetail WHERE filename = 'd.mp3'")).toInt(), 97);
  // Read beside other work of their steps: the artists' averages and the albums' paths.
  EXPECT_EQ(whole.Value(QStringLiteral("SELECT AvgRating FROM tblArtists WHERE ArtistName = 'Alpha'")).toInt(), 153);
  EXPECT_EQ(whole.Value(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE AlbumPath IS NOT NULL")).toInt(), 2);
  // Each track of the bulk counts its links, and a single artist's link takes the track's sort order.
  for (ScratchDatabase *db : {&stepwise, &whole}) {
    EXPECT_EQ(
        db->Value(QStringLiteral("SELECT COUNT(*) FROM tblDetail d WHERE d.path = '/bulk' AND d.TotalArtists = (SELECT "
                                 "COUNT(*) FROM tblArtist_x_Detail l WHERE l.Detail_ID = d.Detail_ID)"))
            .toInt(),
        kBulk);
    // Every fifth of 1500 tracks has a featured artist, which makes 300. On the odd ones, such as
    // track 5, Alpha features Alpha, and this must still count as two.
    EXPECT_EQ(
        db->Value(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE path = '/bulk' AND TotalArtists = 2")).toInt(),
        kBulk / 5);
    // The other 1200 have a single link. Every third track began with an empty artist sort order,
    // so this also compares values that the upgrade filled in.
    EXPECT_EQ(
        db->Value(QStringLiteral(
                      "SELECT COUNT(*) FROM tblDetail d JOIN tblArtist_x_Detail l ON l.Detail_ID = d.Detail_ID WHERE "
                      "d.path = '/bulk' AND d.TotalArtists = 1 AND l.ArtistSortOrder = d.artistsortorder"))
            .toInt(),
        kBulk - kBulk / 5);
  }
  // Every fourth track was played once, which makes 375.
  EXPECT_EQ(whole
                .Value(QStringLiteral(
                    "SELECT COUNT(*) FROM tblDetail WHERE path = '/bulk' AND PlayCounter = 1 AND LastPlayed IS NOT "
                    "NULL"))
                .toInt(),
            kBulk / 4);
}

TEST(MariaDb, WholeChainRunsFromTheDataModuleAndAFailedStepIsReported)
{
  ScratchDatabase db;
  SKIP_WITHOUT_MARIADB(db);
  LoadFixture(*db.Connection, QStringLiteral("database/mysql-schema-2.0.sql"));
  // The database as an interrupted earlier upgrade left it: version 2.14, and its next step broken.
  TUpgradeDataModule first(*db.Connection, 3);
  // Steps 1 to 14 are run one at a time, so that the database stands at 2.14 and UpgradeDatabase
  // has to start with step 15.
  for (int step = 1; step <= 14; ++step) {
    first.RunStep(step);
    first.WriteVersion(UpgradeStepToVersion(step));
  }
  // Step 15 adds a column to tblArtists and so fails while the table has another name.
  db.Connection->Execute(QStringLiteral("RENAME TABLE tblArtists TO tblArtistsAway"));
  QString error;
  EXPECT_FALSE(TUpgradeDataModule::UpgradeDatabase(*db.Connection, 3, {}, &error));
  EXPECT_FALSE(error.isEmpty());
  // The failed step must not raise the version, since the next run takes up the chain from there.
  EXPECT_EQ(first.ReadVersion(), QStringLiteral("2.14"));
  db.Connection->Execute(QStringLiteral("RENAME TABLE tblArtistsAway TO tblArtists"));
  // With the table back, the same call continues from 2.14 to the end without any other repair.
  EXPECT_TRUE(TUpgradeDataModule::UpgradeDatabase(*db.Connection, 3, {}, &error)) << error.toStdString();
  EXPECT_EQ(first.ReadVersion(), QStringLiteral("2.30"));
  // The indexes added after the version's schema come with the chain.
  EXPECT_EQ(
      db
          .Value(QStringLiteral(
              "SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
              "AND TABLE_NAME = 'tblHistory' AND INDEX_NAME IN ('idx_tblHistory_detail_played', "
              "'idx_tblHistory_played')"))
          .toInt(),
      2);
}
