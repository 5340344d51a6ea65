// An iTunes library of N generated tracks (50,000 by default): reading it and writing the cache
// files (aim: under 10 s), the adding job over them (aim: at least 2,000 tracks/s), and the
// importer's memory per track (aim: under 2 KB).

#include "bench/BenchCollection.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/connection/RegLumoraDatabaseSettings.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "management/adding/PlayerImportersUnit.h"
#include "platform/AdoConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

namespace ItunesImportBench_cpp {

namespace {

// Writes a property list in which the numbers of a track follow from its index. Track 125 gets
// artist 1 (125 / 120), album 10 (125 / 12), track number 6 (125 % 12 + 1) and a total time of
// 180125, so an album holds up to 12 tracks and an artist 10 albums.
bool WriteLibrary(const QString &File, int Tracks)
{
  QFile out(File);
  if (!out.open(QIODevice::WriteOnly))
    return false;
  QByteArray text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n"
      "\t<key>Major Version</key><integer>1</integer>\n\t<key>Application Version</key><string>4.5</string>\n"
      "\t<key>Tracks</key>\n\t<dict>\n";
  for (int i = 1; i <= Tracks; ++i) {
    // Every arg call fills the lowest-numbered marker still left, so the order of the calls below
    // must follow the marker numbers.
    text += QStringLiteral("\t\t<key>%1</key>\n\t\t<dict>\n"
                           "\t\t\t<key>Track ID</key><integer>%1</integer>\n"
                           "\t\t\t<key>Name</key><string>Song number %1</string>\n"
                           "\t\t\t<key>Artist</key><string>Artist %2</string>\n"
                           "\t\t\t<key>Album</key><string>Album %3</string>\n"
                           "\t\t\t<key>Genre</key><string>Pop</string>\n"
                           "\t\t\t<key>Total Time</key><integer>%4</integer>\n"
                           "\t\t\t<key>Track Number</key><integer>%5</integer>\n"
                           "\t\t\t<key>Track Count</key><integer>12</integer>\n"
                           "\t\t\t<key>Year</key><integer>1999</integer>\n"
                           "\t\t\t<key>Bit Rate</key><integer>192</integer>\n"
                           "\t\t\t<key>Sample Rate</key><integer>44100</integer>\n"
                           "\t\t\t<key>Rating</key><integer>80</integer>\n"
                           "\t\t\t<key>Location</key><string>file://localhost/C:/Music/Artist%%20%2/Album%%20%3/"
                           "%5%%20Song.mp3</string>\n"
                           "\t\t</dict>\n")
                .arg(i)
                .arg(i / 120)
                .arg(i / 12)
                .arg(180000 + i % 60000)
                .arg(i % 12 + 1)
                .toUtf8();
    // Text goes to the file in pieces of about 1 MB, which keeps the buffer small however many
    // tracks are asked for.
    if (text.size() > (1 << 20)) {
      out.write(text);
      text.clear();
    }
  }
  text += "\t</dict>\n</dict>\n</plist>\n";
  return out.write(text) == text.size();
}

// Bytes in blocks currently handed out by glibc's allocator. The mallinfo2 counters are size_t,
// whereas the int fields of mallinfo wrap on large heaps.
size_t HeapInUse() { return mallinfo2().uordblks; }

} // namespace

} // namespace ItunesImportBench_cpp

int main(int argc, char **argv)
{
  using namespace ItunesImportBench_cpp;
  QCoreApplication app(argc, argv);
  // Counts below 100 are raised to 100, and so is text that is not a number, because atoi gives 0
  // for it.
  const int tracks = argc > 1 ? std::max(100, atoi(argv[1])) : 50000;
  QTemporaryDir temp;
  qputenv("XDG_RUNTIME_DIR", temp.path().toUtf8());
  const QString library = temp.path() + QStringLiteral("/iTunes Music Library.xml");
  if (!WriteLibrary(library, tracks)) {
    std::printf("cannot write %s\n", qPrintable(library));
    return 1;
  }

  // Taken after the library is written and its text buffer released, so the difference further
  // down covers what the importer holds and not the generator.
  const size_t heapBefore = HeapInUse();
  QElapsedTimer timer;
  timer.start();
  auto importer = std::make_unique<TITunesImporter>(library);
  const double readMs = timer.nsecsElapsed() / 1e6;
  // Both sizes become double before the subtraction, since an unsigned difference would wrap if
  // the heap had shrunk. Growth of 60,000,000 bytes over 50,000 tracks gives 1,200 per track; the
  // max keeps an empty import from dividing by zero.
  const double perTrack =
      (static_cast<double>(HeapInUse()) - static_cast<double>(heapBefore)) / std::max(1, importer->Count());
  std::printf("reading and cache files: %.2f s for %d tracks (aim: under 10 s)\n", readMs / 1000.0, importer->Count());
  std::printf("importer memory: %.0f bytes per track (aim: under 2048)\n", perTrack);
  // Fetched while the importer still exists; the importer is then released, so it is gone before
  // the adding job starts.
  const TImportedTracks list = importer->Tracks();
  importer.reset();

  benchcollection::TBenchCollection scratch(temp.path());
  // Both references point into scratch, which is declared first and therefore outlives the
  // connection and the module built on them.
  const TAdoConnectionInfo &info = scratch.Info;
  TMemoryDatabaseSession &session = scratch.Session;
  TAdoConnection main(info);
  const int volume = main.ExecuteScalar(QStringLiteral("SELECT Volume_ID FROM tblVolumes")).toInt();
  TManagementHooks hooks;
  hooks.LogFolder = temp.path();
  TManagementDataModule module(main, session, hooks);
  timer.start();
  const TAddFilesResult result = module.AddITunesItems(list.CacheFiles, list.Items, volume);
  const double addMs = timer.nsecsElapsed() / 1e6;
  // The rate uses rows counted in the table, not the number requested: 50,000 rows in 20,000 ms
  // print as 2,500 tracks/s.
  const int rows = main.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt();
  std::printf("adding job: %.0f tracks/s (%d rows in %.2f s; aim: at least 2,000/s)\n", rows * 1000.0 / addMs, rows,
              addMs / 1000.0);
  // A mismatch is only printed and the exit status stays 0, so a script has to read the output.
  if (rows != tracks || !result.Succeeded())
    std::printf("unexpected: %d rows; %s\n", rows, qPrintable(result.Errors.value(0)));
  return 0;
}
