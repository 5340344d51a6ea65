#pragma once

// The statements of the year page: the year's share of the tracks, the artists who recorded or
// released in it, the artists formed or disbanded in it and its sample albums. Each returns the
// statement with its bound values; the page runs it on its own connection, so that the page's
// statement log sees it. Statements with a row limit take the database type that words it.

#include "database/DatabaseSqlHelpers.h"

namespace YearPageSql {

// The tracks released in Year.
TSqlCondition TrackCount(int Year);
// Every track: the share of a key that is no year.
TSqlCondition AllTracksCount();
// (count, artist, artist id) of the artists of the tracks recorded or released in Year, most
// tracks first, at most 2000.
TSqlCondition Artists(int DatabaseType, int Year);
// (name, id) of the artists formed in Year, or with Disbanded those disbanded in it.
TSqlCondition ArtistsFormedOrDisbanded(bool Disbanded, int Year);
// (id, name, picture, artist) of five albums released in Year.
TSqlCondition SampleAlbums(int DatabaseType, int Year);

} // namespace YearPageSql
