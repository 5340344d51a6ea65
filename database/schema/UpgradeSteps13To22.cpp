/*
 * Brings a music database through a run of consecutive schema steps, working through
 * TUpgradeStatements. The steps build on each other: featured artist texts are split first, then
 * Step18 copies the artists of the tracks into the link table tblArtist_x_Detail, Step19 drops the
 * columns they came from, and Step21 counts and averages over the links. Running them in another
 * order would lose the artists or count nothing. FRun tells a step what the run has done or will
 * still do, so that it can leave out writes that a later step makes pointless.
 */
#include "database/schema/UpgradeSteps13To22.h"

#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSqlHelpers.h"
#include "database/SQLHelperManagerUnit.h"
#include "database/SQLServerToolsUnit.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/UpgradeDataModule.h"
#include "database/schema/UpgradeStatements.h"
#include "platform/AdoDataSet.h"

namespace {

// Splits at the first bar: "with|Bob" gives the joiner "with" and the artists "Bob", while "a|b|c"
// gives "a" and "b|c". Text without a bar is all artists and gets "feat.". When no artists are
// left, as in "with|", the joiner is cleared too, since it would join nothing.
void SplitFeaturedArtistText(const QString &Text, QString &Joiner, QString &Artists)
{
  const qsizetype bar = Text.indexOf(QLatin1Char('|'));
  if (bar < 0) {
    Joiner = QStringLiteral("feat.");
    Artists = Text;
  } else {
    Joiner = Text.left(bar);
    Artists = Text.mid(bar + 1);
  }
  if (Artists.isEmpty())
    Joiner.clear();
}

} // namespace

TUpgradeSteps13To22::TUpgradeSteps13To22(TUpgradeStatements &Sql, const TUpgradeContext &Context, TUpgradeRunState &Run)
    : FSql(Sql), FConnection(Sql.Connection()), FDatabaseType(Sql.DatabaseType()), FContext(Context), FRun(Run)
{}

// ---- the steps from 2.12 to 2.22 ----------------------------------------------------------------

void TUpgradeSteps13To22::Step13()
{
  // The sub-track step of this run did the same, and the step between writes no rating.
  if (!FRun.RatingsCleared)
    FSql.Exec(QStringLiteral("UPDATE tblDetail set rating = NULL WHERE rating = 0;"));
  struct TSplit
  {
    int Id;
    QString Joiner, Artists;
  };
  // The rows are gathered in a scope of their own, so the data set is gone before the same
  // connection writes to the table it read.
  QList<TSplit> splits;
  {
    TAdoDataSet data(FConnection);
    data.Open(QStringLiteral(
        "SELECT detail_id, featured_artist, FeaturedArtistFunction FROM tblDetail WHERE (parent_detail_id IS "
        "NOT NULL) AND (featured_artist LIKE '%|%');"));
    for (; !data.Eof(); data.Next()) {
      TSplit split{data.Field(0).toInt(), {}, {}};
      SplitFeaturedArtistText(data.Field(1).toString(), split.Joiner, split.Artists);
      splits.append(split);
    }
  }
  QList<QVariantList> splitUpdates;
  // The order has to be that of the column list below, with the key last, as UpdateRows expects.
  for (const TSplit &split : splits)
    splitUpdates.append({split.Artists, split.Joiner, split.Id});
  FSql.UpdateRows(QStringLiteral("tblDetail"), QStringLiteral("detail_id"),
                  {QStringLiteral("featured_artist"), QStringLiteral("FeaturedArtistFunction")}, splitUpdates);

  // The list belongs to the caller and may be absent. It is emptied first, so that afterwards it
  // names just the albums this step found.
  if (FContext.AlbumRefreshList != nullptr)
    FContext.AlbumRefreshList->clear();
  QList<QPair<int, int>> parents; // track, album
  {
    TAdoDataSet data(FConnection);
    // Finds the unrated tracks marked mixmaster, whose rating is then worked out from their
    // sub-tracks. This relies on zero ratings being NULL by now: a track with 0 would not be found
    // here.
    data.Open(QStringLiteral("SELECT tblDetail.Detail_ID, tblDetail.rating, tblDetail.album_id FROM tblDetail WHERE "
                             "(((tblDetail.rating) Is Null) AND ((tblDetail.mixmaster)=1));"));
    for (; !data.Eof(); data.Next())
      parents.append({data.Field(0).toInt(), data.Field(2).toInt()});
  }
  for (const auto &parent : parents) {
    // The album is noted once, even if it has several such tracks, and also when the average below
    // turns out to be missing.
    if (FContext.AlbumRefreshList != nullptr && !FContext.AlbumRefreshList->contains(parent.second))
      FContext.AlbumRefreshList->append(parent.second);
    // Sub-tracks rated 8 and NULL average 8; had the second still been 0, the result would be 4.
    const QVariant average = FConnection.ExecuteScalar(
        QStringLiteral("SELECT AVG(rating) FROM tblDetail WHERE Parent_Detail_ID = ? AND rating IS NOT NULL"),
        {parent.first});
    // A track none of whose sub-tracks is rated stays unrated.
    if (average.isNull() || !average.isValid())
      continue;
    FSql.Exec(QStringLiteral("UPDATE tblDetail SET rating = ? WHERE Detail_ID = ?"),
              {static_cast<int>(RoundRatingToHalfStars(average.toDouble())), parent.first});
  }
  // The summaries are refreshed here when the main window is active and there is a function for
  // it. Otherwise the list stays filled, and the caller can still see which albums are concerned.
  if (FContext.MainWindowActivated && FContext.AlbumRefreshList != nullptr && !FContext.AlbumRefreshList->isEmpty() &&
      FContext.UpdateAlbumSummary) {
    for (int album : *FContext.AlbumRefreshList)
      FContext.UpdateAlbumSummary(album);
    FContext.AlbumRefreshList->clear();
  }
}

void TUpgradeSteps13To22::Step17()
{
  const auto fk = TDBCreatorSQL::ForeignKeyIndexes();
  const auto named = TDBCreatorSQL::NamedIndexes();
  QList<TUpgradeStatements::TNewIndex> indexes;
  // InnoDB makes an index for a foreign key by itself, so MySQL is spared these; elsewhere they
  // have to be created by name.
  if (FDatabaseType != dtMySQL) {
    indexes.append(
        {QStringLiteral("idx_FK_tblDetail_tblArtists"), QStringLiteral("tblDetail"), QStringLiteral("artist_id")});
    // The counts here and below are fixed: ForeignKeyIndexes must hold at least 17 entries and
    // NamedIndexes at least 26. Shortening either table means changing these loops.
    for (int i = 0; i < 17; ++i)
      indexes.append({QStringLiteral("idx_") + QLatin1String(fk[i].Name), QLatin1String(fk[i].Table),
                      QLatin1String(fk[i].Column)});
  }
  for (int i = 0; i < 15; ++i)
    indexes.append({QLatin1String(named[i].Name), QLatin1String(named[i].Table), QLatin1String(named[i].Column)});
  // This index is not in the table of named ones because Step19 drops it again with its column; it
  // is placed between entries 14 and 15.
  indexes.append({QStringLiteral("idx_tblDetail_featured_artist"), QStringLiteral("tblDetail"),
                  QStringLiteral("featured_artist")});
  for (int i = 15; i < 26; ++i)
    indexes.append({QLatin1String(named[i].Name), QLatin1String(named[i].Table), QLatin1String(named[i].Column)});
  // Tables the caller reads first are indexed after it read them.
  indexes.removeIf([this](const TUpgradeStatements::TNewIndex &Index) { return FSql.IndexLeftToCaller(Index.Table); });
  // Indexes that exist already are passed over, so the step can be repeated.
  FSql.CreateIndexes(indexes);
}

void TUpgradeSteps13To22::Step18()
{
  // The columns have to be there before anything fills them: AlbumPath further down in this step,
  // TotalArtists, AvgRating and TotalItems in Step21.
  FSql.AddColumn(QStringLiteral("tblAlbums"), QStringLiteral("AlbumPath"), QStringLiteral("VARCHAR(255) NULL"));
  FSql.AddColumn(QStringLiteral("tblDetail"), QStringLiteral("TotalArtists"), QStringLiteral("INT NULL DEFAULT 0"));
  FSql.AddColumn(QStringLiteral("tblArtists"), QStringLiteral("AvgRating"), QStringLiteral("SMALLINT NULL"));
  FSql.AddColumn(QStringLiteral("tblArtists"), QStringLiteral("TotalItems"), QStringLiteral("INT NULL DEFAULT 0"));
  FSql.CreateTable(QStringLiteral("tblLyrics"),
                   TDBCreatorSQL::GetCreateTableSQL(FDatabaseType, QStringLiteral("tblLyrics")));
  FSql.CreateTable(QStringLiteral("tblAutoSyncPaths"),
                   TDBCreatorSQL::GetCreateTableSQL(FDatabaseType, QStringLiteral("tblAutoSyncPaths")));
  // The statement is built here instead of through JoinUpdate, because JoinUpdate runs on the main
  // connection and this one may run on a second. Building it first also means that an engine
  // without such a statement fails before any link is written. An album with several tracks gets
  // the path of one of them.
  QString albumPaths;
  TSQLHelperManager::GetUpdateJoinSQL(
      FDatabaseType, QStringLiteral("tblAlbums"), QString(), QStringLiteral("SET tblAlbums.AlbumPath = tblDetail.path"),
      QStringLiteral("tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID"), albumPaths);
  if (albumPaths.isEmpty())
    throw EAdoError(QStringLiteral("No joined update for database type %1.").arg(FDatabaseType));
  // The albums' paths are written beside the links when nothing below writes the tracks (in a run
  // that goes on, the next step drops their artist column instead of emptying it).
  FSql.RunAlongside([&](TAdoConnection &Connection) { Connection.Execute(albumPaths); }, [&] { Step18Links(); },
                    FRun.GoesOnTo(19));
}

// Fills the link table from the two artist columns of tblDetail and then gives the links without
// an artist id one by name. A track by "A" featuring "B" ends up with two rows: A with OrderNumber
// 1, and B with OrderNumber 2 and its joining text in ArtistFunction.
void TUpgradeSteps13To22::Step18Links()
{
  bool created = false;
  if (!FSql.HasTable(QStringLiteral("tblArtist_x_Detail"))) {
    // The links as they were first made: a shorter artist text and no sort order.
    const TTableDef *table = TDBCreatorSQL::FindTable(QStringLiteral("tblArtist_x_Detail"));
    QList<TColumnDef> columns;
    // Works on copies, since the definitions of the current schema are shared and must stay as
    // they are.
    for (const TColumnDef &column : table->Columns) {
      if (qstrcmp(column.Name, "ArtistSortOrder") == 0)
        continue;
      TColumnDef copy = column;
      if (qstrcmp(column.Name, "artist") == 0)
        copy.Length = 128;
      columns.append(copy);
    }
    // The span only points into columns, so that list must outlive this definition and must not
    // grow while it is in use.
    const TTableDef old{table->Name, std::span<const TColumnDef>(columns.constData(), columns.size()),
                        table->ForeignKeys};
    FSql.Exec(TDBCreatorSQL::GetCreateTableSQL(FDatabaseType, old));
    created = true;
  }
  // The links are filled when the table is new; a repeated step finds them there and leaves them.
  if (created || FConnection.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail")).toInt() == 0) {
    // Both inserts are committed together. If the first were kept alone, a repeated step would
    // find rows, take the table as filled and leave out the featured artists.
    TAdoTransaction transaction(FConnection);
    // The comparison with '' also leaves out NULL, which is not true for any comparison in SQL.
    FSql.Exec(QStringLiteral(
        "INSERT INTO tblArtist_x_Detail ( Artist_ID, Detail_ID, artist, OrderNumber ) SELECT tblDetail.Artist_ID, "
        "tblDetail.Detail_ID, tblDetail.artist, 1 FROM tblDetail WHERE (((tblDetail.artist)<>''));"));
    // The next step drops the column.
    if (!FRun.GoesOnTo(19))
      FSql.Exec(QStringLiteral("UPDATE tblDetail SET Artist_ID = NULL;"));
    // No Artist_ID is given here: a featured artist was text alone, so the id stays NULL and marks
    // the link for the two statements below.
    FSql.Exec(QStringLiteral(
        "INSERT INTO tblArtist_x_Detail ( Detail_ID, artist, ArtistFunction, OrderNumber ) SELECT tblDetail.Detail_ID, "
        "tblDetail.featured_artist, tblDetail.FeaturedArtistFunction, 2 FROM tblDetail WHERE "
        "(((tblDetail.featured_artist)<>''));"));
    transaction.Commit();
  }
  // Names that have no artist yet are added, grouped so that one featured on ten tracks is added
  // once. This must come before the update, which can only find artists that exist.
  FSql.Exec(QStringLiteral(
      "INSERT INTO tblArtists ( ArtistName ) SELECT tblArtist_x_Detail.artist FROM tblArtist_x_Detail LEFT JOIN "
      "tblArtists ON tblArtist_x_Detail.artist = tblArtists.ArtistName WHERE (((tblArtist_x_Detail.Artist_ID) Is "
      "Null) AND ((tblArtists.ArtistName) Is Null)) GROUP BY tblArtist_x_Detail.artist;"));
  // Touches just the links without an id, so main artists keep theirs and a repeated step changes
  // nothing that is already linked.
  FSql.JoinUpdate(
      QStringLiteral("tblArtist_x_Detail"),
      QStringLiteral("tblArtist_x_Detail INNER JOIN tblArtists ON tblArtist_x_Detail.artist = tblArtists.ArtistName"),
      QStringLiteral("SET tblArtist_x_Detail.Artist_ID = tblArtists.Artist_ID"),
      QStringLiteral("WHERE (((tblArtist_x_Detail.Artist_ID) Is Null))"));
}

void TUpgradeSteps13To22::Step19()
{
  // SQL Server 2000 does not know the read committed snapshot option, so it is left out there.
  if (FDatabaseType == dtSQLServer && !IsSQLServer2000(FConnection, true))
    EnableReadCommittedSnapshot(FConnection, QString());
  // The key goes first, then the index, then the column: engines refuse to drop a column that a
  // constraint or index still uses. Step18 must have copied the ids to tblArtist_x_Detail before
  // this.
  FSql.DropForeignKey(QStringLiteral("tblDetail"), QStringLiteral("FK_tblDetail_tblArtists"));
  // Step17 does not create this index on MySQL, where dropping the column also takes it out of its
  // indexes.
  if (FDatabaseType != dtMySQL)
    FSql.DropIndex(QStringLiteral("tblDetail"), QStringLiteral("idx_FK_tblDetail_tblArtists"));
  FSql.DropColumn(QStringLiteral("tblDetail"), QStringLiteral("Artist_ID"));
  // Here too the index goes before its column. The texts in both columns live on in the link table
  // as artist and ArtistFunction.
  FSql.DropIndex(QStringLiteral("tblDetail"), QStringLiteral("idx_tblDetail_featured_artist"));
  FSql.DropColumn(QStringLiteral("tblDetail"), QStringLiteral("featured_artist"));
  FSql.DropColumn(QStringLiteral("tblDetail"), QStringLiteral("FeaturedArtistFunction"));
  FSql.DropColumn(QStringLiteral("tblDetail"), QStringLiteral("album_guid"));
  FSql.DropColumn(QStringLiteral("tblAlbums"), QStringLiteral("id_guid"));
}

void TUpgradeSteps13To22::Step20()
{
  // The engine is named because MySQL's foreign keys need InnoDB, and the server's default may be
  // another.
  const QString ending = FDatabaseType == dtMySQL ? QStringLiteral(" ENGINE=InnoDB") : QString();
  // The folders come first, since the foreign key of tblWebradio refers to them and could not be
  // created otherwise.
  FSql.CreateTable(
      QStringLiteral("tblWebradioFolders"),
      QStringLiteral(
          "CREATE TABLE tblWebradioFolders ( folder_id %1 NOT NULL PRIMARY KEY, folder_name varchar(128) NOT NULL, "
          "folder_parent_id INT NULL )%2")
          .arg(FSql.KeyType(), ending));
  // A station without a folder is allowed: folder_id may be NULL, and the foreign key does not
  // check NULL.
  FSql.CreateTable(
      QStringLiteral("tblWebradio"),
      QStringLiteral(
          "CREATE TABLE tblWebradio (   webradio_id %1 NOT NULL PRIMARY KEY,   address VARCHAR(255) NOT NULL,   "
          "title VARCHAR(255) NOT NULL,   folder_id INT NULL,   CONSTRAINT FK_tblWebradio_tblWebradioFolders   "
          "FOREIGN KEY(folder_id)   REFERENCES tblWebradioFolders(folder_id) )%2")
          .arg(FSql.KeyType(), ending));
}

void TUpgradeSteps13To22::Step21()
{
  // May be filled by a second thread. That needs no lock, because it is first read after
  // RunAlongside has returned and the thread is joined.
  QList<QPair<int, double>> averages;
  // The artists' average ratings are read beside the tracks' artist counts: the query writes
  // nothing and reads no count.
  FSql.RunAlongside(
      [&](TAdoConnection &Connection) {
        // Unrated tracks add nothing to an average: only the rated ones are joined.
        TAdoDataSet data(Connection);
        // Artists without a rated track do not appear in the result, so their AvgRating is left as
        // it is.
        data.Open(QStringLiteral(
            "SELECT tblArtists.Artist_ID, tblArtists.AvgRating, Avg(tblDetail.rating) AS AvgOfrating FROM tblDetail "
            "INNER JOIN (tblArtists INNER JOIN tblArtist_x_Detail ON tblArtists.Artist_ID = "
            "tblArtist_x_Detail.Artist_ID) ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE "
            "tblDetail.rating IS NOT NULL GROUP BY "
            "tblArtists.Artist_ID, tblArtists.AvgRating HAVING (((Avg(tblDetail.rating)) Is Not Null));"));
        for (; !data.Eof(); data.Next())
          averages.append({data.Field(0).toInt(), data.Field(2).toDouble()});
      },
      [&] { Step21Counts(); }, true);
  // Written after both sides are done. The grouping yields an artist once, so the keys are
  // distinct and UpdateRows may spread the batches over several connections.
  QList<QVariantList> updates;
  for (const auto &row : averages)
    updates.append({static_cast<int>(RoundRatingToHalfStars(row.second)), row.first});
  FSql.UpdateRows(QStringLiteral("tblArtists"), QStringLiteral("Artist_ID"), {QStringLiteral("AvgRating")}, updates);
}

void TUpgradeSteps13To22::Step21Counts()
{
  // COUNT gives 0 for a track without links, so TotalArtists never becomes NULL here.
  const QString totalArtists = QStringLiteral(
      "UPDATE tblDetail SET TotalArtists =   (SELECT COUNT(tblArtist_x_Detail.Detail_ID) FROM tblArtist_x_Detail WHERE "
      "tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID)");
  // A track's count depends on its own id and on the link table, which is not written, so the key
  // ranges cannot disturb each other. The %1 is the place for the range condition.
  if (FDatabaseType == dtMySQL)
    FSql.ExecOverKeyRanges(QStringLiteral("tblDetail"), QStringLiteral("Detail_ID"),
                           totalArtists + QStringLiteral(" WHERE %1"));
  else
    FSql.Exec(totalArtists + QLatin1Char(';'));
  // Every artist's count is written again, without the sub-tracks, by a later step of the run.
  if (!FRun.GoesOnTo(27))
    FSql.Exec(QStringLiteral("UPDATE tblArtists SET TotalItems =   (SELECT COUNT(tblArtist_x_Detail.Artist_ID) FROM "
                             "tblArtist_x_Detail WHERE "
                             "tblArtist_x_Detail.Artist_ID = tblArtists.Artist_ID);"));
}

void TUpgradeSteps13To22::Step22()
{
  // AddedDate has to exist before the joined update below fills it from the tracks.
  FSql.AddColumn(QStringLiteral("tblDetail"), QStringLiteral("FileOwner"), QStringLiteral("VARCHAR(64) NULL"));
  FSql.AddColumn(QStringLiteral("tblAlbums"), QStringLiteral("AddedDate"), QStringLiteral("DateTime NULL"));
  FSql.JoinUpdate(QStringLiteral("tblAlbums"),
                  QStringLiteral("tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID"),
                  QStringLiteral("SET tblAlbums.AddedDate = tblDetail.AddedDate"), QString());
  // Sort names that are already set are kept.
  FSql.Exec(QStringLiteral(
      "UPDATE tblArtists SET ArtistSortorder = ArtistName WHERE (ArtistSortorder = '') OR ArtistSortorder Is NULL; "));
  // Collects paths that lie below another path of the same volume. Ids are gathered first and
  // deleted after the data set is closed, so the table does not change while it is read.
  QList<int> redundant;
  {
    TAdoDataSet data(FConnection);
    data.Open(QStringLiteral(
        "SELECT tblVolumePaths.VolumePath_ID, tblVolumePaths.Volume_ID, tblVolumePaths.Path FROM tblVolumePaths "
        "ORDER BY tblVolumePaths.Volume_ID, tblVolumePaths.Path;"));
    // The result is sorted by volume and path, so a folder comes before its subfolders and one
    // remembered base is enough. It starts as no volume, so that the first row sets the base.
    int volume = -1;
    QString base;
    for (; !data.Eof(); data.Next()) {
      QString path = data.Field(2).toString();
      const QChar separator = path.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
      // The closing separator keeps similar names apart. With base "/music/", the path
      // "/music/rock/" is redundant but "/musicals/" is not; without the separator "/musicals"
      // would also begin with "/music".
      if (!path.endsWith(separator))
        path += separator;
      if (data.Field(1).toInt() != volume) {
        volume = data.Field(1).toInt();
        base = path;
      } else if (path.startsWith(base, Qt::CaseSensitive)) {
        // The base stays the same here, so further subfolders are compared with the top folder. A
        // path listed twice equals its base, so the second row goes and the first remains.
        redundant.append(data.Field(0).toInt());
      } else {
        base = path;
      }
    }
  }
  for (int id : redundant)
    FSql.Exec(QStringLiteral("DELETE FROM tblVolumePaths WHERE VolumePath_ID = ?"), {id});
}
