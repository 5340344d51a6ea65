// Times filename-to-tag as the grid editor uses it: one matcher per run, and for every name
// FindTemplate (every template tried once) and then Match of the chosen template. The user's
// templates are empty (the default settings file).
//   - file-name mode: 10,000 generated file names;
//   - full-path mode: 2,000 generated paths, matched against the combinations of the folder and the
//     file templates.
// Prints the time per name with the time spent compiling the expressions counted apart, best of
// three runs (each run a new matcher, so each compiles again).
//
//   bench_filenametotag [NAMES] [PATHS]
// Measure with a Release build (-DCMAKE_BUILD_TYPE=Release -DLUMORA_SANITIZE=OFF), on one core
// (taskset -c N).

#include "tagtools/filename/FilenameToTagUnit.h"

#include "bench/BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace FilenameToTagBench_cpp {

namespace {

// The four tables have 12, 12, 6 and 4 entries. Their lengths set how soon names repeat, so adding
// or removing an entry changes the whole generated set and its timings.
const char *const kArtists[] = {"Moby",
                                "The Chemical Brothers",
                                "Daft Punk",
                                "Royksopp",
                                "Air",
                                "Groove Armada",
                                "Leftfield",
                                "Orbital",
                                "Underworld",
                                "Faithless",
                                "Massive Attack",
                                "Portishead"};
const char *const kTitles[] = {"Porcelain", "Galvanize", "One More Time", "Eple",     "Sexy Boy", "At The River",
                               "Open Up",   "Halcyon",   "Born Slippy",   "Insomnia", "Teardrop", "Glory Box"};
const char *const kAlbums[] = {"Play", "Push The Button", "Discovery", "Melody AM", "Moon Safari", "Vertigo"};
const char *const kMixes[] = {"Radio Edit", "Club Mix", "Extended Version", "Live"};

// N is deduced from the array, so a table can grow without a change here. An index past the end
// wraps: 14 in a table of 12 gives entry 2.
template <size_t N> QString pick(const char *const (&Words)[N], int Index)
{
  return QString::fromLatin1(Words[size_t(Index) % N]);
}

QString fileNameOf(int I)
{
  const QString track = QStringLiteral("%1").arg(I % 20 + 1, 2, 10, QLatin1Char('0'));
  // Title and mix advance more slowly than the artist, which varies the pairings. I = 10 gives
  // artist 10, title 3 and, by I % 8 = 2, "11. Massive Attack - Eple.flac".
  const QString artist = pick(kArtists, I), title = pick(kTitles, I / 3), mix = pick(kMixes, I / 7);
  switch (I % 8) {
  case 0: return track + QStringLiteral(" - ") + artist + QStringLiteral(" - ") + title + QStringLiteral(".mp3");
  case 1: return artist + QStringLiteral(" - ") + title + QStringLiteral(" (") + mix + QStringLiteral(").mp3");
  case 2: return track + QStringLiteral(". ") + artist + QStringLiteral(" - ") + title + QStringLiteral(".flac");
  case 3:
    // The replacement runs over artist and title together, before the extension is added: I = 19
    // gives "Orbital_-_Open_Up.mp3".
    return QString(artist + QStringLiteral("_-_") + title).replace(QLatin1Char(' '), QLatin1Char('_')) +
           QStringLiteral(".mp3");
  case 4:
    return track + QStringLiteral("-") + artist + QStringLiteral("-") + title + QStringLiteral(" (") + mix +
           QStringLiteral(").mp3");
  case 5: return track + QStringLiteral(" - ") + title + QStringLiteral(".ogg");
  case 6:
    // An offset of 5 in a table of 12 never lands on the same artist: I = 6 gives "Leftfield feat.
    // Portishead - One More Time.mp3".
    return artist + QStringLiteral(" feat. ") + pick(kArtists, I + 5) + QStringLiteral(" - ") + title +
           QStringLiteral(".mp3");
  default: return title + QStringLiteral(" [") + mix + QStringLiteral("].mp3");
  }
}

// I = 1 gives "/home/user/Music/Play (1991)/" followed by the name for 6.
QString pathOf(int I)
{
  const QString artist = pick(kArtists, I), album = pick(kAlbums, I / 5);
  const QString year = QString::number(1990 + I % 20);
  // As 4 divides 8, each folder form meets just two of the eight file forms: case 0 goes with
  // forms 5 and 1.
  const QString file = fileNameOf(I + 5);
  switch (I % 4) {
  case 0: return QStringLiteral("/home/user/Music/") + artist + QStringLiteral(" - ") + album + QLatin1Char('/') + file;
  case 1:
    return QStringLiteral("/home/user/Music/") + album + QStringLiteral(" (") + year + QStringLiteral(")/") + file;
  case 2:
    return QStringLiteral("/home/user/Music/") + artist + QStringLiteral(" - ") + year + QStringLiteral(" - ") + album +
           QLatin1Char('/') + file;
  default: return QStringLiteral("/home/user/Music/") + album + QStringLiteral("/CD 2/") + file;
  }
}

struct TRun
{
  // TotalMs includes CompileMs, so matching alone is their difference.
  double TotalMs = 0, CompileMs = 0;
  int Fitting = 0, Templates = 0;
};

TRun run(const QString &Folder, bool FullPath, const QStringList &Names)
{
  TRun result;
  QElapsedTimer timer;
  // Started before the matcher is built, so its construction counts in TotalMs.
  timer.start();
  TFilenameToTag matcher(nullptr, FullPath, Folder);
  matcher.SetMatchMode(FullPath ? 0 : 1);
  for (const QString &name : Names) {
    matcher.SetFileName(name);
    const QString chosen = matcher.FindTemplate(false);
    // An empty template means none was found. Match is then skipped and the name isn't counted as
    // fitting.
    if (!chosen.isEmpty() && matcher.Match(chosen))
      ++result.Fitting;
  }
  result.TotalMs = double(timer.nsecsElapsed()) / 1e6;
  result.CompileMs = double(matcher.CompileNanoseconds()) / 1e6;
  result.Templates = int(matcher.AllTemplates.size());
  return result;
}

void measure(const char *What, const QString &Folder, bool FullPath, const QStringList &Names, const char *Aim)
{
  TRun best;
  for (int round = 0; round < 3; ++round) {
    const TRun one = run(Folder, FullPath, Names);
    // Rounds are ranked by matching time without compiling: 50 ms with 20 compiling beats 45 with
    // 10. Round 0 is always taken, because no round could beat the zeros in best.
    if (round == 0 || one.TotalMs - one.CompileMs < best.TotalMs - best.CompileMs)
      best = one;
  }
  const double perName = (best.TotalMs - best.CompileMs) / Names.size();
  std::printf("%s: %lld names, %d templates, %d fitting\n", What, qlonglong(Names.size()), best.Templates,
              best.Fitting);
  benchtiming::Report("  matching (FindTemplate + Match), per name", perName, "ms", Aim);
  benchtiming::Report("  compiling every template once (per run)", best.CompileMs, "ms", "apart");
  benchtiming::Report("  whole run, per name, compiling included", best.TotalMs / Names.size(), "ms", Aim);
}

} // namespace

} // namespace FilenameToTagBench_cpp

int main(int argc, char **argv)
{
  using namespace FilenameToTagBench_cpp;
  QCoreApplication app(argc, argv);
  const int names = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
  const int paths = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2000;
  // Must outlive both measurements, since the directory is deleted when this object goes out of
  // scope.
  QTemporaryDir folder;
  if (!folder.isValid())
    qFatal("no temporary folder");
  // Both lists are built before any timer starts, so generating names costs the figures nothing.
  QStringList fileNames, fullPaths;
  for (int i = 0; i < names; ++i)
    fileNames << fileNameOf(i);
  for (int i = 0; i < paths; ++i)
    fullPaths << pathOf(i);
  // The aim is only printed beside the result; missing it doesn't change the exit code.
  measure("file-name mode", folder.path(), false, fileNames, "< 0.3 ms");
  measure("full-path mode", folder.path(), true, fullPaths, "< 3 ms");
  return 0;
}
