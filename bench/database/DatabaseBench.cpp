// Times a generated collection of 200,000 tracks: creating it in batches of 200 rows inside
// transactions, the artist list, one artist's tracks and a smart-playlist query (genre and year
// range, random order, 100 rows). Prints one line per measurement.
//
//   bench_database [TRACKS]        SQLite in a temporary folder; MariaDB too when
//                                  LUMORA_TEST_MYSQL_SOCKET names the scratch server's socket.

#include "bench/BenchScratchServer.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "database/schema/UpgradeDataModule.h"
#include "platform/AdoDataSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace DatabaseBench_cpp {

namespace {

// Rows in one transaction, and also the smallest track count main accepts.
constexpr int kBatch = 200;
// Query looks for "Artist 1234", so this must not drop below 1,234 if that query is to find rows.
constexpr int kArtists = 4000;
constexpr int kAlbumsPerArtist = 5;
// Fill draws an index with bounded(16), so the count there has to change together with this list.
// The smart playlist query asks for "Trance" by name.
const char *const kGenres[] = {"Deep House", "Trance",  "Hard Rock", "Bebop",     "Delta Blues", "Reggae",
                               "Synthpop",   "Ambient", "Country",   "Classical", "Hip-Hop",     "Soul",
                               "Techno",     "Punk",    "Folk",      "Salsa"};

// The engine name leads each line because the same measurements can be printed for two servers.
// The flush shows each one as soon as it is done.
void Report(const char *Engine, const char *What, double Ms, const QString &Extra = {})
{
  std::printf("%-8s %-34s %10.2f ms %s\n", Engine, What, Ms, Extra.toUtf8().constData());
  std::fflush(stdout);
}

// This process's CPU time: on a shared, loaded machine the wall clock says little about our own cost.
double CpuMs()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Fills a new database in two timed steps, first artists and albums, then tracks. The fixed seed
// gives both engines the same random values, so their figures compare like with like. tblVolumes
// must already hold a row, since the tracks refer to its lowest ID.
void Fill(TAdoConnection &C, const char *Engine, int Tracks)
{
  QRandomGenerator random(2007);
  QElapsedTimer timer;
  timer.start();
  {
    // This single transaction covers all artists and albums; only the tracks are committed in
    // batches.
    TAdoTransaction transaction(C);
    TAdoCommand artist(C);
    TAdoCommand album(C);
    for (int a = 1; a <= kArtists; ++a) {
      artist.Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistSortorder) VALUES (?, ?)"),
                     {QStringLiteral("Artist %1").arg(a), QStringLiteral("Artist %1").arg(a)});
      for (int b = 1; b <= kAlbumsPerArtist; ++b)
        album.Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist) VALUES (?, ?)"),
                      {QStringLiteral("Album %1-%2").arg(a).arg(b), QStringLiteral("Artist %1").arg(a)});
    }
    transaction.Commit();
  }
  Report(Engine, "artists and albums", timer.nsecsElapsed() / 1e6,
         QStringLiteral("(%1 artists, %2 albums)").arg(kArtists).arg(kArtists * kAlbumsPerArtist));

  const qint64 volume = C.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes")).toLongLong();
  // Album IDs are worked out from the first one instead of being looked up, which relies on the
  // server numbering the inserts consecutively. Artist 3 with album index 2 gives firstAlbum + 2 *
  // 5 + 2, the thirteenth album inserted, "Album 3-3".
  const qint64 firstAlbum = C.ExecuteScalar(QStringLiteral("SELECT MIN(Album_ID) FROM tblAlbums")).toLongLong();
  TAdoCommand insert(C);
  // The text is set once and only the parameters change from row to row. Their order must follow
  // the fifteen columns named here.
  insert.CommandText =
      QStringLiteral("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, artist, title, album, genre, "
                     "recyear, songlength, filesize, "
                     "bitrate, current_track, rating, AddedDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // One moment is shared by all tracks, so the clock is not read for each row.
  const QDateTime added = QDateTime::currentDateTime();
  timer.restart();
  const double cpuStart = CpuMs();
  for (int start = 0; start < Tracks; start += kBatch) {
    TAdoTransaction transaction(C);
    for (int i = start; i < std::min(Tracks, start + kBatch); ++i) {
      // Tracks go round the artists, and an artist's next album starts after each full round:
      // track 9,000 belongs to artist 1,001 and album index 2. With 200,000 tracks every artist
      // has 50, ten in each album.
      const int artist = 1 + i % kArtists;
      const int albumIndex = (i / kArtists) % kAlbumsPerArtist;
      // The rating takes one of six steps from 0 to 255, 51 apart, and the years run from 1960 to
      // 2019.
      insert.Parameters = {volume,
                           firstAlbum + (artist - 1) * kAlbumsPerArtist + albumIndex,
                           QStringLiteral("/music/Artist %1/Album %1-%2").arg(artist).arg(albumIndex + 1),
                           QStringLiteral("%1 - Track %2.mp3").arg(i).arg(i % 12 + 1),
                           QStringLiteral("Artist %1").arg(artist),
                           QStringLiteral("Track %1").arg(i),
                           QStringLiteral("Album %1-%2").arg(artist).arg(albumIndex + 1),
                           QString::fromLatin1(kGenres[random.bounded(16)]),
                           1960 + random.bounded(60),
                           120 + random.bounded(300),
                           3000000 + random.bounded(8000000),
                           320,
                           i % 12 + 1,
                           random.bounded(6) * 51,
                           added};
      insert.Execute();
    }
    transaction.Commit();
  }
  const double ms = timer.nsecsElapsed() / 1e6;
  // With MariaDB this leaves out the server's own work, which happens in another process; for
  // SQLite the database engine runs in this process and is included.
  const double cpu = CpuMs() - cpuStart;
  // 200,000 tracks in 4,000 ms would print as 50,000 rows/s.
  Report(Engine, "tracks in batches of 200", ms,
         QStringLiteral("(%1 rows/s; this process's CPU %2 ms, %3 rows/s)")
             .arg(qRound64(Tracks / (ms / 1000.0)))
             .arg(qRound64(cpu))
             .arg(qRound64(Tracks / (cpu / 1000.0))));
}

// Calls f five times and returns the shortest time in milliseconds, which is the run least
// disturbed by other load. f hands its result out through what it captures, so the caller sees the
// last run's value.
template <typename F> double Best(F f)
{
  double best = 1e300;
  for (int run = 0; run < 5; ++run) {
    QElapsedTimer timer;
    timer.start();
    f();
    best = std::min(best, timer.nsecsElapsed() / 1e6);
  }
  return best;
}

// Steps through the whole result instead of asking for a count, so fetching every row is part of
// the measured time.
int CountRows(TAdoConnection &C, const QString &Sql, const QVariantList &Params)
{
  TAdoDataSet data(C);
  data.Open(Sql, Params);
  int rows = 0;
  for (; !data.Eof(); data.Next())
    ++rows;
  return rows;
}

// Expects the tables as Fill leaves them. Each measurement prints its row count too, which shows
// whether the query found what it should: one artist has 50 tracks in a collection of 200,000.
void Query(TAdoConnection &C, const char *Engine)
{
  int rows = 0;
  double ms = Best([&] {
    rows = CountRows(C, QStringLiteral("SELECT Artist_ID, ArtistName FROM tblArtists ORDER BY ArtistName"), {});
  });
  Report(Engine, "artist list", ms, QStringLiteral("(%1 rows)").arg(rows));
  ms = Best([&] {
    rows = CountRows(C,
                     QStringLiteral("SELECT Detail_ID, path, filename, title, album FROM tblDetail WHERE artist = ? "
                                    "ORDER BY album, current_track"),
                     {QStringLiteral("Artist 1234")});
  });
  Report(Engine, "one artist's tracks", ms, QStringLiteral("(%1 rows)").arg(rows));
  // The two engines spell the random function differently. It is inserted into the SQL text
  // because a function call cannot be passed as a bound parameter.
  const QString random = C.Engine() == TAdoEngine::MySQL ? QStringLiteral("RAND()") : QStringLiteral("random()");
  ms = Best([&] {
    // One genre of sixteen and 16 years of sixty leave roughly 3,300 of 200,000 tracks, which the
    // engine must put in random order before it can return the first 100.
    rows = CountRows(
        C,
        QStringLiteral("SELECT Detail_ID, path, filename FROM tblDetail WHERE genre = ? AND recyear BETWEEN ? AND ? "
                       "ORDER BY %1 LIMIT 100")
            .arg(random),
        {QStringLiteral("Trance"), 1980, 1995});
  });
  Report(Engine, "smart playlist (genre, years, random)", ms, QStringLiteral("(%1 rows)").arg(rows));
}

} // namespace

} // namespace DatabaseBench_cpp

int main(int argc, char **argv)
{
  using namespace DatabaseBench_cpp;
  QCoreApplication app(argc, argv);
  // Text that is no number converts to 0 and is raised to 200, as is any smaller count, so the
  // bench runs at least one full batch.
  const int tracks = argc > 1 ? std::max(kBatch, QString::fromLocal8Bit(argv[1]).toInt()) : 200000;
  QTemporaryDir dir;
  try {
    const QString file = dir.filePath(QStringLiteral("bench.sqlite"));
    CreateNewDatabase(file);
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = file;
    TAdoConnection sqlite(info);
    Fill(sqlite, "SQLite", tracks);
    // Collects the planner's statistics once the tables are full, so the queries are planned for
    // their real size.
    sqlite.Execute(QStringLiteral("ANALYZE"));
    Query(sqlite, "SQLite");

    // Without a scratch server the bench ends here successfully, with the SQLite figures alone.
    const std::optional<TAdoConnectionInfo> scratch = FreshScratchServerDatabase(QStringLiteral("lumora_bench"));
    if (!scratch)
      return 0;
    TAdoConnectionInfo server = *scratch;
    {
      // Closed at the end of this block, before the database it uses is dropped.
      TAdoConnection mysql(server);
      TDBCreatorSQL::CreateTables(3, mysql);
      TDBCreatorSQL::CreateIndexes(3, mysql, false);
      Fill(mysql, "MariaDB", tracks);
      mysql.Execute(QStringLiteral("ANALYZE TABLE tblDetail, tblArtists"));
      Query(mysql, "MariaDB");
    }
    // With the name cleared, the connection below selects no database, so it does not depend on
    // the one it is about to drop.
    server.DatabaseName.clear();
    TAdoConnection admin(server);
    admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS lumora_bench"));
  } catch (const EAdoError &e) {
    std::fprintf(stderr, "bench_database: %s\n", e.what());
    return 1;
  }
  return 0;
}
