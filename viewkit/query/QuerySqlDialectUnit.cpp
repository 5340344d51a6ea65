/*
 * Renders text literals, LIKE comparisons and date parts as SQL for the engine named by
 * DatabaseType. Callers get their dialect from Current, which looks at this thread's innermost
 * scope, then at the shared default, then at the session. The scope pointer is per thread and
 * needs no lock; the default is shared by all threads and is used under a mutex.
 */
#include "viewkit/query/QuerySqlDialectUnit.h"

#include "core/app/LumoraSessionUnit.h"
#include "database/DatabaseSqlHelpers.h"

#include <QMutex>
#include <QSqlDriver>
#include <QSqlField>

namespace {

thread_local const TQueryDialect *tCurrent = nullptr;

QMutex &defaultLock()
{
  static QMutex lock;
  return lock;
}

TQueryDialect &defaultDialect()
{
  static TQueryDialect dialect;
  return dialect;
}

// Guarded by defaultLock(), like the dialect it describes.
bool defaultSet = false;

} // namespace

// Without a driver, it's becomes 'it''s'. Type 3 doubles backslashes as well, since MySQL by
// default reads them as escapes inside a literal.
QString TQueryDialect::TextLiteral(const QString &Value) const
{
  if (Driver) {
    QSqlField field(QStringLiteral("v"), QMetaType(QMetaType::QString));
    field.setValue(Value);
    return Driver->formatValue(field);
  }
  QString text = Value;
  text.replace(QLatin1Char('\''), QLatin1String("''"));
  if (DatabaseType == 3)
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString TQueryDialect::LikeComparison(const QString &Column, const QString &Prefix, const QString &Value,
                                      const QString &Suffix, bool Negate) const
{
  // Only Value is escaped, so wildcards in Prefix and Suffix keep their effect; quoting follows as
  // a second step over the whole pattern.
  const QString pattern = Prefix + EscapeLikeLiteral(Value) + Suffix;
  // One arg() call fills all four places in a single pass, so a %1 inside the searched text is not
  // taken for a placeholder.
  return QStringLiteral("(%1 %2 %3%4) ")
      .arg(Column, Negate ? QLatin1String("NOT LIKE") : QLatin1String("LIKE"), TextLiteral(pattern),
           QLatin1String(kLikeEscapeClause));
}

QString TQueryDialect::DayExpression(const QString &Column) const
{
  switch (DatabaseType) {
  case 2: return QStringLiteral("Cast(Convert(Float, %1) AS INT)").arg(Column);
  case 3: return QStringLiteral("datediff(%1, '1899-12-30')").arg(Column);
  default: return QStringLiteral("CAST(%1 AS INTEGER)").arg(Column);
  }
}

// SQLite: the column holds day numbers since 30 December 1899, the Julian day of that midnight
// being 2415018.5; strftime's weekday counts from 0 Sunday.
QString TQueryDialect::WeekdayExpression(const QString &Column) const
{
  switch (DatabaseType) {
  case 2: return QStringLiteral("DATEPART(WEEKDAY, %1)").arg(Column);
  case 3: return QStringLiteral("Weekday(%1)").arg(Column);
  default: return QStringLiteral("CAST(strftime('%w', %1 + 2415018.5) AS INTEGER)").arg(Column);
  }
}

// In the default branch a column value of 0.25 is six in the morning: strftime gives 06 and the
// cast makes it 6.
QString TQueryDialect::HourExpression(const QString &Column) const
{
  switch (DatabaseType) {
  case 2: return QStringLiteral("DATEPART(HOUR, %1)").arg(Column);
  case 3: return QStringLiteral("Hour(%1)").arg(Column);
  default: return QStringLiteral("CAST(strftime('%H', %1 + 2415018.5) AS INTEGER)").arg(Column);
  }
}

TQueryDialect TQueryDialect::Current()
{
  if (tCurrent)
    return *tCurrent;
  QMutexLocker lock(&defaultLock());
  if (defaultSet)
    return defaultDialect();
  // Until the opening database sets its dialect, the session's engine decides the quoting rules.
  TQueryDialect dialect;
  // A session type of 0 leaves the preset type 1 in force.
  if (const int type = TLumoraSession::GetSession()->DatabaseType(); type != 0)
    dialect.DatabaseType = type;
  return dialect;
}

void TQueryDialect::SetDefault(const TQueryDialect &Dialect)
{
  QMutexLocker lock(&defaultLock());
  defaultDialect() = Dialect;
  defaultDialect().Driver = nullptr;
  defaultSet = true;
}

// Points the thread at its own copy, so the caller's dialect may go away, but a Driver in it must
// outlive the scope. Scopes must end in reverse order on the thread that made them, as each
// restores the pointer it found.
TQueryDialectScope::TQueryDialectScope(const TQueryDialect &Dialect) : FPrevious(tCurrent), FDialect(Dialect)
{
  tCurrent = &FDialect;
}

TQueryDialectScope::~TQueryDialectScope() { tCurrent = FPrevious; }
