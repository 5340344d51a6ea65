/*
 * Builds the genre page's SQL, matching on the genre's name, which travels as a bound value and
 * not inside the text. Tracks are found through tblDetail.genre, the definition and the related
 * genres through tblGenres.GenreName. The active years come as two fragments that fit
 * PageSectionsSql::ActiveYears; the other functions give whole statements.
 */
#include "infobrowser/pagedata/GenrePageSql.h"

namespace GenrePageSql {

TSqlCondition TrackCount(const QString &Genre)
{
  return {
      QStringLiteral("SELECT Count(tblDetail.Detail_ID) AS AntalförDetail_ID FROM tblDetail WHERE tblDetail.genre=?"),
      {Genre}};
}

QString ActiveYearsFrom() { return QStringLiteral("tblDetail"); }

// Only a condition, not a statement: its value must be handed on as the parameter for the question
// mark.
TSqlCondition ActiveYearsWhere(const QString &Genre) { return {QStringLiteral("tblDetail.genre=?"), {Genre}}; }

// If several rows share the name, the one with the lowest id comes first.
TSqlCondition Definition(const QString &Genre)
{
  return {QStringLiteral("SELECT GenreDefinition FROM tblGenres WHERE GenreName=? ORDER BY Genre_ID"), {Genre}};
}

// Groups by name and id together, so an artist id linked under two spellings gives two rows. Name
// and id settle equal counts, which keeps the cut at 2000 repeatable.
TSqlCondition Artists(int DatabaseType, const QString &Genre)
{
  return {AdaptSelectTop(
              DatabaseType,
              QStringLiteral(
                  "SELECT TOP 2000 Count(tblDetail.genre) AS CountOfgenre, tblArtist_x_Detail.artist, "
                  "tblArtist_x_Detail.Artist_ID "
                  "FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID "
                  "WHERE "
                  "tblArtist_x_Detail.artist <> '' AND tblDetail.genre=? GROUP BY tblArtist_x_Detail.artist, "
                  "tblArtist_x_Detail.Artist_ID ORDER BY CountOfgenre DESC, tblArtist_x_Detail.artist, "
                  "tblArtist_x_Detail.Artist_ID")),
          {Genre}};
}

// Counts per artist id alone, then joins tblArtists for name and picture, so an id without a row
// there drops out.
TSqlCondition SampleArtists(int DatabaseType, const QString &Genre)
{
  return {AdaptSelectTop(
              DatabaseType,
              QStringLiteral(
                  "SELECT TOP 5 tblArtists.Artist_ID, tblArtists.ArtistName, tblArtists.ArtistPicture FROM tblArtists "
                  "INNER JOIN (SELECT tblArtist_x_Detail.Artist_ID, Count(tblDetail.genre) AS Antal FROM tblDetail "
                  "INNER "
                  "JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE "
                  "tblDetail.genre=? "
                  "AND tblArtist_x_Detail.artist <> '' GROUP BY tblArtist_x_Detail.Artist_ID) AS tbl1 ON "
                  "tblArtists.Artist_ID = tbl1.Artist_ID ORDER BY tbl1.Antal DESC, tblArtists.ArtistName, "
                  "tblArtists.Artist_ID")),
          {Genre}};
}

// Genre is bound twice, first to leave itself out, then to find its style. MIN reduces equally
// named genres to the single value that the comparison needs; without a style it is NULL and no
// row matches.
TSqlCondition RelatedGenres(const QString &Genre)
{
  return {
      QStringLiteral("SELECT tblGenres.GenreName, tblGenres.Genre_ID FROM tblGenres WHERE tblGenres.GenreName<>? AND "
                     "tblGenres.genre_style_id = (SELECT MIN(genre_style_id) FROM tblGenres WHERE GenreName=?) "
                     "ORDER BY tblGenres.GenreName, tblGenres.Genre_ID"),
      {Genre, Genre}};
}

} // namespace GenrePageSql
