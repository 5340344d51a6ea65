// Saves one changed title (and a lyrics text that either fits the tag's room or makes the tag
// grow) in generated MP3 and FLAC files (17 seconds, a 30 KB cover, about 5 KB and 2 KB of
// padding, the room a tag that fits takes and one that grows does not) through the facade's
// two-stage save, and beside it python3-mutagen's save of the same change in copies of the same
// files followed by an fsync of the file and of its folder: the durable equivalent of our save,
// which copies, flushes and renames. Mutagen runs as one process for all files and times its own
// loop, so its start is left out. Each case runs once in a folder holding only the saved files
// and once in a folder of CROWD entries, and prints milliseconds per file, ours over mutagen, and
// the crowded folder over the small one. The two sides take turns every 50 files; the figures are
// medians over those chunks.
//
//   bench_durable_save [FOLDER] [COUNT] [CROWD] [ROUNDS]
//     FOLDER defaults to $TMPDIR/lumora-bench-durable-save (keep it on a disk: fsync on tmpfs is
//     free); COUNT to 500, CROWD to 10000, ROUNDS to 2. Needs sox, lame, flac and /usr/bin/python3
//     with mutagen.
//   bench_durable_save --once FILE...   saves one changed title in each FILE and ends, for strace:
//     strace -f -c bench_durable_save --once FILE
//   (--once-grows in place of --once saves the lyrics that make the tag grow with it).
// Measure with a Release build. The first line names the folder's file system, whether it clones
// files, which lets a save that keeps the audio in place write only the changed blocks, and the
// order of a replacement's last steps there (one journal commit or two on ext4).

#include "bench/BenchMp3Corpus.h"
#include "bench/BenchTiming.h"
#include "platform/FileOps.h"

#include <QCoreApplication>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace DurableSaveBench_cpp {

using namespace benchcorpus;

// One process saving every listed file, timing its loop and printing the seconds it took.
const char *const MutagenScript = R"(
import os, sys, time
from mutagen.id3 import ID3, TIT2, USLT
from mutagen.flac import FLAC
kind, size, listing = sys.argv[1:4]
files = [line for line in open(listing, encoding='utf-8').read().split('\n') if line]
lyrics = 'short' if size == 'fits' else 'g' * 8000
start = time.perf_counter()
for i, name in enumerate(files):
    title = 'Saved %05d' % i
    if kind == 'mp3':
        tag = ID3(name)
        tag.setall('TIT2', [TIT2(encoding=3, text=title)])
        tag.setall('USLT', [USLT(encoding=3, lang='XXX', desc='', text=lyrics)])
        tag.save(name, v2_version=4)
    else:
        f = FLAC(name)
        f['TITLE'] = title
        f['LYRICS'] = lyrics
        f.save()
    fd = os.open(name, os.O_RDONLY)
    os.fsync(fd)
    os.close(fd)
    fd = os.open(os.path.dirname(name), os.O_RDONLY | os.O_DIRECTORY)
    os.fsync(fd)
    os.close(fd)
print(time.perf_counter() - start)
)";

QString Lyrics(bool Grows) { return Grows ? QString(8000, QLatin1Char('g')) : QStringLiteral("short"); }

void SaveWithFacade(const QString &Name, int Index, bool Grows)
{
  TVXAAudioFile file;
  file.LoadFromFile(Name);
  // As the program's tag jobs do: the tag to save holds every value of the file before one changes.
  file.MergeTagsIntoID3v2();
  file.SetTitle(QStringLiteral("Saved %1").arg(Index, 5, 10, QLatin1Char('0')));
  file.SetLyrics(Lyrics(Grows));
  QString error;
  if (!file.SaveToFile(&error))
    qFatal("%s: %s", qPrintable(Name), qPrintable(error));
}

// Milliseconds per file of our saves.
double OursMs(const QStringList &Files, bool Grows)
{
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < Files.size(); ++i)
    SaveWithFacade(Files[i], i, Grows);
  return double(timer.nsecsElapsed()) / 1e6 / double(Files.size());
}

// Milliseconds per file of mutagen's saves, by its own clock.
double MutagenMs(const QString &Folder, const QStringList &Files, const char *Kind, bool Grows)
{
  const QString listing = Folder + QStringLiteral("/.listing");
  QFile list(listing);
  if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
    qFatal("cannot write %s", qPrintable(listing));
  list.write(Files.join(QLatin1Char('\n')).toUtf8());
  list.close();
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QString::fromUtf8(MutagenScript), QString::fromLatin1(Kind),
                Grows ? QStringLiteral("grows") : QStringLiteral("fits"), listing});
  if (!python.waitForFinished(600000) || python.exitCode() != 0)
    qFatal("mutagen failed: %s", python.readAllStandardError().constData());
  QFile::remove(listing);
  return python.readAllStandardOutput().trimmed().toDouble() * 1000.0 / double(Files.size());
}

// Copies of the MP3 corpus in Folder/padded whose ID3v2 tag has room for a few more frames.
QStringList Padded(const QString &Folder, const QStringList &Corpus)
{
  QDir().mkpath(Folder + QStringLiteral("/padded"));
  QStringList padded;
  for (const QString &file : Corpus) {
    padded << Folder + QStringLiteral("/padded/") + QFileInfo(file).fileName();
    if (QFile::exists(padded.last()))
      continue;
    QFile::copy(file, padded.last());
    TVXAAudioFile tagged;
    tagged.LoadFromFile(padded.last());
    tagged.SetID3v2PaddedSize(36 * 1024);
    if (!tagged.SaveToFile())
      qFatal("cannot pad %s", qPrintable(padded.last()));
  }
  return padded;
}

// The file system of Folder, and whether a file there can be cloned.
QString FileSystemOf(const QString &Folder)
{
  QFile source(Folder + QStringLiteral("/.clone-probe"));
  QTemporaryFile target(Folder + QStringLiteral("/.clone-probe-XXXXXX"));
  bool cloned = false;
  if (source.open(QIODevice::ReadWrite | QIODevice::Truncate) && source.write("probe") == 5 && source.flush() &&
      target.open())
    LumoraFileOps::CloneContents(source, target, nullptr, &cloned);
  source.remove();
  const bool renameFirst =
      LumoraFileOps::ReplacementOrderIn(Folder) == LumoraFileOps::TReplacementOrder::WriteOutThenRenameThenFlush;
  return QStringLiteral("%1, %2, %3")
      .arg(QString::fromLatin1(QStorageInfo(Folder).fileSystemType()),
           cloned ? QStringLiteral("clones files") : QStringLiteral("no clones"),
           renameFirst ? QStringLiteral("renames before its one flush") : QStringLiteral("flushes before it renames"));
}

// Empty files of the corpus's kind in Folder, so that it holds Entries beside the two sides' copies.
void Crowd(const QString &Folder, const QStringList &Corpus, int Entries)
{
  QDir().mkpath(Folder);
  for (qsizetype i = Corpus.size() * 2; i < Entries; ++i) {
    QFile filler(Folder +
                 QStringLiteral("/filler-%1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(QFileInfo(Corpus[0]).suffix()));
    if (!filler.exists() && !filler.open(QIODevice::WriteOnly))
      qFatal("cannot create %s", qPrintable(filler.fileName()));
  }
}

// Fresh copies of the corpus in Folder, read once so the page cache is warm.
QStringList Copies(const QStringList &Corpus, const QString &Folder, const QString &Prefix)
{
  QDir().mkpath(Folder);
  QStringList copies;
  for (const QString &file : Corpus) {
    copies << Folder + QLatin1Char('/') + Prefix + QFileInfo(file).fileName();
    benchtiming::CopyIntoCache(file, copies.last());
  }
  benchtiming::SyncFileSystemOf(Folder);
  return copies;
}

struct TFigures
{
  double Ours = 0;
  double Mutagen = 0;
  double Ratio = 0;
};

double Median(std::vector<double> Values)
{
  std::sort(Values.begin(), Values.end());
  const size_t n = Values.size();
  return n == 0 ? 0 : n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// The two sides take turns every Chunk files, so that both meet the disk as the other builders
// leave it at that moment. The figures are the medians over the chunks of all rounds, and the
// ratio the median of each chunk's ours over the mutagen chunk beside it: a stall another builder
// causes moves one chunk, not the figure.
TFigures Measure(const QStringList &Corpus, const QString &Folder, const char *Kind, bool Grows, int Rounds)
{
  constexpr qsizetype Chunk = 50;
  std::vector<double> ours;
  std::vector<double> theirs;
  std::vector<double> ratios;
  for (int round = 0; round < Rounds; ++round) {
    const QStringList mine = Copies(Corpus, Folder, QStringLiteral("ours-"));
    const QStringList peer = Copies(Corpus, Folder, QStringLiteral("theirs-"));
    for (qsizetype from = 0; from < mine.size(); from += Chunk) {
      const qsizetype n = std::min(Chunk, mine.size() - from);
      ours.push_back(OursMs(mine.mid(from, n), Grows));
      theirs.push_back(MutagenMs(Folder, peer.mid(from, n), Kind, Grows));
      ratios.push_back(ours.back() / theirs.back());
    }
  }
  return {Median(ours), Median(theirs), Median(ratios)};
}

} // namespace DurableSaveBench_cpp

int main(int argc, char **argv)
{
  using namespace DurableSaveBench_cpp;
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.value(1) == QLatin1String("--once") || args.value(1) == QLatin1String("--once-grows")) {
    for (qsizetype i = 2; i < args.size(); ++i)
      SaveWithFacade(args[i], int(i), args[1] == QLatin1String("--once-grows"));
    return 0;
  }
  const QString folder = args.value(1, QDir::tempPath() + QStringLiteral("/lumora-bench-durable-save"));
  const int count = args.value(2, QStringLiteral("500")).toInt();
  const int crowd = args.value(3, QStringLiteral("10000")).toInt();
  const int rounds = args.value(4, QStringLiteral("2")).toInt();
  const QStringList mp3 = Padded(folder, MakeCorpus(folder, count));
  const QStringList flac = TaggedCorpus(folder, QStringLiteral("flac"), QStringLiteral("flac"), count);

  std::printf("%s (%s)\n", qPrintable(folder), qPrintable(FileSystemOf(folder)));
  std::printf("%d files a case, %d rounds, median ms per file over chunks of 50 and median ratio of paired chunks\n",
              count, rounds);
  std::printf("%-22s %9s %9s %7s   %9s %9s %7s   %s\n", "case", "ours", "mutagen", "ratio", "ours", "mutagen", "ratio",
              "crowded/small (ours)");
  std::printf("%-22s %27s   %27s\n", "", "folder of the saved files",
              qPrintable(QStringLiteral("folder of %1 entries").arg(crowd)));
  for (const auto &[kind, corpus] : {std::pair{"mp3", mp3}, std::pair{"flac", flac}}) {
    for (const bool grows : {false, true}) {
      const QString base = folder + QStringLiteral("/save-") + QString::fromLatin1(kind);
      // The crowded folder gets its fillers once; the small one holds the copies alone.
      const QString small = base + QStringLiteral("-small");
      const QString crowded = base + QStringLiteral("-crowded");
      QDir(small).removeRecursively();
      Crowd(crowded, corpus, crowd);
      const TFigures alone = Measure(corpus, small, kind, grows, rounds);
      const TFigures many = Measure(corpus, crowded, kind, grows, rounds);
      std::printf("save %-4s tag that %-5s %9.3f %9.3f %7.2f   %9.3f %9.3f %7.2f   %.2f\n", kind,
                  grows ? "grows" : "fits", alone.Ours, alone.Mutagen, alone.Ratio, many.Ours, many.Mutagen, many.Ratio,
                  many.Ours / alone.Ours);
      std::fflush(stdout);
      QDir(small).removeRecursively();
    }
  }
  return 0;
}
