#pragma once

// The statements of the label page: the label's profile, its albums, five sample albums and the
// artists of its tracks. Each returns the statement with its bound values for the page to run on
// its own connection (so that the page's statement log sees it); statements with a row limit
// take the database type that words it.

#include "database/DatabaseSqlHelpers.h"

namespace PublisherPageSql {

// (profile, web page, country, picture, picture path, id) of the label row named Label.
TSqlCondition Profile(const QString &Label);
// (name, artist, year, rating, id, tracks, release type, whether the artist has a track) of the
// albums of the label or holding a track of it.
TSqlCondition Albums(const QString &Label);
// (id, name, picture, artist) of five albums of the label.
TSqlCondition SampleAlbums(int DatabaseType, const QString &Label);
// (count, artist, artist id) of the artists of the label's tracks, most tracks first, at most 2000.
TSqlCondition Artists(int DatabaseType, const QString &Label);

} // namespace PublisherPageSql
