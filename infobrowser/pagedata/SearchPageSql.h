#pragma once

// The statements of the search page: the artists, albums, genres, labels, countries and track
// titles whose names match the bound pattern, and every year of the collection. Each returns the
// statement with its bound values for the page to run on its own connection (so that the page's
// statement log sees it). The LIKE is worded for the database type; with SortOrder the names are
// read and ordered by their sort forms.

#include "database/DatabaseSqlHelpers.h"

namespace SearchPageSql {

// The bound pattern of SearchText: "%" and "_" keep their meaning, every other character matches
// itself.
QString Pattern(int DatabaseType, const QString &SearchText);

// (id, name, tracks, country, formed, disbanded, has picture, has biography) of the artists.
TSqlCondition Artists(int DatabaseType, bool SortOrder, const QString &Pattern);
// (id, name, artist, items, length, release type, rating, label) of the albums with tracks.
TSqlCondition Albums(int DatabaseType, bool SortOrder, const QString &Pattern);
// (id, name, artist, release type, label) of the albums without tracks.
TSqlCondition UnavailableAlbums(int DatabaseType, bool SortOrder, const QString &Pattern);
// (name, style id, style, category id, category, tracks) of the genres of the tracks.
TSqlCondition Genres(int DatabaseType, const QString &Pattern);
// (name, country, albums) of the publishers of the tracks.
TSqlCondition Labels(int DatabaseType, const QString &Pattern);
// The names of the labels no track is published by.
TSqlCondition UnavailableLabels(int DatabaseType, const QString &Pattern);
// (name, id, artists) of the countries.
TSqlCondition Countries(int DatabaseType, const QString &Pattern);
// Every release and recording year of the tracks, in order.
TSqlCondition Years();
// The top-level tracks whose title or a subtrack's title matches, a row per subtrack: id, artist,
// title, album, recording year, release year, length, rating, publisher, the subtrack's id,
// artist, title, recording year, length, rating and publisher, then the track's path and file.
TSqlCondition Tracks(int DatabaseType, bool SortOrder, const QString &Pattern);

} // namespace SearchPageSql
