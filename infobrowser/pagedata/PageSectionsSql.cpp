/*
 * Builds the shared statements that TMIBPageRenderClass runs for its percentage, active years and
 * genre place. The callers read the columns by position, so the order in each SELECT list must
 * stay as it is.
 */
#include "infobrowser/pagedata/PageSectionsSql.h"

namespace PageSectionsSql {

TSqlCondition AllTracksCount()
{
  return QStringLiteral("SELECT Count(tblDetail.Detail_ID) AS AntalförDetail_ID FROM tblDetail");
}

// A CASE without ELSE gives NULL, which MIN and MAX pass over: years 0, 1980 and 1999 give 1980
// and 1999. From and Where become part of the SQL text, so values belong in Params, in the order
// of the question marks. Both are filled in by one arg call, so a percent mark with a digit inside
// From is not replaced again.
TSqlCondition ActiveYears(const QString &From, const QString &Where, const QVariantList &Params)
{
  // Both years' smallest and largest values in one pass.
  return {QStringLiteral("SELECT MIN(CASE WHEN tblDetail.relyear NOT IN (0, -1) THEN tblDetail.relyear END), "
                         "MAX(CASE WHEN tblDetail.relyear NOT IN (0, -1) THEN tblDetail.relyear END), "
                         "MIN(CASE WHEN tblDetail.recyear NOT IN (0, -1) THEN tblDetail.recyear END), "
                         "MAX(CASE WHEN tblDetail.recyear NOT IN (0, -1) THEN tblDetail.recyear END) FROM %1 WHERE %2")
              .arg(From, Where),
          Params};
}

TSqlCondition ArtistActiveYears(const QString &Name)
{
  return ActiveYears(
      QStringLiteral("tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID"),
      QStringLiteral("tblArtist_x_Detail.artist=?"), {Name});
}

// Both joins are inner, so a genre without a style, or whose style has no parent, gives no row.
TSqlCondition GenrePlace(const QString &Genre)
{
  return {
      QStringLiteral(
          "SELECT tblGenreStyles.genre_style_name, tblGenreStyles_1.genre_style_name, tblGenreStyles.genre_style_id, "
          "tblGenreStyles_1.genre_style_id FROM (tblGenreStyles INNER JOIN tblGenres ON "
          "tblGenreStyles.genre_style_id "
          "= "
          "tblGenres.genre_style_id) INNER JOIN tblGenreStyles AS tblGenreStyles_1 ON "
          "tblGenreStyles.genre_style_parent_id "
          "= tblGenreStyles_1.genre_style_id WHERE tblGenres.GenreName=? ORDER BY tblGenres.Genre_ID"),
      {Genre}};
}

} // namespace PageSectionsSql
