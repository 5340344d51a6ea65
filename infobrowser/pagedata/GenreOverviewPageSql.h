#pragma once

// The statements of the genre overview: the genres that tracks use under their styles and
// categories, and the genres of no style. The page runs each on its own connection, so that the
// page's statement log sees it.

#include "database/DatabaseSqlHelpers.h"

namespace GenreOverviewPageSql {

// (category id, category, style id, style, genre id, genre) of the genres that tracks use, by
// category, style and genre name.
TSqlCondition CategorisedGenres();
// (genre id, genre) of the genres of no style, by name.
TSqlCondition UncategorisedGenres();

} // namespace GenreOverviewPageSql
