// Converting a database of the previous version: items per second end to end (aim: at least
// 5,000) beside the time sqlite3 takes to import the same item rows from CSV in one transaction.

#include "bench/BenchScratchServer.h"
#include "database/connection/RegLumoraDatabaseSettings.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "management/jobs/DatabaseManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace DbConvertBench_cpp {

namespace {

// Rebuilds the old version's empty tables from the SQL fixture; a missing fixture throws, and
// nothing in this program catches it.
void LoadSchema(TAdoConnection &C)
{
  QFile file(QStringLiteral(LUMORA_SCHEMA_2_0));
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("the schema fixture is missing");
  // A statement ends at a semicolon that closes its line, so a semicolon in the middle of a line
  // does not cut one in two.
  for (const QString &statement : QString::fromUtf8(file.readAll()).split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
    QString sql;
    // The lines are joined with spaces into one, where a leading "--" line left in place would
    // comment out everything after it.
    for (const QString &line : statement.split(QLatin1Char('\n')))
      if (!line.startsWith(QStringLiteral("--")))
        sql += line + QLatin1Char(' ');
    // Only the tables: the rows are generated.
    if (sql.trimmed().startsWith(QLatin1String("CREATE")))
      C.Execute(sql.trimmed());
  }
  // The fixture's own INSERT statements were skipped above, so the version row has to be written
  // here.
  C.Execute(QStringLiteral("INSERT INTO tblVersion (version) VALUES ('2.0')"));
}

// Generated rows, many to a statement; the texts are the benchmark's own.
void Fill(TAdoConnection &C, const QString &Head, int Count, const std::function<QString(int)> &Row)
{
  QStringList rows;
  for (int i = 1; i <= Count; ++i) {
    rows << Row(i);
    // A statement goes out at 1,000 rows or at the last row: a Count of 2,500 gives statements of
    // 1,000, 1,000 and 500 rows. A Count of 0 runs none.
    if (rows.size() == 1000 || i == Count) {
      C.Execute(Head + rows.join(QLatin1Char(',')));
      rows.clear();
    }
  }
}

} // namespace

} // namespace DbConvertBench_cpp

int main(int argc, char **argv)
{
  using namespace DbConvertBench_cpp;
  QCoreApplication app(argc, argv);
  // The floor of 1,000 also catches text that atoi reads as 0, and keeps the divisors below above
  // zero: 1,000 items still give 50 artists and 100 albums.
  const int items = argc > 1 ? std::max(1000, atoi(argv[1])) : 100000;
  // Without a scratch server the benchmark is skipped and ends with success, not with an error.
  const auto server = FreshScratchServerDatabase(QStringLiteral("lumora_bench_dbconvert"));
  if (!server)
    return 0;
  QTemporaryDir temp;
  // From here on this process and the sqlite3 child see the temporary folder as their runtime
  // directory; it is removed with temp.
  qputenv("XDG_RUNTIME_DIR", temp.path().toUtf8());
  {
    // This connection lives only in the block, so it is gone before the import starts. The IDs
    // written below count on the new tables numbering their rows from 1.
    TAdoConnection source(*server);
    LoadSchema(source);
    source.Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Bench')"));
    source.Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (1, 'Bench volume')"));
    Fill(source, QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistSortorder) VALUES "), items / 20,
         [](int i) { return QStringLiteral("('Artist %1', 'Artist %1')").arg(i); });
    Fill(source, QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist) VALUES "), items / 10,
         [](int i) { return QStringLiteral("('Album %1', 'Artist %2')").arg(i).arg(i / 2 + 1); });
    Fill(source,
         QStringLiteral(
             "INSERT INTO tblDetail (Volume_ID, Album_ID, Artist_ID, path, filename, artist, title, genre) VALUES "),
         items, [items](int i) {
           // The modulo spreads the items over the existing IDs. With 100,000 items, item 12,345
           // gets album 2,346 and artist 2,346, and item 100,000 wraps round to 1 for both.
           return QStringLiteral("(1, %1, %2, '/music/album %1/', 'track %3.mp3', 'Artist %2', 'Title %3', 'Pop')")
               .arg(i % (items / 10) + 1)
               .arg(i % (items / 20) + 1)
               .arg(i);
         });
    Fill(source,
         QStringLiteral("INSERT INTO tblHistory (Detail_ID, history_year, history_month, history_day, history_hour, "
                        "history_minute, "
                        "history_second) VALUES "),
         items / 2, [](int i) {
           // Every second item gets one play, and i * 2 stays within the item IDs. Play 13 belongs
           // to item 26 on day 14 of month 2; days stop at 28, so the date exists in every month.
           return QStringLiteral("(%1, 2006, %2, %3, 12, 0, 0)").arg(i * 2).arg(i % 12 + 1).arg(i % 28 + 1);
         });
  }

  TAdoConnectionInfo target;
  target.Engine = TAdoEngine::SQLite;
  target.FileName = temp.path() + QStringLiteral("/collection.sqlite");
  // The file gets its schema before the connection below opens it, and the session is given the
  // same connection details.
  CreateNewDatabase(target.FileName);
  TAdoConnection main(target);
  TMemoryDatabaseSession session;
  session.SetConnectionInfo(target);
  TManagementDataModule management(main, session);
  TDatabaseManagementDataModule module(&main, &management);
  TDatabaseManagementDataModule::TSource source;
  source.SourceType = 3;
  source.ServerOrFile = server->HostName;
  source.DatabaseName = server->DatabaseName;
  source.UserName = server->UserName;
  QStringList log;
  QElapsedTimer timer;
  // Where the time goes: the upgrade of the source, then each table copied.
  QString step = QStringLiteral("upgrade of the source");
  double stepStart = 0;
  // Called with the name of the step about to begin, it prints the one that just ended. Steps
  // under 50 ms are left out, and their time is not added to the next one because stepStart moves
  // on regardless.
  const auto endStep = [&](const QString &Next) {
    const double now = timer.nsecsElapsed() / 1e6;
    if (now - stepStart >= 50)
      std::printf("  %-28s %8.2f s\n", qPrintable(step), (now - stepStart) / 1000.0);
    step = Next;
    stepStart = now;
  };
  module.BeforeCopyStep = endStep;
  // endStep reads this timer by reference, and stepStart is still 0, so the first step is measured
  // from here.
  timer.start();
  module.ImportLumoraDB(source, log);
  // No further step follows the last one, so an empty name closes it and gets it printed.
  endStep(QString());
  const double ms = timer.nsecsElapsed() / 1e6;
  // The rate is worked out from the rows that reached the target, not from the number asked for,
  // so a partial copy does not look faster than it was.
  const int rows = main.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt();
  std::printf("conversion (upgrade from 2.0 and copy): %.0f items/s (%d items in %.2f s; aim: at least 5,000/s)\n",
              rows * 1000.0 / ms, rows, ms / 1000.0);
  // Only the first message is printed, and value(0) gives an empty string when the row count alone
  // is wrong. The run goes on to the peer either way.
  if (!log.isEmpty() || rows != items)
    std::printf("unexpected: %d rows; %s\n", rows, qPrintable(log.value(0)));

  // The peer: sqlite3 importing the same item rows from CSV in one transaction.
  const QString csv = temp.path() + QStringLiteral("/items.csv");
  {
    // The block closes the file, which writes out its buffer before sqlite3 reads it.
    QFile out(csv);
    if (!out.open(QIODevice::WriteOnly))
      return 1;
    QByteArray text;
    // Same album and artist numbers as in the source rows. No value contains a comma or a quote,
    // so the fields need no CSV quoting.
    for (int i = 1; i <= items; ++i)
      text += QStringLiteral("%1,%2,/music/album %2/,track %3.mp3,Artist %4,Title %3,Pop\n")
                  .arg(1)
                  .arg(i % (items / 10) + 1)
                  .arg(i)
                  .arg(i % (items / 20) + 1)
                  .toUtf8();
    out.write(text);
  }
  const QString peer = temp.path() + QStringLiteral("/peer.sqlite");
  // The peer fills tblDetail in a database made by the same call as the conversion's target.
  CreateNewDatabase(peer);
  QProcess sqlite;
  sqlite.start(QStringLiteral("sqlite3"), {peer});
  // Waiting here keeps the start of the process out of the measured time, as is the writing of the
  // CSV file.
  sqlite.waitForStarted();
  timer.start();
  // The rows land in a temporary table first because the CSV has fewer columns than tblDetail; the
  // INSERT then names the ones it fills.
  sqlite.write(QStringLiteral("CREATE TEMP TABLE items (v, a, p, f, ar, t, g);\nBEGIN;\n.mode csv\n.import %1 items\n"
                              "INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, artist, title, genre) "
                              "SELECT v, a, p, f, ar, t, g "
                              "FROM items;\nCOMMIT;\n.quit\n")
                   .arg(csv)
                   .toUtf8());
  // Closing the channel gives sqlite3 the end of its input; the wait after it has no time limit,
  // so a large import is not cut off.
  sqlite.closeWriteChannel();
  sqlite.waitForFinished(-1);
  const double peerMs = timer.nsecsElapsed() / 1e6;
  std::printf("sqlite3 .import of the item rows: %.0f items/s (%.2f s); the conversion takes %.1f times as long\n",
              items * 1000.0 / peerMs, peerMs / 1000.0, ms / peerMs);
  return 0;
}
