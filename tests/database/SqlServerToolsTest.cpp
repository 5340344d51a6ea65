/*
 * Checks the SQL Server helpers without a running server. Version parsing and statement building
 * are compared with fixed results, and the backup call is pointed at a port where the connection
 * fails.
 */
#include "database/SQLServerToolsUnit.h"

#include "TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(SqlServerTools, VersionTexts)
{
  // The number wanted is the build's major part, not the product year: the 2008 R2 text with
  // 10.50.4000.0 gives 10. The MariaDB text also starts with 10, yet it is no SQL Server and gives
  // 0, as does an empty text.
  const struct
  {
    const char *Text;
    int Major;
  } cases[] = {
      {"Microsoft SQL Server 2000 - 8.00.2039 (Intel X86)", 8},
      {"Microsoft SQL Server 2005 - 9.00.5000.00 (Intel X86)", 9},
      {"Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)", 10},
      {"Microsoft SQL Server 2019 (RTM-CU16) (KB5011644) - 15.0.4223.1 (X64)", 15},
      {"10.11.19-MariaDB-0+deb12u1", 0},
      {"", 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ParseSqlServerMajorVersion(QLatin1String(c.Text)), c.Major) << c.Text;
}

TEST(SqlServerTools, BackupAndRestoreStatementsQuoteNamesAndPaths)
{
  EXPECT_EQ(
      GetBackupSQL(QStringLiteral("Lumora"), QStringLiteral("D:\\Backup\\mssqlbackup.bak")),
      QStringLiteral("BACKUP DATABASE [Lumora] TO DISK = N'D:\\Backup\\mssqlbackup.bak' WITH NOFORMAT, INIT,  NAME = "
                     "N'mssqlbackup', SKIP, NOREWIND, NOUNLOAD,  STATS = 10"));
  // The quote in the path is doubled, so the name stays inside the N'...' literal.
  EXPECT_EQ(
      GetRestoreSQL(QStringLiteral("Lumora"), QStringLiteral("C:\\it's.bak")),
      QStringLiteral(
          "RESTORE DATABASE [Lumora] FROM DISK = N'C:\\it''s.bak' WITH FILE = 1,  NOUNLOAD,  REPLACE,  STATS = 10"));
  // A closing bracket would end the [name] early, so such a name raises an error and yields no
  // statement.
  EXPECT_THROW(GetRestoreSQL(QStringLiteral("x]; DROP DATABASE master; --"), QStringLiteral("a.bak")), EAdoError);
}

TEST(SqlServerTools, FailedBackupIsReportedNotSilent)
{
  // No server answers here: the error ends in ErrorText and no backup file is named.
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SqlServer;
  info.HostName = QStringLiteral("127.0.0.1");
  info.Port = 1;
  info.DatabaseName = QStringLiteral("Lumora");
  info.ConnectTimeoutSeconds = 1;
  QString error, file;
  BackupSQLServerDatabase(info, QStringLiteral("/srv/backup"), lumora::test::MakeTempDir(QStringLiteral("backup")),
                          error, file);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(file.isEmpty());
}
