// Times the album browser. Prints one line per measurement with its aim.
//
//   bench_albumbrowser [ALBUMS]   ALBUMS generated albums of ten tracks each (20,000 unless given)
// Measure with a Release build.

#include "bench/BenchCollection.h"
#include "bench/BenchScratchServer.h"
#include "bench/BenchHome.h"
#include "bench/BenchScroll.h"
#include "bench/BenchTiming.h"
#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/PlannerStatistics.h"
#include "database/collection/DataModuleLumora.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoConnection.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <functional>

namespace AlbumBrowserBench_cpp {

namespace {

using namespace benchtiming;

// Bytes in allocated blocks as glibc's allocator counts them. Blocks large enough to get a memory
// mapping of their own are counted in another field, and the figure covers the whole process, so
// only the difference between two readings is of use.
size_t HeapInUse() { return mallinfo2().uordblks; }

// Ten tracks an album, three genres an album out of twelve, a picture on every album.
void Generate(TAdoConnection &Connection, int Albums)
{
  // The tracks hang on a volume row that is in the collection before this function runs; the query
  // gives null without one, which toInt turns into 0.
  const int volume = Connection.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes")).toInt();
  static const char *const kGenres[] = {"Rock", "Pop",  "Jazz",   "Blues",   "Folk", "Metal",
                                        "Soul", "Funk", "Reggae", "Ambient", "Punk", "House"};
  // The picture is encoded once, before the loop, and the same bytes are bound to every album row.
  QImage picture(128, 128, QImage::Format_RGB32);
  picture.fill(QColor(90, 120, 200));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG", 40);
  // The file database keeps dates as day numbers, the server as dates.
  const auto added = [&](int Day) -> QVariant {
    // Day 0 is 30 December 1899 in both forms, so 38000 is stored as 38000.0 in the file and as 14
    // January 2004 on the server.
    if (Connection.Engine() == TAdoEngine::MySQL)
      return QDateTime(QDate(1899, 12, 30).addDays(Day), QTime(0, 0));
    return double(Day);
  };
  // One transaction around the whole fill: outside of one, SQLite would commit each of the eleven
  // inserts per album by itself.
  TAdoTransaction transaction(Connection);
  for (int b = 0; b < Albums; ++b) {
    const QString name = QStringLiteral("Album %1").arg(b);
    // Eight albums in a row share an artist. The rating steps by 51 and wraps at 256: albums 0 to
    // 5 get 0, 51, 102, 153, 204 and 255, album 6 gets 50.
    Connection.Execute(
        QStringLiteral(
            "INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumSortorder, AlbumArtist, TotalItems, TotalLength, "
            "TotalSize, ReleaseYear, AvgRating, AlbumPicture, AlbumPicturePath, AddedDate) "
            "VALUES (?, ?, ?, ?, 10, 2400, 60, ?, ?, ?, '/pictures/cover.jpg', ?)"),
        {b + 1, name, name, QStringLiteral("Artist %1").arg(b / 8), 1960 + b % 60, (b * 51) % 256, jpeg,
         added(38000 + b % 3000)});
    for (int t = 0; t < 10; ++t) {
      // Track numbers run on without gaps or repeats from album to album: b = 0 takes 1 to 10, b =
      // 2 takes 21 to 30.
      const int id = b * 10 + t + 1;
      // The genre index starts at the album's number and moves with t % 3, so b = 11 uses 11, 0
      // and 1: House for four of its tracks, Rock and Pop for three each.
      Connection.Execute(
          QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, path, filename, artist, title, album, "
                         "genre, releasetype, ItemType, songlength) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 2, 0, 240)"),
          {id, volume, b + 1, QStringLiteral("/bench/%1").arg(b), QStringLiteral("%1.mp3").arg(t),
           QStringLiteral("Artist %1").arg(b / 8), QStringLiteral("Title %1").arg(id), name,
           QLatin1String(kGenres[(b + t % 3) % 12])});
    }
  }
  transaction.Commit();
  KeepPlannerStatistics(Connection);
}

// The album query, flat and grouped by genre, on the same collection in the scratch MariaDB
// server that scripts/test-services starts; without the server it says so and times nothing.
void RunOnScratchServer(int Albums)
{
  const auto server = FreshScratchServerDatabase(QStringLiteral("lumora_bench_albumbrowser"));
  if (!server)
    return;
  {
    // This connection lives in a block of its own, so it is gone before the data module below
    // opens the same database.
    TAdoConnection generate(*server);
    TDBCreatorSQL::CreateTables(3, generate);
    TDBCreatorSQL::CreateIndexes(3, generate, false);
    Generate(generate, Albums);
    // The server's optimizer chooses its plan by table statistics; they are brought up to date
    // here, after the bulk insert, so that the timed queries are planned for the filled tables.
    generate.Execute(QStringLiteral("ANALYZE TABLE tblDetail, tblAlbums"));
  }
  TMemoryDatabaseSession session;
  session.SetConnectionInfo(*server);
  TMemoryDatabaseSettings settings;
  benchcollection::PointSettingsAt(settings, *server);
  TLumoraDataModule collection(settings, session);
  if (!collection.ConnectDBE(QString())) {
    std::printf("MariaDB: the collection could not be opened\n");
    return;
  }
  // The session is shared by the whole process. Its type is switched to the server's here, after
  // the last early return, and put back to the 1 that main set at the end, so each way out of this
  // function leaves it as it was.
  TLumoraSession::GetSession()->SetDatabaseType(3);
  TAlbumViewDataModule albumView;
  albumView.SetCollection(&collection);
  TAlbumBrowserTemplateRecord record = TAlbumBrowserTemplate::Defaults();
  const double flat = Best(3, [&] { albumView.LoadAlbums({}, TAlbumBrowserTemplate::BuildOrderBy(record)); });
  Report(QStringLiteral("MariaDB: album query, %1 albums (LoadAlbums)").arg(albumView.Count()).toUtf8().constData(),
         flat, "ms", "-");
  record.Grouping = QStringLiteral("tblDetail.genre");
  record.GroupingAscending = true;
  // The same record as in the flat run, now with a grouping: it goes into the order as before and
  // is also passed as the argument that groups the query.
  const double grouped =
      Best(3, [&] { albumView.LoadAlbums({}, TAlbumBrowserTemplate::BuildOrderBy(record), record.Grouping); });
  Report(QStringLiteral("MariaDB: album query grouped by genre, %1 items").arg(albumView.Count()).toUtf8().constData(),
         grouped, "ms", "-");
  TLumoraSession::GetSession()->SetDatabaseType(1);
}

} // namespace

} // namespace AlbumBrowserBench_cpp

int main(int argc, char **argv)
{
  using namespace AlbumBrowserBench_cpp;
  // Declared first and so destroyed last, after the collection and the data modules that use files
  // in it. The home is switched before QApplication and the program's globals are created, so that
  // they start with it in place.
  QTemporaryDir folder;
  benchhome::UseThrowawayHome(folder);
  QApplication app(argc, argv);
  CreateL2Global({QStringLiteral("lumorastudio")});
  TLumoraBrowserEventManager::Create();
  const int albums = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;

  benchcollection::TBenchCollection bench(folder.path());
  const TAdoConnectionInfo &info = bench.Info;
  {
    // The generating connection ends with this block, before the data module opens the file.
    TAdoConnection generate(info);
    generate.Open();
    Generate(generate, albums);
  }
  TMemoryDatabaseSettings settings;
  benchcollection::PointSettingsAt(settings, info);
  TLumoraDataModule collection(settings, bench.Session);
  if (!collection.ConnectDBE(QString())) {
    std::printf("the collection could not be opened\n");
    return 1;
  }
  TLumoraSession::GetSession()->SetDatabaseType(1);
  L2Global()->Settings().SetPicSize(96);
  L2Global()->Settings().SetAlbumBrowserUseXPSorting(2);
  TAlbumViewDataModule albumView;
  albumView.SetCollection(&collection);
  // Far fewer than the generated albums, so the scroll below has to push pictures out of the
  // cache; the last line about the cache compares what it holds with this number.
  albumView.SetCacheCapacity(40);
  // A finished load is announced through the browser event manager, so the manager has to exist
  // from before this point until the browser is deleted.
  albumView.OnThumbnailLoaded = [] { NotifyLumoraEvent<TLumoraBrowserEventManager>(126, -1, nullptr); };
  TAlbumBrowserViewFrame::TServices services;
  // The frame gets plain pointers to objects on main's stack, which is why it is deleted by hand
  // before they go out of scope.
  services.Collection = &collection;
  services.AlbumView = &albumView;
  auto *browser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TAlbumBrowserViewFrame>(true, services);
  browser->resize(420, 900);
  browser->show();
  // Handles the events that showing the frame has queued, so that they are not counted in the
  // first measurement.
  QApplication::processEvents();

  // The album query alone, then beside sqlite3 running the same statement.
  const QString orderBy = TAlbumBrowserTemplate::BuildOrderBy(browser->Template());
  const double query = Best(3, [&] { albumView.LoadAlbums({}, orderBy); });
  // Built with the same empty filter and the same order as the timed load, so that the two figures
  // can be compared.
  const QString statement = TAlbumViewDataModule::AlbumQuery(TAdoEngine::SQLite, {}, orderBy).Text();
  const double peer = Sqlite3Ms(3, info.FileName, statement);
  Report(QStringLiteral("album query, %1 albums (LoadAlbums)").arg(albumView.Count()).toUtf8().constData(), query, "ms",
         "-");
  Report("the same statement in sqlite3 (with its start)", peer, "ms", "-");

  const double naturalSort = Best(3, [&] { TAlbumListLoader::SortAlbumList(albumView.Albums(), browser->Template()); });
  Report("natural sort of the album list", naturalSort, "ms", "-");
  // LUMORA_BENCH_KEEP names a file that gets a copy of the generated collection (for query plans).
  if (const QString keep = qEnvironmentVariable("LUMORA_BENCH_KEEP"); !keep.isEmpty())
    QFile::copy(info.FileName, keep);

  // The list, the flat tree and the first screenful painted.
  const double flat = Best(3, [&] {
    // Emptied in each round; otherwise the second and third would paint with pictures the first
    // had loaded.
    albumView.ClearThumbnailCache();
    browser->ListLoader().LoadAlbumList();
    // repaint paints at once, within the measured time; update would only queue the paint for the
    // event loop.
    browser->Tree()->viewport()->repaint();
  });
  Report("LoadAlbums + flat build + first paint of a screenful", flat, "ms", "< 500");

  // Memory of the album items and the nodes.
  albumView.LoadAlbums({}, QString());
  browser->Model()->Clear();
  albumView.Albums().clear();
  // Read with the old nodes and albums gone, so that the growth until the second reading is the
  // full cost of a new list and tree. Growth of 10,000,000 bytes for 20,000 albums prints as 500.
  const size_t before = HeapInUse();
  browser->ListLoader().LoadAlbumList();
  const size_t after = HeapInUse();
  Report("memory per album item and tree node", double(after - before) / albumView.Count(), "bytes", "< 1024");

  // Grouped by genre: an album once per genre of its tracks.
  TAlbumBrowserTemplateRecord record = TAlbumBrowserTemplate::Defaults();
  record.Grouping = QStringLiteral("tblDetail.genre");
  record.GroupingAscending = true;
  const QString groupFile = folder.filePath(QStringLiteral("genre.xml"));
  // The grouping reaches the browser through a template file, written to the temporary folder and
  // applied before the timing starts.
  TAlbumBrowserTemplate::SaveToFile(groupFile, QStringLiteral("Genre"), record);
  browser->ApplyTemplate(groupFile);
  // Every album has three genres, so 20,000 albums become 60,000 items below twelve headers.
  const double grouped = Best(3, [&] { browser->ListLoader().LoadAlbumList(); });
  Report(QStringLiteral("grouped build by genre (%1 headers, %2 items)")
             .arg(browser->Model()->Roots().size())
             .arg(albumView.Count())
             .toUtf8()
             .constData(),
         grouped, "ms", "< 1000");

  // A scroll through the whole flat list with a cold cache: a paint only starts a load on a miss.
  browser->ApplyTemplate(QString());
  browser->ListLoader().LoadAlbumList();
  // Cleared after the reload, so that the scroll starts without the pictures of earlier paints.
  albumView.ClearThumbnailCache();
  QScrollBar *bar = browser->Tree()->verticalScrollBar();
  // The counter also holds the loads of the measurements above; only its growth during the scroll
  // is reported. 300 loads over 400 paints give 0.75, and the max below avoids a division by zero
  // if nothing was painted.
  const int loadsBefore = albumView.ThumbnailLoadsStarted();
  const benchscroll::TScrollFigures scroll = benchscroll::ScrollThrough(bar, browser->Tree()->viewport());
  const int paints = scroll.Paints;
  Report(QStringLiteral("scroll, %1 screenfuls: slowest paint").arg(paints).toUtf8().constData(), scroll.Slowest, "ms",
         "no wait on the database");
  Report("scroll: mean paint", scroll.Mean, "ms", "-");
  Report("scroll: loads started per paint",
         double(albumView.ThumbnailLoadsStarted() - loadsBefore) / std::max(paints, 1), "", "<= 1");
  Report("thumbnail cache: items held / capacity", double(albumView.Cache().Count()) / albumView.Cache().Capacity(), "",
         "<= 1");
  // The browser goes before the server run, which changes the session's database type, and before
  // the event manager and the globals are freed.
  delete browser;
  RunOnScratchServer(albums);
  TLumoraBrowserEventManager::Free();
  FreeL2Global();
  return 0;
}
