#pragma once

// SQL Server: version check, row versioning, and the server-side backup and restore.

#include "platform/AdoConnection.h"

// The major product version in a "SELECT @@version" text (15 for "... - 15.0.2000.5 ..."), 0 when
// the text names no SQL Server version.
int ParseSqlServerMajorVersion(const QString &VersionText);

// False when OnlyForSQLServer is set and the connection is no SQL Server; otherwise True unless
// the server is SQL Server 2005 or later. Raises database errors.
bool IsSQLServer2000(TAdoConnection &Connection, bool OnlyForSQLServer);

// Switches the database (DatabaseName, or the connection's current database when empty) to
// read-committed snapshot. A failure is shown as "<message> <class>" and not raised.
void EnableReadCommittedSnapshot(TAdoConnection &Connection, const QString &DatabaseName);

QString GetBackupSQL(const QString &DatabaseName, const QString &ServerFile);
QString GetRestoreSQL(const QString &DatabaseName, const QString &BackupFile);
// A text literal of SQL Server: N'...' with single quotes doubled (the engine knows no other escape).
QString SqlServerUnicodeLiteral(const QString &Text);

// The server writes "mssqlbackup.bak" into ServerFolder; it is then copied to TargetFolder.
// Never raises: every failure, also of the copy, ends in ErrorText and an empty BackupFile.
void BackupSQLServerDatabase(const TAdoConnectionInfo &Database, const QString &ServerFolder,
                             const QString &TargetFolder, QString &ErrorText, QString &BackupFile);

// Restores BackupFile (a path as the server sees it) over DatabaseName, connecting to "master"
// with the configured login. When WasConnected (the program used the database), the user is asked
// first; other sessions are then ended by switching the database to single-user mode, and it is
// switched back afterwards.
void RestoreSQLServerDatabase(const TAdoConnectionInfo &Login, const QString &DatabaseName, const QString &BackupFile,
                              bool WasConnected, QString &ErrorText, bool &ConnectFailed);
