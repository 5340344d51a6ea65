/*
 * Builds the statements of the genre category page around the tree in tblGenreStyles: a category
 * is a row there, its styles are the rows naming it as parent, and genres hang on the styles.
 * Tracks are tied to genres by name, not by id.
 */
#include "infobrowser/pagedata/GenreCategoryPageSql.h"

namespace GenreCategoryPageSql {

TSqlCondition CategoryName(qint64 CategoryId)
{
  return {QStringLiteral("SELECT genre_style_name FROM tblGenreStyles WHERE genre_style_id=?"), {CategoryId}};
}

// Gives a row per genre that at least one track uses, so a style with no such genre is absent.
// Sorting by style name and id keeps the rows of a style together, even when two styles share a
// name.
TSqlCondition StyleGenres(qint64 CategoryId)
{
  return {
      QStringLiteral("SELECT tblGenreStyles.genre_style_id, tblGenreStyles.genre_style_name, tblGenres.Genre_ID, "
                     "tblGenres.GenreName FROM tblGenreStyles INNER JOIN tblGenres ON tblGenreStyles.genre_style_id = "
                     "tblGenres.genre_style_id WHERE tblGenreStyles.genre_style_parent_id=? AND EXISTS (SELECT 1 FROM "
                     "tblDetail "
                     "WHERE tblDetail.genre = tblGenres.GenreName) ORDER BY tblGenreStyles.genre_style_name, "
                     "tblGenreStyles.genre_style_id, tblGenres.GenreName, tblGenres.Genre_ID"),
      {CategoryId}};
}

TSqlCondition HighlightAlbums(int DatabaseType, qint64 CategoryId)
{
  // DISTINCT works on album and genre together: ten tracks of one genre on an album give one row,
  // tracks in two genres give two. The sort columns all stand in the select list, which SQL Server
  // demands with DISTINCT.
  return {AdaptSelectTop(
              DatabaseType,
              QStringLiteral(
                  "SELECT DISTINCT TOP 5 tblAlbums.AvgRating, tblAlbums.Album_ID, tblAlbums.AlbumName, "
                  "tblAlbums.ReleaseYear, "
                  "tblDetail.genre, tblAlbums.AlbumArtist FROM (tblGenreStyles INNER JOIN tblGenres ON "
                  "tblGenreStyles.genre_style_id = "
                  "tblGenres.genre_style_id) INNER JOIN (tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = "
                  "tblDetail.Album_ID) ON "
                  "tblGenres.GenreName = tblDetail.genre WHERE tblGenreStyles.genre_style_parent_id=? AND "
                  "tblAlbums.Releasetype IN "
                  "(2, 3, 5, 6, 8) ORDER BY tblAlbums.AvgRating DESC, tblAlbums.ReleaseYear DESC, tblAlbums.Album_ID, "
                  "tblDetail.genre")),
          {CategoryId}};
}

} // namespace GenreCategoryPageSql
