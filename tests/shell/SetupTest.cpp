/*
 * Runs the setup program as a separate process and checks what it leaves on the machine, then
 * starts the main program on the result. The checks rest on exit codes, error output, values read
 * back from the machine registry and the contents of the system database. SetUp resets the program
 * state before each test, so a test builds the situation it needs itself: a fresh machine, a half
 * configured one, a folder without write permission or a damaged database. Setup and test share
 * state through files alone, which is why registry and database objects are closed before setup is
 * run.
 */
#include "OtherAccountHome.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "shell/setup/LumoraSetupUnit.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace lumora::test;

namespace {

const QString kSetup = lumora::test::BinaryDir() + "/bin/lumora-setup";

class SetupTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ResetProgramState();
    InstallShellServices();
  }
  static bool machineValue(const QString &Key, const QString &Name, TRegValue &Value)
  {
    // Opens the key for reading, so that the lookup does not create the key it asks about. Value
    // is meaningful only when the result is true; a key that does not open ends the expression
    // before ReadValue.
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    return registry.OpenKeyReadOnly(Key) && registry.ReadValue(Name, Value);
  }
};

} // namespace

TEST_F(SetupTest, AFreshMachineStartsAfterTheSetUpStep)
{
  QByteArray out, err;
  // The check answers 1 before the setup run and 0 after it, so the difference comes from the run
  // in between.
  EXPECT_EQ(RunProgram(kSetup, {"--check-machine"}), 1);
  ASSERT_EQ(RunProgram(kSetup, {}, &out, &err), 0) << err.toStdString();
  EXPECT_EQ(RunProgram(kSetup, {"--check-machine"}), 0);

  TRegValue value;
  ASSERT_TRUE(machineValue(REG_ROOT + "DBE", "AutoSync Interval", value));
  // 60 is what setup writes on a fresh machine. The next test stores 5 in the same value to tell a
  // kept setting from a rewritten one.
  EXPECT_EQ(value.Number, 60u);
  ASSERT_TRUE(machineValue(REG_ROOT + "MusicLibrary", "FBExtensions", value));
  EXPECT_EQ(value.Text, "cue,sfv,nfo,jpg");
  EXPECT_TRUE(machineValue("\\Software\\Tessolvane Software", "InstallDir", value));

  // The scripted service has to exist before the start, so that a message asked during it lands in
  // Asked(). No answers are given, because a start after setup should ask nothing.
  TScriptedMessageBoxService answers;
  TTestStartupShell shell;
  EXPECT_EQ(RunLumorastudio({"lumorastudio"}, shell), 0);
  EXPECT_TRUE(answers.Asked().isEmpty()) << answers.Asked().join('\n').toStdString();
  EXPECT_TRUE(shell.MainWindowCreated);
  const QStringList journal = JournalTexts();
  EXPECT_TRUE(journal.contains("Before Application.Run")) << journal.join('\n').toStdString();
  EXPECT_TRUE(journal.contains("Created account in HKCU"));
  EXPECT_FALSE(journal.contains("Standard database not connected."));
  EXPECT_TRUE(shell.WindowVisibleInLoop);
}

TEST_F(SetupTest, RunningItAgainKeepsWhatIsThere)
{
  {
    // The block ends the registry object before setup opens the same settings from its own
    // process.
    TRegistry machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(REG_ROOT + "DBE", true));
    machine.WriteInteger("AutoSync Interval", 5);
  }
  const QString systemDatabase = TStandardDatabaseDataModule::FileNameIn(TRegLumora::GetUserDataFolder());
  // Clears the way for a new database, so that the artist added below is the only one the final
  // comparison should find.
  QFile::remove(systemDatabase);
  TStandardDatabaseDataModule::CreateSystemDatabase(systemDatabase);
  {
    TSystemDatabaseOptions options;
    options.DataFolder = TRegLumora::GetUserDataFolder();
    TStandardDatabaseDataModule module(options);
    // The module goes out of scope right after this, which closes the database before setup looks
    // at it.
    module.AddArtist("Mine");
  }
  // The first run meets settings and a database made by hand, the second meets what the first one
  // left.
  for (int run = 0; run < 2; ++run) {
    QByteArray err;
    ASSERT_EQ(RunProgram(kSetup, {}, nullptr, &err), 0) << err.toStdString();
  }
  TRegValue value;
  ASSERT_TRUE(machineValue(REG_ROOT + "DBE", "AutoSync Interval", value));
  EXPECT_EQ(value.Number, 5u);
  TSystemDatabaseOptions options;
  options.DataFolder = TRegLumora::GetUserDataFolder();
  TStandardDatabaseDataModule module(options);
  QStringList artists;
  module.GetArtists(artists);
  // Comparing the whole list catches a replaced database, which would lack the artist, as well as
  // one with entries added.
  EXPECT_EQ(artists, QStringList{"Mine"});
}

TEST_F(SetupTest, AMachineFolderThisAccountCannotWriteIsReported)
{
  if (::getuid() == 0) {
    // Root writes every folder: the install step runs as another account, on a machine folder of root's.
    if (RunProgram("setpriv", {"--version"}) != 0)
      GTEST_SKIP() << "setpriv is not there to run the install step as another account";
    shell_test::THome home(true);
    const QString machine = home.Root + "/etc-xdg";
    // Ownership changes only after the home has been built; from here on the other account can no
    // longer write its machine folder.
    ASSERT_EQ(RunProgram("chown", {"-R", "0:0", machine}), 0);
    const shell_test::THome::TRun run = home.Run("lumora-setup", {"--machine"});
    EXPECT_FALSE(run.Crashed) << run.Errors.toStdString();
    EXPECT_EQ(run.ExitCode, 3) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("cannot be written by this account")) << run.Errors.toStdString();
    // The refused step must not leave a hive behind either.
    EXPECT_FALSE(QFileInfo::exists(home.MachineHive()));
    // Nothing is needed of it: the program starts for that account all the same.
    const shell_test::THome::TRun user = home.Run("lumora-setup", {"--user"});
    EXPECT_EQ(user.ExitCode, 0) << user.Errors.toStdString();
    const shell_test::THome::TRun program = home.Run("lumorastudio", {"-NO_SPLASH_FADE"}, true);
    EXPECT_FALSE(program.Crashed) << program.Errors.toStdString();
    EXPECT_TRUE(program.Started) << program.Errors.toStdString();
    return;
  }
  const QString folder = LumoraPaths::MachineConfigFolder();
  // The hive goes while the folder can still be written: deleting a file needs write permission on
  // its folder.
  QFile::remove(folder + "HKEY_LOCAL_MACHINE.sqlite");
  QDir().mkpath(folder);
  // Read and execute let the account list and enter the folder, but without write permission no
  // file can be created in it.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  QByteArray err;
  EXPECT_EQ(RunProgram(kSetup, {"--machine"}, nullptr, &err), 3);
  EXPECT_TRUE(err.contains("cannot be written")) << err.toStdString();
  // Gives the permission back for whatever uses the folder next. The checks above are EXPECT and
  // not ASSERT, so this line is reached even when one of them fails.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(SetupTest, ASystemDatabaseThatCannotBeOpenedEndsTheProgramWithoutAWindow)
{
  InstallProgram();
  const QString systemDatabase = TStandardDatabaseDataModule::FileNameIn(TRegLumora::GetUserDataFolder());
  QFile::remove(systemDatabase);
  // Replaces the installed database with 4096 bytes that are no database, so the file exists but
  // cannot be opened.
  WriteFile(systemDatabase, QByteArray(4096, 'x'));
  // Offered a new system database, the user declines: the file stays as it is.
  TScriptedMessageBoxService answers({mrNo});
  TTestStartupShell shell;
  EXPECT_NE(RunLumorastudio({"lumorastudio"}, shell), 0);
  // Two messages: the question answered with mrNo, then the report of the damage. The size is
  // asserted because first() and last() need a list that is not empty.
  ASSERT_EQ(answers.Asked().size(), 2);
  EXPECT_TRUE(answers.Asked().first().contains("Start with a new system database?"));
  EXPECT_TRUE(answers.Asked().last().contains("The system database \"" + systemDatabase + "\" is damaged"));
  EXPECT_TRUE(answers.Asked().last().endsWith("(System Database)"));
  EXPECT_EQ(ReadFile(systemDatabase), QByteArray(4096, 'x'));
  EXPECT_TRUE(JournalTexts().contains("Standard database not connected."));
  // The window object is made but is not visible when the loop is reached, so the database failure
  // takes effect between creating and showing it.
  EXPECT_TRUE(shell.MainWindowCreated);
  EXPECT_FALSE(shell.WindowVisibleInLoop);
  QFile::remove(systemDatabase);
}
