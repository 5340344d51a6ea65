// Times the program itself adding a tree of files: `lumorastudio --autoplay-add FOLDER` in a fresh
// home (after its install step), from the launch until every file is a row of its collection, and
// the program's peak memory by then. The tree is bench_adding's (run it first with the same FILES
// and FOLDER). Also the time from the launch to the first stored row, beside the processor time the
// program spent by then: the rest of that time it waited (its start-up's own waits, the disk).
// Where that time goes is printed beside it: the steps of the start-up as its journal names them
// and as its threads come and go, each with the time and the program's processor time it was seen
// at, the start-up's two waits (the pause after the splash, the timer that hands the request on
// once the window is up) apart from the rest.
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

// The names of the threads of a process.
QStringList ThreadNames(qint64 Pid)
{
  QStringList names;
  QDirIterator it(QStringLiteral("/proc/%1/task").arg(Pid), QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    QFile comm(it.next() + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly))
      names << QString::fromUtf8(comm.readAll().trimmed());
  }
  return names;
}

bool AnyStartsWith(const QStringList &Names, const QString &Prefix)
{
  return std::any_of(Names.cbegin(), Names.cend(), [&Prefix](const QString &Name) { return Name.startsWith(Prefix); });
}

// One step of the start-up, seen at a time since the launch and at the program's processor time.
struct TStep
{
  const char *Name;
  double At = -1;
  double Cpu = -1;
  void See(double Now, double CpuNow)
  {
    if (At < 0) {
      At = Now;
      Cpu = CpuNow;
    }
  }
};

enum EStep { sSplash, sSplashWaitOver, sWindowShown, sScanStarts, sScanEnds, sJobStarts, sFirstRow, sStepCount };

// The program's journal, read as it grows: the lines that mark the steps of its start-up.
class TJournalReader
{
public:
  explicit TJournalReader(QString Root) : FRoot(std::move(Root)) {}
  // The text written since the last call.
  QByteArray Next()
  {
    if (FFile.isEmpty()) {
      QDirIterator it(FRoot + QStringLiteral("/data"), {QStringLiteral("lumorastudio-log_*")}, QDir::Files,
                      QDirIterator::Subdirectories);
      if (!it.hasNext())
        return {};
      FFile = it.next();
    }
    QFile journal(FFile);
    if (!journal.open(QIODevice::ReadOnly) || !journal.seek(FRead))
      return {};
    const QByteArray text = journal.readAll();
    FRead += text.size();
    return text;
  }

private:
  QString FRoot;
  QString FFile;
  qint64 FRead = 0;
};

// The window's timer that hands a request of the desktop on once the window is up.
constexpr double kReplayTimerSeconds = 1.25;

struct TLaunch
{
  bool Done = false;
  TStep Steps[sStepCount] = {{"splash shown"}, {"splash wait over"}, {"window shown"}, {"scan starts"},
                             {"scan ends"},    {"job starts"},       {"first row"}};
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
  TJournalReader journal(root.path());
  // The journal's lines of each step, in the order they come.
  const std::pair<EStep, QByteArray> journalSteps[] = {{sSplash, "[End    ] CreateSplash"},
                                                       {sSplashWaitOver, "[Begin  ] Init instance"},
                                                       {sWindowShown, "[End    ] Activate"}};
  QByteArray journalText;
  while (clock.elapsed() < 600000 && program.state() == QProcess::Running) {
    launch.Peak = std::max(launch.Peak, benchtiming::PeakMegabytes(QString::number(program.processId())));
    const double cpu = ProcessCpuSeconds(program.processId());
    const double now = clock.nsecsElapsed() / 1e9;
    TStep *steps = launch.Steps;
    if (steps[sFirstRow].At < 0) {
      journalText += journal.Next();
      for (const auto &[step, line] : journalSteps)
        if (steps[step].At < 0 && journalText.contains(line))
          steps[step].See(now, cpu);
      // The scan of the new files and the adding job run in threads of their own names.
      const QStringList threads = ThreadNames(program.processId());
      const bool scanning = AnyStartsWith(threads, QStringLiteral("TFileAddThread"));
      if (scanning)
        steps[sScanStarts].See(now, cpu);
      else if (steps[sScanStarts].At >= 0)
        steps[sScanEnds].See(now, cpu);
      if (AnyStartsWith(threads, QStringLiteral("TAddFilesManage")))
        steps[sJobStarts].See(now, cpu);
    }
    const QString collection = CollectionIn(root.path());
    if (!collection.isEmpty() && (rows = Rows(collection)) > 0 && launch.FirstRow < 0) {
      // Seen between the two readings: the earlier ones, which the program's work only exceeds.
      launch.FirstRow = now;
      launch.CpuAtFirst = cpu;
      launch.Steps[sFirstRow].See(now, cpu);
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
    // Each step beside the one before it: how long it took and the processor time spent meanwhile.
    std::printf("  ");
    double at = 0, cpu = 0;
    for (const TStep &step : launch.Steps) {
      if (step.At < 0) {
        std::printf("%s: not seen; ", step.Name);
        continue;
      }
      std::printf("%s %.2f s (+%.2f s, %.2f s processor); ", step.Name, step.At, step.At - at, step.Cpu - cpu);
      at = step.At;
      cpu = step.Cpu;
    }
    std::printf("\n");
    // The waits the start-up makes on purpose: the pause after the splash, and the window's timer
    // between its showing and its handing the request on. What is left of the launch to the first
    // row is the program's own.
    const TStep *steps = launch.Steps;
    if (steps[sSplash].At >= 0 && steps[sSplashWaitOver].At >= 0 && steps[sWindowShown].At >= 0 &&
        steps[sScanStarts].At >= 0) {
      const double splashWait = steps[sSplashWaitOver].At - steps[sSplash].At;
      const double timer = std::min(steps[sScanStarts].At - steps[sWindowShown].At, kReplayTimerSeconds);
      std::printf("  the start-up's waits %.2f s (after the splash %.2f s, the window's timer %.2f s), the rest until"
                  " the first row %.2f s (aim: about 0.5 s)\n",
                  splashWait + timer, splashWait, timer, launch.FirstRow - splashWait - timer);
    }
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
