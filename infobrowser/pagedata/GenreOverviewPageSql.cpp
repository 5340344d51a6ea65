/*
 * Builds two fixed SELECT texts without bound values; a genre row can appear in at most one of the
 * results, as one needs a style id and the other needs it to be null.
 */
#include "infobrowser/pagedata/GenreOverviewPageSql.h"

namespace GenreOverviewPageSql {

// The inner self-join pairs a style with its parent row, so a style without a parent gives no
// rows. Ids follow names in the ordering, which keeps equally named categories apart.
TSqlCondition CategorisedGenres()
{
  return QStringLiteral(
      "SELECT categories.genre_style_id, categories.genre_style_name, tblGenreStyles.genre_style_id, "
      "tblGenreStyles.genre_style_name, tblGenres.Genre_ID, tblGenres.GenreName FROM (tblGenreStyles INNER JOIN "
      "tblGenreStyles AS categories ON tblGenreStyles.genre_style_parent_id = categories.genre_style_id) INNER "
      "JOIN "
      "tblGenres ON tblGenreStyles.genre_style_id = tblGenres.genre_style_id WHERE EXISTS (SELECT 1 FROM "
      "tblDetail "
      "WHERE tblDetail.genre = tblGenres.GenreName) ORDER BY categories.genre_style_name, "
      "categories.genre_style_id, "
      "tblGenreStyles.genre_style_name, tblGenreStyles.genre_style_id, tblGenres.GenreName, tblGenres.Genre_ID");
}

// Unlike CategorisedGenres, this asks for no track that uses the genre.
TSqlCondition UncategorisedGenres()
{
  return QStringLiteral("SELECT tblGenres.Genre_ID, tblGenres.GenreName FROM tblGenres WHERE "
                        "tblGenres.genre_style_id IS NULL ORDER BY "
                        "tblGenres.GenreName, tblGenres.Genre_ID");
}

} // namespace GenreOverviewPageSql
