// Databases of the previous version brought into the open collection: from the scratch MariaDB
// server, from an older collection file, and from an Access file read through mdbtools.

#include "ManagementUiFixture.h"

#include "core/journal/LoggerUnit.h"
#include "database/schema/DBCreatorSql.h"
#include "management/jobs/ConvertDatabaseThreadUnit.h"
#include "management/jobs/DatabaseManagementDataModuleUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Runs a SQL script from the test fixtures against Connection, one statement at a time. The
// function returns void because ASSERT_TRUE leaves it with a plain return; a file that can't be
// opened therefore fails the test here but doesn't stop the caller.
void LoadFixture(TAdoConnection &Connection, const QString &Name)
{
  QFile file(lumora::test::FixturePath(Name));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A statement ends at a semicolon followed directly by a line break, so a semicolon inside a
  // line stays part of its text. "CREATE TABLE a (\n  x INT\n);\nDROP TABLE b;\n" gives two
  // pieces, the first of them spanning several lines.
  for (const QString &statement : QString::fromUtf8(file.readAll()).split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
    QString sql;
    for (const QString &line : statement.split(QLatin1Char('\n')))
      if (!line.startsWith(QStringLiteral("--")))
        sql += line + QLatin1Char(' ');
    // A piece made up of "--" lines or line breaks alone has nothing left once those lines are
    // dropped, and is skipped instead of being sent as an empty statement.
    if (!sql.trimmed().isEmpty())
      Connection.Execute(sql.trimmed());
  }
}

// Writes one row and returns its new key. The number of values sets the number of marks: two
// values give "VALUES (?,?)", so Columns must name as many columns as there are values. Table and
// Columns are pasted into the statement as they are, while the values travel as parameters.
qint64 Insert(TAdoConnection &C, const QString &Table, const QString &Columns, const QVariantList &Values)
{
  QStringList marks;
  for (qsizetype i = 0; i < Values.size(); ++i)
    marks << QStringLiteral("?");
  return C.InsertAndGetKey(
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Table, Columns, marks.join(QLatin1Char(','))), Values,
      Table);
}

// What the test adds to an upgraded source; returns the number of the item without album.
struct TSourceRows
{
  // Parent is the item that was in the source already and has the lowest Detail_ID, Subtrack an
  // item hung below it, Orphan the item pointing at an album that does not exist.
  qint64 Parent = 0, Subtrack = 0, Orphan = 0;
};
// S must already have the current schema and hold at least one tblDetail row with its volume and
// album, because the subtrack, the lyrics, the playlist entry and the category link all attach to
// that row. Each group of rows here has its counterpart among the queries of CheckConverted, which
// looks for them by the names given here.
TSourceRows FillSource(TAdoConnection &S)
{
  TSourceRows rows;
  Insert(S, QStringLiteral("tblCountries"), QStringLiteral("CountryName"), {QStringLiteral("Sweden")});
  const qint64 top =
      Insert(S, QStringLiteral("tblGenreStyles"), QStringLiteral("genre_style_name"), {QStringLiteral("Conv Parent")});
  // One parent and nine children make at least ten styles. That is enough for the progress
  // positions of the styles to show a gap, which the MariaDB test works out and compares.
  for (int i = 0; i < 9; ++i)
    Insert(S, QStringLiteral("tblGenreStyles"), QStringLiteral("genre_style_name, genre_style_parent_id"),
           {QStringLiteral("Conv Child %1").arg(i), top});
  // SetUp puts an artist of the same name into the open collection, so this row tests that the
  // import joins the two instead of adding a second one.
  Insert(S, QStringLiteral("tblArtists"), QStringLiteral("ArtistName, ArtistSortorder, IsArtist"),
         {QStringLiteral("Abba"), QStringLiteral("Abba"), 1});
  const qint64 folder =
      Insert(S, QStringLiteral("tblPlaylistFolders"), QStringLiteral("folder_name"), {QStringLiteral("Folder 1")});
  // The playlist goes into this inner folder and not the outer one, so the copy has to carry over
  // two links: list to folder, and folder to its parent.
  const qint64 inner = Insert(S, QStringLiteral("tblPlaylistFolders"), QStringLiteral("folder_name, folder_parent_id"),
                              {QStringLiteral("Folder 1.1"), folder});
  const qint64 playlist = Insert(S, QStringLiteral("tblPlaylists"), QStringLiteral("Name, folder_id"),
                                 {QStringLiteral("Inner list"), inner});
  const qint64 radio =
      Insert(S, QStringLiteral("tblWebradioFolders"), QStringLiteral("folder_name"), {QStringLiteral("Radio")});
  Insert(S, QStringLiteral("tblWebradioFolders"), QStringLiteral("folder_name, folder_parent_id"),
         {QStringLiteral("Radio inner"), radio});
  Insert(S, QStringLiteral("tblWebradio"), QStringLiteral("Address, Title, folder_id"),
         {QStringLiteral("http://127.0.0.1/stream"), QStringLiteral("Station"), radio});
  // The lowest number stands for the item the source came with. On an empty table MIN gives NULL,
  // which would become 0 here and leave the rows below without a real item to point to.
  rows.Parent = S.ExecuteScalar(QStringLiteral("SELECT MIN(Detail_ID) FROM tblDetail")).toLongLong();
  const qint64 album =
      S.ExecuteScalar(QStringLiteral("SELECT Album_ID FROM tblDetail WHERE Detail_ID = ?"), {rows.Parent}).toLongLong();
  const qint64 volume =
      S.ExecuteScalar(QStringLiteral("SELECT Volume_ID FROM tblDetail WHERE Detail_ID = ?"), {rows.Parent})
          .toLongLong();
  // The subtrack takes volume and album from its parent, so all its keys are valid while the key
  // checks are still on.
  rows.Subtrack = Insert(
      S, QStringLiteral("tblDetail"), QStringLiteral("Volume_ID, Album_ID, Parent_Detail_ID, path, filename, title"),
      {volume, album, rows.Parent, QStringLiteral("/music"), QStringLiteral("a.mp3"), QStringLiteral("Movement")});
  // Old databases did not always keep their keys: an item whose album is gone.
  const bool sqlite = S.Engine() == TAdoEngine::SQLite;
  S.Execute(sqlite ? QStringLiteral("PRAGMA foreign_keys = OFF") : QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
  rows.Orphan = Insert(S, QStringLiteral("tblDetail"), QStringLiteral("Volume_ID, Album_ID, path, filename, title"),
                       {volume, 999, QStringLiteral("/music"), QStringLiteral("gone.mp3"), QStringLiteral("No album")});
  // The artist link, one lyrics row and the history row hang on the orphan. As that item is left
  // out of the import, rows that depend on it have nothing to attach to; CheckConverted looks for
  // 'Ghost' and 'la la' to see that they stayed behind.
  S.Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, OrderNumber) VALUES (?, 'Ghost', 1)"),
            {rows.Orphan});
  Insert(S, QStringLiteral("tblLyrics"), QStringLiteral("Detail_ID, lyrics"), {rows.Orphan, QStringLiteral("la la")});
  Insert(S, QStringLiteral("tblLyrics"), QStringLiteral("Detail_ID, lyrics"),
         {rows.Parent, QStringLiteral("real words")});
  Insert(S, QStringLiteral("tblEntries"), QStringLiteral("Playlist_ID, Detail_ID, Order_ID"),
         {playlist, rows.Parent, 1});
  Insert(S, QStringLiteral("tblHistory"), QStringLiteral("Detail_ID, PlayedDate"),
         {rows.Orphan, QDateTime(QDate(2006, 10, 10), QTime(12, 0))});
  // Turning the checks on again does not test the rows already stored, in SQLite as in MariaDB, so
  // the orphan stays in the source for the import to meet.
  S.Execute(sqlite ? QStringLiteral("PRAGMA foreign_keys = ON") : QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
  // A category listed before its parent.
  S.Execute(QStringLiteral(
      "INSERT INTO tblCategories (Category_ID, Category_parent_ID, Category_name) VALUES (50, 51, 'Child')"));
  S.Execute(QStringLiteral(
      "INSERT INTO tblCategories (Category_ID, Category_parent_ID, Category_name) VALUES (51, -1, 'Parent')"));
  // The item is linked to the child and not to the parent, so the link depends on a category that
  // is itself listed too early.
  S.Execute(QStringLiteral("INSERT INTO tblCategory_x_Detail (Category_ID, Detail_ID) VALUES (50, ?)"), {rows.Parent});
  return rows;
}

// Common ground for the conversion tests. Main is the open collection that receives the rows; a
// test prepares a source, runs the import into Main and then either looks for the converted rows
// with CheckConverted or compares Snapshot texts to see that nothing came in.
class ConversionTest : public ManagementUiFixture
{
protected:
  void SetUp() override
  {
    ManagementUiFixture::SetUp();
    // The journal has to be there before the import, because CheckConverted reads its file to find
    // the messages about rows that were left out.
    CreateJournal(true);
    Main->Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistSortorder) VALUES ('Abba', 'Abba')"));
  }

  // A current collection file as source, with the test's rows.
  QString SqliteSource()
  {
    // The connection ends with this function, so the file is closed before a test reads its bytes,
    // changes it through a connection of its own or imports it. Library, volume, album and item
    // are written in this order because each of the later rows needs a key returned by an earlier
    // one, and FillSource needs the finished item.
    const QString file = QDir(Folder).filePath(QStringLiteral("old.sqlite"));
    CreateNewDatabase(file);
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = file;
    TAdoConnection c(info);
    const qint64 library =
        Insert(c, QStringLiteral("tblLibraries"), QStringLiteral("LibraryName"), {QStringLiteral("Old library")});
    const qint64 volume = Insert(c, QStringLiteral("tblVolumes"), QStringLiteral("VolumeName, Library_ID"),
                                 {QStringLiteral("Old volume"), library});
    const qint64 album =
        Insert(c, QStringLiteral("tblAlbums"), QStringLiteral("AlbumName"), {QStringLiteral("Old album")});
    Insert(c, QStringLiteral("tblDetail"), QStringLiteral("Volume_ID, Album_ID, path, filename, title"),
           {volume, album, QStringLiteral("/old"), QStringLiteral("1.mp3"), QStringLiteral("First")});
    Rows = FillSource(c);
    return file;
  }
  // Every row count of the collection, to see that nothing changed.
  QString Snapshot()
  {
    // Gives text such as "tblAlbums=3 tblArtists=1", so one comparison covers the tables and a
    // failing test prints which of them gained or lost rows. A value changed within an existing
    // row does not show in it.
    QStringList counts;
    for (const QString &table : Main->GetTableNames())
      counts << table + QLatin1Char('=') + QString::number(Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)));
    return counts.join(QLatin1Char(' '));
  }
  TDatabaseManagementDataModule::TSource FileSource(const QString &File)
  {
    // Source type 1 takes its data from a file. The tests use it for a collection file and for an
    // .mdb file alike; only the path differs. The MariaDB test uses type 3 with a database name
    // and a user.
    TDatabaseManagementDataModule::TSource source;
    source.SourceType = 1;
    source.ServerOrFile = File;
    return source;
  }
  void CheckConverted()
  {
    // The queries go by names and titles, not by numbers, since a row may get another key in the
    // collection than it had in the source. The artist was in both databases, so a count of 2
    // would mean that it was added instead of matched.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName = 'Abba'")), 1);
    // Follows the playlist to its folder, "Folder 1.1", and on to that folder's parent. A link
    // left at the source's number would find no folder or a wrong one.
    EXPECT_EQ(
        Value(
            QStringLiteral(
                "SELECT p.folder_name FROM tblPlaylists l JOIN tblPlaylistFolders f ON f.folder_id = l.folder_id JOIN "
                "tblPlaylistFolders p ON p.folder_id = f.folder_parent_id WHERE l.Name = 'Inner list'"))
            .toString(),
        QStringLiteral("Folder 1"));
    EXPECT_EQ(
        Value(QStringLiteral(
                  "SELECT f.folder_name FROM tblWebradio w JOIN tblWebradioFolders f ON f.folder_id = w.folder_id"))
            .toString(),
        QStringLiteral("Radio"));
    EXPECT_EQ(Value(QStringLiteral(
                        "SELECT p.folder_name FROM tblWebradioFolders f JOIN tblWebradioFolders p ON p.folder_id = "
                        "f.folder_parent_id WHERE f.folder_name = 'Radio inner'"))
                  .toString(),
              QStringLiteral("Radio"));
    // The inner join gives a row only when the subtrack's parent number belongs to an item in the
    // collection. If the source's number was kept and matches nothing, the value is empty and the
    // check fails.
    EXPECT_EQ(
        Value(
            QStringLiteral(
                "SELECT p.title FROM tblDetail s JOIN tblDetail p ON p.Detail_ID = s.Parent_Detail_ID WHERE s.title = "
                "'Movement'"))
            .toString()
            .isEmpty(),
        false);
    // The child has number 50 and its parent 51, so a copy in number order meets the child first.
    // The link comes out right only if the parent's new number is known by then or the link is set
    // later.
    EXPECT_EQ(Value(QStringLiteral("SELECT p.Category_name FROM tblCategories c JOIN tblCategories p ON p.Category_ID "
                                   "= c.Category_parent_ID "
                                   "WHERE c.Category_name = 'Child'"))
                  .toString(),
              QStringLiteral("Parent"));
    EXPECT_EQ(
        Count(QStringLiteral(
            "SELECT COUNT(*) FROM tblCategory_x_Detail x JOIN tblCategories c ON c.Category_ID = x.Category_ID WHERE "
            "c.Category_name = 'Child'")),
        1);
    // The item whose album 999 does not exist must not come in, and the next two counts look for
    // the artist link and lyrics that belonged to it.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE title = 'No album'")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail WHERE artist = 'Ghost'")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblLyrics WHERE lyrics = 'la la'")), 0);
    // The counterpart to the check before it: without it, an import that copied no lyrics whatever
    // would pass as well.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblLyrics WHERE lyrics = 'real words'")), 1);
    EXPECT_EQ(
        Count(QStringLiteral(
            "SELECT COUNT(*) FROM tblEntries e JOIN tblPlaylists l ON l.Playlist_ID = e.Playlist_ID WHERE l.Name = "
            "'Inner list'")),
        1);
    // Left-out rows are reported in the journal and not in the log list that the import fills.
    // That is why the callers can expect an empty log and still find this text.
    EXPECT_TRUE(
        QString::fromUtf8(lumora::test::ReadFile(GetJournalFileName())).contains(QStringLiteral("Import Error: ")));
  }

  TSourceRows Rows;
};

// Takes a source through both stages: the upgrade, which changes the source database itself, and
// the copy into Main. The connection named source stays open beside the import to add rows between
// the stages and to look at the source afterwards.
TEST_F(ConversionTest, AMariaDbDatabaseOfVersion2Point0IsUpgradedAndMerged)
{
  const QString socket = qEnvironmentVariable("LUMORA_TEST_MYSQL_SOCKET");
  if (socket.isEmpty())
    GTEST_SKIP()
        << "LUMORA_TEST_MYSQL_SOCKET is not set: scripts/test starts the scratch MariaDB server these tests use";
  TAdoConnectionInfo server;
  server.Engine = TAdoEngine::MySQL;
  // The server is reached through its local socket, whose path goes where a host name would
  // otherwise stand.
  server.HostName = socket;
  server.UserName = qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", QStringLiteral("root"));
  // The process number in the name keeps two test runs on the same server apart. A database left
  // behind under the same number by an earlier run is dropped before the new one is made.
  const QString name = QStringLiteral("lumora_conv_%1").arg(QCoreApplication::applicationPid());
  {
    // This connection names no database, as the one wanted does not exist yet. It closes at the
    // end of the block.
    TAdoConnection admin(server);
    admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    admin.Execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(name));
  }
  TAdoConnectionInfo info = server;
  info.DatabaseName = name;
  {
    TAdoConnection source(info);
    LoadFixture(source, QStringLiteral("database/mysql-schema-2.0.sql"));
    TDatabaseManagementDataModule module(Main.get(), Module.get());
    QList<std::pair<QString, int>> reports;
    // The reports are only gathered here and are compared after the import; the total passed as
    // third argument is not kept.
    module.SetProgressHandler([&](const QString &Text, int Position, int) { reports.push_back({Text, Position}); });
    // The rows that need the current schema go in once the upgrade has run.
    module.BeforeCopyStep = [&](const QString &Table) {
      // The hook is called with the name of the table about to be copied. Comparing the name makes
      // the rows go in at this one step and keeps later tables from adding them a second time.
      if (Table == QLatin1String("tblCountries"))
        Rows = FillSource(source);
    };
    TDatabaseManagementDataModule::TSource from;
    from.SourceType = 3;
    from.ServerOrFile = socket;
    from.DatabaseName = name;
    from.UserName = server.UserName;
    QStringList log;
    module.ImportLumoraDB(from, log);
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
    // Read over the test's own connection, so this shows that the new version number was written
    // to the source and is visible to others.
    EXPECT_EQ(source.ExecuteScalar(QStringLiteral("SELECT version FROM tblVersion")).toString(),
              QStringLiteral("2.30"));
    // The indexes of the large tables, made while the copy went on, stand there afterwards.
    for (const TIndexDef &index : TDBCreatorSQL::NamedIndexes())
      EXPECT_EQ(
          source
              .ExecuteScalar(
                  QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                                 "AND TABLE_NAME = ? AND INDEX_NAME = ? AND SEQ_IN_INDEX = 1"),
                  {QLatin1String(index.Table), QLatin1String(index.Name)})
              .toInt(),
          1)
          << index.Name;
    CheckConverted();
    // Styles report by the mask 20, everything else by 63.
    const int styles = source.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles")).toInt();
    const int items = source.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt();
    QList<int> expectedStyles, gotStyles, gotItems;
    // 20 is 16 + 4, so a report comes when neither of these bits is set in the zero-based counter.
    // For ten styles the counters 0 to 3, 8 and 9 pass and give the positions 1, 2, 3, 4, 9, 10; 4
    // to 7 are silent.
    for (int c = 0; c < styles; ++c)
      if ((c & 20) == 0)
        expectedStyles << c + 1;
    for (const auto &[text, position] : reports) {
      if (text.startsWith(QLatin1String("Importing styles ")))
        gotStyles << position;
      if (text.startsWith(QLatin1String("Updating database item ")))
        gotItems << position;
    }
    EXPECT_EQ(gotStyles, expectedStyles);
    // With the mask 63 the counter 0 gives position 1 and the next report would come at counter
    // 64, as position 65. One report is therefore right for a source of up to 64 items; the number
    // of items is printed if this fails.
    EXPECT_EQ(gotItems, QList<int>{1}) << items;
  }
  // The module and the source connection ended with the block above, so they no longer hold the
  // database when it is dropped.
  TAdoConnection admin(server);
  admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
}

TEST_F(ConversionTest, AnOlderCollectionFileIsCopiedInWithoutBeingWritten)
{
  const QString file = SqliteSource();
  const QByteArray before = lumora::test::ReadFile(file);
  TDatabaseManagementDataModule module(Main.get(), Module.get());
  QStringList log;
  module.ImportLumoraDB(FileSource(file), log);
  EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
  CheckConverted();
  EXPECT_EQ(
      Count(QStringLiteral(
          "SELECT COUNT(*) FROM tblVolumes v JOIN tblLibraries l ON l.Library_ID = v.Library_ID WHERE v.VolumeName = "
          "'Old volume' AND l.LibraryName = 'Old library'")),
      1);
  // Compares the bytes, not the rows, so even a write that leaves the data alike, such as a
  // changed file header, would show.
  EXPECT_EQ(lumora::test::ReadFile(file), before);
}

TEST_F(ConversionTest, AFailureInTheMiddleLeavesTheCollectionAsItWas)
{
  const QString file = SqliteSource();
  const QString before = Snapshot();
  TDatabaseManagementDataModule module(Main.get(), Module.get());
  // The hook stops the import at the items by throwing. ImportLumoraDB must catch this, put the
  // text into the log as its single entry and take back whatever it had already written, which the
  // Snapshot comparison tests.
  module.BeforeCopyStep = [](const QString &Table) {
    if (Table == QLatin1String("tblDetail"))
      throw std::runtime_error("the disk went away");
  };
  QStringList log;
  module.ImportLumoraDB(FileSource(file), log);
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log.first().contains(QStringLiteral("the disk went away")));
  EXPECT_EQ(Snapshot(), before);

  // From the window: a source whose last table is missing fails late, and the user is told.
  {
    // The connection that drops the table is closed again at the end of its block, before the
    // conversion opens the file.
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = file;
    TAdoConnection c(info);
    c.Execute(QStringLiteral("DROP TABLE tblWebradio"));
  }
  TScriptedMessageBoxService boxes;
  bool shot = false;
  // The run gets the connection's data, not the connection itself. The last argument is called
  // with the progress window, which the test uses to show a text and save a picture.
  log = TConvert2005DBWorkerThread::Run(
      Main->Info(), Module.get(), FileSource(file), nullptr, [&](TSmallProgressForm *Window) {
        Window->SetProgress(1, 1, QStringLiteral("Converting Lumora database"));
        // Lets the window take in the new text before it is drawn into the picture.
        QCoreApplication::processEvents();
        shot = Window->grab().save(lumora::test::BinaryDir() + "/conversion-progress.png");
      });
  EXPECT_TRUE(shot);
  EXPECT_FALSE(log.isEmpty());
  ASSERT_EQ(boxes.Asked().size(), 1);
  // Only the beginning is compared, so the message may go on with the reason for the failure.
  EXPECT_TRUE(boxes.Asked().first().startsWith(TConvert2005DBWorkerThread::FailureText()));
  EXPECT_EQ(Snapshot(), before);
}

// The copy builds the indexes of the tables it fills again after their rows: afterwards, and after a
// failure in the middle, the collection holds the indexes it held, in the same order.
TEST_F(ConversionTest, TheCollectionKeepsItsIndexes)
{
  // Indexes that SQLite makes by itself for keys have no SQL text and are left out. Name and
  // statement are listed in the order of the schema table, so an index that is missing, altered or
  // rebuilt out of turn makes the lists differ.
  const auto indexes = [this](const QString &Table) {
    TAdoDataSet q(*Main);
    q.Open(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT "
                          "NULL ORDER BY rowid"),
           {Table});
    QStringList all;
    for (; !q.Eof(); q.Next())
      all << q.Field(0).toString() + QStringLiteral(": ") + q.Field(1).toString();
    return all;
  };
  const QString file = SqliteSource();
  const QStringList details = indexes(QStringLiteral("tblDetail"));
  const QStringList links = indexes(QStringLiteral("tblArtist_x_Detail"));
  const QStringList history = indexes(QStringLiteral("tblHistory"));
  // Makes sure there is something to lose: with empty lists the comparisons below would pass
  // without testing anything.
  ASSERT_GE(details.size(), 10);
  ASSERT_FALSE(links.isEmpty());

  // A failure while the item rows are copied, when their indexes are away.
  {
    TDatabaseManagementDataModule module(Main.get(), Module.get());
    module.BeforeCopyStep = [&](const QString &Table) {
      if (Table == QLatin1String("tblDetail")) {
        // The hook for a table runs when its indexes have been taken away but before its rows are
        // copied, which is what makes this the moment for the failure.
        EXPECT_TRUE(indexes(Table).isEmpty());
        throw std::runtime_error("the disk went away");
      }
    };
    QStringList log;
    module.ImportLumoraDB(FileSource(file), log);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(indexes(QStringLiteral("tblDetail")), details);
  }

  // A whole conversion: each table has its indexes again before the next one is copied.
  {
    TDatabaseManagementDataModule module(Main.get(), Module.get());
    module.BeforeCopyStep = [&](const QString &Table) {
      // The artist links are copied after the items, so at this step the indexes of tblDetail must
      // already be back.
      if (Table == QLatin1String("tblArtist_x_Detail")) {
        EXPECT_EQ(indexes(QStringLiteral("tblDetail")), details);
      }
    };
    QStringList log;
    module.ImportLumoraDB(FileSource(file), log);
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
    CheckConverted();
    EXPECT_EQ(indexes(QStringLiteral("tblDetail")), details);
    EXPECT_EQ(indexes(QStringLiteral("tblArtist_x_Detail")), links);
    EXPECT_EQ(indexes(QStringLiteral("tblHistory")), history);
    // SQLite goes through tables and indexes here and compares their entries, so an index rebuilt
    // without some of the rows would not give "ok".
    EXPECT_EQ(Value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  }

  // A table with a unique index keeps every index while its rows come in, so that a row the unique
  // index refuses is refused as it comes; and one that already holds more rows than come keeps them too.
  Main->Execute(QStringLiteral("CREATE UNIQUE INDEX idx_test_unique_item ON tblDetail (Detail_ID, path)"));
  {
    TDatabaseManagementDataModule module(Main.get(), Module.get());
    module.BeforeCopyStep = [&](const QString &Table) {
      if (Table == QLatin1String("tblDetail")) {
        // The expected number is the former indexes plus the unique one made above: if there were
        // ten, eleven must still be there while the rows come in.
        EXPECT_EQ(indexes(Table).size(), details.size() + 1);
      }
      if (Table == QLatin1String("tblHistory")) {
        EXPECT_EQ(indexes(Table), history);
      }
    };
    // FillSource gave the source a single history row. With five in the collection, the receiving
    // table holds more than come in, the case in which its indexes stay where they are.
    for (int i = 0; i < 5; ++i)
      Main->Execute(QStringLiteral(
          "INSERT INTO tblHistory (Detail_ID, PlayedDate) SELECT MIN(Detail_ID), '2006-01-01' FROM tblDetail"));
    QStringList log;
    module.ImportLumoraDB(FileSource(file), log);
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
  }
}

TEST_F(ConversionTest, TheVersionOfTheSourceIsChecked)
{
  // Two sources that must be refused: one without a version row, and one with 2.31, a version
  // later than the 2.30 that a current collection carries.
  struct TCase
  {
    const char *Sql;
    const char *Message;
  };
  for (const TCase &c : {TCase{"DELETE FROM tblVersion", "Unable to read database version number."},
                         TCase{"UPDATE tblVersion SET version = '2.31'", "Incorrect database version."}}) {
    SCOPED_TRACE(c.Message);
    const QString file = QDir(Folder).filePath(QStringLiteral("version.sqlite"));
    CreateNewDatabase(file);
    {
      TAdoConnectionInfo info;
      info.Engine = TAdoEngine::SQLite;
      info.FileName = file;
      TAdoConnection db(info);
      db.Execute(QString::fromLatin1(c.Sql));
    }
    const QString before = Snapshot();
    TScriptedMessageBoxService boxes;
    TConvert2005DBWorkerThread::Run(Main->Info(), Module.get(), FileSource(file));
    // The whole list is compared, so the message must be the right one and no second box may
    // follow it.
    EXPECT_EQ(boxes.Asked(), QStringList{QString::fromLatin1(c.Message)});
    EXPECT_EQ(Snapshot(), before);
  }
}

// mdb-export's text: every text quoted, numbers bare, NULL empty.
QByteArray Csv(TAdoConnection &C, const QString &Table)
{
  // The first line holds the column names and each row follows on a line of its own, for example:
  // Artist_ID,ArtistName and then 1,"Abba".
  TAdoDataSet q(C);
  q.Open(QStringLiteral("SELECT * FROM %1").arg(Table));
  QStringList lines, header;
  for (int i = 0; i < q.FieldCount(); ++i)
    header << q.FieldName(i);
  lines << header.join(QLatin1Char(','));
  for (; !q.Eof(); q.Next()) {
    QStringList fields;
    for (int i = 0; i < q.FieldCount(); ++i) {
      const QVariant v = q.Field(i);
      // NULL becomes an empty field without quotes and so differs from an empty text, which is
      // written as two quotes. A quote inside a text is doubled: say "hi" becomes "say ""hi""".
      if (v.isNull())
        fields << QString();
      else if (v.typeId() == QMetaType::QString)
        fields << QLatin1Char('"') + v.toString().replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
      else
        fields << v.toString();
    }
    lines << fields.join(QLatin1Char(','));
  }
  return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// Puts two small shell scripts in place of the mdbtools programs, so the test runs without
// mdbtools. They print text made beforehand from a collection file, and the import must reach the
// same result as it does from that file directly.
TEST_F(ConversionTest, AnAccessFileIsReadThroughMdbtools)
{
  const QString sqlite = SqliteSource();
  const QString tables = QDir(Folder).filePath(QStringLiteral("tables"));
  const QString bin = QDir(Folder).filePath(QStringLiteral("bin"));
  QDir().mkpath(tables);
  QDir().mkpath(bin);
  QStringList names;
  {
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = sqlite;
    TAdoConnection c(info);
    names = c.GetTableNames();
    for (const QString &table : names)
      lumora::test::WriteFile(QDir(tables).filePath(table + QStringLiteral(".csv")), Csv(c, table));
  }
  // The permission to execute has to be set after writing; without it the script could not be
  // started from PATH.
  const auto script = [&](const char *Name, const QString &Body) {
    const QString file = QDir(bin).filePath(QLatin1String(Name));
    lumora::test::WriteFile(file, Body.toUtf8());
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  };
  lumora::test::WriteFile(QDir(tables).filePath(QStringLiteral("list")),
                          (names.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  script("mdb-tables", QStringLiteral("#!/bin/sh\nexec cat \"%1/list\"\n").arg(tables));
  // The loop leaves the last argument in t, so a call that ends in tblArtists prints
  // tblArtists.csv, whatever options and file name come before it.
  script("mdb-export", QStringLiteral("#!/bin/sh\nfor a; do t=$a; done\nexec cat \"%1/$t.csv\"\n").arg(tables));
  const QString mdb = QDir(Folder).filePath(QStringLiteral("old.mdb"));
  // The scripts do not look into this file, so any content will do; it is compared again at the
  // end to see that the import left it alone.
  lumora::test::WriteFile(mdb, "stand-in");
  const QByteArray path = qgetenv("PATH");
  // The scripts' folder goes first so that they are found before installed programs of the same
  // names. The old value stays behind it because the scripts need cat. It is put back straight
  // after the import, before the checks run.
  qputenv("PATH", bin.toUtf8() + ':' + path);
  TDatabaseManagementDataModule module(Main.get(), Module.get());
  QStringList log;
  module.ImportLumoraDB(FileSource(mdb), log);
  qputenv("PATH", path);
  EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
  CheckConverted();
  EXPECT_EQ(lumora::test::ReadFile(mdb), QByteArray("stand-in"));
}

} // namespace
