/*
 * Builds a SQLite collection file from nothing: leftovers are removed, a connection is opened, and
 * the tables, indexes and genre styles are written in one transaction that is committed last.
 * CreateDatabaseFile wraps this in two attempts and turns standard exceptions into log entries and
 * a result.
 */
#include "database/schema/DatabaseCreatorUnit.h"

#include "core/journal/LoggerUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/UpgradeDataModule.h"
#include "platform/AdoConnection.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace {

// SQLite keeps its write-ahead log, shared memory and rollback journal beside the database under
// these suffixes; a stale one must not meet a new file of the same name.
void RemoveDatabaseFiles(const QString &FileName)
{
  QFile::remove(FileName);
  QFile::remove(FileName + QStringLiteral("-wal"));
  QFile::remove(FileName + QStringLiteral("-shm"));
  QFile::remove(FileName + QStringLiteral("-journal"));
}

} // namespace

QString NewGuidDatabaseName(const QString &Folder)
{
  return QDir(Folder).filePath(QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".sqlite"));
}

void CreateNewDatabase(const QString &FileName)
{
  LumoraFileOps::MakePrivatePath(QFileInfo(FileName).absolutePath());
  RemoveDatabaseFiles(FileName);
  try {
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = FileName;
    info.CreateIfMissing = true;
    TAdoConnection connection(info);
    TAdoTransaction transaction(connection);
    TDBCreatorSQL::CreateTables(dtFile, connection);
    TDBCreatorSQL::CreateIndexes(dtFile, connection, false);
    // FillGenreStyles finds the transaction already running and starts none of its own.
    TUpgradeDataModule::FillGenreStyles(connection, dtFile);
    transaction.Commit();
  } catch (...) {
    // Transaction and connection are already destroyed here, as locals of the try block.
    RemoveDatabaseFiles(FileName);
    throw;
  }
}

bool CreateDatabaseFile(QString &FileName, const QString &FallbackFolder, QString *Error)
{
  try {
    CreateNewDatabase(FileName);
    return true;
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Could not create the database %1: %2").arg(FileName, QString::fromUtf8(e.what())),
               llError);
    if (Error != nullptr)
      *Error = QString::fromUtf8(e.what());
  }
  // After a second failure FileName keeps this fallback name.
  FileName = NewGuidDatabaseName(FallbackFolder);
  try {
    CreateNewDatabase(FileName);
    return true;
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Could not create the database %1: %2").arg(FileName, QString::fromUtf8(e.what())),
               llError);
  }
  return false;
}
