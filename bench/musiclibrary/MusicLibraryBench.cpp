// Times the music-library tree. Prints one line per measurement with its aim.
//
//   bench_musiclibrary [TRACKS]   TRACKS generated rows (200,000 unless given)
// Measure with a Release build. The MariaDB half runs when LUMORA_TEST_MYSQL_SOCKET names the
// scratch server's socket (scripts/test-services start). LUMORA_BENCH_NO_ANALYZE=1 measures a
// collection without planner statistics (the generated rows are not followed by the statistics
// upkeep of an adding job).

#include "bench/BenchScratchServer.h"

#include "bench/BenchCollection.h"
#include "bench/BenchFirstPaint.h"
#include "bench/BenchHome.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/PlannerStatistics.h"
#include "database/collection/DataModuleLumora.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/drives/Drives.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace MusicLibraryBench_cpp {

namespace {

// Flushes after the line so that it shows at once even when the output goes to a pipe. A value of
// -1.00 means that the node to measure was not found.
void Report(const char *Engine, const char *What, double Value, const char *Unit, const char *Aim)
{
  std::printf("%-8s %-46s %10.2f %-3s (aim: %s)\n", Engine, What, Value, Unit, Aim);
  std::fflush(stdout);
}

// Runs the callable once and returns fractional milliseconds, so steps shorter than one
// millisecond still show.
double TimeMs(const std::function<void()> &Run)
{
  QElapsedTimer timer;
  timer.start();
  Run();
  return double(timer.nsecsElapsed()) / 1e6;
}

// Artists with varied initials, 7 or 8 albums each, 500 folders spread over two mount points.
void Generate(TAdoConnection &Connection, int Count)
{
  // The tracks are attached to the lowest volume id already in the table, so the schema has to be
  // set up before this runs.
  const int volume = Connection.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes")).toInt();
  const int artists = 2000;
  const int albums = 15000;
  static const char *const kSyllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "to",
                                           "vi", "be", "da", "fe", "go", "ha"};
  // One transaction spans all the inserts; committing row by row would make generating several
  // hundred thousand rows far slower.
  TAdoTransaction transaction(Connection);
  for (int a = 0; a < artists; ++a) {
    // Artist 27 becomes "Blomi 27": letter 27 % 26 = 1, syllables 27 % 13 = 1 and 27 / 13 = 2. The
    // number at the end keeps names unique where letter and syllables repeat.
    QString name = QString(QChar('A' + a % 26)) + QLatin1String(kSyllables[a % 13]) +
                   QLatin1String(kSyllables[(a / 13) % 13]) + QStringLiteral(" %1").arg(a);
    Connection.Execute(
        QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortorder, IsArtist) VALUES (?, ?, ?, 1)"),
        {a + 1, name, name});
  }
  for (int b = 0; b < albums; ++b)
    Connection.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName) VALUES (?, ?)"),
                       {b + 1, QStringLiteral("Album %1").arg(b)});
  // Genre, item type and song length are constants in the text, so the value list below has eleven
  // entries, in the order of the question marks.
  const QString insert =
      QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, rating, path, filename, artist, title, "
                     "album, genre, recyear, "
                     "file_timestamp, ItemType, songlength) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'Rock', ?, ?, 0, 200)");
  // The artist column of a track row stays empty; this link row is what ties the track to its
  // artist.
  const QString link =
      QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (?, ?, '', 0)");
  for (int i = 0; i < Count; ++i) {
    // Spreads the tracks evenly in runs, so neighbouring rows share an album. The product needs 64
    // bits: 200,000 tracks times 15,000 albums is about 3 billion, beyond an int. With 200,000
    // tracks, row 96,800 gets album 7260, artist 968 and folder 260, which lies on disk2.
    const int album = int(qint64(i) * albums / Count);
    const int artist = album * artists / albums;
    const int folder = album % 500;
    const QString path =
        QStringLiteral("/bench/%1/Folder %2/Album %3").arg(folder < 250 ? "disk1" : "disk2").arg(folder).arg(album);
    // The day stops at 28 so that the date exists in every month; the years run from 2000 to 2019.
    const QDateTime stamp(QDate(2000 + i % 20, 1 + i % 12, 1 + i % 28), QTime(12, 0));
    Connection.Execute(insert, {i + 1, volume, album + 1, (i * 51) % 256, path, QStringLiteral("%1.mp3").arg(i),
                                QString(), QStringLiteral("Title %1").arg(i), QStringLiteral("Album %1").arg(album),
                                1970 + i % 50, TVXAClassHelper::DateTimeToFileDate(stamp)});
    // Artist, album and track ids start at 1 while the loops count from 0, hence the added ones
    // here and in the track row.
    Connection.Execute(link, {artist + 1, i + 1});
  }
  transaction.Commit();
}

// Fills one database, opens it as a collection and measures the tree on it. Returns 1 if the
// collection cannot be opened or the artist's filter yields no rows, otherwise 0. The SQLite file
// must already have its tables; for MariaDB they are created here.
int Run(const char *Engine, const TAdoConnectionInfo &Info, int Count)
{
  TMemoryDatabaseSession session;
  session.SetConnectionInfo(Info);
  TMemoryDatabaseSettings settings;
  {
    // Lives in its own block, so the generating connection is closed before the collection opens
    // the same database.
    TAdoConnection generate(Info);
    if (Info.Engine == TAdoEngine::MySQL) {
      TDBCreatorSQL::CreateTables(3, generate);
      TDBCreatorSQL::CreateIndexes(3, generate, false);
    }
    Generate(generate, Count);
    // The statistics a collection has after an adding job: the program's own upkeep on the file
    // database, the server's ANALYZE on MariaDB. Without them SQLite walks every track link for
    // one initial.
    const bool statistics = qEnvironmentVariableIsEmpty("LUMORA_BENCH_NO_ANALYZE");
    if (statistics && Info.Engine == TAdoEngine::MySQL)
      generate.Execute(QStringLiteral(
          "ANALYZE TABLE tblDetail, tblArtists, tblArtist_x_Detail, tblAlbums, tblVolumes, tblLibraries"));
    else if (statistics)
      KeepPlannerStatistics(generate);
  }
  // The settings must name the database before ConnectDBE, because the collection is opened
  // through them with an empty argument.
  benchcollection::PointSettingsAt(settings, Info);
  TLumoraDataModule collection(settings, session);
  if (!collection.ConnectDBE(QString())) {
    std::printf("%s: the collection could not be opened\n", Engine);
    return 1;
  }
  // Type 3 stands for the MySQL engine, the same number that is passed when its tables are
  // created; SQLite is 1.
  TLumoraSession::GetSession()->SetDatabaseType(Info.Engine == TAdoEngine::MySQL ? 3 : 1);
  TCustomBrowserViewFrame::TServices services;
  services.Collection = &collection;
  auto *view = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TCustomBrowserViewFrame>(true, services);
  view->resize(400, 800);
  view->show();
  // Handles the events pending from showing the view, so that they do not fall into the first
  // measurement.
  QApplication::processEvents();
  using TItem = TCustomBrowserViewFrame::TItem;
  const auto expand = [&](TItem *Node) { return TimeMs([&] { view->ExpandNode(Node); }); };

  // Each expansion is timed on a fresh tree three times and the best is reported: the first run
  // after generating the rows also pays for reading them into the caches.
  const auto best = [&](const std::function<TItem *()> &Find) {
    // Negative means that no round has been timed yet.
    double fastest = -1;
    for (int round = 0; round < 3; ++round) {
      // Rebuilding in every round gives each expansion a tree that has not been opened. The node
      // is looked up afterwards, since one from an earlier round belongs to the previous tree, and
      // the lookup stays outside the timed part.
      view->RebuildTree();
      TItem *node = Find();
      if (!node)
        return -1.0;
      const double ms = expand(node);
      if (fastest < 0 || ms < fastest)
        fastest = ms;
    }
    return fastest;
  };
  // Opens the root first, because its children are read from the expanded node. When used with
  // best, that expansion is not counted, so only the child's own is timed.
  const auto firstChild = [&](int Root) -> TItem * {
    TItem *root = view->FindRoot(Root);
    if (!root || !view->ExpandNode(root) || root->Children.empty())
      return nullptr;
    return root->Children.front().get();
  };
  Report(Engine, "expand the artists root (initials)", best([&] { return view->FindRoot(70); }), "ms", "< 150");
  Report(Engine, "expand one initial (its artists)", best([&] { return firstChild(70); }), "ms", "< 150");
  Report(Engine, "expand the folder branch (drives)", best([&] { return view->FindRoot(69); }), "ms", "< 150");
  Report(Engine, "expand one drive (its folders)", best([&] { return firstChild(69); }), "ms", "< 150");
  Report(Engine, "expand the date-added years", best([&] { return view->FindRoot(80); }), "ms", "< 150");

  // The node pointers taken from here on belong to this tree. They stay in use until the selection
  // before the refresh, so no further RebuildTree may come in between.
  view->RebuildTree();
  TItem *artists = view->FindRoot(70);
  TItem *initial = firstChild(70);
  if (initial)
    view->ExpandNode(initial);
  TItem *artist = initial && !initial->Children.empty() ? initial->Children.front().get() : nullptr;
  // Declared outside the timed lambda because the return value of Run depends on it.
  int rows = 0;
  // Covers building the condition, opening the query and stepping through the rows. Without an
  // artist nothing is read, rows stays 0 and Run reports failure.
  const double filter = TimeMs([&] {
    if (!artist)
      return;
    TSqlCondition condition;
    TQueryLimiter options;
    bool complete = false;
    // The flag filled in here is handed on to BuildTrackListSql together with the condition, so
    // the two calls belong together in this order.
    view->BuildNodeFilter(artist, condition, options, true, complete, {});
    const TSqlCondition sql = TCustomBrowserViewFrame::BuildTrackListSql(condition, complete);
    TAdoDataSet data(collection.DBEConnection());
    data.Open(sql.Text(), sql.Values());
    // Stops at 200 rows. With 200,000 tracks an artist has about 100, so the end of the data comes
    // first; the limit matters from roughly 400,000 tracks.
    for (; !data.Eof() && rows < 200; data.Next())
      ++rows;
  });
  Report(Engine, "one artist's node filter, first 200 rows", filter, "ms", "-");

  // The same on the program's own path: the artist selected in the tree fills the track list,
  // timed to its first painted rows, best of three artists.
  if (initial && !initial->Children.empty()) {
    TDBEContainerServices lists;
    // Captures the local session by reference, so these services must not stay installed after Run
    // returns.
    lists.ConnectionInfo = [&session] { return session.GetConnectionInfo(); };
    TVXADBEContainer::InstallServices(lists);
    TDatabaseBrowserFileListView::TServices listServices;
    listServices.Collection = &collection;
    auto *list =
        TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TDatabaseBrowserFileListView>(true, listServices);
    list->resize(1000, 800);
    list->show();
    QApplication::processEvents();
    // The round number is used as an index into the initial's artists, so there can be no more
    // rounds than artists.
    const int picks = int(std::min<size_t>(3, initial->Children.size()));
    const benchfirstpaint::TFillTimes selected = benchfirstpaint::FillTimes(
        *list, [&](int Round) { view->SelectNode(initial->Children[size_t(Round)].get()); }, picks);
    Report(Engine,
           QStringLiteral("an artist selected: first painted rows (%1 rows)").arg(selected.Rows).toUtf8().constData(),
           selected.FirstRows, "ms", "<= 50");
    // The list goes first, then the empty services replace those that refer to this run's session.
    delete list;
    TVXADBEContainer::InstallServices({});
  }

  // 300 open nodes: the initials and as many artists as it takes.
  int open = 0;
  for (const auto &letter : artists->Children) {
    view->ExpandNode(letter.get());
    ++open;
  }
  for (const auto &letter : artists->Children)
    for (const auto &name : letter->Children)
      if (open < 300) {
        view->ExpandNode(name.get());
        ++open;
      }
  // Selects the last artist under the last initial, so the refresh is timed with a selection deep
  // in the tree.
  if (!artists->Children.empty() && !artists->Children.back()->Children.empty())
    view->SelectNode(artists->Children.back()->Children.back().get());
  // The tree is deliberately not rebuilt between these rounds, since the open nodes are what is
  // being measured; the fastest of three counts.
  double refresh = -1;
  for (int round = 0; round < 3; ++round) {
    const double ms = TimeMs([&] { view->RefreshAction(); });
    if (refresh < 0 || ms < refresh)
      refresh = ms;
  }
  Report(Engine, QStringLiteral("refresh with %1 open nodes").arg(open).toUtf8().constData(), refresh, "ms", "< 1000");
  // The view was given a pointer to the local collection, so it has to go before the collection
  // does.
  delete view;
  return rows > 0 ? 0 : 1;
}

} // namespace

} // namespace MusicLibraryBench_cpp

int main(int argc, char **argv)
{
  using namespace MusicLibraryBench_cpp;
  QTemporaryDir folder;
  // Comes before QApplication so that the application object already starts with the throwaway
  // home.
  benchhome::UseThrowawayHome(folder);
  QApplication app(argc, argv);
  CreateL2Global({QStringLiteral("lumorastudio")});
  TLumoraBrowserEventManager::Create();
  TLumoraApplicationEventManager::Create();
  // Text that is not a number gives 0. No tracks are generated then, and the run ends with status
  // 1.
  const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
  // LUMORA_BENCH_KEEP names a file that gets a copy of the generated SQLite collection (to read
  // the query plans).
  const QString keep = qEnvironmentVariable("LUMORA_BENCH_KEEP");
  // These two paths must match the ones Generate writes, as the folder branch is measured by
  // drive. The override declares them as fixed drives, so the folders need not exist on the
  // machine.
  LumoraDrives::OverrideDrive(QStringLiteral("/bench/disk1"), LumoraDrives::TDriveKind::Fixed, true);
  LumoraDrives::OverrideDrive(QStringLiteral("/bench/disk2"), LumoraDrives::TDriveKind::Fixed, true);

  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = folder.filePath(QStringLiteral("collection.sqlite"));
  // Creates the file with its tables; Run adds only rows on the SQLite side.
  CreateNewDatabase(info.FileName);
  int result = Run("SQLite", info, count);
  // Done after Run has closed its connections. QFile::copy does not overwrite, so an existing file
  // of that name is left as it is.
  if (!keep.isEmpty())
    QFile::copy(info.FileName, keep);
  // Skipped when no scratch server database is available. Combining the results with a bitwise or
  // keeps a failure of the SQLite half in the exit status.
  if (const auto server = FreshScratchServerDatabase(QStringLiteral("lumora_bench_musiclibrary")))
    result |= Run("MariaDB", *server, count);
  // Released in the reverse order of their creation.
  TLumoraApplicationEventManager::Free();
  TLumoraBrowserEventManager::Free();
  FreeL2Global();
  return result;
}
