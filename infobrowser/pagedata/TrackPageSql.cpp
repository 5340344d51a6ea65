/*
 * Opens the track page's queries on data sets the caller supplies, or returns a single value where
 * one is enough. The statements pass through one helper, which enters them in the caller's log
 * before they run. The subtrack query is the elaborate one: its column list is put together from
 * the shared track field table, partly from the row of the file and partly from the subtrack's own
 * row, both of which live in tblDetail.
 */
#include "infobrowser/pagedata/TrackPageSql.h"

#include "core/types/RowsByPlace.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

#include <QStringList>

#include <array>

namespace TrackPageSql {

namespace {

// One column of the subtrack query. Both lists hold such entries, and which list an entry is in
// decides the row it is read from.
struct TSubtrackColumn
{
  // Position within its own list, counted from 0; the file list and the own list are numbered
  // separately.
  int Place = -1;
  // Column name in tblDetail, also used as the name in the result.
  const char *Name = "";
};

// A sub-track's file-level values come from the row of the file it lies in.
constexpr TSubtrackColumn kFileFieldColumns[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, ...)             \
  {SubFile, PageName},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, ...)            \
  {SubFile, PageName},
#include "core/TrackFieldTable.def"
};
// Its own texts and numbers from its own row.
constexpr TSubtrackColumn kOwnFieldColumns[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, ...)     \
  {SubOwn, PageName},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, ...)    \
  {SubOwn, PageName},
#include "core/TrackFieldTable.def"
};

// The columns of either row that are no track field: the keys, the file's tags, encoding, format,
// pictures and date, when it was added, and what the collection counts of the sub-track.
constexpr TSubtrackColumn kOtherFileColumns[] = {
    {0, "Parent_Detail_ID"}, {2, "tags"},       {3, "vbr_cbr"}, {6, "ItemType"}, {9, "pics"},
    {10, "file_timestamp"},  {13, "AddedDate"},
};
// These places and those the field table gives as SubOwn share one numbering, so a place used here
// must not be given to a field as well.
constexpr TSubtrackColumn kOtherOwnColumns[] = {
    {0, "Detail_ID"},     {1, "Volume_ID"}, {2, "Album_ID"}, {42, "mixmaster"}, {43, "HasMultipleComments"},
    {51, "TotalArtists"},
};

// 14 is the number of places, 0 to 13: seven are set by kOtherFileColumns (0, 2, 3, 6, 9, 10 and
// 13), the rest by the field table. A new column needs a place and a larger size.
constexpr std::array<TSubtrackColumn, 14> kFileColumns =
    RowsByPlace<TSubtrackColumn, 14>(kOtherFileColumns, kFileFieldColumns);
// Places 0 to 53, six of them from kOtherOwnColumns. An entry left at its defaults would have an
// empty name and turn into "tblSubtracks. AS " in the statement.
constexpr std::array<TSubtrackColumn, 54> kOwnColumns =
    RowsByPlace<TSubtrackColumn, 54>(kOtherOwnColumns, kOwnFieldColumns);

QString subtrackSql()
{
  // File columns come first, then the subtrack's own. The alias strips the table, so
  // "tblDetail.tags" is found as "tags" and "tblSubtracks.Detail_ID" as "Detail_ID", the plain
  // names that SELECT * gives for a whole track. A name in both lists would come out twice.
  QStringList columns;
  for (const TSubtrackColumn &c : kFileColumns)
    columns << QStringLiteral("tblDetail.%1 AS %1").arg(QLatin1String(c.Name));
  for (const TSubtrackColumn &c : kOwnColumns)
    columns << QStringLiteral("tblSubtracks.%1 AS %1").arg(QLatin1String(c.Name));
  // tblSubtracks is the row asked for and tblDetail its parent. The inner join means that the id
  // of a top-level track gives no row.
  return QStringLiteral(
             "SELECT %1 FROM tblDetail AS tblSubtracks INNER JOIN tblDetail ON tblSubtracks.Parent_Detail_ID = "
             "tblDetail.Detail_ID WHERE tblDetail.Parent_Detail_ID IS NULL AND tblSubtracks.Detail_ID = ?")
      .arg(columns.join(QStringLiteral(", ")));
}

void open(TAdoDataSet &Data, const QString &Sql, const QVariantList &Params, TStatementLog *Log)
{
  // The log is optional. The entry is made before the query is opened, so a statement that fails
  // is in the log too.
  if (Log)
    Log->append({Sql, Params});
  Data.Open(Sql, Params);
}

// The first column of the statement's first row; invalid when it gives no row or NULL.
QVariant scalar(TAdoConnection &Db, const QString &Sql, const QVariantList &Params, TStatementLog *Log)
{
  TAdoDataSet data(Db);
  open(data, Sql, Params, Log);
  // Eof is tested first, so no field is read when there is no row.
  return data.Eof() || data.Field(0).isNull() ? QVariant() : data.Field(0);
}

} // namespace

// Reads the row as it is stored, with no test of its parent: a subtrack's id gives the subtrack's
// bare row, without the values of its file. OpenSubtrack is the one that adds them.
void OpenTrack(TAdoDataSet &Data, int DetailId, TStatementLog *Log)
{
  open(Data, QStringLiteral("SELECT * FROM tblDetail WHERE detail_id=?"), {DetailId}, Log);
}

void OpenSubtrack(TAdoDataSet &Data, int DetailId, TStatementLog *Log) { open(Data, subtrackSql(), {DetailId}, Log); }

// Gives no row for a top-level track, which has no parent to join.
void OpenFileOfSubtrack(TAdoDataSet &Data, int DetailId, TStatementLog *Log)
{
  open(Data,
       QStringLiteral(
           "SELECT parent.path, parent.filename, parent.album_id FROM tblDetail parent INNER JOIN tblDetail sub ON "
           "parent.detail_id = sub.parent_detail_id WHERE sub.detail_id = ?"),
       {DetailId}, Log);
}

// DetailId is the id of the parent here, not of a subtrack. The result is invalid when the parent
// has no subtrack of that number.
QVariant SubtrackAt(TAdoConnection &Db, int DetailId, int TrackNumber, TStatementLog *Log)
{
  return scalar(Db, QStringLiteral("SELECT detail_id FROM tblDetail WHERE parent_detail_id = ? AND current_track = ?"),
                {DetailId, TrackNumber}, Log);
}

void OpenComments(TAdoDataSet &Data, int DetailId, TStatementLog *Log)
{
  open(Data,
       QStringLiteral("SELECT CommentName, CommentContent FROM tblComments WHERE Detail_ID=? ORDER BY Comment_ID"),
       {DetailId}, Log);
}

void OpenLyrics(TAdoDataSet &Data, int DetailId, TStatementLog *Log)
{
  open(Data, QStringLiteral("SELECT lyrics FROM tblLyrics WHERE Detail_ID=? ORDER BY Lyrics_ID"), {DetailId}, Log);
}

void OpenSubtracks(TAdoDataSet &Data, int DetailId, TStatementLog *Log)
{
  // Subtracks with the same track number, or none, are ordered by id.
  open(
      Data,
      QStringLiteral(
          "SELECT title, subtitle, remix, songlength, rating, genre, Detail_ID FROM tblDetail WHERE Parent_Detail_ID=? "
          "ORDER BY current_track, Detail_ID"),
      {DetailId}, Log);
}

// Compares title and artist texts, not ids, so the track the page is about is among the rows.
void OpenAppearances(TAdoDataSet &Data, const QString &Title, const QString &Artist, TStatementLog *Log)
{
  open(Data,
       QStringLiteral("SELECT album_id, album, AlbumSubtitle, ReleaseType FROM tblDetail WHERE title=? AND artist=? "
                      "ORDER BY detail_id"),
       {Title, Artist}, Log);
}

void OpenPerformers(TAdoDataSet &Data, const QString &Title, TStatementLog *Log)
{
  open(Data, QStringLiteral("SELECT artist, detail_id FROM tblDetail WHERE title=? ORDER BY detail_id"), {Title}, Log);
}

QString ArtistOf(TAdoConnection &Db, int DetailId, TStatementLog *Log)
{
  // toString turns an invalid value into an empty string, so a missing track and a track without
  // an artist look the same to the caller.
  return scalar(Db, QStringLiteral("SELECT artist FROM tblDetail WHERE detail_id=?"), {DetailId}, Log).toString();
}

void OpenArtistInformation(TAdoDataSet &Data, const QString &Artist, TStatementLog *Log)
{
  // Looked up by name, which may fit several artists; the lowest id comes first.
  open(Data, QStringLiteral("SELECT ArtistPicture, Biography FROM tblArtists WHERE ArtistName=? ORDER BY Artist_ID"),
       {Artist}, Log);
}

// Empty when the track does not exist, when it belongs to no album or when the album has no
// picture; the caller cannot tell these apart.
QByteArray AlbumPictureOf(TAdoConnection &Db, int DetailId, TStatementLog *Log)
{
  return scalar(Db,
                QStringLiteral("SELECT tblAlbums.AlbumPicture FROM tblAlbums INNER JOIN "
                               "tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID "
                               "WHERE tblDetail.Detail_ID=?"),
                {DetailId}, Log)
      .toByteArray();
}

} // namespace TrackPageSql
