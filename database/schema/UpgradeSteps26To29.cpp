/*
 * Takes the collection from 2.25 to 2.29: it adds indexes, recounts the artists' items, widens the
 * artist columns to 255 characters and rewrites the artist text of tracks with two linked artists.
 * The changes go through TUpgradeStatements; Step29 also reads through its connection. Step28
 * belongs before Step29, whose joined artist texts can be longer than the old columns allow.
 */
#include "database/schema/UpgradeSteps26To29.h"

#include "database/DatabaseEnvironment.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/UpgradeStatements.h"
#include "platform/AdoDataSet.h"

TUpgradeSteps26To29::TUpgradeSteps26To29(TUpgradeStatements &Sql)
    : FSql(Sql), FConnection(Sql.Connection()), FDatabaseType(Sql.DatabaseType())
{}

// ---- the steps from 2.25 to 2.29 ----------------------------------------------------------------

void TUpgradeSteps26To29::Step26()
{
  // The loops pick entries by their position in these two lists, so an entry inserted further up
  // would make this step create other indexes.
  const auto fk = TDBCreatorSQL::ForeignKeyIndexes();
  const auto named = TDBCreatorSQL::NamedIndexes();
  QList<TUpgradeStatements::TNewIndex> indexes;
  // MySQL's InnoDB makes an index for a foreign key by itself, so entries 17 to 21 are added on
  // the other engines alone.
  if (FDatabaseType != dtMySQL)
    for (int i = 17; i < 22; ++i)
      indexes.append({QStringLiteral("idx_") + QLatin1String(fk[i].Name), QLatin1String(fk[i].Table),
                      QLatin1String(fk[i].Column)});
  for (int i = 26; i < 33; ++i)
    indexes.append({QLatin1String(named[i].Name), QLatin1String(named[i].Table), QLatin1String(named[i].Column)});
  indexes.removeIf([this](const TUpgradeStatements::TNewIndex &Index) { return FSql.IndexLeftToCaller(Index.Table); });
  FSql.CreateIndexes(indexes);
}

void TUpgradeSteps26To29::Step27()
{
  // Sub-tracks, which have a parent, do not count: an artist linked to three tracks and two
  // sub-tracks gets 3. An artist without links gets 0, because COUNT over no rows is 0.
  FSql.Exec(QStringLiteral(
      "UPDATE tblArtists SET TotalItems =   (SELECT COUNT(tblArtist_x_Detail.Artist_ID) FROM tblArtist_x_Detail INNER "
      "JOIN tblDetail ON tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID WHERE (tblDetail.Parent_Detail_ID is "
      "NULL) and (tblArtist_x_Detail.Artist_ID = tblArtists.Artist_ID));"));
}

void TUpgradeSteps26To29::Step28()
{
  const QString word = FDatabaseType == dtMySQL ? QStringLiteral("MODIFY") : QStringLiteral("ALTER COLUMN");
  static const char *const columns[][2] = {
      {"tblArtists", "ArtistName"},     {"tblArtists", "ArtistSortorder"}, {"tblDetail", "artist"},
      {"tblDetail", "artistsortorder"}, {"tblArtist_x_Detail", "artist"},  {"tblArtist_x_Detail", "artistsortorder"},
      {"tblAlbums", "AlbumArtist"},     {"tblAlbums", "ArtistSortOrder"},
  };
  for (const auto &column : columns) {
    // The links' artist text stays NOT NULL.
    const bool notNull = qstrcmp(column[0], "tblArtist_x_Detail") == 0 && qstrcmp(column[1], "artist") == 0;
    FSql.Exec(QStringLiteral("ALTER TABLE %1 %2 %3 VARCHAR(255) %4;")
                  .arg(QLatin1String(column[0]), word, QLatin1String(column[1]),
                       notNull ? QStringLiteral("NOT NULL") : QStringLiteral("NULL")));
  }
}

void TUpgradeSteps26To29::Step29()
{
  struct TChange
  {
    int Id;
    QString Artist, SortOrder;
  };
  // Changes are collected here and written after the data set is gone, so no track is updated
  // while the rows are still being read.
  QList<TChange> changes;
  {
    TAdoDataSet data(FConnection);
    data.Open(QStringLiteral(
        "SELECT tblDetail.Detail_ID, tblDetail.artist, tblArtist_x_Detail.ArtistFunction, tblArtist_x_Detail.artist, "
        "tblDetail.artistsortorder FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = "
        "tblArtist_x_Detail.Detail_ID WHERE (((tblDetail.TotalArtists)=2)) ORDER BY tblDetail.Detail_ID, "
        "tblArtist_x_Detail.OrderNumber;"));
    int current = -1;
    QString trackArtist, trackSort, linked;
    for (; !data.Eof(); data.Next()) {
      const int id = data.Field(0).toInt();
      // The first link of a track starts the text and the next one adds its own function and
      // artist: "A", then "feat." and "B", give "A feat. B".
      if (id != current) {
        current = id;
        trackArtist = data.Field(1).toString();
        trackSort = data.Field(4).toString();
        linked = data.Field(3).toString();
        continue;
      }
      const QString joined = QStringLiteral("%1 %2 %3").arg(linked, data.Field(2).toString(), data.Field(3).toString());
      linked = joined;
      if (joined != trackArtist) {
        // A sort order equal to the artist text follows it to the new text; one that differs is
        // kept.
        const QString sort = trackSort == trackArtist ? joined : trackSort;
        changes.append({id, joined, sort});
        trackArtist = joined;
        trackSort = sort;
      }
    }
  }
  for (const TChange &change : changes)
    FSql.Exec(QStringLiteral("UPDATE tblDetail SET artist = ?, artistsortorder = ? WHERE Detail_ID = ?;"),
              {change.Artist, change.SortOrder, change.Id});
}
