// Times adding a generated tree of MP3 files to a new SQLite collection, end to end: the new-file
// scan and then the adding job with the program's defaults (chunks of 200 files, tag pictures on,
// start-up logging off), run as the program runs it: on a thread of its own, reporting its progress
// to the starting thread, with the album browser's thumbnails made of the covers. Every file is
// 273 KB (a 17-second 128 kbit/s stream, its audio mostly a hole in the file) with a nine-frame
// ID3v2.4 tag and a 30 KB JPEG cover, ten to a folder, each folder an album. Also prints the scan
// alone over the empty and over the full collection, beside find, and the peak memory of the
// adding run.
//
//   bench_adding [FILES] [FOLDER]   FILES defaults to 10000; FOLDER to $TMPDIR/lumora-bench-adding-jpeg-FILES,
//                                   where the tree is generated when missing and kept for the next run
// Measure with a Release build. The timings are wall-clock times on a warm page cache.

#include "bench/BenchCollection.h"
#include "bench/BenchTiming.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "database/ManagementSqlUnit.h"
#include "platform/AdoConnection.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace AddingBench_cpp {

namespace {

constexpr int kFilesPerFolder = 10;
constexpr qint64 kFileSize = 273 * 1024;

void Report(const char *What, double Ms, int Files)
{
  std::printf("%-36s %10.2f ms %10.0f files/s\n", What, Ms, Ms > 0 ? Files * 1000.0 / Ms : 0.0);
  std::fflush(stdout);
}

QByteArray SyncSafe(quint32 Value)
{
  QByteArray bytes(4, '\0');
  for (int i = 3; i >= 0; --i) {
    bytes[i] = char(Value & 0x7f);
    Value >>= 7;
  }
  return bytes;
}

QByteArray Frame(const char *Id, const QByteArray &Body)
{
  return QByteArray(Id, 4) + SyncSafe(quint32(Body.size())) + QByteArray(2, '\0') + Body;
}

// A text frame in UTF-8 (encoding 3).
QByteArray Text(const char *Id, const QString &Value) { return Frame(Id, '\x03' + Value.toUtf8()); }

QByteArray Mp3(int Folder, int Track, const QByteArray &Cover)
{
  QByteArray frames;
  frames += Text("TIT2", QStringLiteral("Title %1-%2").arg(Folder).arg(Track));
  frames += Text("TPE1", QStringLiteral("Artist %1").arg(Folder / 10));
  frames += Text("TALB", QStringLiteral("Album %1").arg(Folder));
  frames += Text("TRCK", QStringLiteral("%1/%2").arg(Track).arg(kFilesPerFolder));
  frames += Text("TDRC", QString::number(1970 + Folder % 50));
  frames += Text("TCON", QStringLiteral("Rock"));
  frames += Text("TCOM", QStringLiteral("Composer %1").arg(Folder % 100));
  frames += Frame("COMM", QByteArray("\x03"
                                     "eng"
                                     "\0"
                                     "A comment",
                                     14));
  frames += Frame("APIC", QByteArray("\x00"
                                     "image/jpeg"
                                     "\0"
                                     "\x03"
                                     "\0",
                                     14) +
                              Cover);
  const QByteArray padding(1024, '\0');
  QByteArray file =
      QByteArray("ID3\x04\x00\x00", 6) + SyncSafe(quint32(frames.size() + padding.size())) + frames + padding;
  // MPEG-1 layer III, 128 kbit/s, 44.1 kHz, joint stereo: 417-byte frames.
  QByteArray audioFrame(417, '\0');
  audioFrame[0] = char(0xff);
  audioFrame[1] = char(0xfb);
  audioFrame[2] = char(0x90);
  audioFrame[3] = char(0x64);
  for (int i = 0; i < 8; ++i)
    file += audioFrame;
  return file;
}

QString FolderName(const QString &Root, int Folder)
{
  return QStringLiteral("%1/Artist %2/Album %3").arg(Root).arg(Folder / 10).arg(Folder % 10);
}

// A real 500 x 500 JPEG of about 30 KB: the thumbnail is decoded and scaled from it.
QByteArray Cover()
{
  QImage image(500, 500, QImage::Format_RGB32);
  QRandomGenerator gen(7);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgb((x + y) / 4, (x * 3) % 256, int(gen.bounded(48)) + y / 3));
  QByteArray bytes;
  for (int quality = 95; quality > 5; quality -= 5) {
    bytes.clear();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    if (bytes.size() <= 30 * 1024)
      break;
  }
  return bytes;
}

bool MakeTree(const QString &Root, int Folders)
{
  const QByteArray cover = Cover();
  QRandomGenerator dates(11);
  for (int f = 0; f < Folders; ++f) {
    const QString folder = FolderName(Root, f);
    QDir().mkpath(folder);
    for (int n = 1; n <= kFilesPerFolder; ++n) {
      QFile file(QStringLiteral("%1/%2 Track.mp3").arg(folder).arg(n, 2, 10, QLatin1Char('0')));
      // The rest of the stream is a hole: the readers never look there, and the disk stays free.
      if (!file.open(QIODevice::WriteOnly) || file.write(Mp3(f, n, cover)) < 0 || !file.resize(kFileSize))
        return false;
      // Files of a collection come from twenty years, in no order.
      if (!file.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(12, 0)).addSecs(qint64(dates.bounded(20 * 365 * 86400))),
                            QFileDevice::FileModificationTime))
        return false;
    }
  }
  return QFile(Root + QStringLiteral("/.complete")).open(QIODevice::WriteOnly);
}

// This process's CPU time: on a shared, loaded machine the wall clock says little about our own cost.
double CpuSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void ResetPeak()
{
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly))
    clear.write("5");
}

TFileVolumeList Scan(const TFileVolumeList &Folders, const TMemoryDatabaseSession &Session, QStringList *Pictures)
{
  TFileVolumeList result;
  TFileAddThread scan(Folders, Session, result, false, Pictures, {}, QStringLiteral("*.mp3;*.ogg;*.flac;"));
  scan.Execute();
  return result;
}

double DiskMs(const TFileVolumeList &Files)
{
  QElapsedTimer timer;
  timer.start();
  QString lastFolder;
  QByteArray bytes(48 * 1024, '\0');
  for (int i = 0; i < Files.GetCount(); ++i) {
    const QString &path = Files.GetItem(i).Path;
    const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')));
    const bool first = folder != lastFolder;
    lastFolder = folder;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
      continue;
    file.read(bytes.data(), first ? 44 * 1024 : 12 * 1024);
    file.seek(file.size() - 4096);
    file.read(bytes.data(), 4096);
  }
  return timer.nsecsElapsed() / 1e6;
}

} // namespace

} // namespace AddingBench_cpp

int main(int argc, char **argv)
{
  using namespace AddingBench_cpp;
  QCoreApplication app(argc, argv);
  const int files = argc > 1 ? std::max(kFilesPerFolder, atoi(argv[1])) : 10000;
  const int folders = files / kFilesPerFolder;
  const QString root = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                : QDir::tempPath() + QStringLiteral("/lumora-bench-adding-jpeg-%1").arg(files);
  if (!QFile::exists(root + QStringLiteral("/.complete"))) {
    QDir(root).removeRecursively();
    QElapsedTimer made;
    made.start();
    if (!MakeTree(root, folders)) {
      std::printf("cannot write the tree below %s\n", qPrintable(root));
      return 1;
    }
    std::printf("generated %d files in %.1f s\n", files, made.nsecsElapsed() / 1e9);
  }

  QTemporaryDir temp;
  benchcollection::TBenchCollection scratch(temp.path());
  const TAdoConnectionInfo &info = scratch.Info;
  TMemoryDatabaseSession &session = scratch.Session;
  TAdoConnection main(info);
  const int volume = main.ExecuteScalar(QStringLiteral("SELECT Volume_ID FROM tblVolumes")).toInt();
  TFileVolumeList chosen;
  chosen.Add(root, volume, true);

  // Warm the page cache (the heads of the files, where the tags lie): the figures are of our
  // work, not of the disk.
  {
    TFileVolumeList all = Scan(chosen, session, nullptr);
    for (int i = 0; i < all.GetCount(); ++i) {
      QFile file(all.GetItem(i).Path);
      if (file.open(QIODevice::ReadOnly))
        file.read(64 * 1024);
    }
  }
  QElapsedTimer timer;
  timer.start();
  QProcess::execute(QStringLiteral("find"),
                    {root, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-name"),
                     QStringLiteral("*.mp3"), QStringLiteral("-fprint"), QStringLiteral("/dev/null")});
  Report("find", timer.nsecsElapsed() / 1e6, files);

  // The disk's part of adding: a stat of every file and the bytes the reader takes from it (the
  // head and the end of the file, and the cover of the first file of each folder).
  const double diskMs = DiskMs(Scan(chosen, session, nullptr));
  Report("stat and read what the reader needs", diskMs, files);

  timer.start();
  const int found = Scan(chosen, session, nullptr).GetCount();
  Report("scan, empty collection", timer.nsecsElapsed() / 1e6, files);
  if (found != files)
    std::printf("unexpected: %d files found\n", found);

  ResetPeak();
  TAddFilesResult result;
  const double cpuStart = CpuSeconds();
  timer.start();
  {
    TManagementDataModule module(main, session);
    QStringList pictures;
    TFileVolumeList added = Scan(chosen, session, &pictures);
    TAddFilesOptions options;
    options.LookForTagPictures = true;
    options.LogFolder = temp.path();
    options.OnThumbnail = [](const QString &PictureFile) {
      return TAlbumViewDataModule::ThumbnailOf(PictureFile, TAlbumViewDataModule().Quality(), nullptr);
    };
    THeadlessAddFilesProgress progress;
    // As the program does, the job takes the scan's lists over.
    TAddFilesManager job(std::move(added), session, module, std::move(pictures), options, &progress);
    QEventLoop loop;
    QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    result = progress.Result;
  }
  const double ms = timer.nsecsElapsed() / 1e6;
  const double cpu = CpuSeconds() - cpuStart;
  std::printf(
      "adding end to end: %.0f files/s (%d files in %.2f s, %.2f s CPU, %.3f ms CPU a file, peak memory %.1f MB)"
      " (aim: >= 10000 files/s, <= 100 MB at 100,000)\n",
      files * 1000.0 / ms, files, ms / 1000.0, cpu, cpu * 1000.0 / files, benchtiming::PeakMegabytes());
  std::printf("  beside the disk's part: %.1f x (stat and the bytes the reader needs: %.2f s)\n", ms / diskMs,
              diskMs / 1000.0);
  const int rows = main.ExecuteScalar(QStringLiteral("SELECT Count(*) FROM tblDetail")).toInt();
  const int pictures =
      main.ExecuteScalar(QStringLiteral("SELECT Count(*) FROM tblAlbums WHERE AlbumPicture IS NOT NULL")).toInt();
  if (rows != files || pictures != folders || !result.Succeeded())
    std::printf("unexpected: %d rows, %d albums with pictures, %d skipped, %d chunks rolled back; %s\n", rows, pictures,
                result.SkippedFiles, result.RolledBackChunks, qPrintable(result.Errors.value(0)));

  timer.start();
  const int left = Scan(chosen, session, nullptr).GetCount();
  Report("scan, every file stored", timer.nsecsElapsed() / 1e6, files);
  if (left != 0)
    std::printf("unexpected: %d files new\n", left);
  return 0;
}
