#include "infobrowser/pagedata/StartPageSql.h"

namespace StartPageSql {

namespace {

// Played tracks of one artist link each, most plays first. Tracks selects the Detail_IDs whose
// plays are counted, LinkWhere (may be empty) the artist links shown beside them; its values come
// twice, after those of Tracks. The plays are counted per track first and only the rows shown read
// the track's columns, which a track's id decides; a link that stands twice for one track, artist
// text and artist id is one row with the plays of both, as a grouping over every play would count
// it.
// Grouping every played track's links on the artist text is what costs on a large genre (the
// server's temporary table of wide keys no longer fits in memory), so the tracks are cut first on
// narrow keys: each track with a link has a row of at least its own plays, so the Rows-th most
// played such track bounds the last row shown from below, and a track whose plays times links
// stay under that bound cannot reach the rows shown. Ties at the bound are kept, so the rows are
// the same as grouping all of them.
// MySQL counts the plays of a WITH table once for each place that reads it: there the bound comes
// from a window over the one reading (the Rows-th value, none when fewer tracks are counted, and
// then every track stays); SQLite keeps the table and is quicker with the smallest of the top rows.
QString MostPlayedSql(int DatabaseType, const QString &Tracks, const QString &LinkWhere, int Rows)
{
  const QString links = LinkWhere.isEmpty() ? QString() : QStringLiteral(" WHERE ") + LinkWhere;
  const QString reaching =
      DatabaseType == 3
          ? QStringLiteral("SELECT w.Detail_ID, w.Plays FROM (SELECT n.Detail_ID, n.Plays, n.Links, NTH_VALUE(n.Plays, "
                           "%1) OVER (ORDER BY "
                           "n.Plays DESC ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS Bound FROM n) w "
                           "WHERE w.Bound IS NULL OR "
                           "w.Plays * w.Links >= w.Bound")
                .arg(Rows)
          : QStringLiteral(
                "SELECT n.Detail_ID, n.Plays FROM n WHERE n.Plays * n.Links >= (SELECT Min(b.Plays) FROM (%1) b)")
                .arg(AdaptSelectTop(DatabaseType,
                                    QStringLiteral("SELECT TOP %1 n.Plays FROM n ORDER BY n.Plays DESC").arg(Rows)));
  const QString counted = AdaptSelectTop(
      DatabaseType,
      QStringLiteral(
          "SELECT TOP %1 Sum(c.Plays) AS Plays, tblArtist_x_Detail.artist, tblArtist_x_Detail.Detail_ID, "
          "tblArtist_x_Detail.Artist_ID FROM (%2) c INNER JOIN tblArtist_x_Detail ON tblArtist_x_Detail.Detail_ID = "
          "c.Detail_ID%3 GROUP BY tblArtist_x_Detail.artist, tblArtist_x_Detail.Detail_ID, "
          "tblArtist_x_Detail.Artist_ID ORDER BY Plays DESC, tblArtist_x_Detail.Detail_ID, "
          "tblArtist_x_Detail.Artist_ID")
          .arg(Rows)
          .arg(reaching, links));
  return QStringLiteral(
             "WITH n AS (SELECT p.Detail_ID, p.Plays, Count(*) AS Links FROM (SELECT tblHistory.Detail_ID, "
             "Count(tblHistory.Detail_ID) AS Plays FROM tblHistory WHERE tblHistory.Detail_ID IN (%1) GROUP BY "
             "tblHistory.Detail_ID) p INNER JOIN tblArtist_x_Detail ON tblArtist_x_Detail.Detail_ID = p.Detail_ID%2 "
             "GROUP BY "
             "p.Detail_ID, p.Plays) SELECT t.Plays, t.artist, tblDetail.title, tblDetail.rating, tblDetail.path, "
             "tblDetail.filename, t.Detail_ID, t.Artist_ID FROM (%3) t INNER JOIN tblDetail ON tblDetail.Detail_ID = "
             "t.Detail_ID ORDER BY t.Plays DESC, t.Detail_ID, t.Artist_ID")
      .arg(Tracks, links, counted);
}

} // namespace

QList<TSqlCondition> Candidates(int Section)
{
  static const char *const kStatements[][2] = {
      {"SELECT Artist_ID FROM tblArtists WHERE ArtistPicture IS NOT NULL ORDER BY Artist_ID",
       // Every link has its track (the links' foreign key), so the links alone are counted.
       "SELECT tblArtist_x_Detail.Artist_ID, Count(*) AS AntalförDetail_ID FROM tblArtist_x_Detail WHERE "
       "tblArtist_x_Detail.Artist_ID IS "
       "NOT NULL GROUP BY tblArtist_x_Detail.Artist_ID HAVING Count(*) > 5 ORDER BY tblArtist_x_Detail.Artist_ID"},
      {"SELECT Album_ID FROM tblAlbums WHERE AlbumPicture IS NOT NULL ORDER BY Album_ID",
       "SELECT tblAlbums.Album_ID FROM tblAlbums WHERE tblAlbums.TotalItems > 8 ORDER BY Album_ID"},
      {"SELECT Genre_ID FROM tblGenres WHERE GenreDefinition IS NOT NULL ORDER BY Genre_ID",
       "SELECT tblGenres.Genre_ID FROM tblDetail INNER JOIN tblGenres ON tblDetail.genre = tblGenres.GenreName GROUP "
       "BY "
       "tblGenres.Genre_ID HAVING Count(tblDetail.genre) > 15 ORDER BY tblGenres.Genre_ID"}};
  QList<TSqlCondition> statements;
  for (const char *sql : kStatements[Section])
    statements << TSqlCondition(QString::fromUtf8(sql));
  return statements;
}

TSqlCondition Artist(int ArtistId)
{
  return {QStringLiteral(
              "SELECT tblCountries.CountryName, tblArtists.ArtistName, tblArtists.ArtistPicture, tblArtists.Formed, "
              "tblArtists.Disbanded, tblArtists.IsArtist FROM tblArtists LEFT JOIN tblCountries ON "
              "tblCountries.Country_ID = tblArtists.Country_ID WHERE tblArtists.Artist_ID=?"),
          {ArtistId}};
}

TSqlCondition AlbumCount(const QString &Name)
{
  return {QStringLiteral(
              "SELECT Count(tblAlbums.Album_ID) AS CountOfAlbum_ID FROM tblAlbums WHERE tblAlbums.AlbumArtist=?"),
          {Name}};
}

TSqlCondition Album(int AlbumId)
{
  return {
      QStringLiteral("SELECT tblAlbums.AlbumName, tblAlbums.AlbumArtist, tblAlbums.AlbumPicture, tblAlbums.TotalItems, "
                     "tblAlbums.TotalLength, tblAlbums.Releasetype, tblAlbums.ReleaseYear, tblAlbums.TotalCDs, "
                     "tblAlbums.AvgRating, "
                     "tblAlbums.Album_ID, tblAlbums.AlbumLabel FROM tblAlbums WHERE tblAlbums.Album_ID=?"),
      {AlbumId}};
}

TSqlCondition ArtistIds(const QString &Name)
{
  return {QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE ArtistName=? ORDER BY Artist_ID"), {Name}};
}

TSqlCondition Genre(int GenreId)
{
  return {QStringLiteral("SELECT GenreName, GenreDefinition FROM tblGenres WHERE Genre_ID=?"), {GenreId}};
}

TSqlCondition ArtistMostPlayed(int DatabaseType, int ArtistId)
{
  return {MostPlayedSql(
              DatabaseType,
              QStringLiteral("SELECT tblArtist_x_Detail.Detail_ID FROM tblArtist_x_Detail INNER JOIN tblDetail ON "
                             "tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE tblArtist_x_Detail.Artist_ID=?"),
              QStringLiteral("tblArtist_x_Detail.Artist_ID=?"), 5),
          {ArtistId, ArtistId, ArtistId}};
}

TSqlCondition AlbumMostPlayed(int DatabaseType, int AlbumId)
{
  return {MostPlayedSql(DatabaseType,
                        QStringLiteral("SELECT tblDetail.Detail_ID FROM tblDetail WHERE tblDetail.Album_ID=?"),
                        QString(), 5),
          {AlbumId}};
}

TSqlCondition GenreMostPlayed(int DatabaseType, const QString &Genre)
{
  return {MostPlayedSql(DatabaseType,
                        QStringLiteral("SELECT tblDetail.Detail_ID FROM tblDetail WHERE tblDetail.genre=?"), QString(),
                        10),
          {Genre}};
}

} // namespace StartPageSql
