// Times the play data exchange and the track chooser on a generated collection. Prints one line
// per measurement with its aim.
//
//   bench_playdata [TRACKS]   TRACKS generated rows (200,000 unless given), 2.5 history rows each
// Measure with a Release build.

#include "bench/BenchHome.h"
#include "bench/BenchTiming.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/PlannerStatistics.h"
#include "database/collection/DataModuleLumora.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "management/playdata/PlayDataExchangeUnit.h"
#include "management/playdata/PlayDataFormUnit.h"
#include "management/collection/SelectDBTrackFormUnit.h"
#include "platform/AdoConnection.h"
#include "platform/drives/Drives.h"

#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace PlayDataBench_cpp {

namespace {

using benchtiming::Report;
using benchtiming::TimeMs;

// The best of a few rounds of a measurement that times only a part of each round.
double BestMeasured(int Rounds, const std::function<double()> &Run)
{
  // -1 stands for "no result yet". A round that returns a negative value is likewise replaced by
  // the next one, so a negative figure comes out only when no later round measured anything.
  double best = -1;
  for (int i = 0; i < Rounds; ++i)
    if (const double ms = Run(); best < 0 || ms < best)
      best = ms;
  return best;
}

// Track ids run from 1 to Count without gaps; the import measurement in main relies on this to
// pick an exact number of rows.
void Generate(TAdoConnection &Connection, int Count)
{
  const int volume = Connection.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes")).toInt();
  const int artists = 2000;
  // One transaction spans all the inserts, about 900,000 for 200,000 tracks. Without it SQLite
  // would commit each statement by itself, which is far slower.
  TAdoTransaction transaction(Connection);
  for (int a = 0; a < artists; ++a) {
    // The initials go round the alphabet: 0 gives "Artist 0", 27 gives "Brtist 27". Each letter
    // gets 76 or 77 of the 2,000 artists. The track loop builds the name with the same formula, so
    // both must change together.
    const QString name = QString(QChar('A' + a % 26)) + QStringLiteral("rtist %1").arg(a);
    Connection.Execute(
        QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortorder, IsArtist) VALUES (?, ?, ?, 1)"),
        {a + 1, name, name});
  }
  const QString insert = QStringLiteral(
      "INSERT INTO tblDetail (Detail_ID, Volume_ID, rating, path, filename, artist, title, album, songlength, "
      "filesize, vbr_cbr, bitrate, "
      "frequency, playcounter, lastplayed, ItemType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 44100, ?, ?, 0)");
  const QString link =
      QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (?, ?, ?, 0)");
  const QString history = QStringLiteral("INSERT INTO tblHistory (detail_id, PlayedDate) VALUES (?, ?)");
  static const int kBitrates[] = {128, 192, 256, 320};
  for (int i = 0; i < Count; ++i) {
    const int artist = i % artists;
    const QString artistName = QString(QChar('A' + artist % 26)) + QStringLiteral("rtist %1").arg(artist);
    // No two tracks share a path: equal album numbers lie less than 13 apart, equal folder numbers
    // at least 500. Track 27 gets disk2, Folder 27, Album 2.
    const QString path = QStringLiteral("/bench/disk%1/Folder %2/Album %3").arg(1 + i % 2).arg(i % 500).arg(i / 13);
    // Lengths run from 120 to 600; track 100 gets 120 + 700 % 481 = 339.
    const int length = 120 + (i * 7) % 481;
    Connection.Execute(insert, {i + 1, volume, (i * 51) % 256, path, QStringLiteral("%1 Song.mp3").arg(i % 20),
                                artistName, QStringLiteral("Title %1").arg(i), QStringLiteral("Album %1").arg(i / 13),
                                length, 3000000 + i, kBitrates[i % 4], i % 40, 45000.0 + (i % 700) + 0.5});
    Connection.Execute(link, {artist + 1, i + 1, artistName});
    // Even tracks get three plays and odd ones two, which makes the average of 2.5. The plays of
    // one track are 97 days apart, wrapping after 1,500: track 0 gets 44000.25, 44097.25 and
    // 44194.25.
    for (int h = 0; h < (i % 2 == 0 ? 3 : 2); ++h)
      Connection.Execute(history, {i + 1, 44000.0 + (i + h * 97) % 1500 + 0.25});
  }
  transaction.Commit();
  KeepPlannerStatistics(Connection);
}

} // namespace

} // namespace PlayDataBench_cpp

int main(int argc, char **argv)
{
  using namespace PlayDataBench_cpp;
  // Declared first, so the folder is removed last, after the data module and the connections to
  // the database inside it are gone.
  QTemporaryDir folder;
  benchhome::UseThrowawayHome(folder);
  QApplication app(argc, argv);
  CreateL2Global({QStringLiteral("lumorastudio")});
  TLumoraBrowserEventManager::Create();
  TLumoraSession::GetSession()->SetDatabaseType(1);
  // Read after QApplication has taken Qt's own options, such as -platform, out of argv, so that
  // argv[1] is the track count.
  const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
  // These two folders are the prefixes Generate gives its paths. They are declared as drives here
  // because nothing creates them on disk; the check of the folders root below counts on both.
  LumoraDrives::OverrideDrive(QStringLiteral("/bench/disk1"), LumoraDrives::TDriveKind::Fixed, true);
  LumoraDrives::OverrideDrive(QStringLiteral("/bench/disk2"), LumoraDrives::TDriveKind::Fixed, true);

  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = folder.filePath(QStringLiteral("collection.sqlite"));
  CreateNewDatabase(info.FileName);
  {
    // The block ends the generating connection before the data module opens the same file.
    TAdoConnection generate(info);
    Generate(generate, count);
  }
  TMemoryDatabaseSession session;
  session.SetConnectionInfo(info);
  TMemoryDatabaseSettings settings;
  settings.DatabaseType = dtFile;
  settings.RecentDatabase = info.FileName;
  TLumoraDataModule collection(settings, session);
  if (!collection.ConnectDBE(QString())) {
    std::printf("the collection could not be opened\n");
    return 1;
  }
  TAdoConnection &connection = collection.DBEConnection();

  // The export of every file, beside sqlite3 writing the same columns and history as CSV.
  const QString exported = folder.filePath(QStringLiteral("all.xml"));
  QVariantList values;
  const QString filter = PlayDataExchange::BuildExportFilter(PlayDataExchange::etAllFiles, 1, 46000, 0, {}, values);
  const double exportMs =
      benchtiming::Best(2, [&] { PlayDataExchange::ExportPlayData(connection, filter, values, exported); });
  Report("export of \"All files\"", exportMs / 1000, "s", "under 5 s");
  // The join repeats a track's columns for every play, so 200,000 tracks give 500,000 CSV lines.
  const double peerMs =
      benchtiming::Sqlite3Ms(2, info.FileName,
                             QStringLiteral("SELECT d.rating, d.path, d.filename, d.artist, d.title, d.album, "
                                            "d.songlength, d.filesize, d.vbr_cbr, d.bitrate, "
                                            "d.frequency, d.playcounter, d.lastplayed, h.PlayedDate FROM tblDetail d "
                                            "LEFT JOIN tblHistory h ON h.detail_id = "
                                            "d.detail_id WHERE d.filename <> ''"));
  Report("  sqlite3 writing the same as CSV", peerMs / 1000, "s", "peer");

  // The import of a 50,000-item file until its list is filled.
  const QString file = folder.filePath(QStringLiteral("part.xml"));
  // A collection smaller than 50,000 tracks is exported whole, and the row check and the rate
  // below use this number.
  const int items = std::min(50000, count);
  PlayDataExchange::ExportPlayData(connection, QStringLiteral("WHERE detail_id <= ? AND filename <> ''"), {items},
                                   file);
  const double importMs = BestMeasured(2, [&] {
    TExportImportPlayDataForm form(collection, {});
    form.ImportRadio()->setChecked(true);
    form.show();
    // Making and showing the form stays outside the clock. Handling the events is inside it, so
    // that the repainting queued by the load counts too.
    const double ms = TimeMs([&] {
      form.LoadImportFile(file);
      QApplication::processEvents();
    });
    if (form.Rows()->rowCount() != items)
      std::printf("  the list holds %d rows, not %d\n", form.Rows()->rowCount(), items);
    return ms;
  });
  // Milliseconds become a rate: 50,000 items in 10,000 ms are 5,000 items per second.
  Report("import of 50,000 items until the list is shown", items / (importMs / 1000), "items/s",
         "at least 2,000 items per second");

  // The track chooser: the first level of each root, and one initial's artists.
  for (int root : {69, 70, 71, 72}) {
    // Every round makes a new form, so Fill starts from a model that no earlier round has filled.
    const double ms = BestMeasured(3, [&] {
      TSelectDBTrackForm form(collection);
      TSelectDBTrackForm::TItem *node = nullptr;
      for (const auto &item : form.Model()->Roots())
        if (item->Data.Code == root)
          node = item.get();
      const double ms = TimeMs([&] { form.Model()->Fill(*node); });
      if (root == 69 && node->Children.size() != 2)
        std::printf("  the folders root lists %d mount points, not 2\n", int(node->Children.size()));
      return ms;
    });
    Report(QStringLiteral("chooser: first level of root %1").arg(root).toLatin1().constData(), ms, "ms",
           "under 200 ms");
  }
  const double letterMs = BestMeasured(3, [&] {
    TSelectDBTrackForm form(collection);
    TSelectDBTrackForm::TItem *artists = form.Model()->Roots()[1].get();
    // The initials are children of this root and exist only once it is filled; that step is not
    // timed.
    form.Model()->Fill(*artists);
    TSelectDBTrackForm::TItem *letter = artists->Children.empty() ? nullptr : artists->Children.front().get();
    // With no initial to open, the round returns -1, which BestMeasured treats as no result.
    return letter ? TimeMs([&] { form.Model()->Fill(*letter); }) : -1.0;
  });
  Report("chooser: one initial's artists", letterMs, "ms", "under 200 ms");
  TLumoraBrowserEventManager::Free();
  FreeL2Global();
  return 0;
}
