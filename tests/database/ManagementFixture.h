#pragma once

// A fresh file database with the management data module on its main connection.

#include "database/management/ManagementDataModuleUnit.h"
#include "database/schema/DBCreatorSQL.h"
#include "database/schema/DatabaseCreatorUnit.h"
#include "platform/AdoDataSet.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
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

  void SetUp() override
  {
    Folder = lumora::test::MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    TAdoConnectionInfo info;
    info.Engine = Engine();
    if (info.Engine == TAdoEngine::MySQL) {
      info.HostName = qEnvironmentVariable("LUMORA_TEST_MYSQL_SOCKET");
      if (info.HostName.isEmpty())
        GTEST_SKIP() << "LUMORA_TEST_MYSQL_SOCKET is not set: scripts/test starts the scratch MariaDB server these tests use";
      info.UserName = qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", QStringLiteral("root"));
      static int counter = 0;
      ServerDatabase = QStringLiteral("lumora_mgmt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
      Server = info;
      TAdoConnection server(Server);
      server.Execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")
                       .arg(QuoteIdentifier(TAdoEngine::MySQL, ServerDatabase)));
      info.DatabaseName = ServerDatabase;
      Main = std::make_unique<TAdoConnection>(info);
      TDBCreatorSQL::CreateTables(3, *Main);
      TDBCreatorSQL::CreateIndexes(3, *Main, false);
    } else {
      info.FileName = QDir(Folder).filePath(QStringLiteral("collection.sqlite"));
      CreateNewDatabase(info.FileName);
      Main = std::make_unique<TAdoConnection>(info);
    }
    Session.SetConnectionInfo(info);
    TManagementHooks hooks;
    hooks.TempFolder = Folder + QLatin1Char('/');
    hooks.NotifyAlbumsChanged = [this] { ++Notifications; };
    Module = std::make_unique<TManagementDataModule>(*Main, Session, hooks);
    VolumeId = Value(QStringLiteral("SELECT Volume_ID FROM tblVolumes")).toInt();
  }
  void TearDown() override
  {
    Module.reset();
    Main.reset();
    if (!ServerDatabase.isEmpty()) {
      try {
        TAdoConnection server(Server);
        server.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(QuoteIdentifier(TAdoEngine::MySQL, ServerDatabase)));
      } catch (...) {
      }
    }
  }

  QVariant Value(const QString &Sql, const QVariantList &Params = {}) { return Main->ExecuteScalar(Sql, Params); }
  int Count(const QString &Sql, const QVariantList &Params = {}) { return Value(Sql, Params).toInt(); }

  int AddAlbum(const QString &Name, const QString &Path = QString())
  {
    return static_cast<int>(
      Main->InsertAndGetKey(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPath) VALUES (?, ?)"), {Name, Path},
                            QStringLiteral("tblAlbums")));
  }
  // A track row of the default volume; Fields name further columns.
  int AddTrack(const QString &Path, const QString &Name, int AlbumId = -1, const QVariantMap &Fields = {})
  {
    QStringList columns = {QStringLiteral("Volume_ID"), QStringLiteral("path"), QStringLiteral("filename")};
    QVariantList values = {VolumeId, Path, Name};
    if (AlbumId != -1) {
      columns << QStringLiteral("Album_ID");
      values << AlbumId;
    }
    for (auto it = Fields.begin(); it != Fields.end(); ++it) {
      columns << it.key();
      values << it.value();
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
      marks << QStringLiteral("?");
    return static_cast<int>(Main->InsertAndGetKey(
      QStringLiteral("INSERT INTO tblDetail (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
      values, QStringLiteral("tblDetail")));
  }

  QString Folder;
  TMemoryDatabaseSession Session;
  std::unique_ptr<TAdoConnection> Main;
  std::unique_ptr<TManagementDataModule> Module;
  int VolumeId = -1;
  int Notifications = 0;
  TAdoConnectionInfo Server;
  QString ServerDatabase;
};

// The same tests on each engine.
class ManagementEngineFixture : public ManagementFixture, public ::testing::WithParamInterface<TAdoEngine>
{
protected:
  TAdoEngine Engine() const override { return GetParam(); }
};

inline void PrintTo(TAdoEngine Engine, std::ostream *Out)
{
  *Out << (Engine == TAdoEngine::MySQL ? "MariaDB" : "SQLite");
}

inline std::string EngineName(const ::testing::TestParamInfo<TAdoEngine> &Info)
{
  return Info.param == TAdoEngine::MySQL ? "MariaDb" : "SQLite";
}

#define LUMORA_INSTANTIATE_ENGINES(Suite)                                                                              \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(TAdoEngine::SQLite, TAdoEngine::MySQL), EngineName)
