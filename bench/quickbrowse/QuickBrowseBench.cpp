// Times the tray's quick browser. Prints one line per level with its aim.
//
//   bench_quickbrowse [TRACKS]   TRACKS generated tracks (200,000 unless given)
// Measure with a Release build; the scratch MariaDB server is used when LUMORA_TEST_MYSQL_SOCKET is set.

#include "bench/BenchCollection.h"
#include "bench/BenchHome.h"
#include "bench/BenchScratchServer.h"
#include "core/app/L2GlobalUnit.h"
#include "database/PlannerStatistics.h"
#include "database/schema/DBCreatorSql.h"
#include "platform/AdoConnection.h"
#include "shell/QuickBrowseUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace QuickBrowseBench_cpp {

namespace {

// Together with the next constant this makes 50 tracks an artist, so 200,000 tracks become 20,000
// albums by 4,000 artists.
constexpr int kTracksPerAlbum = 10;
constexpr int kAlbumsPerArtist = 5;
// Generate takes its index modulo 30, the length of this list; the two must be changed together.
const char *const kGenres[] = {"Rock",   "Pop",     "Jazz",   "Blues",  "Folk",   "Metal",   "Soul",   "Funk",
                               "Reggae", "Ambient", "Punk",   "House",  "Techno", "Country", "Gospel", "Latin",
                               "Ska",    "Swing",   "Trance", "Grunge", "Disco",  "Opera",   "Dub",    "Garage",
                               "Indie",  "Lounge",  "Rap",    "Samba",  "Tango",  "Zydeco"};

// Artists spread over the letters as names are ("S" and "M" common, "X" rare), five albums each,
// ten tracks an album, a genre and a release year an album.
void Generate(TAdoConnection &Connection, int Tracks)
{
  // The 45 letters repeat over the artist numbers, and a letter's share follows from how often it
  // is listed. With 4,000 artists, 267 fall under S and 88 under X.
  static const char kLetters[] = "SSSMMMBBBCCCDDAAKKLLPPRRTTHHGGJJWWEFINOUVYZQX";
  // A new server database has no volume yet: the tracks then belong to none.
  const QVariant volume = Connection.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes"));
  // Rounds up, so 25 tracks need three albums, the last of which gets five.
  const int albums = (Tracks + kTracksPerAlbum - 1) / kTracksPerAlbum;
  TAdoTransaction transaction(Connection);
  for (int b = 0; b < albums; ++b) {
    const int artistNumber = b / kAlbumsPerArtist;
    // sizeof counts the string's closing zero, and the 1 is subtracted so that it is never chosen
    // as a letter.
    const QString artist = QStringLiteral("%1 Artist %2")
                               .arg(QLatin1Char(kLetters[artistNumber % (sizeof kLetters - 1)]))
                               .arg(artistNumber);
    const QString album = QStringLiteral("Album %1").arg(b);
    Connection.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES (?, ?, ?)"),
                       {b + 1, album, artist});
    // The second condition ends the last album early when Tracks is not a multiple of ten.
    for (int t = 0; t < kTracksPerAlbum && b * kTracksPerAlbum + t < Tracks; ++t) {
      // Ids run from 1 to Tracks without gaps: album index 2, track index 4 becomes 25.
      const int id = b * kTracksPerAlbum + t + 1;
      // Album_ID is b + 1, as in the row inserted above. A missing volume is bound as a null of
      // integer type. An artist's five albums take five neighbouring genres: album 6 belongs to
      // artist 1 and gets (7 + 6) % 30 = 13, Country, and the year 1960 + 78 % 60 = 1978.
      Connection.Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, path, filename, "
                                        "artist, title, album, genre, relyear, "
                                        "current_cd, current_track, rating, songlength, ItemType) VALUES (?, ?, ?, ?, "
                                        "?, ?, ?, ?, ?, ?, 1, ?, ?, 240, 0)"),
                         {id, volume.isNull() ? QVariant(QMetaType::fromType<int>()) : volume, b + 1,
                          QStringLiteral("/bench/%1/").arg(b), QStringLiteral("%1.mp3").arg(t + 1), artist,
                          QStringLiteral("Title %1").arg(id), album,
                          QLatin1String(kGenres[(artistNumber * 7 + b) % 30]), 1960 + (b * 13) % 60, t + 1, id % 11});
    }
  }
  transaction.Commit();
  // Called after the commit, when the generated rows are in place.
  KeepPlannerStatistics(Connection);
}

// Returns the shortest of the rounds in milliseconds, which leaves out runs slowed by a cold cache
// or by other programs. The starting value of -1 stands for no time yet, so it is also the result
// for zero rounds.
double Best(int Rounds, const std::function<void()> &Run)
{
  double best = -1;
  for (int i = 0; i < Rounds; ++i) {
    QElapsedTimer timer;
    timer.start();
    Run();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (best < 0 || ms < best)
      best = ms;
  }
  return best;
}

// The aims hold for SQLite; the server's figures stand beside them.
void Report(const QString &Engine, const QString &What, int Items, double Ms, const char *Aim)
{
  if (Engine != QLatin1String("SQLite"))
    Aim = "-";
  std::printf("%-8s %-44s %6d items %9.2f ms  (aim: %s)\n", Engine.toUtf8().constData(), What.toUtf8().constData(),
              Items, Ms, Aim);
  std::fflush(stdout);
}

// Every level as a person opens it: the root in each mode, then the first letter "S", the genre
// "Jazz" and the year 1990, the first artist of "S" and that artist's first album.
void Measure(const QString &Engine, TAdoConnection &Connection)
{
  // Declared before the browser that works on it, so the menu outlives the browser.
  QMenu root;
  TQuickBrowseMenu::TServices services;
  services.Connection = [&Connection] { return &Connection; };
  TQuickBrowseMenu browser(&root, nullptr, services);
  // Indexed directly by the qbm constants, so the texts must stand in the order of their values;
  // the empty first one is a filler.
  const char *const modes[] = {"", "first level, Artist/Album/Track", "first level, Genre/Artist/Album/Track",
                               "first level, Rel. Year/Artist/Album/Track"};
  for (int mode : {qbmArtist, qbmGenre, qbmYear}) {
    // Setting the mode is repeated in each round and counts towards the time, together with
    // opening the menu.
    const double ms = Best(5, [&] {
      browser.ContextModeChange(mode);
      browser.MusicBrowserTBXSubmenuItemPopup();
    });
    Report(Engine, QLatin1String(modes[mode]), int(root.actions().size()), ms, "< 200 ms");
  }
  QMenu artists;
  QString firstArtist;
  const struct
  {
    int Mode;
    const char *Value, *What, *Aim;
  } branches[] = {{qbmGenre, "Jazz", "one genre's artists (Jazz)", "-"},
                  {qbmYear, "1990", "one year's artists (1990)", "-"},
                  {qbmArtist, "S", "one letter's artists (S)", "< 50 ms"}};
  // The letter S must stay last in the list. It leaves its artists in the menu and the browser in
  // artist mode, and the album and track levels below build on both.
  for (const auto &branch : branches) {
    browser.ContextModeChange(branch.Mode);
    const double ms = Best(5, [&] { browser.FillArtists(&artists, QLatin1String(branch.Value)); });
    Report(Engine, QLatin1String(branch.What), int(artists.actions().size()), ms, branch.Aim);
  }
  // value(0) gives a null pointer for an empty list, where at(0) would be out of range. An empty
  // collection thus leads to an empty name.
  firstArtist = artists.actions().value(0) ? artists.actions().at(0)->data().toString() : QString();
  QMenu albums;
  const double albumMs = Best(5, [&] { browser.FillAlbums(&albums, firstArtist); });
  Report(Engine, QStringLiteral("one artist's albums (%1)").arg(firstArtist), int(albums.actions().size()), albumMs,
         "< 50 ms");
  // An album is a submenu, and its id is read from the data of that submenu's own action. Without
  // an album the id is 0.
  const int albumId = albums.actions().value(0) ? albums.actions().at(0)->menu()->menuAction()->data().toInt() : 0;
  QMenu tracks;
  const double trackMs = Best(5, [&] { browser.FillTracks(&tracks, albumId, firstArtist); });
  Report(Engine, QStringLiteral("one album's tracks (album %1)").arg(albumId), int(tracks.actions().size()), trackMs,
         "< 50 ms");
}

} // namespace

} // namespace QuickBrowseBench_cpp

int main(int argc, char **argv)
{
  using namespace QuickBrowseBench_cpp;
  // Outlives the application and the collection stored in it, because it is declared first.
  QTemporaryDir folder;
  benchhome::UseThrowawayHome(folder);
  QApplication app(argc, argv);
  // Set up before the browser is used and freed at the end of main, after both connections have
  // been closed.
  CreateL2Global({QStringLiteral("lumorastudio")});
  const int tracks = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;

  benchcollection::TBenchCollection bench(folder.path());
  {
    TAdoConnection connection(bench.Info);
    connection.Open();
    Generate(connection, tracks);
    Measure(QStringLiteral("SQLite"), connection);
  }
  // Skipped when no scratch server is available, which leaves the SQLite lines alone.
  if (const auto server = FreshScratchServerDatabase(QStringLiteral("lumora_bench_quickbrowse"))) {
    TAdoConnection connection(*server);
    // The server database starts without tables, so the schema has to be created before Generate
    // can insert.
    TDBCreatorSQL::CreateTables(3, connection);
    TDBCreatorSQL::CreateIndexes(3, connection, false);
    Generate(connection, tracks);
    // Refreshes the server's table statistics once the rows are loaded, so that its planner works
    // with the real sizes.
    connection.Execute(QStringLiteral("ANALYZE TABLE tblDetail, tblAlbums"));
    Measure(QStringLiteral("MariaDB"), connection);
  }
  FreeL2Global();
  return 0;
}
