#pragma once

// The statements of the album page: the album's name and picture, its facts, its review and its
// track list with the subtracks. Each returns the statement with its bound values for the page
// to run (the page's own statements on its connection, so that its statement log sees them).

#include "database/DatabaseSqlHelpers.h"

namespace AlbumPageSql {

// (name, artist, whether the artist has a track, picture, picture path) of the album.
TSqlCondition Album(int AlbumId);
// (year, label, length, rating, release type, largest catalogue number) of an album with tracks.
TSqlCondition Facts(int AlbumId);
// The album's review.
TSqlCondition Review(int AlbumId);
// The album's top-level tracks by disc, number and file name: disc, path, file name, number,
// artist, title, subtitle, remix, length, genre, release year, recording year, publisher,
// rating, id, mix flag, disc subtitle.
TSqlCondition Tracks(int AlbumId);
// The subtracks of the track by number: number, artist, title, subtitle, remix, length, genre,
// release year, rating, id.
TSqlCondition Subtracks(const QVariant &TrackId);

} // namespace AlbumPageSql
