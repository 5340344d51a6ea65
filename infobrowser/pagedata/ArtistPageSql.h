#pragma once

// The statements of the artist page: the artist's genres, active years, details and labels, the
// discography, remixes, appearances, relations and album pictures. Each returns the statement
// with its bound values for the page to run on its own connection (so that the page's statement
// log sees it); statements worded per engine take the database type.

#include "database/DatabaseSqlHelpers.h"

namespace ArtistPageSql {

// The genres of the tracks of the artist named Name.
TSqlCondition Genres(const QString &Name);
// (id, biography, country, picture, web page, formed, disbanded, formed date, disbanded date,
// born name, is an artist) of the artist row named Name.
TSqlCondition Details(const QString &Name);
// The publishers of the artist's tracks.
TSqlCondition Labels(const QString &Name);
// (id, name, year, release type, label, items, rating, whether a track carries the label) of the
// artist's albums, newest first.
TSqlCondition Discography(const QString &Name);
// The tracks whose remix text holds Name, with their artists and the subtracks' ids: album,
// album id, year, label, rating, title, artist, artist id, track id, path, file name, number,
// remix, subtrack id.
TSqlCondition Remixes(int DatabaseType, const QString &Name);
// The tracks the artist appears on as the first artist on other artists' albums, or with
// Secondary as a further artist anywhere: album, album id, year, label, rating, title, track id,
// path, file name, then the subtrack's artist, title, number and id when found on a subtrack.
TSqlCondition Appearances(const QString &Name, bool Secondary);
// (artist, relation type, artist id, whether the artist has a track) of the relations stored on
// the artist, or with Mirrored of those stored on the other artists naming it.
TSqlCondition Relations(const QString &Name, bool Mirrored);
// (id, name, picture) of the artist's five newest albums with a picture.
TSqlCondition AlbumPictures(int DatabaseType, const QString &Name);

} // namespace ArtistPageSql
