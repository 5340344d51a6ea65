// Times the start of the program from process start to the first activation of its main window,
// the splash window's pause skipped, in a fresh home each time: on an empty SQLite collection and
// on a generated one of TRACKS tracks (ten to an album, a hundred to an artist), each with DBE
// "Housekeep Database" off and on. Prints the median of RUNS starts and the share of housekeeping.
//
//   bench_startup [TRACKS] [RUNS]   TRACKS defaults to 200000, RUNS to 3
// The generated collection is kept as $TMPDIR/lumora-bench-startup-TRACKS.sqlite for the next run.
// Measure with a Release build. Each start runs offscreen in a child process of this program.

#include "bench/BenchHome.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/Registry.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/mainwindow/LumoraMainFormUnit.h"
#include "shell/program/LumoraShellServicesUnit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace StartupBench_cpp {

namespace {

// The start of the program without the splash window's pause, ending at the first activation.
class TBenchStartupShell : public TLumoraStartupShell
{
public:
  TBenchStartupShell() : TLumoraStartupShell({"lumorastudio", "-no_splash_fade"}) {}
  void WaitAfterSplash() override {}
  void CreateMainWindow() override
  {
    TLumoraStartupShell::CreateMainWindow();
    QObject::connect(MainForm(), &TLumoraMainForm::FirstActivation, [] {
      std::printf("ACTIVATED\n");
      std::fflush(stdout);
      QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    });
  }
};

int runChild(const QStringList &Arguments)
{
  // Arguments: --child COLLECTION HOUSEKEEPING
  const QString collection = Arguments.value(2);
  const bool housekeeping = Arguments.value(3) == QLatin1String("1");
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!collection.isEmpty() && registry.OpenKey(REG_ROOT + "Preferences\\Paths", true))
    registry.WriteString("Recent Database", collection);
  if (registry.OpenKey(REG_ROOT + "DBE", true))
    registry.WriteValue("Housekeep Database", TRegValue::Dword(housekeeping ? 1 : 0));
  InstallProgramSeams({"lumorastudio"});
  TBenchStartupShell shell;
  return RunLumorastudio({"lumorastudio"}, shell);
}

bool run(const QString &Program, const QStringList &Arguments, const QProcessEnvironment &Environment)
{
  QProcess process;
  process.setProcessEnvironment(Environment);
  process.start(Program, Arguments);
  return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A fresh home with the machine settings and the system database the install step leaves.
QProcessEnvironment freshHome(const QString &Root) { return benchhome::FreshProgramHome(Root); }

// TRACKS tracks, ten to an album and a hundred to an artist, all in use.
QString generatedCollection(int Tracks)
{
  const QString file = QDir::tempPath() + QStringLiteral("/lumora-bench-startup-%1.sqlite").arg(Tracks);
  if (QFile::exists(file))
    return file;
  const QString building = file + ".building";
  QFile::remove(building);
  CreateNewDatabase(building);
  const QString sql =
      QStringLiteral("BEGIN;"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO tblAlbums (AlbumName, AlbumArtist, Downloaded) "
                     "SELECT 'Album ' || i, 'Artist ' || ((i - 1) / 10), 0 FROM n;"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                     "INSERT INTO tblArtists (ArtistName) SELECT 'Artist ' || (i - 1) FROM n;"
                     "INSERT INTO tblGenres (GenreName) VALUES ('Rock'), ('Jazz'), ('Folk');"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %3) "
                     "INSERT INTO tblDetail (Album_ID, path, filename, artist, title, genre) "
                     "SELECT 1 + (i - 1) / 10, '/music/' || ((i - 1) / 10) || '/', 'track ' || i || '.mp3', "
                     "'Artist ' || ((i - 1) / 100), 'Title ' || i, "
                     "CASE i % 3 WHEN 0 THEN 'Rock' WHEN 1 THEN 'Jazz' ELSE 'Folk' END FROM n;"
                     "COMMIT;")
          .arg((Tracks + 9) / 10)
          .arg((Tracks + 99) / 100)
          .arg(Tracks);
  if (!run("sqlite3", {building, sql}, QProcessEnvironment::systemEnvironment())) {
    std::fprintf(stderr, "could not fill %s\n", qPrintable(building));
    return QString();
  }
  QFile::rename(building, file);
  return file;
}

double medianStart(const QString &Self, const QString &Setup, const QString &Collection, bool Housekeeping, int Runs)
{
  std::vector<double> times;
  for (int i = 0; i < Runs; ++i) {
    QTemporaryDir root;
    const QProcessEnvironment environment = freshHome(root.path());
    if (!run(Setup, {}, environment)) {
      std::fprintf(stderr, "the install step failed\n");
      return -1;
    }
    QString copy;
    if (!Collection.isEmpty()) {
      copy = root.path() + "/collection.sqlite";
      QFile::copy(Collection, copy);
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    child.start(Self, {"--child", copy, Housekeeping ? "1" : "0"});
    double ms = -1;
    while (child.waitForReadyRead(600000)) {
      if (child.readAll().contains("ACTIVATED")) {
        ms = clock.nsecsElapsed() / 1e6;
        break;
      }
    }
    child.waitForFinished(600000);
    if (ms < 0) {
      std::fprintf(stderr, "the program did not reach its main window:\n%s\n",
                   child.readAllStandardError().constData());
      return -1;
    }
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

} // namespace

} // namespace StartupBench_cpp

int main(int argc, char **argv)
{
  using namespace StartupBench_cpp;
  if (argc > 1 && QByteArray(argv[1]) == "--child") {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runChild(QCoreApplication::arguments());
  }
  QCoreApplication app(argc, argv);
  const int tracks = argc > 1 ? std::max(1, atoi(argv[1])) : 200000;
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
  const QString self = QCoreApplication::applicationFilePath();
  const QString setup = QCoreApplication::applicationDirPath() + "/lumora-setup";
  const QString collection = generatedCollection(tracks);
  if (collection.isEmpty())
    return 1;
  std::printf("%-34s %12s %12s %12s\n", "collection", "off (ms)", "on (ms)", "housekeeping");
  for (const auto &[name, file] : {std::pair{QStringLiteral("empty"), QString()},
                                   std::pair{QStringLiteral("%1 tracks").arg(tracks), collection}}) {
    const double off = medianStart(self, setup, file, false, runs);
    const double on = medianStart(self, setup, file, true, runs);
    if (off < 0 || on < 0)
      return 1;
    std::printf("%-34s %12.1f %12.1f %11.1f%%\n", qPrintable(name), off, on, on > 0 ? 100.0 * (on - off) / on : 0.0);
    std::fflush(stdout);
  }
  return 0;
}
