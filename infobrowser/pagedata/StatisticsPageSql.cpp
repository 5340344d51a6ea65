/*
 * Words the statistics page's statements and, for a few of them, picks another form where MySQL
 * (type 3) would take a slow path. Top lists are written with "TOP n" and passed through
 * AdaptSelectTop with the database type; their last sort column is a tie-breaker that keeps the
 * cut the same from run to run. The favourite artists can be asked for in one statement or in
 * pieces: NamedArtistCount gives the size, ArtistRangeBounds the names to cut at, and
 * FavouriteArtistsBetween the best of one piece. Values from the caller are bound, apart from
 * whole numbers, which are written into the text.
 */
#include "infobrowser/pagedata/StatisticsPageSql.h"

#include <QStringList>

namespace StatisticsPageSql {

namespace {

// Condition is glued straight after "rating > 0", so it has to be empty or begin with " AND ".
// Rows are grouped by artist text and id; a range over the artist text therefore never splits a
// group, and the overall best five are among the best five of the separate ranges.
QString FavouriteArtistsSql(const QString &Condition)
{
  return QStringLiteral("SELECT TOP 5 tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID, Avg(tblDetail.rating) "
                        "AS Medelförrating, "
                        "Sum(tblDetail.PlayCounter) AS SummaförPlayCounter, Count(tblDetail.rating) AS Antalförrating "
                        "FROM tblDetail "
                        "INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE "
                        "tblDetail.rating > 0%1 "
                        "GROUP BY tblArtist_x_Detail.artist, tblArtist_x_Detail.Artist_ID HAVING "
                        "Count(tblDetail.rating) >= 5 ORDER BY "
                        "Medelförrating DESC, SummaförPlayCounter DESC, tblArtist_x_Detail.artist")
      .arg(Condition);
}

} // namespace

TSqlCondition MostPlayedTracks(int DatabaseType, int Count, bool LinkedOnly)
{
  // MySQL would find the top-level tracks (nearly all) through the parent index, one row lookup
  // each, at twice the time of reading the table: the condition in a form that no index answers
  // keeps it to the table.
  QString condition = DatabaseType == 3 ? QStringLiteral("(tblDetail.Parent_Detail_ID IS NULL) IS TRUE")
                                        : QStringLiteral("tblDetail.Parent_Detail_ID IS NULL");
  // EXISTS asks for a link without joining it, so a track with three artists still takes one of
  // the Count places.
  if (LinkedOnly)
    condition += QStringLiteral(
        " AND EXISTS (SELECT 1 FROM tblArtist_x_Detail WHERE tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID)");
  // PlayCounter is the track's stored counter; tblHistory is not read here. Tracks with equal
  // plays are ordered by id.
  return AdaptSelectTop(
      DatabaseType,
      QStringLiteral("SELECT TOP %1 tblDetail.PlayCounter, tblDetail.Detail_ID, tblDetail.artist, tblDetail.title, "
                     "tblDetail.rating, tblDetail.path, tblDetail.filename FROM tblDetail WHERE %2 ORDER BY "
                     "tblDetail.PlayCounter DESC, tblDetail.Detail_ID")
          .arg(Count)
          .arg(condition));
}

// A track chosen by MostPlayedTracks with LinkedOnly has at least one row here. OrderNumber
// decides which artist is first, not the id.
TSqlCondition ArtistLinks(const QVariant &DetailId)
{
  return {QStringLiteral("SELECT Artist_ID FROM tblArtist_x_Detail WHERE Detail_ID=? ORDER BY OrderNumber"),
          {DetailId}};
}

// Sum over no rows is NULL, not 0, so an empty collection gives a NULL here and in TotalTracks.
TSqlCondition TotalLength() { return QStringLiteral("SELECT Sum(tblDetail.songlength) FROM tblDetail"); }

// Adds up the item counts stored with the albums and does not count tblDetail, so the number is as
// current as those stored counts.
TSqlCondition TotalTracks()
{
  return QStringLiteral(
      "SELECT SUM(tblAlbums.TotalItems) AS AntalförTotalItems FROM tblAlbums WHERE tblAlbums.TotalItems > 0");
}

TSqlCondition TotalArtists()
{
  return QStringLiteral("SELECT Count(tblArtists.Artist_ID) AS Antal FROM tblArtists WHERE TotalItems > 0");
}

TSqlCondition TotalAlbums()
{
  // The join drops tracks whose Album_ID is NULL or has no row in tblAlbums, and DISTINCT counts
  // an album once however many tracks it has.
  return QStringLiteral("SELECT Count(DISTINCT tblDetail.Album_ID) AS Antal FROM tblDetail INNER JOIN tblAlbums ON "
                        "tblAlbums.Album_ID = tblDetail.Album_ID");
}

TSqlCondition TotalGenres()
{
  // The comparison with '' is not true for NULL either, so tracks without a genre are left out
  // both ways. TotalPublishers works alike.
  return QStringLiteral("SELECT Count(DISTINCT genre) AS Antal FROM tblDetail WHERE genre <> ''");
}

TSqlCondition TotalPublishers()
{
  return QStringLiteral("SELECT Count(DISTINCT publisher) AS Antal FROM tblDetail WHERE publisher <> ''");
}

// A label with three tracks on one album and two on another counts 2. Both forms agree on tracks
// without an album: Count(DISTINCT) skips NULL, and in the MySQL form the pair with a NULL album
// is one row that Count(Album_ID) skips.
TSqlCondition TopPublishers(int DatabaseType)
{
  // MySQL reads the tracks in label order through the label index, one row lookup each, and
  // counts the distinct albums of a label slowly: there the table is read once for the distinct
  // pairs of label and album, and those are counted.
  return AdaptSelectTop(
      DatabaseType,
      DatabaseType == 3
          ? QStringLiteral(
                "SELECT TOP 5 Count(tblPublished.Album_ID) AS antal, tblPublished.publisher FROM (SELECT DISTINCT "
                "tblDetail.publisher, tblDetail.Album_ID FROM tblDetail USE INDEX () WHERE tblDetail.publisher <> "
                "'') "
                "tblPublished GROUP BY tblPublished.publisher ORDER BY antal DESC, tblPublished.publisher")
          : QStringLiteral(
                "SELECT TOP 5 Count(DISTINCT tblDetail.Album_ID) AS antal, tblDetail.publisher FROM tblDetail WHERE "
                "tblDetail.publisher <> '' GROUP BY tblDetail.publisher ORDER BY antal DESC, tblDetail.publisher"));
}

// Subtracks count too, as there is no condition on Parent_Detail_ID.
TSqlCondition TopGenres(int DatabaseType)
{
  return AdaptSelectTop(
      DatabaseType,
      QStringLiteral(
          "SELECT TOP 5 Count(tblDetail.genre) AS CountOfgenre, tblDetail.genre FROM tblDetail WHERE tblDetail.genre "
          "<> '' GROUP BY tblDetail.genre ORDER BY CountOfgenre DESC, tblDetail.genre"));
}

// Grouped by the text of the links, so two artist ids under the same text share one row. A track
// linked to two artists counts for both.
TSqlCondition TopArtists(int DatabaseType)
{
  return AdaptSelectTop(
      DatabaseType,
      QStringLiteral(
          "SELECT TOP 5 Count(tblArtist_x_Detail.Detail_ID) AS AntalförArtist_ID, tblArtist_x_Detail.artist FROM "
          "tblArtist_x_Detail WHERE tblArtist_x_Detail.artist <> '' AND tblArtist_x_Detail.artist <> 'Various "
          "Artists' GROUP BY tblArtist_x_Detail.artist ORDER BY AntalförArtist_ID DESC, tblArtist_x_Detail.artist"));
}

// The join repeats an artist once per track link, so the number is one of links: a country whose
// two artists have 10 and 3 links shows 13. Artists without links add nothing.
TSqlCondition TopCountries(int DatabaseType)
{
  return AdaptSelectTop(
      DatabaseType,
      QStringLiteral(
          "SELECT TOP 5 tblCountries.CountryName, Count(tblArtists.Artist_ID) AS AntalförArtist_ID FROM "
          "(tblCountries "
          "INNER JOIN tblArtists ON tblCountries.Country_ID = tblArtists.Country_ID) INNER JOIN tblArtist_x_Detail "
          "ON "
          "tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID WHERE tblCountries.CountryName <> '' GROUP BY "
          "tblCountries.CountryName ORDER BY AntalförArtist_ID DESC, tblCountries.CountryName"));
}

TSqlCondition RecentlyAddedAlbums(int DatabaseType)
{
  // The highest ids stand for the latest albums; the date itself comes from AlbumAddedDate, one
  // call per album.
  return AdaptSelectTop(
      DatabaseType,
      QStringLiteral(
          "SELECT TOP 5 tblAlbums.AlbumName, tblAlbums.AlbumArtist, tblAlbums.TotalItems, tblAlbums.TotalLength, "
          "tblAlbums.Album_ID FROM tblAlbums WHERE tblAlbums.Downloaded = 0 ORDER BY tblAlbums.Album_ID DESC"));
}

TSqlCondition AlbumAddedDate(const QVariant &AlbumId)
{
  // Max without a grouping returns one row in any case, holding NULL for an album without tracks.
  return {QStringLiteral("SELECT Max(tblDetail.AddedDate) AS MaxOfAddedDate FROM tblDetail WHERE tblDetail.Album_ID=?"),
          {AlbumId}};
}

TSqlCondition TrackYears()
{
  // There is no ORDER BY, so the years may come in any order, and a year without tracks has no
  // row.
  return QStringLiteral("SELECT Count(tblDetail.relyear) AS CountOfrelyear, tblDetail.relyear FROM tblDetail WHERE "
                        "tblDetail.relyear > 0 GROUP BY tblDetail.relyear");
}

TSqlCondition FavouriteGenres(int DatabaseType)
{
  // Only rated tracks (a rating above 0) count towards an average and the five needed. MySQL
  // would read the tracks in genre order through the genre index, one row lookup each, at twice
  // the time of reading the table and grouping: "USE INDEX ()" keeps it to the table.
  return AdaptSelectTop(
      DatabaseType,
      QStringLiteral("SELECT TOP 5 tblDetail.genre, Avg(tblDetail.rating) AS Medelförrating, "
                     "Sum(tblDetail.PlayCounter) AS SummaförPlayCounter, Count(tblDetail.rating) AS "
                     "Antalförrating FROM tblDetail%1 WHERE tblDetail.rating > 0 GROUP BY tblDetail.genre "
                     "HAVING Count(tblDetail.rating) >= 5 ORDER BY Medelförrating DESC, SummaförPlayCounter "
                     "DESC, tblDetail.genre")
          .arg(DatabaseType == 3 ? QStringLiteral(" USE INDEX ()") : QString()));
}

TSqlCondition FavouriteArtists(int DatabaseType)
{
  return AdaptSelectTop(DatabaseType, FavouriteArtistsSql(QString()));
}

TSqlCondition FavouriteArtistsBetween(int DatabaseType, const QVariant &From, const QVariant &Below)
{
  // Without this return an open range would reach the code below with an empty condition and
  // produce "( OR ... IS NULL)", which is no valid SQL.
  if (!From.isValid() && !Below.isValid())
    return FavouriteArtists(DatabaseType);
  // Conditions and values are appended in step, because the "?" are bound by position. The range
  // takes From in and leaves Below out, so neighbouring ranges that share a bound neither overlap
  // nor leave a gap.
  QStringList conditions;
  QVariantList params;
  if (From.isValid()) {
    conditions << QStringLiteral("tblArtist_x_Detail.artist >= ?");
    params << From;
  }
  if (Below.isValid()) {
    conditions << QStringLiteral("tblArtist_x_Detail.artist < ?");
    params << Below;
  }
  QString condition = conditions.join(QStringLiteral(" AND "));
  // A NULL text satisfies no comparison and would be lost from every range, so the range without a
  // start takes it in. The brackets are needed: AND binds tighter than OR, and without them the
  // NULL texts would skip the rating test.
  if (!From.isValid())
    condition = QStringLiteral("(%1 OR tblArtist_x_Detail.artist IS NULL)").arg(condition);
  return {AdaptSelectTop(DatabaseType, FavouriteArtistsSql(QStringLiteral(" AND ") + condition)), params};
}

TSqlCondition NamedArtistCount()
{
  // Uses the same NULL test as ArtistRangeBounds, so offsets worked out from this count stay
  // inside the list.
  return QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName IS NOT NULL");
}

TSqlCondition ArtistRangeBounds(qint64 Named, int Ranges)
{
  QStringList picks;
  // Multiplying before dividing spreads the remainder: 10 names in 4 ranges give the offsets 2, 5
  // and 7, so shares of 2, 3, 2 and 3. The product is 64-bit because Named is.
  for (int range = 1; range < Ranges; ++range)
    picks
        << QStringLiteral(
               "(SELECT ArtistName FROM tblArtists WHERE ArtistName IS NOT NULL ORDER BY ArtistName LIMIT 1 OFFSET %1)")
               .arg(Named * range / Ranges);
  // Ranges has to be at least 2, as with 1 there are no columns to select. A pick that finds no
  // name comes back as NULL.
  return QStringLiteral("SELECT ") + picks.join(QStringLiteral(", "));
}

} // namespace StatisticsPageSql
