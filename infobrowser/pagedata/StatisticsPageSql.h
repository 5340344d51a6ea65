#pragma once

// The statements of the statistics page: the most played tracks and their first artist link, the
// collection's totals, the leading labels, genres, artists and countries, the recently added
// albums, the years, and the genres and artists with the best average rating. Each returns the
// statement with its bound values; the page runs it on its own connection, so that the page's
// statement log sees it. Statements with a row limit or a form of one server take the database
// type.

#include "database/DatabaseSqlHelpers.h"

namespace StatisticsPageSql {

// ---- Most played
// (plays, id, artist, title, rating, path, file name) of the Count most played top-level tracks;
// LinkedOnly: of those with an artist link alone.
TSqlCondition MostPlayedTracks(int DatabaseType, int Count, bool LinkedOnly);
// (artist id) of a track's artist links, the first link first.
TSqlCondition ArtistLinks(const QVariant &DetailId);

// ---- Totals, one number each
TSqlCondition TotalLength();
TSqlCondition TotalTracks();
TSqlCondition TotalArtists();
TSqlCondition TotalAlbums();
TSqlCondition TotalGenres();
TSqlCondition TotalPublishers();

// ---- Top lists of five: (count, name), the countries (name, count)
TSqlCondition TopPublishers(int DatabaseType);
TSqlCondition TopGenres(int DatabaseType);
TSqlCondition TopArtists(int DatabaseType);
TSqlCondition TopCountries(int DatabaseType);

// (name, artist, tracks, length, id) of the five albums added last that were not downloaded.
TSqlCondition RecentlyAddedAlbums(int DatabaseType);
// The latest date a track of the album was added.
TSqlCondition AlbumAddedDate(const QVariant &AlbumId);
// (count, year) of the tracks' release years above 0.
TSqlCondition TrackYears();

// ---- Favourites: the five best average ratings over at least five rated tracks
// (genre, average, plays, rated tracks).
TSqlCondition FavouriteGenres(int DatabaseType);
// (artist, artist id, average, plays, rated tracks) over every artist link.
TSqlCondition FavouriteArtists(int DatabaseType);
// The same over the links whose artist text lies from From (none: from the start, NULL texts
// included) to below Below (none: to the end).
TSqlCondition FavouriteArtistsBetween(int DatabaseType, const QVariant &From, const QVariant &Below);
// The number of artists with a name.
TSqlCondition NamedArtistCount();
// The names that cut Named named artists into Ranges equal shares, in name order: Ranges - 1
// columns of one row.
TSqlCondition ArtistRangeBounds(qint64 Named, int Ranges);

} // namespace StatisticsPageSql
