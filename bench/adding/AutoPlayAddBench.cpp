// Times the program itself adding a tree of files: `lumorastudio --autoplay-add FOLDER` in a fresh
// home (after its install step), from the launch until every file is a row of its collection, and
// the program's peak memory by then. The tree is bench_adding's (run it first with the same FILES
// and FOLDER). Also the time from the launch to the first stored row, beside the processor time the
// program spent by then: the rest of that time it waited (its start-up's own waits, the disk).
//
//   bench_autoplay_add [--load] FILES FOLDER [RUNS]   RUNS launches (1 unless given), each in a
//                        fresh home, and their median; --load keeps half of the machine's
//                        processors busy meanwhile, in processes of their own.
// Measure with a Release build. The program runs offscreen in a child process.

#include "bench/BenchHome.h"
#include "bench/BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace AutoPlayAddBench_cpp {

namespace {

// The collection the program made in its data folder.
QString CollectionIn(const QString &Root)
{
  QDirIterator it(Root + QStringLiteral("/data"), {QStringLiteral("*.sqlite")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    if (!file.contains(QLatin1String("systemdb")))
      return file;
  }
  return {};
}

int Rows(const QString &Collection)
{
  QProcess sqlite;
  sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral(".timeout 2000"), Collection,
                                           QStringLiteral("SELECT COUNT(*) FROM tblDetail")});
  if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0)
    return -1;
  return sqlite.readAllStandardOutput().trimmed().toInt();
}

// The processor time of a process and all of its threads so far, in seconds.
double ProcessCpuSeconds(qint64 Pid)
{
  QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
  if (!stat.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray text = stat.readAll();
  // The fields after the command's name, which may hold spaces, in parentheses.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13)
    return -1;
  return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

struct TLaunch
{
  bool Done = false;
  double Seconds = 0;     // launch to the last row
  double FirstRow = -1;   // launch to the first row
  double CpuAtFirst = -1; // the program's processor time by the first row
  double Peak = 0;        // MB
};

// One launch in a fresh home below a temporary folder: its install step, then the add.
TLaunch Launch(const QString &Bin, const QString &Folder, int Files)
{
  TLaunch launch;
  QTemporaryDir root;
  QProcessEnvironment environment = benchhome::FreshProgramHome(root.path());
  // A user's media framework knows its plug-ins from the start before: its list is kept between
  // runs, so that the figure is not that of the first start on a machine.
  environment.insert(QStringLiteral("GST_REGISTRY"),
                     QDir::tempPath() + QStringLiteral("/lumora-bench-gst-registry.bin"));
  {
    QProcess setup;
    setup.setProcessEnvironment(environment);
    setup.start(Bin + QStringLiteral("/lumora-setup"));
    if (!setup.waitForFinished(120000) || setup.exitCode() != 0) {
      std::printf("the install step failed\n");
      return launch;
    }
  }
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer clock;
  clock.start();
  program.start(Bin + QStringLiteral("/lumorastudio"),
                {QStringLiteral("-NO_SPLASH_FADE"), QStringLiteral("--autoplay-add"), Folder});
  if (!program.waitForStarted(10000)) {
    std::printf("the program did not start\n");
    return launch;
  }
  int rows = -1;
  while (clock.elapsed() < 600000 && program.state() == QProcess::Running) {
    launch.Peak = std::max(launch.Peak, benchtiming::PeakMegabytes(QString::number(program.processId())));
    const double cpu = ProcessCpuSeconds(program.processId());
    const double now = clock.nsecsElapsed() / 1e9;
    const QString collection = CollectionIn(root.path());
    if (!collection.isEmpty() && (rows = Rows(collection)) > 0 && launch.FirstRow < 0) {
      // Seen between the two readings: the earlier ones, which the program's work only exceeds.
      launch.FirstRow = now;
      launch.CpuAtFirst = cpu;
    }
    if (rows >= Files)
      break;
    // Waiting on the process, not sleeping: a program that ends early is seen at once. Until the
    // first row, more often, so that its time is close.
    program.waitForFinished(launch.FirstRow < 0 ? 20 : 100);
  }
  launch.Seconds = clock.nsecsElapsed() / 1e9;
  launch.Peak = std::max(launch.Peak, benchtiming::PeakMegabytes(QString::number(program.processId())));
  program.kill();
  program.waitForFinished(10000);
  if (rows < Files) {
    std::printf("unexpected: %d of %d rows after %.1f s\n", rows, Files, launch.Seconds);
    return launch;
  }
  launch.Done = true;
  return launch;
}

} // namespace

} // namespace AutoPlayAddBench_cpp

int main(int argc, char **argv)
{
  using namespace AutoPlayAddBench_cpp;
  QCoreApplication app(argc, argv);
  QStringList arguments = app.arguments().mid(1);
  const bool loadAsked = arguments.removeAll(QStringLiteral("--load")) > 0;
  if (arguments.size() < 2) {
    std::printf("usage: bench_autoplay_add [--load] FILES FOLDER [RUNS]\n");
    return 1;
  }
  const int files = arguments.at(0).toInt();
  const QString folder = arguments.at(1);
  const int runs = arguments.size() > 2 ? std::max(1, arguments.at(2).toInt()) : 1;
  if (!QFile::exists(folder + QStringLiteral("/.complete"))) {
    std::printf("no tree below %s: run bench_adding %d %s first\n", qPrintable(folder), files, qPrintable(folder));
    return 1;
  }
  const QString bin = QCoreApplication::applicationDirPath();
  std::unique_ptr<benchtiming::TBusyProcessors> load;
  if (loadAsked) {
    load = std::make_unique<benchtiming::TBusyProcessors>(benchtiming::HalfOfOwnProcessors());
    std::printf("%d other processes keep a processor busy each during the launches, of the %d this benchmark runs on\n",
                load->Count(), benchtiming::OwnProcessors());
  }
  std::vector<double> seconds;
  for (int run = 1; run <= runs; ++run) {
    const TLaunch launch = Launch(bin, folder, files);
    if (!launch.Done)
      return 1;
    seconds.push_back(launch.Seconds);
    std::printf(
        "--autoplay-add of %d files, launch to the last row: %.2f s (%.0f files/s), program's peak memory %.1f MB"
        " (aim: <= 15 s at 100,000)\n",
        files, launch.Seconds, files / launch.Seconds, launch.Peak);
    std::printf("  launch to the first row: %.2f s, the program's processor time by then %.2f s, the rest %.2f s"
                " waiting (aim: the start-up's own waits and about 0.5 s of its own)\n",
                launch.FirstRow, launch.CpuAtFirst, launch.FirstRow - launch.CpuAtFirst);
    std::fflush(stdout);
  }
  if (runs > 1) {
    std::sort(seconds.begin(), seconds.end());
    const size_t half = seconds.size() / 2;
    const double median = seconds.size() % 2 ? seconds[half] : (seconds[half - 1] + seconds[half]) / 2;
    std::printf("%d launches: median %.2f s (aim: <= 15 s at 100,000), fastest %.2f s, slowest %.2f s\n", runs, median,
                seconds.front(), seconds.back());
  }
  return 0;
}
