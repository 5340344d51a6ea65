#include "infobrowser/pagedata/ArtistPageSql.h"

#include "database/DatabaseEnvironment.h"

namespace {

// The columns of both appearance queries: the track, then the subtrack through which the artist
// was found (NULL when the track itself names the artist).
constexpr const char *kAppearanceColumns = "tblAlbums.AlbumName, tblAlbums.Album_ID, tblDetail.relyear, "
                                           "tblAlbums.AlbumLabel, tblDetail.rating, tblDetail.title, "
                                           "tblDetail.Detail_ID, tblDetail.path, tblDetail.filename";

} // namespace

namespace ArtistPageSql {

TSqlCondition Genres(const QString &Name)
{
  return {QStringLiteral("SELECT DISTINCT genre FROM tblDetail WHERE artist=? ORDER BY genre"), {Name}};
}

TSqlCondition Details(const QString &Name)
{
  return {QStringLiteral(
              "SELECT tblArtists.Artist_ID, tblArtists.Biography, tblCountries.CountryName, tblArtists.ArtistPicture, "
              "tblArtists.ArtistURL, tblArtists.Formed, tblArtists.Disbanded, tblArtists.FormedDate, "
              "tblArtists.DisbandedDate, tblArtists.BornName, tblArtists.IsArtist FROM tblArtists LEFT JOIN "
              "tblCountries ON tblCountries.Country_ID = tblArtists.Country_ID WHERE tblArtists.ArtistName=? "
              "ORDER BY tblArtists.Artist_ID"),
          {Name}};
}

TSqlCondition Labels(const QString &Name)
{
  return {QStringLiteral("SELECT DISTINCT publisher FROM tblDetail WHERE artist=? ORDER BY publisher"), {Name}};
}

TSqlCondition Discography(const QString &Name)
{
  // Whether a track carries the album's label is asked per album, instead of joining every track
  // of the label to every album.
  return {QStringLiteral(
              "SELECT tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.ReleaseYear, tblAlbums.Releasetype, "
              "tblAlbums.AlbumLabel, tblAlbums.TotalItems, tblAlbums.AvgRating, CASE WHEN EXISTS (SELECT 1 FROM "
              "tblDetail WHERE tblDetail.publisher = tblAlbums.AlbumLabel) THEN 1 ELSE 0 END FROM tblAlbums WHERE "
              "tblAlbums.AlbumArtist=? ORDER BY tblAlbums.ReleaseYear DESC, tblAlbums.AlbumName"),
          {Name}};
}

TSqlCondition Remixes(int DatabaseType, const QString &Name)
{
  // Only rows whose track's own remix text names the artist are written, so the search asks for
  // those alone, one pass over the tracks; the subtracks only give their ids.
  const QString pattern = QStringLiteral("%") + EscapeLikeLiteral(Name) + QStringLiteral("%");
  // SQLite reads the track links first unless the matching tracks are asked for apart; MariaDB
  // plans the plain condition better than the sub-query.
  const QString like = QStringLiteral("remix LIKE ?") + QLatin1String(kLikeEscapeClause);
  const QString match = DatabaseType == dtFile
                            ? QStringLiteral("tblDetail.Detail_ID IN (SELECT tblRemixes.Detail_ID FROM tblDetail "
                                             "AS tblRemixes WHERE tblRemixes.") +
                                  like + QLatin1Char(')')
                            : QStringLiteral("tblDetail.") + like;
  return {QStringLiteral(
              "SELECT tblAlbums.AlbumName, tblAlbums.Album_ID, tblDetail.relyear, tblAlbums.AlbumLabel, "
              "tblDetail.rating, "
              "tblDetail.title, tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID, tblArtist_x_Detail.Detail_ID, "
              "tblDetail.path, tblDetail.filename, tblDetail.current_track, tblDetail.remix, tblSubtracks.Detail_ID "
              "FROM ((tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID) "
              "INNER JOIN tblAlbums ON tblAlbums.Album_ID = tblDetail.Album_ID) LEFT JOIN tblDetail AS tblSubtracks ON "
              "tblSubtracks.Parent_Detail_ID = tblDetail.Detail_ID WHERE %1 ORDER BY "
              "tblDetail.relyear DESC, tblAlbums.AlbumName, tblDetail.Detail_ID, tblArtist_x_Detail.OrderNumber")
              .arg(match),
          {pattern}};
}

TSqlCondition Appearances(const QString &Name, bool Secondary)
{
  // The artist found on a subtrack (the parent track listed with the subtrack's title and number)
  // or on a track itself; appearances are on other artists' albums, further-artist appearances
  // anywhere. Tracks are listed once, however many artists or subtracks they have.
  const QString order = Secondary ? QStringLiteral(">1") : QStringLiteral("=1");
  const QString albumFilter = Secondary ? QString() : QStringLiteral(" AND tblAlbums.AlbumArtist<>?");
  const QString columns = QLatin1String(kAppearanceColumns);
  const QString sql =
      QStringLiteral(
          "SELECT DISTINCT %1, tblArtist_x_Subtracks.artist, tblSubtracks.title, tblSubtracks.current_track, "
          "tblSubtracks.Detail_ID FROM ((tblArtist_x_Detail AS tblArtist_x_Subtracks INNER JOIN tblDetail AS "
          "tblSubtracks "
          "ON tblSubtracks.Detail_ID = tblArtist_x_Subtracks.Detail_ID) INNER JOIN tblDetail ON tblDetail.Detail_ID = "
          "tblSubtracks.Parent_Detail_ID) INNER JOIN tblAlbums ON tblAlbums.Album_ID = tblDetail.Album_ID WHERE "
          "tblArtist_x_Subtracks.artist=? AND tblArtist_x_Subtracks.OrderNumber%2%3%4 "
          "UNION SELECT DISTINCT %1, NULL, NULL, NULL, NULL FROM (tblArtist_x_Detail INNER JOIN tblDetail ON "
          "tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID) INNER JOIN tblAlbums ON tblAlbums.Album_ID = "
          "tblDetail.Album_ID WHERE tblArtist_x_Detail.artist=? AND tblArtist_x_Detail.OrderNumber%2 AND "
          "tblDetail.Parent_Detail_ID IS NULL%3 ORDER BY 3 DESC, 1, 7, 12")
          .arg(columns, order, albumFilter,
               Secondary ? QString()
                         : QStringLiteral(
                               " AND EXISTS (SELECT 1 FROM tblArtist_x_Detail WHERE tblArtist_x_Detail.Detail_ID = "
                               "tblDetail.Detail_ID AND tblArtist_x_Detail.OrderNumber=1)"));
  return {sql, Secondary ? QVariantList{Name, Name} : QVariantList{Name, Name, Name, Name}};
}

TSqlCondition Relations(const QString &Name, bool Mirrored)
{
  const QString sql = QStringLiteral(
      "SELECT DISTINCT %1.ArtistName, tblArtistRelations.RelationType, %1.Artist_ID, CASE WHEN EXISTS (SELECT 1 FROM "
      "tblArtist_x_Detail WHERE tblArtist_x_Detail.Artist_ID = %1.Artist_ID) THEN 1 ELSE 0 END FROM (tblArtists INNER "
      "JOIN "
      "tblArtistRelations ON tblArtists.Artist_ID = tblArtistRelations.Artist_ID) INNER JOIN tblArtists AS "
      "tblRelatedArtists ON "
      "tblRelatedArtists.Artist_ID = tblArtistRelations.RelatedArtist_ID WHERE %2.ArtistName=? AND "
      "tblArtistRelations.RelationType<99 "
      "ORDER BY 1, 2");
  return {Mirrored ? sql.arg(QStringLiteral("tblArtists"), QStringLiteral("tblRelatedArtists"))
                   : sql.arg(QStringLiteral("tblRelatedArtists"), QStringLiteral("tblArtists")),
          {Name}};
}

TSqlCondition AlbumPictures(int DatabaseType, const QString &Name)
{
  return {AdaptSelectTop(DatabaseType,
                         QStringLiteral("SELECT TOP 5 tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumPicture "
                                        "FROM tblAlbums WHERE tblAlbums.AlbumArtist=? AND tblAlbums.AlbumPicture IS "
                                        "NOT NULL ORDER BY tblAlbums.ReleaseYear DESC, tblAlbums.Album_ID")),
          {Name}};
}

} // namespace ArtistPageSql
