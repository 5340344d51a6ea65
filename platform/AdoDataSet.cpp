#include "platform/AdoDataSet.h"

#include <QSqlError>
#include <QSqlField>

TAdoDataSet::TAdoDataSet(TAdoConnection &Connection) : FConnection(Connection) {}

TAdoDataSet::~TAdoDataSet()
{
  Close();
}

void TAdoDataSet::Open(const QString &Sql, const QVariantList &Params)
{
  Close();
  FQuery = FConnection.TakeStatement(Sql, false);
  for (qsizetype i = 0; i < Params.size(); ++i)
    FQuery->bindValue(static_cast<int>(i), FConnection.BindValue(Params.at(i)));
  if (!FQuery->exec()) {
    const QSqlError error = FQuery->lastError();
    FQuery.reset();
    FConnection.RaiseError(error, Sql.left(200));
  }
  FRecord = FQuery->record();
  FActive = true;
  FState = TState::Browse;
  FChanges.clear();
  FEof = !FQuery->next();
  ReadRow();
}

void TAdoDataSet::Close()
{
  if (FQuery) {
    FQuery->finish();
    FQuery.reset();
  }
  FActive = false;
  FEof = true;
  FRow.clear();
  FRecord = QSqlRecord();
  FState = TState::Browse;
  FChanges.clear();
}

void TAdoDataSet::ReadRow()
{
  FRow.clear();
  if (FEof)
    return;
  for (int i = 0; i < FRecord.count(); ++i)
    FRow << FQuery->value(i);
}

void TAdoDataSet::Next()
{
  if (!FActive || FEof)
    return;
  if (FState != TState::Browse)
    throw EAdoError(QStringLiteral("The dataset has unsaved changes."));
  FEof = !FQuery->next();
  if (FEof && FQuery->lastError().isValid())
    FConnection.RaiseError(FQuery->lastError(), QStringLiteral("reading rows"));
  ReadRow();
}

int TAdoDataSet::FieldCount() const
{
  return FRecord.count();
}

QString TAdoDataSet::FieldName(int Index) const
{
  return FRecord.fieldName(Index);
}

int TAdoDataSet::FieldIndex(const QString &Name) const
{
  for (int i = 0; i < FRecord.count(); ++i)
    if (FRecord.fieldName(i).compare(Name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QVariant TAdoDataSet::Field(int Index) const
{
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
      values << FieldByName(FKeyField);
      FConnection.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                            .arg(table, sets.join(QStringLiteral(", ")), QuoteIdentifier(engine, FKeyField)),
                          values);
      for (const auto &change : FChanges) {
        const int index = FieldIndex(change.first);
        if (index >= 0 && index < FRow.size())
          FRow[index] = change.second;
      }
    }
  } else {
    QString sql;
    if (names.isEmpty()) {
      sql = engine == TAdoEngine::MySQL ? QStringLiteral("INSERT INTO %1 () VALUES ()").arg(table)
                                        : QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
    } else {
      QStringList marks;
      for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
      sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    FConnection.SetLastInsertId({});
    FConnection.Execute(sql, values);
    FLastInsertKey = FConnection.LastInsertId();
  }
  FState = TState::Browse;
  FChanges.clear();
}

void TAdoDataSet::Cancel()
{
  FState = TState::Browse;
  FChanges.clear();
}

// ---- TAdoCommand ------------------------------------------------------------------------------

TAdoCommand::~TAdoCommand() = default;

int TAdoCommand::Execute()
{
  return FConnection.Execute(CommandText, Parameters);
}
