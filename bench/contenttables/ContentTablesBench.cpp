// Times the drop-down lists and autocorrect. Prints one line per measurement with its aim.
//
//   bench_contenttables [TRACKS]   the rebuild runs over a generated SQLite collection of TRACKS
//                                  tracks (200,000 unless given), beside the sqlite3 program
//                                  running the same 25 selects alone.

#include "core/app/AutoCorrectManagerUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "tageditor/fields/ComboContentManagerUnit.h"
#include "tageditor/fields/SyncComboThreadUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

#include <sys/resource.h>

namespace ContentTablesBench_cpp {

namespace {

// The flush makes each result appear as soon as it is measured, even when the output goes to a
// pipe. The temporary from toUtf8 lives until printf returns, so its pointer stays valid.
void Report(const char *What, double Ms, const QString &Extra = {})
{
  std::printf("%-44s %10.2f ms %s\n", What, Ms, Extra.toUtf8().constData());
  std::fflush(stdout);
}

// CPU times: on a shared, loaded machine the wall clock says little about the work itself.
double CpuMs()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// User plus system time of the child processes, in milliseconds. The system counts a child here
// only once it has ended and been waited for, so the second reading must follow waitForFinished;
// callers use the difference of two readings.
double ChildrenCpuMs()
{
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Takes Length numbers from the caller's generator, so with a fixed seed the generated data
// depends on the order and lengths of all earlier calls.
QString Word(QRandomGenerator &Random, int Length)
{
  QString word;
  for (int i = 0; i < Length; ++i)
    word += QChar(u'a' + Random.bounded(26));
  return word;
}

// Replaces the content of every value list, or of OnlyTable alone. Total is shared out by whole
// division: 100,000 over 29 lists gives 3,448 values each, 99,992 in all. The running number at
// the end of each value keeps the values of a list distinct.
void FillLists(TStandardDatabaseDataModule &System, int Total, const QString &OnlyTable = {})
{
  QRandomGenerator random(2007);
  const QStringList tables =
      OnlyTable.isEmpty() ? TStandardDatabaseDataModule::ValueListTables() : QStringList{OnlyTable};
  const int perTable = Total / int(tables.size());
  // One transaction spans all deletes and inserts; with a commit for each statement, SQLite would
  // spend most of the time on syncing the file.
  TAdoTransaction transaction(System.Connection());
  for (const QString &table : tables) {
    System.Connection().Execute(QStringLiteral("DELETE FROM %1").arg(table));
    for (int i = 0; i < perTable; ++i)
      System.AddValue(table, QStringLiteral("%1 %2 %3").arg(Word(random, 6), Word(random, 8)).arg(i));
  }
  transaction.Commit();
}

void BenchCache(const QString &Folder)
{
  TStandardDatabaseDataModule::CreateSystemDatabase(TStandardDatabaseDataModule::FileNameIn(Folder));
  TStandardDatabaseDataModule system(TSystemDatabaseOptions{Folder, {}, {}});
  FillLists(system, 100000);
  QElapsedTimer timer;
  timer.start();
  const double cpuStart = CpuMs();
  // Constructing the cache is the whole load being timed, so nothing else belongs between the
  // timer's start and the report.
  TContentCache cache(&system);
  Report("LoadAll, 100,000 values in 29 lists", timer.nsecsElapsed() / 1e6,
         QStringLiteral("(CPU %1 ms; aim: under 300 ms)").arg(CpuMs() - cpuStart, 0, 'f', 0));

  // Only the artists are replaced, the other lists keep their values. The cache still holds the
  // old artists until Reload.
  FillLists(system, 50000, QStringLiteral("tblArtists"));
  cache.Reload();
  QStringList artists;
  cache.GetContent(QStringLiteral("cn_artist"), artists);
  constexpr int kAdds = 2000;
  QRandomGenerator random(7);
  QStringList values;
  // The values are made before the timer restarts, so their generation is not measured. The "New"
  // prefix and the number keep them different from the stored artists and from each other.
  for (int i = 0; i < kAdds; ++i)
    values << QStringLiteral("New %1 %2").arg(Word(random, 10)).arg(i);
  timer.restart();
  for (const QString &value : values)
    cache.AddContent(QStringLiteral("cn_artist"), value);
  const double ms = timer.nsecsElapsed() / 1e6;
  // The figure is the average for one add: 500 ms for the 2,000 adds would print as 0.25 ms.
  Report("AddContent, one new value into 50,000", ms / kAdds,
         QStringLiteral("(%1 adds of %2 values: %3 ms; aim: under 1 ms each)")
             .arg(kAdds)
             .arg(artists.size())
             .arg(ms, 0, 'f', 1));
}

void BenchRebuild(const QString &Folder, int Tracks)
{
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = Folder + QStringLiteral("collection.sqlite");
  info.CreateIfMissing = true;
  QStringList columns;
  QStringList selects;
  // Columns and selects both come from the rebuild's own steps, so the sqlite3 program reads the
  // same columns as the worker.
  for (const TContentRebuildStep &step : ContentRebuildSteps()) {
    columns << QLatin1String(step.Column);
    selects << QStringLiteral("SELECT DISTINCT %1 FROM tblDetail;").arg(QLatin1String(step.Column));
  }
  {
    // Closed at the end of this block, so no connection from the filling is open while sqlite3 and
    // the worker use the file.
    TAdoConnection collection(info);
    QStringList definitions;
    for (const QString &column : columns)
      definitions << column + QStringLiteral(" VARCHAR(255)");
    collection.Execute(QStringLiteral("CREATE TABLE tblDetail (%1)").arg(definitions.join(QStringLiteral(", "))));
    const QString insert = QStringLiteral("INSERT INTO tblDetail (%1) VALUES (%2)")
                               .arg(columns.join(QStringLiteral(", ")),
                                    QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    QRandomGenerator random(2007);
    // Distinct values per column: few genres and moods, many titles.
    const int spread[] = {20000, 20000, 4000, 4000, 500, 2000, 3000, 500, 1000, 200, 16,     2000,  30,
                          30,    300,   500,  1000, 300, 1000, 30,   100, 5000, 30,  Tracks, Tracks};
    // Each transaction takes up to 1,000 rows; std::min shortens the last one, so 2,500 tracks end
    // with a batch from 2,000 to 2,499.
    for (int start = 0; start < Tracks; start += 1000) {
      TAdoTransaction transaction(collection);
      for (int i = start; i < std::min(Tracks, start + 1000); ++i) {
        QVariantList row;
        // spread is read by column position, so it needs an entry for each rebuild step, in the
        // same order, and each bound must be above zero. Every seventh row gets two trailing
        // spaces, which makes its values distinct from the same text without them.
        for (int c = 0; c < columns.size(); ++c)
          row << QStringLiteral("%1 value %2%3")
                     .arg(columns.at(c))
                     .arg(random.bounded(spread[c]))
                     .arg(i % 7 == 0 ? QStringLiteral("  ") : QString());
        collection.Execute(insert, row);
      }
      transaction.Commit();
    }
  }

  QElapsedTimer timer;
  timer.start();
  const double childStart = ChildrenCpuMs();
  QProcess sqlite;
  sqlite.setStandardOutputFile(QProcess::nullDevice());
  // All selects travel as one argument, separated by their semicolons, so a single sqlite3 process
  // runs them one after another.
  sqlite.start(QStringLiteral("sqlite3"), {info.FileName, selects.join(QLatin1Char(' '))});
  sqlite.waitForFinished(-1);
  const double plain = timer.nsecsElapsed() / 1e6;
  const double plainCpu = ChildrenCpuMs() - childStart;
  Report("sqlite3, the 25 SELECT DISTINCT alone", plain,
         QStringLiteral("(%1 tracks; CPU %2 ms)").arg(Tracks).arg(plainCpu, 0, 'f', 0));

  TSyncComboThread worker(info, Folder);
  QEventLoop loop;
  // finished is emitted in the worker's thread. Queued, the quit waits in this thread's event
  // queue until exec runs; a direct call that came before exec would be lost and the loop would
  // not end.
  QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  timer.restart();
  const double cpuStart = CpuMs();
  worker.start();
  loop.exec();
  // finished is emitted just before the thread really ends, so wait is needed before the worker's
  // failures are read and the object is destroyed.
  worker.wait();
  const double rebuild = timer.nsecsElapsed() / 1e6;
  // The process clock covers all threads, so the worker's time is included.
  const double rebuildCpu = CpuMs() - cpuStart;
  Report("rebuild of the 25 tables", rebuild,
         QStringLiteral("(%1 x the plain selects; CPU %2 ms, %3 x; aim: within 2 x and under 10 s; %4 failures)")
             .arg(rebuild / plain, 0, 'f', 2)
             .arg(rebuildCpu, 0, 'f', 0)
             .arg(rebuildCpu / plainCpu, 0, 'f', 2)
             .arg(worker.Failures().size()));
}

// Measures Correct with 50 rules added with true and 50 with false. Rules, words and texts are all
// prepared before the timer starts.
void BenchCorrect()
{
  TAutoCorrectManager manager;
  manager.SetCapitalizationMode(acmWords);
  QRandomGenerator random(99);
  QStringList words;
  for (int i = 0; i < 20; ++i)
    words << Word(random, 5).toUpper();
  manager.SetCapitalizedWords(words);
  for (int i = 0; i < 50; ++i)
    manager.AddReplaceItem(Word(random, 4), Word(random, 6), true);
  for (int i = 0; i < 50; ++i)
    manager.AddReplaceItem(Word(random, 3), Word(random, 3), false);
  // Runs once, after the last rule is added and before the first Correct.
  manager.SortReplaceItems();
  QStringList texts;
  for (int i = 0; i < 100000; ++i) {
    QString text;
    // Words of one to eight letters, each with a space, are added until 40 characters are reached.
    // The text can grow to 48, hence the cut to exactly 40.
    while (text.size() < 40)
      text += Word(random, 1 + random.bounded(8)) + QLatin1Char(' ');
    texts << text.left(40);
  }
  QElapsedTimer timer;
  timer.start();
  const double cpuStart = CpuMs();
  // The sum shows whether the rules changed any lengths: untouched texts would add up to
  // 4,000,000.
  qsizetype total = 0;
  QString result;
  for (const QString &text : texts) {
    manager.Correct(text, true, result, false);
    total += result.size();
  }
  Report("Correct, 100,000 texts of 40 characters", timer.nsecsElapsed() / 1e6,
         QStringLiteral("(CPU %1 ms; 100 rules, 20 fixed words; aim: under 500 ms; %2 characters out)")
             .arg(CpuMs() - cpuStart, 0, 'f', 0)
             .arg(total));
}

} // namespace

} // namespace ContentTablesBench_cpp

int main(int argc, char **argv)
{
  using namespace ContentTablesBench_cpp;
  // Qt picks its platform plugin when the QApplication is constructed, so this has to come first;
  // the bench then needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int tracks = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
  QTemporaryDir folder;
  // The slash is required, since BenchRebuild appends the file name directly to the folder.
  const QString root = folder.path() + QLatin1Char('/');
  BenchCorrect();
  BenchCache(root);
  // Text that is no number converts to 0, so it falls back to 200,000 just as a negative count
  // does. BenchRebuild relies on a positive count for the bounds of its random values.
  BenchRebuild(root, tracks > 0 ? tracks : 200000);
  return 0;
}
