/*
 * Takes the collection from 2.1 to 2.11: sort orders for albums, a numeric BPM, artists for
 * sub-tracks, play counts and dates, genre styles, and at last the sub-tracks moved into the track
 * table. Most steps read rows into a list, close the data set and write the list back through
 * TUpgradeStatements. The steps run in ascending order and tell each other through the shared
 * TUpgradeRunState what is done already: Step7 may write the history dates ahead of Step9, and
 * Step11 notes that it cleared the zero ratings. Both Step3 and Step7 ask how far the run goes, to
 * spare a pass over the tracks.
 */
#include "database/schema/UpgradeSteps2To11.h"

#include "database/DatabaseEnvironment.h"
#include "database/SQLHelperManagerUnit.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/MapListUnit.h"
#include "database/schema/UpgradeDataModule.h"
#include "database/schema/UpgradeStatements.h"
#include "platform/AdoDataSet.h"

#include <QDateTime>

namespace {

// Gives an invalid date-time when the parts make no real moment, such as 30 February. A NULL part
// counts as 0: a missing month makes the date invalid, while a missing hour just means midnight.
// Callers test isValid before they write.
QDateTime DateFromParts(const QVariant &Y, const QVariant &Mo, const QVariant &D, const QVariant &H, const QVariant &Mi,
                        const QVariant &S)
{
  const QDate date(Y.toInt(), Mo.toInt(), D.toInt());
  const QTime time(H.toInt(), Mi.toInt(), S.toInt());
  if (!date.isValid() || !time.isValid())
    return {};
  return QDateTime(date, time);
}

} // namespace

// Sql, Context and Run are kept as references and have to outlive this object.
TUpgradeSteps2To11::TUpgradeSteps2To11(TUpgradeStatements &Sql, const TUpgradeContext &Context, TUpgradeRunState &Run)
    : FSql(Sql), FConnection(Sql.Connection()), FDatabaseType(Sql.DatabaseType()), FContext(Context), FRun(Run),
      FGenreStyles(Sql.Connection(), Sql.DatabaseType())
{}

// ---- the steps from 2.1 to 2.11 -----------------------------------------------------------------

void TUpgradeSteps2To11::Step2()
{
  // Albums without tracks fall out of the inner join below and keep NULL in the new column.
  FSql.AddColumn(QStringLiteral("tblAlbums"), QStringLiteral("ArtistSortOrder"), QStringLiteral("VARCHAR(128) NULL"));
  struct TRow
  {
    int Id;
    QString AlbumArtist, ArtistSortOrder, TrackAlbumArtist;
  };
  // The rows are read to the end before the first update, so the album table is not changed under
  // an open data set.
  QList<TRow> rows;
  {
    TAdoDataSet data(FConnection);
    data.Open(QStringLiteral(
        "SELECT tblAlbums.Album_ID, tblAlbums.AlbumArtist, Max(tblDetail.artist) AS artist, "
        "Max(tblDetail.artistsortorder) AS artistsortorder, Max(tblDetail.AlbumArtist) AS TrackAlbumArtist "
        "FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID GROUP BY "
        "tblAlbums.Album_ID, tblAlbums.AlbumArtist;"));
    for (; !data.Eof(); data.Next())
      rows.append(
          {data.Field(0).toInt(), data.Field(1).toString(), data.Field(3).toString(), data.Field(4).toString()});
  }
  QList<QVariantList> updates;
  for (const TRow &row : rows) {
    // The album artist named by the tracks comes first. An album by several artists sorts under
    // that text, not under whichever track artist Max happened to pick. Otherwise the tracks' sort
    // order is taken, and the album artist where that is empty: "The Band" with the track sort
    // order "Band, The" sorts as "Band, The".
    QString sort;
    if (!row.TrackAlbumArtist.isEmpty())
      sort = row.TrackAlbumArtist;
    else if (!FContext.SeveralArtistsText.isEmpty() && row.AlbumArtist == FContext.SeveralArtistsText)
      sort = row.AlbumArtist;
    else
      sort = row.ArtistSortOrder.isEmpty() ? row.AlbumArtist : row.ArtistSortOrder;
    updates.append({sort, row.Id});
  }
  FSql.UpdateRows(QStringLiteral("tblAlbums"), QStringLiteral("Album_ID"), {QStringLiteral("ArtistSortOrder")},
                  updates);
}

void TUpgradeSteps2To11::Step3()
{
  // BPM becomes a number: copy into a new column first, so that a failure never loses a value.
  const QString table = QStringLiteral("tblDetail");
  // The old column is dropped after its values stand in bpm_new, and the rename comes last. A run
  // that stopped between the drop and the rename finds no bpm column, skips the copy and goes on
  // to the rename.
  FSql.AddColumn(table, QStringLiteral("bpm_new"), QStringLiteral("INT NULL"));
  if (FSql.HasColumn(table, QStringLiteral("bpm"))) {
    TMapItems items;
    {
      TAdoDataSet data(FConnection);
      data.Open(QStringLiteral("SELECT detail_id, bpm FROM tblDetail"));
      for (; !data.Eof(); data.Next()) {
        bool ok = false;
        // " 120 " becomes 120; "128.5" or "fast" is no whole number and becomes 0.
        const int value = data.Field(1).toString().trimmed().toInt(&ok);
        items.Add(data.Field(0).toInt(), ok ? value : 0);
      }
    }
    QList<QVariantList> updates;
    // Zeros are not written one by one: those tracks stay NULL in bpm_new, and a single statement
    // at the end can set them to 0.
    for (int i = 0; i < items.Count(); ++i)
      if (items.Items(i).Value != 0)
        updates.append({items.Items(i).Value, items.Items(i).Id});
    FSql.UpdateRows(table, QStringLiteral("detail_id"), {QStringLiteral("bpm_new")}, updates);
    FSql.DropColumn(table, QStringLiteral("bpm"));
  }
  // The zeros that follow are left out only if the run reaches step 11 and tblSubtracks exists,
  // because Step11 turns 0 back into NULL just in that case.
  FSql.RenameColumn(table, QStringLiteral("bpm_new"), QStringLiteral("bpm"), QStringLiteral("INT NULL"));
  // A rewrite of every track without a BPM, undone by the sub-track step when it follows.
  if (!FRun.GoesOnTo(11) || !FSql.HasTable(QStringLiteral("tblSubtracks")))
    FSql.Exec(QStringLiteral("UPDATE tblDetail SET bpm=0 WHERE bpm IS NULL"));
}

void TUpgradeSteps2To11::Step6()
{
  // The order matters: the column comes first, then its foreign key, then the artists missing from
  // tblArtists, and the links last, since a sub-track can be linked only to an artist that has a
  // row.
  FSql.AddColumn(QStringLiteral("tblSubtracks"), QStringLiteral("artist_id"), QStringLiteral("INT NULL"));
  FSql.AddForeignKey(
      QStringLiteral("tblSubtracks"), QStringLiteral("FK_tblArtists_tblSubtracks"),
      QStringLiteral("FOREIGN KEY (artist_id) REFERENCES tblArtists (artist_id) ON UPDATE CASCADE ON DELETE CASCADE"));
  // The left join keeps the sub-track genres that found no partner in tblGenres, so a genre
  // already listed is not added again. The artists below are found the same way, with GROUP BY in
  // place of DISTINCT to add each name once.
  FSql.Exec(QStringLiteral(
      "INSERT INTO tblGenres (GenreName) SELECT DISTINCT tblSubtracks.genre FROM tblSubtracks LEFT JOIN tblGenres "
      "ON tblSubtracks.genre = tblGenres.GenreName WHERE (((tblGenres.GenreName) Is Null));"));
  FSql.Exec(QStringLiteral(
      "INSERT INTO tblArtists (ArtistName) SELECT tblSubtracks.artist FROM tblSubtracks LEFT JOIN tblArtists ON "
      "tblSubtracks.artist = tblArtists.ArtistName WHERE (((tblArtists.ArtistName) Is Null)) GROUP BY "
      "tblSubtracks.artist;"));
  QString sql;
  TSQLHelperManager::GetLinkSubtrackArtistIdsSQL(FDatabaseType, sql);
  FSql.Exec(sql);
}

// Fills the play counter and the last-played date of each track from the history. The last play is
// the row with the highest history id, not the one with the latest date. Tracks that were never
// played keep what they have.
void TUpgradeSteps2To11::Step7()
{
  FSql.AddColumn(QStringLiteral("tblDetail"), QStringLiteral("LastPlayed"), QStringLiteral("DateTime NULL"));
  FSql.AddColumn(QStringLiteral("tblDetail"), QStringLiteral("PlayCounter"), QStringLiteral("INT NULL"));
  if (FDatabaseType == dtMySQL && FRun.GoesOnTo(12) &&
      FSql.HasColumn(QStringLiteral("tblHistory"), QStringLiteral("history_year")) &&
      !FSql.HasColumn(QStringLiteral("tblHistory"), QStringLiteral("PlayedDate"))) {
    // On this engine each pass over a large track table costs seconds. When the run goes on
    // through the history dates and the sort orders, the history's dates are written now (the
    // history step finds them done), and one pass over the tracks takes their play counts, their
    // last-played dates (the date of their last play, as the history step writes it) and the three
    // sort orders as the sort-order step would fill them: the albums' and artists' own sort orders
    // filled from their names where empty. That step's pass then finds only the sub-tracks.
    FSql.AddColumn(QStringLiteral("tblHistory"), QStringLiteral("PlayedDate"), QStringLiteral("DateTime NULL"));
    // PlayedDate must be filled before the big update, which takes LastPlayed from it.
    WriteHistoryDates();
    // Tells Step9 to drop the date parts without converting them a second time.
    FRun.HistoryDatesWritten = true;
    // The statement ends in %1, the place for the key range. The brackets around the OR conditions
    // are needed: AND binds tighter, so without them the range would limit the last condition
    // alone and each pass would touch the whole table. A CASE that does not apply writes the
    // column's own value back.
    FSql.ExecOverKeyRanges(
        QStringLiteral("tblDetail"), QStringLiteral("Detail_ID"),
        QStringLiteral(
            "UPDATE tblDetail LEFT JOIN (SELECT tblHistory.Detail_ID, Count(tblHistory.Detail_ID) AS Plays, "
            "MAX(tblHistory.History_ID) AS "
            "LastPlay FROM tblHistory GROUP BY tblHistory.Detail_ID) AS counted ON counted.Detail_ID = "
            "tblDetail.Detail_ID LEFT JOIN "
            "tblHistory AS played ON played.History_ID = counted.LastPlay LEFT JOIN tblAlbums ON tblAlbums.Album_ID = "
            "tblDetail.Album_ID "
            "LEFT JOIN tblArtists ON tblArtists.Artist_ID = tblDetail.Artist_ID SET "
            "tblDetail.PlayCounter = CASE WHEN counted.Detail_ID IS NOT NULL THEN counted.Plays ELSE "
            "tblDetail.PlayCounter END, "
            "tblDetail.LastPlayed = CASE WHEN played.PlayedDate IS NOT NULL THEN played.PlayedDate ELSE "
            "tblDetail.LastPlayed END, "
            "tblDetail.TitleSortOrder = CASE WHEN tblDetail.TitleSortOrder = '' OR tblDetail.TitleSortOrder IS NULL "
            "THEN "
            "tblDetail.Title ELSE tblDetail.TitleSortOrder END, "
            "tblDetail.albumsortorder = CASE WHEN tblAlbums.Album_ID IS NOT NULL AND (tblDetail.albumsortorder = '' OR "
            "tblDetail.albumsortorder IS NULL) THEN CASE WHEN tblAlbums.AlbumSortOrder = '' OR "
            "tblAlbums.AlbumSortOrder IS NULL THEN "
            "tblAlbums.AlbumName ELSE tblAlbums.AlbumSortOrder END ELSE tblDetail.albumsortorder END, "
            "tblDetail.artistsortorder = CASE WHEN tblArtists.Artist_ID IS NOT NULL AND (tblDetail.artistsortorder = "
            "'' OR "
            "tblDetail.artistsortorder IS NULL) THEN CASE WHEN tblArtists.ArtistSortOrder = '' OR "
            "tblArtists.ArtistSortOrder IS NULL "
            "THEN tblArtists.ArtistName ELSE tblArtists.ArtistSortOrder END ELSE tblDetail.artistsortorder END "
            "WHERE (counted.Detail_ID IS NOT NULL OR tblDetail.TitleSortOrder = '' OR tblDetail.TitleSortOrder IS NULL "
            "OR "
            "tblDetail.albumsortorder = '' OR tblDetail.albumsortorder IS NULL OR tblDetail.artistsortorder = '' OR "
            "tblDetail.artistsortorder IS NULL) AND %1"));
    // Counts and dates are both done at this point; what follows is the way for the other engines
    // and for shorter runs.
    return;
  }
  if (FDatabaseType == dtMySQL) {
    // Counted and written by the server in one pass, a third of the time the batches take.
    FSql.Exec(QStringLiteral(
        "UPDATE tblDetail INNER JOIN (SELECT tblHistory.Detail_ID, Count(tblHistory.Detail_ID) AS Plays FROM "
        "tblHistory GROUP BY tblHistory.Detail_ID) AS counted ON counted.Detail_ID = tblDetail.Detail_ID SET "
        "tblDetail.PlayCounter = counted.Plays"));
  } else {
    // Each entry holds the new value first and the key last, the order UpdateRows is given
    // throughout these steps.
    QList<QVariantList> counts;
    {
      TAdoDataSet data(FConnection);
      data.Open(QStringLiteral(
          "SELECT tblHistory.Detail_ID, Count(tblHistory.Detail_ID) FROM tblHistory GROUP BY tblHistory.Detail_ID;"));
      for (; !data.Eof(); data.Next())
        counts.append({data.Field(1).toInt(), data.Field(0).toInt()});
    }
    FSql.UpdateRows(QStringLiteral("tblDetail"), QStringLiteral("detail_id"), {QStringLiteral("PlayCounter")}, counts);
  }
  // Without history_year the date parts were already dropped by Step9 in an earlier run, so there
  // is nothing here to build a date from.
  if (!FSql.HasColumn(QStringLiteral("tblHistory"), QStringLiteral("history_year")))
    return;
  QList<QVariantList> lastPlayed;
  {
    TAdoDataSet data(FConnection);
    // The subquery keeps one row for each track, the one with its highest history id. If that
    // row's parts make no valid date, the track gets no LastPlayed, even when an older play has
    // one.
    data.Open(QStringLiteral(
        "SELECT h.history_year, h.history_month, h.history_day, h.history_hour, h.history_minute, "
        "h.history_second, h.Detail_ID FROM tblHistory AS h WHERE h.history_id = (SELECT MAX(h2.history_id) "
        "FROM tblHistory AS h2 WHERE h2.Detail_ID = h.Detail_ID)"));
    for (; !data.Eof(); data.Next()) {
      const QDateTime moment =
          DateFromParts(data.Field(0), data.Field(1), data.Field(2), data.Field(3), data.Field(4), data.Field(5));
      if (moment.isValid())
        lastPlayed.append({moment, data.Field(6).toInt()});
    }
  }
  // The date-time goes in bound, in the engine's own form; a row that cannot be written is skipped.
  FSql.UpdateRows(QStringLiteral("tblDetail"), QStringLiteral("detail_id"), {QStringLiteral("LastPlayed")}, lastPlayed,
                  true);
}

void TUpgradeSteps2To11::Step9()
{
  FSql.AddColumn(QStringLiteral("tblHistory"), QStringLiteral("PlayedDate"), QStringLiteral("DateTime NULL"));
  // history_year stands first because it is also the mark that the parts are still complete. A run
  // that stopped while dropping them finds it gone, skips the conversion, which needs all six
  // columns, and goes on dropping.
  static const char *const parts[] = {"history_year", "history_month",  "history_day",
                                      "history_hour", "history_minute", "history_second"};
  if (!FRun.HistoryDatesWritten && FSql.HasColumn(QStringLiteral("tblHistory"), QStringLiteral("history_year")))
    WriteHistoryDates();
  for (const char *part : parts)
    FSql.DropColumn(QStringLiteral("tblHistory"), QLatin1String(part));
}

// Needs PlayedDate and all six part columns, which Step7 and Step9 make sure of before they call
// it. A row whose parts make no valid date is left out and keeps the PlayedDate it has.
void TUpgradeSteps2To11::WriteHistoryDates()
{
  {
    QList<QVariantList> rows;
    {
      TAdoDataSet data(FConnection);
      data.Open(QStringLiteral("SELECT tblHistory.history_year, tblHistory.history_month, tblHistory.history_day, "
                               "tblHistory.history_hour, tblHistory.history_minute, tblHistory.history_second, "
                               "tblHistory.History_ID, tblHistory.PlayedDate FROM tblHistory;"));
      for (; !data.Eof(); data.Next()) {
        const QDateTime moment =
            DateFromParts(data.Field(0), data.Field(1), data.Field(2), data.Field(3), data.Field(4), data.Field(5));
        if (moment.isValid())
          rows.append({moment, data.Field(6).toInt()});
      }
    }
    FSql.UpdateRows(QStringLiteral("tblHistory"), QStringLiteral("History_ID"), {QStringLiteral("PlayedDate")}, rows,
                    true);
  }
}

void TUpgradeSteps2To11::Step10()
{
  // tblGenreStyles has to exist before the foreign key of tblGenres can refer to it.
  FSql.CreateTable(QStringLiteral("tblGenreStyles"),
                   TDBCreatorSQL::GetCreateTableSQL(FDatabaseType, QStringLiteral("tblGenreStyles")));
  FSql.AddColumn(QStringLiteral("tblGenres"), QStringLiteral("genre_style_id"), QStringLiteral("INT NULL"));
  FSql.AddColumn(QStringLiteral("tblArtists"), QStringLiteral("IsArtist"),
                 QStringLiteral("TINYINT NOT NULL DEFAULT 1"));
  // Rows that hold no value in IsArtist count as artists, like the default of a new column.
  FSql.Exec(QStringLiteral("UPDATE tblArtists SET IsArtist = 1 WHERE (((tblArtists.IsArtist) Is Null));"));
  FSql.AddForeignKey(QStringLiteral("tblGenres"), QStringLiteral("FK_tblGenres_tblGenreStyles"),
                     QStringLiteral("FOREIGN KEY (genre_style_id) REFERENCES tblGenreStyles (genre_style_id) "));
  FSql.CreateTable(QStringLiteral("tblGenreStyleMap"),
                   TDBCreatorSQL::GetCreateTableSQL(FDatabaseType, QStringLiteral("tblGenreStyleMap")));
  // Seeded once: a repeated step finds the styles already there.
  if (FConnection.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles")).toInt() == 0) {
    FGenreStyles.ImportDefaultGenreStyles();
  }
  // Runs on a repeated step too, when the styles were not imported again, so that genres a stopped
  // run left without a style can still be linked.
  FGenreStyles.LinkGenresToStyles();
}

// Turns each row of tblSubtracks into a track of its own whose Parent_Detail_ID names the track it
// belongs to, then drops the old table. Without that table the step just makes sure of the column.
void TUpgradeSteps2To11::Step11()
{
  FSql.AddColumn(QStringLiteral("tblDetail"), QStringLiteral("Parent_Detail_ID"),
                 QStringLiteral("INT NULL DEFAULT NULL"));
  if (FSql.HasTable(QStringLiteral("tblSubtracks"))) {
    // SQL Server gets the first three characters cast to a number, so "128.5" goes in as 128.
    const QString bpm = FDatabaseType == dtSQLServer ? QStringLiteral("cast(left(tblSubtracks.bpm, 3) as int)")
                                                     : QStringLiteral("tblSubtracks.bpm");
    // The copy and the two updates are committed together. This is what lets the copy test by
    // parent: a track has either all of its sub-tracks copied or none.
    TAdoTransaction transaction(FConnection);
    // Sub-tracks of a track already copied by an interrupted run are not copied twice.
    FSql.Exec(
        QStringLiteral(
            "INSERT INTO tblDetail (Parent_Detail_ID, artist, title, remix, featured_artist, subtitle, relyear, bpm, "
            "songlength, genre, mood, preference, situation, tempo, lyricist, composer, band_orch, conductor, "
            "current_track, total_tracks, rating, Artist_ID) SELECT tblSubtracks.Detail_ID, tblSubtracks.artist, "
            "tblSubtracks.title, tblSubtracks.remix, tblSubtracks.featured_artist, tblSubtracks.subtitle, "
            "tblSubtracks.rel_year, %1, tblSubtracks.songlength, tblSubtracks.genre, tblSubtracks.mood, "
            "tblSubtracks.preference, tblSubtracks.situation, tblSubtracks.tempo, tblSubtracks.lyricist, "
            "tblSubtracks.composer, tblSubtracks.band_orch, tblSubtracks.conductor, tblSubtracks.current_track, "
            "tblSubtracks.total_tracks, tblSubtracks.rating, tblSubtracks.artist_id FROM tblSubtracks WHERE NOT "
            "EXISTS (SELECT 1 FROM tblDetail AS copied WHERE copied.Parent_Detail_ID = tblSubtracks.Detail_ID)")
            .arg(bpm));
    // Not limited to the copied rows: a rating or BPM of 0 becomes NULL for all tracks, which also
    // takes back the zeros Step3 may have written.
    FSql.Exec(QStringLiteral("UPDATE tblDetail set rating = NULL WHERE rating = 0;"));
    FSql.Exec(QStringLiteral("UPDATE tblDetail set bpm = NULL WHERE bpm = 0;"));
    transaction.Commit();
    // Set after the commit, so later steps of the run hear of the cleared ratings only once they
    // are really stored.
    FRun.RatingsCleared = true;
    // Dropped after the commit, when the copies are stored. If the drop fails, the next run finds
    // the table again, and the NOT EXISTS test keeps its rows from being copied twice.
    FSql.Exec(QStringLiteral("DROP TABLE tblSubtracks"));
  }
}
