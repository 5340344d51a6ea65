#pragma once

// A fresh home for the programs this build made, started as separate processes: as the test's own
// account or as another one, from the build tree or from an installation.

#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace shell_test {

using lumora::test::BinaryDir;
using lumora::test::JournalTexts;
using lumora::test::RunProgram;
using lumora::test::SourceDir;

inline const QString kBin = lumora::test::BinaryDir() + "/bin/";
inline constexpr int kNobody = 65534;
// Where an installed program finds its data and its plug-ins beside its own folder
// (LumoraPaths::InstalledDataFolder, LumoraPaths::PluginFolder).
inline const char *const kDataBesideProgram = "../share/lumora-2007";
inline const char *const kPluginsBesideProgram = "../lib/lumora-2007/plugins";

// A sanitizer's report of a fault in the run (memory error, leak, undefined behaviour), as against
// what it says about its own set-up (a file it cannot read, a feature it lacks).
inline const QRegularExpression
    kSanitizerFault(QStringLiteral(R"(ERROR: \w+Sanitizer|SUMMARY: \w+Sanitizer|runtime error:)"));
inline const QRegularExpression kSanitizerLine(QStringLiteral(R"(^==\d+==.*Sanitizer)"),
                                               QRegularExpression::MultilineOption);

// Options of a sanitizer (ASAN_OPTIONS and the like) whose suppressions file is copied to Folder.
inline QString withSuppressionsIn(const QString &Options, const QString &Folder, const QString &Name)
{
  static const QRegularExpression suppressions(QStringLiteral(R"((^|[:,\s])suppressions=('[^']*'|"[^"]*"|[^:,\s]*))"));
  const QRegularExpressionMatch match = suppressions.match(Options);
  if (!match.hasMatch())
    return Options;
  QString file = match.captured(2);
  if (file.startsWith('\'') || file.startsWith('"'))
    file = file.mid(1, file.size() - 2);
  const QString copy = Folder + '/' + Name + ".supp";
  QFile::remove(copy);
  EXPECT_TRUE(QFile::copy(file, copy)) << file.toStdString();
  QString result = Options;
  result.replace(match.capturedStart(2), match.capturedLength(2), "'" + copy + "'");
  return result;
}

// One person's folders, fresh for each case, and the programs started in them as scripts/run
// starts them. The test process's own folders stay as they are. AsNobody runs the programs as the
// account "nobody" (through setpriv, when the test runs as root); Installed runs them as
// "cmake --install" put them into a prefix of this home, else from the build tree (or, as nobody,
// from copies laid out as an installation).
class THome
{
public:
  explicit THome(bool AsNobody, bool Installed = false) : FAsNobody(AsNobody)
  {
    // Below /tmp itself: another account must be able to reach it.
    QByteArray pattern =
        QByteArray(std::getenv("LUMORA_TEST_TMP") ? std::getenv("LUMORA_TEST_TMP") : "/tmp") + "/lumora-damaged-XXXXXX";
    Root = QFile::decodeName(::mkdtemp(pattern.data()));
    QFile::setPermissions(Root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadOther | QFileDevice::ExeOther);
    for (const char *folder : {"home", "config", "etc-xdg", "data", "cache", "runtime", "tmp"})
      QDir().mkpath(Root + '/' + folder);
    QFile::setPermissions(Root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Environment = QProcessEnvironment::systemEnvironment();
    const std::pair<const char *, const char *> folders[] = {
        {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_CONFIG_DIRS", "etc-xdg"},
        {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"},   {"XDG_RUNTIME_DIR", "runtime"},
        {"TMPDIR", "tmp"},
    };
    for (const auto &[name, folder] : folders)
      Environment.insert(name, Root + '/' + folder);
    Environment.insert("QT_QPA_PLATFORM", "offscreen");
    if (Installed) {
      const QString prefix = Root + "/program";
      QByteArray output;
      EXPECT_EQ(RunProgram(QStandardPaths::findExecutable("cmake"), {"--install", BinaryDir(), "--prefix", prefix},
                           &output, &output, 120000),
                0)
          << output.toStdString();
      Programs = prefix + "/bin/";
    } else if (FAsNobody) {
      // The other account may not reach the build or the source tree (a clone below a private
      // folder): it runs copies of the programs with their plug-ins and data, and reads copies of the
      // sanitizers' suppressions.
      Programs = Root + "/program/bin/";
      QDir().mkpath(Programs);
      // Laid out as an installed program: the programs, then their data and plug-ins beside them.
      EXPECT_EQ(RunProgram("cp", {"-a", "--", kBin + "lumorastudio", kBin + "lumora-setup", Programs}), 0);
      const QString data = QDir::cleanPath(Programs + kDataBesideProgram);
      QDir().mkpath(QFileInfo(data).path());
      EXPECT_EQ(RunProgram("cp", {"-a", "--", SourceDir() + "/resources", data}), 0);
      if (QFileInfo::exists(kBin + "data")) {
        EXPECT_EQ(RunProgram("cp", {"-a", "--", kBin + "data/.", data}), 0);
      }
      const QString plugins = QDir::cleanPath(Programs + kPluginsBesideProgram);
      QDir().mkpath(QFileInfo(plugins).path());
      if (QFileInfo::exists(kBin + "plugins")) {
        EXPECT_EQ(RunProgram("cp", {"-a", "--", kBin + "plugins", plugins}), 0);
      }
    }
    if (FAsNobody) {
      for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (Environment.contains(name))
          Environment.insert(name,
                             withSuppressionsIn(Environment.value(name), Root, QString::fromLatin1(name).toLower()));
      Environment.insert("GST_REGISTRY", Root + "/cache/gst-registry.bin");
      RunProgram("chown", {"-R", QStringLiteral("%1:%1").arg(kNobody), Root});
    }
  }
  ~THome()
  {
    RunProgram("chmod", {"-R", "u+rwX", Root});
    QDir(Root).removeRecursively();
  }

  QString DataFolder() const { return Root + "/data/Tessolvane Design/Lumora 2007/"; }
  QString UserHive() const { return Root + "/config/Tessolvane Design/HKEY_CURRENT_USER.sqlite"; }
  QString MachineHive() const { return Root + "/etc-xdg/Tessolvane Design/HKEY_LOCAL_MACHINE.sqlite"; }
  QString SystemDatabase() const { return DataFolder() + "Data/systemdb2007.dat"; }
  QString Journal() const
  {
    return DataFolder() + "lumorastudio-log_" + QDate::currentDate().toString("yyyy-MM-dd") + ".mjf";
  }

  struct TRun
  {
    int ExitCode = -1;
    bool Crashed = false; // a signal, a sanitizer's fault report, an exception nothing caught
    bool Started = false; // reached its message loop with the main window
    QString Errors;       // standard error, where headless messages go
  };

  TRun Run(const QString &Program, const QStringList &Arguments, bool Window = false)
  {
    if (Window)
      QFile::remove(Journal()); // an earlier run's lines must not count as this run's
    QProcess process;
    process.setProcessEnvironment(Environment);
    process.setWorkingDirectory(Root + "/home");
    QStringList arguments = Arguments;
    // A program of this build by its name, any other by its path.
    QString program = QDir::isAbsolutePath(Program) ? Program : Programs + Program;
    if (FAsNobody) {
      arguments.prepend(program);
      arguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--"} + arguments;
      program = "setpriv";
    }
    process.start(program, arguments);
    TRun run;
    if (!process.waitForStarted(10000))
      return run;
    QDeadlineTimer deadline(45000);
    while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
      if (Window && JournalTexts(Journal()).contains("Before Application.Run")) {
        run.Started = true;
        break;
      }
      process.waitForFinished(100);
    }
    const bool ended = process.state() == QProcess::NotRunning;
    if (!ended) {
      process.kill();
      process.waitForFinished(5000);
    } else {
      run.Crashed = process.exitStatus() == QProcess::CrashExit;
      run.ExitCode = process.exitCode();
    }
    run.Errors = QString::fromLocal8Bit(process.readAllStandardError());
    run.Crashed = run.Crashed || run.Errors.contains(kSanitizerFault) || run.Errors.contains("terminate called");
    // A sanitizer that could not set itself up ends the process before the program runs: that is
    // this test's set-up failing, not the program.
    if (ended && !run.Crashed && run.ExitCode != 0 && run.Errors.contains(kSanitizerLine))
      ADD_FAILURE() << "the sanitizers did not let " << Program.toStdString() << " start: " << run.Errors.toStdString();
    return run;
  }

  // The install step of scripts/run; answers what it printed.
  QString Setup(bool *Failed = nullptr)
  {
    QString printed;
    TRun check = Run("lumora-setup", {"--check-machine"});
    printed += check.Errors;
    EXPECT_FALSE(check.Crashed) << printed.toStdString();
    if (check.ExitCode != 0) {
      const TRun machine = Run("lumora-setup", {"--machine"});
      printed += machine.Errors;
      EXPECT_EQ(machine.ExitCode, 0) << printed.toStdString();
    }
    const TRun user = Run("lumora-setup", {"--user"});
    printed += user.Errors;
    EXPECT_FALSE(user.Crashed) << printed.toStdString();
    if (Failed)
      *Failed = user.ExitCode != 0;
    return printed;
  }

  // Writes into this home's settings with the test process's own registry.
  template <typename Work> void WithOwnFolders(Work work)
  {
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Root + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Root + "/data"));
    work();
    LumoraRegistry::CloseThreadConnections();
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("XDG_DATA_HOME", data);
  }

  QString Root;
  QString Programs = kBin; // the folder of the programs this home runs
  QProcessEnvironment Environment;

private:
  bool FAsNobody;
};

} // namespace shell_test
