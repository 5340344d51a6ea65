// Times the play queue's heavy operations over a generated collection (best of five runs):
//
//   bench_playqueue [TRACKS]
//
// The first 10,000 tracks have files on disk (empty ones: only their existence is looked at).

#include "audiofile/AbstractPlayerUnit.h"
#include "core/IntegerListUnit.h"
#include "core/LumoraSessionUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/collection/DataModuleLumora.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoDataSet.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "playlists/LumoraPlaylistFileUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr int kWithFiles = 10000;

// A player that takes every file.
class TAcceptingPlayer : public TPlayerGuardView
{
public:
  QString GetFileName() const override { return QString(); }
  bool IsPlaying() const override { return false; }
  void Stop() override {}
  void SuspendPlayback() override {}
  void ResumePlayback(bool, const QString &) override {}
  bool IsSuspended() const override { return false; }
  bool CanPlay(const QString &) const override { return true; }
};

void Fill(TAdoConnection &C, int Tracks, const QString &Music)
{
  const int volume = C.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes")).toInt();
  {
    TAdoTransaction transaction(C);
    TAdoCommand album(C);
    album.CommandText = QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPath) VALUES (?, ?)");
    for (int a = 0; a < Tracks / 30 + 1; ++a) {
      album.Parameters = {QStringLiteral("Album %1").arg(a), QString()};
      album.Execute();
    }
    transaction.Commit();
  }
  const int firstAlbum = C.ExecuteScalar(QStringLiteral("SELECT MIN(Album_ID) FROM tblAlbums")).toInt();
  TAdoCommand insert(C);
  insert.CommandText = QStringLiteral("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, artist, title, album, "
                                      "genre, songlength, filesize, rating, bpm) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (int start = 0; start < Tracks; start += 1000) {
    TAdoTransaction transaction(C);
    for (int i = start; i < std::min(Tracks, start + 1000); ++i) {
      const QString folder = Music + QStringLiteral("/%1").arg(i / 30);
      insert.Parameters = {volume, firstAlbum + i / 30, folder, QStringLiteral("%1.mp3").arg(i),
                           QStringLiteral("Artist %1").arg(i % 4000), QStringLiteral("Track %1 & more").arg(i),
                           QStringLiteral("Album %1").arg(i / 30), QStringLiteral("Jazz"), 120 + i % 300,
                           qint64(3000000) + i, (i % 11) * 25, 120};
      insert.Execute();
      if (i < kWithFiles) {
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/%1.mp3").arg(i));
        file.open(QIODevice::WriteOnly);
      }
    }
    transaction.Commit();
  }
}

double BestMs(const std::function<void()> &Prepare, const std::function<void()> &Work)
{
  double best = 1e18;
  for (int run = 0; run < 5; ++run) {
    Prepare();
    QElapsedTimer timer;
    timer.start();
    Work();
    best = std::min(best, timer.nsecsElapsed() / 1e6);
  }
  return best;
}

void Report(const char *What, double Ms, double AimMs)
{
  std::printf("%-44s %9.1f ms   aim < %5.0f ms  %s\n", What, Ms, AimMs, Ms < AimMs ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const int tracks = argc > 1 ? std::atoi(argv[1]) : 200000;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("collection.sqlite"));
  CreateNewDatabase(file);
  TMemoryDatabaseSettings settings;
  settings.RecentDatabase = file;
  settings.UserDataFolder = dir.path() + QLatin1Char('/');
  TMemoryDatabaseSession session;
  TLumoraDataModule collection(settings, session);
  if (!collection.ConnectDBE(QString())) {
    std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
    return 1;
  }
  std::printf("filling %d tracks...\n", tracks);
  Fill(collection.DBEConnection(), tracks, dir.filePath(QStringLiteral("music")));
  TAcceptingPlayer player;
  InstallCurrentPlayer(&player);
  TLumoraSession state{QStringList()};
  TPLSDataModuleHooks hooks;
  hooks.UserDataFolder = settings.UserDataFolder;
  TLumoraPLSDataModule plays(collection, state, hooks, false);
  TNowPlayingList &queue = plays.GetNowPlayingList();
  const int firstId = collection.DBEConnection().ExecuteScalar(QStringLiteral("SELECT MIN(detail_id) FROM tblDetail")).toInt();
  std::printf("%d tracks on SQLite; best of five runs; the machine is shared, so figures are noisy\n\n", tracks);

  TIntegerList ids;
  for (int i = 0; i < kWithFiles; ++i)
    ids.Add(firstId + i);
  Report("InsertTracks, 10,000 ids", BestMs([&] { queue.Clear(); }, [&] { plays.InsertTracks(ids, -1); }), 500);

  const int album = collection.DBEConnection().ExecuteScalar(QStringLiteral("SELECT MIN(Album_ID) FROM tblAlbums")).toInt() + 5;
  std::printf("%-44s %9.1f ms\n", "EnqueueAlbum, 30 tracks",
              BestMs([&] { queue.Clear(); }, [&] { plays.EnqueueAlbum(album, -1); }));

  queue.Clear();
  plays.InsertTracks(ids, -1);
  Report("SaveRecentPlaylist, 10,000 entries", BestMs([] {}, [&] { plays.SaveRecentPlaylist(); }), 100);
  const QString recent = plays.GetRecentPlaylistFileName();
  Report("LoadRecentPlaylist, 10,000 entries", BestMs([&] { queue.Clear(); }, [&] { plays.LoadRecentPlaylist(); }), 150);
  std::printf("%-44s %9.1f ms\n", "    of which reading the file",
              BestMs([] {}, [&] { TLumoraPlaylistFile read; read.LoadFromFile(plays.GetRecentPlaylistFileName()); }));
  const double xmllint = BestMs([] {}, [&] {
    QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), recent});
  });
  std::printf("%-44s %9.1f ms   (the peer, same file, process start included)\n", "xmllint --noout", xmllint);

  const int playlist = plays.CreatePlaylist(QStringLiteral("Big"), QString(), -1, QString());
  {
    TAdoTransaction transaction(collection.DBEConnection());
    for (int i = 0; i < kWithFiles; ++i)
      plays.AddPlaylistEntry(playlist, firstId + i * (tracks / kWithFiles), i);
    transaction.Commit();
  }
  TPLSStatistics statistics;
  Report("GetPlaylistStatistics, 10,000 entries",
         BestMs([] {}, [&] { statistics = plays.GetPlaylistStatistics(playlist); }), 50);
  std::printf("    (%d tracks, %s, %s)\n", statistics.TrackCount, qPrintable(statistics.TotalLength),
              qPrintable(statistics.TotalSize));

  queue.Clear();
  for (int i = 0; i < 100000; ++i)
    queue.AddEntry(-1, QStringLiteral("http://radio.example/%1").arg(i), 0, QString(), QString(), 0, 0, QString(), QString());
  queue.SetCurrentIndex(500);
  Report("Shuffle, 100,000 entries", BestMs([] {}, [&] { queue.Shuffle(); }), 50);
  InstallCurrentPlayer(nullptr);
  return 0;
}
