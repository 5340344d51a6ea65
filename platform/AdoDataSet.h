#pragma once

// Datasets and commands over a TAdoConnection.
//
// TAdoDataSet reads forward only. The few rows that are changed through a dataset are written by
// explicit statements on the row's key: SetUpdateTarget names the table and its key column, Edit
// or Insert starts a change, SetField records values and Post writes them (UPDATE ... WHERE key = ?
// or INSERT; after an insert the new key is in LastInsertKey).

#include "platform/AdoConnection.h"

#include <QVariantMap>

#include <memory>
#include <vector>

class TAdoDataSet
{
public:
  explicit TAdoDataSet(TAdoConnection &Connection);
  ~TAdoDataSet();
  TAdoDataSet(const TAdoDataSet &) = delete;
  TAdoDataSet &operator=(const TAdoDataSet &) = delete;

  TAdoConnection &Connection() { return FConnection; }

  // Only these columns are converted into values on each row (the others read as null), for
  // statements of many columns of which a pass needs a few. Empty: every column. Set before Open (or later: from the next row).
  void SetColumnsToRead(std::vector<int> Columns)
  {
    FColumnsToRead = std::move(Columns);
    FOthersNull = false;
  }
  // Runs the query and stands on its first row. Raises EAdoError.
  void Open(const QString &Sql, const QVariantList &Params = {});
  void Close();
  bool Active() const { return FActive; }
  bool Eof() const { return !FActive || FEof; }
  void Next();

  int FieldCount() const;
  QString FieldName(int Index) const;
  int FieldIndex(const QString &Name) const; // case-insensitive; -1 when missing
  QVariant Field(int Index) const;
  // Raises EAdoError when the dataset has no such column.
  QVariant FieldByName(const QString &Name) const;
  QString AsString(const QString &Name) const { return FieldByName(Name).toString(); }
  int AsInteger(const QString &Name) const { return FieldByName(Name).toInt(); }
  bool IsNull(const QString &Name) const { return FieldByName(Name).isNull(); }
  QDateTime AsDateTime(const QString &Name) const { return AdoValueToDateTime(FieldByName(Name)); }

  // Changing rows.
  void SetUpdateTarget(const QString &Table, const QString &KeyField);
  void Edit();   // the current row
  void Insert(); // a new row (also on an empty dataset)
  void SetField(const QString &Name, const QVariant &Value);
  void Post();
  void Cancel();
  QVariant LastInsertKey() const { return FLastInsertKey; }

private:
  void ReadRow();
  void ReadSqliteRow();

  enum class TState { Browse, Edit, Insert };
  TAdoConnection &FConnection;
  std::unique_ptr<QSqlQuery> FQuery;
  // The file database: a statement taken from the connection, its text and the open it belongs to.
  sqlite3_stmt *FSqlite = nullptr;
  QString FSqliteText;
  quint64 FSqliteGeneration = 0;
  QStringList FNames;
  QVariantList FRow;
  std::vector<int> FColumnsToRead;
  // FRow holds nulls in every column not in FColumnsToRead.
  bool FOthersNull = false;
  bool FActive = false;
  bool FEof = true;
  QString FTable;
  QString FKeyField;
  TState FState = TState::Browse;
  QList<QPair<QString, QVariant>> FChanges;
  QVariant FLastInsertKey;
};

// A statement that returns no records; its statement stays prepared in the connection's cache.
class TAdoCommand
{
public:
  explicit TAdoCommand(TAdoConnection &Connection) : FConnection(Connection) {}
  ~TAdoCommand();
  TAdoCommand(const TAdoCommand &) = delete;
  TAdoCommand &operator=(const TAdoCommand &) = delete;
  TAdoConnection &Connection() { return FConnection; }

  QString CommandText;
  QVariantList Parameters;

  // Returns the number of rows affected. Raises EAdoError.
  int Execute();
  int Execute(const QString &Sql, const QVariantList &Params = {})
  {
    CommandText = Sql;
    Parameters = Params;
    return Execute();
  }

private:
  TAdoConnection &FConnection;
};
