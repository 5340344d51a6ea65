#include "database/PlannerStatistics.h"

#include "core/LoggerUnit.h"
#include "platform/AdoConnection.h"

#include <exception>

void KeepPlannerStatistics(TAdoConnection &Connection) noexcept
{
  try {
    if (Connection.Engine() != TAdoEngine::SQLite || !Connection.Connected())
      return;
    // The limit keeps each ANALYZE to a few hundred rows per index, so that a collection of any
    // size is done in a fraction of a second.
    Connection.ExecuteScalar(QStringLiteral("PRAGMA analysis_limit = 400"));
    // A database without statistics (new, or analysed while it was empty) is analysed whole:
    // "PRAGMA optimize" of older SQLite versions looks only at the tables this connection has read.
    const bool known =
      Connection.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")).toInt() > 0 &&
      Connection.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM sqlite_stat1 LIMIT 1)")).toInt() > 0;
    Connection.ExecuteScalar(known ? QStringLiteral("PRAGMA optimize") : QStringLiteral("ANALYZE"));
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Planner statistics not updated: %1").arg(QString::fromUtf8(e.what())), llWarning);
  }
}
