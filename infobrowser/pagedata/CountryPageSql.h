#pragma once

// The statements of the country page: the country's share of the tracks, its artists, five
// sample artists and its labels. Each returns the statement with its bound values for the page to
// run on its own connection (so that the page's statement log sees it); statements with a row
// limit take the database type that words it.

#include "database/DatabaseSqlHelpers.h"

namespace CountryPageSql {

// The track links of the artists of the country named Country.
TSqlCondition TrackCount(const QString &Country);
// (name, id, total items) of the artists of the country, fewest items first.
TSqlCondition Artists(qint64 CountryId);
// (id, name, picture) of the country's five artists with the most items.
TSqlCondition SampleArtists(int DatabaseType, qint64 CountryId);
// (name, tracks) of the labels of the country, most tracks first.
TSqlCondition Publishers(qint64 CountryId);

} // namespace CountryPageSql
