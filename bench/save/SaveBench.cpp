// Saves one changed title through the facade in MP3 (ID3v2), FLAC, Ogg Vorbis and MP4 files (ten
// seconds of sound unless told, with a JPEG cover of 25 KB), as the program's tag editors do
// (load, change, save), in two cases:
//   fits:  the new title has the old one's length, so the tag keeps its size: the program writes
//          the file where it is when the changed bytes share one sector, else it replaces it.
//   grows: the new title is larger than the tag's room, so the file is replaced.
// Beside each: python3-mutagen's save of the same change in copies of the same files (one process
// for a chunk, timing its own loop) with an fsync of each file, the aim of a save written in place
// (at most 1.2 times that); and the least crash-safe replacement of the bytes our save left, on the
// same file system: written to a temporary file beside the file, fsynced, renamed over it and the
// folder fsynced (the old file read whole in one call, the new bytes from memory, no parsing), the
// aim of a replacement (at most 1.1 times that).
// Each case prints milliseconds per save of ours (load, change and save, as mutagen's figure holds
// them; then the save alone) and of both peers, the processor time per save of ours and of the
// least replacement (every thread; in the program's own code + in the system's) (medians over chunks of 50
// files, the three taking turns every chunk so that all meet the disk as the machine's other work
// leaves it), whether our save kept the file's inode (written in place) or replaced it, the ratio
// that its aim holds (the median of each chunk's ratio) and the limit, and the opens of the file
// per save, its load included, counted by strace (aim: at most 2 for a replacement), with every
// system call of a save beside the least replacement's twelve.
//
//   bench_save [FOLDER] [COUNT] [ROUNDS] [SECONDS]
//     FOLDER defaults to $TMPDIR/lumora-bench-save (fsync on tmpfs is free: use a disk); COUNT to
//     200 files a case, ROUNDS to 2, SECONDS of sound a file to 10 (a song's 240 shows the
//     replacements at the size they have in a collection; then fewer files). Needs ffmpeg,
//     /usr/bin/python3 with mutagen, and strace for the opens.
//   bench_save --once KIND fits|grows FILE...   saves the change in each FILE and ends, for strace:
//     strace -f -c bench_save --once flac grows FILE
// Measure with a Release build, pinned (taskset -c N) on a shared machine.

#include "audiofile/VXAAudioFileUnit.h"
#include "bench/BenchTiming.h"
#include "platform/ProcessMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SaveBench_cpp {

const char *const kPython = "/usr/bin/python3";

struct TKind
{
  const char *Name;
  const char *Codec;
  // Tags the seed as a tagger leaves it: title, artist, album and a 30 KB cover.
  const char *Tag;
  // Sets the title of f, opened as the kind's mutagen class.
  const char *Open;
  const char *SetTitle;
};

const TKind kKinds[] = {
    {"mp3", "libmp3lame", R"(
from mutagen.id3 import ID3, TIT2, TPE1, TALB, APIC
t = ID3(); t.add(TIT2(encoding=3, text='Title 00000')); t.add(TPE1(encoding=3, text='Artist'))
t.add(TALB(encoding=3, text='Album')); t.add(APIC(encoding=3, mime='image/jpeg', type=3, desc='', data=cover))
t.save(name)
)",
     "from mutagen.id3 import ID3, TIT2\nopen_file = lambda n: ID3(n)",
     "f.setall('TIT2', [TIT2(encoding=3, text=title)]); f.save(name)"},
    {"flac", "flac", R"(
from mutagen.flac import FLAC, Picture
f = FLAC(name); f['TITLE'] = 'Title 00000'; f['ARTIST'] = 'Artist'; f['ALBUM'] = 'Album'
p = Picture(); p.type = 3; p.mime = 'image/jpeg'; p.data = cover; f.add_picture(p); f.save()
)",
     "from mutagen.flac import FLAC\nopen_file = FLAC", "f['TITLE'] = title; f.save()"},
    {"ogg", "libvorbis", R"(
import base64
from mutagen.oggvorbis import OggVorbis
from mutagen.flac import Picture
f = OggVorbis(name); f['TITLE'] = 'Title 00000'; f['ARTIST'] = 'Artist'; f['ALBUM'] = 'Album'
p = Picture(); p.type = 3; p.mime = 'image/jpeg'; p.data = cover
f['METADATA_BLOCK_PICTURE'] = base64.b64encode(p.write()).decode('ascii'); f.save()
)",
     "from mutagen.oggvorbis import OggVorbis\nopen_file = OggVorbis", "f['TITLE'] = title; f.save()"},
    {"m4a", "aac", R"(
from mutagen.mp4 import MP4, MP4Cover
f = MP4(name); f['\xa9nam'] = 'Title 00000'; f['\xa9ART'] = 'Artist'; f['\xa9alb'] = 'Album'
f['covr'] = [MP4Cover(cover, imageformat=MP4Cover.FORMAT_JPEG)]; f.save()
)",
     "from mutagen.mp4 import MP4\nopen_file = MP4", "f['\\xa9nam'] = title; f.save()"},
};

// The new title of file Index: the old one's length, or larger than any tag's room.
QString NewTitle(int Index, bool Grows)
{
  const QString title = QStringLiteral("Saved %1").arg(Index % 100000, 5, 10, QLatin1Char('0'));
  return Grows ? title + QString(20000, QLatin1Char('g')) : title;
}

// Gives the nanoseconds of the save alone, without the load and the change before it.
qint64 SaveWithFacade(const QString &Name, const QString &Title)
{
  TVXAAudioFile file;
  file.LoadFromFile(Name);
  // As the program's tag jobs do: the tag to save holds every value of the file before one changes.
  file.MergeTagsIntoID3v2();
  file.SetTitle(Title);
  QString error;
  QElapsedTimer timer;
  timer.start();
  if (!file.SaveToFile(&error))
    qFatal("%s: %s", qPrintable(Name), qPrintable(error));
  return timer.nsecsElapsed();
}

// The seed of a kind, tagged by mutagen and then saved once by the facade, so that a later save
// of the same title length changes only the title's bytes.
QString Seed(const QString &Folder, const TKind &Kind, int Seconds)
{
  const QString seed = Folder + QStringLiteral("/seed-%1s.").arg(Seconds) + QString::fromLatin1(Kind.Name);
  if (QFile::exists(seed))
    return seed;
  const QString raw = Folder + QStringLiteral("/raw.") + QString::fromLatin1(Kind.Name);
  // A real JPEG picture (25 KB), which readers parse as they parse a scanned cover.
  const QString cover = Folder + QStringLiteral("/cover.jpg");
  if (!QFile::exists(cover) && !benchtiming::RunProgram(QStringLiteral("ffmpeg"),
                                                        {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                                         "testsrc=size=400x400", "-frames:v", "1", "-q:v", "3", cover}))
    qFatal("making the cover failed (ffmpeg)");
  const QString script = QStringLiteral("import sys\nname = sys.argv[1]\ncover = open(sys.argv[2], 'rb').read()\n") +
                         QString::fromUtf8(Kind.Tag);
  if (!benchtiming::RunProgram(QStringLiteral("ffmpeg"),
                               {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                QStringLiteral("sine=frequency=440:duration=%1").arg(Seconds), "-ac", "2", "-c:a",
                                QString::fromLatin1(Kind.Codec), "-b:a", "128k", raw}) ||
      !benchtiming::RunProgram(QString::fromLatin1(kPython), {"-c", script, raw, cover}))
    qFatal("making the %s seed failed (ffmpeg, python3-mutagen)", Kind.Name);
  TVXAAudioFile file;
  file.LoadFromFile(raw);
  file.MergeTagsIntoID3v2();
  file.SetTitle(QStringLiteral("Title 00000"));
  QString error;
  if (!file.SaveToFile(&error) || !QFile::rename(raw, seed))
    qFatal("%s: %s", qPrintable(raw), qPrintable(error));
  return seed;
}

// Fresh copies of the seed in Folder, read once so the page cache is warm, and on the disk before
// the clock starts, so that no save pays for writing them.
QStringList Copies(const QString &Seed, const QString &Folder, const QString &Prefix, qsizetype Count)
{
  QDir().mkpath(Folder);
  QStringList copies;
  const QString suffix = QFileInfo(Seed).suffix();
  for (qsizetype i = 0; i < Count; ++i) {
    copies << Folder + QStringLiteral("/%1%2.%3").arg(Prefix).arg(i, 5, 10, QLatin1Char('0')).arg(suffix);
    benchtiming::CopyIntoCache(Seed, copies.last());
  }
  benchtiming::SyncFileSystemOf(Folder);
  return copies;
}

// Processor time of the process so far (every thread), in milliseconds: in the program's own code
// and in the system's.
struct TProcessorMs
{
  double User = 0;
  double System = 0;
  static TProcessorMs Now()
  {
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &Time) { return double(Time.tv_sec) * 1e3 + double(Time.tv_usec) / 1e3; };
    return {ms(usage.ru_utime), ms(usage.ru_stime)};
  }
  // Per save since From, over Count saves.
  static TProcessorMs Since(const TProcessorMs &From, qsizetype Count)
  {
    const TProcessorMs now = Now();
    return {(now.User - From.User) / double(Count), (now.System - From.System) / double(Count)};
  }
};

ino_t InodeOf(const QString &Name)
{
  struct stat st = {};
  return ::stat(QFile::encodeName(Name).constData(), &st) == 0 ? st.st_ino : 0;
}

// Milliseconds per file of our saves; InPlace says whether every file kept its inode.
double OursMs(const QStringList &Files, qsizetype From, bool Grows, bool *InPlace, double *SaveAloneMs,
              TProcessorMs *Cpu)
{
  std::vector<ino_t> inodes;
  for (const QString &file : Files)
    inodes.push_back(InodeOf(file));
  // The titles are the user's typing, made before the clock starts.
  QStringList titles;
  for (qsizetype i = 0; i < Files.size(); ++i)
    titles << NewTitle(int(From + i), Grows);
  const TProcessorMs cpu = TProcessorMs::Now();
  QElapsedTimer timer;
  timer.start();
  qint64 saving = 0;
  for (qsizetype i = 0; i < Files.size(); ++i)
    saving += SaveWithFacade(Files[i], titles[i]);
  const double ms = double(timer.nsecsElapsed()) / 1e6 / double(Files.size());
  *Cpu = TProcessorMs::Since(cpu, Files.size());
  *SaveAloneMs = double(saving) / 1e6 / double(Files.size());
  for (qsizetype i = 0; i < Files.size(); ++i)
    *InPlace = *InPlace && InodeOf(Files[i]) == inodes[size_t(i)];
  return ms;
}

// Milliseconds per file of mutagen's saves of the same change and an fsync of each file, by its
// own clock.
double MutagenMs(const TKind &Kind, const QString &Folder, const QStringList &Files, qsizetype From, bool Grows)
{
  const QString listing = Folder + QStringLiteral("/.listing");
  QFile list(listing);
  if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
    qFatal("cannot write %s", qPrintable(listing));
  list.write(Files.join(QLatin1Char('\n')).toUtf8());
  list.close();
  const QString script = QString::fromUtf8(Kind.Open) + QStringLiteral(R"(
import os, sys, time
first, grows = int(sys.argv[2]), sys.argv[3] == 'grows'
files = [line for line in open(sys.argv[1], encoding='utf-8').read().split('\n') if line]
start = time.perf_counter()
for i, name in enumerate(files):
    title = 'Saved %05d' % ((first + i) % 100000) + ('g' * 20000 if grows else '')
    f = open_file(name)
    )") + QString::fromUtf8(Kind.SetTitle) +
                         QStringLiteral(R"(
    fd = os.open(name, os.O_RDONLY)
    os.fsync(fd)
    os.close(fd)
print(time.perf_counter() - start)
)");
  QByteArray out;
  if (!benchtiming::RunProgram(
          QString::fromLatin1(kPython),
          {"-c", script, listing, QString::number(From), Grows ? QStringLiteral("grows") : QStringLiteral("fits")},
          &out))
    qFatal("mutagen failed on %s", qPrintable(Files.value(0)));
  QFile::remove(listing);
  return out.trimmed().toDouble() * 1000.0 / double(Files.size());
}

bool WriteAll(int Fd, const char *Data, qsizetype Size)
{
  while (Size > 0) {
    const ssize_t n = ::write(Fd, Data, size_t(Size));
    if (n <= 0)
      return false;
    Data += n;
    Size -= n;
  }
  return true;
}

// The system calls of one least replacement below: open, fstat, read and close of the file; open,
// write, fsync and close of the temporary file; the rename; open, fsync and close of the folder.
constexpr int kMinimalCalls = 12;

// Milliseconds per file of the least crash-safe replacement of each file by the bytes given: the
// file read whole in one call (as any replacement reads the audio it keeps; the bytes come from
// memory, so no parsing and no copy), the new bytes written to a temporary file beside it in one
// call, that file fsynced and renamed over the file, and the folder fsynced.
double MinimalReplacementMs(const QStringList &Files, const std::vector<QByteArray> &Contents, TProcessorMs *Cpu)
{
  QByteArray old;
  const TProcessorMs cpu = TProcessorMs::Now();
  QElapsedTimer timer;
  timer.start();
  for (qsizetype i = 0; i < Files.size(); ++i) {
    const QByteArray target = QFile::encodeName(Files[i]);
    const int in = ::open(target.constData(), O_RDONLY | O_CLOEXEC);
    struct stat st = {};
    if (in < 0 || ::fstat(in, &st) != 0)
      qFatal("cannot read %s", target.constData());
    old.resize(qsizetype(st.st_size));
    if (::read(in, old.data(), size_t(old.size())) != ssize_t(old.size()))
      qFatal("cannot read %s", target.constData());
    ::close(in);
    const QByteArray temporary = target + ".minimal~";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const QByteArray &bytes = Contents[size_t(i)];
    if (fd < 0 || !WriteAll(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0 || ::close(fd) != 0 ||
        ::rename(temporary.constData(), target.constData()) != 0)
      qFatal("the minimal replacement of %s failed", target.constData());
    const int folder =
        ::open(QFile::encodeName(QFileInfo(Files[i]).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::fsync(folder) != 0)
      qFatal("the folder of %s cannot be flushed", target.constData());
    ::close(folder);
  }
  *Cpu = TProcessorMs::Since(cpu, Files.size());
  return double(timer.nsecsElapsed()) / 1e6 / double(Files.size());
}

double Median(std::vector<double> Values)
{
  std::sort(Values.begin(), Values.end());
  const size_t n = Values.size();
  return n == 0 ? 0 : n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

struct TFigures
{
  double Ours = 0;
  double SaveAlone = 0;
  double Mutagen = 0;
  double Minimal = 0;
  // Processor time per save (every thread).
  TProcessorMs OursCpu;
  TProcessorMs MinimalCpu;
  // Medians of each chunk's ours over the chunk of the peer beside it.
  double OverMutagen = 0;
  double OverMinimal = 0;
  bool InPlace = true;
};

// Ours beside mutagen + fsync (on copies of their own) and beside the least crash-safe replacement
// by the bytes our save left (in a third set of copies), taking turns every chunk.
TFigures Measure(const TKind &Kind, const QString &Seed, const QString &Folder, int Count, int Rounds, bool Grows)
{
  constexpr qsizetype Chunk = 50;
  std::vector<double> ours, alone, mutagen, minimal, overMutagen, overMinimal;
  std::vector<double> oursUser, oursSystem, minimalUser, minimalSystem;
  bool inPlace = true;
  for (int round = 0; round < Rounds; ++round) {
    const QStringList mine = Copies(Seed, Folder, QStringLiteral("ours-"), Count);
    const QStringList theirs = Copies(Seed, Folder, QStringLiteral("mutagen-"), Count);
    const QStringList least = Copies(Seed, Folder, QStringLiteral("minimal-"), Count);
    for (qsizetype from = 0; from < mine.size(); from += Chunk) {
      const qsizetype n = std::min(Chunk, mine.size() - from);
      double saveAlone = 0;
      TProcessorMs cpu;
      ours.push_back(OursMs(mine.mid(from, n), from, Grows, &inPlace, &saveAlone, &cpu));
      alone.push_back(saveAlone);
      oursUser.push_back(cpu.User);
      oursSystem.push_back(cpu.System);
      std::vector<QByteArray> contents;
      for (const QString &file : mine.mid(from, n)) {
        QFile saved(file);
        if (!saved.open(QIODevice::ReadOnly))
          qFatal("cannot read %s", qPrintable(file));
        contents.push_back(saved.readAll());
      }
      minimal.push_back(MinimalReplacementMs(least.mid(from, n), contents, &cpu));
      minimalUser.push_back(cpu.User);
      minimalSystem.push_back(cpu.System);
      mutagen.push_back(MutagenMs(Kind, Folder, theirs.mid(from, n), from, Grows));
      overMutagen.push_back(ours.back() / mutagen.back());
      overMinimal.push_back(ours.back() / minimal.back());
    }
  }
  QDir(Folder).removeRecursively();
  return {Median(ours),
          Median(alone),
          Median(mutagen),
          Median(minimal),
          {Median(oursUser), Median(oursSystem)},
          {Median(minimalUser), Median(minimalSystem)},
          Median(overMutagen),
          Median(overMinimal),
          inPlace};
}

// What strace counts of a save, over Count fresh copies: the opens of the file per save (its load
// included), and every system call of the process per save from the first file's open on.
struct TTraced
{
  double Opens = -1; // -1 without strace
  double Calls = -1;
};

TTraced TracePerSave(const QString &Program, const TKind &Kind, const QString &Seed, const QString &Folder, bool Grows)
{
  constexpr int Count = 10;
  const QStringList files = Copies(Seed, Folder, QStringLiteral("traced-"), Count);
  const QString log = Folder + QStringLiteral("/strace.log");
  if (!benchtiming::RunProgram(QStringLiteral("strace"),
                               QStringList{"-f", "-qq", "-o", log, Program, "--once", QString::fromLatin1(Kind.Name),
                                           Grows ? QStringLiteral("grows") : QStringLiteral("fits")} +
                                   files)) {
    QDir(Folder).removeRecursively();
    return {};
  }
  QFile trace(log);
  trace.open(QIODevice::ReadOnly);
  const QList<QByteArray> lines = trace.readAll().split('\n');
  QList<QByteArray> names;
  for (const QString &file : files)
    names << '"' + QFile::encodeName(file) + '"';
  static const QRegularExpression open(QStringLiteral(R"(^\d+\s+(open|openat|openat2|creat)\()"));
  qsizetype opens = 0;
  qsizetype calls = 0;
  bool saving = false;
  for (const QByteArray &line : lines) {
    const bool opensFile =
        open.match(QString::fromLatin1(line.left(40))).hasMatch() &&
        std::any_of(names.cbegin(), names.cend(), [&](const QByteArray &N) { return line.contains(N); });
    opens += opensFile;
    saving = saving || opensFile;
    // A call cut in two by another thread's shows once; the end of the process is none.
    if (saving && !line.isEmpty() && !line.contains("resumed>") && !line.contains("+++") && !line.contains("exit"))
      ++calls;
  }
  QDir(Folder).removeRecursively();
  return {double(opens) / Count, double(calls) / Count};
}

} // namespace SaveBench_cpp

int main(int argc, char **argv)
{
  using namespace SaveBench_cpp;
  QCoreApplication app(argc, argv);
  // As the program does at its start.
  LumoraProcessMemory::KeepFreedMemoryForReuse();
  const QStringList args = app.arguments();
  if (args.value(1) == QLatin1String("--once")) {
    const bool grows = args.value(3) == QLatin1String("grows");
    for (qsizetype i = 4; i < args.size(); ++i)
      SaveWithFacade(args[i], NewTitle(int(i), grows));
    return 0;
  }
  const QString folder = QDir(args.value(1, QDir::tempPath() + QStringLiteral("/lumora-bench-save"))).absolutePath();
  const int count = args.value(2, QStringLiteral("200")).toInt();
  const int rounds = args.value(3, QStringLiteral("2")).toInt();
  const int seconds = args.value(4, QStringLiteral("10")).toInt();
  QDir().mkpath(folder);
  std::printf("%s (%s), %d files of %d s a case, %d rounds; ms per save, medians over chunks of 50\n",
              qPrintable(folder), QStorageInfo(folder).fileSystemType().constData(), count, seconds, rounds);
  std::printf(
      "A save written in place costs at most 1.2 x mutagen + fsync of the file; one that replaces the file\n"
      "at most 1.1 x the least crash-safe replacement of the same bytes (limit), opening the file at most twice\n");
  std::printf("%-11s %8s %8s %9s %9s %23s  %-8s %6s %7s  %s\n", "case", "ours", "(save)", "mutagen", "minimal",
              "cpu user+sys ours; min", "written", "ratio", "limit",
              "opens of the file per save (load and save); system calls per save");
  std::fflush(stdout);
  for (const TKind &kind : kKinds) {
    const QString seed = Seed(folder, kind, seconds);
    std::printf("%s: %lld bytes\n", kind.Name, QFileInfo(seed).size());
    for (const bool grows : {false, true}) {
      const QString work = folder + QStringLiteral("/work-") + QString::fromLatin1(kind.Name);
      QDir(work).removeRecursively();
      const TFigures f = Measure(kind, seed, work, count, rounds, grows);
      const TTraced traced = TracePerSave(app.applicationFilePath(), kind, seed, work, grows);
      const double opens = traced.Opens;
      // The aim that holds for the way our save went.
      const double ratio = f.InPlace ? f.OverMutagen : f.OverMinimal;
      const double limit = f.InPlace ? 1.2 * f.Mutagen : 1.1 * f.Minimal;
      std::printf("%-4s %-6s %8.3f %8.3f %9.3f %9.3f %5.3f+%5.3f; %5.3f+%5.3f  %-8s %6.2f %7.3f  %s\n", kind.Name,
                  grows ? "grows" : "fits", f.Ours, f.SaveAlone, f.Mutagen, f.Minimal, f.OursCpu.User, f.OursCpu.System,
                  f.MinimalCpu.User, f.MinimalCpu.System, f.InPlace ? "in place" : "replaced", ratio, limit,
                  opens < 0
                      ? "n/a (no strace)"
                      : qPrintable(QStringLiteral("%1%2; %3 system calls%4")
                                       .arg(opens, 0, 'f', 1)
                                       .arg(f.InPlace ? QString() : QStringLiteral(" (aim <= 2)"))
                                       .arg(traced.Calls, 0, 'f', 1)
                                       .arg(f.InPlace ? QString()
                                                      : QStringLiteral(" (least replacement %1)").arg(kMinimalCalls))));
      std::fflush(stdout);
    }
  }
  return 0;
}
