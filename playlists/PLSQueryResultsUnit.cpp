// The query results of the playlist data module: a query's tracks through the limiter into a
// playlist file or a list of files, the query of a smart playlist, and random picks.

#include "playlists/LumoraPLSDataModuleUnit.h"

#include "core/types/L2DataTypesUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PlaylistIOUnit.h"
#include "playlists/SmartPlaylistManagerUnit.h"

#include <QFileInfo>

#include <numeric>

namespace PLSQueryResultsUnit {

// Positions in the full track query.
enum : int {
  // These are zero-based column indexes. They must follow the column order of the query that
  // FullTrackQuery builds, because the rows are read by position and a shifted column would go
  // unnoticed.
  qcPath = 3,
  qcFileName = 4,
  qcArtist = 5,
  qcTitle = 6,
  qcSubtitle = 7,
  qcAlbum = 8,
  qcRemix = 9,
  qcSongLength = 11,
  qcCurrentTrack = 16,
  qcTotalTracks = 17,
  qcBitrate = 21,
  qcDetailId = 56,
};

} // namespace PLSQueryResultsUnit

using namespace PLSQueryResultsUnit;

// Clears the playlist file first, so nothing from an earlier export remains, then adds one entry
// per row that passes the limiter. The naming mask shapes the displayed text; the file name comes
// from path and name alone.
void TLumoraPLSDataModule::ExportQueryResult(const TSqlCondition &Sql, const TQueryLimiter &Limiter,
                                             const QString &NamingMask, TPlaylistIOClass &PlaylistFile)
{
  PlaylistFile.Clear();
  std::vector<QVariantList> rows;
  // readLimitedRows fills rows and answers positions in it, in the order to use. The call is
  // evaluated once, before the first pass, so rows is complete when it is indexed.
  for (const int r : readLimitedRows(Sql, Limiter, rows)) {
    const QVariantList &row = rows[size_t(r)];
    TPlaylistExportData data;
    data.Path = row.value(qcPath).toString();
    data.FileName = row.value(qcFileName).toString();
    data.Artist = row.value(qcArtist).toString();
    data.Title = row.value(qcTitle).toString();
    data.Subtitle = row.value(qcSubtitle).toString();
    data.Album = row.value(qcAlbum).toString();
    data.Remix = row.value(qcRemix).toString();
    data.CurrentTrack = row.value(qcCurrentTrack).toString();
    data.TotalTracks = row.value(qcTotalTracks).toString();
    data.Bitrate = row.value(qcBitrate).toString();
    data.SongLength = row.value(qcSongLength).toInt();
    PlaylistFile.AddEntry(TrackFileName(data.Path, data.FileName), TVXAClassHelper::ApplyNamingMask(data, NamingMask),
                          data.SongLength);
  }
}

// Appends to List without clearing it, so a caller can gather several queries in one list.
void TLumoraPLSDataModule::GetQueryResultFiles(const TSqlCondition &Sql, const TQueryLimiter &Limiter,
                                               QStringList &List)
{
  std::vector<QVariantList> rows;
  for (const int r : readLimitedRows(Sql, Limiter, rows))
    List << TrackFileName(rows[size_t(r)].value(qcPath).toString(), rows[size_t(r)].value(qcFileName).toString());
}

void TLumoraPLSDataModule::GetSmartPlaylistSQL(const QString &TemplateFile, TQueryLimiter &Limiter, TSqlCondition &Sql)
{
  QString subtracks, where;
  TSmartPlaylistManager::GetWhereClauses(TemplateFile, subtracks, where, Limiter);
  // The condition alone: the query operations wrap it in the full track query.
  Sql = TSqlCondition(where);
}

// A template without a condition adds nothing. Running the empty condition would not select by the
// template at all.
void TLumoraPLSDataModule::GetSmartPlaylistFiles(const QString &TemplateFile, QStringList &List)
{
  TQueryLimiter limiter;
  TSqlCondition sql;
  GetSmartPlaylistSQL(TemplateFile, limiter, sql);
  if (!sql.IsEmpty())
    GetQueryResultFiles(sql, limiter, List);
}

// Picks up to MaxCount tracks at random, or takes all in query order when there are no more than
// that. Tracks that cannot be queued do not count, so the next position is tried in their place.
// Answers the number added.
int TLumoraPLSDataModule::EnqueueRandomTracks(const TSqlCondition &Condition, int MaxCount, bool IsFullQuery)
{
  // The rows are read once; a random pick shuffles their positions instead of locating rows.
  std::vector<int> ids;
  std::vector<QVariantList> rows;
  {
    TAdoDataSet data(connection());
    const TSqlCondition query = IsFullQuery ? Condition : FullTrackQuery(Condition);
    data.Open(query.Text(), query.Values());
    // A complete query may have its columns in any order, so the id is found by name. Without such
    // a column no ids are gathered and nothing is added.
    const int idColumn = IsFullQuery ? data.FieldIndex(QStringLiteral("detail_id")) : int(qcDetailId);
    for (; !data.Eof(); data.Next()) {
      if (IsFullQuery) {
        if (idColumn >= 0)
          ids.push_back(data.Field(idColumn).toInt());
        continue;
      }
      QVariantList &row = rows.emplace_back();
      for (int c = 0; c < data.FieldCount(); ++c)
        row << data.Field(c);
    }
  }
  const int count = int(IsFullQuery ? ids.size() : rows.size());
  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  // With 200 rows and MaxCount 10 the positions are shuffled and walked until 10 tracks are in.
  // With 8 rows the order stays and the limit is not tested. A negative MaxCount adds nothing.
  if (MaxCount < count)
    std::shuffle(order.begin(), order.end(), FRandom);
  int added = 0;
  for (const int r : order) {
    if (MaxCount < count && added >= MaxCount)
      break;
    if (IsFullQuery) {
      bool exists = false;
      // Both the answered index and the flag must confirm the track before it counts.
      if (EnqueueTrack(ids[size_t(r)], exists, false, false) >= 0 && exists)
        ++added;
      continue;
    }
    const QVariantList &row = rows[size_t(r)];
    const QString file = TrackFileName(row.value(qcPath).toString(), row.value(qcFileName).toString());
    if (!QueueFileExists(file))
      continue;
    // The row read above is handed over column by column, which spares a second query for each
    // track.
    putFullTrackRow(
        -1, [&row](int C) { return row.value(C); }, file);
    ++added;
  }
  // Sent once after the loop, since EnqueueTrack is called with its notification off. It is also
  // sent when nothing was added.
  notify(BrowserEvent::evQueuePlaying);
  return added;
}

namespace PLSQueryResultsUnit {

// Reads the first column of all rows and picks one with equal chance. The distribution includes
// both ends, hence size - 1; for no rows that would wrap around, so -1 is answered first.
int RandomRowValue(TAdoConnection &Connection, const QString &Sql, const QVariantList &Params, std::mt19937 &Random)
{
  std::vector<int> ids;
  TAdoDataSet data(Connection);
  data.Open(Sql, Params);
  for (; !data.Eof(); data.Next())
    ids.push_back(data.Field(0).toInt());
  if (ids.empty())
    return -1;
  return ids[std::uniform_int_distribution<size_t>(0, ids.size() - 1)(Random)];
}

} // namespace PLSQueryResultsUnit

// With -1 there is no rating condition, so albums whose AvgRating is NULL can be drawn as well;
// with a minimum the comparison leaves them out.
int TLumoraPLSDataModule::GetRandomAlbumId(int MinAverageRating)
{
  return MinAverageRating == -1
             ? RandomRowValue(connection(), QStringLiteral("SELECT album_id FROM tblAlbums"), {}, FRandom)
             : RandomRowValue(connection(), QStringLiteral("SELECT album_id FROM tblAlbums WHERE AvgRating >= ?"),
                              {MinAverageRating}, FRandom);
}

int TLumoraPLSDataModule::GetRandomArtistId()
{
  return RandomRowValue(connection(), QStringLiteral("SELECT artist_id FROM tblArtists"), {}, FRandom);
}
