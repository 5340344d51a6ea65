// The tray's quick browser: its levels read from SQLite and the scratch MariaDB server with awkward
// names (LIKE wildcards, backslashes, sub-tracks), the captions, and the menu of the running
// program walked from a letter down to a track that then plays through the play queue.

#include "CollectionTestSupport.h"
#include "RecordingPlayerStart.h"

#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoConnection.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/mainwindow/LumoraMainFormUnit.h"
#include "shell/QuickBrowseUnit.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

using namespace lumora::test;

namespace quickbrowsetest {

// Thirteen fixed rows are written into a new collection on either engine, and the query test reads
// them back level by level: first level, artists, albums, tracks. A second test checks the
// captions without any database. The last one fills a collection from files, opens the tray menu
// down to a track and triggers it, then checks the recording player and the queue. There the steps
// build on each other: the filter, play mode and queue entries that one step leaves are what the
// next starts from.
struct TRow
{
  int Id;
  const char *Artist;
  const char *Genre;
  int Year;
  int AlbumId;
  int Disc, Track;
  const char *Title;
  int Parent; // 0: a track of its own
};

// Two albums of one artist (the second with a subtitle), artists that differ from a letter only in
// case, wildcard and backslash names, a year of -1 and a sub-track that the browser must not list.
const TRow kRows[] = {
    {1, "Beatrix", "Jazz", 1999, 1, 1, 2, "Second", 0},
    {2, "Beatrix", "Jazz", 1999, 1, 1, 1, "First", 0},
    {3, "Beatrix", "Jazz", 1999, 1, 2, 1, "Other Disc", 0},
    {4, "Beatrix", "Swing", 2001, 2, 1, 1, "", 0},
    {5, "Bennett", "Swing", -1, 3, 1, 1, "Old", 0},
    {6, "b\\ack", "Back\\slash", 2001, 4, 1, 1, "Slash", 0},
    {7, "_under", "Rock", 2005, 5, 1, 1, "Score", 0},
    {8, "100% Pure", "Pop", 2005, 6, 1, 1, "Percent", 0},
    {9, "Carla", "Rock", 2005, 7, 0, 0, "Untracked", 0},
    {10, "Zed", "Punk", 1977, 7, 1, 1, "Cue part", 9},
    {11, "zola", "Punk", 1977, 7, 1, 2, "Last letter", 0},
    {12, "\xc3\x89lan", "Punk", 1977, 7, 1, 3, "Accent", 0},
    {13, "\xc3\xa9lite", "Punk", 1977, 7, 1, 4, "Small accent", 0},
};

// Owns one filled collection for the length of a test. Without a socket for MySQL the constructor
// returns early and leaves FConnection null, so Available() has to be asked before Connection() is
// dereferenced.
class TCollection
{
public:
  explicit TCollection(TAdoEngine Engine)
  {
    TAdoConnectionInfo info;
    info.Engine = Engine;
    if (Engine == TAdoEngine::MySQL) {
      info.HostName = qEnvironmentVariable("LUMORA_TEST_MYSQL_SOCKET");
      if (info.HostName.isEmpty())
        return;
      info.UserName = qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", QStringLiteral("root"));
      // Copied before DatabaseName is set: this connection has to work while the database does not
      // exist yet, and again in the destructor to drop it.
      FServer = info;
      // The process id keeps test processes running at the same time out of each other's database;
      // the DROP below clears one left under a reused id.
      FDatabase = QStringLiteral("lumora_quickbrowse_%1").arg(QCoreApplication::applicationPid());
      TAdoConnection server(FServer);
      server.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(FDatabase));
      server.Execute(
          QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(FDatabase));
      info.DatabaseName = FDatabase;
      FConnection = std::make_unique<TAdoConnection>(info);
      TDBCreatorSQL::CreateTables(3, *FConnection);
    } else {
      info.FileName = QDir(MakeTempDir("quickbrowse")).filePath("collection.sqlite");
      CreateNewDatabase(info.FileName);
      FConnection = std::make_unique<TAdoConnection>(info);
    }
    // The names here (A1) differ from those in tblDetail (Album 1), so the captions expected later
    // show that the browser takes the album's name from the track rows.
    for (int album = 1; album <= 7; ++album)
      FConnection->Execute("INSERT INTO tblAlbums (Album_ID, AlbumName) VALUES (?, ?)",
                           {album, QStringLiteral("A%1").arg(album)});
    // Only album 2 gets a subtitle and only row 2 a subtitle and remix, so captions with and
    // without them both occur. A Parent of 0 is bound as a typed NULL, not as 0. The fixed length
    // of 205 seconds is 3 * 60 + 25, shown as 03:25.
    for (const TRow &r : kRows)
      FConnection->Execute("INSERT INTO tblDetail (Detail_ID, artist, genre, relyear, Album_ID, album, AlbumSubtitle, "
                           "current_cd, current_track, "
                           "title, subtitle, remix, rating, songlength, Parent_Detail_ID) VALUES (?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?)",
                           {r.Id, QString::fromUtf8(r.Artist), QString::fromUtf8(r.Genre), r.Year, r.AlbumId,
                            r.AlbumId == 2 ? QString("Blue") : QStringLiteral("Album %1").arg(r.AlbumId),
                            r.AlbumId == 2 ? QString("Live") : QString(), r.Disc, r.Track, QString::fromUtf8(r.Title),
                            r.Id == 2 ? QString("Sub") : QString(), r.Id == 2 ? QString("Remix") : QString(), r.Id % 11,
                            205, r.Parent ? QVariant(r.Parent) : QVariant(QMetaType::fromType<int>())});
  }
  ~TCollection()
  {
    // The connection to the database is closed before the server connection drops it. FDatabase
    // stays empty for SQLite and for a skipped run, so nothing is dropped then.
    FConnection.reset();
    if (!FDatabase.isEmpty())
      TAdoConnection(FServer).Execute(QStringLiteral("DROP DATABASE %1").arg(FDatabase));
  }
  bool Available() const { return FConnection != nullptr; }
  TAdoConnection &Connection() { return *FConnection; }

private:
  std::unique_ptr<TAdoConnection> FConnection;
  TAdoConnectionInfo FServer;
  QString FDatabase;
};

class QuickBrowseQueryTest : public ::testing::TestWithParam<TAdoEngine>
{};

// Both engines have to give the same lists in the same order, although their own rules for case,
// accents and the backslash in LIKE differ.
TEST_P(QuickBrowseQueryTest, LevelsListWhatTheCollectionHoldsAndMatchNamesLiterally)
{
  TCollection collection(GetParam());
  if (!collection.Available())
    GTEST_SKIP() << "LUMORA_TEST_MYSQL_SOCKET is not set: scripts/test starts the scratch MariaDB server";
  TAdoConnection &db = collection.Connection();

  // First letters: "b" and "B" are one, and so are the accented E in either case; the sub-track's artist is
  // not there.
  const auto upper = [](QStringList List) {
    for (QString &item : List)
      item = item.toUpper();
    return List;
  };
  EXPECT_EQ(upper(QuickBrowseFirstLevel(db, qbmArtist, "")), (QStringList{"1", "_", "B", "C", "Z", "\u00c9"}));
  EXPECT_EQ(QuickBrowseFirstLevel(db, qbmGenre, ""),
            (QStringList{"Back\\slash", "Jazz", "Pop", "Punk", "Rock", "Swing"}));
  // The year -1 is listed like any other value and sorts first.
  EXPECT_EQ(QuickBrowseFirstLevel(db, qbmYear, ""), (QStringList{"-1", "1977", "1999", "2001", "2005"}));
  // The artist filter: only genres with an artist that starts with "Be", in any case.
  EXPECT_EQ(QuickBrowseFirstLevel(db, qbmGenre, "Be"), (QStringList{"Jazz", "Swing"}));
  EXPECT_EQ(QuickBrowseFirstLevel(db, qbmGenre, "bE"), (QStringList{"Jazz", "Swing"}));
  // Its wildcards are plain characters.
  EXPECT_EQ(QuickBrowseFirstLevel(db, qbmArtist, "100%"), QStringList{"1"});
  // As a wildcard the underscore would match "100% Pure"; taken literally, no artist starts with
  // "1_0".
  EXPECT_EQ(QuickBrowseFirstLevel(db, qbmArtist, "1_0"), QStringList{});
  // Only "_under" from 2005 qualifies. Read as a wildcard, "_" would match every artist and bring
  // back all five years.
  EXPECT_EQ(QuickBrowseFirstLevel(db, qbmYear, "_"), QStringList{"2005"});

  EXPECT_EQ(QuickBrowseArtists(db, qbmArtist, "B", ""), (QStringList{"b\\ack", "Beatrix", "Bennett"}));
  EXPECT_EQ(QuickBrowseArtists(db, qbmArtist, "_", ""), QStringList{"_under"});
  // "Zed" is missing because its row has a parent (row 9).
  EXPECT_EQ(QuickBrowseArtists(db, qbmArtist, "Z", ""), QStringList{"zola"});
  // The accented letter finds both spellings, whichever case is asked for, and is a group apart
  // from plain E.
  EXPECT_EQ(QuickBrowseArtists(db, qbmArtist, "\u00c9", ""), (QStringList{"\u00c9lan", "\u00e9lite"}));
  EXPECT_EQ(QuickBrowseArtists(db, qbmArtist, "\u00e9", ""), (QStringList{"\u00c9lan", "\u00e9lite"}));
  EXPECT_EQ(QuickBrowseFirstLevel(db, qbmGenre, "ZO"), QStringList{"Punk"});
  EXPECT_EQ(QuickBrowseArtists(db, qbmGenre, "Punk", "\u00c9L"), (QStringList{"\u00c9lan", "\u00e9lite"}));
  // Level and filter apply together: "B" alone gives three artists, "Ben" leaves one.
  EXPECT_EQ(QuickBrowseArtists(db, qbmArtist, "B", "Ben"), QStringList{"Bennett"});
  EXPECT_EQ(QuickBrowseArtists(db, qbmGenre, "Back\\slash", ""), QStringList{"b\\ack"});
  EXPECT_EQ(QuickBrowseArtists(db, qbmGenre, "Rock", ""), (QStringList{"_under", "Carla"}));
  EXPECT_EQ(QuickBrowseArtists(db, qbmYear, "2001", ""), (QStringList{"b\\ack", "Beatrix"}));
  EXPECT_EQ(QuickBrowseArtists(db, qbmYear, "-1", ""), QStringList{"Bennett"});
  // Text that is no number gives an empty list, neither an error nor the artists of some default
  // year.
  EXPECT_EQ(QuickBrowseArtists(db, qbmYear, "not a year", ""), QStringList{});

  // Beatrix's three rows on album 1 come back as one album, and the albums run 1999, 2001.
  const QList<TQuickBrowseAlbum> albums = QuickBrowseAlbums(db, "Beatrix");
  ASSERT_EQ(albums.size(), 2);
  EXPECT_EQ(QuickBrowseAlbumCaption(albums[0]), "Album 1 (1999)");
  EXPECT_EQ(QuickBrowseAlbumCaption(albums[1]), "Blue[Live] (2001)");
  EXPECT_EQ(albums[1].AlbumId, 2);
  // The album level wants the whole artist name, not its beginning: "b\" finds nothing, "b\ack"
  // finds its album.
  EXPECT_TRUE(QuickBrowseAlbums(db, "b\\").isEmpty());
  EXPECT_EQ(QuickBrowseAlbums(db, "b\\ack").size(), 1);

  QStringList captions;
  for (const TQuickBrowseTrack &track : QuickBrowseTracks(db, 1, "Beatrix"))
    captions << QuickBrowseTrackCaption(track, "<untitled>");
  // Row 2 was inserted after row 1 but comes first: the order is disc, then track. That is why the
  // first track of disc 2 follows track 2 of disc 1.
  EXPECT_EQ(captions, (QStringList{"1. First [Sub] (Remix)(03:25)", "2. Second(03:25)", "1. Other Disc(03:25)"}));
  // The album's tracks of another artist are not the artist's.
  EXPECT_TRUE(QuickBrowseTracks(db, 1, "Bennett").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, QuickBrowseQueryTest, ::testing::Values(TAdoEngine::SQLite, TAdoEngine::MySQL),
                         [](const auto &Info) { return Info.param == TAdoEngine::SQLite ? "SQLite" : "MariaDB"; });

TEST(QuickBrowseCaptionTest, CaptionsOfAlbumsAndTracks)
{
  EXPECT_EQ(QuickBrowseAlbumCaption({"", 1, "", 0}), "<Untitled Album>");
  // Neither 0 nor -1 counts as a year to show, so the brackets are left out.
  EXPECT_EQ(QuickBrowseAlbumCaption({"Ep", 1, "", -1}), "Ep");
  // A track number of 0 drops the "n. " prefix, an empty title takes the text passed in, and hours
  // appear only when needed: 3723 = 3600 + 2 * 60 + 3 gives 1:02:03.
  const struct
  {
    TQuickBrowseTrack Track;
    const char *Caption;
  } tracks[] = {
      {{1, 3, "Title", "Sub", "Remix", 1, 0, 205}, "3. Title [Sub] (Remix)(03:25)"},
      {{1, 0, "Title", "", "", 1, 0, 59}, "Title(00:59)"},
      {{1, 2, "", "", "", 1, 0, 0}, "2. <untitled>(00:00)"},
      {{1, 1, "Long", "", "", 1, 0, 3723}, "1. Long(1:02:03)"},
  };
  for (const auto &c : tracks)
    EXPECT_EQ(QuickBrowseTrackCaption(c.Track, "<untitled>"), c.Caption);
  // Qt menus take a single & as the mark of a shortcut letter; doubled, it is shown as itself.
  EXPECT_EQ(QuickBrowseMenuCaption("Tom & Jerry"), "Tom && Jerry");
}

// Text is compared with the action's raw text, so an ampersand has to be passed doubled. A miss
// records a failure but does not end the test, hence the ASSERT_TRUE on the result at the call
// sites.
QMenu *submenu(QMenu *Menu, const QString &Text)
{
  for (QAction *action : Menu->actions())
    if (action->menu() && action->text() == Text)
      return action->menu();
  ADD_FAILURE() << "no submenu " << Text.toStdString();
  return nullptr;
}

QStringList captions(QMenu *Menu)
{
  QStringList list;
  for (QAction *action : Menu->actions())
    list << (action->isSeparator() ? QString("-") : action->text());
  return list;
}

// Opens the menu to the right of the last one, as a person walking the menu sees it.
void openBeside(QMenu *Menu, QList<QMenu *> &Open)
{
  // Each further menu starts at the right edge of the last one and a little lower, 20 pixels times
  // the number already open.
  const QPoint at = Open.isEmpty() ? QPoint(0, 0) : Open.last()->geometry().topRight() + QPoint(0, 20 * Open.size());
  // popup() returns at once, unlike exec(), and emits aboutToShow, on which a menu can fill
  // itself. Each level is therefore opened before its captions are read.
  Menu->popup(at);
  QCoreApplication::processEvents();
  Open << Menu;
}

TEST(QuickBrowseEndToEndTest, TheTrayMenuWalksTheCollectionAndPlaysATrackThroughTheQueue)
{
  const QString collection = StartedCollection();
  const QString scratch = MakeTempDir("quickbrowse-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Beatrix Low", "Night Trains", 3}, {"Bert & Ernie", "Street", 1}, {"Carla", "Fields", 1}});
  AddToCollection(collection, root, scratch, 5);
  Sqlite(collection, "UPDATE tblDetail SET genre = 'Jazz', relyear = 1999");
  // Has to follow the update of all rows, which would otherwise overwrite Carla's genre and year.
  Sqlite(collection, "UPDATE tblDetail SET genre = 'Folk', relyear = -1 WHERE artist = 'Carla'");

  StartWithRecordingPlayer([&](TLumoraMainForm &Form, TRecordingPlayer &Player) {
    QMenu *tray = Form.TrayMenu();
    QStringList items;
    for (QAction *action : tray->actions())
      if (!action->isSeparator() && action->isVisible())
        items << action->text();
    EXPECT_EQ(items.mid(0, 4),
              (QStringList{"Quick Browse", "Browse && Enqueue", "Artist Filter", "Quick Browse Options"}));

    // Artist/Album/Track.
    Form.findChild<QAction *>("QuickBrowseMode1")->trigger();
    EXPECT_EQ(Form.QuickBrowseMode(), 1);
    QList<QMenu *> open;
    openBeside(tray, open);
    QMenu *browse = submenu(tray, "Browse && Enqueue");
    ASSERT_TRUE(browse);
    openBeside(browse, open);
    EXPECT_EQ(captions(browse), (QStringList{"B", "C"}));
    QMenu *letter = submenu(browse, "B");
    ASSERT_TRUE(letter);
    openBeside(letter, open);
    EXPECT_EQ(captions(letter), (QStringList{"Beatrix Low", "Bert && Ernie"}));
    QMenu *albums = submenu(letter, "Beatrix Low");
    ASSERT_TRUE(albums);
    openBeside(albums, open);
    EXPECT_EQ(captions(albums), (QStringList{"Night Trains (1999)", "-", GetMiscString(376)}));
    QMenu *tracks = submenu(albums, "Night Trains (1999)");
    ASSERT_TRUE(tracks);
    openBeside(tracks, open);
    EXPECT_EQ(captions(tracks), (QStringList{"1. Night Trains song 1(00:00)", "2. Night Trains song 2(00:00)",
                                             "3. Night Trains song 3(00:00)", "-", GetMiscString(378)}));

    // The open menus side by side, as one picture.
    QRect area;
    for (QMenu *menu : open)
      area |= menu->geometry();
    QImage picture(area.size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
      // The inner block ends the painter before the picture is saved. Menu positions are on the
      // screen, so the corner of the joint area is subtracted to get positions in the picture.
      QPainter painter(&picture);
      for (QMenu *menu : open)
        painter.drawPixmap(menu->geometry().topLeft() - area.topLeft(), menu->grab());
    }
    EXPECT_TRUE(picture.save(BinaryDir() + "/quick-browse-menu.png"));

    // Choosing the second track plays it through the queue (play mode 0: it becomes the current entry).
    TPLSDataModule *queue = GetPLSDataModule();
    ASSERT_TRUE(queue);
    TLumoraSession::GetSession()->SetNowPlayingPlayMode(0);
    tracks->actions().at(1)->trigger();
    // trigger() does not close the menus as a click would, so they are hidden by hand, the deepest
    // first.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
      (*it)->hide();
    ASSERT_EQ(Player.Played.size(), 1);
    EXPECT_TRUE(Player.Played[0].endsWith("/Beatrix Low/Night Trains/02.mp3")) << Player.Played[0].toStdString();
    EXPECT_EQ(queue->GetNowPlayingList().GetCount(), 1);
    EXPECT_EQ(queue->GetNowPlayingList().GetCurrentIndex(), 0);

    // The filter and the genre order: read anew at the next opening.
    auto *filter = Form.findChild<QWidgetAction *>("FilterTBXEditItem");
    ASSERT_TRUE(filter);
    // The action and the line edit inside its widget share one object name; the type given to
    // findChild tells them apart.
    auto *edit = filter->defaultWidget()->findChild<QLineEdit *>("FilterTBXEditItem");
    ASSERT_TRUE(edit);
    edit->setText("ca");
    // setText() does not emit returnPressed, so the Enter key that applies the filter is imitated
    // here.
    emit edit->returnPressed();
    EXPECT_TRUE(filter->isChecked());
    // Applying the filter only marks the menu as not built; its entries are replaced when the
    // popup handler runs below.
    EXPECT_FALSE(Form.QuickBrowse()->Built());
    Form.findChild<QAction *>("QuickBrowseMode3")->trigger();
    Form.QuickBrowse()->MusicBrowserTBXSubmenuItemPopup();
    // "ca" in lower case leaves Carla alone, whose rows carry the year -1, and the level shrinks
    // to this single entry.
    EXPECT_EQ(captions(browse), QStringList{GetMiscString(374)});
    edit->clear();
    emit edit->returnPressed();
    EXPECT_FALSE(filter->isChecked());

    // An artist without albums: one item that does nothing.
    QMenu none;
    Form.QuickBrowse()->FillAlbums(&none, "Nobody");
    ASSERT_EQ(none.actions().size(), 1);
    EXPECT_EQ(none.actions()[0]->text(), GetMiscString(375));
    EXPECT_FALSE(none.actions()[0]->isEnabled());

    // Mode 2 (play after the current entry without starting it) leaves the playing track alone.
    Player.Played.clear();
    TLumoraSession::GetSession()->SetNowPlayingPlayMode(2);
    const int carla = Sqlite(collection, "SELECT Detail_ID FROM tblDetail WHERE artist = 'Carla'").toInt();
    Form.PlayQuickBrowseTrack(carla);
    EXPECT_TRUE(Player.Played.isEmpty());
    // The track was added behind the first one, and the current index still points to that.
    EXPECT_EQ(queue->GetNowPlayingList().GetCount(), 2);
    EXPECT_EQ(queue->GetNowPlayingList().GetCurrentIndex(), 0);

    // With an outside player that owns the queue, the track's file goes to it and the queue stays.
    TLumoraSession::GetSession()->SetWinampPlayer(true);
    Form.PlayQuickBrowseTrack(carla);
    // Switched back before the checks, so that a failing ASSERT cannot leave the session in this
    // state.
    TLumoraSession::GetSession()->SetWinampPlayer(false);
    ASSERT_EQ(Player.Played.size(), 1);
    EXPECT_TRUE(Player.Played[0].endsWith("/Carla/Fields/01.mp3"));
    EXPECT_EQ(queue->GetNowPlayingList().GetCount(), 2);
    TLumoraSession::GetSession()->SetNowPlayingPlayMode(0);
  });
}

} // namespace quickbrowsetest
