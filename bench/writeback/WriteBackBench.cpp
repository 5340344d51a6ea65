// Sets the rating of generated MP3 files (17 seconds, ID3v2.4 with a 30 KB cover, and an ID3v1
// tag) in one action as the rating command does it with threaded tagging: the background writer
// prepares each file's change set and writes it, reporting each file to the main thread. Times it from the action to the last
// file written and measures the main thread's longest stall (the longest time between two ticks of
// a 1 ms timer); beside it the facade's two-stage save of the same files. Each pass works on fresh
// copies, with a warm page cache.
//
//   bench_writeback [FOLDER] [COUNT]
//     FOLDER defaults to $TMPDIR/lumora-bench-writeback; COUNT to 2000. Needs sox and lame.
// Measure with a Release build. The files are tracks of a new SQLite collection: the command sets
// their rows on the main thread, and the writer updates each written file's row on its own
// connection, as in the program.

#include "bench/BenchCollection.h"
#include "bench/BenchMp3Corpus.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/collection/DataModuleLumora.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoConnection.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace WriteBackBench_cpp {

using namespace benchcorpus;

} // namespace WriteBackBench_cpp

int main(int argc, char **argv)
{
  using namespace WriteBackBench_cpp;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  CreateL2Global({QStringLiteral("bench_writeback")});
  const QStringList args = app.arguments();
  const QString folder = args.value(1, QDir::tempPath() + QStringLiteral("/lumora-bench-writeback"));
  const QStringList corpus = MakeCorpus(folder, args.value(2, QStringLiteral("2000")).toInt());
  const QString work = folder + QStringLiteral("/work");

  const double save = FilesPerSecond(FreshCopies(corpus, work), SaveEachFile);

  const QStringList files = FreshCopies(corpus, work);
  QTemporaryDir temp;
  benchcollection::TBenchCollection scratch(temp.path());
  const TAdoConnectionInfo &info = scratch.Info;
  TMemoryDatabaseSession &session = scratch.Session;
  TMemoryDatabaseSettings settings;
  settings.UserDataFolder = temp.path() + QLatin1Char('/');
  settings.RecentDatabase = info.FileName;
  TLumoraDataModule collection(settings, session);
  if (!collection.ConnectDBE(QString())) {
    std::printf("cannot open the collection %s\n", qPrintable(info.FileName));
    return 1;
  }
  TToolFileList jobs;
  {
    TAdoConnection &db = collection.DBEConnection();
    const QVariant volume = db.ExecuteScalar(QStringLiteral("SELECT Volume_ID FROM tblVolumes"));
    TAdoTransaction rows(db);
    for (const QString &file : files) {
      const QFileInfo where(file);
      db.Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename) VALUES (?, ?, ?)"),
                 {volume, where.absolutePath(), where.fileName()});
      jobs.AddFile(file, db.ExecuteScalar(QStringLiteral("SELECT MAX(detail_id) FROM tblDetail")).toInt(), false);
    }
    rows.Commit();
  }
  QElapsedTimer clock, sinceTick;
  qint64 longestStall = 0, prepared = 0;
  int reported = 0;
  QTimer ticks;
  ticks.setInterval(1);
  QObject::connect(&ticks, &QTimer::timeout, [&] { longestStall = std::max(longestStall, sinceTick.restart()); });
  std::unique_ptr<TThrededTagUpdateManager> writer;
  QEventLoop loop;
  QTimer::singleShot(0, [&] {
    clock.start();
    sinceTick.start();
    ticks.start();
    collection.SetNumberOfTracks(jobs, TLumoraDataModule::tncRating, 204);
    const TListValue value = TTagUpdateManagerEx::ListValue(204, tvkRating);
    prepared = clock.elapsed();
    writer = std::make_unique<TThrededTagUpdateManager>(jobs, true, false, info);
    writer->SetPrepareStep(TTagUpdateManagerEx::ListPreparation(value));
    // Each file reaches the main thread, as the status text and the progress window take it.
    writer->SetProgressEvent([&](TThrededTagUpdateManager &Writer) { reported = Writer.CurrentIndex() + 1; });
    QObject::connect(writer.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    writer->start();
  });
  loop.exec();
  const qint64 total = clock.elapsed();
  ticks.stop();
  const int failed = int(writer->ErrorList().size());
  const QString rated =
      collection.DBEConnection()
          .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE rating = 204 AND filesize > 0"))
          .toString();
  writer.reset();

  const double written = files.size() * 1000.0 / std::max<qint64>(1, total);
  std::printf("two-stage save        %7.0f files/s\n", save);
  std::printf("rating write-back     %7.0f files/s  ratio to the save %.2f  (%d failed)\n", written, save / written,
              failed);
  std::printf("  %d files reported to the main thread, %s rows rated and updated from their files\n", reported,
              qPrintable(rated));
  std::printf("  rows set and writer started after %lld ms of %lld ms\n", static_cast<long long>(prepared),
              static_cast<long long>(total));
  std::printf("  longest main-thread stall %lld ms\n", static_cast<long long>(longestStall));
  QDir(work).removeRecursively();
  return 0;
}
