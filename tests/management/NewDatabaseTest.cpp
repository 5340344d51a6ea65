// New collection databases: the built one, the shipped copy standing in, and the GUID-named copy.

#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "management/jobs/DatabaseManagementDataModuleUnit.h"
#include "management/ManagementFormsUnit.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Queries the file through the sqlite3 command-line program, so what CreateNewDatabase leaves on
// disk is read independently of the module under test. A non-zero exit code is recorded as a
// failure without ending the test, and trimming removes the newline after the last row so results
// compare as plain strings.
QString Sqlite(const QString &File, const QString &Sql)
{
  QByteArray out;
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("sqlite3"), {File, Sql}, &out), 0);
  return QString::fromUtf8(out).trimmed();
}

QString Journal() { return QString::fromUtf8(lumora::test::ReadFile(GetJournalFileName())); }

// SetUp plants marker values in the settings and captures user messages in Told, so each test can
// check three side effects of CreateNewDatabase besides the file itself: the remembered library
// and volume, the journal, and what the user was told.
class NewDatabaseTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Folder = lumora::test::MakeTempDir(QStringLiteral("newdb"));
    CreateJournal(false);
    // These markers differ from the names a fresh schema gets. A test can therefore tell "settings
    // updated" (My Music) from "settings left alone" (still Before).
    Settings().SetADBWLastLibrary(QStringLiteral("Before"));
    Settings().SetADBWLastVolume(QStringLiteral("Before volume"));
    Module.UserDataFolder = QDir(Folder).filePath(QStringLiteral("userdata"));
    Module.TellUser = [this](const QString &Text) { Told << Text; };
  }
  static TRegLumora &Settings() { return ManagementForms::Settings(); }
  // Replaces the schema step with one that throws, which forces the fallback of copying the
  // shipped database. The exception text turns up again in the journal, where the second test
  // looks for it.
  void BreakSchema()
  {
    Module.BuildSchema = [](const QString &) { throw std::runtime_error("disk says no"); };
  }

  QString Folder;
  TDatabaseManagementDataModule Module;
  QStringList Told;
};

TEST_F(NewDatabaseTest, BuildsTheCurrentSchemaWithDefaultsOverAnExistingFile)
{
  QString file = QDir(Folder).filePath(QStringLiteral("new.sqlite"));
  // Junk in the target proves that an existing file is replaced rather than opened.
  lumora::test::WriteFile(file, "not a database");
  ASSERT_TRUE(Module.CreateNewDatabase(file));
  // The path is an in-out argument: CreateNewDatabase may change it, as the GUID test shows. Here
  // it must come back unchanged.
  EXPECT_EQ(file, QDir(Folder).filePath(QStringLiteral("new.sqlite")));
  EXPECT_EQ(Sqlite(file, QStringLiteral("SELECT version FROM tblVersion;")), QStringLiteral("2.30"));
  EXPECT_EQ(
      Sqlite(file,
             QStringLiteral(
                 "SELECT LibraryName || '|' || VolumeName FROM tblLibraries JOIN tblVolumes USING (Library_ID);")),
      QStringLiteral("My Music|My Music Volume"));
  EXPECT_GT(Sqlite(file, QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles;")).toInt(), 10);
  EXPECT_GT(Sqlite(file, QStringLiteral("SELECT COUNT(*) FROM tblGenreStyleMap;")).toInt(), 10);
  EXPECT_EQ(Settings().GetADBWLastLibrary(), QStringLiteral("My Music"));
  EXPECT_EQ(Settings().GetADBWLastVolume(), QStringLiteral("My Music Volume"));
  EXPECT_TRUE(Told.isEmpty());
}

TEST_F(NewDatabaseTest, TheShippedDatabaseStandsInWhenTheSchemaCannotBeBuilt)
{
  ASSERT_TRUE(QFileInfo::exists(Module.DefaultDatabaseFile)) << Module.DefaultDatabaseFile.toStdString();
  EXPECT_EQ(Sqlite(Module.DefaultDatabaseFile, QStringLiteral("SELECT version FROM tblVersion;")),
            QStringLiteral("2.30"));
  BreakSchema();
  QString file = QDir(Folder).filePath(QStringLiteral("new.sqlite"));
  lumora::test::WriteFile(file, "half made");
  ASSERT_TRUE(Module.CreateNewDatabase(file));
  EXPECT_EQ(file, QDir(Folder).filePath(QStringLiteral("new.sqlite")));
  // A byte-for-byte comparison shows that nothing of "half made" survives and that the copy is not
  // altered afterwards.
  EXPECT_EQ(lumora::test::ReadFile(file), lumora::test::ReadFile(Module.DefaultDatabaseFile));
  EXPECT_EQ(Settings().GetADBWLastLibrary(), QStringLiteral("Before"));
  EXPECT_EQ(Settings().GetADBWLastVolume(), QStringLiteral("Before volume"));
  const QString journal = Journal();
  EXPECT_TRUE(journal.contains(QStringLiteral("Error creating tables: disk says no")));
  EXPECT_TRUE(journal.contains(QStringLiteral("Copying default database from: ") + Module.DefaultDatabaseFile));
  // This has to be an ASSERT, because first() on an empty list is invalid.
  ASSERT_EQ(Told.size(), 1);
  EXPECT_TRUE(Told.first().contains(file));
}

TEST_F(NewDatabaseTest, AnUnwritableFolderGivesAGuidNamedCopyInTheUserDataFolder)
{
  BreakSchema();
  // A folder that is a file cannot be written to, not even by root.
  lumora::test::WriteFile(QDir(Folder).filePath(QStringLiteral("blocked")), "a file");
  QString file = QDir(Folder).filePath(QStringLiteral("blocked/new.sqlite"));
  ASSERT_TRUE(Module.CreateNewDatabase(file));
  EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(Module.UserDataFolder).absolutePath());
  // The 36 characters between the braces are 32 lower-case hex digits and 4 hyphens.
  EXPECT_TRUE(QFileInfo(file).fileName().contains(QRegularExpression(QStringLiteral("^\\{[0-9a-f-]{36}\\}\\.sqlite$"))))
      << file.toStdString();
  EXPECT_EQ(lumora::test::ReadFile(file), lumora::test::ReadFile(Module.DefaultDatabaseFile));
  const QString journal = Journal();
  EXPECT_TRUE(journal.contains(QStringLiteral("Error copying database: ")));
  // By now file holds the replacement path, so this checks that the journal names the new copy and
  // not the blocked target.
  EXPECT_TRUE(journal.contains(QStringLiteral("Copying new database again: ") + file));
  EXPECT_TRUE(journal.contains(QStringLiteral("Copying succeded!")));
  EXPECT_EQ(Told.size(), 1);
}

} // namespace
