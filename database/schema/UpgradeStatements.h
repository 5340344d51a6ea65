#pragma once

// The changes a schema upgrade is made of, each of them harmless to run again: every column,
// table, index and key is added or dropped only when it is (not) there yet. With them, the ways
// the upgrade writes many rows at once where every statement is a trip to the server (MySQL).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class TAdoConnection;

class TUpgradeStatements
{
public:
  // IndexesAfterUpgrade: on MySQL, the tables whose named indexes the caller makes itself.
  TUpgradeStatements(TAdoConnection &Connection, int DatabaseType, QStringList IndexesAfterUpgrade);

  TAdoConnection &Connection() const { return FConnection; }
  int DatabaseType() const { return FDatabaseType; }

  void Exec(const QString &Sql, const QVariantList &Params = {});
  // Sets Columns of the rows of Table whose KeyColumn holds a given key; each row of Rows holds the
  // values of Columns, then the key. One transaction (unless the caller runs one); on MySQL, where
  // every statement is a trip to the server, many rows go in one statement, and many such
  // statements of distinct keys outside a transaction of the caller's go to several connections at
  // once, a transaction each. With SkipFailures a row that cannot be written is passed over.
  void UpdateRows(const QString &Table, const QString &KeyColumn, const QStringList &Columns,
                  const QList<QVariantList> &Rows, bool SkipFailures = false);
  QString AddWord() const;
  bool HasColumn(const QString &Table, const QString &Column);
  bool HasTable(const QString &Table);
  bool HasIndex(const QString &Table, const QString &Index);
  bool HasForeignKey(const QString &Table, const QString &Name);
  void AddColumn(const QString &Table, const QString &Column, const QString &Definition);
  void DropColumn(const QString &Table, const QString &Column);
  void CreateTable(const QString &Table, const QString &Sql);
  void CreateIndex(const QString &Name, const QString &Table, const QString &Column);
  struct TNewIndex
  {
    QString Name, Table, Column;
  };
  // The missing ones of several indexes; on MySQL those of a table in one statement, which reads
  // the table once for all of them.
  void CreateIndexes(const QList<TNewIndex> &Indexes);
  // Whether the caller makes the named indexes of Table itself, after the upgrade.
  bool IndexLeftToCaller(const QString &Table) const;
  void DropIndex(const QString &Table, const QString &Name);
  void AddForeignKey(const QString &Table, const QString &Name, const QString &Definition);
  void DropForeignKey(const QString &Table, const QString &Name);
  void RenameColumn(const QString &Table, const QString &From, const QString &To, const QString &Definition);
  void JoinUpdate(const QString &Table, const QString &Join, const QString &Set, const QString &Where);
  // MySQL: runs Sql, whose "%1" stands for a condition on the key column Key of Table, over
  // consecutive ranges of the keys on several connections at once. For statements that write each
  // row from that row and from tables the statement does not write: the rows come out as one
  // statement over the whole table leaves them.
  void ExecOverKeyRanges(const QString &Table, const QString &Key, const QString &Sql);
  // Runs Work(connection, 0 .. Count - 1) on Count connections of its own at once; raises the first
  // failure once all are done.
  void OnConnectionsAtOnce(int Count, const std::function<void(TAdoConnection &, int)> &Work);
  // MySQL, when Allowed and outside a transaction: Aside on a connection of its own while Rest runs
  // here, for work that touches no row the other writes; else Aside, then Rest. Raises what either
  // raised once both are done.
  void RunAlongside(const std::function<void(TAdoConnection &)> &Aside, const std::function<void()> &Rest,
                    bool Allowed);
  QString KeyType() const;

private:
  TAdoConnection &FConnection;
  int FDatabaseType;
  QStringList FIndexesAfterUpgrade;
};
