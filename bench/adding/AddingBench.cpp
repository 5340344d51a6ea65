// Times adding a generated tree of MP3 files to a new SQLite collection, end to end: the new-file
// scan and then the adding job with the program's defaults (chunks of 200 files, tag pictures on,
// start-up logging off), run as the program runs it: on a thread of its own, reporting its progress
// to the starting thread, with the album browser's thumbnails made of the covers. Every file is
// 273 KB (a 17-second 128 kbit/s stream, its audio mostly a hole in the file) with a nine-frame
// ID3v2.4 tag and a 30 KB JPEG cover, ten to a folder, each folder an album. Also prints the scan
// alone over the empty and over the full collection, beside find, and the peak memory of the
// adding run. Each add prints its processor time by thread (the writing thread, the reading
// threads, the thumbnails', the starter's), and when the first screen of album tiles is complete:
// the first albums stored with their thumbnails, beside when those albums were stored at all.
//
// Then the same with a cold page cache: the tree's pages are put out of the cache (and mincore
// proves they left), the disk's part is timed (a stat of every file and the very bytes the reader
// takes), the pages are put out again, and the add is timed end to end on a new collection, beside
// that part. The directories and inodes stay cached: only the machine-wide drop_caches evicts
// them, and the machine is shared.
//
//   bench_adding [--cold] [--load] [--runs N] [FILES] [FOLDER]   FILES defaults to 10000; FOLDER to
//                        $TMPDIR/lumora-bench-adding-jpeg-FILES, where the tree is generated when
//                        missing and kept for the next run. The cold figures come with --cold, and
//                        with 10000 files or fewer by default. --runs N repeats the warm add N
//                        times, each into a new collection, and prints the slowest beside the
//                        fastest; --load keeps half of the machine's processors busy meanwhile, in
//                        processes of their own, as other work on the machine would.
// Measure with a Release build. The timings are wall-clock times.

#include "audiofile/VXAAudioFileUnit.h"
#include "bench/BenchCollection.h"
#include "bench/BenchTiming.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "database/ManagementSql.h"
#include "platform/AdoConnection.h"
#include "platform/ProcessMemory.h"
#include "platform/ProcessMemory.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QHash>
#include <QTimer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

QString TrackFile(const QString &Folder, int Track)
{
  return QStringLiteral("%1/%2 Track.mp3").arg(Folder).arg(Track, 2, 10, QLatin1Char('0'));
}

// Every file of the tree, folder by folder.
TFileVolumeList TreeFiles(const QString &Root, int Folders)
{
  TFileVolumeList files;
  for (int f = 0; f < Folders; ++f)
    for (int n = 1; n <= kFilesPerFolder; ++n)
      files.Add(TrackFile(FolderName(Root, f), n), 0, false);
  return files;
}

bool MakeTree(const QString &Root, int Folders)
{
  const QByteArray cover = Cover();
  QRandomGenerator dates(11);
  for (int f = 0; f < Folders; ++f) {
    const QString folder = FolderName(Root, f);
    QDir().mkpath(folder);
    for (int n = 1; n <= kFilesPerFolder; ++n) {
      QFile file(TrackFile(folder, n));
      // The rest of the stream is a hole: the readers never look there, and the disk stays free.
      if (!file.open(QIODevice::WriteOnly) || file.write(Mp3(f, n, cover)) < 0 || !file.resize(kFileSize))
        return false;
      // Files of a collection come from twenty years, in no order.
      if (!file.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(12, 0)).addSecs(qint64(dates.bounded(20 * 365 * 86400))),
                            QFileDevice::FileModificationTime))
        return false;
    }
  }
  // Written pages cannot leave the cache until they are on the disk.
  const int folder = ::open(QFile::encodeName(Root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::syncfs(folder);
    ::close(folder);
  }
  return QFile(Root + QStringLiteral("/.complete")).open(QIODevice::WriteOnly);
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

// Where the picture of a file's tag lies, from the frame headers in the first bytes of the file.
struct TPictureSpan
{
  qint64 Start = -1;
  qint64 End = -1;
};

TPictureSpan PictureIn(const char *Head, qint64 Size)
{
  const auto syncSafe = [Head](qint64 At) {
    qint64 value = 0;
    for (int i = 0; i < 4; ++i)
      value = (value << 7) | (quint8(Head[At + i]) & 0x7f);
    return value;
  };
  for (qint64 at = 10; at + 10 <= Size;) {
    const qint64 length = syncSafe(at + 4);
    if (length <= 0)
      break;
    if (std::memcmp(Head + at, "APIC", 4) == 0)
      return {at + 10, at + 10 + length};
    at += 10 + length;
  }
  return {};
}

qint64 PRead(int Handle, QByteArray &Buffer, qint64 Length, qint64 Offset)
{
  if (Buffer.size() < Length)
    Buffer.resize(Length);
  const ssize_t got = ::pread(Handle, Buffer.data(), size_t(Length), off_t(Offset));
  return got > 0 ? got : 0;
}

// The disk's part of adding: a stat of every file and the bytes the reader takes from it, read as
// it reads them: the head of the tag, the end of the tag and the first audio frames behind the
// picture, the end of the file, and the cover of the first file of each folder. Bytes: the total
// read. Without ReadAhead the kernel reads no more than is asked.
double DiskMs(const TFileVolumeList &Files, qint64 *Bytes = nullptr, bool ReadAhead = true)
{
  constexpr qint64 kHead = 4096 + 10;
  constexpr qint64 kBehindPicture = 9216;
  constexpr qint64 kTail = 4096;
  QElapsedTimer timer;
  timer.start();
  QString lastFolder;
  QByteArray head;
  QByteArray bytes;
  qint64 total = 0;
  for (int i = 0; i < Files.GetCount(); ++i) {
    const QString &path = Files.GetItem(i).Path;
    const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')));
    const bool first = folder != lastFolder;
    lastFolder = folder;
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0)
      continue;
    const int handle = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
      continue;
    if (!ReadAhead)
      ::posix_fadvise(handle, 0, 0, POSIX_FADV_RANDOM);
    const qint64 got = PRead(handle, head, kHead, 0);
    total += got;
    const TPictureSpan picture = PictureIn(head.constData(), got);
    if (picture.End > 0) {
      if (first)
        total += PRead(handle, bytes, picture.End - picture.Start, picture.Start);
      total += PRead(handle, bytes, kBehindPicture, picture.End);
    }
    total += PRead(handle, bytes, kTail, st.st_size - kTail);
    ::close(handle);
  }
  if (Bytes != nullptr)
    *Bytes = total;
  return timer.nsecsElapsed() / 1e6;
}

// What the adding job's reader takes from the files of the first folder, read as the job reads
// them (the cover of the folder's first file saved): the check that the disk's part reads as much.
qint64 ReaderBytes(const TFileVolumeList &Files, int Count)
{
  TVXAAudioFile file;
  file.SkipPictureData = true;
  const qint64 before = benchtiming::ReadIo(QStringLiteral("thread-self")).BytesRead;
  for (int i = 0; i < std::min(Count, Files.GetCount()); ++i) {
    if (!file.LoadFromFile(Files.GetItem(i).Path))
      continue;
    if (i == 0)
      QFile::remove(file.SaveCoverToTempFile());
  }
  return benchtiming::ReadIo(QStringLiteral("thread-self")).BytesRead - before;
}

struct TEviction
{
  qint64 Pages = 0;    // of the files' lengths
  qint64 Found = 0;    // in the page cache before
  qint64 Resident = 0; // still in the page cache after
  int Failed = 0;      // files that could not be looked at
};

qint64 ResidentPages(void *Map, size_t Length, std::vector<unsigned char> &Resident)
{
  if (::mincore(Map, Length, Resident.data()) != 0)
    return -1;
  qint64 count = 0;
  for (const unsigned char in : Resident)
    count += in & 1;
  return count;
}

// Puts the files' pages out of the page cache and counts, with mincore, those that were there and
// those that stayed.
TEviction EvictOnce(const TFileVolumeList &Files)
{
  const long page = ::sysconf(_SC_PAGESIZE);
  TEviction result;
  std::vector<unsigned char> resident;
  for (int i = 0; i < Files.GetCount(); ++i) {
    const int handle = ::open(QFile::encodeName(Files.GetItem(i).Path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st = {};
    if (handle < 0 || ::fstat(handle, &st) != 0 || st.st_size == 0) {
      result.Failed += handle < 0 ? 1 : 0;
      if (handle >= 0)
        ::close(handle);
      continue;
    }
    const size_t pages = size_t((st.st_size + page - 1) / page);
    result.Pages += qint64(pages);
    resident.assign(pages, 0);
    void *map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, handle, 0);
    const qint64 found = map == MAP_FAILED ? -1 : ResidentPages(map, size_t(st.st_size), resident);
    ::posix_fadvise(handle, 0, 0, POSIX_FADV_DONTNEED);
    const qint64 left = map == MAP_FAILED ? -1 : ResidentPages(map, size_t(st.st_size), resident);
    if (found < 0 || left < 0) {
      ++result.Failed;
    } else {
      result.Found += found;
      result.Resident += left;
    }
    if (map != MAP_FAILED)
      ::munmap(map, size_t(st.st_size));
    ::close(handle);
  }
  return result;
}

// Pages still being read ahead for an earlier pass stay behind the first try.
TEviction Evict(const TFileVolumeList &Files)
{
  const TEviction first = EvictOnce(Files);
  if (first.Resident == 0)
    return first;
  TEviction second = EvictOnce(Files);
  second.Found = first.Found;
  return second;
}

// Pass: what filled the cache before, whose pages a file are told.
void ReportEviction(const TEviction &Eviction, int Files, const char *Pass = nullptr)
{
  if (Pass != nullptr && Files > 0)
    std::printf("  %s brought %.1f pages of 4 KB a file into the page cache\n", Pass, double(Eviction.Found) / Files);
  std::printf("  page cache emptied: %lld of %lld pages of the tree left in it%s\n", Eviction.Resident, Eviction.Pages,
              Eviction.Failed > 0 ? qPrintable(QStringLiteral(" (%1 files not looked at)").arg(Eviction.Failed)) : "");
}

// The processor time of this process's threads by name, read from /proc/self/task while the add
// runs: the job's threads end with it, so the last reading of each counts (what a thread spent in
// its last sampling interval is missed).
class TThreadCpu
{
public:
  void Sample()
  {
    static const double tick = double(::sysconf(_SC_CLK_TCK));
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
      QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
      if (!stat.open(QIODevice::ReadOnly))
        continue;
      const QByteArray line = stat.readAll();
      const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
      if (open < 0 || close < open)
        continue;
      // After the name: the state, then utime and stime as the 12th and 13th fields.
      const QList<QByteArray> fields = line.mid(close + 2).split(' ');
      if (fields.size() < 13)
        continue;
      TThread &thread = FThreads[task.toInt()];
      thread.Name = line.mid(open + 1, close - open - 1);
      thread.Seconds = (fields.at(11).toLongLong() + fields.at(12).toLongLong()) / tick;
    }
  }
  void Start()
  {
    FThreads.clear();
    Sample();
    FBefore = FThreads;
  }
  // Seconds since Start of the threads named Name; an empty name: the starting thread.
  double Of(const QByteArray &Name) const
  {
    double seconds = 0;
    for (auto it = FThreads.cbegin(); it != FThreads.cend(); ++it)
      if (Name.isEmpty() ? it.key() == ::getpid() : it.key() != ::getpid() && it->Name == Name)
        seconds += it->Seconds - FBefore.value(it.key()).Seconds;
    return seconds;
  }

private:
  struct TThread
  {
    QByteArray Name;
    double Seconds = 0;
  };
  QHash<int, TThread> FThreads;
  QHash<int, TThread> FBefore;
};

// The album browser shows about this many tiles in its first screen.
constexpr int kFirstScreenTiles = 24;

struct TAddRun
{
  double Ms = 0;
  double Cpu = 0;
  double PeakMb = 0;
  double StartMb = 0; // resident when the add began
  // Processor seconds by thread.
  double WriterCpu = 0;
  double ReaderCpu = 0;
  double ThumbnailCpu = 0; // the thumbnails' own making, on whichever thread
  double StarterCpu = 0;
  int Thumbnails = 0;
  // Since the add began: the first screen's albums all stored, and all with their thumbnails.
  double FirstAlbumsMs = -1;
  double FirstTilesMs = -1;
};

// The add as the program runs it, from the new-file scan to the job's end, into the collection
// of Main and Session.
TAddRun AddEndToEnd(const TFileVolumeList &Chosen, TAdoConnection &Main, TMemoryDatabaseSession &Session,
                    const QString &LogFolder, int Files, int Folders)
{
  ResetPeak();
  TAddRun run;
  run.StartMb = benchtiming::PeakMegabytes();
  TAddFilesResult result;
  TThreadCpu threads;
  const double cpuStart = benchtiming::CpuSeconds();
  QElapsedTimer timer;
  timer.start();
  {
    TManagementDataModule module(Main, Session);
    QStringList pictures;
    TFileVolumeList added = Scan(Chosen, Session, &pictures);
    TAddFilesOptions options;
    options.LookForTagPictures = true;
    options.LogFolder = LogFolder;
    std::atomic<qint64> thumbnailNs{0};
    std::atomic<int> thumbnails{0};
    const int quality = TAlbumViewDataModule().Quality();
    options.OnThumbnail = [&thumbnailNs, &thumbnails, quality](const QString &PictureFile) {
      timespec before{}, after{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
      QByteArray thumbnail = TAlbumViewDataModule::ThumbnailOf(PictureFile, quality, nullptr);
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
      thumbnailNs += (after.tv_sec - before.tv_sec) * 1000000000LL + (after.tv_nsec - before.tv_nsec);
      ++thumbnails;
      return thumbnail;
    };
    THeadlessAddFilesProgress progress;
    // As the program does, the job takes the scan's lists over.
    TAddFilesManager job(std::move(added), Session, module, std::move(pictures), options, &progress);
    QEventLoop loop;
    // Emitted on the job's thread as it ends: its processor time so far is the whole of it.
    QObject::connect(
        &job, &QThread::finished, &job,
        [&run] {
          rusage usage{};
          getrusage(RUSAGE_THREAD, &usage);
          run.WriterCpu = double(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6 + double(usage.ru_stime.tv_sec) +
                          usage.ru_stime.tv_usec / 1e6;
        },
        Qt::DirectConnection);
    QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
    // Meanwhile the threads' times are read, and the first albums looked at as the browser would.
    threads.Start();
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
      threads.Sample();
      if (run.FirstTilesMs >= 0)
        return;
      // The albums, and those with pictures, in one number.
      const int counts =
          Main.ExecuteScalar(QStringLiteral("SELECT Count(*) * 1000 + Coalesce(Sum(AlbumPicture IS NOT NULL), 0) FROM"
                                            " (SELECT AlbumPicture FROM tblAlbums ORDER BY Album_ID LIMIT %1)")
                                 .arg(kFirstScreenTiles))
              .toInt();
      const double now = timer.nsecsElapsed() / 1e6;
      if (run.FirstAlbumsMs < 0 && counts / 1000 >= kFirstScreenTiles)
        run.FirstAlbumsMs = now;
      if (counts % 1000 >= kFirstScreenTiles)
        run.FirstTilesMs = now;
    });
    sampler.start(10);
    job.start();
    loop.exec();
    threads.Sample();
    result = progress.Result;
    run.ThumbnailCpu = thumbnailNs / 1e9;
    run.Thumbnails = thumbnails;
  }
  run.Ms = timer.nsecsElapsed() / 1e6;
  run.Cpu = benchtiming::CpuSeconds() - cpuStart;
  run.ReaderCpu = threads.Of("TAddFilesReader");
  run.StarterCpu = threads.Of({});
  run.PeakMb = benchtiming::PeakMegabytes();
  const int rows = Main.ExecuteScalar(QStringLiteral("SELECT Count(*) FROM tblDetail")).toInt();
  const int pictures =
      Main.ExecuteScalar(QStringLiteral("SELECT Count(*) FROM tblAlbums WHERE AlbumPicture IS NOT NULL")).toInt();
  // The counts read every track and every album picture into this connection's page cache: it
  // is let go, so that the next run's peak memory is that run's own.
  Main.ExecuteScalar(QStringLiteral("PRAGMA shrink_memory"));
  if (rows != Files || pictures != Folders || !result.Succeeded())
    std::printf("unexpected: %d rows, %d albums with pictures, %d skipped, %d chunks rolled back; %s\n", rows, pictures,
                result.SkippedFiles, result.RolledBackChunks, qPrintable(result.Errors.value(0)));
  return run;
}

} // namespace

} // namespace AddingBench_cpp

int main(int argc, char **argv)
{
  using namespace AddingBench_cpp;
  // As the program sets its allocator before it adds a file.
  LumoraProcessMemory::KeepFreedMemoryForReuse();
  QCoreApplication app(argc, argv);
  QStringList arguments = app.arguments().mid(1);
  const bool coldAsked = arguments.removeAll(QStringLiteral("--cold")) > 0;
  const bool loadAsked = arguments.removeAll(QStringLiteral("--load")) > 0;
  int runs = 1;
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--runs")); at >= 0 && at + 1 < arguments.size()) {
    runs = std::max(1, arguments.at(at + 1).toInt());
    arguments.remove(at, 2);
  }
  const int files = !arguments.isEmpty() ? std::max(kFilesPerFolder, arguments.at(0).toInt()) : 10000;
  const int folders = files / kFilesPerFolder;
  const QString root = arguments.size() > 1
                           ? arguments.at(1)
                           : QDir::tempPath() + QStringLiteral("/lumora-bench-adding-jpeg-%1").arg(files);
  // A cold pass of 10,000 files takes a few seconds; one of 100,000 a minute or more.
  const bool cold = coldAsked || files <= 10000;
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

  // The warm run's collection goes before the cold one: its connection keeps the pages it read.
  TAddRun warm;
  {
    QTemporaryDir temp;
    benchcollection::TBenchCollection scratch(temp.path());
    const TAdoConnectionInfo &info = scratch.Info;
    TMemoryDatabaseSession &session = scratch.Session;
    TAdoConnection main(info);
    const int volume = main.ExecuteScalar(QStringLiteral("SELECT Volume_ID FROM tblVolumes")).toInt();
    TFileVolumeList chosen;
    chosen.Add(root, volume, true);

    // Warm the page cache with the pages the reader reads: the figures are of our work, not of the
    // disk. Nothing more is read ahead: the whole files of 100,000 folders would not stay in the
    // cache of a shared machine, and a pass that pushes its own first pages out leaves them cold.
    DiskMs(Scan(chosen, session, nullptr), nullptr, false);
    Report("find", benchtiming::FindMs(root), files);
    QElapsedTimer timer;

    // The list goes before the add: the job's peak memory is its own.
    double diskMs = 0;
    {
      const TFileVolumeList all = Scan(chosen, session, nullptr);
      qint64 diskBytes = 0;
      diskMs = DiskMs(all, &diskBytes);
      Report("stat and read what the reader needs", diskMs, files);
      const qint64 readerBytes = ReaderBytes(all, kFilesPerFolder);
      std::printf("  bytes read a file: %.1f KB (the reader itself, first folder: %.1f KB)\n",
                  diskBytes / 1024.0 / files, readerBytes / 1024.0 / kFilesPerFolder);
    }

    timer.start();
    const int found = Scan(chosen, session, nullptr).GetCount();
    Report("scan, empty collection", timer.nsecsElapsed() / 1e6, files);
    if (found != files)
      std::printf("unexpected: %d files found\n", found);

    std::unique_ptr<benchtiming::TBusyProcessors> load;
    if (loadAsked) {
      load = std::make_unique<benchtiming::TBusyProcessors>(benchtiming::HalfOfOwnProcessors());
      std::printf(
          "%d other processes keep a processor busy each during the adding runs, of the %d this benchmark runs on\n",
          load->Count(), benchtiming::OwnProcessors());
    }
    const auto print = [files](const char *What, const TAddRun &Run) {
      std::printf("%s: %.0f files/s (%d files in %.2f s, %.2f s CPU, %.3f ms CPU a file, peak memory %.1f MB)"
                  " (aim: >= 10000 files/s, <= 100 MB at 100,000)\n",
                  What, files * 1000.0 / Run.Ms, files, Run.Ms / 1000.0, Run.Cpu, Run.Cpu * 1000.0 / files, Run.PeakMb);
      const auto us = [files](double Seconds) { return Seconds * 1e6 / files; };
      std::printf("  CPU a file: %.0f us writing, %.0f us reading (its threads), %.0f us thumbnails (%d, %.2f ms each),"
                  " %.0f us the starter's thread (the scan and the progress), %.0f us the rest\n",
                  us(Run.WriterCpu), us(Run.ReaderCpu), us(Run.ThumbnailCpu), Run.Thumbnails,
                  Run.Thumbnails > 0 ? Run.ThumbnailCpu * 1000.0 / Run.Thumbnails : 0.0, us(Run.StarterCpu),
                  us(Run.Cpu - Run.WriterCpu - Run.ReaderCpu - Run.ThumbnailCpu - Run.StarterCpu));
      // The thumbnail threads make two at a time.
      const double ownMs = Run.Thumbnails > 0 ? Run.ThumbnailCpu * 1000.0 / Run.Thumbnails * kFirstScreenTiles / 2 : 0;
      std::printf("  first screen of %d album tiles: albums stored after %.0f ms, with their thumbnails after %.0f ms:"
                  " %.0f ms later (aim: <= their own making, %.0f ms on the two thumbnail threads)\n",
                  kFirstScreenTiles, Run.FirstAlbumsMs, Run.FirstTilesMs, Run.FirstTilesMs - Run.FirstAlbumsMs, ownMs);
      // One thread writes every row: at 10,000 files/s it has 100 us a file, all of it.
      std::printf("  the job's writing thread: %.2f s CPU, %.0f us a file (aim: <= 100 us for 10000 files/s)\n",
                  Run.WriterCpu, us(Run.WriterCpu));
      std::fflush(stdout);
    };
    warm = AddEndToEnd(chosen, main, session, temp.path(), files, folders);
    print("adding end to end", warm);
    // The further runs each add the same tree to a collection of their own, as new as the first.
    double fastest = warm.Ms, slowest = warm.Ms, peak = warm.PeakMb;
    for (int run = 2; run <= runs; ++run) {
      // What the run before left free in the heap goes back first, as the job itself returns it
      // when it starts: else the peak would begin at that run's high-water mark.
      LumoraProcessMemory::ReturnFreePages();
      QTemporaryDir again;
      benchcollection::TBenchCollection fresh(again.path());
      TAdoConnection freshMain(fresh.Info);
      TFileVolumeList freshChosen;
      freshChosen.Add(root, freshMain.ExecuteScalar(QStringLiteral("SELECT Volume_ID FROM tblVolumes")).toInt(), true);
      const TAddRun next = AddEndToEnd(freshChosen, freshMain, fresh.Session, again.path(), files, folders);
      print(qPrintable(QStringLiteral("adding end to end, run %1").arg(run)), next);
      fastest = std::min(fastest, next.Ms);
      slowest = std::max(slowest, next.Ms);
      peak = std::max(peak, next.PeakMb);
    }
    if (runs > 1)
      std::printf("%d runs: slowest %.0f files/s (aim: >= 10000), fastest %.0f files/s, slowest / fastest %.2f x"
                  " (aim: <= 1.3), highest peak memory %.1f MB (aim: <= 100)\n",
                  runs, files * 1000.0 / slowest, files * 1000.0 / fastest, slowest / fastest, peak);
    load.reset();
    std::printf("  beside the disk's part: %.1f x (stat and the bytes the reader needs: %.2f s)\n", warm.Ms / diskMs,
                diskMs / 1000.0);

    timer.start();
    const int left = Scan(chosen, session, nullptr).GetCount();
    Report("scan, every file stored", timer.nsecsElapsed() / 1e6, files);
    if (left != 0)
      std::printf("unexpected: %d files new\n", left);
  }
  if (!cold)
    return 0;
  // Cold: the same add into a new collection, as new as the warm run's was.
  QTemporaryDir coldTemp;
  benchcollection::TBenchCollection coldScratch(coldTemp.path());
  TAdoConnection coldMain(coldScratch.Info);
  TFileVolumeList coldChosen;
  coldChosen.Add(root, coldMain.ExecuteScalar(QStringLiteral("SELECT Volume_ID FROM tblVolumes")).toInt(), true);
  double coldDiskMs = 0;
  {
    const TFileVolumeList all = Scan(coldChosen, coldScratch.Session, nullptr);
    ReportEviction(Evict(all), files);
    // Only the bytes asked for: the kernel's read-ahead is the reader's own cost.
    coldDiskMs = DiskMs(all, nullptr, false);
    Report("cold: stat and read what the reader needs", coldDiskMs, files);
    ReportEviction(Evict(all), files, "that");
  }
  // What the warm run, the scans and the lists left free in the heap goes back first, as the job
  // itself returns it when it starts: else the peak would begin at their high-water mark.
  LumoraProcessMemory::ReturnFreePages();
  const TAddRun coldRun = AddEndToEnd(coldChosen, coldMain, coldScratch.Session, coldTemp.path(), files, folders);
  std::printf("cold adding end to end: %.0f files/s (%d files in %.2f s, %.2f s CPU, peak memory %.1f MB, %.1f MB"
              " when it began; the warm add began at %.1f MB)\n",
              files * 1000.0 / coldRun.Ms, files, coldRun.Ms / 1000.0, coldRun.Cpu, coldRun.PeakMb, coldRun.StartMb,
              warm.StartMb);
  std::printf("  cold add / (stat + bytes read): %.2f x (%.2f s / %.2f s) (aim: <= 3)\n", coldRun.Ms / coldDiskMs,
              coldRun.Ms / 1000.0, coldDiskMs / 1000.0);
  // The tree leaves the cache of the shared machine as it came.
  ReportEviction(Evict(TreeFiles(root, folders)), files, "the add");
  return 0;
}
