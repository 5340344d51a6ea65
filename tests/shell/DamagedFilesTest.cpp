/*
 * Spoils a file or folder that the program depends on, inside a home of its own, then runs setup
 * and the program as child processes and judges them by exit state, messages, journal and the
 * bytes left on disk. Each row of the table at the end picks a target, a way to damage it, the
 * words to expect and whether the program still comes up; one test body branches on these. The
 * order in it matters: a sound file is made first, then damaged, and only then do setup and the
 * program meet it. The two tests of switches check starts that must end early and leave no data
 * folder or settings behind.
 */
#include "OtherAccountHome.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "core/journal/VersionInfoUnit.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoConnection.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <unistd.h>

using namespace lumora::test;
using namespace shell_test;

namespace {

// The last two are folders: they have no file to damage, and the test body spoils them by
// permissions or by a blocked path.
enum class TTarget { UserHive, MachineHive, SystemDatabase, MusicDatabase, ReadOnlyDataFolder, UncreatableDataFolder };

struct TDamageCase
{
  const char *Name;
  TTarget Target;
  // Empty for the folder targets; the test then skips making, damaging and comparing a file.
  std::function<QByteArray(const QByteArray &)> Damage;
  const char *Problem; // the words that say what is wrong
  bool Starts;         // the program comes up (with a file made anew or a fall-back)
};

// Keeps the first two fifths, so 10000 bytes become 4000. A database keeps its header and still
// looks like one, but pages it counts on are gone.
QByteArray truncated(const QByteArray &Bytes) { return Bytes.left(Bytes.size() * 2 / 5); }
// The length stays the same while the header is lost, so a check of the size alone would not
// notice.
QByteArray zeroed(const QByteArray &Bytes) { return QByteArray(Bytes.size(), '\0'); }
// Ignores the sound bytes: the 40 characters repeated 400 times give a plain text of 16000 bytes.
QByteArray notes(const QByteArray &) { return QByteArray("My own notes, which are not a database.\n").repeated(400); }

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TDamageCase; without it a failure would print the raw bytes of the structure.
void PrintTo(const TDamageCase &Case, std::ostream *Out) { *Out << Case.Name; }

class DamagedFilesTest : public ::testing::TestWithParam<TDamageCase>
{};

// The file of Target in Home, made real before it is damaged.
QString prepareFile(THome &Home, TTarget Target)
{
  // Only the user's settings and the music database are filled here. For the machine settings and
  // the system database just the path is returned, and the caller runs setup to make them.
  switch (Target) {
  case TTarget::UserHive:
    Home.WithOwnFolders([] {
      // Enough values for a hive of many pages, as a settings file that was used for a while.
      TRegistry registry;
      registry.SetRootKey(HKEY_CURRENT_USER);
      // 40 keys with 40 values each give 1600 values.
      for (int key = 0; key < 40; ++key) {
        registry.OpenKey(REG_ROOT + QStringLiteral("Used\\Key %1").arg(key), true);
        for (int value = 0; value < 40; ++value)
          registry.WriteString(QStringLiteral("Value %1").arg(value),
                               QStringLiteral("a setting of some length %1").arg(value));
      }
    });
    return Home.UserHive();
  case TTarget::MachineHive: return Home.MachineHive();
  case TTarget::SystemDatabase: return Home.SystemDatabase();
  // Making the file is not enough: it is also entered as "Recent Database", so that the program
  // tries to open this very file when it starts.
  case TTarget::MusicDatabase: {
    const QString file = Home.DataFolder() + "Data/default.sqlite";
    QDir().mkpath(Home.DataFolder() + "Data");
    Home.WithOwnFolders([&] {
      CreateNewDatabase(file);
      TRegistry registry;
      registry.SetRootKey(HKEY_CURRENT_USER);
      registry.OpenKey(REG_ROOT + "Preferences\\Paths", true);
      registry.WriteString("Recent Database", file);
    });
    return file;
  }
  default: return QString();
  }
}

} // namespace

TEST_P(DamagedFilesTest, SaysWhatIsWrongWhereAndLosesNothing)
{
  const TDamageCase &c = GetParam();
  // Permission bits do not hold root back, so for the read-only folder a root run has the program
  // started under another account.
  const bool asNobody = c.Target == TTarget::ReadOnlyDataFolder && ::getuid() == 0;
  if (asNobody && RunProgram("setpriv", {"--version"}) != 0)
    GTEST_SKIP()
        << "a folder is never read-only for root, and setpriv is not there to start the program as another account";
  THome home(asNobody);
  QString subject; // the file or folder the messages must name

  // A regular file stands where a parent folder is needed, so creating the data folder below it
  // fails for every account, root included.
  if (c.Target == TTarget::UncreatableDataFolder) {
    WriteFile(home.Root + "/blocked", "a file where a folder should be");
    home.Environment.insert("XDG_DATA_HOME", home.Root + "/blocked/data");
    subject = home.Root + "/blocked/data/Tessolvane Design/Lumora 2007";
  }
  QString file;
  QByteArray damaged;
  if (c.Damage) {
    file = prepareFile(home, c.Target);
    if (c.Target == TTarget::MachineHive || c.Target == TTarget::SystemDatabase)
      home.Setup();
    // Everything written is in the file itself, as after a clean end of the program.
    ASSERT_EQ(RunProgram("sqlite3", {file, "PRAGMA wal_checkpoint(TRUNCATE);"}), 0);
    // These belong to the sound database. Left beside the damaged file, they could be taken by
    // SQLite as part of it and blur what is being tested.
    QFile::remove(file + "-wal");
    QFile::remove(file + "-shm");
    const QByteArray sound = ReadFile(file);
    // Makes sure there is enough content for the cut to hurt: even at 4097 bytes, truncating
    // leaves only 1638.
    ASSERT_GT(sound.size(), 4096) << file.toStdString();
    damaged = c.Damage(sound);
    ASSERT_TRUE(QFile::remove(file));
    WriteFile(file, damaged);
    subject = file;
  }
  // Setup has to come before the write permission is taken away, as it fills this folder. The
  // later setup and start then meet it read-only.
  if (c.Target == TTarget::ReadOnlyDataFolder) {
    home.Setup();
    subject = home.DataFolder();
    // Drops the closing slash, so that a message matches whether or not it writes one.
    subject.chop(1);
    ASSERT_EQ(RunProgram("chmod", {"-R", "a-w", home.DataFolder()}), 0);
  }

  QString messages;
  if (c.Target == TTarget::MachineHive) {
    // Started without the install step, the program names the file and the step that repairs it.
    const THome::TRun direct = home.Run("lumorastudio", {"-NO_SPLASH_FADE"}, true);
    EXPECT_FALSE(direct.Crashed);
    EXPECT_FALSE(direct.Started);
    EXPECT_NE(direct.ExitCode, 0) << direct.Errors.toStdString();
    EXPECT_TRUE(direct.Errors.contains("lumora-setup --machine")) << direct.Errors.toStdString();
    EXPECT_TRUE(direct.Errors.contains(file) && direct.Errors.contains("is damaged")) << direct.Errors.toStdString();
    // The refused start must leave the damaged file as it was, since the setup run below has to
    // find the same damage.
    EXPECT_EQ(ReadFile(file), damaged);
  }
  // The kept-aside copy is named by the day setup ran, which may be the day before the check.
  const QDate setupDay = QDate::currentDate();
  // Output of setup and of the program is gathered in one text, because either of them may be the
  // one that reports the damage.
  messages += home.Setup();
  const THome::TRun run = home.Run("lumorastudio", {"-NO_SPLASH_FADE"}, true);
  messages += run.Errors;
  const std::string shown = messages.toStdString();

  EXPECT_FALSE(run.Crashed) << shown;
  EXPECT_EQ(run.Started, c.Starts) << shown;
  if (!c.Starts) {
    EXPECT_NE(run.ExitCode, 0) << shown;
  }
  EXPECT_TRUE(messages.contains(subject)) << "the message names " << subject.toStdString() << "\n" << shown;
  EXPECT_TRUE(messages.contains(QLatin1String(c.Problem))) << shown;

  // Empty for the folder cases, which have no bytes to compare. For files, the damaged bytes must
  // survive in one of two places: in a dated copy or in the file itself.
  if (!damaged.isEmpty()) {
    QString aside = file + ".damaged-" + setupDay.toString("yyyy-MM-dd");
    // The day noted before setup is tried first; if midnight passed before the file was set aside,
    // today's name finds it.
    if (!QFileInfo::exists(aside))
      aside = file + ".damaged-" + QDate::currentDate().toString("yyyy-MM-dd");
    if (QFileInfo::exists(aside)) {
      // Made anew: the old copy is kept whole, and the message says where.
      EXPECT_EQ(ReadFile(aside), damaged);
      EXPECT_TRUE(messages.contains(aside)) << shown;
      EXPECT_TRUE(QFileInfo(file).size() > 0);
      EXPECT_NE(ReadFile(file), damaged);
    } else {
      EXPECT_EQ(c.Target, TTarget::MusicDatabase) << "only the music database stays where it is: " << shown;
      EXPECT_EQ(ReadFile(file), damaged);
    }
  }

  const QStringList journal = JournalTexts(home.Journal());
  if (c.Target == TTarget::UserHive) {
    qsizetype lines = 0;
    // The shown message is itself written to the journal with that prefix. Leaving it out counts
    // only the entry about the copy, which must appear once although both setup and the program
    // ran.
    for (const QString &line : journal)
      if (line.contains(file + ".damaged-") && !line.startsWith("Message (no user interface)"))
        ++lines;
    EXPECT_EQ(lines, 1) << journal.join('\n').toStdString();
    EXPECT_TRUE(journal.contains("Created account in HKCU")) << journal.join('\n').toStdString();
  }
  // The program starts with a fall-back and leaves the damaged file in place, so a second start
  // has to report it again and still not change a byte.
  if (c.Target == TTarget::MusicDatabase) {
    EXPECT_TRUE(messages.contains("for this run only")) << shown;
    // The next start does not go on quietly either.
    const THome::TRun again = home.Run("lumorastudio", {"-NO_SPLASH_FADE"}, true);
    EXPECT_TRUE(again.Started) << again.Errors.toStdString();
    EXPECT_TRUE(again.Errors.contains(file) && again.Errors.contains(QLatin1String(c.Problem)))
        << again.Errors.toStdString();
    EXPECT_EQ(ReadFile(file), damaged);
  }
}

// The name of each row becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EachDamage, DamagedFilesTest,
    ::testing::Values(TDamageCase{"SettingsTruncated", TTarget::UserHive, truncated, "was damaged", true},
                      TDamageCase{"SettingsZeroed", TTarget::UserHive, zeroed, "was damaged", true},
                      TDamageCase{"SettingsNotADatabase", TTarget::UserHive, notes, "was damaged", true},
                      TDamageCase{"MachineSettingsTruncated", TTarget::MachineHive, truncated, "is damaged", true},
                      TDamageCase{"MachineSettingsZeroed", TTarget::MachineHive, zeroed, "is damaged", true},
                      TDamageCase{"MachineSettingsNotADatabase", TTarget::MachineHive, notes, "is damaged", true},
                      TDamageCase{"SystemDatabaseTruncated", TTarget::SystemDatabase, truncated, "is damaged", true},
                      TDamageCase{"MusicDatabaseTruncated", TTarget::MusicDatabase, truncated, "is damaged", true},
                      TDamageCase{"MusicDatabaseNotADatabase", TTarget::MusicDatabase, notes, "is damaged", true},
                      TDamageCase{"DataFolderReadOnly", TTarget::ReadOnlyDataFolder, nullptr, "is read-only", false},
                      TDamageCase{"DataFolderNotCreatable", TTarget::UncreatableDataFolder, nullptr,
                                  "does not exist and could not be created", false}),
    [](const ::testing::TestParamInfo<TDamageCase> &Info) { return std::string(Info.param.Name); });

TEST(ProgramSwitchesTest, HelpAndVersionPrintAndEndWithoutAWindow)
{
  THome home(false);
  // With no platform and no display set, a start that went on to open a window would fail, so exit
  // code 0 shows that these options are answered earlier.
  home.Environment.remove("QT_QPA_PLATFORM");
  home.Environment.remove("DISPLAY");
  home.Environment.remove("WAYLAND_DISPLAY");
  for (const char *option : {"--help", "--version"}) {
    QProcess process;
    process.setProcessEnvironment(home.Environment);
    process.start(kBin + "lumorastudio", {QString::fromLatin1(option)});
    ASSERT_TRUE(process.waitForFinished(20000)) << option;
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << option;
    EXPECT_EQ(process.exitCode(), 0) << option << process.readAllStandardError().toStdString();
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    EXPECT_TRUE(out.contains("Lumora 2007 " + GetAppVersionString())) << out.toStdString();
    // The list of switches is expected from --help alone; the version line above is checked for
    // both options.
    if (QByteArray(option) == "--help") {
      for (const char *known :
           {"-LOG_STARTUP", "-NO_SPLASH_FADE", "-DisableWMA", "-NOSYSICONS", "-regserver", "--help", "--version"})
        EXPECT_TRUE(out.contains(QLatin1String(known))) << known << "\n" << out.toStdString();
    }
  }
  // Nothing of the program ran: no journal, no settings.
  EXPECT_FALSE(QFileInfo::exists(home.DataFolder()));
  EXPECT_FALSE(QFileInfo::exists(home.UserHive()));
}

// As root without the web engine's switch, Chromium would end the program once its first HTML view
// starts, with a message of its own; the program says what to do instead, before it touches anything.
TEST(ProgramSwitchesTest, AsRootWithoutTheWebEngineSwitchItSaysHowToStartAndEnds)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root";
  THome home(false);
  // Having some web engine switch set is not enough: with --disable-gpu the program must still
  // refuse and end with code 1.
  for (const char *flags : {"", "--disable-gpu"}) {
    if (*flags)
      home.Environment.insert("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    else
      home.Environment.remove("QTWEBENGINE_CHROMIUM_FLAGS");
    const THome::TRun run = home.Run("lumorastudio", {"-NO_SPLASH_FADE"}, true);
    EXPECT_FALSE(run.Crashed) << flags;
    EXPECT_FALSE(run.Started) << flags;
    EXPECT_EQ(run.ExitCode, 1) << flags << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("cannot start as root") &&
                run.Errors.contains("QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox"))
        << run.Errors.toStdString();
  }
  // This test never runs setup, so a data folder or settings file found here would come from the
  // refused starts.
  EXPECT_FALSE(QFileInfo::exists(home.DataFolder()));
  EXPECT_FALSE(QFileInfo::exists(home.UserHive()));
}
