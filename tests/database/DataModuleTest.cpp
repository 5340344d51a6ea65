/*
 * Exercises how TLumoraDataModule opens, checks, replaces and compacts a collection database,
 * using real SQLite files in a temporary folder. A typical test makes a file with NewDatabase,
 * alters it with Run, names it in Settings.RecentDatabase, lets Startup or ConnectDBE open it, and
 * then compares the session, the settings and the file itself. Message boxes go to a scripted
 * service that keeps the questions, so the words shown to the user are checked too. Tests that
 * install a service of their own put the fixture's one back at their end.
 */
#include "database/collection/DataModuleLumora.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"

#include "TestEnvironment.h"
#include "platform/PlatformSeams.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

class DataModuleTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Folder =
        lumora::test::MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Settings.UserDataFolder = Folder + QStringLiteral("/");
    InstallMessageBoxService(&Boxes);
  }
  // Runs before the fixture's members are destroyed, so the installed pointer is cleared while
  // Boxes still exists.
  void TearDown() override { InstallMessageBoxService(nullptr); }

  QString NewDatabase(const QString &Name)
  {
    const QString file = QDir(Folder).filePath(Name);
    CreateNewDatabase(file);
    return file;
  }
  // The connection lives for this one statement and is closed on return, so the change is in the
  // file before a module opens it.
  static void Run(const QString &File, const QString &Sql)
  {
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = File;
    TAdoConnection c(info);
    c.Execute(Sql);
  }
  // Reads through a connection of its own and not the module's, so the number reflects what has
  // been committed to the file.
  static int Count(const QString &File, const QString &Sql)
  {
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = File;
    TAdoConnection c(info);
    return c.ExecuteScalar(Sql).toInt();
  }
  // Matches a part of any question asked so far; with no questions the answer is false.
  bool AskedContains(const QString &Text) const
  {
    for (const QString &asked : Boxes.Asked())
      if (asked.contains(Text))
        return true;
    return false;
  }

  QString Folder;
  TMemoryDatabaseSettings Settings;
  TMemoryDatabaseSession Session;
  TScriptedMessageBoxService Boxes;
};

} // namespace

TEST_F(DataModuleTest, MissingRecentDatabaseCreatesAndOpensTheDefault)
{
  // Nothing creates this file, so the settings name a database that does not exist.
  Settings.RecentDatabase = QDir(Folder).filePath(QStringLiteral("gone.sqlite"));
  TLumoraDataModule module(Settings, Session);
  ASSERT_TRUE(module.Startup());
  // Here the settings move on to the new default. When a database exists but fails its checks, the
  // tests below expect the settings to keep naming it.
  EXPECT_EQ(Settings.RecentDatabase, QDir(Folder).filePath(QStringLiteral("default.sqlite")));
  EXPECT_TRUE(QFile::exists(Settings.RecentDatabase));
  EXPECT_TRUE(Session.GetNewDatabaseCreated());
  // A missing file counts as a new database and not as a replaced one, and the user is not asked
  // about it.
  EXPECT_FALSE(Session.GetDatabaseReplaced());
  EXPECT_EQ(Session.GetConnectionInfo().FileName, Settings.RecentDatabase);
  EXPECT_EQ(Session.GetDateOffset(), 0);
  EXPECT_TRUE(Boxes.Asked().isEmpty());
  EXPECT_TRUE(module.DatabaseUsable());
}

TEST_F(DataModuleTest, SettingsThatNameNoDatabaseOpenTheDefaultThatIsThere)
{
  const QString file = NewDatabase(QStringLiteral("default.sqlite"));
  // The row marks this very file: a newly made database has no countries, so finding 'Mine' at the
  // end shows that the existing default was opened and not made again.
  Run(file, QStringLiteral("INSERT INTO tblCountries (CountryName) VALUES ('Mine')"));
  Settings.RecentDatabase.clear();
  TLumoraDataModule module(Settings, Session);
  ASSERT_TRUE(module.Startup());
  EXPECT_EQ(Settings.RecentDatabase, file);
  EXPECT_EQ(module.CurrentDatabaseFile(), file);
  EXPECT_FALSE(Session.GetNewDatabaseCreated());
  EXPECT_EQ(Count(file, QStringLiteral("SELECT COUNT(*) FROM tblCountries WHERE CountryName = 'Mine'")), 1);
}

TEST_F(DataModuleTest, ADamagedFileDatabaseIsNamedLeftAloneAndCanBeSwitched)
{
  const QString good = NewDatabase(QStringLiteral("good.sqlite"));
  // Integer arithmetic keeps the first two fifths: 100000 bytes become 40000. The SQLite header at
  // the start survives, but pages that it counts are gone.
  const auto truncated = [](const QByteArray &Bytes) { return Bytes.left(Bytes.size() * 2 / 5); };
  const auto zeroed = [](const QByteArray &Bytes) { return QByteArray(Bytes.size(), '\0'); };
  const auto text = [](const QByteArray &) { return QByteArray("These are my notes, not a database.\n").repeated(50); };
  // Damage receives the bytes of a good database and returns what is written in their place. Every
  // case has its own file, session, message boxes and hooks, so no answer or state carries over to
  // the next.
  const struct
  {
    const char *Name;
    std::function<QByteArray(const QByteArray &)> Damage;
    QString Chosen; // what the user picks when offered; empty: the fall-back for this run
  } cases[] = {
      {"truncated", truncated, QString()},
      {"zeroed", zeroed, QString()},
      {"notes", text, QString()},
      {"empty", [](const QByteArray &) { return QByteArray(); }, QString()},
      {"empty-create", [](const QByteArray &) { return QByteArray(); },
       QDir(Folder).filePath(QStringLiteral("made-anew.sqlite"))},
      {"switch", truncated, good},
      {"create", zeroed, QDir(Folder).filePath(QStringLiteral("made.sqlite"))},
  };
  for (const auto &c : cases) {
    const QString file = NewDatabase(QLatin1String(c.Name) + QStringLiteral(".sqlite"));
    const QByteArray damaged = c.Damage(lumora::test::ReadFile(file));
    QFile::remove(file);
    lumora::test::WriteFile(file, damaged);
    Settings.RecentDatabase = file;
    TMemoryDatabaseSession session;
    // A case without a chosen file answers No and expects the fall-back. The others answer Yes,
    // which leads to the hook below: in "switch" it hands back good.sqlite.
    TScriptedMessageBoxService boxes({c.Chosen.isEmpty() ? int(mrNo) : int(mrYes)});
    InstallMessageBoxService(&boxes);
    TDatabaseUiHooks hooks;
    QStringList offered;
    // Records the name it is called with, so the checks can tell whether the chooser was opened:
    // not at all after No, once with the damaged file after Yes.
    hooks.ChooseDatabaseFile = [&](const QString &Current) {
      offered << Current;
      return c.Chosen;
    };
    // Declared after the session, the boxes and the hooks, so it is destroyed before them at the
    // end of the pass.
    TLumoraDataModule module(Settings, session, hooks);
    ASSERT_TRUE(module.ConnectDBE(QString())) << c.Name;
    ASSERT_FALSE(boxes.Asked().isEmpty()) << c.Name;
    const QString message = boxes.Asked().first();
    EXPECT_TRUE(message.contains(QStringLiteral("The music database \"%1\" is damaged and cannot be read.").arg(file)))
        << c.Name << ": " << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("for this run only"))) << c.Name;
    EXPECT_TRUE(message.contains(QStringLiteral("Details: "))) << c.Name;
    // The damaged file is never touched.
    EXPECT_EQ(lumora::test::ReadFile(file), damaged) << c.Name;
    // After No the module works on some other file while the settings keep naming the damaged one.
    // After Yes the chosen file becomes both the current and the recent database.
    if (c.Chosen.isEmpty()) {
      EXPECT_TRUE(offered.isEmpty()) << c.Name;
      EXPECT_NE(module.CurrentDatabaseFile(), file) << c.Name;
      EXPECT_EQ(Settings.RecentDatabase, file) << c.Name;
      EXPECT_TRUE(session.GetDatabaseReplaced()) << c.Name;
    } else {
      EXPECT_EQ(offered, QStringList{file}) << c.Name;
      // In "create" and "empty-create" the chosen file does not exist beforehand, so choosing it
      // has to make a usable database there. In "switch" it is the good one made at the top.
      EXPECT_EQ(module.CurrentDatabaseFile(), c.Chosen) << c.Name;
      EXPECT_EQ(Settings.RecentDatabase, c.Chosen) << c.Name;
      EXPECT_TRUE(module.DatabaseUsable()) << c.Name;
    }
  }
  // The service installed by the last pass ended with that pass, so the fixture's own takes its
  // place.
  InstallMessageBoxService(&Boxes);
}

TEST_F(DataModuleTest, FailedChecksFallBackForThisRunOnly)
{
  // Change is the one statement that spoils a good database, and Text is a part of the message it
  // must lead to: a version that is too old, a version table without a row, and a table that is
  // gone.
  const struct
  {
    const char *Name;
    const char *Change;
    const char *Text;
  } cases[] = {
      {"old.sqlite", "UPDATE tblVersion SET version = '2.3'", "Database could not be upgraded automatically."},
      {"empty.sqlite", "DELETE FROM tblVersion", "not a valid Lumora Music Manager database"},
      {"broken.sqlite", "DROP TABLE tmp", "One or more tables are missing."},
  };
  for (const auto &c : cases) {
    const QString file = NewDatabase(QLatin1String(c.Name));
    Run(file, QLatin1String(c.Change));
    Settings.RecentDatabase = file;
    TMemoryDatabaseSession session;
    TScriptedMessageBoxService boxes;
    InstallMessageBoxService(&boxes);
    TLumoraDataModule module(Settings, session);
    ASSERT_TRUE(module.ConnectDBE(QString())) << c.Name;
    // Exactly one question: going on with the new empty database must not raise a second one.
    ASSERT_EQ(boxes.Asked().size(), 1) << c.Name;
    EXPECT_TRUE(boxes.Asked().first().contains(QLatin1String(c.Text))) << boxes.Asked().first().toStdString();
    EXPECT_TRUE(boxes.Asked().first().contains(QStringLiteral("A new empty database will be used.")));
    EXPECT_NE(module.CurrentDatabaseFile(), file);
    EXPECT_TRUE(session.GetDatabaseReplaced());
    // The session has to describe the database that is really open, since the settings go on
    // naming the one that failed.
    EXPECT_EQ(session.GetConnectionInfo().FileName, module.CurrentDatabaseFile());
    // The user's settings still name the user's database.
    EXPECT_EQ(Settings.RecentDatabase, file);
    EXPECT_EQ(Settings.DatabaseTypeWrites, 0);
  }
  InstallMessageBoxService(&Boxes);
}

TEST_F(DataModuleTest, VersionRuleIsOrdinalText)
{
  // Versions compare as text, character by character. As numbers 2.3 and 2.30 would be equal, yet
  // "2.3" is refused and "2.30" accepted, because a text sorts after its own beginning. "2.29"
  // fails since its '2' comes before '3' in the third place, "2.4" passes since '4' comes after
  // it, and an empty text sorts before everything.
  const struct
  {
    const char *Version;
    bool Accepted;
  } cases[] = {{"2.30", true}, {"2.4", true}, {"2.3", false}, {"2.29", false},
               {"", false},    {"3.0", true}, {"2.31", true}};
  const QString file = NewDatabase(QStringLiteral("v.sqlite"));
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = file;
  TAdoConnection c(info);
  // This module is never connected: VerifyDatabase works on the connection it is given, so one
  // open file can serve all the versions in turn.
  TLumoraDataModule module(Settings, Session);
  for (const auto &v : cases) {
    c.Execute(QStringLiteral("UPDATE tblVersion SET version = ?"), {QLatin1String(v.Version)});
    QString message;
    EXPECT_EQ(module.VerifyDatabase(c, message), v.Accepted) << v.Version;
  }
}

TEST_F(DataModuleTest, ReadOnlyFileGivesTheWriteTestTextAndKeepsNoTestRow)
{
  const QString file = NewDatabase(QStringLiteral("ro.sqlite"));
  // With the write permission gone the file can still be opened and read, so the message expected
  // below is that of the write test and not that of a damaged file.
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  Settings.RecentDatabase = file;
  TLumoraDataModule module(Settings, Session);
  ASSERT_TRUE(module.ConnectDBE(QString()));
  ASSERT_EQ(Boxes.Asked().size(), 1);
  EXPECT_TRUE(Boxes.Asked().first().startsWith(QStringLiteral("Unable to write to the database.")));
  EXPECT_NE(module.CurrentDatabaseFile(), file);
  // The write test must leave no row of its own behind in tblCountries, even when it fails.
  EXPECT_EQ(Count(file, QStringLiteral("SELECT COUNT(*) FROM tblCountries")), 0);
  EXPECT_EQ(Settings.RecentDatabase, file);
}

TEST_F(DataModuleTest, WriteTestLeavesRealRowsAlone)
{
  const QString file = NewDatabase(QStringLiteral("rows.sqlite"));
  // This row looks like test data but was there before the write test, which may remove nothing
  // except what it added itself.
  Run(file, QStringLiteral("INSERT INTO tblCountries (CountryName) VALUES ('TestCountry2')"));
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = file;
  TAdoConnection c(info);
  TLumoraDataModule module(Settings, Session);
  QString message;
  EXPECT_TRUE(module.TestWriteAccess(c, message));
  EXPECT_EQ(c.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries")).toInt(), 1);
  EXPECT_EQ(c.ExecuteScalar(QStringLiteral("SELECT CountryName FROM tblCountries")).toString(),
            QStringLiteral("TestCountry2"));
}

TEST_F(DataModuleTest, UnreachableServerUsesTheFileDatabaseWithoutRewritingSettings)
{
  const QString file = NewDatabase(QStringLiteral("mine.sqlite"));
  Settings.RecentDatabase = file;
  // Type 3 selects the MySQL server, as the question expected below shows. The session reports 1
  // once the file database is open in its place.
  Settings.DatabaseType = 3;
  // A socket path inside the test's own folder that nothing creates, so the connection fails
  // without any network being involved.
  Settings.ServerName = QDir(Folder).filePath(QStringLiteral("no-such.sock"));
  Settings.DatabaseName = QStringLiteral("lumora");
  Settings.UserName = QStringLiteral("someone");
  Settings.Password = QStringLiteral("s3cret-value");
  TLumoraDataModule module(Settings, Session);
  // Tried again first (the server is still away), then the local collection.
  Boxes.SetAnswers({0, 2});
  ASSERT_TRUE(module.ConnectDBE(QString()));
  ASSERT_EQ(Boxes.Asked().size(), 2);
  for (const QString &asked : Boxes.Asked()) {
    EXPECT_TRUE(asked.contains(QStringLiteral("The music collection database \"lumora\" on the MySQL server ") +
                               Settings.ServerName + QStringLiteral(" could not be opened.")))
        << asked.toStdString();
    // "Can't connect", or "Can't create UNIX socket" where the test folder's path is longer than a
    // socket's name may be: the client's own words either way.
    EXPECT_TRUE(asked.contains(QStringLiteral("Can't "))) << asked.toStdString();
    // The question passes on the client's own error text, so the password is looked for in both
    // questions.
    EXPECT_FALSE(asked.contains(QStringLiteral("s3cret-value")));
  }
  EXPECT_EQ(module.CurrentDatabaseFile(), file);
  // The session tells what is open, the file database, while the settings keep what the user asked
  // for, type 3. The fall-back must not turn the user's server setting into a file setting.
  EXPECT_EQ(Session.GetDatabaseType(), 1);
  EXPECT_TRUE(Session.GetDatabaseReplaced());
  EXPECT_FALSE(Session.GetSQLServerDatabase());
  EXPECT_EQ(Settings.DatabaseType, 3);
  EXPECT_EQ(Settings.DatabaseTypeWrites, 0);
  EXPECT_EQ(Settings.RecentDatabase, file);
}

TEST_F(DataModuleTest, ApostropheInMySqlDatabaseNameUsesTheFile)
{
  const QString file = NewDatabase(QStringLiteral("mine.sqlite"));
  Settings.RecentDatabase = file;
  Settings.DatabaseType = 3;
  // One apostrophe in front of an otherwise ordinary name is enough for the refusal. The file is
  // opened instead, and the settings still hold type 3.
  Settings.DatabaseName = QStringLiteral("'lumora");
  TLumoraDataModule module(Settings, Session);
  ASSERT_TRUE(module.ConnectDBE(QString()));
  EXPECT_TRUE(AskedContains(QStringLiteral("Apostrophe sign (') in database name not allowed.")));
  EXPECT_EQ(module.CurrentDatabaseFile(), file);
  EXPECT_EQ(Settings.DatabaseType, 3);
}

TEST_F(DataModuleTest, CompactionSwapsOnlyItsOwnVerifiedCopy)
{
  const QString file = NewDatabase(QStringLiteral("compact.sqlite"));
  Run(file, QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES ('Only')"));
  // A copy left by an earlier run, holding nothing of the database.
  {
    // Compaction writes its copy under the database's name with "1" appended, so this text sits
    // exactly where the copy of compact.sqlite has to go.
    QFile stale(file + QStringLiteral("1"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale copy");
  }
  // Swapping in the leftover would destroy the collection. The album counted below shows that a
  // fresh copy was made and used.
  EXPECT_TRUE(TLumoraDataModule::CompactDatabaseFile(file));
  EXPECT_FALSE(QFile::exists(file + QStringLiteral("1")));
  EXPECT_EQ(Count(file, QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE AlbumName = 'Only'")), 1);

  // A copy that cannot be made leaves the database as it was.
  QDir().mkpath(file + QStringLiteral("1/blocked"));
  // A folder with another folder inside now stands at the copy's name, where no file can be
  // created. The bytes are taken before the call, and the lambda's QFile is closed again when it
  // returns.
  const QByteArray before = [&] {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  EXPECT_FALSE(TLumoraDataModule::CompactDatabaseFile(file));
  QFile after(file);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
}

TEST_F(DataModuleTest, ShutdownCompactsTheOpenFileDatabaseWhenAsked)
{
  const QString file = NewDatabase(QStringLiteral("exit.sqlite"));
  // Dropping a table leaves its pages in the file as free ones, so about two megabytes stay
  // allocated until the file is compacted.
  Run(file, QStringLiteral("CREATE TABLE filler (x BLOB)"));
  Run(file, QStringLiteral("INSERT INTO filler VALUES (zeroblob(2000000))"));
  Run(file, QStringLiteral("DROP TABLE filler"));
  const qint64 before = QFileInfo(file).size();
  Settings.RecentDatabase = file;
  Settings.CompressDatabase = true;
  {
    // The module is destroyed at the end of this block, and compaction belongs to that closing;
    // the size may therefore be read only after the block.
    TLumoraDataModule module(Settings, Session);
    ASSERT_TRUE(module.ConnectDBE(QString()));
  }
  // The file held more than 2000000 bytes, nearly all of them free, so falling below half proves
  // that the space was given back.
  EXPECT_LT(QFileInfo(file).size(), before / 2);
  // The one library that a new database starts with has to survive the swap.
  EXPECT_EQ(Count(file, QStringLiteral("SELECT COUNT(*) FROM tblLibraries")), 1);
}

TEST_F(DataModuleTest, ClosingTheCollectionKeepsPlannerStatistics)
{
  const QString file = NewDatabase(QStringLiteral("statistics.sqlite"));
  {
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = file;
    TAdoConnection c(info);
    // One transaction for all 500 rows spares a commit, with its write to the disk, for every
    // single insert.
    c.BeginTrans();
    for (int i = 0; i < 500; ++i)
      c.Execute(QStringLiteral("INSERT INTO tblCategories (category_name, category_parent_id) VALUES (?, -1)"),
                {QStringLiteral("Category %1").arg(i)});
    c.CommitTrans();
  }
  ASSERT_EQ(Count(file, QStringLiteral("SELECT COUNT(*) FROM tblCategories")), 500);
  Settings.RecentDatabase = file;
  // SQLite creates sqlite_stat1 when it first analyses, and the query fails while that table is
  // missing. The lambda can therefore be called only after a module has closed the collection
  // once.
  const auto statisticsOf = [&](const char *Table) {
    return Count(file, QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1 WHERE tbl = '%1'").arg(QLatin1String(Table)));
  };
  // A collection never analysed is analysed whole when it is closed, so that the next session
  // plans its joins on real sizes.
  {
    TLumoraDataModule module(Settings, Session);
    ASSERT_TRUE(module.ConnectDBE(QString()));
  }
  EXPECT_GT(statisticsOf("tblCategories"), 0);
  // The statistics table is SQLite's own: the collection's tables are listed as before.
  {
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = file;
    TAdoConnection c(info);
    EXPECT_FALSE(c.GetTableNames().contains(QStringLiteral("sqlite_stat1")));
  }
  // Statistics that exist are kept up to date by "PRAGMA optimize": a second session opens and
  // closes the collection without losing them.
  {
    TLumoraDataModule module(Settings, Session);
    ASSERT_TRUE(module.ConnectDBE(QString()));
    EXPECT_EQ(module.DBEConnection().ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblCategories")).toInt(), 500);
  }
  EXPECT_GT(statisticsOf("tblCategories"), 0);
  EXPECT_EQ(Count(file, QStringLiteral("SELECT COUNT(*) FROM tblCategories")), 500);
}
