#pragma once

// The statements of the genre category page: the category's name, its styles with the genres
// that tracks use, and its highlight albums. The page runs each on its own connection, so that the
// page's statement log sees it. The statement with a row limit takes the database type.

#include "database/DatabaseSqlHelpers.h"

namespace GenreCategoryPageSql {

// The category's name.
TSqlCondition CategoryName(qint64 CategoryId);
// (style id, style, genre id, genre) of the category's styles and their genres that tracks use,
// by style and genre name.
TSqlCondition StyleGenres(qint64 CategoryId);
// (average rating, album id, name, release year, genre, artist) of five albums of the category's
// genres, best rated first.
TSqlCondition HighlightAlbums(int DatabaseType, qint64 CategoryId);

} // namespace GenreCategoryPageSql
