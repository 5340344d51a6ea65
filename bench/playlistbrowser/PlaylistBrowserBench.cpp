// Times the playlist browser and the query operations behind it (best of five runs):
//
//   bench_playlistbrowser [TRACKS]
//
// The collection holds TRACKS generated tracks (200,000 by default) and 2,000 playlists of 50
// entries each: 20 top folders of 9 subfolders each (200 folders), ten playlists in every folder.
// The smart-playlist folder holds 500 smart playlists, 25 in each of 20 folders.

#include "bench/BenchHome.h"
#include "bench/BenchPlayQueue.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/collection/DataModuleLumora.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoDataSet.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "playlists/PlaylistFrameUnit.h"
#include "viewkit/PlaylistIOUnit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>

namespace PlaylistBrowserBench_cpp {

namespace {

using benchplayqueue::BestMs;
using benchplayqueue::TAcceptingPlayer;

// Each top folder is filled along with its 9 subfolders, so 20 x 10 folders x 10 playlists x 50
// entries gives 100,000 rows in tblEntries. The progress line in main spells out the playlist
// totals as text and has to be changed along with these numbers.
constexpr int kTopFolders = 20, kSubFolders = 9, kPlaylistsPerFolder = 10, kEntriesPerPlaylist = 50;
constexpr int kSmartFolders = 20, kSmartPerFolder = 25;

// The comparison is strict, so a time equal to the aim prints MISSED.
void Report(const char *What, double Ms, double AimMs)
{
  std::printf("%-56s %9.1f ms   aim < %5.0f ms  %s\n", What, Ms, AimMs, Ms < AimMs ? "met" : "MISSED");
  // Flushing shows each result as soon as it is known, even when the output goes to a pipe or a
  // file.
  std::fflush(stdout);
}

void FillPlaylists(TAdoConnection &C, int Tracks)
{
  // One transaction spans the folders, playlists and entries, which spares SQLite a commit for
  // each of the 100,000 entry inserts.
  TAdoTransaction transaction(C);
  // Returns the key of the new folder row. That key serves as parent for subfolders and as
  // folder_id for playlists; a null Parent makes a top folder.
  const auto folder = [&](const QString &Name, const QVariant &Parent) {
    return int(C.InsertAndGetKey(
        QStringLiteral("INSERT INTO tblPlaylistFolders (folder_name, folder_parent_id) VALUES (?, ?)"), {Name, Parent},
        QStringLiteral("tblPlaylistFolders")));
  };
  // The command text is set once and the loop below changes just the parameters from row to row.
  TAdoCommand entry(C);
  entry.CommandText = QStringLiteral("INSERT INTO tblEntries (playlist_id, detail_id, order_id) VALUES (?, ?, ?)");
  // Runs on across all folders instead of restarting in each, so playlist names stay unique and
  // each playlist starts at a different track.
  int playlists = 0;
  const auto fillFolder = [&](int FolderId) {
    for (int p = 0; p < kPlaylistsPerFolder; ++p, ++playlists) {
      const int id = int(C.InsertAndGetKey(
          QStringLiteral("INSERT INTO tblPlaylists (Name, Comment, folder_id, system) VALUES (?, '', ?, 0)"),
          {QStringLiteral("Playlist %1").arg(playlists), FolderId}, QStringLiteral("tblPlaylists")));
      for (int e = 0; e < kEntriesPerPlaylist; ++e) {
        // The remainder keeps the track id between 1 and Tracks. Playlist 3, entry 2 gives 291 +
        // 26 = 317 and so track 318 of 200,000; the entry's order_id is its position e, starting
        // at 0.
        entry.Parameters = {id, 1 + (playlists * 97 + e * 13) % Tracks, e};
        entry.Execute();
      }
    }
  };
  for (int t = 0; t < kTopFolders; ++t) {
    const int top = folder(QStringLiteral("Folder %1").arg(t), QVariant());
    // The top folder receives ten playlists of its own before its subfolders are made, so it
    // counts as the tenth filled folder.
    fillFolder(top);
    for (int s = 0; s < kSubFolders; ++s)
      fillFolder(folder(QStringLiteral("Folder %1.%2").arg(t).arg(s), top));
  }
  transaction.Commit();
}

// Smart must end with a slash, because the folder names are appended to it directly.
void FillSmartPlaylists(const QString &Smart)
{
  for (int f = 0; f < kSmartFolders; ++f) {
    const QString folder = Smart + QStringLiteral("Smart %1/").arg(f);
    // mkpath also creates missing parents, so the first pass makes the smart-playlist folder
    // itself.
    QDir().mkpath(folder);
    for (int i = 0; i < kSmartPerFolder; ++i) {
      QFile file(folder + QStringLiteral("Query %1.xml").arg(i));
      if (!file.open(QIODevice::WriteOnly))
        continue;
      // A single arg call replaces both %1 marks, so file 7 carries 7 in its description and in
      // its field value. The conversion to Latin-1 matches the encoding that the XML declaration
      // names.
      file.write(QStringLiteral(
                     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                     "<template id=\"#Lumora2_dbq\" description=\"Query %1\" version=\"1\">\r\n"
                     "<helptext content=\"\"/>\r\n<combine value=\"0\"/>\r\n<subtracks value=\"0\"/>\r\n<fields>\r\n"
                     "<field type=\"1\" name=\"tblDetail.title\" argument=\"0\" value=\"%1\" operator=\"AND\"/>\r\n"
                     "</fields>\r\n<limiter type=\"1\" value=\"10\" select-by=\"13\" use=\"1\"/>\r\n</template>\r\n")
                     .arg(i)
                     .toLatin1());
    }
  }
}

} // namespace

} // namespace PlaylistBrowserBench_cpp

int main(int argc, char **argv)
{
  using namespace PlaylistBrowserBench_cpp;
  // Declared before the application and the library, so the temporary folder is removed after both
  // have been destroyed.
  QTemporaryDir home;
  benchhome::UseThrowawayHome(home);
  QApplication app(argc, argv);
  const int tracks = argc > 1 ? std::atoi(argv[1]) : 200000;
  benchplayqueue::TBenchLibrary library;
  if (!library.Connected)
    return 1;
  QTemporaryDir &dir = library.Dir;
  TMemoryDatabaseSettings &settings = library.Settings;
  TLumoraDataModule &collection = *library.Collection;
  std::printf("filling %d tracks, 2,000 playlists and 500 smart playlists...\n", tracks);
  // The predicate is false for each track, so none gets a file on disk.
  benchplayqueue::Fill(collection.DBEConnection(), tracks, dir.filePath(QStringLiteral("music")),
                       [](int) { return false; });
  FillPlaylists(collection.DBEConnection(), tracks);
  const QString smart = dir.filePath(QStringLiteral("Smart Playlists/"));
  FillSmartPlaylists(smart);
  TAcceptingPlayer player;
  // The player is a local object installed by address. It has to be uninstalled before main
  // returns, which the end of main does.
  InstallCurrentPlayer(&player);
  TLumoraSession state{QStringList()};
  TPLSDataModuleHooks hooks;
  hooks.UserDataFolder = settings.UserDataFolder;
  TLumoraPLSDataModule plays(collection, state, hooks, false);
  // Created before the frame and freed at the end of main, after the frame's block has closed.
  TLumoraEventManagerInstance<TLumoraBrowserEventManager>::Create();
  std::printf("%d tracks on SQLite; best of five runs; the machine is shared, so figures are noisy\n\n", tracks);

  {
    // The frame borrows the connection, the playlist module and the smart folder path. All three
    // are declared outside this block, so they outlive it.
    TPlaylistFrame::TServices services;
    services.Connection = &collection.DBEConnection();
    services.Playlists = &plays;
    services.SmartPlaylistFolder = [&smart] { return smart; };
    // Answers true from the outset, as this program has no start-up phase for the frame to wait
    // for.
    services.ApplicationStarted = [] { return true; };
    std::unique_ptr<TPlaylistFrame> frame(
        TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TPlaylistFrame>(true, services));
    frame->resize(300, 700);
    frame->show();
    frame->Activate();
    // Triggered once to open the nodes before the rebuild is timed. The count printed below shows
    // how many really are open.
    frame->FindAction(QStringLiteral("ExpandCollapseAction"))->trigger();
    // Lets pending events from showing and expanding be handled before the nodes are counted.
    QApplication::processEvents();
    int nodes = 0, expanded = 0;
    frame->Model()->ForEach([&](TPlaylistNode &Node) {
      ++nodes;
      // A node counts as open only if it is a container that the tree shows expanded. Playlists
      // without children therefore add to the first number but not to the second.
      expanded += Node.IsContainer() && frame->Tree()->isExpanded(frame->Model()->IndexOf(&Node)) ? 1 : 0;
      return true;
    });
    std::printf("    (%d nodes, %d of them open)\n", nodes, expanded);
    Report("RebuildTree, every node open (statistics of each playlist)",
           BestMs([] {},
                  [&] {
                    // Events are processed inside the timed function, so work that the rebuild
                    // posts to the event loop, such as layout and painting, is part of the figure.
                    frame->RebuildTree();
                    QApplication::processEvents();
                  }),
           500);
  }

  // Every row of the collection through the limiter, appended to the queue.
  TNowPlayingList &queue = plays.GetNowPlayingList();
  // With 0 bound, the condition holds for each positive id, so the whole collection reaches the
  // limiter.
  const TSqlCondition everything(QStringLiteral("tblDetail.detail_id > ?"), {0});
  int first = -1;
  // The queue is cleared before each run; otherwise the entries of five runs would pile up and the
  // count below would be wrong for the last one.
  Report("EnqueueQueryResult, all rows, random order, 50 tracks",
         BestMs([&] { queue.Clear(); },
                [&] {
                  first = plays.EnqueueQueryResult(everything, {1, 50, 13, true}, false);
                }),
         1000);
  // Subtracts the index at which the new entries start. A result of -1 is raised to 0, so an empty
  // queue prints 0 and not 1.
  std::printf("    (%d entries queued)\n", queue.GetCount() - std::max(first, 0));
  Report("EnqueueQueryResult, all rows, by artist, 600 minutes",
         BestMs([&] { queue.Clear(); },
                [&] {
                  first = plays.EnqueueQueryResult(everything, {4, 600, 3, true}, false);
                }),
         1000);
  std::printf("    (%d entries queued)\n", queue.GetCount() - std::max(first, 0));

  // Matches 20,000 rows only if the collection has that many; the count printed afterwards shows
  // the real number.
  const TSqlCondition some(QStringLiteral("tblDetail.detail_id <= ?"), {20000});
  int exported = 0;
  Report("ExportQueryResult, 20,000 rows into an M3U writer",
         BestMs([] {},
                [&] {
                  // A new writer for each run keeps entries from adding up, so exported holds the
                  // count of one run.
                  TM3UClass m3u;
                  m3u.ExtendedInfo = true;
                  plays.ExportQueryResult(some, TQueryLimiter(), QStringLiteral("%art - %tit"), m3u);
                  exported = m3u.GetCount();
                }),
         500);
  std::printf("    (%d entries written)\n", exported);
  // Uninstalled while the player still exists, since it is destroyed when main returns.
  InstallCurrentPlayer(nullptr);
  TLumoraEventManagerInstance<TLumoraBrowserEventManager>::Free();
  return 0;
}
