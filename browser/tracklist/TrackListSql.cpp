/*
 * Joins the column list, FROM clause, WHERE and order into one TSqlCondition, so that the text and
 * its values stay together. The joins are worked out from the condition's text, so a condition has
 * to be complete before a query is built on it: WithFilter goes first, then TrackQuery or
 * TracksWhere takes its result. Callers hand over the order as ready text.
 */
#include "browser/tracklist/TrackListSql.h"

#include "core/TrackQueryColumns.h"
#include "viewkit/ColumnTranslatorUnit.h"

namespace TrackListSql {

QString Columns(bool Distinct)
{
  return (Distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ")) + TrackQueryColumns();
}

bool IsWholeStatement(const TSqlCondition &Condition)
{
  // Leading blanks and case don't matter, so "  select ..." counts as a statement too.
  return Condition.Text().trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

TSqlCondition WithFilter(const TSqlCondition &Condition, const TSqlCondition &Filter)
{
  if (Filter.IsEmpty())
    return Condition;
  // The parentheses keep an OR inside Filter together: a=1 with the filter b=2 OR c=3 gives a=1
  // AND (b=2 OR c=3).
  return Condition.IsEmpty() ? QStringLiteral(" (") + Filter + QStringLiteral(") ")
                             : Condition + QStringLiteral(" AND (") + Filter + QStringLiteral(") ");
}

TSqlCondition TrackQuery(bool Distinct, const TSqlCondition &Condition, const QString &OrderBy)
{
  const QString columns = Columns(Distinct);
  QString from;
  // The columns are scanned along with the condition, because a column may need a join that the
  // condition doesn't name.
  TDatabaseFromHelper::BuildFromClause(Condition.Text() + QLatin1Char(' ') + columns, true, from);
  TSqlCondition sql(columns + QLatin1Char(' ') + from);
  if (!Condition.IsEmpty())
    sql += QStringLiteral(" WHERE ") + Condition;
  // Appended without a separator, so OrderBy has to bring its own leading blank.
  if (!OrderBy.isEmpty())
    return sql + OrderBy;
  QString order;
  TDatabaseSortHelper::BuildOrderBy(order);
  return sql + order;
}

TSqlCondition TracksWhere(const TSqlCondition &Where)
{
  QString from;
  TDatabaseFromHelper::BuildFromClause(Where.Text(), true, from);
  return TSqlCondition(Columns(false) + QLatin1Char(' ') + from + QStringLiteral(" WHERE ")) + Where;
}

QString DiscAndTrackOrder()
{
  return QStringLiteral(" ORDER BY tblDetail.current_cd, tblDetail.current_track, tblDetail.path, tblDetail.filename");
}

QString ArtistOrder()
{
  return QStringLiteral(
      " ORDER BY tblDetail.Artist, tblDetail.current_cd, tblDetail.current_track, tblDetail.path, tblDetail.filename");
}

QString PlaylistEntryOrder() { return QStringLiteral(" ORDER BY tblEntries.order_id"); }

} // namespace TrackListSql
