#pragma once

// The statements of the genre page: the genre's share of the tracks, its active years, its
// definition, its artists, five sample artists and the genres of its style. Each returns the
// statement with its bound values for the page to run on its own connection (so that the page's
// statement log sees it); statements with a row limit take the database type that words it.

#include "database/DatabaseSqlHelpers.h"

namespace GenrePageSql {

// The tracks of Genre.
TSqlCondition TrackCount(const QString &Genre);
// The tracks whose years make the active years: the FROM and the WHERE of the years' statement.
QString ActiveYearsFrom();
TSqlCondition ActiveYearsWhere(const QString &Genre);
// The stored definition of Genre.
TSqlCondition Definition(const QString &Genre);
// (count, artist, artist id) of the artists of Genre's tracks, most tracks first, at most 2000.
TSqlCondition Artists(int DatabaseType, const QString &Genre);
// (id, name, picture) of the five artists with the most tracks of Genre.
TSqlCondition SampleArtists(int DatabaseType, const QString &Genre);
// (name, id) of the other genres of Genre's style.
TSqlCondition RelatedGenres(const QString &Genre);

} // namespace GenrePageSql
