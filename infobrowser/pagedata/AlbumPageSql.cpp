/*
 * Builds the parameterised SELECTs of the album page without running them; ids travel as bound
 * values, not as SQL text. Album, Facts, Review and Tracks are keyed by the album id, while
 * Subtracks is keyed by the Detail_ID of a row from Tracks. Callers depend on the column order, so
 * a changed select list changes the meaning of the result.
 */
#include "infobrowser/pagedata/AlbumPageSql.h"

namespace AlbumPageSql {

TSqlCondition Album(int AlbumId)
{
  return {QStringLiteral(
              "SELECT tblAlbums.AlbumName, tblAlbums.AlbumArtist, CASE WHEN EXISTS (SELECT 1 FROM tblDetail WHERE "
              "tblDetail.artist = tblAlbums.AlbumArtist) THEN 1 ELSE 0 END, tblAlbums.AlbumPicture, "
              "tblAlbums.AlbumPicturePath FROM tblAlbums WHERE tblAlbums.Album_ID=?"),
          {AlbumId}};
}

// The inner join means an album without tracks returns no row, not a row of nulls. Each plain
// column is repeated in GROUP BY because Max makes this a grouped query.
TSqlCondition Facts(int AlbumId)
{
  return {
      QStringLiteral("SELECT tblAlbums.ReleaseYear, tblAlbums.AlbumLabel, tblAlbums.TotalLength, tblAlbums.AvgRating, "
                     "tblAlbums.Releasetype, Max(tblDetail.catalog_id) FROM tblAlbums INNER JOIN tblDetail ON "
                     "tblDetail.Album_ID = tblAlbums.Album_ID WHERE tblAlbums.Album_ID=? GROUP BY tblAlbums.Album_ID, "
                     "tblAlbums.ReleaseYear, tblAlbums.AlbumLabel, tblAlbums.TotalLength, tblAlbums.AvgRating, "
                     "tblAlbums.Releasetype"),
      {AlbumId}};
}

TSqlCondition Review(int AlbumId)
{
  return {QStringLiteral("SELECT AlbumReview FROM tblAlbumReview WHERE Album_ID=?"), {AlbumId}};
}

TSqlCondition Tracks(int AlbumId)
{
  // Subtracks are read under their tracks, so the album's list holds the top-level tracks only.
  return {QStringLiteral(
              "SELECT current_cd, path, filename, current_track, artist, title, subtitle, remix, songlength, genre, "
              "relyear, recyear, publisher, rating, Detail_ID, mixmaster, AlbumSubtitle FROM tblDetail WHERE "
              "tblDetail.Album_ID=? AND tblDetail.Parent_Detail_ID IS NULL ORDER BY current_cd, current_track, "
              "filename"),
          {AlbumId}};
}

// TrackId can be the id value just as it came from the Tracks row; a null one matches nothing,
// since = NULL is not true in SQL. Detail_ID settles the order of subtracks with equal numbers.
TSqlCondition Subtracks(const QVariant &TrackId)
{
  return {QStringLiteral(
              "SELECT tblSubTracks.current_track, tblSubTracks.artist, tblSubTracks.title, tblSubTracks.subtitle, "
              "tblSubTracks.remix, tblSubTracks.songlength, tblSubTracks.genre, tblSubTracks.relyear, "
              "tblSubTracks.rating, tblSubTracks.Detail_ID FROM tblDetail AS tblSubTracks WHERE "
              "tblSubTracks.Parent_Detail_ID=? ORDER BY tblSubTracks.current_track, tblSubTracks.Detail_ID"),
          {TrackId}};
}

} // namespace AlbumPageSql
