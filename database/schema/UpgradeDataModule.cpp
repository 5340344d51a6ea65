#include "database/schema/UpgradeDataModule.h"

#include "core/journal/LoggerUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSqlHelpers.h"
#include "database/SQLServerToolsUnit.h"
#include "database/SQLHelperManagerUnit.h"
#include "database/schema/DBCreatorSQL.h"
#include "platform/AdoDataSet.h"

#include <QFile>
#include <QMutex>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <cmath>

static void InitGenreStyleResources()
{
  Q_INIT_RESOURCE(GenreStyles);
}

namespace {

constexpr int kStepCount = 30;

struct TXmlElement
{
  QString Name;
  QXmlStreamAttributes Attributes;
};

using TXmlElements = QList<QPair<int, TXmlElement>>;

// The elements below the root in document order. Each root child is listed as {-(its index) - 1,
// element}; each of its own children as {the root child's index, element}. False when the text
// does not parse.
bool ParseResourceElements(const QString &Resource, TXmlElements &Elements)
{
  InitGenreStyleResources();
  QFile file(QStringLiteral(":/DFD/") + Resource);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  QXmlStreamReader xml(&file);
  int depth = 0;
  int child = -1;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      ++depth;
      if (depth == 2)
        ++child;
      // Two-level resources hold their items below the root's children, the map directly below the root.
      Elements.append({depth == 2 ? -child - 1 : child, TXmlElement{xml.name().toString(), xml.attributes()}});
    } else if (xml.isEndElement()) {
      --depth;
    }
  }
  return !xml.hasError();
}

// The same, read once a process: the resources are built into the program, and every new
// collection takes them (a thousand elements, whose parsing and freeing cost more than their rows).
bool ReadResourceElements(const QString &Resource, TXmlElements &Elements)
{
  static QMutex mutex;
  static std::map<QString, std::optional<TXmlElements>> read;
  QMutexLocker lock(&mutex);
  auto known = read.find(Resource);
  if (known == read.end()) {
    TXmlElements elements;
    std::optional<TXmlElements> result;
    if (ParseResourceElements(Resource, elements))
      result = std::move(elements);
    known = read.emplace(Resource, std::move(result)).first;
  }
  if (!known->second)
    return false;
  Elements = *known->second;
  return true;
}

void SplitFeaturedArtistText(const QString &Text, QString &Joiner, QString &Artists)
{
  const qsizetype bar = Text.indexOf(QLatin1Char('|'));
  if (bar < 0) {
    Joiner = QStringLiteral("feat.");
    Artists = Text;
  } else {
    Joiner = Text.left(bar);
    Artists = Text.mid(bar + 1);
  }
  if (Artists.isEmpty())
    Joiner.clear();
}

QDateTime DateFromParts(const QVariant &Y, const QVariant &Mo, const QVariant &D, const QVariant &H, const QVariant &Mi,
                        const QVariant &S)
{
  const QDate date(Y.toInt(), Mo.toInt(), D.toInt());
  const QTime time(H.toInt(), Mi.toInt(), S.toInt());
  if (!date.isValid() || !time.isValid())
    return {};
  return QDateTime(date, time);
}

} // namespace

// ---- free functions ---------------------------------------------------------------------------

QString UpgradeStepFromVersion(int Step)
{
  if (Step < 1 || Step > kStepCount)
    return {};
  return QStringLiteral("2.%1").arg(Step - 1);
}

QString UpgradeStepToVersion(int Step)
{
  if (Step < 1 || Step > kStepCount)
    return {};
  return QStringLiteral("2.%1").arg(Step);
}

int UpgradeStepFrom(const QString &Version)
{
  for (int step = 1; step <= kStepCount; ++step)
    if (UpgradeStepFromVersion(step) == Version)
      return step;
  return 0;
}

bool IsSchemaVersionAccepted(const QString &Version)
{
  return QString::compare(Version, QStringLiteral("2.30"), Qt::CaseSensitive) >= 0;
}

// ---- TUpgradeDataModule -----------------------------------------------------------------------

TUpgradeDataModule::TUpgradeDataModule(TAdoConnection &Connection, int DatabaseType, TUpgradeContext Context)
  : FConnection(Connection), FDatabaseType(DatabaseType), FContext(std::move(Context))
{
}

bool TUpgradeDataModule::UpgradeDatabase(TAdoConnection &Connection, int DatabaseType, const TUpgradeContext &Context,
                                         QString *LastError)
{
  TUpgradeDataModule module(Connection, DatabaseType, Context);
  const bool ok = module.RunUpgradeSteps();
  try {
    module.DeleteUnmatchedRecords();
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("UDM.DeleteUnmatchedRecords: ") + QString::fromUtf8(e.what()), llError);
  }
  if (LastError != nullptr)
    *LastError = module.LastError();
  return ok;
}

TUpgradeDataModule::~TUpgradeDataModule() = default;

void TUpgradeDataModule::FillGenreStyles(TAdoConnection &Connection, int DatabaseType)
{
  TUpgradeDataModule module(Connection, DatabaseType);
  // One transaction for the thousand rows, unless the caller runs one already.
  std::unique_ptr<TAdoTransaction> transaction;
  if (!Connection.InTransaction())
    transaction = std::make_unique<TAdoTransaction>(Connection);
  module.ImportDefaultGenreStyles();
  module.LinkGenresToStyles();
  if (transaction)
    transaction->Commit();
}

void TUpgradeDataModule::Exec(const QString &Sql, const QVariantList &Params)
{
  FConnection.Execute(Sql, Params);
}

void TUpgradeDataModule::UpdateRows(const QString &Table, const QString &KeyColumn, const QStringList &Columns,
                                    const QList<QVariantList> &Rows, bool SkipFailures)
{
  if (Rows.isEmpty())
    return;
  QStringList sets;
  for (const QString &column : Columns)
    sets << column + QStringLiteral(" = ?");
  const QString single =
    QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(Table, sets.join(QStringLiteral(", ")), KeyColumn);
  const auto updateOne = [&](TAdoConnection &Connection, const QVariantList &Row) {
    try {
      Connection.Execute(single, Row);
    } catch (const EAdoError &) {
      if (!SkipFailures)
        throw;
    }
  };
  // A batch of rows with distinct keys in one statement:
  // UPDATE t SET c = CASE k WHEN ? THEN ? ... ELSE c END, ... WHERE k IN (?, ...).
  const auto updateBatch = [&](TAdoConnection &Connection, const QList<QVariantList> &Batch) {
    QStringList columnSets;
    QVariantList params;
    for (qsizetype c = 0; c < Columns.size(); ++c) {
      QString cases = Columns.at(c) + QStringLiteral(" = CASE ") + KeyColumn;
      for (const QVariantList &row : Batch) {
        cases += QStringLiteral(" WHEN ? THEN ?");
        params << row.last() << row.at(c);
      }
      columnSets << cases + QStringLiteral(" ELSE ") + Columns.at(c) + QStringLiteral(" END");
    }
    QStringList marks;
    for (const QVariantList &row : Batch) {
      marks << QStringLiteral("?");
      params << row.last();
    }
    try {
      Connection.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 IN (%4)")
                           .arg(Table, columnSets.join(QStringLiteral(", ")), KeyColumn, marks.join(QStringLiteral(", "))),
                         params);
    } catch (const EAdoError &) {
      if (!SkipFailures)
        throw;
      // Row by row, so that only the rows that cannot be written are passed over.
      for (const QVariantList &row : Batch)
        updateOne(Connection, row);
    }
  };
  if (FDatabaseType != dtMySQL) {
    std::unique_ptr<TAdoTransaction> transaction;
    if (!FConnection.InTransaction())
      transaction = std::make_unique<TAdoTransaction>(FConnection);
    for (const QVariantList &row : Rows)
      updateOne(FConnection, row);
    if (transaction)
      transaction->Commit();
    return;
  }
  constexpr qsizetype kBatchRows = 200;
  QList<QList<QVariantList>> batches;
  bool keyTwice = false;
  {
    QList<QVariantList> batch;
    QSet<QString> keys, allKeys;
    for (const QVariantList &row : Rows) {
      const QString key = row.last().toString();
      // A key given twice: the later value wins, as row by row.
      if (batch.size() == kBatchRows || keys.contains(key)) {
        batches << batch;
        batch.clear();
        keys.clear();
      }
      keyTwice = keyTwice || allKeys.contains(key);
      allKeys.insert(key);
      batch << row;
      keys.insert(key);
    }
    if (!batch.isEmpty())
      batches << batch;
  }
  // Many batches of distinct keys go to several connections at once, each in a transaction of its
  // own: on this engine the server's work on a batch takes longer than the trip. Not when the
  // caller's transaction holds rows the other connections would not see.
  constexpr int kConnections = 4;
  if (keyTwice || FConnection.InTransaction() || batches.size() < kConnections) {
    std::unique_ptr<TAdoTransaction> transaction;
    if (!FConnection.InTransaction())
      transaction = std::make_unique<TAdoTransaction>(FConnection);
    for (const QList<QVariantList> &batch : std::as_const(batches))
      updateBatch(FConnection, batch);
    if (transaction)
      transaction->Commit();
    return;
  }
  // Consecutive batches to a connection: the rows of neighbouring keys share their pages.
  OnConnectionsAtOnce(kConnections, [&](TAdoConnection &Connection, int Worker) {
    TAdoTransaction transaction(Connection);
    const qsizetype end = batches.size() * (Worker + 1) / kConnections;
    for (qsizetype b = batches.size() * Worker / kConnections; b < end; ++b)
      updateBatch(Connection, batches.at(b));
    transaction.Commit();
  });
}

void TUpgradeDataModule::RunAlongside(const std::function<void(TAdoConnection &)> &Aside, const std::function<void()> &Rest,
                                      bool Allowed)
{
  if (!Allowed || FDatabaseType != dtMySQL || FConnection.InTransaction()) {
    Aside(FConnection);
    Rest();
    return;
  }
  std::exception_ptr asideError;
  std::thread aside([&] {
    try {
      TAdoConnection connection(FConnection.Info());
      connection.Open();
      Aside(connection);
    } catch (...) {
      asideError = std::current_exception();
    }
  });
  try {
    Rest();
  } catch (...) {
    aside.join();
    throw;
  }
  aside.join();
  if (asideError)
    std::rethrow_exception(asideError);
}

void TUpgradeDataModule::OnConnectionsAtOnce(int Count, const std::function<void(TAdoConnection &, int)> &Work)
{
  std::vector<std::exception_ptr> errors(static_cast<size_t>(Count));
  std::vector<std::thread> workers;
  const TAdoConnectionInfo info = FConnection.Info();
  for (int w = 0; w < Count; ++w) {
    workers.emplace_back([&info, &errors, &Work, w] {
      try {
        TAdoConnection connection(info);
        connection.Open();
        Work(connection, w);
      } catch (...) {
        errors[static_cast<size_t>(w)] = std::current_exception();
      }
    });
  }
  for (std::thread &worker : workers)
    worker.join();
  for (const std::exception_ptr &error : errors)
    if (error)
      std::rethrow_exception(error);
}

QString TUpgradeDataModule::ReadVersion()
{
  TAdoDataSet data(FConnection);
  data.Open(QStringLiteral("SELECT version FROM tblVersion"));
  return data.Eof() ? QString() : data.Field(0).toString();
}

void TUpgradeDataModule::WriteVersion(const QString &Version)
{
  // The table holds one row.
  Exec(QStringLiteral("UPDATE tblVersion SET version = ?"), {Version});
}

void TUpgradeDataModule::DeleteUnmatchedRecords()
{
  QString sql;
  TSQLHelperManager::GetDeleteEmptyAlbumsSQL(FDatabaseType, sql);
  if (!sql.isEmpty())
    Exec(sql);
}

void TUpgradeDataModule::BackupDatabaseFile()
{
  if (FDatabaseType != dtFile) {
    LogMessage(QStringLiteral("Upgrading a server database: no file copy is made; back the database up on the server."),
               llWarning);
    return;
  }
  if (FContext.DatabaseFile.isEmpty() || !QFile::exists(FContext.DatabaseFile))
    return;
  const QString target = FContext.DatabaseFile + QStringLiteral("~");
  const QString part = target + QStringLiteral(".part");
  QFile::remove(part);
  if (QFile::copy(FContext.DatabaseFile, part)) {
    QFile::remove(target);
    QFile::rename(part, target);
  }
}

bool TUpgradeDataModule::RunUpgradeSteps()
{
  FLastError.clear();
  const bool ok = RunVersionSteps();
  if (ok)
    AddLaterIndexes();
  return ok;
}

QList<TUpgradeDataModule::TNewIndex> TUpgradeDataModule::CurrentNamedIndexes()
{
  QList<TNewIndex> indexes;
  for (const TIndexDef &index : TDBCreatorSQL::NamedIndexes())
    indexes.append({QLatin1String(index.Name), QLatin1String(index.Table), QLatin1String(index.Column)});
  return indexes;
}

bool TUpgradeDataModule::IndexLeftToCaller(const QString &Table) const
{
  return FDatabaseType == dtMySQL && FContext.IndexesAfterUpgrade.contains(Table, Qt::CaseInsensitive);
}

void TUpgradeDataModule::AddMissingIndexes(const QStringList &Tables)
{
  QList<TNewIndex> indexes;
  for (const TNewIndex &index : CurrentNamedIndexes())
    if (Tables.contains(index.Table, Qt::CaseInsensitive))
      indexes.append(index);
  CreateIndexes(indexes);
}

void TUpgradeDataModule::AddLaterIndexes()
{
  try {
    if (ReadVersion() != QLatin1String(kCurrentSchemaVersion))
      return;
    // On MySQL an upgrade may have left the indexes of some tables to its caller: those that one
    // interrupted before it made them are made here.
    QList<TNewIndex> indexes;
    if (FDatabaseType == dtMySQL) {
      indexes = CurrentNamedIndexes();
    } else {
      for (const TIndexDef &index : TDBCreatorSQL::LaterNamedIndexes())
        indexes.append({QLatin1String(index.Name), QLatin1String(index.Table), QLatin1String(index.Column)});
      if (FDatabaseType == dtFile)
        for (const TIndexDef &index : TDBCreatorSQL::FileIndexes())
          indexes.append({QLatin1String(index.Name), QLatin1String(index.Table), QLatin1String(index.Column)});
    }
    QList<TNewIndex> missing;
    for (const TNewIndex &index : std::as_const(indexes))
      if (!IndexLeftToCaller(index.Table) && !HasIndex(index.Table, index.Name))
        missing.append(index);
    if (missing.isEmpty())
      return;
    // A large history takes a moment to index.
    if (FContext.SetSplashStatus)
      FContext.SetSplashStatus(QStringLiteral("Upgrading Database"));
    CreateIndexes(missing);
  } catch (const std::exception &e) {
    // The collection works without them, only some pages take longer.
    const auto *ado = dynamic_cast<const EAdoError *>(&e);
    LogMessage(QStringLiteral("Adding the later indexes: ") + (ado != nullptr ? ado->Message() : QString::fromUtf8(e.what())),
               llWarning);
  }
}

bool TUpgradeDataModule::RunVersionSteps()
{
  try {
    if (ReadVersion() == QLatin1String(kCurrentSchemaVersion))
      return true;
    if (FDatabaseType == dtFile) {
      // File databases are made at the current version; older files are converted by the database manager.
      return true;
    }
    if (FContext.SetSplashStatus)
      FContext.SetSplashStatus(QStringLiteral("Upgrading Database"));
    BackupDatabaseFile();
    FFirstStepOfRun = UpgradeStepFrom(ReadVersion());
    for (int step = 1; step <= kStepCount; ++step) {
      if (ReadVersion() != UpgradeStepFromVersion(step))
        continue;
      if (FContext.SetSplashStatus)
        FContext.SetSplashStatus(QStringLiteral("-Version ") + UpgradeStepToVersion(step));
      const bool transactional = FDatabaseType == dtSQLServer || FDatabaseType == dtPostgreSQL;
      if (transactional) {
        TAdoTransaction transaction(FConnection);
        RunStep(step);
        WriteVersion(UpgradeStepToVersion(step));
        transaction.Commit();
      } else {
        RunStep(step);
        WriteVersion(UpgradeStepToVersion(step));
      }
    }
    return true;
  } catch (const std::exception &e) {
    QString version;
    try {
      version = ReadVersion();
    } catch (...) {
    }
    const auto *ado = dynamic_cast<const EAdoError *>(&e);
    FLastError = ado != nullptr ? ado->Message() : QString::fromUtf8(e.what());
    LogMessage(QStringLiteral("Upgrade exception: ") + FLastError + QStringLiteral(" Cls: ") +
                 (ado != nullptr ? QStringLiteral("EAdoError") : QStringLiteral("Exception")) +
                 QStringLiteral(" DBVersion: ") + version,
               llError);
    return false;
  }
}

// ---- idempotent schema changes ----------------------------------------------------------------

QString TUpgradeDataModule::AddWord() const
{
  return FDatabaseType == dtSQLServer ? QString() : QStringLiteral("COLUMN ");
}

QString TUpgradeDataModule::KeyType() const
{
  const TColumnDef key{"id", ckKey, 0, ""};
  return TDBCreatorSQL::ColumnType(FDatabaseType, key);
}

bool TUpgradeDataModule::HasColumn(const QString &Table, const QString &Column)
{
  return FConnection.ColumnExists(Table, Column);
}

bool TUpgradeDataModule::HasTable(const QString &Table)
{
  return FConnection.TableExists(Table);
}

bool TUpgradeDataModule::HasIndex(const QString &Table, const QString &Index)
{
  switch (FDatabaseType) {
  case dtMySQL:
    return FConnection
             .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                                           "AND TABLE_NAME = ? AND INDEX_NAME = ?"),
                            {Table, Index})
             .toInt() > 0;
  case dtSQLServer:
    return FConnection
             .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM sys.indexes WHERE name = ? AND object_id = OBJECT_ID(?)"),
                            {Index, Table})
             .toInt() > 0;
  case dtPostgreSQL:
    return FConnection.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE lower(indexname) = lower(?)"), {Index})
             .toInt() > 0;
  default:
    return FConnection.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {Index})
             .toInt() > 0;
  }
}

bool TUpgradeDataModule::HasForeignKey(const QString &Table, const QString &Name)
{
  switch (FDatabaseType) {
  case dtMySQL:
    return FConnection
             .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLE_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = "
                                           "DATABASE() AND TABLE_NAME = ? AND CONSTRAINT_NAME = ? AND CONSTRAINT_TYPE = 'FOREIGN KEY'"),
                            {Table, Name})
             .toInt() > 0;
  case dtSQLServer:
    return FConnection
             .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM sys.foreign_keys WHERE name = ? AND parent_object_id = OBJECT_ID(?)"),
                            {Name, Table})
             .toInt() > 0;
  case dtPostgreSQL:
    return FConnection
             .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.table_constraints WHERE lower(constraint_name) "
                                           "= lower(?) AND constraint_type = 'FOREIGN KEY'"),
                            {Name})
             .toInt() > 0;
  default: return false;
  }
}

void TUpgradeDataModule::AddColumn(const QString &Table, const QString &Column, const QString &Definition)
{
  if (!HasColumn(Table, Column))
    Exec(QStringLiteral("ALTER TABLE %1 ADD %2%3 %4").arg(Table, AddWord(), Column, Definition));
}

void TUpgradeDataModule::DropColumn(const QString &Table, const QString &Column)
{
  if (HasColumn(Table, Column))
    Exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(Table, Column));
}

void TUpgradeDataModule::CreateTable(const QString &Table, const QString &Sql)
{
  if (!HasTable(Table))
    Exec(Sql);
}

void TUpgradeDataModule::CreateIndex(const QString &Name, const QString &Table, const QString &Column)
{
  if (!HasIndex(Table, Name))
    Exec(QStringLiteral("CREATE INDEX %1 on %2(%3)").arg(Name, Table, Column));
}

void TUpgradeDataModule::CreateIndexes(const QList<TNewIndex> &Indexes)
{
  if (FDatabaseType != dtMySQL) {
    for (const TNewIndex &index : Indexes)
      CreateIndex(index.Name, index.Table, index.Column);
    return;
  }
  QList<QPair<QString, QStringList>> perTable;
  for (const TNewIndex &index : Indexes) {
    if (HasIndex(index.Table, index.Name))
      continue;
    auto table = std::find_if(perTable.begin(), perTable.end(), [&](const auto &entry) { return entry.first == index.Table; });
    if (table == perTable.end())
      table = perTable.insert(perTable.end(), {index.Table, {}});
    table->second << QStringLiteral("ADD INDEX %1 (%2)").arg(index.Name, index.Column);
  }
  for (const auto &[table, additions] : std::as_const(perTable))
    Exec(QStringLiteral("ALTER TABLE %1 %2").arg(table, additions.join(QStringLiteral(", "))));
}

void TUpgradeDataModule::DropIndex(const QString &Table, const QString &Name)
{
  if (!HasIndex(Table, Name))
    return;
  switch (FDatabaseType) {
  case dtSQLServer: Exec(QStringLiteral("DROP INDEX %1.%2").arg(Table, Name)); break;
  case dtMySQL: Exec(QStringLiteral("DROP INDEX %1 ON %2").arg(Name, Table)); break;
  default: Exec(QStringLiteral("DROP INDEX %1").arg(Name)); break;
  }
}

void TUpgradeDataModule::AddForeignKey(const QString &Table, const QString &Name, const QString &Definition)
{
  if (!HasForeignKey(Table, Name))
    Exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3").arg(Table, Name, Definition));
}

void TUpgradeDataModule::DropForeignKey(const QString &Table, const QString &Name)
{
  if (!HasForeignKey(Table, Name))
    return;
  if (FDatabaseType == dtMySQL)
    Exec(QStringLiteral("ALTER TABLE %1 DROP FOREIGN KEY %2").arg(Table, Name));
  else
    Exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(Table, Name));
}

void TUpgradeDataModule::RenameColumn(const QString &Table, const QString &From, const QString &To, const QString &Definition)
{
  switch (FDatabaseType) {
  case dtMySQL: Exec(QStringLiteral("ALTER TABLE %1 CHANGE %2 %3 %4").arg(Table, From, To, Definition)); break;
  case dtSQLServer:
    Exec(QStringLiteral("EXEC sp_rename ?, ?, 'COLUMN'"), {Table + QLatin1Char('.') + From, To});
    break;
  default: Exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(Table, From, To)); break;
  }
}

void TUpgradeDataModule::JoinUpdate(const QString &Table, const QString &Join, const QString &Set, const QString &Where)
{
  QString sql;
  TSQLHelperManager::GetUpdateJoinSQL(FDatabaseType, Table, Where, Set, Join, sql);
  if (sql.isEmpty())
    throw EAdoError(QStringLiteral("No joined update for database type %1.").arg(FDatabaseType));
  Exec(sql);
}

void TUpgradeDataModule::ExecOverKeyRanges(const QString &Table, const QString &Key, const QString &Sql)
{
  const QString column = Table + QLatin1Char('.') + Key;
  const QString ranged = Sql.arg(column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" < ?"));
  TAdoDataSet bounds(FConnection);
  bounds.Open(QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2").arg(column, Table));
  if (bounds.Field(0).isNull())
    return;
  const qint64 first = bounds.Field(0).toLongLong();
  const qint64 end = bounds.Field(1).toLongLong() + 1;
  bounds.Close();
  // On this engine a statement over a large table keeps one processor of the server busy for
  // seconds; the rows of one range are locked by that range's statement only. Another connection
  // would not see rows of an open transaction: then, and for a few rows, one statement.
  constexpr int kRanges = 4;
  constexpr qint64 kLeastRangeKeys = 256;
  if (FDatabaseType != dtMySQL || FConnection.InTransaction() || end - first < kRanges * kLeastRangeKeys) {
    Exec(ranged, {first, end});
    return;
  }
  const qint64 width = (end - first + kRanges - 1) / kRanges;
  OnConnectionsAtOnce(kRanges, [&](TAdoConnection &Connection, int Range) {
    const qint64 from = first + Range * width;
    Connection.Execute(ranged, {from, std::min(end, from + width)});
  });
}

// ---- the steps --------------------------------------------------------------------------------

void TUpgradeDataModule::RunStep(int Step)
{
  switch (Step) {
  case 1: AddColumn(QStringLiteral("tblDetail"), QStringLiteral("album_guid"), QStringLiteral("VARCHAR(38) NULL")); break;
  case 2: Step2(); break;
  case 3: Step3(); break;
  case 4: CreateTable(QStringLiteral("tblAlbumReview"), TDBCreatorSQL::GetCreateTableSQL(FDatabaseType, QStringLiteral("tblAlbumReview"))); break;
  case 5:
    DropForeignKey(QStringLiteral("tblAlbumReview"), QStringLiteral("FK_tblAlbums_tblAlbumReview"));
    AddForeignKey(QStringLiteral("tblAlbumReview"), QStringLiteral("FK_tblAlbums_tblAlbumReview"),
                  QStringLiteral("FOREIGN KEY (album_id) REFERENCES tblAlbums (album_id) ON UPDATE CASCADE ON DELETE CASCADE"));
    break;
  case 6: Step6(); break;
  case 7: Step7(); break;
  case 8:
    Exec(QStringLiteral("UPDATE tblAlbums SET AlbumSortOrder = AlbumName WHERE (AlbumSortOrder IS NULL) or (AlbumSortOrder = '')"));
    Exec(QStringLiteral("UPDATE tblAlbums SET ArtistSortOrder = AlbumArtist WHERE (ArtistSortOrder IS NULL) or (ArtistSortOrder = '')"));
    break;
  case 9: Step9(); break;
  case 10: Step10(); break;
  case 11: Step11(); break;
  case 12: {
    Exec(QStringLiteral("UPDATE tblArtists SET ArtistSortOrder = ArtistName WHERE ArtistSortOrder = '' OR ArtistSortOrder IS NULL;"));
    Exec(QStringLiteral("UPDATE tblAlbums SET AlbumSortOrder = AlbumName WHERE AlbumSortOrder = '' OR AlbumSortOrder IS NULL;"));
    if (FDatabaseType == dtMySQL) {
      // One pass over the tracks for their three sort orders: on this engine every rewrite of a
      // large track table costs seconds, most of it for rows that grow.
      Exec(QStringLiteral(
        "UPDATE tblDetail LEFT JOIN tblAlbums ON tblAlbums.Album_ID = tblDetail.Album_ID LEFT JOIN tblArtists ON "
        "tblArtists.Artist_ID = tblDetail.Artist_ID SET "
        "tblDetail.TitleSortOrder = CASE WHEN tblDetail.TitleSortOrder = '' OR tblDetail.TitleSortOrder IS NULL THEN "
        "tblDetail.Title ELSE tblDetail.TitleSortOrder END, "
        "tblDetail.albumsortorder = CASE WHEN tblAlbums.Album_ID IS NOT NULL AND (tblDetail.albumsortorder = '' OR "
        "tblDetail.albumsortorder IS NULL) THEN tblAlbums.AlbumSortOrder ELSE tblDetail.albumsortorder END, "
        "tblDetail.artistsortorder = CASE WHEN tblArtists.Artist_ID IS NOT NULL AND (tblDetail.artistsortorder = '' OR "
        "tblDetail.artistsortorder IS NULL) THEN tblArtists.ArtistSortOrder ELSE tblDetail.artistsortorder END "
        "WHERE tblDetail.TitleSortOrder = '' OR tblDetail.TitleSortOrder IS NULL OR tblDetail.albumsortorder = '' OR "
        "tblDetail.albumsortorder IS NULL OR tblDetail.artistsortorder = '' OR tblDetail.artistsortorder IS NULL"));
      break;
    }
    Exec(QStringLiteral("UPDATE tblDetail SET TitleSortOrder = Title WHERE TitleSortOrder = '' OR TitleSortOrder IS NULL;"));
    QString sql;
    TSQLHelperManager::GetFillAlbumSortOrderSQL(FDatabaseType, sql);
    Exec(sql);
    sql.clear();
    TSQLHelperManager::GetFillArtistSortOrderSQL(FDatabaseType, sql);
    Exec(sql);
    break;
  }
  case 13: Step13(); break;
  case 14:
    CreateTable(QStringLiteral("tmp"), TDBCreatorSQL::GetCreateTableSQL(FDatabaseType, QStringLiteral("tmp")));
    Exec(QStringLiteral("UPDATE tblAlbums SET AvgRating = NULL WHERE AvgRating = 0"));
    break;
  case 15:
    AddColumn(QStringLiteral("tblArtists"), QStringLiteral("HasPicture"), QStringLiteral("TINYINT NULL"));
    AddColumn(QStringLiteral("tblArtists"), QStringLiteral("HasBiography"), QStringLiteral("TINYINT NULL"));
    Exec(QStringLiteral("UPDATE tblArtists SET HasPicture = 1 WHERE ArtistPicture IS NOT NULL"));
    Exec(QStringLiteral("UPDATE tblArtists SET HasBiography = 1 WHERE Biography IS NOT NULL"));
    break;
  case 16:
    AddColumn(QStringLiteral("tblPlaylists"), QStringLiteral("folder_id"), QStringLiteral("INT NULL"));
    CreateTable(QStringLiteral("tblPlaylistFolders"),
                QStringLiteral("CREATE TABLE tblPlaylistFolders (  folder_id %1 NOT NULL PRIMARY KEY,   folder_name VARCHAR(128) NOT "
                               "NULL,   folder_parent_id INT NULL )%2")
                  .arg(KeyType(), FDatabaseType == dtMySQL ? QStringLiteral(" ENGINE=InnoDB") : QString()));
    AddForeignKey(QStringLiteral("tblPlaylists"), QStringLiteral("FK_tblPlaylists_tblPlaylistsFolder"),
                  QStringLiteral("FOREIGN KEY (folder_id) REFERENCES tblPlaylistFolders (folder_id) "));
    break;
  case 17: Step17(); break;
  case 18: Step18(); break;
  case 19: Step19(); break;
  case 20: Step20(); break;
  case 21: Step21(); break;
  case 22: Step22(); break;
  case 23: AddColumn(QStringLiteral("tblDetail"), QStringLiteral("Obscure"), QStringLiteral("INT NULL")); break;
  case 24:
    AddColumn(QStringLiteral("tblDetail"), QStringLiteral("AlbumArtistSortOrder"), QStringLiteral("VARCHAR(128) NULL"));
    AddColumn(QStringLiteral("tblArtist_x_Detail"), QStringLiteral("ArtistSortOrder"), QStringLiteral("VARCHAR(128) NULL"));
    break;
  case 25:
    if (FDatabaseType == dtMySQL)
      ExecOverKeyRanges(QStringLiteral("tblDetail"), QStringLiteral("Detail_ID"),
                        // The tracks of the range first: a statement that went through all links would wait for the
                        // links another range locked.
                        QStringLiteral("UPDATE tblDetail STRAIGHT_JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID "
                                       "SET tblArtist_x_Detail.ArtistSortOrder = tblDetail.artistsortorder WHERE "
                                       "(((tblDetail.TotalArtists)=1)) AND %1"));
    else
      JoinUpdate(QStringLiteral("tblArtist_x_Detail"),
                 QStringLiteral("tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID"),
                 QStringLiteral("SET tblArtist_x_Detail.ArtistSortOrder = tblDetail.artistsortorder"),
                 QStringLiteral("WHERE (((tblDetail.TotalArtists)=1))"));
    Exec(QStringLiteral("UPDATE tblArtist_x_Detail SET ArtistSortOrder = artist WHERE (ArtistSortOrder = '') OR (ArtistSortOrder IS NULL);"));
    break;
  case 26: Step26(); break;
  case 27: Step27(); break;
  case 28: Step28(); break;
  case 29: Step29(); break;
  case 30:
    AddColumn(QStringLiteral("tblDetail"), QStringLiteral("track_gain"), QStringLiteral("float NULL"));
    AddColumn(QStringLiteral("tblDetail"), QStringLiteral("album_gain"), QStringLiteral("float NULL"));
    break;
  default: break;
  }
}

void TUpgradeDataModule::Step2()
{
  AddColumn(QStringLiteral("tblAlbums"), QStringLiteral("ArtistSortOrder"), QStringLiteral("VARCHAR(128) NULL"));
  struct TRow
  {
    int Id;
    QString AlbumArtist, ArtistSortOrder, TrackAlbumArtist;
  };
  QList<TRow> rows;
  {
    TAdoDataSet data(FConnection);
    data.Open(QStringLiteral("SELECT tblAlbums.Album_ID, tblAlbums.AlbumArtist, Max(tblDetail.artist) AS artist, "
                             "Max(tblDetail.artistsortorder) AS artistsortorder, Max(tblDetail.AlbumArtist) AS TrackAlbumArtist "
                             "FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID GROUP BY "
                             "tblAlbums.Album_ID, tblAlbums.AlbumArtist;"));
    for (; !data.Eof(); data.Next())
      rows.append({data.Field(0).toInt(), data.Field(1).toString(), data.Field(3).toString(), data.Field(4).toString()});
  }
  QList<QVariantList> updates;
  for (const TRow &row : rows) {
    QString sort;
    if (!row.TrackAlbumArtist.isEmpty())
      sort = row.TrackAlbumArtist;
    else if (!FContext.SeveralArtistsText.isEmpty() && row.AlbumArtist == FContext.SeveralArtistsText)
      sort = row.AlbumArtist;
    else
      sort = row.ArtistSortOrder.isEmpty() ? row.AlbumArtist : row.ArtistSortOrder;
    updates.append({sort, row.Id});
  }
  UpdateRows(QStringLiteral("tblAlbums"), QStringLiteral("Album_ID"), {QStringLiteral("ArtistSortOrder")}, updates);
}

void TUpgradeDataModule::Step3()
{
  // BPM becomes a number: copy into a new column first, so that a failure never loses a value.
  const QString table = QStringLiteral("tblDetail");
  AddColumn(table, QStringLiteral("bpm_new"), QStringLiteral("INT NULL"));
  if (HasColumn(table, QStringLiteral("bpm"))) {
    TMapItems items;
    {
      TAdoDataSet data(FConnection);
      data.Open(QStringLiteral("SELECT detail_id, bpm FROM tblDetail"));
      for (; !data.Eof(); data.Next()) {
        bool ok = false;
        const int value = data.Field(1).toString().trimmed().toInt(&ok);
        items.Add(data.Field(0).toInt(), ok ? value : 0);
      }
    }
    QList<QVariantList> updates;
    for (int i = 0; i < items.Count(); ++i)
      if (items.Items(i).Value != 0)
        updates.append({items.Items(i).Value, items.Items(i).Id});
    UpdateRows(table, QStringLiteral("detail_id"), {QStringLiteral("bpm_new")}, updates);
    DropColumn(table, QStringLiteral("bpm"));
  }
  RenameColumn(table, QStringLiteral("bpm_new"), QStringLiteral("bpm"), QStringLiteral("INT NULL"));
  // A rewrite of every track without a BPM, undone by the sub-track step when it follows.
  if (!RunGoesOnTo(11) || !HasTable(QStringLiteral("tblSubtracks")))
    Exec(QStringLiteral("UPDATE tblDetail SET bpm=0 WHERE bpm IS NULL"));
}

void TUpgradeDataModule::Step6()
{
  AddColumn(QStringLiteral("tblSubtracks"), QStringLiteral("artist_id"), QStringLiteral("INT NULL"));
  AddForeignKey(QStringLiteral("tblSubtracks"), QStringLiteral("FK_tblArtists_tblSubtracks"),
                QStringLiteral("FOREIGN KEY (artist_id) REFERENCES tblArtists (artist_id) ON UPDATE CASCADE ON DELETE CASCADE"));
  Exec(QStringLiteral("INSERT INTO tblGenres (GenreName) SELECT DISTINCT tblSubtracks.genre FROM tblSubtracks LEFT JOIN tblGenres "
                      "ON tblSubtracks.genre = tblGenres.GenreName WHERE (((tblGenres.GenreName) Is Null));"));
  Exec(QStringLiteral("INSERT INTO tblArtists (ArtistName) SELECT tblSubtracks.artist FROM tblSubtracks LEFT JOIN tblArtists ON "
                      "tblSubtracks.artist = tblArtists.ArtistName WHERE (((tblArtists.ArtistName) Is Null)) GROUP BY "
                      "tblSubtracks.artist;"));
  QString sql;
  TSQLHelperManager::GetLinkSubtrackArtistIdsSQL(FDatabaseType, sql);
  Exec(sql);
}

void TUpgradeDataModule::Step7()
{
  AddColumn(QStringLiteral("tblDetail"), QStringLiteral("LastPlayed"), QStringLiteral("DateTime NULL"));
  AddColumn(QStringLiteral("tblDetail"), QStringLiteral("PlayCounter"), QStringLiteral("INT NULL"));
  if (FDatabaseType == dtMySQL && RunGoesOnTo(12) && HasColumn(QStringLiteral("tblHistory"), QStringLiteral("history_year")) &&
      !HasColumn(QStringLiteral("tblHistory"), QStringLiteral("PlayedDate"))) {
    // On this engine each pass over a large track table costs seconds. When the run goes on
    // through the history dates and the sort orders, the history's dates are written now (the
    // history step finds them done), and one pass over the tracks takes their play counts, their
    // last-played dates (the date of their last play, as the history step writes it) and the three
    // sort orders as the sort-order step would fill them: the albums' and artists' own sort orders
    // filled from their names where empty. That step's pass then finds only the sub-tracks.
    AddColumn(QStringLiteral("tblHistory"), QStringLiteral("PlayedDate"), QStringLiteral("DateTime NULL"));
    WriteHistoryDates();
    FHistoryDatesWritten = true;
    ExecOverKeyRanges(QStringLiteral("tblDetail"), QStringLiteral("Detail_ID"), QStringLiteral(
      "UPDATE tblDetail LEFT JOIN (SELECT tblHistory.Detail_ID, Count(tblHistory.Detail_ID) AS Plays, MAX(tblHistory.History_ID) AS "
      "LastPlay FROM tblHistory GROUP BY tblHistory.Detail_ID) AS counted ON counted.Detail_ID = tblDetail.Detail_ID LEFT JOIN "
      "tblHistory AS played ON played.History_ID = counted.LastPlay LEFT JOIN tblAlbums ON tblAlbums.Album_ID = tblDetail.Album_ID "
      "LEFT JOIN tblArtists ON tblArtists.Artist_ID = tblDetail.Artist_ID SET "
      "tblDetail.PlayCounter = CASE WHEN counted.Detail_ID IS NOT NULL THEN counted.Plays ELSE tblDetail.PlayCounter END, "
      "tblDetail.LastPlayed = CASE WHEN played.PlayedDate IS NOT NULL THEN played.PlayedDate ELSE tblDetail.LastPlayed END, "
      "tblDetail.TitleSortOrder = CASE WHEN tblDetail.TitleSortOrder = '' OR tblDetail.TitleSortOrder IS NULL THEN "
      "tblDetail.Title ELSE tblDetail.TitleSortOrder END, "
      "tblDetail.albumsortorder = CASE WHEN tblAlbums.Album_ID IS NOT NULL AND (tblDetail.albumsortorder = '' OR "
      "tblDetail.albumsortorder IS NULL) THEN CASE WHEN tblAlbums.AlbumSortOrder = '' OR tblAlbums.AlbumSortOrder IS NULL THEN "
      "tblAlbums.AlbumName ELSE tblAlbums.AlbumSortOrder END ELSE tblDetail.albumsortorder END, "
      "tblDetail.artistsortorder = CASE WHEN tblArtists.Artist_ID IS NOT NULL AND (tblDetail.artistsortorder = '' OR "
      "tblDetail.artistsortorder IS NULL) THEN CASE WHEN tblArtists.ArtistSortOrder = '' OR tblArtists.ArtistSortOrder IS NULL "
      "THEN tblArtists.ArtistName ELSE tblArtists.ArtistSortOrder END ELSE tblDetail.artistsortorder END "
      "WHERE (counted.Detail_ID IS NOT NULL OR tblDetail.TitleSortOrder = '' OR tblDetail.TitleSortOrder IS NULL OR "
      "tblDetail.albumsortorder = '' OR tblDetail.albumsortorder IS NULL OR tblDetail.artistsortorder = '' OR "
      "tblDetail.artistsortorder IS NULL) AND %1"));
    return;
  }
  if (FDatabaseType == dtMySQL) {
    // Counted and written by the server in one pass, a third of the time the batches take.
    Exec(QStringLiteral("UPDATE tblDetail INNER JOIN (SELECT tblHistory.Detail_ID, Count(tblHistory.Detail_ID) AS Plays FROM "
                        "tblHistory GROUP BY tblHistory.Detail_ID) AS counted ON counted.Detail_ID = tblDetail.Detail_ID SET "
                        "tblDetail.PlayCounter = counted.Plays"));
  } else {
    QList<QVariantList> counts;
    {
      TAdoDataSet data(FConnection);
      data.Open(QStringLiteral("SELECT tblHistory.Detail_ID, Count(tblHistory.Detail_ID) FROM tblHistory GROUP BY tblHistory.Detail_ID;"));
      for (; !data.Eof(); data.Next())
        counts.append({data.Field(1).toInt(), data.Field(0).toInt()});
    }
    UpdateRows(QStringLiteral("tblDetail"), QStringLiteral("detail_id"), {QStringLiteral("PlayCounter")}, counts);
  }
  if (!HasColumn(QStringLiteral("tblHistory"), QStringLiteral("history_year")))
    return;
  QList<QVariantList> lastPlayed;
  {
    TAdoDataSet data(FConnection);
    data.Open(QStringLiteral("SELECT h.history_year, h.history_month, h.history_day, h.history_hour, h.history_minute, "
                             "h.history_second, h.Detail_ID FROM tblHistory AS h WHERE h.history_id = (SELECT MAX(h2.history_id) "
                             "FROM tblHistory AS h2 WHERE h2.Detail_ID = h.Detail_ID)"));
    for (; !data.Eof(); data.Next()) {
      const QDateTime moment = DateFromParts(data.Field(0), data.Field(1), data.Field(2), data.Field(3), data.Field(4), data.Field(5));
      if (moment.isValid())
        lastPlayed.append({moment, data.Field(6).toInt()});
    }
  }
  // The date-time goes in bound, in the engine's own form; a row that cannot be written is skipped.
  UpdateRows(QStringLiteral("tblDetail"), QStringLiteral("detail_id"), {QStringLiteral("LastPlayed")}, lastPlayed, true);
}

void TUpgradeDataModule::Step9()
{
  AddColumn(QStringLiteral("tblHistory"), QStringLiteral("PlayedDate"), QStringLiteral("DateTime NULL"));
  static const char *const parts[] = {"history_year", "history_month", "history_day", "history_hour", "history_minute", "history_second"};
  if (!FHistoryDatesWritten && HasColumn(QStringLiteral("tblHistory"), QStringLiteral("history_year")))
    WriteHistoryDates();
  for (const char *part : parts)
    DropColumn(QStringLiteral("tblHistory"), QLatin1String(part));
}

void TUpgradeDataModule::WriteHistoryDates()
{
  {
    QList<QVariantList> rows;
    {
      TAdoDataSet data(FConnection);
      data.Open(QStringLiteral("SELECT tblHistory.history_year, tblHistory.history_month, tblHistory.history_day, "
                               "tblHistory.history_hour, tblHistory.history_minute, tblHistory.history_second, "
                               "tblHistory.History_ID, tblHistory.PlayedDate FROM tblHistory;"));
      for (; !data.Eof(); data.Next()) {
        const QDateTime moment = DateFromParts(data.Field(0), data.Field(1), data.Field(2), data.Field(3), data.Field(4), data.Field(5));
        if (moment.isValid())
          rows.append({moment, data.Field(6).toInt()});
      }
    }
    UpdateRows(QStringLiteral("tblHistory"), QStringLiteral("History_ID"), {QStringLiteral("PlayedDate")}, rows, true);
  }
}

void TUpgradeDataModule::Step10()
{
  CreateTable(QStringLiteral("tblGenreStyles"), TDBCreatorSQL::GetCreateTableSQL(FDatabaseType, QStringLiteral("tblGenreStyles")));
  AddColumn(QStringLiteral("tblGenres"), QStringLiteral("genre_style_id"), QStringLiteral("INT NULL"));
  AddColumn(QStringLiteral("tblArtists"), QStringLiteral("IsArtist"), QStringLiteral("TINYINT NOT NULL DEFAULT 1"));
  Exec(QStringLiteral("UPDATE tblArtists SET IsArtist = 1 WHERE (((tblArtists.IsArtist) Is Null));"));
  AddForeignKey(QStringLiteral("tblGenres"), QStringLiteral("FK_tblGenres_tblGenreStyles"),
                QStringLiteral("FOREIGN KEY (genre_style_id) REFERENCES tblGenreStyles (genre_style_id) "));
  CreateTable(QStringLiteral("tblGenreStyleMap"), TDBCreatorSQL::GetCreateTableSQL(FDatabaseType, QStringLiteral("tblGenreStyleMap")));
  // Seeded once: a repeated step finds the styles already there.
  if (FConnection.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles")).toInt() == 0) {
    ImportDefaultGenreStyles();
  }
  LinkGenresToStyles();
}

void TUpgradeDataModule::Step11()
{
  AddColumn(QStringLiteral("tblDetail"), QStringLiteral("Parent_Detail_ID"), QStringLiteral("INT NULL DEFAULT NULL"));
  if (HasTable(QStringLiteral("tblSubtracks"))) {
    const QString bpm = FDatabaseType == dtSQLServer ? QStringLiteral("cast(left(tblSubtracks.bpm, 3) as int)")
                                                     : QStringLiteral("tblSubtracks.bpm");
    TAdoTransaction transaction(FConnection);
    // Sub-tracks of a track already copied by an interrupted run are not copied twice.
    Exec(QStringLiteral("INSERT INTO tblDetail (Parent_Detail_ID, artist, title, remix, featured_artist, subtitle, relyear, bpm, "
                        "songlength, genre, mood, preference, situation, tempo, lyricist, composer, band_orch, conductor, "
                        "current_track, total_tracks, rating, Artist_ID) SELECT tblSubtracks.Detail_ID, tblSubtracks.artist, "
                        "tblSubtracks.title, tblSubtracks.remix, tblSubtracks.featured_artist, tblSubtracks.subtitle, "
                        "tblSubtracks.rel_year, %1, tblSubtracks.songlength, tblSubtracks.genre, tblSubtracks.mood, "
                        "tblSubtracks.preference, tblSubtracks.situation, tblSubtracks.tempo, tblSubtracks.lyricist, "
                        "tblSubtracks.composer, tblSubtracks.band_orch, tblSubtracks.conductor, tblSubtracks.current_track, "
                        "tblSubtracks.total_tracks, tblSubtracks.rating, tblSubtracks.artist_id FROM tblSubtracks WHERE NOT "
                        "EXISTS (SELECT 1 FROM tblDetail AS copied WHERE copied.Parent_Detail_ID = tblSubtracks.Detail_ID)")
           .arg(bpm));
    Exec(QStringLiteral("UPDATE tblDetail set rating = NULL WHERE rating = 0;"));
    Exec(QStringLiteral("UPDATE tblDetail set bpm = NULL WHERE bpm = 0;"));
    transaction.Commit();
    FRatingsCleared = true;
    Exec(QStringLiteral("DROP TABLE tblSubtracks"));
  }
}

void TUpgradeDataModule::Step13()
{
  // The sub-track step of this run did the same, and the step between writes no rating.
  if (!FRatingsCleared)
    Exec(QStringLiteral("UPDATE tblDetail set rating = NULL WHERE rating = 0;"));
  struct TSplit
  {
    int Id;
    QString Joiner, Artists;
  };
  QList<TSplit> splits;
  {
    TAdoDataSet data(FConnection);
    data.Open(QStringLiteral("SELECT detail_id, featured_artist, FeaturedArtistFunction FROM tblDetail WHERE (parent_detail_id IS "
                             "NOT NULL) AND (featured_artist LIKE '%|%');"));
    for (; !data.Eof(); data.Next()) {
      TSplit split{data.Field(0).toInt(), {}, {}};
      SplitFeaturedArtistText(data.Field(1).toString(), split.Joiner, split.Artists);
      splits.append(split);
    }
  }
  QList<QVariantList> splitUpdates;
  for (const TSplit &split : splits)
    splitUpdates.append({split.Artists, split.Joiner, split.Id});
  UpdateRows(QStringLiteral("tblDetail"), QStringLiteral("detail_id"),
             {QStringLiteral("featured_artist"), QStringLiteral("FeaturedArtistFunction")}, splitUpdates);

  if (FContext.AlbumRefreshList != nullptr)
    FContext.AlbumRefreshList->clear();
  QList<QPair<int, int>> parents; // track, album
  {
    TAdoDataSet data(FConnection);
    data.Open(QStringLiteral("SELECT tblDetail.Detail_ID, tblDetail.rating, tblDetail.album_id FROM tblDetail WHERE "
                             "(((tblDetail.rating) Is Null) AND ((tblDetail.mixmaster)=1));"));
    for (; !data.Eof(); data.Next())
      parents.append({data.Field(0).toInt(), data.Field(2).toInt()});
  }
  for (const auto &parent : parents) {
    if (FContext.AlbumRefreshList != nullptr && !FContext.AlbumRefreshList->contains(parent.second))
      FContext.AlbumRefreshList->append(parent.second);
    const QVariant average = FConnection.ExecuteScalar(
      QStringLiteral("SELECT AVG(rating) FROM tblDetail WHERE Parent_Detail_ID = ? AND rating IS NOT NULL"), {parent.first});
    // A track none of whose sub-tracks is rated stays unrated.
    if (average.isNull() || !average.isValid())
      continue;
    Exec(QStringLiteral("UPDATE tblDetail SET rating = ? WHERE Detail_ID = ?"),
         {static_cast<int>(RoundRatingToHalfStars(average.toDouble())), parent.first});
  }
  if (FContext.MainWindowActivated && FContext.AlbumRefreshList != nullptr && !FContext.AlbumRefreshList->isEmpty() &&
      FContext.UpdateAlbumSummary) {
    for (int album : *FContext.AlbumRefreshList)
      FContext.UpdateAlbumSummary(album);
    FContext.AlbumRefreshList->clear();
  }
}

void TUpgradeDataModule::Step17()
{
  const auto fk = TDBCreatorSQL::ForeignKeyIndexes();
  const auto named = TDBCreatorSQL::NamedIndexes();
  QList<TNewIndex> indexes;
  if (FDatabaseType != dtMySQL) {
    indexes.append({QStringLiteral("idx_FK_tblDetail_tblArtists"), QStringLiteral("tblDetail"), QStringLiteral("artist_id")});
    for (int i = 0; i < 17; ++i)
      indexes.append({QStringLiteral("idx_") + QLatin1String(fk[i].Name), QLatin1String(fk[i].Table), QLatin1String(fk[i].Column)});
  }
  for (int i = 0; i < 15; ++i)
    indexes.append({QLatin1String(named[i].Name), QLatin1String(named[i].Table), QLatin1String(named[i].Column)});
  indexes.append({QStringLiteral("idx_tblDetail_featured_artist"), QStringLiteral("tblDetail"), QStringLiteral("featured_artist")});
  for (int i = 15; i < 26; ++i)
    indexes.append({QLatin1String(named[i].Name), QLatin1String(named[i].Table), QLatin1String(named[i].Column)});
  // Tables the caller reads first are indexed after it read them.
  indexes.removeIf([this](const TNewIndex &Index) { return IndexLeftToCaller(Index.Table); });
  CreateIndexes(indexes);
}

void TUpgradeDataModule::Step18()
{
  AddColumn(QStringLiteral("tblAlbums"), QStringLiteral("AlbumPath"), QStringLiteral("VARCHAR(255) NULL"));
  AddColumn(QStringLiteral("tblDetail"), QStringLiteral("TotalArtists"), QStringLiteral("INT NULL DEFAULT 0"));
  AddColumn(QStringLiteral("tblArtists"), QStringLiteral("AvgRating"), QStringLiteral("SMALLINT NULL"));
  AddColumn(QStringLiteral("tblArtists"), QStringLiteral("TotalItems"), QStringLiteral("INT NULL DEFAULT 0"));
  CreateTable(QStringLiteral("tblLyrics"), TDBCreatorSQL::GetCreateTableSQL(FDatabaseType, QStringLiteral("tblLyrics")));
  CreateTable(QStringLiteral("tblAutoSyncPaths"), TDBCreatorSQL::GetCreateTableSQL(FDatabaseType, QStringLiteral("tblAutoSyncPaths")));
  QString albumPaths;
  TSQLHelperManager::GetUpdateJoinSQL(FDatabaseType, QStringLiteral("tblAlbums"), QString(),
                                      QStringLiteral("SET tblAlbums.AlbumPath = tblDetail.path"),
                                      QStringLiteral("tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID"), albumPaths);
  if (albumPaths.isEmpty())
    throw EAdoError(QStringLiteral("No joined update for database type %1.").arg(FDatabaseType));
  // The albums' paths are written beside the links when nothing below writes the tracks (in a run
  // that goes on, the next step drops their artist column instead of emptying it).
  RunAlongside([&](TAdoConnection &Connection) { Connection.Execute(albumPaths); }, [&] { Step18Links(); }, RunGoesOnTo(19));
}

void TUpgradeDataModule::Step18Links()
{
  bool created = false;
  if (!HasTable(QStringLiteral("tblArtist_x_Detail"))) {
    // The links as they were first made: a shorter artist text and no sort order.
    const TTableDef *table = TDBCreatorSQL::FindTable(QStringLiteral("tblArtist_x_Detail"));
    QList<TColumnDef> columns;
    for (const TColumnDef &column : table->Columns) {
      if (qstrcmp(column.Name, "ArtistSortOrder") == 0)
        continue;
      TColumnDef copy = column;
      if (qstrcmp(column.Name, "artist") == 0)
        copy.Length = 128;
      columns.append(copy);
    }
    const TTableDef old{table->Name, std::span<const TColumnDef>(columns.constData(), columns.size()), table->ForeignKeys};
    Exec(TDBCreatorSQL::GetCreateTableSQL(FDatabaseType, old));
    created = true;
  }
  // The links are filled when the table is new; a repeated step finds them there and leaves them.
  if (created || FConnection.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail")).toInt() == 0) {
    TAdoTransaction transaction(FConnection);
    Exec(QStringLiteral("INSERT INTO tblArtist_x_Detail ( Artist_ID, Detail_ID, artist, OrderNumber ) SELECT tblDetail.Artist_ID, "
                        "tblDetail.Detail_ID, tblDetail.artist, 1 FROM tblDetail WHERE (((tblDetail.artist)<>''));"));
    // The next step drops the column.
    if (!RunGoesOnTo(19))
      Exec(QStringLiteral("UPDATE tblDetail SET Artist_ID = NULL;"));
    Exec(QStringLiteral("INSERT INTO tblArtist_x_Detail ( Detail_ID, artist, ArtistFunction, OrderNumber ) SELECT tblDetail.Detail_ID, "
                        "tblDetail.featured_artist, tblDetail.FeaturedArtistFunction, 2 FROM tblDetail WHERE "
                        "(((tblDetail.featured_artist)<>''));"));
    transaction.Commit();
  }
  Exec(QStringLiteral("INSERT INTO tblArtists ( ArtistName ) SELECT tblArtist_x_Detail.artist FROM tblArtist_x_Detail LEFT JOIN "
                      "tblArtists ON tblArtist_x_Detail.artist = tblArtists.ArtistName WHERE (((tblArtist_x_Detail.Artist_ID) Is "
                      "Null) AND ((tblArtists.ArtistName) Is Null)) GROUP BY tblArtist_x_Detail.artist;"));
  JoinUpdate(QStringLiteral("tblArtist_x_Detail"),
             QStringLiteral("tblArtist_x_Detail INNER JOIN tblArtists ON tblArtist_x_Detail.artist = tblArtists.ArtistName"),
             QStringLiteral("SET tblArtist_x_Detail.Artist_ID = tblArtists.Artist_ID"),
             QStringLiteral("WHERE (((tblArtist_x_Detail.Artist_ID) Is Null))"));
}

void TUpgradeDataModule::Step19()
{
  if (FDatabaseType == dtSQLServer && !IsSQLServer2000(FConnection, true))
    EnableReadCommittedSnapshot(FConnection, QString());
  DropForeignKey(QStringLiteral("tblDetail"), QStringLiteral("FK_tblDetail_tblArtists"));
  if (FDatabaseType != dtMySQL)
    DropIndex(QStringLiteral("tblDetail"), QStringLiteral("idx_FK_tblDetail_tblArtists"));
  DropColumn(QStringLiteral("tblDetail"), QStringLiteral("Artist_ID"));
  DropIndex(QStringLiteral("tblDetail"), QStringLiteral("idx_tblDetail_featured_artist"));
  DropColumn(QStringLiteral("tblDetail"), QStringLiteral("featured_artist"));
  DropColumn(QStringLiteral("tblDetail"), QStringLiteral("FeaturedArtistFunction"));
  DropColumn(QStringLiteral("tblDetail"), QStringLiteral("album_guid"));
  DropColumn(QStringLiteral("tblAlbums"), QStringLiteral("id_guid"));
}

void TUpgradeDataModule::Step20()
{
  const QString ending = FDatabaseType == dtMySQL ? QStringLiteral(" ENGINE=InnoDB") : QString();
  CreateTable(QStringLiteral("tblWebradioFolders"),
              QStringLiteral("CREATE TABLE tblWebradioFolders ( folder_id %1 NOT NULL PRIMARY KEY, folder_name varchar(128) NOT NULL, "
                             "folder_parent_id INT NULL )%2")
                .arg(KeyType(), ending));
  CreateTable(QStringLiteral("tblWebradio"),
              QStringLiteral("CREATE TABLE tblWebradio (   webradio_id %1 NOT NULL PRIMARY KEY,   address VARCHAR(255) NOT NULL,   "
                             "title VARCHAR(255) NOT NULL,   folder_id INT NULL,   CONSTRAINT FK_tblWebradio_tblWebradioFolders   "
                             "FOREIGN KEY(folder_id)   REFERENCES tblWebradioFolders(folder_id) )%2")
                .arg(KeyType(), ending));
}

void TUpgradeDataModule::Step21()
{
  QList<QPair<int, double>> averages;
  // The artists' average ratings are read beside the tracks' artist counts: the query writes
  // nothing and reads no count.
  RunAlongside(
    [&](TAdoConnection &Connection) {
      // Unrated tracks add nothing to an average: only the rated ones are joined.
      TAdoDataSet data(Connection);
      data.Open(QStringLiteral("SELECT tblArtists.Artist_ID, tblArtists.AvgRating, Avg(tblDetail.rating) AS AvgOfrating FROM tblDetail "
                               "INNER JOIN (tblArtists INNER JOIN tblArtist_x_Detail ON tblArtists.Artist_ID = "
                               "tblArtist_x_Detail.Artist_ID) ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE "
                               "tblDetail.rating IS NOT NULL GROUP BY "
                               "tblArtists.Artist_ID, tblArtists.AvgRating HAVING (((Avg(tblDetail.rating)) Is Not Null));"));
      for (; !data.Eof(); data.Next())
        averages.append({data.Field(0).toInt(), data.Field(2).toDouble()});
    },
    [&] { Step21Counts(); }, true);
  QList<QVariantList> updates;
  for (const auto &row : averages)
    updates.append({static_cast<int>(RoundRatingToHalfStars(row.second)), row.first});
  UpdateRows(QStringLiteral("tblArtists"), QStringLiteral("Artist_ID"), {QStringLiteral("AvgRating")}, updates);
}

void TUpgradeDataModule::Step21Counts()
{
  const QString totalArtists =
    QStringLiteral("UPDATE tblDetail SET TotalArtists =   (SELECT COUNT(tblArtist_x_Detail.Detail_ID) FROM tblArtist_x_Detail WHERE "
                   "tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID)");
  if (FDatabaseType == dtMySQL)
    ExecOverKeyRanges(QStringLiteral("tblDetail"), QStringLiteral("Detail_ID"), totalArtists + QStringLiteral(" WHERE %1"));
  else
    Exec(totalArtists + QLatin1Char(';'));
  // Every artist's count is written again, without the sub-tracks, by a later step of the run.
  if (!RunGoesOnTo(27))
    Exec(QStringLiteral("UPDATE tblArtists SET TotalItems =   (SELECT COUNT(tblArtist_x_Detail.Artist_ID) FROM tblArtist_x_Detail WHERE "
                        "tblArtist_x_Detail.Artist_ID = tblArtists.Artist_ID);"));
}

void TUpgradeDataModule::Step22()
{
  AddColumn(QStringLiteral("tblDetail"), QStringLiteral("FileOwner"), QStringLiteral("VARCHAR(64) NULL"));
  AddColumn(QStringLiteral("tblAlbums"), QStringLiteral("AddedDate"), QStringLiteral("DateTime NULL"));
  JoinUpdate(QStringLiteral("tblAlbums"), QStringLiteral("tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID"),
             QStringLiteral("SET tblAlbums.AddedDate = tblDetail.AddedDate"), QString());
  Exec(QStringLiteral("UPDATE tblArtists SET ArtistSortorder = ArtistName WHERE (ArtistSortorder = '') OR ArtistSortorder Is NULL; "));
  QList<int> redundant;
  {
    TAdoDataSet data(FConnection);
    data.Open(QStringLiteral("SELECT tblVolumePaths.VolumePath_ID, tblVolumePaths.Volume_ID, tblVolumePaths.Path FROM tblVolumePaths "
                             "ORDER BY tblVolumePaths.Volume_ID, tblVolumePaths.Path;"));
    int volume = -1;
    QString base;
    for (; !data.Eof(); data.Next()) {
      QString path = data.Field(2).toString();
      const QChar separator = path.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
      if (!path.endsWith(separator))
        path += separator;
      if (data.Field(1).toInt() != volume) {
        volume = data.Field(1).toInt();
        base = path;
      } else if (path.startsWith(base, Qt::CaseSensitive)) {
        redundant.append(data.Field(0).toInt());
      } else {
        base = path;
      }
    }
  }
  for (int id : redundant)
    Exec(QStringLiteral("DELETE FROM tblVolumePaths WHERE VolumePath_ID = ?"), {id});
}

void TUpgradeDataModule::Step26()
{
  const auto fk = TDBCreatorSQL::ForeignKeyIndexes();
  const auto named = TDBCreatorSQL::NamedIndexes();
  QList<TNewIndex> indexes;
  if (FDatabaseType != dtMySQL)
    for (int i = 17; i < 22; ++i)
      indexes.append({QStringLiteral("idx_") + QLatin1String(fk[i].Name), QLatin1String(fk[i].Table), QLatin1String(fk[i].Column)});
  for (int i = 26; i < 33; ++i)
    indexes.append({QLatin1String(named[i].Name), QLatin1String(named[i].Table), QLatin1String(named[i].Column)});
  indexes.removeIf([this](const TNewIndex &Index) { return IndexLeftToCaller(Index.Table); });
  CreateIndexes(indexes);
}

void TUpgradeDataModule::Step27()
{
  Exec(QStringLiteral("UPDATE tblArtists SET TotalItems =   (SELECT COUNT(tblArtist_x_Detail.Artist_ID) FROM tblArtist_x_Detail INNER "
                      "JOIN tblDetail ON tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID WHERE (tblDetail.Parent_Detail_ID is "
                      "NULL) and (tblArtist_x_Detail.Artist_ID = tblArtists.Artist_ID));"));
}

void TUpgradeDataModule::Step28()
{
  const QString word = FDatabaseType == dtMySQL ? QStringLiteral("MODIFY") : QStringLiteral("ALTER COLUMN");
  static const char *const columns[][2] = {
    {"tblArtists", "ArtistName"},        {"tblArtists", "ArtistSortorder"},         {"tblDetail", "artist"},
    {"tblDetail", "artistsortorder"},    {"tblArtist_x_Detail", "artist"},          {"tblArtist_x_Detail", "artistsortorder"},
    {"tblAlbums", "AlbumArtist"},        {"tblAlbums", "ArtistSortOrder"},
  };
  for (const auto &column : columns) {
    // The links' artist text stays NOT NULL.
    const bool notNull = qstrcmp(column[0], "tblArtist_x_Detail") == 0 && qstrcmp(column[1], "artist") == 0;
    Exec(QStringLiteral("ALTER TABLE %1 %2 %3 VARCHAR(255) %4;")
           .arg(QLatin1String(column[0]), word, QLatin1String(column[1]), notNull ? QStringLiteral("NOT NULL") : QStringLiteral("NULL")));
  }
}

void TUpgradeDataModule::Step29()
{
  struct TChange
  {
    int Id;
    QString Artist, SortOrder;
  };
  QList<TChange> changes;
  {
    TAdoDataSet data(FConnection);
    data.Open(QStringLiteral("SELECT tblDetail.Detail_ID, tblDetail.artist, tblArtist_x_Detail.ArtistFunction, tblArtist_x_Detail.artist, "
                             "tblDetail.artistsortorder FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
                             "tblArtist_x_Detail.Detail_ID WHERE (((tblDetail.TotalArtists)=2)) ORDER BY tblDetail.Detail_ID, "
                             "tblArtist_x_Detail.OrderNumber;"));
    int current = -1;
    QString trackArtist, trackSort, linked;
    for (; !data.Eof(); data.Next()) {
      const int id = data.Field(0).toInt();
      if (id != current) {
        current = id;
        trackArtist = data.Field(1).toString();
        trackSort = data.Field(4).toString();
        linked = data.Field(3).toString();
        continue;
      }
      const QString joined = QStringLiteral("%1 %2 %3").arg(linked, data.Field(2).toString(), data.Field(3).toString());
      linked = joined;
      if (joined != trackArtist) {
        const QString sort = trackSort == trackArtist ? joined : trackSort;
        changes.append({id, joined, sort});
        trackArtist = joined;
        trackSort = sort;
      }
    }
  }
  for (const TChange &change : changes)
    Exec(QStringLiteral("UPDATE tblDetail SET artist = ?, artistsortorder = ? WHERE Detail_ID = ?;"),
         {change.Artist, change.SortOrder, change.Id});
}

// ---- genre styles -----------------------------------------------------------------------------

qint64 TUpgradeDataModule::InsertGenreStyle(const QString &Name, qint64 ParentId)
{
  return FConnection.InsertAndGetKey(
    QStringLiteral("INSERT INTO tblGenreStyles(genre_style_name, genre_style_parent_id) VALUES (?, ?);"),
    {Name, ParentId == -1 ? QVariant(QMetaType::fromType<int>()) : QVariant(ParentId)}, QStringLiteral("tblGenreStyles"));
}

void TUpgradeDataModule::InsertGenreStyleMappings(const QList<QPair<QString, qint64>> &Rows)
{
  // A hundred rows a statement (200 parameters: well inside every server's limit), the same text
  // for every full batch.
  constexpr qsizetype kBatch = 100;
  for (qsizetype first = 0; first < Rows.size(); first += kBatch) {
    const qsizetype count = std::min(kBatch, Rows.size() - first);
    QString sql = QStringLiteral("INSERT INTO tblGenreStyleMap (genre_name, genre_style_id) VALUES (?, ?)");
    for (qsizetype i = 1; i < count; ++i)
      sql += QStringLiteral(", (?, ?)");
    QVariantList params;
    params.reserve(count * 2);
    for (qsizetype i = first; i < first + count; ++i)
      params << Rows.at(i).first << Rows.at(i).second;
    FConnection.Execute(sql, params);
  }
}

void TUpgradeDataModule::ImportDefaultGenreStyles()
{
  QList<QPair<int, TXmlElement>> elements;
  if (!ReadResourceElements(QStringLiteral("defaultstyles"), elements))
    return;
  TGenreStyleMapList categories;
  TGenreStyleMapList styles;
  for (const auto &[child, element] : elements) {
    if (child == 0) {
      const QString name = element.Attributes.value(QStringLiteral("name")).toString();
      categories.Add(static_cast<qint32>(InsertGenreStyle(name, -1)), name);
    }
  }
  for (const auto &[child, element] : elements) {
    if (child == 1) {
      const QString name = element.Attributes.value(QStringLiteral("name")).toString();
      const qint32 parent = categories.FindIdByName(element.Attributes.value(QStringLiteral("parent")).toString());
      styles.Add(static_cast<qint32>(InsertGenreStyle(name, parent)), name);
    }
  }
  QList<QPair<int, TXmlElement>> map;
  if (!ReadResourceElements(QStringLiteral("genrestylemap"), map))
    return;
  QList<QPair<QString, qint64>> rows;
  for (const auto &[child, element] : map) {
    if (child < 0 && element.Name == QLatin1String("item"))
      rows.append({element.Attributes.value(QStringLiteral("genre")).toString(),
                   styles.FindIdByName(element.Attributes.value(QStringLiteral("style")).toString())});
  }
  InsertGenreStyleMappings(rows);
}

void TUpgradeDataModule::LinkGenresToStyles()
{
  QString sql;
  TSQLHelperManager::GetLinkGenreStylesSQL(FDatabaseType, sql);
  if (!sql.isEmpty())
    Exec(sql);
}
