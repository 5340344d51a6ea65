#pragma once

// The statements that fill a track list from the database: the track columns of the tracks a
// condition takes, with the joins that the condition names, and a filter joined to a view's
// condition. The condition's values travel with it.

#include "database/DatabaseSqlHelpers.h"

#include <QString>

namespace TrackListSql {

// "SELECT " (Distinct: "SELECT DISTINCT ") and the track list's columns.
QString Columns(bool Distinct);
// Whether Condition is a whole statement of its own (the query builder's, a smart playlist's)
// rather than a condition.
bool IsWholeStatement(const TSqlCondition &Condition);
// Condition "AND (" Filter ")", or Filter alone in parentheses when there is no Condition; an
// empty Filter leaves Condition as it is.
TSqlCondition WithFilter(const TSqlCondition &Condition, const TSqlCondition &Filter);
// The track columns of the tracks Condition takes (every track without one), with the joins
// that Condition and the columns name, in the order OrderBy (empty: the settings' sort order).
TSqlCondition TrackQuery(bool Distinct, const TSqlCondition &Condition, const QString &OrderBy);
// The track columns of the tracks Where takes, with the joins that Where names, unordered.
TSqlCondition TracksWhere(const TSqlCondition &Where);

// The orders of the track list, each with a blank and "ORDER BY" in front: an album's or a node's
// tracks by disc and number, an artist's by artist first, a playlist's in its entries' order.
QString DiscAndTrackOrder();
QString ArtistOrder();
QString PlaylistEntryOrder();

} // namespace TrackListSql
