// Times the queue view and auto-enqueue (best of five runs):
//
//   bench_queueview [TRACKS]
//
// The queue holds 10,000 entries; the collection TRACKS generated tracks (200,000 by default), of
// which every twentieth has a file on disk (an empty one: only its existence is looked at).

#include "bench/BenchHome.h"
#include "bench/BenchPlayQueue.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/collection/DataModuleLumora.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoDataSet.h"
#include "player/NowPlayingFrameUnit.h"
#include "playlists/AutoEnqueueWorkerThreadUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "ui/trees/VXADragVirtualStringTree.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace QueueViewBench_cpp {

namespace {

// The queue's length, which also bounds the selection loop. The report label for filling has
// 10,000 written out.
constexpr int kQueueEntries = 10000;

using benchplayqueue::BestMs;
using benchplayqueue::TAcceptingPlayer;

void Report(const char *What, double Ms, double AimMs)
{
  std::printf("%-48s %9.1f ms   aim < %5.0f ms  %s\n", What, Ms, AimMs, Ms < AimMs ? "met" : "MISSED");
}

} // namespace

} // namespace QueueViewBench_cpp

int main(int argc, char **argv)
{
  using namespace QueueViewBench_cpp;
  // Being declared first, the folder is destroyed last, after the widgets and the library.
  QTemporaryDir home;
  benchhome::UseThrowawayHome(home);
  QApplication app(argc, argv);
  const int tracks = argc > 1 ? std::atoi(argv[1]) : 200000;
  benchplayqueue::TBenchLibrary library;
  if (!library.Connected)
    return 1;
  QTemporaryDir &dir = library.Dir;
  const QString &file = library.File;
  TMemoryDatabaseSettings &settings = library.Settings;
  TLumoraDataModule &collection = *library.Collection;
  std::printf("filling %d tracks...\n", tracks);
  // Tracks 0, 20, 40 and so on get a file. Auto-enqueue therefore needs about 20 draws for each
  // hit, or around 200 rows for the 10 tracks requested.
  benchplayqueue::Fill(collection.DBEConnection(), tracks, dir.filePath(QStringLiteral("music")),
                       [](int Track) { return Track % 20 == 0; });
  TAcceptingPlayer player;
  InstallCurrentPlayer(&player);
  TLumoraSession state{QStringList()};
  TPLSDataModuleHooks hooks;
  hooks.UserDataFolder = settings.UserDataFolder;
  TLumoraPLSDataModule plays(collection, state, hooks, false);
  TNowPlayingList &queue = plays.GetNowPlayingList();
  // The entries carry -1 instead of a track id and bring their own texts. The rating cycles
  // through 0 to 250 in steps of 25, so entry 14 gets 3 x 25 = 75.
  for (int i = 0; i < kQueueEntries; ++i)
    queue.AddEntry(-1, dir.filePath(QStringLiteral("q/%1.mp3").arg(i)), 200, QStringLiteral("Artist %1").arg(i % 300),
                   QStringLiteral("Title %1").arg(i), quint8((i % 11) * 25), 120, QStringLiteral("Album"),
                   QStringLiteral("Jazz"));
  queue.SetCurrentIndex(5);
  std::printf(
      "%d queue entries, %d tracks on SQLite; best of five runs; the machine is shared, so figures are noisy\n\n",
      kQueueEntries, tracks);

  // Built on the playlist module and declared after it, so the frame is destroyed first.
  TNowPlayingFrame frame(plays);
  frame.resize(1000, 700);
  frame.show();
  // Handles the events of showing the window now, so that they do not fall into the first timed
  // run.
  QApplication::processEvents();
  // Emptying the rows beforehand makes each run fill the view from nothing.
  Report("FillRows, 10,000 entries, and the first paint",
         BestMs([&] { frame.FillRows(0); },
                [&] {
                  frame.FillRows(queue.GetCount());
                  // repaint draws at once, whereas update would leave the painting to the event
                  // loop, outside the timed function. The viewport is named because that is where
                  // a scroll area paints its content.
                  frame.Tree()->viewport()->repaint();
                }),
         100);

  // Every tenth row selected, moved down one place and rewritten into the queue.
  const auto selectEveryTenth = [&] {
    // Brings the rows back in line with the queue, which the previous run's move has rewritten.
    frame.Rebuild();
    // The ranges are collected first and applied in one call, so the selection model changes once
    // and not for each row.
    QItemSelection selection;
    // Rows 0, 10, 20 up to 9980 are selected. The last one still has rows below it, so each
    // selected row has room to move down.
    for (int row = 0; row < kQueueEntries - 10; row += 10)
      selection.select(frame.Rows()->index(row, 0), frame.Rows()->index(row, 0));
    // ClearAndSelect drops the selection left by the run before, and Rows extends each index to
    // its whole row.
    frame.Tree()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };
  Report("Move Down of 1,000 selected rows (VSTMoveItems)",
         BestMs(selectEveryTenth, [&] { frame.MoveDownActionExecute(); }), 200);

  // Mode 4 without a filter: every track's id, then rows drawn until 10 have files.
  TAutoEnqueueRequest request;
  request.Mode = 4;
  request.Count = 10;
  // The request carries the connection details and not the connection itself, since a Qt database
  // connection may be used only in the thread that created it.
  request.Connection = collection.DBEConnection().Info();
  // The seed is the same for all five runs, so they start from equal conditions.
  request.Seed = 7;
  int picked = 0;
  const double run =
      BestMs([] {},
             [&] {
               // A finished thread is not reused: each run builds, starts and awaits its own, and
               // that cost is part of the figure.
               TAutoEnqueueThread thread(request);
               QObject target;
               thread.SetResultCallback(
                   [&picked](std::vector<TPLSEntryItem> &Entries) { picked = int(Entries.size()); }, &target);
               thread.start();
               // wait blocks this thread until the worker has ended. Handling events afterwards
               // lets a result queued for target arrive while thread and target still exist; both
               // are gone when the function returns.
               thread.wait();
               QApplication::processEvents();
             });
  Report("auto-enqueue, mode 4, 10 of all tracks", run, 500);
  std::printf("    (%d tracks picked)\n", picked);
  // Covers just the reading of the ids, so the figure compares with that part of auto-enqueue and
  // not with the search for existing files.
  const QString ids = QStringLiteral(
      "SELECT detail_id FROM (SELECT tblDetail.detail_id, tblDetail.path, tblDetail.filename FROM tblDetail) picked;");
  const double peer = BestMs([] {},
                             [&] {
                               QProcess sqlite;
                               // Discarding the output keeps the ids from being passed back to
                               // this process and counted in the time.
                               sqlite.setStandardOutputFile(QProcess::nullDevice());
                               sqlite.start(QStringLiteral("sqlite3"), {file, ids});
                               // -1 means no time limit, so a large collection is not cut off.
                               sqlite.waitForFinished(-1);
                             });
  std::printf("%-48s %9.1f ms   (the peer, the same id query, process start included)\n", "sqlite3", peer);
  InstallCurrentPlayer(nullptr);
  return 0;
}
