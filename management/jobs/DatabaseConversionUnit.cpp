#include "management/jobs/DatabaseManagementDataModuleUnit.h"

#include "core/journal/LoggerUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/ManagementSql.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "database/schema/UpgradeDataModule.h"
#include "management/jobs/AccessFileReaderUnit.h"
#include "management/jobs/ConversionCopyUnit.h"
#include "platform/AdoConnection.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

TAdoConnectionInfo ConversionSourceInfo(const TDatabaseManagementDataModule::TSource &Source, const QString &Folder,
                                        QString &TempFile)
{
  if (Source.SourceType != dtFile)
    return TDatabaseConnection::BuildConnectionInfo(Source.SourceType, QString(), Source.DatabaseName,
                                                    Source.ServerOrFile, Source.UserName, Source.Password, Source.Port);
  // The user's file is never written: the upgrade runs on a copy.
  TempFile = QDir(Folder).filePath(QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".sqlite"));
  if (!QFileInfo(Source.ServerOrFile).isFile())
    throw std::runtime_error(
        QStringLiteral("The database \"%1\" does not exist.").arg(Source.ServerOrFile).toStdString());
  if (Source.ServerOrFile.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive)) {
    ReadAccessFileIntoSqlite(Source.ServerOrFile, TempFile);
  } else if (!QFile::copy(Source.ServerOrFile, TempFile)) {
    throw std::runtime_error(
        QStringLiteral("The database \"%1\" could not be copied.").arg(Source.ServerOrFile).toStdString());
  }
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = TempFile;
  return info;
}

namespace {

// The indexes that the upgrade of a server source left out of its large tables, made on a
// connection of their own, a table as soon as the copy is done with it: a table still being read
// would hold its index back, and a statement on it would then wait behind the index.
class TConversionSourceIndexes
{
public:
  TConversionSourceIndexes(TAdoConnectionInfo Info, int DatabaseType, QStringList Tables)
      : FInfo(std::move(Info)), FDatabaseType(DatabaseType), FTables(std::move(Tables))
  {}
  // Waits for the tables handed on.
  ~TConversionSourceIndexes()
  {
    FTables.clear();
    Finish();
  }
  TConversionSourceIndexes(const TConversionSourceIndexes &) = delete;
  TConversionSourceIndexes &operator=(const TConversionSourceIndexes &) = delete;

  void Read(const QString &Table)
  {
    if (!FTables.contains(Table, Qt::CaseInsensitive))
      return;
    std::lock_guard<std::mutex> lock(FMutex);
    FTables.removeAll(Table);
    FQueue.push_back(Table);
    if (!FThread.joinable())
      FThread = std::thread([this] { Run(); });
    FChanged.notify_all();
  }
  // Makes those of the tables not handed on yet and waits for all; the reason when some could not
  // be made, else empty.
  QString Finish()
  {
    for (const QString &table : QStringList(FTables))
      Read(table);
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FClosed = true;
    }
    FChanged.notify_all();
    if (FThread.joinable())
      FThread.join();
    return FError;
  }

private:
  void Run()
  {
    try {
      TAdoConnection connection(FInfo);
      connection.Open();
      TUpgradeDataModule module(connection, FDatabaseType);
      for (;;) {
        QString table;
        {
          std::unique_lock<std::mutex> lock(FMutex);
          FChanged.wait(lock, [this] { return !FQueue.empty() || FClosed; });
          if (FQueue.empty())
            return;
          table = FQueue.front();
          FQueue.pop_front();
        }
        module.AddMissingIndexes({table});
      }
    } catch (const std::exception &e) {
      std::lock_guard<std::mutex> lock(FMutex);
      FError = ManagementSql::ExceptionMessage(e);
    }
  }

  const TAdoConnectionInfo FInfo;
  const int FDatabaseType;
  // Those not handed on yet (the copy's thread only).
  QStringList FTables;
  std::thread FThread;
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<QString> FQueue;
  bool FClosed = false;
  QString FError;
};

} // namespace

void TDatabaseManagementDataModule::ImportLumoraDB(const TSource &Source, QStringList &Log)
{
  LogMessage(QStringLiteral("ImportLumoraDB"), llBegin);
  QString tempFile;
  try {
    const TAdoConnectionInfo info = ConversionSourceInfo(Source, LumoraPaths::PrivateTempFolder(), tempFile);
    {
      TAdoConnection source(info);
      source.Open();
      QString upgradeError;
      TUpgradeContext context;
      // A server source's large tables are indexed while the copy goes on, each once it was read.
      if (Source.SourceType == dtMySQL)
        context.IndexesAfterUpgrade = {QStringLiteral("tblDetail"), QStringLiteral("tblArtist_x_Detail"),
                                       QStringLiteral("tblHistory")};
      TConversionSourceIndexes laterIndexes(info, Source.SourceType, context.IndexesAfterUpgrade);
      const bool upgraded = TUpgradeDataModule::UpgradeDatabase(source, Source.SourceType, context, &upgradeError);
      LogMessage(QStringLiteral("Checking version"), llInfo);
      QVariant version;
      try {
        version = source.ExecuteScalar(QStringLiteral("SELECT version FROM tblVersion;"));
      } catch (const std::exception &) {}
      if (!version.isValid() || version.isNull()) {
        Log << QStringLiteral("Unable to read database version number");
        ShowError(QStringLiteral("Unable to read database version number."));
      } else if (version.toString() != QLatin1String("2.30")) {
        Log << QStringLiteral("Incorrect database version");
        ShowError(QStringLiteral("Incorrect database version."));
      } else {
        if (!upgraded)
          LogMessage(QStringLiteral("Upgrade of the source: ") + upgradeError, llWarning);
        Progress(QStringLiteral("Converting Lumora database"), 1, 1);
        // The source is left with every index of its version, whatever becomes of the copy.
        const auto finishIndexes = [&laterIndexes] {
          const QString indexError = laterIndexes.Finish();
          if (!indexError.isEmpty())
            LogMessage(QStringLiteral("Indexing the source: ") + indexError, llWarning);
        };
        try {
          TAdoTransaction transaction(Main());
          CopySource(source, Log, [&laterIndexes](const QString &Table) { laterIndexes.Read(Table); });
          transaction.Commit();
        } catch (...) {
          finishIndexes();
          throw;
        }
        finishIndexes();
      }
    }
  } catch (const std::exception &e) {
    const QString text = ManagementSql::ExceptionMessage(e);
    LogMessage(QStringLiteral("ImportLumoraDB failed: ") + text, llError);
    Log << QStringLiteral("The database could not be converted; nothing was changed: ") + text;
  }
  if (!tempFile.isEmpty()) {
    for (const char *suffix : {"", "-wal", "-shm", "~"})
      QFile::remove(tempFile + QLatin1String(suffix));
  }
  LogMessage(QStringLiteral("ImportLumoraDB"), llEnd);
}

void TDatabaseManagementDataModule::CopySource(TAdoConnection &Source, QStringList &Log,
                                               const std::function<void(const QString &Table)> &SourceTableRead)
{
  Q_UNUSED(Log);
  CopyConversionSource(
      *this, Main(), Source, [this](const QString &Text, int Position, int Max) { Progress(Text, Position, Max); },
      SourceTableRead);
}
