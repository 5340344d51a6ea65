// The settings hive, the system database and the collection are their owner's only when the
// program makes them, with the folders it makes for them; what is there keeps its rights.

#include "EnvironmentOverride.h"
#include "TestEnvironment.h"

#include "database/schema/DatabaseCreatorUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace lumora::test;

namespace {

int modeOf(const QString &Path)
{
  struct stat st = {};
  return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

TEST(PrivateFilesTest, TheSettingsAndTheDatabasesAreMadeForTheirOwnerOnly)
{
  const QString home = MakeTempDir(QStringLiteral("private-files"));
  TEnvironmentOverride environment;
  environment.Set("XDG_CONFIG_HOME", home + QStringLiteral("/config"));
  environment.Set("XDG_DATA_HOME", home + QStringLiteral("/data"));

  {
    TRegistry settings;
    settings.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(settings.OpenKey(QStringLiteral("Software\\Private"), true));
    settings.WriteString(QStringLiteral("Value"), QStringLiteral("kept"));
  }
  const QString hive = LumoraRegistry::HiveFileName(HKEY_CURRENT_USER);
  const QString data = LumoraPaths::UserDataFolder();
  const QString system = TStandardDatabaseDataModule::FileNameIn(data);
  TStandardDatabaseDataModule::CreateSystemDatabase(system);
  const QString collection = data + QStringLiteral("Collection/music.sqlite");
  CreateNewDatabase(collection);
  // A connection's side files take the rights of its file.
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = collection;
  TAdoConnection open(info);
  open.Execute(QStringLiteral("CREATE TABLE tblPrivate (x INTEGER)"));

  for (const QString &file : {hive, system, collection, collection + QStringLiteral("-wal")})
    EXPECT_EQ(modeOf(file), 0600) << file.toStdString();
  for (const QString &folder :
       {home + QStringLiteral("/config"), QFileInfo(hive).path(), home + QStringLiteral("/data"),
        QFileInfo(data).path(), data, QFileInfo(collection).path()})
    EXPECT_EQ(modeOf(folder), 0700) << folder.toStdString();
  open.Close();

  // A database file and a folder that are there keep the rights they had.
  const QString shared = home + QStringLiteral("/shared");
  ASSERT_TRUE(QDir().mkpath(shared));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
  const QString existing = shared + QStringLiteral("/old.sqlite");
  ASSERT_EQ(RunProgram(QStringLiteral("sqlite3"), {existing, QStringLiteral("CREATE TABLE t (x)")}), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0644), 0);
  info.FileName = existing;
  info.CreateIfMissing = true;
  TAdoConnection old(info);
  old.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
  old.Close();
  EXPECT_EQ(modeOf(existing), 0644);
  EXPECT_EQ(modeOf(shared), 0755);
}

} // namespace
