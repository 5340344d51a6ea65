// Times the fills of the track lists. Prints one line per measurement with its aim.
//
//   bench_fill [TRACKS] [FILES]   TRACKS generated collection rows (200,000 unless given), FILES
//                                 generated MP3 files for the file browser (2,000 unless given;
//                                 needs sox and lame, made once in $TMPDIR/lumora-bench-fill-mp3).
//   LUMORA_BENCH_FILL_ROUNDS=N    paired rounds of the file browser and the facade (5 unless given).
// Measure with a Release build (-DCMAKE_BUILD_TYPE=Release -DLUMORA_SANITIZE=OFF).

#include "audiofile/VXAAudioFileUnit.h"
#include "bench/BenchHome.h"
#include "bench/BenchTiming.h"
#include "browser/tracklist/AFEContainerUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/files/BuiltinTemplatesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoConnection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace FillBench_cpp {

namespace {

void Report(const char *What, double Value, const char *Unit, const char *Aim)
{
  std::printf("%-52s %12.2f %-6s (aim: %s)\n", What, Value, Unit, Aim);
  std::fflush(stdout);
}

// Rows First to Last - 1 of the generated collection.
void Generate(const TAdoConnectionInfo &Info, int First, int Last)
{
  TAdoConnection connection(Info);
  const QVariant volume = connection.ExecuteScalar(QStringLiteral("SELECT MIN(Volume_ID) FROM tblVolumes"));
  TAdoTransaction transaction(connection);
  const QString sql = QStringLiteral(
      "INSERT INTO tblDetail (Volume_ID, rating, path, filename, artist, title, album, genre, songlength, filesize, "
      "bitrate, frequency, current_track, total_tracks, recyear, AddedDate, PlayCounter, tags, ItemType) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 192, 44100, ?, 15, ?, ?, ?, 3, 0)");
  for (int i = First; i < Last; ++i) {
    const int album = i / 15;
    connection.Execute(sql,
                       {volume, (i * 53) % 256, QStringLiteral("/music/Artist %1/Album %2").arg(album / 8).arg(album),
                        QStringLiteral("%1 Track.mp3").arg(i % 15 + 1, 2, 10, QLatin1Char('0')),
                        QStringLiteral("Artist %1").arg(album / 8), QStringLiteral("Title %1").arg(i),
                        QStringLiteral("Album %1").arg(album), QStringLiteral("Rock"), 180 + i % 120,
                        qint64(4000000 + (i % 1000) * 1000), i % 15 + 1, 1990 + i % 30, 40000.0 + i / 100.0, i % 50});
  }
  transaction.Commit();
}

struct TFillTimes
{
  double FirstMs = -1;
  double LastMs = 0;
  int Rows = 0;
};

TFillTimes TimeFill(TVXADBEContainer &Container, const TSqlCondition &Sql)
{
  TFillTimes times;
  QElapsedTimer timer;
  const auto first = QObject::connect(Container.Model(), &QAbstractItemModel::rowsInserted, &Container, [&] {
    if (times.FirstMs < 0) {
      Container.GetTree()->viewport()->repaint();
      times.FirstMs = double(timer.nsecsElapsed()) / 1e6;
    }
  });
  const auto failed =
      QObject::connect(&Container, &TVXADBEContainer::FillFailed, &Container, [](const QString &Message) {
        std::fprintf(stderr, "The fill failed: %s\n", qPrintable(Message));
      });
  timer.start();
  Container.FillFromQuery(Sql, true);
  Container.WaitForFill();
  times.LastMs = double(timer.nsecsElapsed()) / 1e6;
  times.Rows = Container.Model()->TopCount();
  QObject::disconnect(first);
  QObject::disconnect(failed);
  return times;
}

struct TScrollSteps
{
  double Slowest = 0; // ms
  double Mean = 0;    // ms
  int Steps = 0;
};

// One step of a scroll: the list moves to the row and repaints at once, then the event loop takes
// in what arrived meanwhile (the fill's batches), as a user's scroll does.
double ScrollStep(QTreeView &Tree, int Row)
{
  return benchtiming::TimeMs([&] {
    Tree.verticalScrollBar()->setValue(Row);
    Tree.viewport()->repaint();
    QApplication::processEvents();
  });
}

void Count(TScrollSteps &Steps, double Ms, double &Total)
{
  Steps.Slowest = std::max(Steps.Slowest, Ms);
  Total += Ms;
  Steps.Mean = Total / ++Steps.Steps;
}

// A screenful at a time through the rows there are while the list fills.
TScrollSteps ScrollWhileFilling(TVXADBEContainer &Container, const TSqlCondition &Sql)
{
  QTreeView &tree = *Container.GetTree();
  TScrollSteps steps;
  double total = 0;
  int row = 0;
  Container.FillFromQuery(Sql, true);
  while (Container.IsFilling()) {
    const int last = tree.verticalScrollBar()->maximum();
    row = last > 0 ? (row + tree.verticalScrollBar()->pageStep()) % (last + 1) : 0;
    Count(steps, ScrollStep(tree, row), total);
  }
  Container.WaitForFill();
  return steps;
}

// 300 jumps spread over the whole filled list.
TScrollSteps ScrollFilledList(QTreeView &Tree)
{
  TScrollSteps steps;
  double total = 0;
  const int last = Tree.verticalScrollBar()->maximum();
  for (int i = 0; i < 300; ++i)
    Count(steps, ScrollStep(Tree, int(qint64(last) * i / 299)), total);
  return steps;
}

double TimeSqliteTool(const QString &File, const QString &Sql)
{
  QProcess tool;
  tool.setStandardOutputFile(QStringLiteral("/dev/null"));
  QElapsedTimer timer;
  timer.start();
  tool.start(QStringLiteral("sqlite3"), {File, Sql});
  tool.waitForFinished(-1);
  return tool.exitCode() == 0 ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

QStringList MakeMp3Folder(int Count)
{
  const QString folder = QDir::temp().filePath(QStringLiteral("lumora-bench-fill-mp3"));
  QDir().mkpath(folder);
  const QString seed = folder + QStringLiteral("/seed.mp3.tmp");
  if (!QFile::exists(seed)) {
    const QString wav = folder + QStringLiteral("/seed.wav");
    QProcess::execute(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                              QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                                              QStringLiteral("17"), QStringLiteral("sine"), QStringLiteral("440")});
    QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("--tt"),
                                               QStringLiteral("Song"), QStringLiteral("--ta"), QStringLiteral("Artist"),
                                               QStringLiteral("--tl"), QStringLiteral("Album"), wav, seed});
    QFile::remove(wav);
  }
  QStringList files;
  for (int i = 0; i < Count; ++i) {
    const QString name = folder + QStringLiteral("/%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
    if (!QFile::exists(name))
      QFile::copy(seed, name);
    files << name;
  }
  return files;
}

} // namespace

} // namespace FillBench_cpp

int main(int argc, char **argv)
{
  using namespace FillBench_cpp;
  QTemporaryDir folder;
  benchhome::UseThrowawayHome(folder);
  QApplication app(argc, argv);
  CreateL2Global({QStringLiteral("lumorastudio")});
  const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
  const int files = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2000;

  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = folder.filePath(QStringLiteral("collection.sqlite"));
  CreateNewDatabase(info.FileName);
  TDBEContainerServices services;
  services.ConnectionInfo = [info] { return info; };
  TVXADBEContainer::InstallServices(services);

  const QString columns = folder.filePath(QStringLiteral("MusicLibrary.xml"));
  {
    QFile file(columns);
    file.open(QIODevice::WriteOnly);
    file.write(BuiltinTemplateText(QStringLiteral("DBE/MusicLibraryColumns")));
  }
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  auto *tree = new QTreeView(&window);
  layout->addWidget(tree);
  int result = 0;
  {
    TVXADBEContainer container(tree);
    container.CreateWithParamsFile(false, true, columns);
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();

    const TSqlCondition standard = TVXADBEContainer::TrackSelect(QStringLiteral("tblDetail.Parent_Detail_ID IS NULL"));
    // "1,000 items, random order" as the collection grows to 10,000, 100,000 and the tracks asked
    // for: the first batch of each of 10 fills, whose slowest must stay within the aim; its cost
    // may grow with the collection only less than the collection does.
    container.SetLimit({1, 1000, 13, true});
    int generated = 0;
    double firstMedian = 0;
    int firstSize = 0;
    for (const int size : {10000, 100000, count}) {
      if (size > count || size <= generated)
        continue;
      Generate(info, generated, size);
      generated = size;
      TimeFill(container, standard); // the new rows' pages into the cache
      std::vector<double> firsts;
      for (int run = 0; run < 10; ++run) {
        const TFillTimes limited = TimeFill(container, standard);
        firsts.push_back(limited.FirstMs);
        if (limited.Rows != std::min(1000, size))
          result = 1;
      }
      std::sort(firsts.begin(), firsts.end());
      const double median = (firsts[4] + firsts[5]) / 2;
      const QByteArray what = QStringLiteral("1,000 items, random order, %1 tracks: first batch").arg(size).toUtf8();
      Report((what + ", slowest of 10").constData(), firsts.back(), "ms", "<= 300");
      Report((what + ", median").constData(), median, "ms", "-");
      if (firstSize == 0) {
        firstSize = size;
        firstMedian = median;
      } else {
        const QByteArray growth = QStringLiteral("  growth of the median beside %1 tracks").arg(firstSize).toUtf8();
        const QByteArray aim = QStringLiteral("< %1 (the collection's)").arg(double(size) / firstSize).toUtf8();
        Report(growth.constData(), median / firstMedian, "x", aim.constData());
      }
    }
    container.SetLimit({});

    const double tool = TimeSqliteTool(info.FileName, standard.Text());
    TimeFill(container, standard); // warm page cache and allocator
    const TFillTimes whole = TimeFill(container, standard);
    Report("whole list: first batch on screen", whole.FirstMs, "ms", "<= 150");
    Report("whole list: last row", whole.LastMs, "ms", "-");
    Report("whole list: rows per second", whole.Rows / (whole.LastMs / 1000.0), "rows/s", "-");
    Report("sqlite3 tool, same statement to /dev/null", tool, "ms", "-");
    Report("whole list / sqlite3 tool", whole.LastMs / tool, "x", "<= 3");
    // Scrolling never waits on the database: the rows are in memory and the fill reads on a worker.
    const TScrollSteps filling = ScrollWhileFilling(container, standard);
    Report("scroll step while the list fills: slowest", filling.Slowest, "ms", "<= 50");
    Report("scroll step while the list fills: mean", filling.Mean, "ms", "-");
    const TScrollSteps filled = ScrollFilledList(*tree);
    Report("scroll step through the filled list: slowest", filled.Slowest, "ms", "<= 50");

    container.SetLimit({1, 1000, 13, true});
    const TFillTimes limited = TimeFill(container, standard);
    Report("1,000 items, random order: last row", limited.LastMs, "ms", "-");
    Report("1,000 items, random order / sqlite3 tool", limited.LastMs / tool, "x", "<= 3");
    if (limited.Rows != 1000)
      result = 1;
  }

  // The lists' rows are freed on a worker: done before the next measurement starts.
  QThreadPool::globalInstance()->waitForDone();
  const QStringList mp3 = MakeMp3Folder(files);
  {
    // The machine is shared: each round times the facade alone (one thread, warm cache: a first
    // pass reads the files once) and then the file browser on the same files, and the figures are
    // the medians of the rounds.
    TVXAAudioFile facade;
    for (const QString &file : mp3)
      facade.LoadFromFile(file);
    TVXAAFEContainer browser(tree);
    browser.CreateWithParamsFile(false, true, columns);
    const int asked = qEnvironmentVariableIntValue("LUMORA_BENCH_FILL_ROUNDS");
    const int rounds = asked > 0 ? asked : 5;
    std::vector<double> facadeRates, browserRates, ratios;
    for (int round = 0; round < rounds; ++round) {
      QElapsedTimer timer;
      timer.start();
      for (const QString &file : mp3) {
        facade.LoadFromFile(file);
        (void)facade.GetTitle();
        (void)facade.GetStreamInfo().Bitrate;
      }
      facadeRates.push_back(mp3.size() / (double(timer.nsecsElapsed()) / 1e9));
      timer.restart();
      browser.ScanFolder(QFileInfo(mp3.first()).path());
      browser.FillFromScan(true);
      browser.WaitForReading();
      browserRates.push_back(browser.Model()->TopCount() / (double(timer.nsecsElapsed()) / 1e9));
      ratios.push_back(facadeRates.back() / browserRates.back());
    }
    const auto median = [](std::vector<double> Values) {
      std::sort(Values.begin(), Values.end());
      return Values[Values.size() / 2];
    };
    std::printf("file browser beside the facade: median of %d paired rounds\n", rounds);
    Report("file browser: files per second", median(browserRates), "files/s", "-");
    Report("facade reading the same files: files per second", median(facadeRates), "files/s", "-");
    Report("facade rate / file browser rate", median(ratios), "x", "<= 1.5");
  }
  TVXADBEContainer::InstallServices({});
  FreeL2Global();
  return result;
}
