/*
 * Joins the table-qualified names of kColumns with commas on the first call; later calls return
 * the same string.
 */
#include "core/TrackQueryColumns.h"

const QString &TrackQueryColumns()
{
  static const QString text = [] {
    QString columns;
    for (const LumoraTrackQuery::TColumn &column : LumoraTrackQuery::kColumns) {
      if (!columns.isEmpty())
        columns += QLatin1String(", ");
      columns += QLatin1String(column.Table) + QLatin1Char('.') + QLatin1String(column.Column);
    }
    return columns;
  }();
  return text;
}
