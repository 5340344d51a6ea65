/*
 * Runs the SQL Server chores: telling the version, switching on read committed snapshots, and
 * backing up and restoring a database. Backup and restore open their own connection, send the text
 * made by GetBackupSQL or GetRestoreSQL and report a failed statement through ErrorText, which is
 * empty on success. EnableReadCommittedSnapshot shows its error in a message box instead.
 */
#include "database/SQLServerToolsUnit.h"

#include "platform/AdoDataSet.h"
#include "platform/MessageBoxService.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

QString ServerErrorText(const std::exception &E)
{
  const auto *ado = dynamic_cast<const EAdoError *>(&E);
  const QString message = ado != nullptr ? ado->Message() : QString::fromUtf8(E.what());
  return message + QStringLiteral(" ") + (ado != nullptr ? QStringLiteral("EAdoError") : QStringLiteral("Exception"));
}

// "D:\Backup" becomes "D:\Backup\" and "/var/backup" becomes "/var/backup/".
QString WithServerSeparator(const QString &Folder)
{
  if (Folder.endsWith(QLatin1Char('/')) || Folder.endsWith(QLatin1Char('\\')))
    return Folder;
  // A server folder written with backslashes belongs to a Windows server.
  return Folder + (Folder.contains(QLatin1Char('\\')) ? QStringLiteral("\\") : QStringLiteral("/"));
}

} // namespace

// Gives 0 for a text that does not name SQL Server. Otherwise the number after the dash counts:
// "SQL Server 2005 - 9.0.1" gives 9.
int ParseSqlServerMajorVersion(const QString &VersionText)
{
  if (!VersionText.contains(QStringLiteral("SQL Server"), Qt::CaseInsensitive))
    return 0;
  static const QRegularExpression version(QStringLiteral("-\\s+(\\d+)\\.\\d+\\.\\d+"));
  const QRegularExpressionMatch m = version.match(VersionText);
  if (m.hasMatch())
    return m.captured(1).toInt();
  if (VersionText.contains(QStringLiteral("SQL Server 2005")))
    return 9;
  // With no readable number and no "2005" the server is taken for version 8, which IsSQLServer2000
  // counts as old.
  return 8;
}

bool IsSQLServer2000(TAdoConnection &Connection, bool OnlyForSQLServer)
{
  // Another engine is answered here, before any query is sent.
  if (OnlyForSQLServer && Connection.Engine() != TAdoEngine::SqlServer)
    return false;
  const QString text = Connection.ExecuteScalar(QStringLiteral("SELECT @@version")).toString();
  return ParseSqlServerMajorVersion(text) < 9;
}

void EnableReadCommittedSnapshot(TAdoConnection &Connection, const QString &DatabaseName)
{
  try {
    QString name = DatabaseName;
    // An empty name means the database this connection is in. The name goes into the statement as
    // a quoted identifier, because ALTER DATABASE takes no bound value for it.
    if (name.isEmpty())
      name = Connection.ExecuteScalar(QStringLiteral("SELECT DB_NAME()")).toString();
    if (!name.isEmpty())
      Connection.Execute(QStringLiteral("ALTER DATABASE %1 SET READ_COMMITTED_SNAPSHOT on")
                             .arg(QuoteIdentifier(TAdoEngine::SqlServer, name)));
  } catch (const std::exception &e) {
    MessageDlg(ServerErrorText(e), mtError, mbOK);
  }
}

// Doubles each quote, so Joe's becomes N'Joe''s'; the N keeps characters outside the server's code
// page.
QString SqlServerUnicodeLiteral(const QString &Text)
{
  QString inner = Text;
  return QStringLiteral("N'") + inner.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// INIT overwrites the backup sets already in the file, so the new one is the first, which is the
// set GetRestoreSQL reads with FILE = 1.
QString GetBackupSQL(const QString &DatabaseName, const QString &ServerFile)
{
  return QStringLiteral(
             "BACKUP DATABASE %1 TO DISK = %2 WITH NOFORMAT, INIT,  NAME = %3, SKIP, NOREWIND, NOUNLOAD,  STATS = 10")
      .arg(QuoteIdentifier(TAdoEngine::SqlServer, DatabaseName), SqlServerUnicodeLiteral(ServerFile),
           SqlServerUnicodeLiteral(QStringLiteral("mssqlbackup")));
}

// REPLACE lets the restore overwrite an existing database of that name.
QString GetRestoreSQL(const QString &DatabaseName, const QString &BackupFile)
{
  return QStringLiteral("RESTORE DATABASE %1 FROM DISK = %2 WITH FILE = 1,  NOUNLOAD,  REPLACE,  STATS = 10")
      .arg(QuoteIdentifier(TAdoEngine::SqlServer, DatabaseName), SqlServerUnicodeLiteral(BackupFile));
}

void BackupSQLServerDatabase(const TAdoConnectionInfo &Database, const QString &ServerFolder,
                             const QString &TargetFolder, QString &ErrorText, QString &BackupFile)
{
  ErrorText.clear();
  BackupFile.clear();
  const QString serverFile = WithServerSeparator(ServerFolder) + QStringLiteral("mssqlbackup.bak");
  try {
    TAdoConnection connection(Database);
    connection.Execute(GetBackupSQL(Database.DatabaseName, serverFile));
    const QString target = QDir(TargetFolder).filePath(QStringLiteral("mssqlbackup.bak"));
    // The server writes to this path, and this computer then reads the same path, so the folder
    // has to be reachable from both. Qt expects forward slashes; the server's own spelling is kept
    // for the statement and the message.
    const QString source = QString(serverFile).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QFile::exists(source))
      throw EAdoError(
          QStringLiteral("The server wrote the backup to %1, which this computer cannot reach.").arg(serverFile));
    // QFile::copy does not overwrite, so a leftover part file has to go first. Copying under
    // another name keeps the previous backup until the new one has arrived whole.
    QFile::remove(target + QStringLiteral(".part"));
    if (!QFile::copy(source, target + QStringLiteral(".part")))
      throw EAdoError(QStringLiteral("Could not copy the backup file to %1.").arg(target));
    // QFile::rename does not overwrite either. If it fails, the new backup is still there as the
    // part file.
    QFile::remove(target);
    if (!QFile::rename(target + QStringLiteral(".part"), target))
      throw EAdoError(QStringLiteral("Could not copy the backup file to %1.").arg(target));
    BackupFile = target;
  } catch (const std::exception &e) {
    ErrorText = ::ServerErrorText(e);
    BackupFile.clear();
  }
}

void RestoreSQLServerDatabase(const TAdoConnectionInfo &Login, const QString &DatabaseName, const QString &BackupFile,
                              bool WasConnected, QString &ErrorText, bool &ConnectFailed)
{
  ErrorText.clear();
  ConnectFailed = false;
  // The restore runs from master, because a connection inside the target database would itself
  // keep it in use.
  TAdoConnectionInfo master = Login;
  master.DatabaseName = QStringLiteral("master");
  TAdoConnection connection(master);
  try {
    connection.Open();
  } catch (const std::exception &e) {
    ConnectFailed = true;
    ErrorText = ::ServerErrorText(e);
    return;
  }
  QString name;
  // The name is quoted before anything is changed, so a name that is refused ends the call with
  // the database as it was.
  try {
    name = QuoteIdentifier(TAdoEngine::SqlServer, DatabaseName);
  } catch (const std::exception &e) {
    ErrorText = ::ServerErrorText(e);
    return;
  }
  // Set once the switch to single user has succeeded; it decides whether there is anything to undo
  // at the end.
  bool singleUser = false;
  if (WasConnected) {
    if (MessageDlg(
            QStringLiteral("Restoring ends every other connection to the database %1. Continue?").arg(DatabaseName),
            mtConfirmation, mbYes | mbNo, mrNo) != mrYes) {
      ErrorText = QStringLiteral("The restore was cancelled.");
      return;
    }
    try {
      // ROLLBACK IMMEDIATE ends the other sessions at once; without it the statement would wait
      // for their transactions.
      connection.Execute(QStringLiteral("ALTER DATABASE %1 SET SINGLE_USER WITH ROLLBACK IMMEDIATE").arg(name));
      singleUser = true;
    } catch (const std::exception &e) {
      ErrorText = ::ServerErrorText(e);
      return;
    }
  }
  try {
    connection.Execute(GetRestoreSQL(DatabaseName, BackupFile));
  } catch (const std::exception &e) {
    // No return here: after a failed restore the database still has to be opened to other users
    // below.
    ErrorText = ::ServerErrorText(e);
  }
  if (singleUser) {
    try {
      connection.Execute(QStringLiteral("ALTER DATABASE %1 SET MULTI_USER").arg(name));
    } catch (const std::exception &e) {
      // An error from the restore is kept, since it came first and explains more than the one that
      // follows.
      if (ErrorText.isEmpty())
        ErrorText = ::ServerErrorText(e);
    }
  }
}
