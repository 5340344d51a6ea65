/*
 * Composes the chart statements from small text pieces: a period condition from PlayedBetween or
 * PlayedSince is passed as Played into Artists, Albums or Tracks, which put its text in their
 * WHERE and hand on its values. The placeholders in the text and the bound values must therefore
 * stay in the same number and order. The picture statements are separate lookups by the ids or
 * names that the caller supplies.
 */
#include "infobrowser/pagedata/ChartPageSql.h"

namespace ChartPageSql {

namespace {

// Used both to look the index up and to force it, so the two must agree: MySQL rejects a FORCE
// INDEX that names an index the table lacks.
const char kHistoryTrackIndex[] = "idx_tblHistory_detail_played";

// The day of a play in the database's day scale.
QString DayExpr(int DatabaseType)
{
  switch (DatabaseType) {
  case 2: return QStringLiteral("Cast(Convert(Float, tblHistory.PlayedDate) AS INT)");
  case 3: return QStringLiteral("datediff(tblHistory.PlayedDate, '1899-12-30')");
  default: return QStringLiteral("CAST(tblHistory.PlayedDate AS INTEGER)");
  }
}

// The plays from the start of a day on, and before the end of one, as ranges over the stored
// date itself, so that the history's date index finds a period's plays without reading the others.
QString PlayedFrom(int DatabaseType)
{
  // The bound is inclusive and begins at midnight. On MySQL day 45000 becomes 2023-03-15 00:00,
  // counted from 1899-12-30.
  switch (DatabaseType) {
  case 2: return DayExpr(DatabaseType) + QStringLiteral(" >= ?");
  case 3: return QStringLiteral("tblHistory.PlayedDate >= DATE_ADD('1899-12-30', INTERVAL ? DAY)");
  default: return QStringLiteral("tblHistory.PlayedDate >= ?");
  }
}

QString PlayedUntil(int DatabaseType)
{
  // Stored dates carry a time of day, so the last day ends just before the next midnight. With
  // last day 45000, a play at 45000.75 passes < 45001 and one at 45001.0 does not. Where the date
  // is first cut to a whole day, 45000.75 becomes 45000 and <= is enough.
  switch (DatabaseType) {
  case 2: return DayExpr(DatabaseType) + QStringLiteral(" <= ?");
  case 3: return QStringLiteral("tblHistory.PlayedDate < DATE_ADD('1899-12-30', INTERVAL ? + 1 DAY)");
  default: return QStringLiteral("tblHistory.PlayedDate < ? + 1");
  }
}

QString CountOrder(int DatabaseType, const QString &Count)
{
  // Count must be the same aggregate that the select names antal, or the databases would order by
  // different things.
  return DatabaseType == 3 ? QStringLiteral("antal") : Count;
}

// The plays of each track in the period, counted before any other table is read: the history's
// indexes hold both columns, and the join then reads each played track once, not once a play.
QString TrackPlaysSql(const QString &Where, const QString &IndexHint = QString())
{
  // Three plays of track 7 become the one row (7, 3). Both arguments follow the table name
  // directly, so each must be empty or start with its own space, and the hint has to precede the
  // WHERE. Callers refer to the result by the alias tblPlays.
  return QStringLiteral(
             "(SELECT tblHistory.detail_id, COUNT(tblHistory.detail_id) AS antal FROM tblHistory%1%2 GROUP BY "
             "tblHistory.detail_id) tblPlays")
      .arg(IndexHint, Where);
}

// " WHERE " and the conditions joined with AND; empty for none.
QString WhereText(const QStringList &Conditions)
{
  return Conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Conditions.join(QStringLiteral(" AND "));
}

// An empty condition stands for all time and gives an empty list, so WhereText then adds no WHERE.
// Such a condition must carry no values either, because the lists bind Played.Values() regardless.
QStringList PlayedConditions(const TSqlCondition &Played)
{
  return Played.Text().isEmpty() ? QStringList() : QStringList{Played.Text()};
}

// A count of 3 gives "?, ?, ?". Zero gives empty text and so an empty IN list, so callers should
// have at least one value to look up.
QString Placeholders(qsizetype Count)
{
  QStringList marks;
  for (qsizetype i = 0; i < Count; ++i)
    marks << QStringLiteral("?");
  return marks.join(QStringLiteral(", "));
}

} // namespace

// Both ends are included: 45000 to 45006 covers seven days, and equal arguments cover one. The
// values are bound in the order of the placeholders, first day before last. The parentheses keep
// the pair together when it is joined with other conditions.
TSqlCondition PlayedBetween(int DatabaseType, int FirstDay, int LastDay)
{
  return {QStringLiteral("(%1 AND %2)").arg(PlayedFrom(DatabaseType), PlayedUntil(DatabaseType)), {FirstDay, LastDay}};
}

TSqlCondition PlayedSince(int DatabaseType, int FirstDay)
{
  return {QStringLiteral("(%1)").arg(PlayedFrom(DatabaseType)), {FirstDay}};
}

// The aggregate returns one row even for an empty history, with a NULL day.
// information_schema.STATISTICS has a row for each column of an index, so the second value can
// exceed 1 and should be tested for being non-zero.
TSqlCondition HistoryStartAndTrackIndex()
{
  return {QStringLiteral(
              "SELECT datediff(MIN(PlayedDate), '1899-12-30'), (SELECT COUNT(*) FROM information_schema.STATISTICS "
              "WHERE "
              "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'tblHistory' AND INDEX_NAME = ?) FROM tblHistory"),
          {QLatin1String(kHistoryTrackIndex)}};
}

TSqlCondition Artists(int DatabaseType, int Count, const TSqlCondition &Played)
{
  // The comparison with '' also drops tracks whose artist is NULL. It adds no placeholder, so the
  // values of Played remain the whole binding list.
  QStringList where = PlayedConditions(Played);
  where << QStringLiteral("(tblDetail.artist <> '')");
  return {AdaptSelectTop(
              DatabaseType,
              QStringLiteral("SELECT DISTINCT TOP %1 tblDetail.artist, COUNT(tblHistory.detail_id) AS antal FROM "
                             "tblDetail INNER JOIN "
                             "tblHistory ON tblDetail.detail_id = tblHistory.detail_id%2 GROUP BY tblDetail.artist "
                             "ORDER BY %3 DESC, "
                             "tblDetail.artist")
                  .arg(QString::number(Count), WhereText(where),
                       CountOrder(DatabaseType, QStringLiteral("COUNT(tblHistory.detail_id)")))),
          Played.Values()};
}

// Adds up the track counts per album: tracks played 3 and 2 times give 5. The period filters
// inside the derived table, before any join. Grouping by id as well as name keeps albums with the
// same name apart, and plays of tracks without an album drop out at the inner join.
TSqlCondition Albums(int DatabaseType, int Count, const TSqlCondition &Played)
{
  return {AdaptSelectTop(
              DatabaseType,
              QStringLiteral(
                  "SELECT TOP %1 tblAlbums.album_id, tblAlbums.AlbumName, SUM(tblPlays.antal) AS antal FROM (%2 "
                  "INNER JOIN "
                  "tblDetail ON tblDetail.detail_id = tblPlays.detail_id) INNER JOIN tblAlbums ON tblDetail.album_id = "
                  "tblAlbums.album_id WHERE (tblAlbums.AlbumName <> '') GROUP BY tblAlbums.album_id, "
                  "tblAlbums.AlbumName "
                  "ORDER BY %3 DESC, tblAlbums.AlbumName, tblAlbums.album_id")
                  .arg(QString::number(Count), TrackPlaysSql(WhereText(PlayedConditions(Played))),
                       CountOrder(DatabaseType, QStringLiteral("SUM(tblPlays.antal)")))),
          Played.Values()};
}

// Each of the three forms returns the same six columns in the same order, so the reader need not
// know which one ran. StoredCounter is tested first and applies to every database; ByTrackIndex
// matters only in the MySQL form.
TSqlCondition Tracks(int DatabaseType, int Count, const TSqlCondition &Played, bool StoredCounter, bool ByTrackIndex)
{
  const QString top = QString::number(Count);
  const QString whereText = WhereText(PlayedConditions(Played));
  if (StoredCounter)
    // The tracks played at least once.
    return {AdaptSelectTop(
                DatabaseType,
                QStringLiteral(
                    "SELECT TOP %1 tblDetail.detail_id, tblDetail.artist, tblDetail.title, tblDetail.subtitle, "
                    "tblDetail.remix, tblDetail.PlayCounter FROM tblDetail WHERE EXISTS (SELECT 1 FROM tblHistory "
                    "WHERE "
                    "tblHistory.detail_id = tblDetail.detail_id) ORDER BY tblDetail.PlayCounter DESC, "
                    "tblDetail.artist, "
                    "tblDetail.detail_id")
                    .arg(top)),
            Played.Values()};
  // RANK keeps ties whole. With Count 2 and plays 9, 7, 7, 7, 4 the places are 1, 2, 2, 2, 5, so
  // four tracks pass, and the outer limit then takes the 9 and the first 7 by artist. Cutting to
  // two rows before the artists are read would pick among the equal counts arbitrarily.
  // STRAIGHT_JOIN makes MySQL read the ranked rows before tblDetail.
  if (DatabaseType == 3)
    // MySQL reads a track's row slowly next to counting: only the tracks whose count reaches
    // the last place shown (ties included) read theirs, for the artist that orders equal
    // counts, the leading ones first. A long period has a count for most tracks.
    return {AdaptSelectTop(
                DatabaseType,
                QStringLiteral(
                    "SELECT TOP %1 tblDetail.detail_id, tblDetail.artist, tblDetail.title, tblDetail.subtitle, "
                    "tblDetail.remix, tblLeading.antal FROM (SELECT tblRanked.detail_id, tblRanked.antal FROM (SELECT "
                    "tblPlays.detail_id, tblPlays.antal, RANK() OVER (ORDER BY tblPlays.antal DESC) AS place FROM %2) "
                    "tblRanked WHERE tblRanked.place <= %1) tblLeading STRAIGHT_JOIN tblDetail ON tblDetail.detail_id "
                    "= "
                    "tblLeading.detail_id ORDER BY tblLeading.antal DESC, tblDetail.artist, tblDetail.detail_id")
                    .arg(top, TrackPlaysSql(whereText, ByTrackIndex ? QStringLiteral(" FORCE INDEX (%1)")
                                                                          .arg(QLatin1String(kHistoryTrackIndex))
                                                                    : QString()))),
            Played.Values()};
  return {
      AdaptSelectTop(
          DatabaseType,
          QStringLiteral("SELECT TOP %1 tblDetail.detail_id, tblDetail.artist, tblDetail.title, tblDetail.subtitle, "
                         "tblDetail.remix, "
                         "tblPlays.antal FROM %2 INNER JOIN tblDetail ON tblDetail.detail_id = tblPlays.detail_id "
                         "ORDER BY "
                         "tblPlays.antal DESC, tblDetail.artist, tblDetail.detail_id")
              .arg(top, TrackPlaysSql(whereText))),
      Played.Values()};
}

// Rows come by album id, not by chart position, and a repeated id still gives one row, so match
// them to the chart through the last column.
TSqlCondition AlbumPictures(const QVariantList &AlbumIds)
{
  return {
      QStringLiteral("SELECT AlbumPicturePath, AlbumPicture, AlbumName, album_id FROM tblAlbums WHERE album_id IN (%1) "
                     "ORDER BY album_id")
          .arg(Placeholders(AlbumIds.size())),
      AlbumIds};
}

// Artists that share a name each give a row, the lowest Artist_ID first.
TSqlCondition ArtistPictures(const QVariantList &Names)
{
  return {QStringLiteral("SELECT ArtistPicturePath, ArtistPicture, ArtistName FROM tblArtists WHERE ArtistName IN (%1) "
                         "ORDER BY Artist_ID")
              .arg(Placeholders(Names.size())),
          Names};
}

} // namespace ChartPageSql
