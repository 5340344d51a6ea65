// Times the artist browser. Prints one line per measurement with its aim.
//
//   bench_artistbrowser [ARTISTS]   ARTISTS generated artists of four tracks each (50,000 unless given)
// Measure with a Release build.

#include "bench/BenchCollection.h"
#include "bench/BenchHome.h"
#include "bench/BenchTiming.h"
#include "browser/artist/ArtistBrowserFrameUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/PlannerStatistics.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>
#include <functional>

namespace ArtistBrowserBench_cpp {

namespace {

using namespace benchtiming;

// Four tracks an artist on two albums of release types 1 and 3; every seventh artist has no
// country; sort orders that differ from the names ("Band 17, The"), so that the list is re-sorted.
void Generate(TAdoConnection &Connection, int Artists)
{
  const int volume = Connection.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes")).toInt();
  // One transaction for the whole fill, which spares SQLite a commit for each single row.
  TAdoTransaction transaction(Connection);
  // The countries come first, numbered 1 to 40, the range the artists' a % 40 + 1 falls in: artist
  // 39 gets country 40, artist 40 gets country 1.
  for (int c = 1; c <= 40; ++c)
    Connection.Execute(QStringLiteral("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (?, ?)"),
                       {c, QStringLiteral("Country %1").arg(c)});
  int detail = 0;
  for (int a = 1; a <= Artists; ++a) {
    // Every third artist has a name that differs from its sort order: artist 3 is "The Band 3",
    // sorted as "Band 3, The", while artist 4 is "Artist 4" in both.
    const QString name = (a % 3 == 0 ? QStringLiteral("The Band %1") : QStringLiteral("Artist %1")).arg(a);
    const QString sort = a % 3 == 0 ? QStringLiteral("Band %1, The").arg(a) : name;
    // An empty QVariant is stored as NULL, so artist 7 has no country and artist 8 has country 9.
    // The 4 in TotalItems has to match the two albums of two tracks inserted below.
    Connection.Execute(
        QStringLiteral(
            "INSERT INTO tblArtists (Artist_ID, Country_ID, ArtistName, ArtistSortorder, IsArtist, TotalItems, "
            "AvgRating, Formed) VALUES (?, ?, ?, ?, ?, 4, ?, ?)"),
        {a, a % 7 == 0 ? QVariant() : QVariant(a % 40 + 1), name, sort, a % 2, (a * 51) % 256, 1950 + a % 60});
    for (int b = 0; b < 2; ++b) {
      // Two album numbers in a row for each artist, without gaps: artist 1 has 1 and 2, artist 3
      // has 5 and 6.
      const int album = 2 * (a - 1) + b + 1;
      // The two albums differ in type so that an opened artist splits into two groups, the number
      // main checks for.
      const int releaseType = b == 0 ? 1 : 3;
      Connection.Execute(
          QStringLiteral(
              "INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumSortorder, AlbumArtist, TotalItems, Releasetype) "
              "VALUES (?, ?, ?, ?, 2, ?)"),
          {album, QStringLiteral("Album %1").arg(album), QStringLiteral("Album %1").arg(album), name, releaseType});
      for (int t = 1; t <= 2; ++t) {
        // Counted on across artists and albums, so the track numbers end at four times the number
        // of artists.
        ++detail;
        Connection.Execute(
            QStringLiteral(
                "INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, path, filename, artist, title, album, "
                "releasetype, current_cd, current_track, ItemType, songlength) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, 0, 240)"),
            {detail, volume, album, QStringLiteral("/bench/%1").arg(album), QStringLiteral("%1.mp3").arg(t), name,
             QStringLiteral("Title %1").arg(detail), QStringLiteral("Album %1").arg(album), releaseType, t});
        // The artist is tied to a track twice: by name in tblDetail and by number in this table.
        // Both rows use the same detail number and name, and have to stay in step.
        Connection.Execute(
            QStringLiteral(
                "INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (?, ?, ?, 0)"),
            {a, detail, name});
      }
    }
  }
  transaction.Commit();
  KeepPlannerStatistics(Connection);
}

} // namespace

} // namespace ArtistBrowserBench_cpp

int main(int argc, char **argv)
{
  using namespace ArtistBrowserBench_cpp;
  // The folder outlives everything that keeps files in it, because it is declared first. The home
  // is switched before the application and the globals are created.
  QTemporaryDir folder;
  benchhome::UseThrowawayHome(folder);
  QApplication app(argc, argv);
  CreateL2Global({QStringLiteral("lumorastudio")});
  TLumoraBrowserEventManager::Create();
  const int artists = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;

  benchcollection::TBenchCollection bench(folder.path());
  const TAdoConnectionInfo &info = bench.Info;
  {
    // Closed at the end of the block, before the data module opens the same file.
    TAdoConnection generate(info);
    generate.Open();
    Generate(generate, artists);
  }
  TMemoryDatabaseSettings settings;
  benchcollection::PointSettingsAt(settings, info);
  TLumoraDataModule collection(settings, bench.Session);
  if (!collection.ConnectDBE(QString())) {
    std::printf("the collection could not be opened\n");
    return 1;
  }
  TLumoraSession::GetSession()->SetDatabaseType(1);
  // Switched on before the first load, and matched by the true given to ArtistQuery below; the two
  // have to agree for the sqlite3 figure to belong to the same statement.
  TLumoraSession::GetSession()->SetUseSortOrder(true);
  L2Global()->Settings().SetArtistPicSize(96);
  TArtistViewDataModule artistView;
  artistView.SetCollection(&collection);
  TArtistBrowserFrame::TServices services;
  // The frame holds plain pointers to these two stack objects, so main deletes it before they are
  // destroyed.
  services.Collection = &collection;
  services.ArtistView = &artistView;
  auto *browser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TArtistBrowserFrame>(true, services);
  browser->resize(420, 900);
  browser->show();
  QApplication::processEvents();

  // The artist query alone, then beside sqlite3 running the same statement.
  const double query = Best(3, [&] { artistView.LoadArtists({}); });
  const QString statement = TArtistViewDataModule::ArtistQuery({}, true).Text();
  const double peer = Sqlite3Ms(3, info.FileName, statement);
  Report(QStringLiteral("artist query + in-memory sort, %1 artists (LoadArtists)")
             .arg(artistView.Count())
             .toUtf8()
             .constData(),
         query, "ms", "-");
  Report("the same statement in sqlite3 (with its start)", peer, "ms", "-");

  // LUMORA_BENCH_KEEP names a file that gets a copy of the generated collection (for query plans).
  if (const QString keep = qEnvironmentVariable("LUMORA_BENCH_KEEP"); !keep.isEmpty())
    QFile::copy(info.FileName, keep);

  // The list, its sort and the tree fill, with the first screenful painted.
  const double load = Best(3, [&] {
    // The list is loaded anew in each round, and repaint draws the visible rows at once, so the
    // paint falls within the measured time.
    browser->LoadArtistList();
    browser->Tree()->viewport()->repaint();
  });
  Report("LoadArtists + sort + tree fill + first paint", load, "ms", "< 500");

  // One artist opened: its release-type groups, each with its albums.
  const int middle = artistView.Count() / 2;
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    // A fresh list in each round, so that the artist to be opened has no children yet. The index
    // is taken after it, since a reload makes earlier indexes of the model useless.
    browser->LoadArtistList();
    // A different artist each time, from the middle of the list: rows 25000, 25001 and 25002 of
    // 50,000.
    const QModelIndex artist = browser->Model()->index(middle + round, 0);
    // Timed once per round, because the artist has its children after the first fetch and a repeat
    // would measure something else. The best of the three rounds is therefore kept by hand, the
    // first one setting the start value.
    const double ms = Best(1, [&] { browser->Model()->fetchMore(artist); });
    if (round == 0 || ms < best)
      best = ms;
    // The generated albums of types 1 and 3 should give two groups; another number is printed as a
    // sign that the time above belongs to other work, and the run goes on.
    if (browser->Model()->rowCount(artist) != 2)
      std::printf("the artist opened into %d groups, not 2\n", browser->Model()->rowCount(artist));
  }
  Report("expanding one artist into its groups and albums (best of 3)", best, "ms", "< 50");
  // Deleted while the event manager, the globals and the data modules it was given still exist.
  delete browser;
  TLumoraBrowserEventManager::Free();
  FreeL2Global();
  return 0;
}
