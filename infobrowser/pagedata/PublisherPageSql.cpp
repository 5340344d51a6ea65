/*
 * Builds the label page's statements, each of which matches the label by its name as a bound
 * value. A label reaches the page in two ways: as an album's AlbumLabel and as a track's
 * publisher. Albums accepts either, SampleAlbums looks only at the album and Artists only at the
 * tracks, so the three can cover different albums.
 */
#include "infobrowser/pagedata/PublisherPageSql.h"

namespace PublisherPageSql {

// The left join keeps a label without a country. If two rows share the name, the lower id comes
// first.
TSqlCondition Profile(const QString &Label)
{
  return {QStringLiteral(
              "SELECT tblLabels.Profile, tblLabels.LabelURL, tblCountries.CountryName, tblLabels.LabelPicture, "
              "tblLabels.LabelPicturePath, tblLabels.Label_ID FROM tblLabels LEFT JOIN tblCountries ON "
              "tblCountries.Country_ID = tblLabels.Country_ID WHERE tblLabels.LabelName=? ORDER BY tblLabels.Label_ID"),
          {Label}};
}

// Label is bound twice, once for each side of the OR. The subqueries keep one row per album where
// a join would give one per track. AntalPoster is a track count and may be 0, while AntalArtister
// is a flag of 1 or 0. Rows come grouped by release type, newest year first within each.
TSqlCondition Albums(const QString &Label)
{
  return {QStringLiteral(
              "SELECT tblAlbums.AlbumName, tblAlbums.AlbumArtist, tblAlbums.ReleaseYear, tblAlbums.AvgRating, "
              "tblAlbums.Album_ID, (SELECT Count(tblDetail.Detail_ID) FROM tblDetail WHERE tblDetail.Album_ID = "
              "tblAlbums.Album_ID) AS AntalPoster, tblAlbums.Releasetype, CASE WHEN EXISTS (SELECT 1 FROM tblDetail "
              "WHERE "
              "tblDetail.artist = tblAlbums.AlbumArtist) THEN 1 ELSE 0 END AS AntalArtister FROM tblAlbums WHERE "
              "tblAlbums.AlbumLabel=? OR EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.Album_ID = "
              "tblAlbums.Album_ID "
              "AND "
              "tblDetail.publisher=?) ORDER BY tblAlbums.Releasetype, tblAlbums.ReleaseYear DESC, tblAlbums.Album_ID"),
          {Label, Label}};
}

// Only albums with Downloaded equal to 0 qualify, and the album id settles equal ratings, so the
// choice of five is repeatable.
TSqlCondition SampleAlbums(int DatabaseType, const QString &Label)
{
  return {AdaptSelectTop(DatabaseType,
                         QStringLiteral("SELECT TOP 5 tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumPicture, "
                                        "tblAlbums.AlbumArtist FROM "
                                        "tblAlbums WHERE tblAlbums.AlbumLabel=? AND tblAlbums.Downloaded=0 ORDER BY "
                                        "tblAlbums.AvgRating, "
                                        "tblAlbums.Album_ID")),
          {Label}};
}

// A track linked to several artists counts once for each of them, so the counts can add up to more
// than the label's tracks.
TSqlCondition Artists(int DatabaseType, const QString &Label)
{
  return {AdaptSelectTop(
              DatabaseType,
              QStringLiteral(
                  "SELECT TOP 2000 Count(tblDetail.publisher) AS CountOfpublisher, tblArtist_x_Detail.artist, "
                  "tblArtist_x_Detail.Artist_ID FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
                  "tblArtist_x_Detail.Detail_ID WHERE tblDetail.publisher=? AND tblDetail.artist <> '' GROUP BY "
                  "tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID ORDER BY CountOfpublisher DESC, "
                  "tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID")),
          {Label}};
}

} // namespace PublisherPageSql
