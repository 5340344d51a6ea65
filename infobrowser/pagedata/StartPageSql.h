#pragma once

// The statements of the start page: the ids an artist, an album and a genre of today are drawn
// from, each pick's own row, and the most played tracks of each. Each returns the statement with
// its bound values; the page runs it on its own connection, so that the page's statement log sees
// it. Statements with a row limit or a form of one server take the database type.

#include "database/DatabaseSqlHelpers.h"

#include <QList>

namespace StartPageSql {

// (id) statements a section's (0 the artist, 1 the album, 2 the genre) pick is drawn from, in the order they are asked: those with a
// picture or a definition first, then well-filled ones to top them up.
QList<TSqlCondition> Candidates(int Section);

// (country, name, picture, formed, disbanded, is an artist) of the artist.
TSqlCondition Artist(int ArtistId);
// The number of albums whose album artist is Name.
TSqlCondition AlbumCount(const QString &Name);
// (name, artist, picture, tracks, length, release type, release year, CDs, average rating, id,
// label) of the album.
TSqlCondition Album(int AlbumId);
// (artist id) of the artists named Name, the first id first.
TSqlCondition ArtistIds(const QString &Name);
// (name, definition) of the genre.
TSqlCondition Genre(int GenreId);

// The most played tracks of the artist (5), the album (5) or the genre (10): (plays, artist,
// title, rating, path, file name, track id, artist id), one row per artist link, most plays first.
TSqlCondition ArtistMostPlayed(int DatabaseType, int ArtistId);
TSqlCondition AlbumMostPlayed(int DatabaseType, int AlbumId);
TSqlCondition GenreMostPlayed(int DatabaseType, const QString &Genre);

} // namespace StartPageSql
