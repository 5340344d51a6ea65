/*
 * Builds the SQL that lists, creates, drops, defragments and inspects databases on SQL Server or
 * MySQL, and runs the read-only part of it. The text builders need no connection and return plain
 * strings; the functions taking a TAdoConnection choose a builder by engine, fetch the result's
 * first column as strings and answer from that list. On SQL Server, listing and finding databases
 * first asks the server for its version, because the catalog name depends on it. Statements that
 * embed a database name get it through QuoteServerDatabaseName, so a refused name raises before
 * the statement is sent.
 */
#include "database/ServerDatabaseSql.h"

#include "database/SQLServerToolsUnit.h"
#include "platform/AdoDataSet.h"

#include <QRegularExpression>
#include <QVariantList>

namespace ServerDatabaseSql {

bool IsServerDatabaseName(const QString &Name)
{
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_$-]{1,64}$"));
  return pattern.match(Name).hasMatch();
}

QString QuoteServerDatabaseName(TAdoEngine Engine, const QString &Name)
{
  // Quoting is still needed for accepted names, since "-" is not valid in a bare identifier:
  // music-1 becomes [music-1] or `music-1`.
  if (!IsServerDatabaseName(Name))
    throw EAdoError(
        QStringLiteral("The database name \"%1\" may hold only letters, digits, \"_\", \"$\" and \"-\".").arg(Name));
  QString inner = Name;
  if (Engine == TAdoEngine::SqlServer)
    return QLatin1Char('[') + inner.replace(QLatin1Char(']'), QStringLiteral("]]")) + QLatin1Char(']');
  return QLatin1Char('`') + inner.replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
}

namespace {
// Major version 9 is SQL Server 2005. Unrecognised version text parses as 0 and so takes the older
// catalog, which later servers still offer as a compatibility view.
bool isSqlServer2005OrLater(const QString &VersionText) { return ParseSqlServerMajorVersion(VersionText) >= 9; }
} // namespace

QString SqlServerListDatabasesSql(const QString &VersionText)
{
  return isSqlServer2005OrLater(VersionText) ? QStringLiteral("SELECT name FROM sys.databases")
                                             : QStringLiteral("SELECT name FROM master..sysdatabases");
}

QString SqlServerFindDatabaseSql(const QString &VersionText)
{
  // The condition can simply be appended because the list statement has no WHERE of its own.
  return SqlServerListDatabasesSql(VersionText) + QStringLiteral(" WHERE name = ?");
}

QString SqlServerUserTablesSql(const QString &Name)
{
  // The empty part between the two dots leaves the schema to the server's default; type 'U' keeps
  // user tables and drops views and system tables.
  return QStringLiteral("SELECT name from %1..sysobjects WHERE type = 'U'")
      .arg(QuoteServerDatabaseName(TAdoEngine::SqlServer, Name));
}

QString SqlServerHasVersionTableSql(const QString &Name)
{
  // Relies on the user-table statement ending inside its WHERE clause.
  return SqlServerUserTablesSql(Name) + QStringLiteral(" AND name = 'tblVersion'");
}

QString CreateDatabaseSql(TAdoEngine Engine, const QString &Name)
{
  // Every text a tag can hold, whatever the server's own default (MariaDB's is latin1): the tables
  // take the database's character set.
  return QStringLiteral("CREATE DATABASE ") + QuoteServerDatabaseName(Engine, Name) +
         (Engine == TAdoEngine::MySQL ? QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")
                                      : QString());
}

QString DropDatabaseSql(TAdoEngine Engine, const QString &Name)
{
  return QStringLiteral("DROP DATABASE ") + QuoteServerDatabaseName(Engine, Name);
}

QString MySqlTablesSql(const QString &Name)
{
  return QStringLiteral("SHOW TABLES FROM ") + QuoteServerDatabaseName(TAdoEngine::MySQL, Name);
}

QStringList SqlServerOptimizedTables()
{
  return {QStringLiteral("tblAlbums"), QStringLiteral("tblArtist_x_Detail"), QStringLiteral("tblArtists"),
          QStringLiteral("tblComments"), QStringLiteral("tblDetail")};
}

QStringList SqlServerOptimizeStatements(const QString &Name)
{
  // Quoted once ahead of the loop, so a refused name raises before a statement is built.
  const QString quoted = QuoteServerDatabaseName(TAdoEngine::SqlServer, Name);
  QStringList statements;
  for (const QString &table : SqlServerOptimizedTables())
    statements << QStringLiteral("DBCC INDEXDEFRAG (%1, '%2')").arg(quoted, table);
  return statements;
}

bool IsSystemDatabase(TAdoEngine Engine, const QString &Name)
{
  static const QStringList sqlServer = {QStringLiteral("master"), QStringLiteral("model"), QStringLiteral("msdb"),
                                        QStringLiteral("tempdb")};
  static const QStringList mySql = {QStringLiteral("information_schema"), QStringLiteral("mysql")};
  // Engines other than SQL Server use the MySQL list. Case is ignored, so "Master" counts as a
  // system database too.
  return (Engine == TAdoEngine::SqlServer ? sqlServer : mySql).contains(Name, Qt::CaseInsensitive);
}

namespace {

QStringList firstColumn(TAdoConnection &Server, const QString &Sql, const QVariantList &Params = {})
{
  // The rows are copied out in full, so the data set is gone before the caller sends its next
  // statement. No rows gives an empty list, which callers read as "not there".
  QStringList values;
  TAdoDataSet rows(Server);
  rows.Open(Sql, Params);
  for (; !rows.Eof(); rows.Next())
    values << rows.Field(0).toString();
  return values;
}

QString versionText(TAdoConnection &Server)
{
  return Server.ExecuteScalar(QStringLiteral("SELECT @@version")).toString();
}

} // namespace

QStringList ListServerDatabases(TAdoConnection &Server, bool WithoutSystemDatabases)
{
  const QStringList all = Server.Engine() == TAdoEngine::SqlServer
                              ? firstColumn(Server, SqlServerListDatabasesSql(versionText(Server)))
                              : firstColumn(Server, QStringLiteral("SHOW DATABASES"));
  QStringList offered;
  // A database called "my db" may exist on the server yet is left out here, because later
  // statements could not name it.
  for (const QString &name : all)
    if (IsServerDatabaseName(name) && !(WithoutSystemDatabases && IsSystemDatabase(Server.Engine(), name)))
      offered << name;
  return offered;
}

bool ServerDatabaseExists(TAdoConnection &Server, const QString &Name)
{
  // An exact comparison: a pattern would take "_" and "%" for wildcards.
  if (Server.Engine() == TAdoEngine::SqlServer)
    return !firstColumn(Server, SqlServerFindDatabaseSql(versionText(Server)), {Name}).isEmpty();
  // This match is case-sensitive, whereas the SQL Server branch compares by the server's
  // collation.
  return firstColumn(Server, QStringLiteral("SHOW DATABASES")).contains(Name);
}

bool ServerDatabaseHasTables(TAdoConnection &Server, const QString &Name)
{
  // Only emptiness matters, but every table name is fetched to learn it. Name must be one that can
  // be quoted, otherwise this raises instead of returning false.
  return !firstColumn(Server,
                      Server.Engine() == TAdoEngine::SqlServer ? SqlServerUserTablesSql(Name) : MySqlTablesSql(Name))
              .isEmpty();
}

bool ServerDatabaseHasVersionTable(TAdoConnection &Server, const QString &Name)
{
  if (Server.Engine() == TAdoEngine::SqlServer)
    return !firstColumn(Server, SqlServerHasVersionTableSql(Name)).isEmpty();
  // Case is ignored because a MySQL server can be set to store table names in lower case, listing
  // this one as "tblversion".
  return firstColumn(Server, MySqlTablesSql(Name)).contains(QStringLiteral("tblVersion"), Qt::CaseInsensitive);
}

} // namespace ServerDatabaseSql
