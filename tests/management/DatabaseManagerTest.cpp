/*
 * Tests the dialog that lists, activates, renames, removes and maintains known databases, the
 * dialog that creates or opens a database on a server, and the SQL text both need for servers. One
 * fixture works on a small system database in a temporary folder, a second adds a real MariaDB
 * server to it, and a third runs the tools on an open collection. Message boxes are answered by a
 * scripted service that the tests install beforehand, take away afterwards and question about the
 * texts it was asked. The application settings outlive a single test, so the fixtures set the
 * database type at the start and tests that change it put it back.
 */
#include "management/manager/DatabaseManagementFormUnit.h"
#include "management/ManagementFormsUnit.h"
#include "management/databases/ServerDatabaseFormsUnit.h"

#include "core/text/L2TranslationUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/AdoDataSet.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "core/seams/CoreSeams.h"

#include "ManagementUiFixture.h"
#include "TestEnvironment.h"
#include "browser/dialogs/RemoveItemsFormUnit.h"
#include "management/jobs/DatabaseManagementDataModuleUnit.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Gives a test a system database of its own and nothing more: no collection is open. The list of
// known databases starts from what the test writes into tblDatabases.
class DatabaseManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The folder carries the test's name and ends in a slash, so that Folder + Name is a complete
    // path. AddFileRow takes the slash off again for the stored path.
    Folder = lumora::test::MakeTempDir(
                 QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())) +
             '/';
    // The service is a member of the fixture and only its address is handed over, so TearDown has
    // to take it out again before the fixture goes.
    InstallMessageBoxService(&Boxes);
    InstallPasswordVault(nullptr);

    TSystemDatabaseOptions options;
    options.DataFolder = Folder;
    options.PasswordKey = "key";
    // The file is created first, as the module made in the next statement works on it.
    TStandardDatabaseDataModule::CreateSystemDatabase(TStandardDatabaseDataModule::FileNameIn(Folder));
    System = std::make_unique<TStandardDatabaseDataModule>(options);
    ManagementForms::Settings().SetDatabaseType(1);
  }
  void TearDown() override
  {
    System.reset();
    InstallMessageBoxService(nullptr);
  }
  // A known file database used Minutes ago (made on disk unless Missing).
  void AddFileRow(const QString &Name, int Minutes, bool Active = false, bool Missing = false)
  {
    // Returns void because of ASSERT_TRUE. With Missing set, the row is written without a file,
    // which stands for a database that was moved or deleted behind the program's back.
    if (!Missing) {
      QFile file(Folder + Name);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The time is counted back from now, so a larger Minutes makes an older row: 3 means 180
    // seconds ago. The tests use this to set the order in which the list shows the rows.
    System->Connection().Execute(
        "INSERT INTO tblDatabases (database_path, database_filename, database_is_active, database_last_time) "
        "VALUES (?, ?, ?, ?)",
        {Folder.chopped(1), Name, Active ? 1 : 0,
         DateTimeToDayNumber(QDateTime::currentDateTime().addSecs(-60 * Minutes))});
  }
  // Only the system database is passed; the other pointers are null and the callbacks empty. A
  // test that needs one, such as the question for a new name, sets it on the result before
  // building the form.
  TDatabaseManagementContext Context() { return {System.get(), nullptr, nullptr, {}, {}, {}, {}, nullptr, {}}; }

  QString Folder;
  TScriptedMessageBoxService Boxes;
  std::unique_ptr<TStandardDatabaseDataModule> System;
};

TEST_F(DatabaseManagerTest, ListsShowTheTenNewestExistingRowsWithTheActiveOneBold)
{
  // Twelve rows, db0 the newest: db1 has no file and db3 is the active one. The limit of ten
  // counts before missing files are dropped, so db0 to db9 are taken and db1 falls out, leaving
  // nine; db10 does not move up.
  for (int i = 0; i < 12; ++i)
    AddFileRow(QStringLiteral("db%1.sqlite").arg(i), i, i == 3, i == 1);
  System->Connection().Execute(
      "INSERT INTO tblDatabases (database_path, database_filename, database_type, database_password) "
      "VALUES ('', 'music', 3, 'secret-value')");
  // In tblDatabases, type 3 sends a row to the lMySQL list and type 1 to the lMSDE list, while the
  // file rows above give no type. These numbers are not those of the SetDatabaseType setting,
  // where 1 goes with a file.
  System->Connection().Execute(
      "INSERT INTO tblDatabases (database_path, database_filename, database_type) VALUES ('', 'sqldb', 1)");
  TDatabaseManagementForm form(Context());
  QTreeWidget *files = form.List(TDatabaseManagementForm::lAccess);
  // Ten newest rows, of which db1 has no file.
  ASSERT_EQ(files->topLevelItemCount(), 9);
  EXPECT_EQ(files->topLevelItem(0)->text(0), "db0.sqlite");
  EXPECT_EQ(files->topLevelItem(1)->text(0), "db2.sqlite");
  // The shown order is db0, db2, db3, so the active db3 is at position 2.
  EXPECT_EQ(form.ActiveRow(TDatabaseManagementForm::lAccess), 2);
  EXPECT_TRUE(files->topLevelItem(2)->font(0).bold());
  EXPECT_FALSE(files->topLevelItem(0)->font(0).bold());

  QTreeWidget *mySql = form.List(TDatabaseManagementForm::lMySQL);
  ASSERT_EQ(mySql->topLevelItemCount(), 1);
  // The row was stored with an empty path and no port; the list fills in localhost and the usual
  // port 3306. A row of the lMSDE list with an empty path shows this computer's name instead.
  EXPECT_EQ(mySql->topLevelItem(0)->text(1), "localhost");
  EXPECT_EQ(mySql->topLevelItem(0)->text(2), "3306");
  EXPECT_EQ(form.List(TDatabaseManagementForm::lMSDE)->topLevelItem(0)->text(1), QSysInfo::machineHostName());
  // No row carries a password, in any column or role.
  for (QTreeWidget *list : {files, mySql, form.List(TDatabaseManagementForm::lMSDE)})
    for (int r = 0; r < list->topLevelItemCount(); ++r)
      for (int c = 0; c < list->columnCount(); ++c)
        for (int role = 0; role < Qt::UserRole + 8; ++role)
          EXPECT_NE(list->topLevelItem(r)->data(c, role).toString(), "secret-value");

  // A selection in one list clears the others and enables Activate; the active row cannot be
  // activated, renamed or removed. The tool bar's Remove follows the list of the page shown.
  QAction *remove = form.Action("TBRemoveAction");
  // Without a chosen row on the page shown, Remove has nothing to act on and must be off.
  form.Pages()->setCurrentIndex(TDatabaseManagementForm::lMySQL);
  EXPECT_FALSE(remove->isEnabled()) << "nothing chosen";
  mySql->topLevelItem(0)->setSelected(true);
  EXPECT_TRUE(form.OKButton()->isEnabled());
  EXPECT_TRUE(remove->isEnabled());
  EXPECT_TRUE(form.Action("RemoveMySQLDatabaseAction")->isEnabled());
  // The MySQL row is still selected at this point. Remove is off all the same because the page now
  // shown has no selection of its own.
  form.Pages()->setCurrentIndex(TDatabaseManagementForm::lAccess);
  EXPECT_FALSE(remove->isEnabled());
  files->setCurrentItem(files->topLevelItem(0));
  EXPECT_TRUE(mySql->selectedItems().isEmpty());
  EXPECT_FALSE(form.Action("RemoveMySQLDatabaseAction")->isEnabled());
  EXPECT_TRUE(form.OKButton()->isEnabled());
  EXPECT_TRUE(form.Action("RenameDatabaseAction")->isEnabled());
  EXPECT_TRUE(remove->isEnabled());
  // Moves from db0 to the active db3, and all four commands must go off together.
  files->setCurrentItem(files->topLevelItem(2));
  EXPECT_FALSE(form.OKButton()->isEnabled());
  EXPECT_FALSE(form.Action("RenameDatabaseAction")->isEnabled());
  EXPECT_FALSE(form.Action("DeleteDatabaseAction")->isEnabled());
  EXPECT_FALSE(remove->isEnabled());
  form.grab().save(lumora::test::BinaryDir() + "/database-management.png");
}

TEST_F(DatabaseManagerTest, RenameMakesAValidSqliteNameAndAFailingMoveChangesNothing)
{
  // The pairs show the two rules for a name: a character not allowed in file names becomes "_", as
  // in "my:db" to "my_db.sqlite", and an ending typed by the user gives way to ".sqlite", as in
  // "my.db" to "my.sqlite".
  const struct
  {
    const char *Answer, *File;
  } cases[] = {{"music", "music.sqlite"}, {"my:db", "my_db.sqlite"}, {"my.db", "my.sqlite"}, {"a/b?c", "a_b_c.sqlite"}};
  for (const auto &c : cases)
    EXPECT_EQ(TDatabaseManagementForm::RenamedFileName(c.Answer), c.File) << c.Answer;

  // music.sqlite is the newer of the two and so stands at position 0, where the test picks it.
  AddFileRow("music.sqlite", 1);
  AddFileRow("taken.sqlite", 2);
  TDatabaseManagementContext context = Context();
  QString proposed;
  QString answer = "renamed";
  // Answers in place of the input dialog. It reads the variable answer when called, so a later
  // assignment changes the next reply; returning true means that the user confirmed. It has to be
  // in the context before the form is built from it.
  context.AskNewName = [&](const QString &Proposed, QString &Answer) {
    proposed = Proposed;
    Answer = answer;
    return true;
  };
  TDatabaseManagementForm form(context);
  QTreeWidget *files = form.List(TDatabaseManagementForm::lAccess);
  files->setCurrentItem(files->topLevelItem(0));
  form.RenameDatabase();
  // The user is offered the name without its ending, since the ending is put on again when the new
  // name is made.
  EXPECT_EQ(proposed, "music");
  EXPECT_TRUE(QFile::exists(Folder + "renamed.sqlite"));
  EXPECT_EQ(files->topLevelItem(0)->text(0), "renamed.sqlite");
  // Onto an existing file: nothing moves, the row keeps its name.
  answer = "taken";
  files->setCurrentItem(files->topLevelItem(0));
  form.RenameDatabase();
  // The file on disk and the row in the system database have to agree. This checks that neither
  // moved to the taken name when the rename was refused.
  EXPECT_TRUE(QFile::exists(Folder + "renamed.sqlite"));
  EXPECT_EQ(System->Connection()
                .ExecuteScalar("SELECT COUNT(*) FROM tblDatabases WHERE database_filename = 'renamed.sqlite'")
                .toInt(),
            1);
}

// Checks the texts alone; no server is needed. Database names are identifiers and can't be sent as
// parameters, so they are quoted inside the statement, and a name with characters that could end
// the quotes has to be refused.
TEST(ServerDatabaseSqlTest, StatementsQuoteCheckedNamesOnly)
{
  using namespace ServerDatabaseSql;
  // The choice rests on the server's version: 9 and 15 have sys.databases, while 8 uses the older
  // master..sysdatabases. The samples differ in spacing and in the text before the number, and
  // this must not disturb the reading.
  EXPECT_EQ(SqlServerListDatabasesSql("Microsoft SQL Server 2005 - 9.00.1399.06"), "SELECT name FROM sys.databases");
  EXPECT_EQ(SqlServerListDatabasesSql("Microsoft SQL Server 2019 (RTM) - 15.0.2000.5"),
            "SELECT name FROM sys.databases");
  EXPECT_EQ(SqlServerListDatabasesSql("Microsoft SQL Server  2000 - 8.00.760"),
            "SELECT name FROM master..sysdatabases");
  EXPECT_EQ(CreateDatabaseSql(TAdoEngine::SqlServer, "music"), "CREATE DATABASE [music]");
  EXPECT_EQ(DropDatabaseSql(TAdoEngine::SqlServer, "music"), "DROP DATABASE [music]");
  // MySQL names stand in backticks where SQL Server uses square brackets. A hyphen and a dollar
  // sign are allowed in a name.
  EXPECT_EQ(DropDatabaseSql(TAdoEngine::MySQL, "my-db$1"), "DROP DATABASE `my-db$1`");
  EXPECT_EQ(SqlServerOptimizeStatements("music"),
            QStringList({"DBCC INDEXDEFRAG ([music], 'tblAlbums')", "DBCC INDEXDEFRAG ([music], 'tblArtist_x_Detail')",
                         "DBCC INDEXDEFRAG ([music], 'tblArtists')", "DBCC INDEXDEFRAG ([music], 'tblComments')",
                         "DBCC INDEXDEFRAG ([music], 'tblDetail')"}));
  // An empty name is refused like the ones with forbidden characters, and by an exception, so no
  // statement comes back that could be run by mistake.
  for (const char *bad : {"a'b", "a`b", "a%b", "x]y", "a b", ""})
    EXPECT_THROW(CreateDatabaseSql(TAdoEngine::MySQL, bad), EAdoError) << bad;
}

// Against the scratch MariaDB server that scripts/test starts.
class MySqlDialogTest : public DatabaseManagerTest
{
protected:
  // The skip comes before the base set-up, so without a server neither the system database nor the
  // message box service is made. TearDown runs even then.
  void SetUp() override
  {
    Socket = qEnvironmentVariable("LUMORA_TEST_MYSQL_SOCKET");
    if (Socket.isEmpty())
      GTEST_SKIP() << "LUMORA_TEST_MYSQL_SOCKET is not set";
    DatabaseManagerTest::SetUp();
    // The process number sets the names of this run apart from those of another run on the same
    // server; process 4711 gives names that start with lumdlg4711.
    Prefix = QStringLiteral("lumdlg%1").arg(QCoreApplication::applicationPid());
  }
  void TearDown() override
  {
    // Drops what the test listed in Made. The socket is checked because this also runs after a
    // skipped test, when there is no server to connect to. IF EXISTS covers names that were listed
    // but not created, or were dropped by the test itself.
    if (!Socket.isEmpty())
      for (const QString &name : Made)
        Server().Execute("DROP DATABASE IF EXISTS `" + name + "`");
    DatabaseManagerTest::TearDown();
  }
  TAdoConnection &Server()
  {
    // The connection is made on first use and then kept for the rest of the test. It names no
    // database, so it can create and drop them all.
    if (!FServer) {
      TAdoConnectionInfo info;
      info.Engine = TAdoEngine::MySQL;
      info.HostName = Socket;
      info.UserName = qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", "root");
      FServer = std::make_unique<TAdoConnection>(info);
    }
    return *FServer;
  }
  void Fill(TServerDatabaseForm &Form, const QString &Name)
  {
    Form.ServerComboBox()->setEditText(Socket);
    Form.UserEdit()->setText(qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", "root"));
    // The combo box for the name may be null, as the dialog that opens a database picks it from a
    // list. Callers in that mode pass an empty name.
    if (Form.DatabaseNameComboBox())
      Form.DatabaseNameComboBox()->setEditText(Name);
  }
  QString Socket, Prefix;
  // A test enters a name here before the database is created, so that it is removed even if the
  // test stops halfway.
  QStringList Made;
  std::unique_ptr<TAdoConnection> FServer;
};

TEST_F(MySqlDialogTest, CreateMakesTheDatabaseWithItsTablesAndRefusesUnsafeOrTakenNames)
{
  // For process 4711 these are lumdlg4711_1 and lumdlg4711X1. In a LIKE pattern the underscore
  // matches any character, so a careless lookup for the first name would also find the second,
  // which has a table and would block the creation.
  const QString name = Prefix + "_1", similar = Prefix + "X1";
  Made << name << similar;
  Server().Execute("CREATE DATABASE `" + similar + "`");
  Server().Execute("CREATE TABLE `" + similar + "`.t (a INT)");
  {
    TServerDatabaseForm form(TAdoEngine::MySQL, TServerDatabaseForm::smCreate, {});
    EXPECT_FALSE(form.OKButton()->isEnabled());
    Fill(form, "a'b");
    EXPECT_TRUE(form.OKButton()->isEnabled());
    form.OKButtonClick();
    EXPECT_FALSE(form.OKFlag());
    // The apostrophe has a message of its own; for the other forbidden characters the test asks
    // only that the dialog does not accept.
    EXPECT_EQ(Boxes.Asked().last(),
              "Apostrophe sign (') in database name not allowed.\r\nChoose another database name.");
    for (const char *bad : {"a`b", "a%b"}) {
      form.DatabaseNameComboBox()->setEditText(bad);
      form.OKButtonClick();
      EXPECT_FALSE(form.OKFlag()) << bad;
    }
    form.DatabaseNameComboBox()->setEditText(similar);
    form.OKButtonClick();
    EXPECT_EQ(Boxes.Asked().last(),
              "The database " + similar + " does already contain tables select another database.");
    // "_" is no wildcard: the similar name with tables does not stop this one.
    form.DatabaseNameComboBox()->setEditText(name);
    form.OKButtonClick();
    ASSERT_TRUE(form.OKFlag());
    form.grab().save(lumora::test::BinaryDir() + "/create-mysql-database.png");
    // OKButtonClick checks the entries and sets OKFlag; the database is made by this separate
    // call.
    ASSERT_TRUE(form.CreateDatabase());
  }
  // Connects to the new database by its name and reads the version, which shows that the schema is
  // there and not just an empty database.
  TAdoConnectionInfo info = Server().Info();
  info.DatabaseName = name;
  TAdoConnection created(info);
  EXPECT_EQ(created.ExecuteScalar("SELECT version FROM tblVersion").toString(), "2.30");

  // An existing empty database gets the tables only.
  const QString empty = Prefix + "_empty";
  Made << empty;
  Server().Execute("CREATE DATABASE `" + empty + "`");
  TServerDatabaseForm second(TAdoEngine::MySQL, TServerDatabaseForm::smCreate, {});
  Fill(second, empty);
  // Called without OKButtonClick, so the creation itself has to cope with a database that exists
  // already.
  ASSERT_TRUE(second.CreateDatabase());
  info.DatabaseName = empty;
  TAdoConnection filled(info);
  EXPECT_TRUE(filled.TableExists("tblDetail"));
}

// A login that may create databases and tables but not indexes: the schema fails halfway.
TEST_F(MySqlDialogTest, AFailedSchemaFailsTheCreationAndOffersToDropOnlyADatabaseItMade)
{
  // The login is removed first in case an earlier run left it, and dropped by hand at the end,
  // since Made covers databases only.
  const QString login = Prefix + "_noidx";
  Server().Execute("DROP USER IF EXISTS '" + login + "'@'localhost'");
  Server().Execute("CREATE USER '" + login + "'@'localhost' IDENTIFIED BY 'pw'");
  // INDEX is left out of the rights on purpose: the tables can be made, but a CREATE INDEX
  // statement is refused, so the failure comes after part of the schema already stands.
  Server().Execute("GRANT CREATE, DROP, SELECT, INSERT, UPDATE, DELETE, ALTER ON *.* TO '" + login + "'@'localhost'");
  const QString made = Prefix + "_halfmade", existing = Prefix + "_halfempty";
  Made << made << existing;
  Server().Execute("CREATE DATABASE `" + existing + "`");
  // Fill enters the usual test login, so the restricted one has to be put in after it.
  const auto create = [&](const QString &Name) {
    TServerDatabaseForm form(TAdoEngine::MySQL, TServerDatabaseForm::smCreate, {});
    Fill(form, Name);
    form.UserEdit()->setText(login);
    form.PasswordEdit()->setText("pw");
    return form.CreateDatabase();
  };
  // Made by this run: the creation fails, and the offer to drop it again takes it away.
  Boxes.SetAnswers({-1, mrYes});
  // The first answer goes to the error message, the second says yes to dropping the database.
  EXPECT_FALSE(create(made));
  ASSERT_GE(Boxes.Asked().size(), 2);
  EXPECT_TRUE(Boxes.Asked().at(0).startsWith("Error creating tables.")) << Boxes.Asked().at(0).toStdString();
  EXPECT_TRUE(Boxes.Asked().at(1).contains("Remove the database from the server again?"));
  // Asked over the fixture's own connection and not the restricted login, so the reply does not
  // depend on what that login may see.
  EXPECT_FALSE(ServerDatabaseSql::ServerDatabaseExists(Server(), made));
  // An empty database that was there before: the creation fails, nothing is offered or dropped.
  Boxes.SetAnswers({});
  // The boxes of the first half are still in the list. Counting from here shows that exactly one
  // more came: the error, without an offer to drop.
  const int asked = Boxes.Asked().size();
  EXPECT_FALSE(create(existing));
  EXPECT_EQ(Boxes.Asked().size(), asked + 1);
  EXPECT_TRUE(ServerDatabaseSql::ServerDatabaseExists(Server(), existing));
  Server().Execute("DROP USER '" + login + "'@'localhost'");
}

// The list must show databases of users, with or without the schema, but not those the server
// keeps for itself. Whether a database fits is decided when it is chosen: plain is empty and
// refused, while music was made by the create dialog and is accepted.
TEST_F(MySqlDialogTest, OpenListsUserDatabasesAndRefusesOnesWithoutTheSchema)
{
  const QString plain = Prefix + "_plain", music = Prefix + "_music";
  Made << plain << music;
  Server().Execute("CREATE DATABASE `" + plain + "`");
  {
    TServerDatabaseForm maker(TAdoEngine::MySQL, TServerDatabaseForm::smCreate, {});
    Fill(maker, music);
    ASSERT_TRUE(maker.CreateDatabase());
  }
  TServerDatabaseForm form(TAdoEngine::MySQL, TServerDatabaseForm::smOpen, {});
  Fill(form, {});
  form.Refresh();
  QStringList listed;
  for (int i = 0; i < form.DatabaseList()->count(); ++i)
    listed << form.DatabaseList()->item(i)->text();
  EXPECT_TRUE(listed.contains(plain));
  EXPECT_TRUE(listed.contains(music));
  EXPECT_FALSE(listed.contains("mysql"));
  EXPECT_FALSE(listed.contains("information_schema"));
  form.grab().save(lumora::test::BinaryDir() + "/open-mysql-database.png");
  form.DatabaseList()->setCurrentItem(form.DatabaseList()->findItems(plain, Qt::MatchExactly).first());
  form.OKButtonClick();
  EXPECT_FALSE(form.OKFlag());
  EXPECT_EQ(Boxes.Asked().last(), "The database you are trying to connect to is not a valid Lumora database.\r\r"
                                  "Please use the New function to create a new database.");
  form.DatabaseList()->setCurrentItem(form.DatabaseList()->findItems(music, Qt::MatchExactly).first());
  form.OKButtonClick();
  EXPECT_TRUE(form.OKFlag());
}

// The bracket would end the quoted name in "[music]x]". The host name ends in .invalid, which is
// reserved and can't be found, so a try to connect would bring up another message; the single one
// expected shows that the name was checked first.
TEST(ServerDatabaseSqlTest, ASqlServerNameWithABracketIsRefusedBeforeTheServerIsAsked)
{
  TScriptedMessageBoxService boxes;
  InstallMessageBoxService(&boxes);
  TServerDatabaseForm form(TAdoEngine::SqlServer, TServerDatabaseForm::smCreate, {});
  form.ServerComboBox()->setEditText("no-such-server.invalid");
  form.DatabaseNameComboBox()->setEditText("music]x");
  form.OKButtonClick();
  EXPECT_FALSE(form.OKFlag());
  EXPECT_EQ(boxes.Asked(), QStringList({GetMiscString(259)}));
  // There is no fixture to do this, and boxes is a local variable, so the service has to be taken
  // out before the test ends.
  InstallMessageBoxService(nullptr);
}

TEST_F(MySqlDialogTest, ActivateTestsTheConnectionAndOKStoresTheServerDatabase)
{
  const QString name = Prefix + "_active";
  Made << name;
  Server().Execute("CREATE DATABASE `" + name + "`");
  System->RegisterActiveDatabase(name, 3, Socket, qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", "root"), QString(), 0);
  // With another name in the settings, the registered row does not count as the one in use; the
  // active row could not be activated.
  ManagementForms::Settings().SetDatabaseName("other");
  TDatabaseManagementForm form(Context());
  QTreeWidget *list = form.List(TDatabaseManagementForm::lMySQL);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  list->setCurrentItem(list->topLevelItem(0));
  ASSERT_TRUE(form.OKButton()->isEnabled());
  form.Activate();
  EXPECT_EQ(form.result(), QDialog::Accepted) << Boxes.Asked().join("|").toStdString();
  // Activate tests the connection and closes the dialog, but the settings are written by this
  // second call.
  form.ApplySelection();
  TRegLumora &settings = ManagementForms::Settings();
  EXPECT_EQ(settings.GetDatabaseType(), 3);
  EXPECT_EQ(settings.GetDatabaseName(), name);
  EXPECT_EQ(settings.GetDatabaseServerName(), Socket);
  // The database was registered with port 0, and the settings receive the usual 3306 for it.
  EXPECT_EQ(settings.GetDatabasePort(), 3306);
  settings.SetDatabaseType(1);
}

// Answers the next "Remove" question with its second choice (the database goes from the server too).
void RemoveFromServerTooWhenAsked()
{
  // The question is modal and holds up the caller, so the answer is queued beforehand: the timer
  // fires once the dialog's own event loop runs. It must therefore be set just before the call
  // that asks, and again for the next question.
  QTimer::singleShot(0, [] {
    auto *form = qobject_cast<TRemoveItemsForm *>(QApplication::activeModalWidget());
    ASSERT_TRUE(form) << "no Remove question";
    form->FileAndDBRadioButton()->setChecked(true);
    form->OKButton()->click();
  });
}

TEST_F(MySqlDialogTest, RemoveDropsTheServerDatabaseAndKeepsTheRowWhenTheDropFails)
{
  const QString name = Prefix + "_gone";
  Made << name;
  Server().Execute("CREATE DATABASE `" + name + "`");
  const QString user = qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", "root");
  // Both rows are known to the program, but only the first has a database on the server. Dropping
  // the second one fails there, which is the error the test needs.
  for (const QString &database : {name, Prefix + "_never_made"})
    System->Connection().Execute(
        "INSERT INTO tblDatabases (database_path, database_filename, database_type, database_user, "
        "database_last_time) VALUES (?, ?, 3, ?, ?)",
        {Socket, database, user, DateTimeToDayNumber(QDateTime::currentDateTime())});
  TDatabaseManagementForm form(Context());
  QTreeWidget *list = form.List(TDatabaseManagementForm::lMySQL);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  // Gives null when no row has the name. The rows are looked up by name, so their order in the
  // list does not matter.
  auto rowOf = [list](const QString &Name) { return list->findItems(Name, Qt::MatchExactly).value(0); };

  list->setCurrentItem(rowOf(Prefix + "_never_made"));
  RemoveFromServerTooWhenAsked();
  form.RemoveServerDatabase(TDatabaseManagementForm::lMySQL);
  ASSERT_FALSE(Boxes.Asked().isEmpty());
  EXPECT_TRUE(Boxes.Asked().last().startsWith("Error removing database from server:\r\n"))
      << Boxes.Asked().last().toStdString();
  // The row stays after the failed drop, so the user does not lose track of a database that may
  // still be on the server.
  EXPECT_EQ(list->topLevelItemCount(), 2);

  list->setCurrentItem(rowOf(name));
  RemoveFromServerTooWhenAsked();
  form.RemoveServerDatabase(TDatabaseManagementForm::lMySQL);
  EXPECT_FALSE(ServerDatabaseSql::ServerDatabaseExists(Server(), name));
  // After a successful drop the entry has to go from the system database too, not only from the
  // list on screen.
  EXPECT_EQ(System->Connection()
                .ExecuteScalar("SELECT COUNT(*) FROM tblDatabases WHERE database_filename = ?", {name})
                .toInt(),
            0);
  EXPECT_EQ(list->topLevelItemCount(), 1);
}

// The tools on the open collection.
class DatabaseToolsTest : public ManagementUiFixture
{
protected:
  void SetUp() override
  {
    ManagementUiFixture::SetUp();
    InstallMessageBoxService(&Boxes);
    ManagementForms::Settings().SetDatabaseType(1);
  }
  // Undoes SetUp in reverse: first the message box service, then what the base fixture made.
  void TearDown() override
  {
    InstallMessageBoxService(nullptr);
    ManagementUiFixture::TearDown();
  }
  // A new collection file in the test's folder.
  QString NewCollection(const QString &Name)
  {
    QString file = Folder + "/" + Name;
    EXPECT_TRUE(TDatabaseManagementDataModule::CreateNewDatabaseFile(file, Folder + "/"));
    return file;
  }
  // Runs one statement on a connection opened for it and closed on return. The file is not held
  // open between calls, so the tools can replace it, and the next call reads the file that is
  // there then. Statements without a result go through it as well.
  static QString Scalar(const QString &File, const QString &Sql)
  {
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = File;
    TAdoConnection connection(info);
    return connection.ExecuteScalar(Sql).toString();
  }
  // The opposite of the other fixture's context: the open collection and the management module are
  // given, but no system database.
  TDatabaseManagementContext Context() { return {nullptr, Lumora.get(), Module.get(), {}, {}, {}, {}, nullptr, {}}; }
  TScriptedMessageBoxService Boxes;
};

TEST_F(DatabaseToolsTest, CompressCompactsTheActiveFileAndKeepsASourceWhoseCopyFailsItsTest)
{
  const QString music = NewCollection("music.sqlite");
  Scalar(music, "INSERT INTO tblDetail (filename) VALUES ('kept.mp3')");
  // SQLite keeps the pages of a dropped table in the file for later use. Writing and dropping a
  // blob of 2,000,000 bytes leaves a file with plenty to give back, so the smaller size afterwards
  // is clear to see.
  Scalar(music, "CREATE TABLE filler (x BLOB)");
  Scalar(music, "INSERT INTO filler VALUES (zeroblob(2000000))");
  Scalar(music, "DROP TABLE filler");
  const qint64 before = QFileInfo(music).size();
  // The tool takes the file to work on from this setting, not from a selection in the list.
  ManagementForms::Settings().SetRecentDatabase(music);
  TDatabaseManagementForm form(Context());
  form.CompressDatabase();
  // The compacted copy is made beside the source with "1" after its name, here music.sqlite1. It
  // must be gone at the end, when it has taken the source's place.
  EXPECT_FALSE(QFileInfo::exists(music + "1"));
  EXPECT_LT(QFileInfo(music).size(), before);
  EXPECT_EQ(Scalar(music, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(Scalar(music, "SELECT filename FROM tblDetail"), "kept.mp3");

  // A file whose compacted copy has no track table: the source stays, no copy is left.
  const QString broken = Folder + "/broken.sqlite";
  {
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = broken;
    info.CreateIfMissing = true;
    TAdoConnection c(info);
    // The database is sound in itself but has no tblDetail, so compacting works and the test of
    // the copy is what fails.
    c.Execute("CREATE TABLE other (a INT)");
  }
  const QByteArray original = lumora::test::ReadFile(broken);
  ManagementForms::Settings().SetRecentDatabase(broken);
  const int asked = Boxes.Asked().size();
  form.CompressDatabase();
  EXPECT_EQ(lumora::test::ReadFile(broken), original);
  EXPECT_FALSE(QFileInfo::exists(broken + "1"));
  EXPECT_EQ(Boxes.Asked().size(), asked + 1);
  // Nothing at all while an SQL Server database is in use.
  ManagementForms::Settings().SetDatabaseType(2);
  form.CompressDatabase();
  EXPECT_EQ(Boxes.Asked().size(), asked + 1);
  ManagementForms::Settings().SetDatabaseType(1);
}

TEST_F(DatabaseToolsTest, OpeningAnOlderVersionAsksForTheUpgrade)
{
  const QString older = NewCollection("older.sqlite"), current = NewCollection("current.sqlite");
  Scalar(older, "UPDATE tblVersion SET version = '2.29'");
  TDatabaseManagementForm form(Context());
  // The user declines the upgrade, and so the older database must not be opened. For the current
  // one the list of questions stays at one, which shows that it is accepted without asking.
  Boxes.SetAnswers({mrNo});
  EXPECT_FALSE(form.CheckDBVersionProceed(1, older, "Lumora", "localhost", {}, {}, 0));
  ASSERT_EQ(Boxes.Asked().size(), 1);
  EXPECT_TRUE(Boxes.Asked().first().contains("must be upgraded"));
  EXPECT_TRUE(form.CheckDBVersionProceed(1, current, "Lumora", "localhost", {}, {}, 0));
  EXPECT_EQ(Boxes.Asked().size(), 1);
}

TEST_F(DatabaseToolsTest, HousekeepRemovesAlbumsWithoutTracksAndUnusedArtists)
{
  // Neither row has a track that refers to it, which is what makes them fit for removal.
  Lumora->DBEConnection().Execute("INSERT INTO tblAlbums (AlbumName) VALUES ('Empty Album')");
  Lumora->DBEConnection().Execute("INSERT INTO tblArtists (ArtistName) VALUES ('Nobody Plays')");
  TDatabaseManagementForm form(Context());
  form.HousekeepDatabase();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM tblAlbums WHERE AlbumName = 'Empty Album'").toInt(), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM tblArtists WHERE ArtistName = 'Nobody Plays'").toInt(), 0);
}

TEST_F(DatabaseToolsTest, TheImportAndExportMenusRunTheirModulesAndImportsCloseWithCancel)
{
  TDatabaseManagementContext context = Context();
  context.Session = &Session;
  QString asked;
  // Takes the place of the file dialog and returns whatever asked holds at that moment, so the
  // test chooses the next file by setting the variable before it triggers an action.
  context.AskImportExportFile = [&](const QString &) { return asked; };
  TDatabaseManagementForm form(context);
  // Turns a menu into a list of action names, with "-" for a separator and " (disabled)" after an
  // action that is off. One comparison then covers order, names and state.
  const auto names = [&](const char *Menu) {
    QStringList list;
    for (QAction *action : form.findChild<QMenu *>(QLatin1String(Menu))->actions())
      list << (action->isSeparator() ? QStringLiteral("-")
                                     : action->objectName() + (action->isEnabled() ? "" : " (disabled)"));
    return list;
  };
  EXPECT_EQ(names("ImportMenu"),
            QStringList({"ImportLumora2005Action", "ImportMSDE2005Action", "ImportMySQLAction", "ImportMIBAction", "-",
                         "ImportItunesAction", "ImportWMPAction", "ImportMMDBAction"}));
  EXPECT_EQ(names("ExportMenu"), QStringList({"ExportMIBAction"}));

  // The information export writes the file the user names.
  asked = Folder + "/information";
  form.Action("ExportMIBAction")->trigger();
  // The user's name had no ending; the export adds ".xml" to it.
  EXPECT_TRUE(QString::fromUtf8(lumora::test::ReadFile(asked + ".xml")).contains("mibdata"));
  EXPECT_EQ(form.result(), 0);

  // The active database is no source; another file is converted in from a copy, and the dialog
  // closes with Cancel.
  asked = Lumora->DBEConnection().Info().FileName;
  form.Action("ImportLumora2005Action")->trigger();
  EXPECT_EQ(Boxes.Asked().last(), GetMiscString(295));
  const QString old = NewCollection("old.sqlite");
  Scalar(old, "INSERT INTO tblAlbums (AlbumName) VALUES ('Old album')");
  // The track needs a volume and an album to be a valid row: it takes the first volume of the new
  // file and finds the album just added by its name.
  Scalar(old, "INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, title) SELECT (SELECT MIN(Volume_ID) FROM "
              "tblVolumes), "
              "Album_ID, '/old', 'old.mp3', 'Old' FROM tblAlbums WHERE AlbumName = 'Old album'");
  const QByteArray before = lumora::test::ReadFile(old);
  asked = old;
  form.Action("ImportLumora2005Action")->trigger();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM tblDetail WHERE filename = 'old.mp3'").toInt(), 1)
      << Boxes.Asked().join("|").toStdString();
  // The bytes of the chosen file are the same as before, so the conversion wrote nothing to it.
  EXPECT_EQ(lumora::test::ReadFile(old), before);
  EXPECT_EQ(form.result(), QDialog::Rejected);
}

} // namespace
