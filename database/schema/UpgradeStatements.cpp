/*
 * Runs the statements of a schema upgrade in the dialect of the connected engine, asking the
 * engine's catalogue first whether a column, table, index or key exists. Most statements go
 * through Exec to the one connection held by reference. On MySQL, UpdateRows and ExecOverKeyRanges
 * can deal large writes out to OnConnectionsAtOnce, which starts threads with connections of their
 * own, and RunAlongside can add a single thread. These three keep to the caller's connection while
 * it has a transaction open. Work split over connections commits in parts, so one part may stay
 * written although another failed.
 */
#include "database/schema/UpgradeStatements.h"

#include "database/DatabaseEnvironment.h"
#include "database/SQLHelperManagerUnit.h"
#include "database/schema/DBCreatorSql.h"
#include "platform/AdoDataSet.h"

#include <QSet>

#include <algorithm>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

// Connection is kept as a reference, so it must outlive this object.
TUpgradeStatements::TUpgradeStatements(TAdoConnection &Connection, int DatabaseType, QStringList IndexesAfterUpgrade)
    : FConnection(Connection), FDatabaseType(DatabaseType), FIndexesAfterUpgrade(std::move(IndexesAfterUpgrade))
{}

void TUpgradeStatements::Exec(const QString &Sql, const QVariantList &Params) { FConnection.Execute(Sql, Params); }

void TUpgradeStatements::UpdateRows(const QString &Table, const QString &KeyColumn, const QStringList &Columns,
                                    const QList<QVariantList> &Rows, bool SkipFailures)
{
  if (Rows.isEmpty())
    return;
  QStringList sets;
  for (const QString &column : Columns)
    sets << column + QStringLiteral(" = ?");
  // The marks stand in the order of a row, the columns' values and then the key, so a row can be
  // passed as the parameters unchanged.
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
    // The parameters must follow the order of the marks in the text: for each column a key and
    // value pair per row, then the keys of the IN list. Two columns and 200 rows make 2 * 200 * 2
    // + 200 = 1000 parameters.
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
    // The IN list keeps the statement off rows that are not in the batch; without it the ELSE
    // branch would write their old values back over the whole table.
    QStringList marks;
    for (const QVariantList &row : Batch) {
      marks << QStringLiteral("?");
      params << row.last();
    }
    try {
      Connection.Execute(
          QStringLiteral("UPDATE %1 SET %2 WHERE %3 IN (%4)")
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
    // Stays null when the caller already runs a transaction; the commit is then the caller's as
    // well.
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
  // Rows are cut into batches in their given order. A new batch starts at 200 rows or when a key
  // is already in the current one, because CASE takes the first matching WHEN and the earlier
  // value would win. Keys 1, 2, 1 give the batches (1, 2) and (1).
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
      // Keys are also remembered across batches: if two batches held the same key and ran on
      // different connections, chance would decide which value stays.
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
  // With 200 rows to a batch, 600 distinct keys make three batches and stay on this connection;
  // 601 make four and are spread.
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
    // The integer division covers all batches without gap or overlap, since the end of one worker
    // is the start of the next. Five batches give the workers 0 to 1, 1 to 2, 2 to 3 and 3 to 5,
    // the end not included.
    const qsizetype end = batches.size() * (Worker + 1) / kConnections;
    for (qsizetype b = batches.size() * Worker / kConnections; b < end; ++b)
      updateBatch(Connection, batches.at(b));
    transaction.Commit();
  });
}

void TUpgradeStatements::RunAlongside(const std::function<void(TAdoConnection &)> &Aside,
                                      const std::function<void()> &Rest, bool Allowed)
{
  // One after the other, Aside comes first, so Rest may then change what Aside has read. Run at
  // once there is no such order, which is why the caller has to allow it.
  if (!Allowed || FDatabaseType != dtMySQL || FConnection.InTransaction()) {
    Aside(FConnection);
    Rest();
    return;
  }
  std::exception_ptr asideError;
  std::thread aside([&] {
    try {
      // The thread opens its own connection because Rest uses FConnection at the same time.
      TAdoConnection connection(FConnection.Info());
      connection.Open();
      Aside(connection);
    } catch (...) {
      // An exception that left the thread function would end the program, so it is carried over to
      // the calling thread.
      asideError = std::current_exception();
    }
  });
  try {
    Rest();
  } catch (...) {
    // The thread must be joined before the stack unwinds: it refers to locals of this call, and
    // destroying a joinable std::thread terminates the program. When both sides fail, the error of
    // Rest is the one raised.
    aside.join();
    throw;
  }
  aside.join();
  if (asideError)
    std::rethrow_exception(asideError);
}

void TUpgradeStatements::OnConnectionsAtOnce(int Count, const std::function<void(TAdoConnection &, int)> &Work)
{
  // Sized before the threads start, with one slot per worker, so the workers write without a lock
  // and the vector never moves under them.
  std::vector<std::exception_ptr> errors(static_cast<size_t>(Count));
  std::vector<std::thread> workers;
  const TAdoConnectionInfo info = FConnection.Info();
  for (int w = 0; w < Count; ++w) {
    // The worker number is captured by value because the loop goes on changing it; the references
    // stay valid because the threads are joined below.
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
  // With several failures, the one of the lowest worker number is raised, whichever came first in
  // time. A failure does not stop the other workers, and what they committed stays.
  for (const std::exception_ptr &error : errors)
    if (error)
      std::rethrow_exception(error);
}

// ---- idempotent schema changes ----------------------------------------------------------------

QString TUpgradeStatements::AddWord() const
{
  // SQL Server takes "ALTER TABLE t ADD c INT" without the word COLUMN; the trailing blank belongs
  // to the word, so AddColumn's text fits both forms.
  return FDatabaseType == dtSQLServer ? QString() : QStringLiteral("COLUMN ");
}

QString TUpgradeStatements::KeyType() const
{
  // A throwaway definition, made to ask the table creator for the engine's type of a key column,
  // so that tables written out by hand get the same one.
  const TColumnDef key{"id", ckKey, 0, ""};
  return TDBCreatorSQL::ColumnType(FDatabaseType, key);
}

bool TUpgradeStatements::HasColumn(const QString &Table, const QString &Column)
{
  return FConnection.ColumnExists(Table, Column);
}

bool TUpgradeStatements::HasTable(const QString &Table) { return FConnection.TableExists(Table); }

bool TUpgradeStatements::HasIndex(const QString &Table, const QString &Index)
{
  switch (FDatabaseType) {
  case dtMySQL:
    // The view holds a row per column of an index, so an index over two columns counts 2; hence
    // the test for more than zero.
    return FConnection
               .ExecuteScalar(
                   QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                                  "AND TABLE_NAME = ? AND INDEX_NAME = ?"),
                   {Table, Index})
               .toInt() > 0;
  case dtSQLServer:
    // Index names are unique within a table on SQL Server, so the table has to be part of the
    // question.
    return FConnection
               .ExecuteScalar(
                   QStringLiteral("SELECT COUNT(*) FROM sys.indexes WHERE name = ? AND object_id = OBJECT_ID(?)"),
                   {Index, Table})
               .toInt() > 0;
  case dtPostgreSQL:
    // PostgreSQL folds unquoted names to lower case: idx_FK_tblDetail_tblArtists is stored as
    // idx_fk_tbldetail_tblartists. Both sides are lowered to match, and Table is not looked at.
    return FConnection
               .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE lower(indexname) = lower(?)"),
                              {Index})
               .toInt() > 0;
  default:
    return FConnection
               .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                              {Index})
               .toInt() > 0;
  }
}

bool TUpgradeStatements::HasForeignKey(const QString &Table, const QString &Name)
{
  switch (FDatabaseType) {
  case dtMySQL:
    return FConnection
               .ExecuteScalar(
                   QStringLiteral(
                       "SELECT COUNT(*) FROM information_schema.TABLE_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = "
                       "DATABASE() AND TABLE_NAME = ? AND CONSTRAINT_NAME = ? AND CONSTRAINT_TYPE = 'FOREIGN KEY'"),
                   {Table, Name})
               .toInt() > 0;
  case dtSQLServer:
    return FConnection
               .ExecuteScalar(
                   QStringLiteral(
                       "SELECT COUNT(*) FROM sys.foreign_keys WHERE name = ? AND parent_object_id = OBJECT_ID(?)"),
                   {Name, Table})
               .toInt() > 0;
  case dtPostgreSQL:
    return FConnection
               .ExecuteScalar(
                   QStringLiteral(
                       "SELECT COUNT(*) FROM information_schema.table_constraints WHERE lower(constraint_name) "
                       "= lower(?) AND constraint_type = 'FOREIGN KEY'"),
                   {Name})
               .toInt() > 0;
  // For the remaining engines no key is reported, so DropForeignKey does nothing there.
  default: return false;
  }
}

void TUpgradeStatements::AddColumn(const QString &Table, const QString &Column, const QString &Definition)
{
  if (!HasColumn(Table, Column))
    Exec(QStringLiteral("ALTER TABLE %1 ADD %2%3 %4").arg(Table, AddWord(), Column, Definition));
}

void TUpgradeStatements::DropColumn(const QString &Table, const QString &Column)
{
  if (HasColumn(Table, Column))
    Exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(Table, Column));
}

void TUpgradeStatements::CreateTable(const QString &Table, const QString &Sql)
{
  if (!HasTable(Table))
    Exec(Sql);
}

void TUpgradeStatements::CreateIndex(const QString &Name, const QString &Table, const QString &Column)
{
  if (!HasIndex(Table, Name))
    Exec(QStringLiteral("CREATE INDEX %1 on %2(%3)").arg(Name, Table, Column));
}

void TUpgradeStatements::CreateIndexes(const QList<TNewIndex> &Indexes)
{
  if (FDatabaseType != dtMySQL) {
    for (const TNewIndex &index : Indexes)
      CreateIndex(index.Name, index.Table, index.Column);
    return;
  }
  // A list rather than a map, so the tables are altered in the order in which they first appear.
  // Two missing indexes of one table become "ALTER TABLE t ADD INDEX a (x), ADD INDEX b (y)". The
  // catalogue is asked before anything is added, so the list must not name an index twice.
  QList<QPair<QString, QStringList>> perTable;
  for (const TNewIndex &index : Indexes) {
    if (HasIndex(index.Table, index.Name))
      continue;
    auto table =
        std::find_if(perTable.begin(), perTable.end(), [&](const auto &entry) { return entry.first == index.Table; });
    if (table == perTable.end())
      table = perTable.insert(perTable.end(), {index.Table, {}});
    table->second << QStringLiteral("ADD INDEX %1 (%2)").arg(index.Name, index.Column);
  }
  for (const auto &[table, additions] : std::as_const(perTable))
    Exec(QStringLiteral("ALTER TABLE %1 %2").arg(table, additions.join(QStringLiteral(", "))));
}

bool TUpgradeStatements::IndexLeftToCaller(const QString &Table) const
{
  return FDatabaseType == dtMySQL && FIndexesAfterUpgrade.contains(Table, Qt::CaseInsensitive);
}

void TUpgradeStatements::DropIndex(const QString &Table, const QString &Name)
{
  if (!HasIndex(Table, Name))
    return;
  switch (FDatabaseType) {
  // SQL Server and MySQL need the table to find the index, each in its own wording; the other
  // engines find it by name alone.
  case dtSQLServer: Exec(QStringLiteral("DROP INDEX %1.%2").arg(Table, Name)); break;
  case dtMySQL: Exec(QStringLiteral("DROP INDEX %1 ON %2").arg(Name, Table)); break;
  default: Exec(QStringLiteral("DROP INDEX %1").arg(Name)); break;
  }
}

void TUpgradeStatements::AddForeignKey(const QString &Table, const QString &Name, const QString &Definition)
{
  if (!HasForeignKey(Table, Name))
    Exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3").arg(Table, Name, Definition));
}

void TUpgradeStatements::DropForeignKey(const QString &Table, const QString &Name)
{
  if (!HasForeignKey(Table, Name))
    return;
  // MySQL drops the constraint with this statement but keeps the index behind the key.
  if (FDatabaseType == dtMySQL)
    Exec(QStringLiteral("ALTER TABLE %1 DROP FOREIGN KEY %2").arg(Table, Name));
  else
    Exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(Table, Name));
}

void TUpgradeStatements::RenameColumn(const QString &Table, const QString &From, const QString &To,
                                      const QString &Definition)
{
  switch (FDatabaseType) {
  // CHANGE restates the whole column, so Definition must be complete here, or attributes such as a
  // default are lost. The other branches do not use it.
  case dtMySQL: Exec(QStringLiteral("ALTER TABLE %1 CHANGE %2 %3 %4").arg(Table, From, To, Definition)); break;
  // sp_rename takes the names as strings: the old one with its table, the new one without, or the
  // table name would become part of the column's name.
  case dtSQLServer: Exec(QStringLiteral("EXEC sp_rename ?, ?, 'COLUMN'"), {Table + QLatin1Char('.') + From, To}); break;
  default: Exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(Table, From, To)); break;
  }
}

void TUpgradeStatements::JoinUpdate(const QString &Table, const QString &Join, const QString &Set, const QString &Where)
{
  QString sql;
  TSQLHelperManager::GetUpdateJoinSQL(FDatabaseType, Table, Where, Set, Join, sql);
  // The helper hands its text back through the last parameter; an empty one means there is no such
  // statement to run, and is raised here rather than sent to the server.
  if (sql.isEmpty())
    throw EAdoError(QStringLiteral("No joined update for database type %1.").arg(FDatabaseType));
  Exec(sql);
}

void TUpgradeStatements::ExecOverKeyRanges(const QString &Table, const QString &Key, const QString &Sql)
{
  const QString column = Table + QLatin1Char('.') + Key;
  // The ranges are half open, so neighbours share a bound without sharing a row. Sql must contain
  // %1, which this replaces.
  const QString ranged = Sql.arg(column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" < ?"));
  TAdoDataSet bounds(FConnection);
  bounds.Open(QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2").arg(column, Table));
  // MIN over no rows is NULL: an empty table has nothing to write.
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
  // Rounded up, so that four widths reach the end. Keys 1 to 1025 give first 1, end 1026 and width
  // 257: the ranges start at 1, 258, 515 and 772, and the last is cut from 1029 to 1026. Gaps in
  // the keys make ranges of uneven work, not wrong ones.
  const qint64 width = (end - first + kRanges - 1) / kRanges;
  OnConnectionsAtOnce(kRanges, [&](TAdoConnection &Connection, int Range) {
    const qint64 from = first + Range * width;
    Connection.Execute(ranged, {from, std::min(end, from + width)});
  });
}
