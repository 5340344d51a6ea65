// Times five smart playlists over a generated collection: each condition rendered by the query
// model, executed and its detail ids fetched (best of five runs), printed beside the sqlite3 shell
// running the same statement with ".timer on".
//
//   bench_query [TRACKS]

#include "bench/BenchScratchServer.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoDataSet.h"
#include "viewkit/query/QueryControllerUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace QueryBench_cpp {

namespace {

// Fill picks an index with bounded(8), so that bound must change with the number of names here.
const char *const kGenres[] = {"Jazz", "Rock", "Pop", "Blues", "Soul", "Techno", "Folk", "Classical"};

void Fill(TAdoConnection &C, int Tracks)
{
  // The fixed seed gives both engines the same genres, lengths, sizes and ratings. The values are
  // drawn in the order of the braced list below, so inserting another random column changes the
  // ones after it.
  QRandomGenerator random(2007);
  TAdoCommand insert(C);
  insert.CommandText =
      QStringLiteral("INSERT INTO tblDetail (path, filename, artist, title, album, genre, songlength, filesize, "
                     "rating, AddedDate, LastPlayed) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  const QDateTime now = QDateTime::currentDateTime();
  // Commits in batches of 500 rows, the last one cut short by std::min: 1,200 tracks are written
  // as 500, 500 and 200.
  for (int start = 0; start < Tracks; start += 500) {
    TAdoTransaction transaction(C);
    for (int i = start; i < std::min(Tracks, start + 500); ++i) {
      // Track 4123 lies in /music/123/, is by Artist 123 and belongs to Album 4123. Path and
      // artist use the same remainder, so a folder holds one artist. Ratings are multiples of 25
      // from 0 to 250, and LastPlayed lies a whole number of hours back, less than 400 days.
      insert.Parameters = {QStringLiteral("/music/%1/").arg(i % 4000),
                           QStringLiteral("%1.mp3").arg(i),
                           QStringLiteral("Artist %1").arg(i % 4000),
                           QStringLiteral("Track %1 Miles").arg(i),
                           QStringLiteral("Album %1").arg(i % 20000),
                           QString::fromLatin1(kGenres[random.bounded(8)]),
                           120 + random.bounded(300),
                           qint64(1000000) + random.bounded(1 << 30),
                           random.bounded(11) * 25,
                           now.addDays(-random.bounded(2000)),
                           now.addSecs(-qint64(random.bounded(400 * 24)) * 3600)};
      insert.Execute();
    }
    transaction.Commit();
  }
}

using TMaker = std::function<std::unique_ptr<TAbstractQueryField>()>;

// Returns makers instead of finished fields, because a field is handed over to a controller as a
// unique_ptr. Calling the maker gives the caller a new field to give away.
std::vector<std::pair<const char *, TMaker>> Playlists()
{
  return {
      {"text contains",
       [] {
         // Titles read "Track N Miles", so the text matches each N ending in 99: 2,000 of 200,000
         // tracks.
         auto f = std::make_unique<TTextQueryField>();
         f->FieldName = QStringLiteral("tblDetail.title");
         f->Value = QStringLiteral("99 Miles");
         return std::unique_ptr<TAbstractQueryField>(std::move(f));
       }},
      {"rating between",
       [] {
         auto f = std::make_unique<TRatingQueryField>();
         f->FieldName = QStringLiteral("tblDetail.rating");
         f->Op = 4;
         f->Value1 = 8;
         f->Value2 = 10;
         return std::unique_ptr<TAbstractQueryField>(std::move(f));
       }},
      {"last played in the last 90 days",
       [] {
         // LastPlayed is spread evenly over 400 days, so a window of 90 days covers a little under
         // a quarter of the rows.
         auto f = std::make_unique<TDateQueryField>();
         f->FieldName = QStringLiteral("tblDetail.LastPlayed");
         f->Op = 9;
         f->Period = 4;
         f->PeriodComparison = 3;
         return std::unique_ptr<TAbstractQueryField>(std::move(f));
       }},
      {"weekday",
       [] {
         auto f = std::make_unique<TDateQueryField>();
         f->FieldName = QStringLiteral("tblDetail.LastPlayed");
         f->Op = 7;
         f->Weekday = 0;
         return std::unique_ptr<TAbstractQueryField>(std::move(f));
       }},
      {"size at least",
       [] {
         auto f = std::make_unique<TSizeQueryField>();
         f->FieldName = QStringLiteral("tblDetail.filesize");
         f->Op = 2;
         f->Value1 = 900;
         f->Unit = 2;
         return std::unique_ptr<TAbstractQueryField>(std::move(f));
       }},
  };
}

// The sqlite3 shell's own time for the statement ("Run Time: real 0.123 ..."), in milliseconds.
double ShellMs(const QString &File, const QString &Sql)
{
  // The result is -1 if the shell cannot be started or prints no time, and Run prints that number
  // as it stands.
  QProcess shell;
  shell.start(QStringLiteral("sqlite3"), {File});
  if (!shell.waitForStarted())
    return -1;
  // The selected rows go to /dev/null, while the timing line is read back from the shell's
  // standard output.
  shell.write((QStringLiteral(".output /dev/null\n.timer on\n") + Sql + QStringLiteral(";\n")).toUtf8());
  // The end of input makes the shell quit. Without it, waitForFinished would sit out its full 60
  // seconds.
  shell.closeWriteChannel();
  shell.waitForFinished(60000);
  // The shell reports seconds, so "real 0.123" becomes 123 milliseconds.
  const auto match = QRegularExpression(QStringLiteral("real ([0-9.]+)")).match(QString::fromUtf8(shell.readAll()));
  return match.hasMatch() ? match.captured(1).toDouble() * 1000 : -1;
}

// Prints one line per playlist with the best of five runs. The statement from the last run is then
// given to the shell, so both sides time the same text.
void Run(TAdoConnection &C, const char *Engine, const QString &SqliteFile)
{
  TQueryDialect dialect;
  // 3 is also the number main passes to TDBCreatorSQL for the server's tables; other engines get
  // 1.
  dialect.DatabaseType = C.Engine() == TAdoEngine::MySQL ? 3 : 1;
  // The driver belongs to the connection, so the dialect can be used only as long as C exists.
  dialect.Driver = C.Database().driver();
  for (const auto &[name, make] : Playlists()) {
    // A new controller for each playlist keeps the conditions from adding up.
    TQueryController controller;
    controller.AddField(make());
    double best = 1e300;
    int rows = 0;
    QString sql;
    for (int run = 0; run < 5; ++run) {
      QElapsedTimer timer;
      timer.start();
      // Rendering the condition lies inside the timed span, along with running the query and
      // reading the ids.
      sql = QStringLiteral("SELECT tblDetail.Detail_ID FROM tblDetail WHERE ") + controller.WhereClause(dialect, false);
      QSqlQuery query(C.Database());
      // Forward-only tells Qt that it need not keep rows already passed, which suits a single walk
      // through the result.
      query.setForwardOnly(true);
      query.exec(sql);
      // Reading all ids belongs to the measurement, because SQLite finds further rows while the
      // result is being stepped through.
      QList<int> ids;
      while (query.next())
        ids << query.value(0).toInt();
      rows = int(ids.size());
      best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    QString shell;
    // The MariaDB run passes no file, so its lines have no shell figure.
    if (!SqliteFile.isEmpty())
      shell = QStringLiteral("sqlite3 .timer %1 ms").arg(ShellMs(SqliteFile, sql), 0, 'f', 2);
    std::printf("%-8s %-32s %9.2f ms %7d ids  %s\n", Engine, name, best, rows, shell.toUtf8().constData());
    std::fflush(stdout);
  }
}

} // namespace

} // namespace QueryBench_cpp

int main(int argc, char **argv)
{
  using namespace QueryBench_cpp;
  QCoreApplication app(argc, argv);
  // At least 500 tracks are generated. Text that is not a number converts to 0 and therefore also
  // gives 500.
  const int tracks = argc > 1 ? std::max(500, QString::fromLocal8Bit(argv[1]).toInt()) : 200000;
  QTemporaryDir dir;
  try {
    const QString file = dir.filePath(QStringLiteral("bench.sqlite"));
    CreateNewDatabase(file);
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = file;
    {
      TAdoConnection sqlite(info);
      Fill(sqlite, tracks);
      // Statistics are gathered after the rows are in; run earlier, ANALYZE would describe empty
      // tables to the query planner.
      sqlite.Execute(QStringLiteral("ANALYZE"));
      Run(sqlite, "SQLite", file);
    }
    // Without a scratch server the program ends here successfully, with the SQLite figures alone.
    const std::optional<TAdoConnectionInfo> scratch = FreshScratchServerDatabase(QStringLiteral("lumora_bench_query"));
    if (!scratch)
      return 0;
    TAdoConnectionInfo server = *scratch;
    {
      TAdoConnection mysql(server);
      // The tables must exist before the indexes on them can be created.
      TDBCreatorSQL::CreateTables(3, mysql);
      TDBCreatorSQL::CreateIndexes(3, mysql, false);
      Fill(mysql, tracks);
      mysql.Execute(QStringLiteral("ANALYZE TABLE tblDetail"));
      Run(mysql, "MariaDB", QString());
    }
    // With the name cleared, the admin connection selects no database, and the benchmark's own
    // connection has been closed by the end of the block above. The drop then removes the database
    // from the server.
    server.DatabaseName.clear();
    TAdoConnection admin(server);
    admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS lumora_bench_query"));
  } catch (const std::exception &e) {
    std::fprintf(stderr, "bench_query: %s\n", e.what());
    return 1;
  }
  return 0;
}
