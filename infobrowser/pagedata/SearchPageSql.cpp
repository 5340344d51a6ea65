/*
 * Words the search page's statements as text with "?" for the search pattern, which travels beside
 * the text as a bound value and is not spliced in. A caller first turns the typed text into a
 * pattern with Pattern, then hands it to a statement function with the same DatabaseType, because
 * the escaping and the LIKE form have to agree. Column names and the LIKE form are put in with
 * QString::arg, so one argument fills every place that carries its number. Nothing is run here and
 * no state is kept between calls.
 */
#include "infobrowser/pagedata/SearchPageSql.h"

#include "infobrowser/AbstractRenderClassUnit.h"

namespace {

// "LIKE ?" with the engine's escape clause.
QString like(int DatabaseType)
{
  // Type 2 is SQL Server, whose patterns Pattern escapes by the bracket and not by "!". For the
  // other types Pattern doubles "!", which holds only as long as this clause names that same
  // character.
  return DatabaseType == 2 ? QStringLiteral("LIKE ?") : QStringLiteral("LIKE ? ESCAPE '!'");
}

// The album column the names are read and ordered by.
QString albumName(bool SortOrder)
{
  return SortOrder ? QStringLiteral("tblAlbums.AlbumSortorder") : QStringLiteral("tblAlbums.AlbumName");
}

} // namespace

namespace SearchPageSql {

QString Pattern(int DatabaseType, const QString &SearchText)
{
  // SQL Server reads "[" as a character class; SQLite and MySQL (with "!" as the escape, so that
  // MySQL's backslash is a plain character) read it as itself.
  if (DatabaseType == 2)
    return TMIBHelper::EscapeLikeBracket(SearchText);
  QString pattern = SearchText;
  // A lone "!" would be read as the escape of the character after it, so it is doubled: "Wham!%"
  // becomes "Wham!!%" and finds the names that begin with "Wham!". No "%" is added, so a text
  // without wildcards has to match the whole name.
  return pattern.replace(QLatin1Char('!'), QStringLiteral("!!"));
}

// Both joins to the tracks are LEFT joins and Count skips NULL, so an artist without tracks is
// still listed, with a count of 0. The columns beside the count stand in GROUP BY too, as SQL
// Server demands; a column added to the SELECT has to be added there as well.
TSqlCondition Artists(int DatabaseType, bool SortOrder, const QString &Pattern)
{
  const QString name =
      SortOrder ? QStringLiteral("tblArtists.ArtistSortorder") : QStringLiteral("tblArtists.ArtistName");
  return {QStringLiteral(
              "SELECT tblArtists.Artist_ID, %1, Count(tblDetail.Detail_ID) AS Antal, tblCountries.CountryName, "
              "tblArtists.Formed, tblArtists.Disbanded, tblArtists.HasPicture, tblArtists.HasBiography FROM "
              "((tblArtists "
              "LEFT JOIN tblCountries ON tblCountries.Country_ID = tblArtists.Country_ID) LEFT JOIN tblArtist_x_Detail "
              "ON "
              "tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID) LEFT JOIN tblDetail ON tblDetail.Detail_ID = "
              "tblArtist_x_Detail.Detail_ID WHERE (tblArtists.ArtistName %2) AND (tblArtists.ArtistName "
              "<> '') GROUP BY tblArtists.Artist_ID, %1, tblCountries.CountryName, tblArtists.Formed, "
              "tblArtists.Disbanded, "
              "tblArtists.HasPicture, tblArtists.HasBiography ORDER BY %1, tblArtists.Artist_ID")
              .arg(name, like(DatabaseType)),
          {Pattern}};
}

TSqlCondition Albums(int DatabaseType, bool SortOrder, const QString &Pattern)
{
  // The album's own columns, asked for the albums that hold a track.
  const QString name = albumName(SortOrder);
  // EXISTS keeps an album of twelve tracks at one row, where a join to the tracks would give
  // twelve and need a grouping. Album_ID at the end of the order settles the place of albums with
  // equal names.
  return {QStringLiteral(
              "SELECT tblAlbums.Album_ID, %1, tblAlbums.AlbumArtist, tblAlbums.TotalItems, tblAlbums.TotalLength, "
              "tblAlbums.Releasetype, tblAlbums.AvgRating, tblAlbums.AlbumLabel FROM tblAlbums WHERE "
              "tblAlbums.AlbumName "
              "%2 AND EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.Album_ID = tblAlbums.Album_ID) ORDER BY %1, "
              "tblAlbums.Album_ID")
              .arg(name, like(DatabaseType)),
          {Pattern}};
}

TSqlCondition UnavailableAlbums(int DatabaseType, bool SortOrder, const QString &Pattern)
{
  const QString name = albumName(SortOrder);
  // NOT EXISTS also holds up when some track has a NULL Album_ID; with NOT IN a single such NULL
  // would leave the result empty. Length, item count and rating are not read, so the columns sit
  // at other positions than those of Albums.
  return {QStringLiteral(
              "SELECT tblAlbums.Album_ID, %1, tblAlbums.AlbumArtist, tblAlbums.Releasetype, tblAlbums.AlbumLabel FROM "
              "tblAlbums WHERE %1 %2 AND NOT EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.Album_ID = "
              "tblAlbums.Album_ID) "
              "ORDER BY %1, tblAlbums.Album_ID")
              .arg(name, like(DatabaseType)),
          {Pattern}};
}

// The inner join to the tracks drops genres no track uses, while the style tables are LEFT joined:
// a genre without a style keeps its row with NULL in the style and category columns.
// tblGenreStyles is joined twice, the second time as tblGenreStyles_1 to fetch the name of the
// style's parent.
TSqlCondition Genres(int DatabaseType, const QString &Pattern)
{
  return {QStringLiteral(
              "SELECT tblGenres.GenreName, tblGenres.genre_style_id, tblGenreStyles.genre_style_name, "
              "tblGenreStyles.genre_style_parent_id, tblGenreStyles_1.genre_style_name, Count(tblDetail.Detail_ID) AS "
              "Antal "
              "FROM ((tblGenres LEFT JOIN tblGenreStyles ON tblGenreStyles.genre_style_id = tblGenres.genre_style_id) "
              "LEFT "
              "JOIN tblGenreStyles AS tblGenreStyles_1 ON tblGenreStyles_1.genre_style_id = "
              "tblGenreStyles.genre_style_parent_id) INNER JOIN tblDetail ON tblGenres.GenreName = tblDetail.genre "
              "WHERE "
              "(tblGenres.GenreName Is Not Null) AND (tblGenres.GenreName<>'') AND (tblDetail.genre %1) GROUP BY "
              "tblGenres.GenreName, tblGenres.genre_style_id, tblGenreStyles.genre_style_name, "
              "tblGenreStyles.genre_style_parent_id, tblGenreStyles_1.genre_style_name ORDER BY tblGenres.GenreName, "
              "tblGenres.genre_style_id")
              .arg(like(DatabaseType)),
          {Pattern}};
}

// DISTINCT comes before the joins, so a publisher text on 200 tracks is looked up and counted
// once. A text that has no row in tblLabels stays, with a NULL country, and one that no album
// carries as its label shows 0 albums.
TSqlCondition Labels(int DatabaseType, const QString &Pattern)
{
  // The publisher texts of the tracks, each with its label row's country and the number of
  // albums whose label it is.
  return {QStringLiteral(
              "SELECT tbl1.LabelName, tblCountries.CountryName, (SELECT Count(tblAlbums.Album_ID) FROM tblAlbums "
              "WHERE "
              "tblAlbums.AlbumLabel = tbl1.LabelName) AS AntalAlbum FROM (SELECT DISTINCT tblDetail.publisher AS "
              "LabelName FROM tblDetail WHERE tblDetail.publisher <> '' AND tblDetail.publisher %1) AS tbl1 LEFT JOIN "
              "(tblLabels LEFT JOIN tblCountries ON tblCountries.Country_ID = tblLabels.Country_ID) ON "
              "tblLabels.LabelName = tbl1.LabelName ORDER BY tbl1.LabelName, tblCountries.CountryName")
              .arg(like(DatabaseType)),
          {Pattern}};
}

// The counterpart of Labels: it starts from tblLabels and keeps the names that are no track's
// publisher text.
TSqlCondition UnavailableLabels(int DatabaseType, const QString &Pattern)
{
  return {QStringLiteral(
              "SELECT tblLabels.LabelName FROM tblLabels WHERE tblLabels.LabelName<>'' AND tblLabels.LabelName %1 AND "
              "NOT "
              "EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.publisher = tblLabels.LabelName) ORDER BY "
              "tblLabels.LabelName")
              .arg(like(DatabaseType)),
          {Pattern}};
}

// Counting Artist_ID and not rows matters with the LEFT join: a country without artists has one
// joined row of NULLs, which Count(*) would report as 1 and this reports as 0.
TSqlCondition Countries(int DatabaseType, const QString &Pattern)
{
  return {QStringLiteral(
              "SELECT tblCountries.CountryName, tblCountries.Country_ID, Count(tblArtists.Artist_ID) AS AntalArtister "
              "FROM "
              "tblCountries LEFT JOIN tblArtists ON tblCountries.Country_ID = tblArtists.Country_ID WHERE "
              "tblCountries.CountryName <> '' AND tblCountries.CountryName %1 GROUP BY tblCountries.CountryName, "
              "tblCountries.Country_ID ORDER BY tblCountries.CountryName, tblCountries.Country_ID")
              .arg(like(DatabaseType)),
          {Pattern}};
}

TSqlCondition Years()
{
  // UNION drops repeated years, so a year that is one track's release and another's recording year
  // comes once. The "> 0" tests leave out NULL as well as 0. ORDER BY 1 names the column by
  // position, since it sorts the combined result.
  return QStringLiteral(
      "SELECT relyear FROM tblDetail WHERE relyear > 0 UNION SELECT recyear FROM tblDetail WHERE recyear > 0 "
      "ORDER BY 1");
}

TSqlCondition Tracks(int DatabaseType, bool SortOrder, const QString &Pattern)
{
  const QString title = SortOrder ? QStringLiteral("tblDetail.titlesortorder") : QStringLiteral("tblDetail.title");
  // The LIKE form fills two places, hence two "?" and the pattern bound twice. If the track's own
  // title matches, its subtracks all come along; if not, just the matching ones do. A track
  // without subtracks gives one row with NULL subtrack columns. Detail_ID precedes current_track
  // in the order so that the rows of one track stay together even when titles are equal.
  return {QStringLiteral("SELECT tblDetail.Detail_ID, tblDetail.artist, %1, tblDetail.album, tblDetail.recyear, "
                         "tblDetail.relyear, "
                         "tblDetail.songlength, tblDetail.rating, tblDetail.publisher, tblSubtracks.Detail_ID, "
                         "tblSubtracks.artist, "
                         "tblSubtracks.title, tblSubtracks.recyear, tblSubtracks.songlength, tblSubtracks.rating, "
                         "tblSubtracks.publisher, "
                         "tblDetail.path, tblDetail.filename FROM tblDetail LEFT JOIN tblDetail AS tblSubtracks ON "
                         "tblDetail.Detail_ID = "
                         "tblSubtracks.Parent_Detail_ID WHERE (tblDetail.title %2 OR tblSubtracks.title %2) AND "
                         "tblDetail.Parent_Detail_ID "
                         "IS NULL ORDER BY %1, tblDetail.Detail_ID, tblSubtracks.current_track, tblSubtracks.Detail_ID")
              .arg(title, like(DatabaseType)),
          {Pattern, Pattern}};
}

} // namespace SearchPageSql
