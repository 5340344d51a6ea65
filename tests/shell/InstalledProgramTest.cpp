// "cmake --install" gives a program laid out as Linux programs are, which runs from wherever it was
// installed: staged below DESTDIR in a prefix with a space in it, it finds its plug-ins, its data
// and its language file there and never a folder of the build or the source tree.

#include "StartupTestSupport.h"
#include "TestEnvironment.h"
#include "core/app/RegistrationFilesUnit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

QStringList filesBelow(const QString &Folder)
{
  QStringList files;
  QDirIterator it(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    files << QDir(Folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

int runIn(const QString &Program, const QStringList &Arguments, const QProcessEnvironment &Environment,
          QByteArray &Output)
{
  QProcess process;
  process.setProcessEnvironment(Environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(Program, Arguments);
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  Output = process.readAll();
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

// The stage is as large as the programs: it goes with the test.
struct TRemoveFolder
{
  QString Folder;
  ~TRemoveFolder() { QDir(Folder).removeRecursively(); }
};

} // namespace

TEST(InstalledProgramTest, InstallsALinuxLayoutThatRunsFromWhereverItWasPut)
{
  const QString stage = MakeTempDir("installed-stage");
  const TRemoveFolder removeStage{stage};
  const QString prefix = QStringLiteral("/opt/lumora 2007");
  const QString installed = stage + prefix + '/';
  const QString cmake = QStandardPaths::findExecutable("cmake");
  ASSERT_FALSE(cmake.isEmpty());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DESTDIR", stage);
  QByteArray output;
  ASSERT_EQ(runIn(cmake, {"--install", BinaryDir(), "--prefix", prefix}, environment, output), 0)
      << output.toStdString();

  const QStringList files = filesBelow(installed);
  const QStringList expected = {"bin/insertwatch",
                                "bin/lumora-remote",
                                "bin/lumora-setup",
                                "bin/lumorastudio",
                                "bin/profilesweep",
                                "lib/lumora-2007/plugins/discquery.so",
                                "lib/lumora-2007/plugins/lyrelink.so",
                                "share/applications/lumorastudio-autoplay-add.desktop",
                                "share/applications/lumorastudio-autoplay-play.desktop",
                                "share/applications/lumorastudio-autoplay-rip.desktop",
                                "share/applications/lumorastudio.desktop",
                                "share/dbus-1/interfaces/com.tessolvane.Lumorastudio.ILumoraController.xml",
                                "share/dbus-1/services/com.tessolvane.Lumorastudio.service",
                                "share/icons/hicolor/scalable/apps/lumorastudio.svg",
                                "share/lumora-2007/defaultdb.dat",
                                "share/lumora-2007/help/index.html",
                                "share/lumora-2007/languages/native.xml",
                                "share/lumora-2007/templates/MiB Skins/Default/artist.xsl",
                                "share/metainfo/com.tessolvane.Lumorastudio.metainfo.xml"};
  for (const QString &file : expected)
    EXPECT_TRUE(files.contains(file)) << file.toStdString() << "\n" << files.join('\n').toStdString();
  // Nothing else beside the programs, and all the rest in the program's own folders.
  for (const QString &file : files)
    EXPECT_TRUE((file.startsWith("bin/") && expected.contains(file)) || file.startsWith("lib/lumora-2007/") ||
                file.startsWith("share/lumora-2007/") || expected.contains(file))
        << file.toStdString();
  // D-Bus reads the line as a shell would: the prefix's space is quoted.
  EXPECT_TRUE(ReadFile(installed + "share/dbus-1/services/com.tessolvane.Lumorastudio.service")
                  .contains("Exec=\"/opt/lumora 2007/bin/lumorastudio\"\n"));

  for (const QString &file : files)
    if (file.endsWith(".desktop")) {
      EXPECT_EQ(runIn("desktop-file-validate", {installed + file}, QProcessEnvironment::systemEnvironment(), output), 0)
          << file.toStdString() << ": " << output.toStdString();
    }
  EXPECT_EQ(runIn("appstreamcli",
                  {"validate", "--no-net", installed + "share/metainfo/com.tessolvane.Lumorastudio.metainfo.xml"},
                  QProcessEnvironment::systemEnvironment(), output),
            0)
      << output.toStdString();

  // The install step, then the program, both as installed (in this test's own home).
  ResetProgramState();
  QProcessEnvironment run = QProcessEnvironment::systemEnvironment();
  run.insert("QT_QPA_PLATFORM", "offscreen");
  ASSERT_EQ(runIn(installed + "bin/lumora-setup", {}, run, output), 0) << output.toStdString();
  // The per-user step finds the installed program through the folder the install step recorded.
  ASSERT_EQ(runIn(installed + "bin/insertwatch", {}, run, output), 0) << output.toStdString();
  EXPECT_EQ(LumoraRegistration::ExecProgramOf(LumoraRegistration::ServiceFileName()), installed + "bin/lumorastudio");
  for (const QString &entry : LumoraRegistration::AutoPlayEntryNames())
    EXPECT_EQ(LumoraRegistration::ExecProgramOf(LumoraRegistration::AutoPlayEntryFolder() + entry),
              installed + "bin/lumorastudio")
        << entry.toStdString();
  QProcess program;
  program.setProcessEnvironment(run);
  program.start(installed + "bin/lumorastudio", {"-NO_SPLASH_FADE", "-LOG_STARTUP"});
  ASSERT_TRUE(program.waitForStarted(5000));
  const QStringList wanted = {"Native: " + installed + "share/lumora-2007/languages/native.xml",
                              "Loaded plug-in: " + installed + "lib/lumora-2007/plugins/discquery.so",
                              "Plugin Name: Discquery Plugin", "Before Application.Run"};
  QStringList journal;
  const QDeadlineTimer deadline(90000);
  auto reached = [&] {
    journal = JournalTexts();
    return std::all_of(wanted.begin(), wanted.end(), [&](const QString &line) { return journal.contains(line); });
  };
  while (!reached() && !deadline.hasExpired() && program.state() == QProcess::Running)
    QThread::msleep(100);
  program.kill();
  program.waitForFinished(5000);
  for (const QString &line : wanted)
    EXPECT_TRUE(journal.contains(line)) << line.toStdString() << "\n"
                                        << journal.join('\n').toStdString()
                                        << program.readAllStandardError().toStdString();
  for (const QString &line : journal)
    EXPECT_FALSE(line.contains(SourceDir()) || line.contains(BinaryDir())) << line.toStdString();
}
