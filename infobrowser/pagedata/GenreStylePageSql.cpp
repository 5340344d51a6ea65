/*
 * Builds the statements for one style and for the definition, picture, name and featured albums
 * looked up beside it. Styles and categories are rows of the same table, tblGenreStyles, linked by
 * genre_style_parent_id, which is why one Definition statement serves both. Genres hang on a style
 * by id, but tracks name their genre as text, so the way from a style to its albums goes through
 * GenreName.
 */
#include "infobrowser/pagedata/GenreStylePageSql.h"

namespace GenreStylePageSql {

TSqlCondition Definition(qint64 Id)
{
  return {QStringLiteral("SELECT genre_style_definition FROM tblGenreStyles WHERE genre_style_id=?"), {Id}};
}

TSqlCondition AlbumPicture(const QVariant &AlbumId)
{
  return {QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID=?"), {AlbumId}};
}

TSqlCondition GenreName(qint64 GenreId)
{
  return {QStringLiteral("SELECT GenreName FROM tblGenres WHERE Genre_ID=?"), {GenreId}};
}

// EXISTS gives an album one row however many of its tracks have the genre; a plain join would
// repeat it and use up the five places.
TSqlCondition FeaturedAlbums(int DatabaseType, const QString &Genre)
{
  return {AdaptSelectTop(DatabaseType,
                         QStringLiteral("SELECT TOP 5 tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AvgRating, "
                                        "tblAlbums.AlbumArtist FROM "
                                        "tblAlbums WHERE EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.Album_ID = "
                                        "tblAlbums.Album_ID AND "
                                        "tblDetail.genre=?) ORDER BY tblAlbums.AvgRating DESC, tblAlbums.Album_ID")),
          {Genre}};
}

// The left join keeps a style that has no parent; its category name and id are then NULL.
TSqlCondition Style(qint64 StyleId)
{
  return {QStringLiteral("SELECT tblGenreStyles.genre_style_name, tblGenreStyles_1.genre_style_name, "
                         "tblGenreStyles_1.genre_style_id "
                         "FROM tblGenreStyles LEFT JOIN tblGenreStyles AS tblGenreStyles_1 ON "
                         "tblGenreStyles.genre_style_parent_id = "
                         "tblGenreStyles_1.genre_style_id WHERE tblGenreStyles.genre_style_id=?"),
          {StyleId}};
}

TSqlCondition Genres(qint64 StyleId)
{
  return {QStringLiteral("SELECT tblGenres.Genre_ID, tblGenres.GenreName FROM tblGenres WHERE "
                         "tblGenres.genre_style_id=? AND EXISTS "
                         "(SELECT 1 FROM tblDetail WHERE tblDetail.genre = tblGenres.GenreName) ORDER BY "
                         "tblGenres.GenreName, "
                         "tblGenres.Genre_ID"),
          {StyleId}};
}

// Returns bare text with one question mark for the style id and the TOP form still in place,
// unlike FeaturedAlbums, which adapts it. The join yields a row per track, and DISTINCT folds
// these into one per album and genre. With DISTINCT, SQL Server accepts only selected columns in
// ORDER BY, so a new sort key has to be selected too.
QString HighlightAlbums()
{
  return QStringLiteral(
      "SELECT DISTINCT TOP 5 tblAlbums.AvgRating, tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.ReleaseYear, "
      "tblDetail.genre, tblAlbums.AlbumArtist FROM tblGenres INNER JOIN (tblAlbums INNER JOIN tblDetail ON "
      "tblAlbums.Album_ID "
      "= tblDetail.Album_ID) ON tblGenres.GenreName = tblDetail.genre WHERE tblGenres.genre_style_id=? AND "
      "tblAlbums.Releasetype IN (2, 3, 5, 6, 8) ORDER BY tblAlbums.AvgRating DESC, tblAlbums.ReleaseYear DESC, "
      "tblAlbums.Album_ID, tblDetail.genre");
}

} // namespace GenreStylePageSql
