/*
 * Runs a query through the connection and walks its rows one way, copying each into a list of
 * values that the field accessors read. SQLite results come from a raw statement borrowed from the
 * connection, while other engines go through a QSqlQuery; Open and Next pick the path by engine.
 * Both paths fill the same names, row and end flag, so the accessors need not know which one ran.
 * Changes are gathered in a separate list between Edit or Insert and Post, which turns them into
 * one parameterised statement and returns to browsing.
 */
#include "platform/AdoDataSet.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

TAdoDataSet::TAdoDataSet(TAdoConnection &Connection) : FConnection(Connection) {}

// Close may hand a statement back to the connection, so the connection must outlive the dataset.
TAdoDataSet::~TAdoDataSet() { Close(); }

void TAdoDataSet::Open(const QString &Sql, const QVariantList &Params)
{
  Close();
  if (FConnection.Engine() == TAdoEngine::SQLite) {
    int rc = SQLITE_DONE;
    FSqlite = FConnection.TakeSqliteQuery(Sql, Params, rc);
    FSqliteText = Sql;
    FSqliteGeneration = FConnection.SqliteGeneration();
    // Named as Qt's driver names them.
    const int count = sqlite3_column_count(FSqlite);
    // The names are taken before ReadSqliteRow, which gives the statement back at once when the
    // result is empty.
    for (int i = 0; i < count; ++i)
      FNames << QString::fromUtf16(static_cast<const char16_t *>(sqlite3_column_name16(FSqlite, i)))
                    .remove(QLatin1Char('"'));
    FActive = true;
    FState = TState::Browse;
    FChanges.clear();
    FEof = rc != SQLITE_ROW;
    ReadSqliteRow();
    return;
  }
  // Kept as a lambda because it may run twice; each run takes a statement and binds the parameters
  // by position from 0.
  const auto run = [&] {
    FQuery = FConnection.TakeStatement(Sql, false);
    for (qsizetype i = 0; i < Params.size(); ++i)
      FQuery->bindValue(static_cast<int>(i), FConnection.BindValue(Params.at(i)));
    if (!FQuery->exec()) {
      // Copied first, since the reset destroys the query that holds the error.
      const QSqlError error = FQuery->lastError();
      FQuery.reset();
      FConnection.RaiseError(error, Sql.left(200));
    }
  };
  // Read before the first run: a retry makes sense only if the connection was already open. The
  // second run stands outside the try, so its failure goes to the caller and the dataset stays
  // closed.
  const bool wasOpen = FConnection.Connected();
  try {
    run();
  } catch (const EAdoError &e) {
    if (!wasOpen)
      throw;
    // A server that went away since the last statement is reached again, and the query runs once more.
    if (!FConnection.RecoverLostConnection(e))
      throw;
    run();
  }
  const QSqlRecord record = FQuery->record();
  for (int i = 0; i < record.count(); ++i)
    FNames << record.fieldName(i);
  FActive = true;
  FState = TState::Browse;
  FChanges.clear();
  FEof = !FQuery->next();
  ReadRow();
}

// Closing twice does no harm, since both handles are null after the first time. The update target
// and the columns to read are kept, so they still hold after the next Open.
void TAdoDataSet::Close()
{
  if (FQuery) {
    FQuery->finish();
    FQuery.reset();
  }
  if (FSqlite != nullptr) {
    FConnection.ReturnSqliteQuery(FSqliteText, FSqlite, FSqliteGeneration);
    FSqlite = nullptr;
    FSqliteText.clear();
  }
  FActive = false;
  FEof = true;
  FRow.clear();
  FNames.clear();
  FState = TState::Browse;
  FChanges.clear();
}

void TAdoDataSet::ReadRow()
{
  FRow.clear();
  if (FEof)
    return;
  // With five columns and {1, 3} to read, the row still has five entries and 0, 2 and 4 are null,
  // so indexes match FNames. Indexes out of range are skipped.
  if (!FColumnsToRead.empty()) {
    FRow.resize(FNames.size());
    for (const int i : FColumnsToRead)
      if (i >= 0 && i < FRow.size())
        FRow[i] = FQuery->value(i);
    return;
  }
  for (qsizetype i = 0; i < FNames.size(); ++i)
    FRow << FQuery->value(static_cast<int>(i));
}

void TAdoDataSet::ReadSqliteRow()
{
  if (FEof) {
    FRow.clear();
    // Done: the statement goes back now and holds no read transaction open meanwhile.
    FConnection.ReturnSqliteQuery(FSqliteText, FSqlite, FSqliteGeneration);
    // Nulled so that Close does not give the same statement back a second time.
    FSqlite = nullptr;
    FSqliteText.clear();
    return;
  }
  if (!FColumnsToRead.empty()) {
    // The columns not read stay null from the row before: a pass over a few columns of many
    // rows spent most of its time making and dropping the others' values.
    if (!FOthersNull || FRow.size() != FNames.size()) {
      FRow.clear();
      FRow.resize(FNames.size());
      FOthersNull = true;
    }
    for (const int i : FColumnsToRead)
      if (i >= 0 && i < FRow.size())
        FRow[i] = TAdoConnection::SqliteColumn(FSqlite, i);
    return;
  }
  FRow.clear();
  FRow.reserve(FNames.size());
  for (qsizetype i = 0; i < FNames.size(); ++i)
    FRow << TAdoConnection::SqliteColumn(FSqlite, static_cast<int>(i));
}

void TAdoDataSet::Next()
{
  if (!FActive || FEof)
    return;
  // Post in edit mode takes the key from the current row, so moving on with a change pending would
  // write it to another row.
  if (FState != TState::Browse)
    throw EAdoError(QStringLiteral("The dataset has unsaved changes."));
  if (FConnection.Engine() == TAdoEngine::SQLite) {
    FEof = FConnection.StepSqliteQuery(FSqlite, FSqliteGeneration) != SQLITE_ROW;
    ReadSqliteRow();
    return;
  }
  FEof = !FQuery->next();
  // next() returns false both at the end and on a failure; only the error tells them apart.
  if (FEof && FQuery->lastError().isValid())
    FConnection.RaiseError(FQuery->lastError(), QStringLiteral("reading rows"));
  ReadRow();
}

int TAdoDataSet::FieldCount() const { return static_cast<int>(FNames.size()); }

QString TAdoDataSet::FieldName(int Index) const { return FNames.value(Index); }

// When two columns share a name, as a join can give, the first one is found.
int TAdoDataSet::FieldIndex(const QString &Name) const
{
  for (qsizetype i = 0; i < FNames.size(); ++i)
    if (FNames.at(i).compare(Name, Qt::CaseInsensitive) == 0)
      return static_cast<int>(i);
  return -1;
}

QVariant TAdoDataSet::Field(int Index) const
{
  // FRow is empty when the dataset is closed or past its last row, so this one check covers those
  // cases too.
  if (Index < 0 || Index >= FRow.size())
    throw EAdoError(QStringLiteral("No current row or no column %1.").arg(Index));
  return FRow.at(Index);
}

QVariant TAdoDataSet::FieldByName(const QString &Name) const
{
  const int index = FieldIndex(Name);
  if (index < 0)
    throw EAdoError(QStringLiteral("Field '%1' not found.").arg(Name));
  return Field(index);
}

void TAdoDataSet::SetUpdateTarget(const QString &Table, const QString &KeyField)
{
  // Both names become part of the SQL text, where they cannot be bound as parameters. They are
  // checked before either is stored, so a refused target leaves the former one in place.
  if (!IsSafeIdentifier(Table) || !IsSafeIdentifier(KeyField))
    throw EAdoError(QStringLiteral("Invalid update target %1.%2").arg(Table, KeyField));
  FTable = Table;
  FKeyField = KeyField;
}

void TAdoDataSet::Edit()
{
  if (FTable.isEmpty())
    throw EAdoError(QStringLiteral("The dataset cannot be changed: no update target."));
  if (Eof())
    throw EAdoError(QStringLiteral("The dataset has no current row to edit."));
  // Post finds the row by the key value held in FRow, so the query must have selected that column.
  if (FieldIndex(FKeyField) < 0)
    throw EAdoError(QStringLiteral("The dataset does not read its key column %1.").arg(FKeyField));
  FState = TState::Edit;
  FChanges.clear();
}

void TAdoDataSet::Insert()
{
  if (FTable.isEmpty())
    throw EAdoError(QStringLiteral("The dataset cannot be changed: no update target."));
  FState = TState::Insert;
  FChanges.clear();
}

void TAdoDataSet::SetField(const QString &Name, const QVariant &Value)
{
  if (FState == TState::Browse)
    throw EAdoError(QStringLiteral("The dataset is not in edit or insert mode."));
  if (!IsSafeIdentifier(Name))
    throw EAdoError(QStringLiteral("Invalid field name %1").arg(Name));
  // Setting "Title" and then "title" leaves one entry with the later value, so the column is named
  // once in the statement.
  for (auto &change : FChanges)
    if (change.first.compare(Name, Qt::CaseInsensitive) == 0) {
      change.second = Value;
      return;
    }
  FChanges.append({Name, Value});
}

void TAdoDataSet::Post()
{
  if (FState == TState::Browse)
    return;
  const TAdoEngine engine = FConnection.Engine();
  QStringList names;
  QVariantList values;
  for (const auto &change : FChanges) {
    names << QuoteIdentifier(engine, change.first);
    values << change.second;
  }
  const QString table = QuoteIdentifier(engine, FTable);
  if (FState == TState::Edit) {
    if (!names.isEmpty()) {
      QStringList sets;
      for (const QString &name : names)
        sets << name + QStringLiteral(" = ?");
      // The key goes last to match the final placeholder: changing Title to B on key 7 binds B,
      // then 7. It is read from the row before the changes are copied in, so a changed key still
      // finds the old record.
      values << FieldByName(FKeyField);
      FConnection.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                              .arg(table, sets.join(QStringLiteral(", ")), QuoteIdentifier(engine, FKeyField)),
                          values);
      // Brings the row in memory up to date without a new query; changed columns that the query
      // did not select are passed over.
      for (const auto &change : FChanges) {
        const int index = FieldIndex(change.first);
        if (index >= 0 && index < FRow.size())
          FRow[index] = change.second;
      }
      // A change may have filled a column that is not being read. Clearing the flag makes
      // ReadSqliteRow rebuild the row, or that value would show up in the rows after it.
      FOthersNull = false;
    }
  } else {
    QString sql;
    if (names.isEmpty()) {
      // MySQL has no DEFAULT VALUES form, so empty lists stand in for it.
      sql = engine == TAdoEngine::MySQL ? QStringLiteral("INSERT INTO %1 () VALUES ()").arg(table)
                                        : QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
    } else {
      QStringList marks;
      for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
      sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    // Cleared first so that the id of an earlier insert cannot be taken for this one's.
    FConnection.SetLastInsertId({});
    FConnection.Execute(sql, values);
    FLastInsertKey = FConnection.LastInsertId();
  }
  // Not reached if Execute raises: the mode and the changes then remain, and the caller can Post
  // again or Cancel.
  FState = TState::Browse;
  FChanges.clear();
}

// SetField never touches FRow, so dropping the list is enough to undo an edit.
void TAdoDataSet::Cancel()
{
  FState = TState::Browse;
  FChanges.clear();
}

// ---- TAdoCommand ------------------------------------------------------------------------------

TAdoCommand::~TAdoCommand() = default;

int TAdoCommand::Execute() { return FConnection.Execute(CommandText, Parameters); }
