#include "database/PlannerStatistics.h"

#include "core/journal/LoggerUnit.h"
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
        Connection.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"))
                .toInt() > 0 &&
        Connection.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM sqlite_stat1 LIMIT 1)")).toInt() >
            0;
    Connection.ExecuteScalar(known ? QStringLiteral("PRAGMA optimize") : QStringLiteral("ANALYZE"));
    // A bounded analysis counts the rows of each value among the first few hundred: for the
    // indexes of a few values (the volumes, the rows that are no sub-track) it takes each value
    // for a few hundred rows, and the planner then sorts a whole volume or the whole collection
    // before a track list's first row instead of reading it in the list's order. These two are
    // counted whole, in a few milliseconds per 100,000 tracks.
    Connection.ExecuteScalar(QStringLiteral("PRAGMA analysis_limit = 0"));
    for (const char *index : {"idx_FK_tblDetail_tblVolumes", "idx_tbldetail_parent_detail_id"})
      if (Connection
              .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                             {QLatin1String(index)})
              .toInt() > 0)
        Connection.ExecuteScalar(QStringLiteral("ANALYZE %1").arg(QLatin1String(index)));
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Planner statistics not updated: %1").arg(QString::fromUtf8(e.what())), llWarning);
  }
}
