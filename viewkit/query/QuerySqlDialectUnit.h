#pragma once

// How the conditions of a query are written for the engine of the open collection database:
// date expressions, the LIKE escape clause and text literals. Conditions stay SQL text because
// they travel to other queries; every text value becomes a literal here and nowhere else.

#include <QString>

class QSqlDriver;

struct TQueryDialect
{
  int DatabaseType = 1; // 1 the SQLite file database, 2 SQL Server, 3 MySQL/MariaDB
  int DayOffset = 0;    // the program's day number minus the database's for the same moment
  // The open connection's driver, which knows the engine's quoting rules; without one the
  // engine's own rule is applied (for texts rendered with no database open).
  const QSqlDriver *Driver = nullptr;

  QString TextLiteral(const QString &Value) const;
  // A LIKE comparison of Column with the pattern Prefix + Value + Suffix, where Value matches
  // itself only; Negate writes NOT LIKE.
  QString LikeComparison(const QString &Column, const QString &Prefix, const QString &Value, const QString &Suffix,
                         bool Negate) const;
  QString DayExpression(const QString &Column) const;
  QString WeekdayExpression(const QString &Column) const;
  QString HourExpression(const QString &Column) const;

  // The dialect conditions render with on this thread: the innermost TQueryDialectScope, else
  // the process default, else the session's database type.
  static TQueryDialect Current();
  // Set when a collection database opens (its type and day offset, no driver: the main
  // connection's driver belongs to the main thread).
  static void SetDefault(const TQueryDialect &Dialect);
};

// Renders the conditions of this thread with another dialect while it lives.
class TQueryDialectScope
{
public:
  explicit TQueryDialectScope(const TQueryDialect &Dialect);
  ~TQueryDialectScope();
  TQueryDialectScope(const TQueryDialectScope &) = delete;
  TQueryDialectScope &operator=(const TQueryDialectScope &) = delete;

private:
  const TQueryDialect *FPrevious;
  TQueryDialect FDialect;
};
