/*
 * Builds the statements of the country page, each with one bound value. TrackCount finds the
 * country by its name, while the others need its Country_ID. The sorted lists end in a name or id
 * to settle ties, so that equal totals keep a steady order.
 */
#include "infobrowser/pagedata/CountryPageSql.h"

namespace CountryPageSql {

// Counts artist links, not distinct tracks: a track with two artists of the country counts twice.
// An unknown country still returns one row, holding 0.
TSqlCondition TrackCount(const QString &Country)
{
  return {QStringLiteral(
              "SELECT Count(tblArtist_x_Detail.Detail_ID) AS AntalförDetail_ID FROM (tblCountries INNER JOIN "
              "tblArtists ON "
              "tblCountries.Country_ID = tblArtists.Country_ID) INNER JOIN tblArtist_x_Detail ON tblArtists.Artist_ID "
              "= "
              "tblArtist_x_Detail.Artist_ID WHERE tblCountries.CountryName=?"),
          {Country}};
}

TSqlCondition Artists(qint64 CountryId)
{
  return {QStringLiteral(
              "SELECT tblArtists.ArtistName, tblArtists.Artist_ID, tblArtists.TotalItems FROM tblArtists WHERE "
              "tblArtists.Country_ID=? ORDER BY tblArtists.TotalItems, tblArtists.ArtistName, tblArtists.Artist_ID"),
          {CountryId}};
}

// Artists without a picture are not filtered out, so ArtistPicture can be NULL.
TSqlCondition SampleArtists(int DatabaseType, qint64 CountryId)
{
  return {AdaptSelectTop(DatabaseType, QStringLiteral("SELECT TOP 5 tblArtists.Artist_ID, tblArtists.ArtistName, "
                                                      "tblArtists.ArtistPicture FROM tblArtists WHERE "
                                                      "tblArtists.Country_ID=? ORDER BY tblArtists.TotalItems DESC, "
                                                      "tblArtists.ArtistName, "
                                                      "tblArtists.Artist_ID")),
          {CountryId}};
}

// The count is a subquery, not a join, so labels without tracks stay in the list with 0. Tracks
// are matched by the publisher text equalling the label's name.
TSqlCondition Publishers(qint64 CountryId)
{
  return {QStringLiteral("SELECT tblLabels.LabelName, (SELECT Count(tblDetail.Detail_ID) FROM tblDetail WHERE "
                         "tblDetail.publisher = "
                         "tblLabels.LabelName) AS Antal FROM tblLabels WHERE tblLabels.Country_ID=? ORDER BY Antal "
                         "DESC, "
                         "tblLabels.LabelName"),
          {CountryId}};
}

} // namespace CountryPageSql
