/*
 * Opens the two genre queries, which divide the genres by whether genre_style_id leads to a style,
 * and leaves the dataset open for the caller to read.
 */
#include "player/PlayerTrackEditsSql.h"

#include "platform/AdoDataSet.h"

namespace PlayerTrackEditsSql {

void OpenGenresByStyle(TAdoDataSet &Rows)
{
  // tblGenreStyles is joined twice: as the genre's style, and as the category its
  // genre_style_parent_id names.
  Rows.Open(QStringLiteral(
      "SELECT tblGenreCategory.genre_style_name, tblGenreStyles.genre_style_name, tblGenres.GenreName FROM "
      "(tblGenreStyles INNER JOIN tblGenres ON tblGenreStyles.genre_style_id = tblGenres.genre_style_id) "
      "INNER JOIN tblGenreStyles AS tblGenreCategory ON tblGenreStyles.genre_style_parent_id = "
      "tblGenreCategory.genre_style_id ORDER BY tblGenreCategory.genre_style_name, "
      "tblGenreStyles.genre_style_name, tblGenres.GenreName"));
}

void OpenGenresWithoutStyle(TAdoDataSet &Rows)
{
  Rows.Open(QStringLiteral("SELECT GenreName FROM tblGenres WHERE genre_style_id IS NULL ORDER BY GenreName"));
}

} // namespace PlayerTrackEditsSql
