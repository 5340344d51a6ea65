/*
 * Runs the program's whole start inside the test, with a test shell standing in for its windows.
 * Each start is judged by the messages it asked, the lines of its journal and the values it left
 * in the user's registry. A test prepares its state after SetUp's reset, mostly by installing the
 * program and then changing or removing one thing. Settings come from three places, and the tests
 * fix their order: the user's own value, then the machine's, then the default built into the
 * program. A failed start leaves a flag in the user's registry that changes how the next one
 * behaves.
 */
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "core/app/L2GlobalUnit.h"
#include "core/journal/LumoraJournalUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/MessageBoxService.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

class StartupTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ResetProgramState();
    InstallShellServices();
  }

  // Gives false for a missing key as well as for a missing value; Value is to be used only after
  // true. The tests assert the result before they look at the content.
  bool userValue(const QString &Key, const QString &Name, TRegValue &Value)
  {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CURRENT_USER);
    return registry.OpenKeyReadOnly(Key) && registry.ReadValue(Name, Value);
  }

  // A value that does not exist counts as off, the same as a stored 0.
  bool logStartup()
  {
    TRegValue value;
    return userValue(REG_ROOT + "Preferences", "LogStartup", value) && value.Number != 0;
  }
};

} // namespace

TEST_F(StartupTest, ANewUserStartsFromTheMachineSettings)
{
  InstallProgram();
  // Two skin folders that differ in one file: Default has an artist.xsl, Unmarked does not. Only
  // the first should be given a labeling.xsl.
  const QString skins = TRegLumora::GetUserAppDataFolder(false) + "Templates/MiB Skins/";
  WriteFile(skins + "Default/artist.xsl", "<x/>");
  WriteFile(skins + "Unmarked/other.xsl", "<x/>");
  // A language whose labels need escaping in a stylesheet.
  QFile native(TRegLumora::GetCommonDataFolder() + "languages/native.xml");
  ASSERT_TRUE(native.open(QIODevice::ReadOnly));
  QByteArray language = native.readAll();
  // Fills the empty category of the installed language file. The first text needs escaping in XML,
  // the second starts with the euro sign as three UTF-8 bytes. If the file did not hold this exact
  // element, nothing would be replaced and the label checks below would fail.
  language.replace("<category name=\"XSL\"/>",
                   "<category name=\"XSL\"><text index=\"1\">Rock &amp; Roll &lt;live&gt;</text>"
                   "<text index=\"2\">\xE2\x82\xAC 5</text></category>");
  const QString languageFile = MakeTempDir("languages") + "/deutsch.xml";
  WriteFile(languageFile, language);
  {
    TRegistry user;
    user.SetRootKey(HKEY_CURRENT_USER);
    // The user's key exists before the first start and already holds a text of its own, which the
    // copy from the machine settings must not overwrite.
    ASSERT_TRUE(user.OpenKey(REG_ROOT + "Preferences", true));
    user.WriteString("Active Language File", languageFile);
    user.WriteString("Installed Text", "mine");
  }

  TScriptedMessageBoxService answers;
  TTestStartupShell shell;
  EXPECT_EQ(RunLumorastudio({"lumorastudio"}, shell), 0);
  EXPECT_TRUE(answers.Asked().isEmpty()) << answers.Asked().join('\n').toStdString();
  EXPECT_TRUE(shell.MainWindowCreated);

  // The elapsed times close in reverse order, as the steps are nested: DoInitInstance runs within
  // Init instance, and that within StartupApplication. Before Application.Run appears while the
  // two outer steps are still open.
  ExpectInOrder(JournalTexts(), {"Do Not Start: 0",
                                 "Test Limited Account",
                                 "COMServer.UIIntreactive",
                                 "Application.Initialize",
                                 "After Application.Initialize",
                                 "Startup Manager",
                                 "TStartupManager.StartupApplication",
                                 "Created account in HKCU",
                                 "File Check",
                                 "TFileVerifier.VerifyRegistry",
                                 "Disable Window Ghosting",
                                 "Passed component check",
                                 "ADO Version: " + QString::fromLatin1(qVersion()),
                                 "JET Version: 3.",
                                 "Init instance",
                                 "DoInitInstance",
                                 "DoInitInstance - Elapsed time: ",
                                 "Before Application.Run",
                                 "Init instance - Elapsed time: ",
                                 "TStartupManager.StartupApplication - Elapsed time: "});

  TRegValue value;
  ASSERT_TRUE(userValue(REG_ROOT + "Preferences", "Installed Text", value));
  EXPECT_EQ(value.Text, "mine");
  ASSERT_TRUE(userValue(REG_ROOT + "Preferences", "Installed Path", value));
  // The copy has to keep the type as well as the text, or a path with variables would turn into a
  // plain string.
  EXPECT_EQ(value.Type, quint32(REG_EXPAND_SZ));
  ASSERT_TRUE(userValue(REG_ROOT + "Preferences", "Installed Number", value));
  EXPECT_EQ(value.Number, 42u);
  // Keys below Preferences are copied too, not just its direct values.
  EXPECT_TRUE(userValue(REG_ROOT + "Preferences\\Paths", "Installed Deep", value));
  EXPECT_FALSE(userValue(REG_ROOT + "Preferences", "Installed Blob", value));
  ASSERT_TRUE(userValue(REG_ROOT + "Preferences\\Colors", "cOfflineTextColor", value));
  EXPECT_EQ(value.Number, 16751052u);
  ASSERT_TRUE(userValue(REG_ROOT + "Preferences\\Colors", "cNoTagsMP3", value));
  EXPECT_EQ(value.Number, 13408767u);
  // A start that succeeds leaves the flag for detailed logging off.
  EXPECT_FALSE(logStartup());

  EXPECT_FALSE(QFileInfo::exists(skins + "Unmarked/labeling.xsl"));
  const QString labels = skins + "Default/labeling.xsl";
  ASSERT_TRUE(QFileInfo::exists(labels));
  QByteArray out, err;
  // With --noout xmllint prints no document; its exit code says whether the file is well-formed.
  EXPECT_EQ(RunProgram("xmllint", {"--noout", labels}, &out, &err), 0) << err.toStdString();
  // Read back by the XML parser, the labels are the translated texts as they stand.
  for (const auto &[position, expected] :
       {std::pair{1, QStringLiteral("Rock & Roll <live>")}, std::pair{2, QStringLiteral("\u20AC 5")}}) {
    // Matching by local-name() avoids having to declare the stylesheet's namespace, and XPath
    // counts from 1. string() returns the text with its entities resolved, so "Rock &amp; Roll"
    // comes back as "Rock & Roll".
    const QString path = QStringLiteral("string(//*[local-name()='variable'][%1])").arg(position);
    ASSERT_EQ(RunProgram("xmllint", {"--xpath", path, labels}, &out, &err), 0) << err.toStdString();
    // xmllint ends its output with a line break, which is not part of the label.
    EXPECT_EQ(QString::fromUtf8(out).trimmed(), expected);
  }
  QFile written(labels);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The variable's name carries the text's index, here 2, filled up to three digits.
  EXPECT_TRUE(written.readAll().contains("<xsl:variable name=\"T_002\">"));
  // The analyser's file of an empty category: the header lines and the closing tag.
  QFile analyser(TRegLumora::GetUserAppDataFolder(false) + "Templates/MP3 Analyzer/labeling.xsl");
  ASSERT_TRUE(analyser.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(analyser.readAll()).count("\r\n"), 3);
}

// The defaults ship inside the program: where nobody wrote them machine-wide, a new user gets them
// from the program, and a value the user set or the machine holds stays as it is.
TEST_F(StartupTest, WithoutTheMachineSettingsTheBuiltInDefaultsStart)
{
  // The program is not installed in this half, so that no machine settings exist. The system
  // database is created by hand, because a start without one ends before the main window.
  const QString systemDatabase = TStandardDatabaseDataModule::FileNameIn(TRegLumora::GetUserDataFolder());
  TStandardDatabaseDataModule::CreateSystemDatabase(systemDatabase);
  {
    TRegistry user;
    user.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(user.OpenKey(REG_ROOT + "DBE", true));
    // 5 differs from the built-in 60, so an overwritten value would show.
    user.WriteInteger("AutoSync Interval", 5);
  }
  TScriptedMessageBoxService answers;
  TTestStartupShell shell;
  EXPECT_EQ(RunLumorastudio({"lumorastudio"}, shell), 0);
  EXPECT_TRUE(answers.Asked().isEmpty()) << answers.Asked().join('\n').toStdString();
  EXPECT_TRUE(shell.MainWindowCreated);
  ExpectInOrder(JournalTexts(),
                {"TStartupManager.StartupApplication", "Main key not found: the built-in default settings are used",
                 "Before Application.Run"});
  TRegValue value;
  ASSERT_TRUE(userValue(REG_ROOT + "DBE", "AutoSync Interval", value));
  EXPECT_EQ(value.Number, 5u);
  // The user had no such value, so the built-in default was filled in beside the kept one.
  ASSERT_TRUE(userValue(REG_ROOT + "MusicLibrary", "FBExtensions", value));
  EXPECT_EQ(value.Text, "cue,sfv,nfo,jpg");

  // A partial machine-wide set: its values come first, the program's fill the rest.
  ResetProgramState();
  // The reset above has removed the user's values of the first half; this half begins with an
  // installed program and a user without settings.
  InstallProgram();
  WriteMachineValue(REG_ROOT + "MusicLibrary", "FBExtensions", TRegValue::String("nfo"));
  TTestStartupShell again;
  // The scripted service from the first half is still alive and covers this start too.
  EXPECT_EQ(RunLumorastudio({"lumorastudio"}, again), 0);
  ASSERT_TRUE(userValue(REG_ROOT + "MusicLibrary", "FBExtensions", value));
  EXPECT_EQ(value.Text, "nfo");
  ASSERT_TRUE(userValue(REG_ROOT + "DBE", "AutoSync Interval", value));
  // The 5 went with the reset, so the default of 60 applies again.
  EXPECT_EQ(value.Number, 60u);
  ASSERT_TRUE(userValue(REG_ROOT + "Preferences", "Installed Text", value));
  // A value that came with the installed machine settings, to show that the built-in defaults do
  // not push them aside.
  EXPECT_EQ(value.Text, "machine");
}

TEST_F(StartupTest, AMissingSystemDatabaseIsNamedWhereItWasLookedFor)
{
  InstallProgram();
  // Removed after the installation, so the database is the one thing this start lacks.
  QFile::remove(TRegLumora::GetUserDataFolder() + "systemdb2007.dat");
  TScriptedMessageBoxService answers;
  TTestStartupShell shell;
  RunLumorastudio({"lumorastudio"}, shell);
  ASSERT_EQ(answers.Asked().size(), 1);
  EXPECT_TRUE(answers.Asked().first().startsWith("Main database not found."));
  // The message has to name the full path, so that the user can see which folder was searched.
  EXPECT_TRUE(answers.Asked().first().contains("(File: " + TRegLumora::GetUserDataFolder() + "systemdb2007.dat)"));
  // A missing database ends the start before the main window is made.
  EXPECT_FALSE(shell.MainWindowCreated);
}

TEST_F(StartupTest, TwoFailedStartsOfferTheJournal)
{
  // The three starts below share one state on purpose. There is no reset between them, because the
  // flag and the journals of one start decide what the next one does.
  InstallProgram();
  {
    TScriptedMessageBoxService answers;
    TTestStartupShell shell;
    // Makes the start fail while the main window is being created, with the error the journal is
    // searched for below.
    shell.FailInMainWindow = true;
    RunLumorastudio({"lumorastudio"}, shell);
    EXPECT_EQ(answers.Asked(), QStringList({"Application could not start and needs to be restarted.\rIf it still "
                                            "doesn't run you will be able to send us an error report."}));
    // The first failure asks only for a restart; the error window is kept for a second one.
    EXPECT_TRUE(shell.ErrorWindowJournals.isEmpty());
    EXPECT_TRUE(JournalTexts().contains("General Error: broken start std::runtime_error"));
    // The flag stays set after the failure and is what the next start goes by.
    EXPECT_TRUE(logStartup());
  }
  {
    TScriptedMessageBoxService answers;
    TTestStartupShell shell;
    shell.FailInMainWindow = true;
    RunLumorastudio({"lumorastudio"}, shell);
    // The second failure opens the error window in place of the message.
    EXPECT_TRUE(answers.Asked().isEmpty());
    // The window is handed a copy, named like the journal with "~" added, and not the journal
    // itself.
    ASSERT_EQ(shell.ErrorWindowJournals, QStringList({JournalFile() + "~"}));
    const QStringList copy = JournalTexts(JournalFile() + "~");
    EXPECT_TRUE(copy.contains("Validate account")); // the verbose lines of the second start
    EXPECT_TRUE(copy.contains("General Error: broken start std::runtime_error"));
    // The first failed start's record survived the second start, where the window finds it.
    const QStringList first = JournalTexts(TLumoraJournal::PreviousFileName(JournalFile() + "~"));
    EXPECT_TRUE(first.contains("General Error: broken start std::runtime_error"));
    // The first start did not log in detail, so the missing line proves that this is its record
    // and not another copy of the second one's.
    EXPECT_FALSE(first.contains("Validate account"));
  }
  {
    // A start that gets through clears the flag again.
    TScriptedMessageBoxService answers;
    // FailInMainWindow is left alone this time, so the start runs through.
    TTestStartupShell shell;
    RunLumorastudio({"lumorastudio"}, shell);
    EXPECT_TRUE(shell.MainWindowCreated);
    EXPECT_FALSE(logStartup());
  }
}

TEST_F(StartupTest, TheRegisterSwitchEndsAfterTheApplicationObject)
{
  InstallProgram();
  TScriptedMessageBoxService answers;
  TTestStartupShell shell;
  // The switch follows the program's name, as it would on a command line.
  RunLumorastudio({"lumorastudio", "/REGSERVER"}, shell);
  EXPECT_FALSE(shell.MainWindowCreated);
  // In a normal start this is the first of the journal lines checked above, so its absence shows
  // that the program ended before the start proper began.
  EXPECT_FALSE(JournalTexts().contains("Do Not Start: 0"));
}
