/*
 * Tests the system database, a small SQLite file with value lists, excluded picture words and the
 * known music databases. Older files are built from SQL fixtures, opened through the module and
 * checked for version, tables and kept data. The remaining tests mostly start from a newly created
 * file and go through the module's calls, at times reading the tables directly to see the stored
 * form. Message boxes and the password vault are replaced by test objects, which the fixture
 * installs and takes away again.
 */
#include "core/settings/PasswordVaultUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/AdoDataSet.h"
#include "platform/MessageBoxService.h"

#include "TestEnvironment.h"
#include "platform/PlatformSeams.h"
#include "core/seams/CoreSeams.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// Given to each module that Open makes, so a password stored by one can be read by another.
const QByteArray kKey = "0123456789abcdef";

// Keeps the passwords in a map in place of the system's keyring. Reading an unknown name leaves
// the caller's text untouched.
class TMemoryVault : public TPasswordVault
{
public:
  TResult Read(const QString &Name, QString &Password) override
  {
    if (!Entries.contains(Name))
      return TResult::NotFound;
    Password = Entries.value(Name);
    return TResult::Ok;
  }
  TResult Write(const QString &Name, const QString &Password) override
  {
    Entries[Name] = Password;
    return TResult::Ok;
  }
  // QMap::remove returns how many entries it took out, so 0 means that the name was unknown.
  TResult Remove(const QString &Name) override { return Entries.remove(Name) ? TResult::Ok : TResult::NotFound; }
  // Public, so that tests can count the entries and look at what was stored.
  QMap<QString, QString> Entries;
};

class SystemDatabaseTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The folder is named after the running test and ends in a slash, so file names are appended
    // without one.
    Folder = lumora::test::MakeTempDir(
                 QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())) +
             '/';
    InstallMessageBoxService(&Boxes);
    // Without a vault the module has no keyring. Tests that need one install it themselves.
    InstallPasswordVault(nullptr);
  }
  void TearDown() override
  {
    // Boxes is destroyed with the fixture, so the installed pointer must not outlive it.
    InstallMessageBoxService(nullptr);
    InstallPasswordVault(nullptr);
  }

  QString File() const { return TStandardDatabaseDataModule::FileNameIn(Folder); }

  // Builds the system database of the folder from an SQL fixture.
  void LoadFixture(const QString &Name, const QString &Target = QString())
  {
    // The connection is local and closes when the function returns, before a module opens the same
    // file.
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = Target.isEmpty() ? File() : Target;
    info.CreateIfMissing = true;
    TAdoConnection connection(info);
    QFile file(lumora::test::FixturePath("database/" + Name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(Name);
    // The script is cut at a semicolon followed by a line end, so a semicolon within a line does
    // not split a statement. Lines that start with two dashes are dropped and the rest is joined
    // with blanks.
    for (const QString &statement : QString::fromUtf8(file.readAll()).split(";\n", Qt::SkipEmptyParts)) {
      QString sql;
      for (const QString &line : statement.split('\n'))
        if (!line.startsWith("--"))
          sql += line + ' ';
      // A piece made up of comments alone is empty by now and is not sent.
      if (!sql.trimmed().isEmpty())
        connection.Execute(sql.trimmed());
    }
  }
  std::unique_ptr<TStandardDatabaseDataModule> Open()
  {
    TSystemDatabaseOptions options;
    options.DataFolder = Folder;
    options.PasswordKey = kKey;
    // Collects the status texts in order. The hook refers to the fixture, so the module must not
    // outlive it.
    options.Hooks.SetSplashStatus = [this](const QString &Text) { Splash << Text; };
    return std::make_unique<TStandardDatabaseDataModule>(options);
  }
  // Returns the first field of each row as text, in the order the statement gives; an empty list
  // means no rows.
  static QStringList Column(TAdoConnection &Connection, const QString &Sql)
  {
    QStringList values;
    TAdoDataSet rows(Connection);
    rows.Open(Sql);
    for (; !rows.Eof(); rows.Next())
      values << rows.Field(0).toString();
    return values;
  }
  static QStringList ArtistCommands(TAdoConnection &Connection)
  {
    // Ordering by rowid makes the comparison cover the order in which the commands were inserted.
    return Column(Connection, "SELECT Content FROM tblArtistCommands ORDER BY rowid");
  }

  QString Folder;
  QStringList Splash;
  TScriptedMessageBoxService Boxes;
};

const QStringList kArtistCommands = {"feat.", "presents", "vs.", "meets", "battles", "joins",
                                     "&",     "with",     ",",   "/",     "mit",     "and"};

TEST_F(SystemDatabaseTest, EveryOlderFileReachesTheCurrentVersionKeepingItsData)
{
  struct Case
  {
    const char *Fixture;
    bool HadDatabaseRow;
    int ExcludeWords; // the words of the file itself when the step that writes them did not run
  };
  // The 2.8 file has its own single word, which the upgrade leaves alone; the other three get the
  // 40 standard words. Just the 2.0 file brings a database row along.
  for (const Case &c : {Case{"systemdb-2.0.sql", true, 40}, Case{"systemdb-2.4.sql", false, 40},
                        Case{"systemdb-2.8.sql", false, 1}, Case{"systemdb-noversion.sql", false, 40}}) {
    SCOPED_TRACE(c.Fixture);
    // All cases share one folder, so the file of the previous case has to go before the next
    // fixture is loaded.
    QFile::remove(File());
    LoadFixture(QString::fromLatin1(c.Fixture));
    auto module = Open();
    ASSERT_TRUE(module->Connected());
    TAdoConnection &db = module->Connection();
    EXPECT_EQ(TUpgradeStandardDataModule(db).ReadVersion(), "3.0");
    // Reading the version would not show a second row, so the table itself is looked at too.
    EXPECT_EQ(Column(db, "SELECT version FROM tblVersion"), QStringList{"3.0"}) << "exactly one version row";
    EXPECT_EQ(ArtistCommands(db), kArtistCommands);
    QStringList words;
    module->GetPictureExcludeWords(words);
    ASSERT_EQ(words.size(), c.ExcludeWords);
    if (c.ExcludeWords == 40) {
      EXPECT_EQ(words.first(), "- back");
      EXPECT_EQ(words.last(), "-inside-");
    }
    for (const char *table : {"tblAlbumArtist", "tblArtistFunctions", "tblArtistCommands"})
      EXPECT_TRUE(db.TableExists(QString::fromLatin1(table))) << table;
    // A table that the upgrade has to drop, in contrast to the ones above that it has to add.
    EXPECT_FALSE(db.TableExists("tblReplaceWords"));
    for (const char *column : {"database_type", "database_user", "database_password", "database_port"})
      EXPECT_TRUE(db.ColumnExists("tblDatabases", QString::fromLatin1(column))) << column;
    QStringList artists;
    module->GetArtists(artists);
    // Each fixture holds this one artist, which shows that user data survives the steps.
    EXPECT_EQ(artists, QStringList{"Kept Artist"});
    EXPECT_EQ(module->GetKnownDatabases().size(), c.HadDatabaseRow ? 1 : 0);
  }
}

TEST_F(SystemDatabaseTest, ACurrentFileIsLeftAsItIsAndTheUpgradeRunsAgainWithoutHarm)
{
  TStandardDatabaseDataModule::CreateSystemDatabase(File());
  {
    // The block closes the first module, so the words are read back from the file and not from a
    // live object.
    auto module = Open();
    module->SetPictureExcludeWords({"mine"});
  }
  Splash.clear();
  auto module = Open();
  // Opening has already dealt with the upgrade, so this is a second pass over a file that is up to
  // date. It must neither restore the standard words nor add the commands twice.
  TUpgradeStandardDataModule::UpgradeSystemDatabase(*module);
  QStringList words;
  module->GetPictureExcludeWords(words);
  EXPECT_EQ(words, QStringList{"mine"});
  EXPECT_EQ(ArtistCommands(module->Connection()), kArtistCommands);
  EXPECT_EQ(Splash, (QStringList{"Opening the system database...", "Connecting to the system database...",
                                 "Updating the system database..."}));
  EXPECT_THROW(TStandardDatabaseDataModule::CreateSystemDatabase(File()), EAdoError) << "an existing file stays";

  // A file of a newer program keeps its version and the user's words.
  module->Connection().Execute(QStringLiteral("UPDATE tblVersion SET version = '3.1'"));
  TUpgradeStandardDataModule::UpgradeSystemDatabase(*module);
  words.clear();
  module->GetPictureExcludeWords(words);
  EXPECT_EQ(words, QStringList{"mine"});
  EXPECT_EQ(TUpgradeStandardDataModule(module->Connection()).ReadVersion(), "3.1");
}

TEST_F(SystemDatabaseTest, AFailingStepRaisesAndKeepsTheVersionOfTheLastGoodStep)
{
  LoadFixture("systemdb-2.7-broken.sql");
  // The constructor raises, so there is no module to ask. The file is opened below with a plain
  // connection instead.
  EXPECT_THROW(Open(), EAdoError);
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = File();
  TAdoConnection db(info);
  // The version moves on only after a step has succeeded, so the next start can resume at the step
  // that failed.
  EXPECT_EQ(TUpgradeStandardDataModule(db).ReadVersion(), "2.7");
}

TEST_F(SystemDatabaseTest, MissingFileIsCopiedFromTheOlderVersionsFile)
{
  // Written under the older file name, so the file that the module looks for first is missing.
  LoadFixture("systemdb-2.4.sql", Folder + "lumora.dat");
  auto module = Open();
  ASSERT_TRUE(module->Connected());
  // The old file is copied, not renamed, and stays in place.
  EXPECT_TRUE(QFile::exists(Folder + "lumora.dat"));
  QStringList artists;
  module->GetArtists(artists);
  EXPECT_EQ(artists, QStringList{"Kept Artist"});
}

TEST_F(SystemDatabaseTest, AMissingFileOrOneThatIsNoDatabaseIsReportedAndLeftUnconnected)
{
  // 4096 equal bytes lack the header of an SQLite file, so opening it as a database fails.
  const QByteArray notADatabase(4096, 'x');
  const struct
  {
    const char *Name;
    bool Missing;
    int Answer; // to the offer of a new file in place of a damaged one
  } cases[] = {
      {"missing", true, mrNo}, {"no database, declined", false, mrNo}, {"no database, replaced", false, mrYes}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Also clears away the set-aside file of an earlier case, whose name would be the same on the
    // same day.
    QDir(QFileInfo(File()).path()).removeRecursively();
    QDir().mkpath(QFileInfo(File()).path());
    if (!c.Missing)
      lumora::test::WriteFile(File(), notADatabase);
    // Has a single answer, for the offer to replace the file. The message that follows a refusal
    // is a plain report.
    TScriptedMessageBoxService answers({c.Answer});
    std::unique_ptr<TStandardDatabaseDataModule> module;
    // Failure is told through a message box and Connected(), not through an exception, so a module
    // exists in every case.
    ASSERT_NO_THROW(module = Open());
    const QString aside = File() + ".damaged-" + QDate::currentDate().toString("yyyy-MM-dd");
    if (c.Missing) {
      EXPECT_FALSE(QFile::exists(File())) << "opening creates no file";
    } else {
      ASSERT_FALSE(answers.Asked().isEmpty());
      EXPECT_TRUE(answers.Asked().first().contains("\"" + File() + "\" is damaged"));
      EXPECT_TRUE(answers.Asked().first().contains(aside)) << qPrintable(answers.Asked().first());
    }
    if (c.Answer == mrYes) {
      // The damaged file is kept whole beside the new one.
      EXPECT_TRUE(module->Connected());
      EXPECT_EQ(answers.Asked().size(), 1);
      EXPECT_EQ(lumora::test::ReadFile(aside), notADatabase);
      continue;
    }
    EXPECT_FALSE(module->Connected());
    EXPECT_FALSE(QFile::exists(aside));
    if (!c.Missing) {
      EXPECT_EQ(lumora::test::ReadFile(File()), notADatabase);
    }
    // A missing file gives one message, the report. A refused replacement gives two, the offer and
    // then the report.
    ASSERT_EQ(answers.Asked().size(), c.Missing ? 1 : 2);
    EXPECT_TRUE(answers.Asked().last().contains(File()));
    EXPECT_TRUE(answers.Asked().last().endsWith("\r\n(System Database)")) << qPrintable(answers.Asked().last());
  }
}

TEST_F(SystemDatabaseTest, ValueListsKeepTextsAsTypedAndIgnoreLetterCase)
{
  TStandardDatabaseDataModule::CreateSystemDatabase(File());
  auto module = Open();
  module->AddArtist("Guns N' Roses");
  // Differs from the line above in letter case alone, so it adds nothing and the first spelling
  // stays.
  module->AddArtist("guns n' roses");
  module->AddArtist("Ab'); DROP TABLE tblArtists; --");
  module->AddArtist("");
  // This is no known list table. Adding to it is ignored without an error, whereas reading from an
  // unknown table raises one below.
  module->AddValue("tblArtists; DROP TABLE tblGenres", "x");
  QStringList artists;
  module->GetArtists(artists);
  // Three of the four artists are left, in sorted order. The empty text counts as a value and
  // comes first.
  EXPECT_EQ(artists, (QStringList{"", "Ab'); DROP TABLE tblArtists; --", "Guns N' Roses"}));
  EXPECT_TRUE(module->Connection().TableExists("tblGenres"));
  EXPECT_THROW(module->GetValues("sqlite_master", artists), EAdoError);

  // Trailing blanks are cut on storing: the list text below has "Rock" without them, sorted and
  // with no line break at its end.
  module->AddGenre("Rock  ");
  module->AddGenre("Blues");
  EXPECT_EQ(module->GetGenresText(), "Blues\r\nRock");

  for (const QString &table : TStandardDatabaseDataModule::ValueListTables()) {
    module->AddValue(table, "Ünïcode");
    QStringList values;
    module->GetValues(table, values);
    EXPECT_TRUE(values.contains("Ünïcode")) << qPrintable(table);
  }
  module->AddValue("TBLMOODS", "Calm");
  module->GetMoods(artists);
  EXPECT_TRUE(artists.contains("Calm")) << "table names ignore letter case";
  // Maps a field name to its list table; a field without a list gives an empty name.
  EXPECT_EQ(TStandardDatabaseDataModule::TableOfField("CN_AlbumSubtitle"), "tblSetSubtitles");
  EXPECT_EQ(TStandardDatabaseDataModule::TableOfField("cn_filename"), "");
}

TEST_F(SystemDatabaseTest, PictureExcludeWordsRoundTrip)
{
  TStandardDatabaseDataModule::CreateSystemDatabase(File());
  auto module = Open();
  module->SetPictureExcludeWords({"back", "it's"});
  EXPECT_EQ(module->GetPictureExcludeWordsText(), "back\r\nit's");
  // All words share one row, each followed by a semicolon, so two words give "back;it's;" and none
  // give an empty text.
  EXPECT_EQ(Column(module->Connection(), "SELECT ExcludeString FROM tblDBPicsExclude"), QStringList{"back;it's;"});
  module->SetPictureExcludeWords({});
  EXPECT_EQ(Column(module->Connection(), "SELECT ExcludeString FROM tblDBPicsExclude"), QStringList{""});
  // The list starts filled to show that reading replaces its content and doesn't append to it.
  QStringList words{"stale"};
  module->GetPictureExcludeWords(words);
  EXPECT_TRUE(words.isEmpty());
}

TEST_F(SystemDatabaseTest, KnownDatabasesAreRegisteredOncePerEngineAndOneIsActive)
{
  TStandardDatabaseDataModule::CreateSystemDatabase(File());
  auto module = Open();
  const QString musicFile = Folder + "music.sqlite";
  // Creates the empty file, since the list of database files checked further down leaves out files
  // that don't exist.
  QFile(musicFile).open(QIODevice::WriteOnly);
  module->RegisterActiveDatabase(musicFile, dtFile, "", "", "", 0);
  module->RegisterActiveDatabase("Music", dtSQLServer, "server", "sa", "", 0);
  module->RegisterActiveDatabase("Music", dtMySQL, "server", "root", "", 3306);
  module->RegisterActiveDatabase("Music", dtPostgreSQL, "server", "pg", "", 5432);
  // The same file again: no fifth row appears, but this one becomes the active row in place of the
  // PostgreSQL one. The three "Music" rows stay apart because their engines differ.
  module->RegisterActiveDatabase(musicFile, dtFile, "", "", "", 0);

  const QList<TKnownDatabase> rows = module->GetKnownDatabases();
  ASSERT_EQ(rows.size(), 4);
  struct Expected
  {
    const char *Path;
    const char *File;
    int StoredType;
    int Port;
    bool Active;
  };
  // The stored folder has no trailing slash, unlike Folder.
  const QString folder = Folder.chopped(1);
  const Expected expected[] = {{"", "music.sqlite", 0, 0, true},
                               {"server", "Music", 1, 0, false},
                               {"server", "Music", 3, 3306, false},
                               {"server", "Music", 4, 5432, false}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].Path, i == 0 ? folder : QString::fromLatin1(expected[i].Path));
    EXPECT_EQ(rows[i].FileName, expected[i].File);
    EXPECT_EQ(rows[i].StoredType, expected[i].StoredType);
    EXPECT_EQ(rows[i].Port, expected[i].Port);
    EXPECT_EQ(rows[i].Active, expected[i].Active);
  }

  TMemoryDatabaseSettings settings;
  settings.DatabaseType = dtPostgreSQL;
  settings.DatabaseName = "Music";
  settings.ServerName = "server";
  settings.Port = 5432;
  module->MarkCurrentDatabaseActive(settings);
  // Index 3 is the PostgreSQL row, which was inactive until the settings named it by type, server
  // and name.
  EXPECT_TRUE(module->GetKnownDatabases()[3].Active) << "a PostgreSQL database has its row";

  // The file is there while it is registered and deleted afterwards, so its row remains but points
  // to nothing.
  QFile::copy(musicFile, Folder + "gone.sqlite");
  module->RegisterActiveDatabase(Folder + "gone.sqlite", dtFile, "", "", "", 0);
  QFile::remove(Folder + "gone.sqlite");
  EXPECT_EQ(module->GetAccessDatabaseFiles(), QStringList{musicFile});

  // The new full path is split into folder and file name again when it is stored.
  module->MoveDatabaseEntry(musicFile, Folder + "moved/music2.sqlite");
  EXPECT_EQ(module->GetKnownDatabases()[0].Path, Folder + "moved");
  EXPECT_EQ(module->GetKnownDatabases()[0].FileName, "music2.sqlite");

  // For a file the first two arguments are name and folder; for a server they are server and
  // database name.
  module->UnregisterDatabase("music2.sqlite", Folder + "moved", dtFile);
  module->UnregisterDatabase("server", "Music", dtMySQL);
  QStringList left;
  for (const TKnownDatabase &row : module->GetKnownDatabases())
    left << QString::number(row.StoredType);
  // Five rows less two: the SQL Server row, the PostgreSQL row and the row of gone.sqlite, whose
  // type is 0.
  EXPECT_EQ(left, (QStringList{"1", "4", "0"}));
}

TEST_F(SystemDatabaseTest, ServerPasswordsGoToTheKeyringAndTheRowKeepsOnlyItsKey)
{
  TStandardDatabaseDataModule::CreateSystemDatabase(File());
  auto vault = std::make_shared<TMemoryVault>();
  InstallPasswordVault(vault);
  auto module = Open();
  module->RegisterActiveDatabase("Music", dtMySQL, "server", "root", "s3cret", 3306);
  const int id = module->GetKnownDatabases().first().Id;

  // Reads the column directly, as the module's own call would return the password and hide how it
  // is stored.
  TAdoDataSet row(module->Connection());
  row.Open("SELECT database_password FROM tblDatabases");
  const QVariant stored = row.Field(0);
  row.Close();
  EXPECT_FALSE(stored.toByteArray().contains("s3cret"));
  ASSERT_EQ(vault->Entries.size(), 1);
  EXPECT_EQ(vault->Entries.first(), "s3cret");
  EXPECT_EQ(module->GetKnownDatabasePassword(id), "s3cret");

  module->UnregisterDatabase("server", "Music", dtMySQL);
  EXPECT_TRUE(vault->Entries.isEmpty()) << "the secret leaves the keyring with its row";
}

TEST_F(SystemDatabaseTest, WithoutAKeyringPasswordsAreScrambledAndMoveToAKeyringLater)
{
  TStandardDatabaseDataModule::CreateSystemDatabase(File());
  auto module = Open();
  module->RegisterActiveDatabase("Music", dtSQLServer, "server", "sa", "s3cret", 0);
  const int id = module->GetKnownDatabases().first().Id;
  const QString readStored = "SELECT database_password FROM tblDatabases";
  TAdoDataSet row(module->Connection());
  row.Open(readStored);
  // A byte array marks a scrambled password, while a text marks the name of a keyring entry. The
  // type tells the two forms apart.
  EXPECT_EQ(row.Field(0).typeId(), QMetaType::QByteArray);
  EXPECT_FALSE(row.Field(0).toByteArray().contains("s3cret"));
  row.Close();
  EXPECT_EQ(module->GetKnownDatabasePassword(id), "s3cret");

  auto vault = std::make_shared<TMemoryVault>();
  InstallPasswordVault(vault);
  // This read does the move: it still finds the scrambled form, returns the password and puts it
  // into the vault that has just become available.
  EXPECT_EQ(module->GetKnownDatabasePassword(id), "s3cret");
  ASSERT_EQ(vault->Entries.size(), 1);
  row.Open(readStored);
  EXPECT_EQ(row.Field(0).typeId(), QMetaType::QString) << "the row now names the keyring entry";
  row.Close();
  // The row holds just the key by now, so this answer has to come from the vault.
  EXPECT_EQ(module->GetKnownDatabasePassword(id), "s3cret");
}

} // namespace
