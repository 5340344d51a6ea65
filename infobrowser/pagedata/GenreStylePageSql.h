#pragma once

// The statements of the genre style page, and those of the featured genre and the definition that
// the style and category pages share: the style with its category, its genres, its highlight
// albums. Each returns the statement with its bound values for the page to run on its own
// connection (so that the page's statement log sees it); statements with a row limit take the
// database type that words it.

#include "database/DatabaseSqlHelpers.h"

namespace GenreStylePageSql {

// ---- Shared by the style and category pages
// The stored definition of the style or category Id.
TSqlCondition Definition(qint64 Id);
// The picture of the album.
TSqlCondition AlbumPicture(const QVariant &AlbumId);
// The name of the genre.
TSqlCondition GenreName(qint64 GenreId);
// (id, name, rating, artist) of the five best-rated albums holding a track of Genre.
TSqlCondition FeaturedAlbums(int DatabaseType, const QString &Genre);

// ---- The style page
// (name, category name, category id) of the style.
TSqlCondition Style(qint64 StyleId);
// (id, name) of the style's genres that have a track.
TSqlCondition Genres(qint64 StyleId);
// (rating, id, name, year, genre, artist) of the five best-rated albums of the style, the style id
// bound by the highlight writer, which also words the row limit.
QString HighlightAlbums();

} // namespace GenreStylePageSql
