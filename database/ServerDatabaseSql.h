#pragma once

// The statements sent to a database server (MySQL/MariaDB, SQL Server) about its databases. Database
// names cannot be bound: a name reaches a statement only when it passes IsServerDatabaseName and
// is quoted by QuoteServerDatabaseName; every value is a bound parameter.

#include "platform/AdoConnection.h"

#include <QString>
#include <QStringList>

namespace ServerDatabaseSql {

// Letters, digits, "_", "$" and "-", 1 to 64 characters.
bool IsServerDatabaseName(const QString &Name);
// The name in the engine's identifier quotes ("`" or "[ ]"), the closing quote doubled. Raises
// EAdoError for a name IsServerDatabaseName refuses.
QString QuoteServerDatabaseName(TAdoEngine Engine, const QString &Name);
// "SELECT name FROM sys.databases" from SQL Server 2005 on, else "master..sysdatabases".
QString SqlServerListDatabasesSql(const QString &VersionText);
// The same with "WHERE name = ?".
QString SqlServerFindDatabaseSql(const QString &VersionText);
QString SqlServerUserTablesSql(const QString &Name);
QString SqlServerHasVersionTableSql(const QString &Name);
QString CreateDatabaseSql(TAdoEngine Engine, const QString &Name);
QString DropDatabaseSql(TAdoEngine Engine, const QString &Name);
QString MySqlTablesSql(const QString &Name);
// The tables whose indexes "Optimize Database" defragments, and its five statements, in their order.
QStringList SqlServerOptimizedTables();
QStringList SqlServerOptimizeStatements(const QString &Name);
bool IsSystemDatabase(TAdoEngine Engine, const QString &Name);

// The names of the server's databases (system databases left out when asked); names that could
// not be quoted safely are never offered.
QStringList ListServerDatabases(TAdoConnection &Server, bool WithoutSystemDatabases);
// Whether the server holds a database of exactly this name.
bool ServerDatabaseExists(TAdoConnection &Server, const QString &Name);
// Whether it holds user tables (SQL Server) or any tables (MySQL).
bool ServerDatabaseHasTables(TAdoConnection &Server, const QString &Name);
bool ServerDatabaseHasVersionTable(TAdoConnection &Server, const QString &Name);

} // namespace ServerDatabaseSql
