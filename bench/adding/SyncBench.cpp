// Times an unchanged synchronisation pass: FOLDERS generated folders of 10 files each, every file
// already stored with its current date and size (warm page cache), so the pass only compares.
// The worker runs as the program runs it: on its own thread, its progress shown on the starting
// thread. Prints it beside the time find takes to walk the same tree.
//
//   bench_sync [FOLDERS]   default 1000

#include "bench/BenchCollection.h"
#include "bench/BenchTiming.h"
#include "audiofile/base/VXAAbstractFileUnit.h"
#include "database/adding/SynchronizeFilesThreadManagerUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace SyncBench_cpp {

namespace {

constexpr int kFilesPerFolder = 10;

void Report(const char *What, double Ms, int Files)
{
  std::printf("%-36s %10.2f ms %10.0f files/s\n", What, Ms, Ms > 0 ? Files * 1000.0 / Ms : 0.0);
  std::fflush(stdout);
}

} // namespace

} // namespace SyncBench_cpp

int main(int argc, char **argv)
{
  using namespace SyncBench_cpp;
  QCoreApplication app(argc, argv);
  const int folders = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
  QTemporaryDir temp;
  const QString root = temp.path() + QStringLiteral("/music");
  benchcollection::TBenchCollection scratch(temp.path());
  const TAdoConnectionInfo &info = scratch.Info;
  TMemoryDatabaseSession &session = scratch.Session;
  TAdoConnection main(info);
  const QVariant volume = main.ExecuteScalar(QStringLiteral("SELECT Volume_ID FROM tblVolumes"));
  main.Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"), {volume, root});
  {
    TAdoTransaction transaction(main);
    for (int f = 0; f < folders; ++f) {
      const QString folder = QStringLiteral("%1/Artist %2/Album %3").arg(root).arg(f / 10).arg(f % 10);
      QDir().mkpath(folder);
      for (int n = 1; n <= kFilesPerFolder; ++n) {
        const QString name = QStringLiteral("%1 Track.mp3").arg(n, 2, 10, QLatin1Char('0'));
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly))
          return 1;
        file.write(QByteArray(417, '\xff'));
        file.close();
        main.Execute(
            QStringLiteral(
                "INSERT INTO tblDetail (Volume_ID, path, filename, file_timestamp, filesize) VALUES (?, ?, ?, ?, ?)"),
            {volume, folder, name, TVXAAbstractFile::FileDateOf(file.fileName()), 417});
      }
    }
    transaction.Commit();
  }
  const int files = folders * kFilesPerFolder;

  Report("find", benchtiming::FindMs(root), files);
  QElapsedTimer timer;

  TManagementDataModule module(main, session);
  TFileVolumeList chosen;
  chosen.Add(root, volume.toInt(), true);
  TSynchronizeOptions options;
  options.RemoveUnavailable = true;
  options.LogFolder = temp.path();
  TSynchronizeFilesManager worker(chosen, module, options);
  timespec cpuStart{}, cpuEnd{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
  timer.start();
  // The program's progress window: every report is formatted on the main thread.
  int reports = 0;
  QString shown;
  QObject::connect(
      &worker, &TSynchronizeFilesManager::Progress, &app,
      [&](const TSynchronizeProgress &Values) {
        ++reports;
        shown = QStringLiteral("Step %1 of %2: %3 of %4")
                    .arg(Values.Step)
                    .arg(Values.StepCount)
                    .arg(Values.Position)
                    .arg(Values.MaxPosition);
      },
      Qt::QueuedConnection);
  QEventLoop loop;
  QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
  worker.start();
  loop.exec();
  // The reports still queued are shown before the window closes.
  QCoreApplication::processEvents();
  Report("synchronisation, nothing changed", timer.nsecsElapsed() / 1e6, files);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
  // On a shared machine the wall clock says little about our own cost.
  std::printf("synchronisation CPU time: %.2f s, %d progress reports\n",
              double(cpuEnd.tv_sec - cpuStart.tv_sec) + double(cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e9, reports);
  TFileVolumeList found;
  worker.GetNewFiles(found);
  if (worker.Results().GetCount() != 0 || found.GetCount() != 0 || !worker.Summary().Committed)
    std::printf("unexpected: %d changes, %d new files, %s\n", worker.Results().GetCount(), found.GetCount(),
                qPrintable(worker.Summary().ErrorText));
  return 0;
}
