/*
 * Builds the library a play-queue benchmark works on and times that work. TBenchLibrary creates
 * and opens the database, Fill adds albums and tracks through an open connection, and BestMs
 * measures. Row values depend only on the track number, the volume, the first album's id and the
 * music folder, so equal inputs give equal rows.
 */
#pragma once

// What the play-queue benchmarks share: a player that takes every file, a generated collection
// (30 tracks an album, empty files for the tracks that need one) and the best of five runs.

#include "audiofile/PlayerGuardViewUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/collection/DataModuleLumora.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoDataSet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace benchplayqueue {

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

// HasFile says which tracks get an (empty) file on disk.
inline void Fill(TAdoConnection &C, int Tracks, const QString &Music, const std::function<bool(int Track)> &HasFile)
{
  // The tracks hang on an existing volume; with no row in tblVolumes the minimum is NULL and this
  // becomes 0.
  const int volume = C.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes")).toInt();
  {
    TAdoTransaction transaction(C);
    TAdoCommand album(C);
    album.CommandText = QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPath) VALUES (?, ?)");
    // One more than the full albums, so a remainder has a home: 65 tracks make 3 albums, and track
    // 64 goes to index 2.
    for (int a = 0; a < Tracks / 30 + 1; ++a) {
      album.Parameters = {QStringLiteral("Album %1").arg(a), QString()};
      album.Execute();
    }
    transaction.Commit();
  }
  // Track rows compute their album as this id plus i / 30, which holds only if tblAlbums was empty
  // before and its ids run without gaps.
  const int firstAlbum = C.ExecuteScalar(QStringLiteral("SELECT MIN(Album_ID) FROM tblAlbums")).toInt();
  TAdoCommand insert(C);
  insert.CommandText =
      QStringLiteral("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, artist, title, album, "
                     "genre, songlength, filesize, rating, bpm) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // Commits every 1000 tracks: 2500 tracks take three transactions, the last of 500.
  for (int start = 0; start < Tracks; start += 1000) {
    TAdoTransaction transaction(C);
    for (int i = start; i < std::min(Tracks, start + 1000); ++i) {
      const QString folder = Music + QStringLiteral("/%1").arg(i / 30);
      // The order must match the column list above, as the markers are positional. Ratings cycle
      // from 0 to 250 in steps of 25.
      insert.Parameters = {volume,
                           firstAlbum + i / 30,
                           folder,
                           QStringLiteral("%1.mp3").arg(i),
                           QStringLiteral("Artist %1").arg(i % 4000),
                           QStringLiteral("Track %1 & more").arg(i),
                           QStringLiteral("Album %1").arg(i / 30),
                           QStringLiteral("Jazz"),
                           120 + i % 300,
                           qint64(3000000) + i,
                           (i % 11) * 25,
                           120};
      insert.Execute();
      if (HasFile(i)) {
        // Folder and name repeat the row's path and filename, so the row finds its file. Tracks
        // refused by HasFile keep a path with nothing behind it.
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/%1.mp3").arg(i));
        file.open(QIODevice::WriteOnly);
      }
    }
    transaction.Commit();
  }
}

// A new SQLite collection in a folder of the benchmark's own, connected; Connected says whether it
// opened (a message names the file when not).
struct TBenchLibrary
{
  TBenchLibrary()
  {
    File = Dir.filePath(QStringLiteral("collection.sqlite"));
    CreateNewDatabase(File);
    Settings.RecentDatabase = File;
    Settings.UserDataFolder = Dir.path() + QLatin1Char('/');
    Collection = std::make_unique<TLumoraDataModule>(Settings, Session);
    Connected = Collection->ConnectDBE(QString());
    if (!Connected)
      std::fprintf(stderr, "cannot open %s\n", qPrintable(File));
  }
  // Members go in reverse order: the data module first, then the session and settings it was
  // given, and last the folder, which is deleted with its database.
  QTemporaryDir Dir;
  QString File;
  TMemoryDatabaseSettings Settings;
  TMemoryDatabaseSession Session;
  std::unique_ptr<TLumoraDataModule> Collection;
  bool Connected = false;
};

inline double BestMs(const std::function<void()> &Prepare, const std::function<void()> &Work)
{
  double best = 1e18;
  for (int run = 0; run < 5; ++run) {
    // Prepare runs before every round and outside the clock, so it is the place to undo what the
    // previous Work changed.
    Prepare();
    QElapsedTimer timer;
    timer.start();
    Work();
    best = std::min(best, timer.nsecsElapsed() / 1e6);
  }
  return best;
}

} // namespace benchplayqueue
