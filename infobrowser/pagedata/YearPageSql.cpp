/*
 * Pairs the SQL text of the year page with its bound values and runs nothing. Years always go in
 * as parameters, never as text. Statements with a TOP limit pass through AdaptSelectTop for the
 * database type, the rest are used as written.
 */
#include "infobrowser/pagedata/YearPageSql.h"

namespace YearPageSql {

TSqlCondition TrackCount(int Year)
{
  return {
      QStringLiteral("SELECT Count(tblDetail.Detail_ID) AS AntalförDetail_ID FROM tblDetail WHERE tblDetail.relyear=?"),
      {Year}};
}

// The bare text becomes a condition without bound values.
TSqlCondition AllTracksCount() { return QStringLiteral("SELECT Count(*) FROM tblDetail"); }

TSqlCondition Artists(int DatabaseType, int Year)
{
  // The year is bound once for each placeholder. A track recorded in 1999 and released in 2001
  // counts for its artists in both years, while TrackCount has it in 2001 only.
  return {AdaptSelectTop(
              DatabaseType,
              QStringLiteral(
                  "SELECT TOP 2000 Count(tblDetail.artist) AS CountOfartist, tblArtist_x_Detail.artist, "
                  "tblArtist_x_Detail.Artist_ID "
                  "FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID "
                  "WHERE "
                  "(tblDetail.recyear=? OR tblDetail.relyear=?) AND tblArtist_x_Detail.artist<>'' GROUP BY "
                  "tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID ORDER BY CountOfartist DESC, "
                  "tblArtist_x_Detail.artist, "
                  "tblArtist_x_Detail.Artist_ID")),
          {Year, Year}};
}

TSqlCondition ArtistsFormedOrDisbanded(bool Disbanded, int Year)
{
  // A column name cannot be a bound parameter, so it is chosen from two fixed words.
  return {QStringLiteral("SELECT ArtistName, Artist_ID FROM tblArtists WHERE %1=? ORDER BY ArtistName, Artist_ID")
              .arg(Disbanded ? QStringLiteral("Disbanded") : QStringLiteral("Formed")),
          {Year}};
}

TSqlCondition SampleAlbums(int DatabaseType, int Year)
{
  return {AdaptSelectTop(DatabaseType,
                         QStringLiteral("SELECT TOP 5 tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumPicture, "
                                        "tblAlbums.AlbumArtist FROM "
                                        "tblAlbums WHERE tblAlbums.ReleaseYear=? AND tblAlbums.Downloaded=0 ORDER BY "
                                        "tblAlbums.AvgRating, "
                                        "tblAlbums.Album_ID")),
          {Year}};
}

} // namespace YearPageSql
