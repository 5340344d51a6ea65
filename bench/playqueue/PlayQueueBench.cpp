// Times the play queue's heavy operations over a generated collection (best of five runs):
//
//   bench_playqueue [TRACKS]
//
// The first 10,000 tracks have files on disk (empty ones: only their existence is looked at).

#include "bench/BenchPlayQueue.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/collection/DataModuleLumora.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoDataSet.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "playlists/files/LumoraPlaylistFileUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace PlayQueueBench_cpp {

namespace {

// Sets the number of tracks with files, of queued ids and of playlist entries alike. The report
// labels have 10,000 written out and must follow a change here.
constexpr int kWithFiles = 10000;
using benchplayqueue::BestMs;
using benchplayqueue::TAcceptingPlayer;

void Report(const char *What, double Ms, double AimMs)
{
  std::printf("%-44s %9.1f ms   aim < %5.0f ms  %s\n", What, Ms, AimMs, Ms < AimMs ? "met" : "MISSED");
}

} // namespace

} // namespace PlayQueueBench_cpp

int main(int argc, char **argv)
{
  using namespace PlayQueueBench_cpp;
  QCoreApplication app(argc, argv);
  const int tracks = argc > 1 ? std::atoi(argv[1]) : 200000;
  benchplayqueue::TBenchLibrary library;
  if (!library.Connected)
    return 1;
  QTemporaryDir &dir = library.Dir;
  TMemoryDatabaseSettings &settings = library.Settings;
  TLumoraDataModule &collection = *library.Collection;
  std::printf("filling %d tracks...\n", tracks);
  // Tracks numbered 0 to 9,999 get files; the ids queued below are meant to be those same tracks.
  benchplayqueue::Fill(collection.DBEConnection(), tracks, dir.filePath(QStringLiteral("music")),
                       [](int Track) { return Track < kWithFiles; });
  TAcceptingPlayer player;
  InstallCurrentPlayer(&player);
  TLumoraSession state{QStringList()};
  TPLSDataModuleHooks hooks;
  hooks.UserDataFolder = settings.UserDataFolder;
  TLumoraPLSDataModule plays(collection, state, hooks, false);
  TNowPlayingList &queue = plays.GetNowPlayingList();
  // The lowest id is read from the table, so the id lists below do not depend on numbering that
  // starts at 1. They do rely on the ids being consecutive.
  const int firstId =
      collection.DBEConnection().ExecuteScalar(QStringLiteral("SELECT MIN(detail_id) FROM tblDetail")).toInt();
  std::printf("%d tracks on SQLite; best of five runs; the machine is shared, so figures are noisy\n\n", tracks);

  TIntegerList ids;
  for (int i = 0; i < kWithFiles; ++i)
    ids.Add(firstId + i);
  Report("InsertTracks, 10,000 ids", BestMs([&] { queue.Clear(); }, [&] { plays.InsertTracks(ids, -1); }), 500);

  // Five above the lowest album id, which is the sixth album when the ids have no gaps.
  const int album =
      collection.DBEConnection().ExecuteScalar(QStringLiteral("SELECT MIN(Album_ID) FROM tblAlbums")).toInt() + 5;
  std::printf("%-44s %9.1f ms\n", "EnqueueAlbum, 30 tracks",
              BestMs([&] { queue.Clear(); }, [&] { plays.EnqueueAlbum(album, -1); }));

  // The last timed run left an album in the queue. Clearing first makes the saved list exactly the
  // 10,000 tracks.
  queue.Clear();
  plays.InsertTracks(ids, -1);
  // Saving must come before the next three measurements, because loading, the bare read and
  // xmllint all work on the file written here.
  Report("SaveRecentPlaylist, 10,000 entries", BestMs([] {}, [&] { plays.SaveRecentPlaylist(); }), 100);
  const QString recent = plays.GetRecentPlaylistFileName();
  Report("LoadRecentPlaylist, 10,000 entries", BestMs([&] { queue.Clear(); }, [&] { plays.LoadRecentPlaylist(); }),
         150);
  // Parses the same file without filling the queue, so the difference from the figure above is the
  // cost of building the entries.
  std::printf("%-44s %9.1f ms\n", "    of which reading the file",
              BestMs([] {},
                     [&] {
                       TLumoraPlaylistFile read;
                       read.LoadFromFile(plays.GetRecentPlaylistFileName());
                     }));
  // QProcess::execute waits for the process to end, so starting it is included; --noout makes
  // xmllint parse without printing the document.
  const double xmllint = BestMs([] {},
                                [&] {
                                  QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), recent});
                                });
  std::printf("%-44s %9.1f ms   (the peer, same file, process start included)\n", "xmllint --noout", xmllint);

  const int playlist = plays.CreatePlaylist(QStringLiteral("Big"), QString(), -1, QString());
  {
    // One transaction around the 10,000 inserts avoids a commit for each entry.
    TAdoTransaction transaction(collection.DBEConnection());
    // The step spreads the entries over the collection: 200,000 tracks give a step of 20, so the
    // offsets run 0, 20, 40 up to 199,980. The division is on integers, so 25,000 tracks give a
    // step of 2.
    for (int i = 0; i < kWithFiles; ++i)
      plays.AddPlaylistEntry(playlist, firstId + i * (tracks / kWithFiles), i);
    transaction.Commit();
  }
  // Kept outside the timed function so that the result of the last run can be printed below.
  TPLSStatistics statistics;
  Report("GetPlaylistStatistics, 10,000 entries",
         BestMs([] {}, [&] { statistics = plays.GetPlaylistStatistics(playlist); }), 50);
  std::printf("    (%d tracks, %s, %s)\n", statistics.TrackCount, qPrintable(statistics.TotalLength),
              qPrintable(statistics.TotalSize));

  // Replaces the queue with stream addresses that carry -1 in place of a track id, so these
  // entries do not come from the collection.
  queue.Clear();
  for (int i = 0; i < 100000; ++i)
    queue.AddEntry(-1, QStringLiteral("http://radio.example/%1").arg(i), 0, QString(), QString(), 0, 0, QString(),
                   QString());
  queue.SetCurrentIndex(500);
  // Nothing is restored between runs. Each one shuffles the order the previous run left, and the
  // number of entries stays at 100,000.
  Report("Shuffle, 100,000 entries", BestMs([] {}, [&] { queue.Shuffle(); }), 50);
  // The installed pointer refers to a local object, so it is withdrawn before that object is
  // destroyed.
  InstallCurrentPlayer(nullptr);
  return 0;
}
