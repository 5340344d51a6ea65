/*
 * Gives each database test a collection of its own and a management module working on it. SetUp
 * makes the collection on the engine that Engine() names, as a copied file or as a server database
 * filled from the suite's schema, then opens Main and builds Module on it. Tests add rows through
 * AddAlbum and AddTrack, call Module and read the outcome back through Value and Count. TearDown
 * undoes this, and TearDownTestSuite drops the schema the suite's server tests share. The derived
 * parameterised fixture runs the same tests on both engines.
 */
#pragma once

// A fresh file database with the management data module on its main connection.

#include "core/EventCodes.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoDataSet.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// With MySQL the tests run on a database of their own on the scratch MariaDB server that
// scripts/test starts (LUMORA_TEST_MYSQL_SOCKET), and are skipped without it.
class ManagementFixture : public ::testing::Test
{
protected:
  virtual TAdoEngine Engine() const { return TAdoEngine::SQLite; }

  // Googletest calls TearDown even after a skip in here, so what TearDown looks at must be valid
  // from the start: null pointers, an empty ServerDatabase and OwnsEvents false.
  void SetUp() override
  {
    Folder =
        lumora::test::MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    TAdoConnectionInfo info;
    info.Engine = Engine();
    if (info.Engine == TAdoEngine::MySQL) {
      info.HostName = qEnvironmentVariable("LUMORA_TEST_MYSQL_SOCKET");
      if (info.HostName.isEmpty())
        GTEST_SKIP()
            << "LUMORA_TEST_MYSQL_SOCKET is not set: scripts/test starts the scratch MariaDB server these tests use";
      info.UserName = qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", QStringLiteral("root"));
      static int counter = 0;
      // The process id keeps test processes running side by side apart, and the counter separates
      // the tests within one: the second server test of process 4711 gets lumora_mgmt_4711_2.
      ServerDatabase = QStringLiteral("lumora_mgmt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
      // Saved before DatabaseName is set, so a connection made from Server selects no database.
      // The test's own does not exist yet at this point, and TearDown drops it from outside.
      Server = info;
      TAdoConnection server(Server);
      server.Execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")
                         .arg(QuoteIdentifier(TAdoEngine::MySQL, ServerDatabase)));
      info.DatabaseName = ServerDatabase;
      Main = std::make_unique<TAdoConnection>(info);
      CopySuiteSchema(*Main);
    } else {
      info.FileName = QDir(Folder).filePath(QStringLiteral("collection.sqlite"));
      CopySchemaFile(info.FileName);
      Main = std::make_unique<TAdoConnection>(info);
    }
    Session.SetConnectionInfo(info);
    TManagementHooks hooks;
    hooks.TempFolder = Folder + QLatin1Char('/');
    // The event manager is shared by the process. It is created here if there is none, and
    // OwnsEvents makes TearDown free it just in that case.
    if (!TLumoraBrowserEventManager::Get()) {
      TLumoraBrowserEventManager::Create();
      OwnsEvents = true;
    }
    TLumoraBrowserEventManager::Get()->AddListener(&Refreshes);
    Module = std::make_unique<TManagementDataModule>(*Main, Session, hooks);
    VolumeId = Value(QStringLiteral("SELECT Volume_ID FROM tblVolumes")).toInt();
  }
  void TearDown() override
  {
    // Module was built on Main and so goes first. Both are gone before the server database is
    // dropped below.
    Module.reset();
    Main.reset();
    if (TLumoraBrowserEventManager *events = TLumoraBrowserEventManager::Get()) {
      events->RemoveListener(Refreshes.GetListenerName());
      if (OwnsEvents)
        TLumoraBrowserEventManager::Free();
    }
    if (!ServerDatabase.isEmpty()) {
      // Errors while dropping are swallowed, so that a server that went away does not fail a test
      // that is already over.
      try {
        TAdoConnection server(Server);
        server.Execute(
            QStringLiteral("DROP DATABASE IF EXISTS %1").arg(QuoteIdentifier(TAdoEngine::MySQL, ServerDatabase)));
      } catch (...) {}
    }
  }

  // A fresh collection file, made by the schema creator once per process and copied for each test.
  static void CopySchemaFile(const QString &FileName)
  {
    static QString made;
    // QFile::copy does not overwrite, so an existing target falls through to the schema creator,
    // as does the first call, when there is no kept file yet.
    if (!made.isEmpty() && QFile::copy(made, FileName))
      return;
    CreateNewDatabase(FileName);
    // In SQLite's write-ahead mode recent changes can sit in the -wal file beside the database. A
    // copy of the main file alone would lack them, so then nothing is kept and the next test
    // creates its schema anew.
    const QString kept =
        lumora::test::MakeTempDir(QStringLiteral("schema-file")) + QStringLiteral("/collection.sqlite");
    // Kept only when everything is in the file itself.
    if (!QFileInfo::exists(FileName + QStringLiteral("-wal")) && QFile::copy(FileName, kept))
      made = kept;
  }

  // The suite's server database with the collection's tables, indexes and first rows, made once by
  // the schema creator and dropped after the suite's last test.
  static QString &SuiteSchema()
  {
    // Empty means that no schema exists: CopySuiteSchema sets the name and TearDownTestSuite
    // clears it.
    static QString name;
    return name;
  }
  static TAdoConnectionInfo &SuiteServer()
  {
    static TAdoConnectionInfo info;
    return info;
  }
  static void TearDownTestSuite()
  {
    if (SuiteSchema().isEmpty())
      return;
    try {
      TAdoConnection server(SuiteServer());
      server.Execute(
          QStringLiteral("DROP DATABASE IF EXISTS %1").arg(QuoteIdentifier(TAdoEngine::MySQL, SuiteSchema())));
    } catch (...) {}
    // Another suite may follow in the same process. The empty name makes it build a schema of its
    // own instead of copying from a dropped database.
    SuiteSchema().clear();
  }

  // Gives Target the suite's schema: each table as its definition (columns, keys, indexes, foreign
  // keys, next id) in one statement, and its rows. Creating the tables and then each index with an
  // ALTER of its own is most of a test's time on the server.
  void CopySuiteSchema(TAdoConnection &Target)
  {
    if (SuiteSchema().isEmpty()) {
      const QString name = QStringLiteral("lumora_mgmt_%1_schema").arg(QCoreApplication::applicationPid());
      TAdoConnection server(Server);
      server.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(QuoteIdentifier(TAdoEngine::MySQL, name)));
      server.Execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")
                         .arg(QuoteIdentifier(TAdoEngine::MySQL, name)));
      // TearDownTestSuite is static and cannot reach the member Server, so the connection data is
      // kept beside the name.
      SuiteServer() = Server;
      SuiteSchema() = name;
      TAdoConnectionInfo info = Server;
      info.DatabaseName = name;
      TAdoConnection schema(info);
      TDBCreatorSQL::CreateTables(3, schema);
      TDBCreatorSQL::CreateIndexes(3, schema, false);
    }
    TAdoConnectionInfo info = Server;
    info.DatabaseName = SuiteSchema();
    TAdoConnection schema(info);
    const QString from = QuoteIdentifier(TAdoEngine::MySQL, SuiteSchema());
    // A table may refer to one that comes later in the list, and its rows may arrive before their
    // parents. The setting belongs to the connection, so it is changed and restored on Target
    // itself.
    Target.Execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
    for (const QString &table : schema.GetTableNames()) {
      QSqlQuery show(schema.Database());
      ASSERT_TRUE(show.exec(QStringLiteral("SHOW CREATE TABLE %1").arg(QuoteIdentifier(TAdoEngine::MySQL, table))) &&
                  show.next())
          << table.toStdString();
      // SHOW CREATE TABLE answers with the table's name in column 0 and the statement in column 1.
      Target.Execute(show.value(1).toString());
      // SELECT * needs the same columns in the same order on both sides, which holds because the
      // table was just created from the source's own definition.
      Target.Execute(
          QStringLiteral("INSERT INTO %1 SELECT * FROM %2.%1").arg(QuoteIdentifier(TAdoEngine::MySQL, table), from));
    }
    Target.Execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
  }

  QVariant Value(const QString &Sql, const QVariantList &Params = {}) { return Main->ExecuteScalar(Sql, Params); }
  int Count(const QString &Sql, const QVariantList &Params = {}) { return Value(Sql, Params).toInt(); }

  int AddAlbum(const QString &Name, const QString &Path = QString())
  {
    return static_cast<int>(
        Main->InsertAndGetKey(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPath) VALUES (?, ?)"),
                              {Name, Path}, QStringLiteral("tblAlbums")));
  }
  // A track row of the default volume; Fields name further columns.
  int AddTrack(const QString &Path, const QString &Name, int AlbumId = -1, const QVariantMap &Fields = {})
  {
    QStringList columns = {QStringLiteral("Volume_ID"), QStringLiteral("path"), QStringLiteral("filename")};
    QVariantList values = {VolumeId, Path, Name};
    // With -1 the column is left out of the statement, so the row takes the column's default
    // instead of an invalid album id.
    if (AlbumId != -1) {
      columns << QStringLiteral("Album_ID");
      values << AlbumId;
    }
    for (auto it = Fields.begin(); it != Fields.end(); ++it) {
      columns << it.key();
      values << it.value();
    }
    // Names and values grew in step, so one mark per column fits both. An album and a genre give
    // (Volume_ID,path,filename,Album_ID,genre) VALUES (?,?,?,?,?).
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
      marks << QStringLiteral("?");
    return static_cast<int>(
        Main->InsertAndGetKey(QStringLiteral("INSERT INTO tblDetail (%1) VALUES (%2)")
                                  .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                              values, QStringLiteral("tblDetail")));
  }

  QString Folder;
  TMemoryDatabaseSession Session;
  std::unique_ptr<TAdoConnection> Main;
  std::unique_ptr<TManagementDataModule> Module;
  int VolumeId = -1;
  // The views' refreshes the data layer announced.
  int Notifications = 0;
  // Counts through a reference into the fixture, so Notifications is declared before it.
  struct TRefreshCounter : ILumoraEventListener
  {
    int &Count;
    explicit TRefreshCounter(int &Counter) : Count(Counter) {}
    QString GetListenerName() const override { return QStringLiteral("management fixture refreshes"); }
    void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *) override
    {
      if (Code == BrowserEvent::evRefresh)
        ++Count;
    }
  } Refreshes{Notifications};
  bool OwnsEvents = false;
  TAdoConnectionInfo Server;
  QString ServerDatabase;
};

// The same tests on each engine.
class ManagementEngineFixture : public ManagementFixture, public ::testing::WithParamInterface<TAdoEngine>
{
protected:
  TAdoEngine Engine() const override { return GetParam(); }
};

// Googletest finds this by the argument's type and uses it to show the parameter in its messages.
inline void PrintTo(TAdoEngine Engine, std::ostream *Out)
{
  *Out << (Engine == TAdoEngine::MySQL ? "MariaDB" : "SQLite");
}

// Becomes the end of the test's name, as in TrackAndAlbumAnswers/MariaDb. Googletest accepts
// letters, digits and underscores here.
inline std::string EngineName(const ::testing::TestParamInfo<TAdoEngine> &Info)
{
  return Info.param == TAdoEngine::MySQL ? "MariaDb" : "SQLite";
}

#define LUMORA_INSTANTIATE_ENGINES(Suite)                                                                              \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(TAdoEngine::SQLite, TAdoEngine::MySQL), EngineName)
