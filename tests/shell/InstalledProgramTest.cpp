// "cmake --install" gives a program laid out as Linux programs are, which runs from wherever it was
// installed: staged below DESTDIR in a prefix with a space in it, it finds its plug-ins, its data
// and its language file there and never a folder of the build or the source tree.

#include "OtherAccountHome.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"
#include "core/app/RegistrationFilesUnit.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
                                "share/doc/lumora-2007/changelog.gz",
                                "share/doc/lumora-2007/copyright",
                                "share/icons/hicolor/128x128/apps/lumorastudio.png",
                                "share/icons/hicolor/16x16/apps/lumorastudio.png",
                                "share/icons/hicolor/22x22/apps/lumorastudio.png",
                                "share/icons/hicolor/24x24/apps/lumorastudio.png",
                                "share/icons/hicolor/256x256/apps/lumorastudio.png",
                                "share/icons/hicolor/32x32/apps/lumorastudio.png",
                                "share/icons/hicolor/48x48/apps/lumorastudio.png",
                                "share/icons/hicolor/64x64/apps/lumorastudio.png",
                                "share/icons/hicolor/scalable/apps/lumorastudio.svg",
                                "share/lumora-2007/data/systemdb2007.dat",
                                "share/lumora-2007/defaultdb.dat",
                                "share/lumora-2007/help/index.html",
                                "share/lumora-2007/languages/native.xml",
                                "share/lumora-2007/templates/MiB Skins/Default/artist.xsl",
                                "share/man/man1/insertwatch.1.gz",
                                "share/man/man1/lumora-remote.1.gz",
                                "share/man/man1/lumora-setup.1.gz",
                                "share/man/man1/lumorastudio.1.gz",
                                "share/man/man1/profilesweep.1.gz",
                                "share/metainfo/com.tessolvane.Lumorastudio.metainfo.xml"};
  for (const QString &file : expected)
    EXPECT_TRUE(files.contains(file)) << file.toStdString() << "\n" << files.join('\n').toStdString();
  // Nothing else beside the programs, and all the rest in the program's own folders.
  for (const QString &file : files)
    EXPECT_TRUE((file.startsWith("bin/") && expected.contains(file)) || file.startsWith("lib/lumora-2007/") ||
                file.startsWith("share/lumora-2007/") || expected.contains(file))
        << file.toStdString();
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
    EXPECT_EQ(QImage(installed + QStringLiteral("share/icons/hicolor/%1x%1/apps/lumorastudio.png").arg(size)).size(),
              QSize(size, size));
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

  // Once the desktop sees the installation's own entries (its prefix in XDG_DATA_DIRS), the per-user
  // copies would hide them and outlive the package: insertwatch removes them and writes none.
  run.insert("XDG_DATA_DIRS", installed + "share:" + run.value("XDG_DATA_DIRS", "/usr/local/share:/usr/share"));
  ASSERT_EQ(runIn(installed + "bin/insertwatch", {}, run, output), 0) << output.toStdString();
  EXPECT_FALSE(QFileInfo::exists(LumoraRegistration::ServiceFileName()));
  for (const QString &entry : LumoraRegistration::AutoPlayEntryNames())
    EXPECT_FALSE(QFileInfo::exists(LumoraRegistration::AutoPlayEntryFolder() + entry)) << entry.toStdString();
}

// Each manual page says what its program's "--help" says.
TEST(InstalledProgramTest, EachProgramHasAManualPageThatSaysWhatItsHelpSays)
{
  const auto normalised = [](QString Text) {
    // groff sets a hyphen and a minus as their own characters and may join or break lines.
    Text.replace(QChar(0x2010), '-')
        .replace(QChar(0x2212), '-')
        .replace(QChar(0x2018), '\'')
        .replace(QChar(0x2019), '\'');
    return Text.simplified();
  };
  for (const char *program : {"lumorastudio", "lumora-setup", "lumora-remote", "insertwatch", "profilesweep"}) {
    const QString page = BinaryDir() + "/install/man/" + program + ".1.gz";
    ASSERT_TRUE(QFileInfo::exists(page)) << page.toStdString();
    QByteArray help, shown, warnings;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    ASSERT_EQ(runIn(BinaryDir() + "/bin/" + program, {"--help"}, environment, help), 0) << program;
    environment.insert("MANWIDTH", "200");
    ASSERT_EQ(runIn("man", {"--warnings", "-E", "UTF-8", "-l", page}, environment, shown), 0)
        << program << ": " << shown.toStdString();
    const QString text = normalised(QString::fromUtf8(shown));
    EXPECT_FALSE(text.contains("warning:")) << program << ": " << text.toStdString();
    for (const QString &line : QString::fromLocal8Bit(help).split('\n', Qt::SkipEmptyParts))
      EXPECT_TRUE(text.contains(normalised(line)))
          << program << " --help says \"" << line.toStdString() << "\", its page:\n"
          << QString::fromUtf8(shown).toStdString();
  }
}

// Installed and started from its prefix by an ordinary account with a new home, from PATH and through
// the session bus, the program comes up with nothing run by hand: the defaults are built into it and
// the user's system database is copied from the installation at the first start.
TEST(InstalledProgramTest, StartsForAnOrdinaryAccountWithANewHomeWithNothingRunByHand)
{
  const bool asNobody = ::getuid() == 0;
  if (asNobody && RunProgram("setpriv", {"--version"}) != 0)
    GTEST_SKIP() << "setpriv is not there to start the program as an ordinary account";
  shell_test::THome home(asNobody, true);
  const shell_test::THome::TRun run = home.Run("lumorastudio", {"-NO_SPLASH_FADE"}, true);
  EXPECT_FALSE(run.Crashed) << run.Errors.toStdString();
  ASSERT_TRUE(run.Started) << run.ExitCode << "\n" << run.Errors.toStdString();
  EXPECT_FALSE(QFileInfo::exists(home.MachineHive()));
  EXPECT_TRUE(QFileInfo(home.SystemDatabase()).isFile());
  struct stat copied = {};
  ASSERT_EQ(::stat(QFile::encodeName(home.SystemDatabase()).constData(), &copied), 0);
  EXPECT_EQ(copied.st_mode & 0777, 0600u) << "the copy of the installed file is the user's own";
  const QStringList journal = JournalTexts(home.Journal());
  EXPECT_TRUE(journal.contains("Main key not found: the built-in default settings are used"))
      << journal.join('\n').toStdString();
  // The desktop's other way in: a call on the session bus starts it through the installed service
  // file, which a bus of the installation's prefix (in XDG_DATA_DIRS) finds.
  const QString bus = QStandardPaths::findExecutable("dbus-run-session");
  ASSERT_FALSE(bus.isEmpty());
  home.Environment.insert("XDG_DATA_DIRS", home.Root + "/program/share:/usr/local/share:/usr/share");
  QFile::remove(home.Journal());
  const char *script = R"(
    gdbus call --session --dest com.tessolvane.Lumorastudio --object-path / \
      --method org.freedesktop.DBus.Peer.Ping --timeout 90 >/dev/null || exit 3
    pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.GetConnectionUnixProcessID com.tessolvane.Lumorastudio |
      sed 's/.*uint32 \([0-9]*\).*/\1/')
    status=4
    for i in $(seq 1 120); do
      if grep -q 'Before Application.Run' "$1" 2>/dev/null; then status=0; break; fi
      sleep 0.5
    done
    kill "$pid"
    while kill -0 "$pid" 2>/dev/null; do sleep 0.2; done
    exit $status)";
  const shell_test::THome::TRun activated = home.Run(bus, {"--", "sh", "-c", script, "sh", home.Journal()});
  EXPECT_FALSE(activated.Crashed) << activated.Errors.toStdString();
  EXPECT_EQ(activated.ExitCode, 0) << "3: no answer on the bus, 4: no main window\n" << activated.Errors.toStdString();
  EXPECT_TRUE(JournalTexts(home.Journal()).contains("Before Application.Run"));

  home.WithOwnFolders([] {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKeyReadOnly(REG_ROOT + "DBE"));
    EXPECT_EQ(registry.ReadInteger("AutoSync Interval"), 60);
    ASSERT_TRUE(registry.OpenKeyReadOnly(REG_ROOT + "MusicLibrary"));
    EXPECT_EQ(registry.ReadString("FBExtensions"), "cue,sfv,nfo,jpg");
  });
}

// Removing the package leaves what the program wrote machine-wide (as a removal keeps settings);
// purging it removes that too: the install step's settings file with its side files and the copies
// of a damaged one kept aside, but nothing else in the folder.
TEST(InstalledProgramTest, APurgeOfThePackageRemovesTheMachineFilesTheProgramWrote)
{
  const QString root = MakeTempDir("purge-root");
  const QString folder = root + "/etc/xdg/Tessolvane Design/";
  const QStringList written = {"HKEY_LOCAL_MACHINE.sqlite", "HKEY_LOCAL_MACHINE.sqlite-gen",
                               "HKEY_LOCAL_MACHINE.sqlite-wal", "HKEY_LOCAL_MACHINE.sqlite.damaged-2026-01-02"};
  for (const QString &name : written)
    WriteFile(folder + name, "x");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DPKG_ROOT", root);
  const QString postrm = SourceDir() + "/resources/packaging/postrm";
  QByteArray output;
  for (const char *step : {"remove", "upgrade"}) {
    ASSERT_EQ(runIn("sh", {postrm, step}, environment, output), 0) << step << output.toStdString();
    for (const QString &name : written)
      EXPECT_TRUE(QFileInfo::exists(folder + name)) << step << " " << name.toStdString();
  }
  WriteFile(folder + "notes.txt", "an administrator's own");
  ASSERT_EQ(runIn("sh", {postrm, "purge"}, environment, output), 0) << output.toStdString();
  for (const QString &name : written)
    EXPECT_FALSE(QFileInfo::exists(folder + name)) << name.toStdString();
  EXPECT_TRUE(QFileInfo::exists(folder + "notes.txt"));
  QFile::remove(folder + "notes.txt");
  ASSERT_EQ(runIn("sh", {postrm, "purge"}, environment, output), 0) << output.toStdString();
  EXPECT_FALSE(QFileInfo::exists(folder)) << "the emptied folder goes";
  ASSERT_EQ(runIn("sh", {postrm, "purge"}, environment, output), 0) << "a second purge finds nothing to do";
}
