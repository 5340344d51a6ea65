// Times the program itself adding a tree of files: `lumorastudio --autoplay-add FOLDER` in a fresh
// home (after its install step), from the launch until every file is a row of its collection, and
// the program's peak memory by then. The tree is bench_adding's (run it first with the same FILES
// and FOLDER).
//
//   bench_autoplay_add FILES FOLDER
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

#include <cstdio>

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

} // namespace

} // namespace AutoPlayAddBench_cpp

int main(int argc, char **argv)
{
  using namespace AutoPlayAddBench_cpp;
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::printf("usage: bench_autoplay_add FILES FOLDER\n");
    return 1;
  }
  const int files = atoi(argv[1]);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  if (!QFile::exists(folder + QStringLiteral("/.complete"))) {
    std::printf("no tree below %s: run bench_adding %d %s first\n", qPrintable(folder), files, qPrintable(folder));
    return 1;
  }
  const QString bin = QCoreApplication::applicationDirPath();
  QTemporaryDir root;
  QProcessEnvironment environment = benchhome::FreshProgramHome(root.path());
  // A user's media framework knows its plug-ins from the start before: its list is kept between
  // runs, so that the figure is not that of the first start on a machine.
  environment.insert(QStringLiteral("GST_REGISTRY"),
                     QDir::tempPath() + QStringLiteral("/lumora-bench-gst-registry.bin"));
  {
    QProcess setup;
    setup.setProcessEnvironment(environment);
    setup.start(bin + QStringLiteral("/lumora-setup"));
    if (!setup.waitForFinished(120000) || setup.exitCode() != 0) {
      std::printf("the install step failed\n");
      return 1;
    }
  }
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer clock;
  clock.start();
  program.start(bin + QStringLiteral("/lumorastudio"),
                {QStringLiteral("-NO_SPLASH_FADE"), QStringLiteral("--autoplay-add"), folder});
  if (!program.waitForStarted(10000)) {
    std::printf("the program did not start\n");
    return 1;
  }
  int rows = -1;
  double peak = 0;
  while (clock.elapsed() < 600000 && program.state() == QProcess::Running) {
    peak = std::max(peak, benchtiming::PeakMegabytes(QString::number(program.processId())));
    const QString collection = CollectionIn(root.path());
    if (!collection.isEmpty() && (rows = Rows(collection)) >= files)
      break;
    // Waiting on the process, not sleeping: a program that ends early is seen at once.
    program.waitForFinished(100);
  }
  const double seconds = clock.nsecsElapsed() / 1e9;
  peak = std::max(peak, benchtiming::PeakMegabytes(QString::number(program.processId())));
  program.kill();
  program.waitForFinished(10000);
  if (rows < files) {
    std::printf("unexpected: %d of %d rows after %.1f s\n", rows, files, seconds);
    return 1;
  }
  std::printf("--autoplay-add of %d files, launch to the last row: %.2f s (%.0f files/s), program's peak memory %.1f MB"
              " (aim: <= 15 s at 100,000)\n",
              files, seconds, files / seconds, peak);
  return 0;
}
