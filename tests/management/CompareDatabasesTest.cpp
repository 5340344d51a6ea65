// "Compare Databases" and "View Album Contents" over the active collection and a second SQLite
// collection file.

#include "DataModuleFixture.h"

#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/schema/DBCreatorSql.h"
#include "browser/album/CoverManagerDataModuleUnit.h"
#include "management/databases/CompareDBFormUnit.h"
#include "browser/album/ViewAlbumContentsFormUnit.h"
#include "platform/MessageBoxService.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QTreeWidget>

namespace CompareDatabasesTest_cpp {

// Runs the compare window and the album contents window against two real collection databases, the
// active one from the base fixture and a second SQLite file made here. A test first writes albums,
// tracks and pictures straight into the databases, then builds the form on the active connection's
// info and hands it the other side through SetOtherDatabase. From there it triggers the form's
// actions and reads back counters, rows, painted pixels, copied files or recorded messages. Albums
// have to be inserted before SetOtherDatabase, because the tests read the lists and counters right
// after that call.
class CompareDatabasesTest : public DataModuleFixture
{
protected:
  // The base fixture goes first because Folder is needed for the second file's path. The schema
  // file is copied into place before the connection opens, so the helpers find tblAlbums there.
  void SetUp() override
  {
    DataModuleFixture::SetUp();
    CreateL2Global({QStringLiteral("lumorastudio")});
    OtherInfo.Engine = TAdoEngine::SQLite;
    OtherInfo.FileName = QDir(Folder).filePath(QStringLiteral("other.sqlite"));
    CopySchemaFile(OtherInfo.FileName);
    Other = std::make_unique<TAdoConnection>(OtherInfo);
  }
  // Undoes SetUp in reverse: the second connection is closed before the globals and the base
  // fixture go.
  void TearDown() override
  {
    Other.reset();
    FreeL2Global();
    DataModuleFixture::TearDown();
  }
  // Inserts an album and returns its new key. TotalItems 2 and TotalLength 600 are fixed fillers
  // that don't follow the tracks a test adds. The connection is a parameter, so the same helper
  // fills the active, the second SQLite and the MariaDB database.
  int Album(TAdoConnection &Connection, const QString &Name, const QString &Artist, int Year = 1999)
  {
    return int(Connection.InsertAndGetKey(
        QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist, ReleaseYear, TotalItems, "
                       "TotalLength) VALUES (?, ?, ?, 2, 600)"),
        {Name, Artist, Year}, QStringLiteral("tblAlbums")));
  }
  // Focuses the first listed album with exactly this name, case included, and returns its row. It
  // returns -1 and leaves the focus alone when the album is not listed, so callers assert a result
  // of at least 0 before acting on the focused album.
  int Select(TCompareDBForm &Form, const QString &Name)
  {
    for (int row = 0; row < Form.Model()->rowCount(); ++row)
      if (Form.Model()->Album(row)->AlbumName == Name) {
        Form.View()->setCurrentIndex(Form.Model()->index(row, 0));
        return row;
      }
    return -1;
  }

  // Stores a plain 40 x 30 picture as JPEG bytes in the album's row. JPEG is lossy, so the
  // thumbnail test checks colours against limits rather than for equality.
  static void SetPicture(TAdoConnection &Connection, int AlbumId, QColor Colour)
  {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Colour);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    Connection.Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = ?"), {jpeg, AlbumId});
  }
  // Paints the list until the first row's thumbnail is loaded, then the colour at its picture.
  static QColor FirstPictureColour(TCompareDBForm &Form)
  {
    // The list must have at least one row here, as row 0 is read unchecked.
    const QModelIndex first = Form.Model()->index(0, 0);
    const int album = Form.Model()->Album(0)->AlbumId;
    // The list lays out its rows later; until then a paint asks for no thumbnail.
    const QDeadlineTimer bound(30000);
    // Each round lets pending layout events run, paints to request the thumbnail, then waits for
    // the load. The 30 second bound turns a load that never arrives into a wrong colour instead of
    // a hanging test.
    while (!Form.Thumbnails()->Cache().Find(album) && !bound.hasExpired()) {
      QCoreApplication::processEvents();
      Form.View()->viewport()->grab(); // a miss starts the background load
      Form.Thumbnails()->WaitForThumbnailLoad();
    }
    // Painted once more, because the grab that started the load was made before the picture had
    // arrived.
    const QImage shown = Form.View()->viewport()->grab().toImage();
    const QRect cell = Form.View()->visualRect(first);
    return shown.pixelColor(cell.left() + 12, cell.top() + 12);
  }

  TAdoConnectionInfo OtherInfo;
  std::unique_ptr<TAdoConnection> Other;
};

// Each side's albums show the pictures of their own database, even where the two share an id.
TEST_F(CompareDatabasesTest, TheListedSideShowsItsOwnAlbumPictures)
{
  // Both tables start empty, so the first insert gives the same key on each side. The assertion
  // below pins that down: with different ids the test could not show that one side's picture is
  // mistaken for the other's.
  const int active = Album(*Main, QStringLiteral("Gold"), QStringLiteral("Abba"));
  const int other = Album(*Other, QStringLiteral("Gold"), QStringLiteral("Abba"));
  ASSERT_EQ(active, other);
  SetPicture(*Main, active, Qt::red);
  SetPicture(*Other, other, Qt::blue);

  TCompareDBForm form(Main->Info());
  ASSERT_TRUE(form.SetOtherDatabase(OtherInfo));
  form.show();
  ASSERT_EQ(form.Model()->rowCount(), 1);
  // Pure red is 255, 0, 0; the limits of 200 and 60 leave room for JPEG and scaling losses while
  // still telling red from blue.
  const QColor source = FirstPictureColour(form);
  EXPECT_GT(source.red(), 200);
  EXPECT_LT(source.blue(), 60);

  // Switches the list to the other database's albums. As the ids are equal, a thumbnail kept from
  // the first side would be found under this id and painted red.
  form.CompareSourceVsTargetAction()->trigger();
  ASSERT_EQ(form.Model()->rowCount(), 1);
  EXPECT_FALSE(form.Thumbnails()->Cache().Find(other)) << "the other side's thumbnails are read anew";
  const QColor target = FirstPictureColour(form);
  EXPECT_GT(target.blue(), 200);
  EXPECT_LT(target.red(), 60);
  form.grab().save(lumora::test::BinaryDir() + "/compare-databases-thumbnails.png");

  // An album without a picture keeps the empty-album picture and is not read again.
  Other->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = NULL"));
  ASSERT_TRUE(form.SetOtherDatabase(OtherInfo));
  // The first call loads and the second finds the cache entry and only paints, so equal colours
  // mean the placeholder stays the same between paints.
  EXPECT_EQ(FirstPictureColour(form), FirstPictureColour(form));
  ASSERT_TRUE(form.Thumbnails()->Cache().Find(other));
  // A picture that could not be loaded still gets a cache entry, marked Failed. That entry keeps
  // the next paint from starting another load, which the unchanged counter shows.
  const int loads = form.Thumbnails()->ThumbnailLoadsStarted();
  form.View()->viewport()->grab();
  EXPECT_EQ(form.Thumbnails()->ThumbnailLoadsStarted(), loads);
  EXPECT_TRUE(form.Thumbnails()->Cache().Find(other)->Failed);
}

TEST_F(CompareDatabasesTest, AlbumsMatchByNameAndArtistIgnoringCaseOnEitherSide)
{
  // Records the messages asked while it lives, so the test can check further down that none of the
  // valid comparisons raised one.
  TScriptedMessageBoxService messages;
  Album(*Main, QStringLiteral("Gold"), QStringLiteral("Abba"));
  Album(*Main, QStringLiteral("Arrival"), QStringLiteral("Abba"));
  Album(*Main, QStringLiteral("Gold"), QStringLiteral("Other"));
  Album(*Other, QStringLiteral("GOLD"), QStringLiteral("abba"));
  Album(*Other, QStringLiteral("Nope"), QStringLiteral("Y"));

  TCompareDBForm form(Main->Info());
  // The flag follows the listed side rather than the window: true after construction, false once
  // the active albums are listed, and true again when the other side is listed.
  EXPECT_TRUE(TLumoraSession::GetSession()->CompareDBFormOpen());
  ASSERT_TRUE(form.SetOtherDatabase(OtherInfo));
  EXPECT_FALSE(TLumoraSession::GetSession()->CompareDBFormOpen()) << "the thumbnails come from the active database";
  // Of the three active albums only "Gold" by "Abba" has a partner, "GOLD" by "abba". "Arrival"
  // and the "Gold" by "Other" make the two unmatched ones.
  EXPECT_EQ(form.MatchedCount(), 1);
  EXPECT_EQ(form.UnmatchedCount(), 2);
  ASSERT_EQ(form.Model()->rowCount(), 3);
  form.resize(760, 560);
  form.show();
  form.grab().save(lumora::test::BinaryDir() + "/compare-databases.png");
  // "Gold" by "Other" is no match for "GOLD" by "abba": both name and artist count.
  for (int row = 0; row < 3; ++row) {
    const TCompareAlbumItem *album = form.Model()->Album(row);
    // The item's UserRole data carries the matched flag.
    EXPECT_EQ(form.Model()->index(row, 0).data(Qt::UserRole).toBool(),
              album->AlbumArtist == "Abba" && album->AlbumName == "Gold")
        << album->AlbumName.toStdString();
  }

  // Both show actions off: nothing listed, the counters still count.
  form.ShowMatchedAction()->trigger();
  form.ShowUnmatchedAction()->trigger();
  EXPECT_EQ(form.Model()->rowCount(), 0);
  EXPECT_EQ(form.MatchedCount(), 1);
  EXPECT_EQ(form.UnmatchedCount(), 2);

  // The other way round: the other database's albums against the active one's.
  form.ShowUnmatchedAction()->trigger();
  // Matched albums are still hidden at this point. The other side holds two albums, so "GOLD" is
  // counted but not listed and "Nope" is the single row.
  form.CompareSourceVsTargetAction()->trigger();
  EXPECT_TRUE(TLumoraSession::GetSession()->CompareDBFormOpen()) << "the thumbnails come from the other database";
  EXPECT_EQ(form.MatchedCount(), 1);
  EXPECT_EQ(form.UnmatchedCount(), 1);
  ASSERT_EQ(form.Model()->rowCount(), 1);
  EXPECT_EQ(form.Model()->Album(0)->AlbumName, "Nope");

  // The active database against itself: every album is matched.
  form.CompareSourceVsTargetAction()->trigger();
  // The direction was switched back just before, and the same database now stands on both sides,
  // so each of its three albums finds itself.
  ASSERT_TRUE(form.SetOtherDatabase(Main->Info()));
  EXPECT_EQ(form.MatchedCount(), 3);
  EXPECT_EQ(form.UnmatchedCount(), 0);
  EXPECT_TRUE(messages.Asked().isEmpty());

  // A file that is no database is refused.
  TAdoConnectionInfo missing = OtherInfo;
  missing.FileName = Folder + QStringLiteral("/none.sqlite");
  // The file was never created. The call returns false and asks exactly one message, as the list
  // was still empty just above.
  EXPECT_FALSE(form.SetOtherDatabase(missing));
  EXPECT_EQ(messages.Asked(), QStringList({QStringLiteral("No valid database selected")}));
}

TEST_F(CompareDatabasesTest, AMariaDBDatabaseIsComparedAsAFileIs)
{
  TAdoConnectionInfo server;
  server.Engine = TAdoEngine::MySQL;
  server.HostName = qEnvironmentVariable("LUMORA_TEST_MYSQL_SOCKET");
  // Skips before anything is created on a server, so a run without one leaves nothing behind.
  if (server.HostName.isEmpty())
    GTEST_SKIP()
        << "LUMORA_TEST_MYSQL_SOCKET is not set: scripts/test starts the scratch MariaDB server these tests use";
  server.UserName = qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", QStringLiteral("root"));
  // The process id in the name keeps test runs going on at the same time from sharing a database.
  const QString name = QStringLiteral("lumora_compare_%1").arg(QCoreApplication::applicationPid());
  const QString quoted = QuoteIdentifier(TAdoEngine::MySQL, name);
  // Connects without a database name, since the database does not exist yet. The name is quoted
  // into the text because SQL takes no bound parameter for an identifier.
  TAdoConnection(server).Execute(
      QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(quoted));
  // Drops the database when the test ends, also when a failed ASSERT returns early. It is declared
  // before the form and the filling connection, so it is destroyed after them.
  struct TDrop
  {
    TAdoConnectionInfo Server;
    QString Quoted;
    ~TDrop() { TAdoConnection(Server).Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Quoted)); }
  } drop{server, quoted};
  TAdoConnectionInfo info = server;
  info.DatabaseName = name;
  {
    // Lives only in this block, so the filling connection is closed before the form reads the
    // database.
    TAdoConnection other(info);
    TDBCreatorSQL::CreateTables(3, other);
    Album(other, QStringLiteral("gold"), QStringLiteral("ABBA"));
    Album(other, QStringLiteral("Elsewhere"), QStringLiteral("Z"));
  }
  Album(*Main, QStringLiteral("Gold"), QStringLiteral("Abba"));
  Album(*Main, QStringLiteral("Arrival"), QStringLiteral("Abba"));

  TCompareDBForm form(Main->Info());
  ASSERT_TRUE(form.SetOtherDatabase(info));
  EXPECT_EQ(form.MatchedCount(), 1);
  EXPECT_EQ(form.UnmatchedCount(), 1);
  form.CompareSourceVsTargetAction()->trigger();
  // Both show actions are still on, so the matched "gold" and the unmatched "Elsewhere" are both
  // listed.
  ASSERT_EQ(form.Model()->rowCount(), 2);
  EXPECT_EQ(form.UnmatchedCount(), 1);
  ASSERT_GE(Select(form, QStringLiteral("Elsewhere")), 0);
  EXPECT_FALSE(form.CopyAlbumFilesTo(Folder)) << "read on the server's side: the album has no tracks";
}

TEST_F(CompareDatabasesTest, CopyTakesTheExistingFilesAndNeverOverwrites)
{
  const QString music = lumora::test::MakeTempDir(QStringLiteral("compare-music"));
  const QString target = lumora::test::MakeTempDir(QStringLiteral("compare-target"));
  const int gold = Album(*Main, QStringLiteral("Gold"), QStringLiteral("Abba"));
  const int gone = Album(*Main, QStringLiteral("Gone"), QStringLiteral("Abba"));
  for (const char *name : {"01.mp3", "02.mp3"})
    lumora::test::WriteFile(music + QLatin1Char('/') + QLatin1String(name), QByteArray("audio ") + name);
  // One folder is stored without a trailing slash and the next one with it; both files have to be
  // found.
  AddTrack(music, QStringLiteral("01.mp3"), gold);
  AddTrack(music + QLatin1Char('/'), QStringLiteral("02.mp3"), gold);
  AddTrack(music, QStringLiteral("03.mp3"), gold); // not on disc
  AddTrack(music, QStringLiteral("missing.mp3"), gone);
  // Takes the name 01.mp3 in the target beforehand, with different content, so an overwrite would
  // show.
  lumora::test::WriteFile(target + QStringLiteral("/01.mp3"), "mine");

  TCompareDBForm form(Main->Info());
  ASSERT_TRUE(form.SetOtherDatabase(OtherInfo));
  ASSERT_GE(Select(form, QStringLiteral("Gold")), 0);
  // The result is true although 03.mp3 is missing on disc: tracks without a file are passed over.
  ASSERT_TRUE(form.CopyAlbumFilesTo(target));
  EXPECT_EQ(lumora::test::ReadFile(target + QStringLiteral("/01.mp3")), "mine") << "a taken name is never overwritten";
  EXPECT_EQ(lumora::test::ReadFile(target + QStringLiteral("/Copy of 01.mp3")), "audio 01.mp3");
  EXPECT_EQ(lumora::test::ReadFile(target + QStringLiteral("/02.mp3")), "audio 02.mp3");
  EXPECT_FALSE(QFile::exists(target + QStringLiteral("/03.mp3")));
  // On the second run both "01.mp3" and "Copy of 01.mp3" are taken, so the next free name is "Copy
  // (2) of 01.mp3".
  ASSERT_TRUE(form.CopyAlbumFilesTo(target));
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Copy (2) of 01.mp3")));

  // A folder that went away meanwhile: the user learns which files were not copied.
  TScriptedMessageBoxService messages;
  // The journal has to be open before the copy for the CopyError lines to be written, and it is
  // read before FreeJournal.
  CreateJournal(false);
  // Still true although no file could be copied: the result says that there were files to copy,
  // and failures are told through the message.
  EXPECT_TRUE(form.CopyAlbumFilesTo(target + QStringLiteral("/gone")));
  const QString journal = QString::fromUtf8(lumora::test::ReadFile(GetJournalFileName()));
  FreeJournal();
  ASSERT_EQ(messages.Asked().size(), 1);
  // The album has three tracks, but the total is 2 because 03.mp3 does not exist and is not
  // counted.
  EXPECT_TRUE(messages.Asked().first().startsWith("2 of the album's 2 files could not be copied"))
      << messages.Asked().first().toStdString();
  EXPECT_TRUE(messages.Asked().first().contains(music + QStringLiteral("/02.mp3")));
  EXPECT_TRUE(journal.contains(QStringLiteral("CopyError: ") + music + QStringLiteral("/01.mp3")))
      << journal.toStdString();

  // The only track of "Gone" has no file, so the call returns false, and the message count of 1
  // shows that it does so silently.
  ASSERT_GE(Select(form, QStringLiteral("Gone")), 0);
  EXPECT_FALSE(form.CopyAlbumFilesTo(target)) << "an album without existing files";
  EXPECT_EQ(messages.Asked().size(), 1);
}

// Copy and View Album act on the focused album: before one is chosen, and after the list is made
// again, they are greyed.
TEST_F(CompareDatabasesTest, CopyAndViewAlbumWaitForAFocusedAlbum)
{
  Album(*Main, QStringLiteral("Gold"), QStringLiteral("Abba"));
  TCompareDBForm form(Main->Info());
  const auto enabled = [&form] {
    return QList<bool>{form.CopyFilesAction()->isEnabled(), form.ViewAlbumAction()->isEnabled()};
  };
  EXPECT_EQ(enabled(), (QList<bool>{false, false}));
  ASSERT_TRUE(form.SetOtherDatabase(OtherInfo));
  // Filling the list focuses nothing by itself, so both actions stay off.
  EXPECT_EQ(enabled(), (QList<bool>{false, false}));
  ASSERT_GE(Select(form, QStringLiteral("Gold")), 0);
  EXPECT_EQ(enabled(), (QList<bool>{true, true}));
  form.show();
  form.grab().save(lumora::test::BinaryDir() + "/compare-databases-album-commands.png");
  // The other database is empty, so "Gold" is unmatched and stays listed when matched albums are
  // hidden. The actions go off because the list was made again and lost its focus, not because the
  // album vanished.
  form.ShowMatchedAction()->trigger();
  EXPECT_EQ(enabled(), (QList<bool>{false, false}));
}

TEST_F(CompareDatabasesTest, ViewAlbumShowsTheListedSidesAlbumWithItsTracksAndPicture)
{
  const int album = Album(*Main, QStringLiteral("Gold"), QStringLiteral("Abba"), -1);
  SetPicture(*Main, album, Qt::darkGreen);
  // b.mp3 is inserted first but expected in the second row, so the rows do not simply follow the
  // order of insertion.
  AddTrack(QStringLiteral("/music/Abba"), QStringLiteral("b.mp3"), album,
           {{QStringLiteral("current_track"), 2}, {QStringLiteral("title"), QStringLiteral("Two")}});
  AddTrack(QStringLiteral("/music/Abba"), QStringLiteral("a.mp3"), album,
           {{QStringLiteral("current_track"), -1}, {QStringLiteral("artist"), QStringLiteral("Abba")}});

  TViewAlbumContentsForm form(*Main, album);
  EXPECT_EQ(form.AlbumLabel()->text(), "Gold");
  EXPECT_EQ(form.YearLabel()->text(), "") << "a year of -1";
  ASSERT_EQ(form.VST()->topLevelItemCount(), 2);
  // Column 0 joins the folder and file name, column 1 is the track number and column 3 the title.
  EXPECT_EQ(form.VST()->topLevelItem(0)->text(0), "/music/Abba/a.mp3");
  EXPECT_EQ(form.VST()->topLevelItem(0)->text(1), "") << "a track number of -1";
  EXPECT_EQ(form.VST()->topLevelItem(1)->text(1), "2");
  EXPECT_EQ(form.VST()->topLevelItem(1)->text(3), "Two");
  EXPECT_FALSE(form.Picture()->pixmap().isNull()) << "the stored picture";
  // Point 20, 15 is the middle of the 40 x 30 picture made by SetPicture.
  EXPECT_EQ(form.Picture()->pixmap().toImage().pixelColor(20, 15).green(), QColor(Qt::darkGreen).green());
  // It went through a file of the private temporary folder, which goes with the window.
  const QString shown = form.ShownPictureFile();
  // The slash is added because GetTempFolder returns its path with one at the end, while
  // QFileInfo::path leaves it off.
  EXPECT_EQ(QFileInfo(shown).path() + "/", L2Global()->GetTempFolder());
  EXPECT_TRUE(QFileInfo(shown).isFile());
  form.show();
  form.grab().save(lumora::test::BinaryDir() + "/view-album-contents.png");

  // An album without a picture shows the empty album; a picture file given is shown as it is.
  const int bare = Album(*Main, QStringLiteral("Bare"), QStringLiteral("Abba"));
  {
    TViewAlbumContentsForm empty(*Main, bare);
    // With no stored picture no file is written, so the path is empty while the label still has a
    // pixmap.
    EXPECT_TRUE(empty.ShownPictureFile().isEmpty());
    EXPECT_FALSE(empty.Picture()->pixmap().isNull());
    QImage blue(90, 60, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString file = QDir(Folder).filePath(QStringLiteral("given.png"));
    ASSERT_TRUE(blue.save(file));
    // This album has a stored picture of 40 x 30, so a shown size of 90 x 60 proves that the given
    // file takes precedence over it.
    TViewAlbumContentsForm given(*Main, album, nullptr, file);
    EXPECT_EQ(given.ShownPictureFile(), file);
    EXPECT_EQ(given.Picture()->pixmap().size(), QSize(90, 60));
  }
  form.close();
}

} // namespace CompareDatabasesTest_cpp
