/*
 * Recomputes the stored summaries of albums and artists from the track rows in tblDetail, and
 * writes the genre, artist, artist link and sub-track rows that go with them. WriteTrackArtists
 * and the queue methods collect artist names in FArtistQueue; UpdateArtistsAndGenres later adds
 * the missing rows, ties the links to them and recomputes the queued artists, while
 * UpdateAlbumSummaries works through albums in pieces. While Adding() holds, both passes and
 * DeleteEmptyAlbums do nothing unless forced. The statements run on the connection Connection()
 * picks for the calling thread or on one handed in by the caller. FLock is recursive, so a method
 * that holds it can call another that takes it again.
 */
#include "database/management/ManagementDataModuleUnit.h"

#include "core/SubtrackUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "database/ManagementSql.h"
#include "database/SQLHelperManagerUnit.h"
#include "database/management/SubtrackManagerUnit.h"
#include "database/schema/UpgradeDataModule.h"
#include "platform/AdoDataSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <array>
#include <cmath>

using namespace ManagementSql;

// The connection of one thread other than the main one, kept in that thread's local storage by
// Connection(). The storage holds a pointer to this struct, and the struct owns the connection.
struct TManagementDataModule::TThreadConnection
{
  std::unique_ptr<TAdoConnection> Connection;
};

namespace {

using TGuard = std::lock_guard<std::recursive_mutex>;

// A missing average counts as 0, and a rating that rounds to 0 is returned as a NULL of integer
// type. The album and artist totals both pass through here, so "not rated" is stored in one way.
QVariant RatingOrNull(const QVariant &Average)
{
  const quint8 rating = RoundRatingToHalfStars(Average.isNull() ? 0.0 : Average.toDouble());
  return rating == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(static_cast<int>(rating));
}

// A name from tags as a file name: no path component, nothing hidden.
QString SafeArtistFileName(const QString &ArtistName)
{
  QString name = TVXAClassHelper::ReplaceInvalidFileNameChars(ArtistName, QStringLiteral("_"));
  // Leading dots go one by one, so "...And Justice" becomes "And Justice" and ".." becomes empty.
  // SetArtistPicture checks for the empty result and then does not move the file.
  while (!name.isEmpty() && (name.at(0) == QLatin1Char('.') || name.at(0) == QChar(0)))
    name.remove(0, 1);
  // The loop above stops at the first ordinary character, so zero characters further inside the
  // name are taken out here.
  name.remove(QChar(0));
  return name;
}

} // namespace

// True for equal paths and for sibling folders whose names differ in their closing number alone,
// ignoring case. "/m/Album CD1" and "/m/album cd2" match; "/m/A/CD1" and "/m/B/CD2" do not, as
// their parents differ.
bool IsSameFolderExceptNumber(const QString &A, const QString &B)
{
  if (A.compare(B, Qt::CaseInsensitive) == 0)
    return true;
  // Without a slash the index is -1: left(0) then gives an empty parent and mid(0) the whole text
  // as the folder's name, so bare names are compared as siblings.
  const qsizetype slashA = A.lastIndexOf(QLatin1Char('/'));
  const qsizetype slashB = B.lastIndexOf(QLatin1Char('/'));
  if (A.left(slashA + 1).compare(B.left(slashB + 1), Qt::CaseInsensitive) != 0)
    return false;
  // Walks back over the digits at the end: "CD12" gives "CD" with HasNumber set, "Bonus" comes
  // back whole with HasNumber unset, and "2001" gives an empty stem.
  auto stem = [](const QString &Name, bool &HasNumber) {
    qsizetype end = Name.size();
    while (end > 0 && Name.at(end - 1).isDigit())
      --end;
    HasNumber = end < Name.size();
    return Name.left(end);
  };
  bool numberA = false;
  bool numberB = false;
  const QString stemA = stem(A.mid(slashA + 1), numberA);
  const QString stemB = stem(B.mid(slashB + 1), numberB);
  // Both names need a number, so "CD" and "CD2" are different folders. Both stems must hold some
  // text, so "2001" and "2002" are not taken for two discs of one album.
  return numberA && numberB && !stemA.isEmpty() && stemA.compare(stemB, Qt::CaseInsensitive) == 0;
}

// ============================================================================ module

TManagementDataModule::TManagementDataModule(TAdoConnection &MainConnection, IDatabaseSession &Session,
                                             TManagementHooks Hooks, QList<int> *AlbumRefreshList)
    : TManagementLookups(*this), TManagementTrackWriter(*this), TManagementTagFiles(*this),
      TManagementAddRequests(*this), FMainConnection(&MainConnection), FMainThread(QThread::currentThread()),
      FSession(Session), FHooks(std::move(Hooks))
{
  // The hooks were moved into FHooks in the initializer list, so the member is read here and no
  // longer the parameter. The default ends in a slash like a folder prefix.
  if (FHooks.TempFolder.isEmpty())
    FHooks.TempFolder = QDir::tempPath() + QLatin1Char('/');
  // Albums left waiting in the caller's list are recomputed at once. The list is emptied after the
  // loop, so an exception on the way leaves it as it was.
  if (AlbumRefreshList != nullptr) {
    for (const int albumId : *AlbumRefreshList)
      UpdateAlbumSummary(albumId);
    AlbumRefreshList->clear();
  }
}

// The wait stands in the destructor's body because the members, among them the lock, the
// connections and the hooks, still exist there.
TManagementDataModule::~TManagementDataModule() { WaitForBackgroundJobs(); }

// Changes the connection used by the main thread. The module keeps a pointer and does not own the
// object, so it must live until it is replaced here or the module ends. Other threads follow the
// session's connection information instead.
void TManagementDataModule::ConnectDataSets(TAdoConnection &MainConnection)
{
  const TGuard guard(FLock);
  FMainConnection = &MainConnection;
}

// The thread that constructed the module gets the main connection; another thread gets a
// connection of its own, made at its first call. The returned reference belongs to the calling
// thread and must not be handed to a different one.
TAdoConnection &TManagementDataModule::Connection()
{
  if (QThread::currentThread() == FMainThread)
    return *FMainConnection;
  const TAdoConnectionInfo info = FSession.GetConnectionInfo();
  if (!FThreadConnections.hasLocalData())
    FThreadConnections.setLocalData(new TThreadConnection{std::make_unique<TAdoConnection>(info)});
  TAdoConnection &connection = *FThreadConnections.localData()->Connection;
  // The session may have been pointed at another database since the thread's last call. Comparing
  // first leaves an unchanged connection alone.
  if (!(connection.Info() == info))
    connection.SetInfo(info);
  return connection;
}

int TManagementDataModule::DatabaseType() { return TDatabaseConnection::TypeOfEngine(Connection().Engine()); }

// The hook's text comes first; an empty one counts as missing and falls through to the built-in
// text. The result is therefore never empty, which AlbumValuesOfTracks needs: an empty value there
// means "look at the artist links".
QString TManagementDataModule::Misc(int Index) const
{
  if (FHooks.MiscString) {
    const QString text = FHooks.MiscString(Index);
    if (!text.isEmpty())
      return text;
  }
  switch (Index) {
  case 140: return QStringLiteral("[Unknown Album]");
  case 141: return QStringLiteral("[Unknown Artist]");
  case 145: return QStringLiteral("Various Artists");
  default: return QStringLiteral("<not found>");
  }
}

void TManagementDataModule::DeleteTrackComments(int DetailId, TAdoConnection *Connection)
{
  const TGuard guard(FLock);
  Use(Connection).Execute(QStringLiteral("DELETE FROM tblComments WHERE detail_id=?"), {DetailId});
}

// ============================================================================ albums

void TManagementDataModule::UpdateAlbumSummary(int AlbumId, bool Force, TAdoConnection *Connection)
{
  UpdateAlbumSummaries({AlbumId}, Force, Connection);
}

void TManagementDataModule::UpdateAlbumSummaries(const QList<int> &AlbumIds, bool Force, TAdoConnection *Connection)
{
  const TGuard guard(FLock);
  // An adding job changes the same albums again and again, so unforced calls return without
  // writing while Adding() holds.
  if (Adding() && !Force)
    return;
  TAdoConnection &c = Use(Connection);
  QList<int> ids;
  QSet<int> seen;
  // Repeats are dropped and the order of first appearance is kept: 7, 3, 7 becomes 7, 3.
  for (const int id : AlbumIds)
    if (!seen.contains(id)) {
      seen.insert(id);
      ids << id;
    }
  // Bound lists stay within every server's limit of parameters.
  constexpr qsizetype kPiece = 500;
  // 1200 albums go out as pieces of 500, 500 and 200, as mid() stops at the end of the list. An
  // empty list makes no piece at all, so no statement with an empty IN list is built.
  for (qsizetype start = 0; start < ids.size(); start += kPiece)
    UpdateAlbumSummaryPiece(ids.mid(start, kPiece), c);
}

namespace {

// Each album's values of the columns, in their order, from the current row on: each column a
// triple of aggregates from field At on.
void ReadAlbumColumnValues(TAdoDataSet &Data, int At, qsizetype Columns, QList<TAlbumColumnValues> &Values)
{
  for (qsizetype k = 0; k < Columns; ++k) {
    // With At = 16, the first column reads fields 16 to 18 and the second 19 to 21.
    const int at = int(At + 3 * k);
    // The three fields follow the order AggregatesOf writes: distinct count, number of NULLs,
    // greatest value. A change of order there must be made here too.
    Values.append({Data.Field(at).toLongLong(), Data.Field(at + 1).toLongLong() > 0, Data.Field(at + 2).toString()});
  }
}

// Each album's values of the columns, in their order: one query for all of them, each column a
// triple of aggregates after the album's key.
QHash<int, QList<TAlbumColumnValues>> AlbumColumnValues(TAdoConnection &C, const QString &Sql, const QVariantList &Ids,
                                                        qsizetype Columns)
{
  // An album for which the query returns no row has no entry in the result; callers look it up
  // with constFind and treat a missing entry as "no values".
  QHash<int, QList<TAlbumColumnValues>> result;
  TAdoDataSet data(C);
  data.Open(Sql, Ids);
  // The album's key is field 0, so the triples start at field 1. The query must be grouped by
  // album: a second row of the same album would append further entries behind the first ones.
  for (; !data.Eof(); data.Next())
    ReadAlbumColumnValues(data, 1, Columns, result[data.Field(0).toInt()]);
  return result;
}

// How many distinct values, how many NULLs and the greatest value of each column, as the select list
// of a query grouped by album.
QString AggregatesOf(const QStringList &Columns)
{
  // For a column x this gives ", Count(DISTINCT x), Count(*) - Count(x), Max(x)". Count(x) skips
  // NULLs, so the difference is their number; the leading comma lets the text follow the last
  // field of a select list directly.
  QString list;
  for (const QString &column : Columns)
    list += QStringLiteral(", Count(DISTINCT %1), Count(*) - Count(%1), Max(%1)").arg(column);
  return list;
}

} // namespace

// The album's value of each of its tracks' columns, for each album of the list: the one value they
// share, else the several-artists text; when that gives nothing, the first artists' value from the
// artist links. The tracks' own values come read with the album's summary.
QList<QHash<int, QString>> TManagementDataModule::AlbumValuesOfTracks(const QList<int> &AlbumIds,
                                                                      const QHash<int, QList<TAlbumColumnValues>> &Own,
                                                                      TAdoConnection &C,
                                                                      const QList<TAlbumValueColumn> &Columns)
{
  QStringList linkColumns;
  for (const TAlbumValueColumn &column : Columns)
    linkColumns << QStringLiteral("tblArtist_x_Detail.") + QLatin1String(column.LinkColumn);
  // One hash per column, at the same index as in Columns, from album to value.
  QList<QHash<int, QString>> result(Columns.size());
  // For each column, the albums whose own values gave nothing. anyLinked is the union over the
  // columns, so that a single query of the links serves them all.
  QList<QList<int>> linkedOnes(Columns.size());
  QList<int> anyLinked;
  for (qsizetype k = 0; k < Columns.size(); ++k) {
    const TAlbumValueColumn &column = Columns.at(k);
    for (const int id : AlbumIds) {
      const auto it = Own.constFind(id);
      const TAlbumColumnValues *values = it != Own.cend() ? &it->at(k) : nullptr;
      QString value;
      // Some tracks have a value and others NULL. AlbumValueOfTracks goes by the first row the
      // engine returns, which these aggregates cannot tell, so its answer is fetched to keep both
      // ways in agreement.
      if (values != nullptr && values->HasNull && values->Distinct > 0) {
        // Which value comes first decides here: the album is asked alone.
        result[k].insert(id, AlbumValueOfTracks(id, C, column.TrackColumn, column.LinkColumn, column.MakeSortName));
        continue;
      }
      // Without a NULL, one distinct value is the shared one, and Max returns just that; two or
      // more give the several-artists text.
      if (values != nullptr && !values->HasNull)
        value = values->Distinct == 1 ? values->Greatest : Misc(145);
      // Empty when all tracks are NULL, when the album has no entry in Own, or when the shared
      // value is itself an empty text.
      if (value.isEmpty()) {
        linkedOnes[k] << id;
        if (!anyLinked.contains(id))
          anyLinked << id;
      } else {
        result[k].insert(id, value);
      }
    }
  }
  // Leaves before a query with an empty IN list would be built.
  if (anyLinked.isEmpty())
    return result;
  QVariantList linkedIds;
  QStringList linkedMarks;
  for (const int id : std::as_const(anyLinked)) {
    linkedIds << id;
    linkedMarks << QStringLiteral("?");
  }
  // OrderNumber 1 marks a track's first artist, as WriteTrackArtists numbers the links from 1. One
  // row per album comes back with a triple for each link column.
  const QHash<int, QList<TAlbumColumnValues>> linked = AlbumColumnValues(
      C,
      QStringLiteral("SELECT tblDetail.album_id%1 FROM tblDetail INNER JOIN tblArtist_x_Detail ON "
                     "tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID WHERE tblDetail.album_id IN (%2) AND "
                     "tblArtist_x_Detail.OrderNumber=1 GROUP BY tblDetail.album_id")
          .arg(AggregatesOf(linkColumns), linkedMarks.join(QLatin1Char(','))),
      linkedIds, Columns.size());
  for (qsizetype k = 0; k < Columns.size(); ++k)
    for (const int id : std::as_const(linkedOnes.at(k))) {
      const auto it = linked.constFind(id);
      const TAlbumColumnValues *values = it != linked.cend() ? &it->at(k) : nullptr;
      // NULL counts as a value of its own, as it does for SELECT DISTINCT in AlbumValueOfTracks.
      // One name on all links gives 1 + 0 and is taken; one name and a NULL give 1 + 1, so the
      // several-artists text is used, as it is for an album without links.
      if (values == nullptr || values->Distinct + (values->HasNull ? 1 : 0) != 1) {
        result[k].insert(id, Misc(145));
        continue;
      }
      // A NULL link reads as an empty text.
      const QString first = values->HasNull ? QString() : values->Greatest;
      // Links hold the artist's name or sort order as written with the track; just the column
      // marked MakeSortName is turned into a sort name here.
      result[k].insert(id, Columns.at(k).MakeSortName ? TVXAClassHelper::MakeSortName(first, AutoSortWords()) : first);
    }
  return result;
}

// Reads the summaries of the whole piece in one grouped query, settles album artists and folders,
// then writes album by album. The inner join leaves out albums without tracks, so their rows stay
// unchanged.
void TManagementDataModule::UpdateAlbumSummaryPiece(const QList<int> &AlbumIds, TAdoConnection &C)
{
  QVariantList ids;
  QStringList marks;
  for (const int id : AlbumIds) {
    ids << id;
    marks << QStringLiteral("?");
  }
  const QString in = marks.join(QLatin1Char(','));
  // Each entry names the track's column, the link's column and whether a sort name is made. The
  // order counts: the results are picked up below as values.at(0) and values.at(1).
  const QList<TAlbumValueColumn> valueColumns = {{"AlbumArtist", "artist", false},
                                                 {"AlbumArtistSortOrder", "ArtistSortOrder", true}};
  QStringList trackColumns;
  for (const TAlbumValueColumn &column : valueColumns)
    trackColumns << QStringLiteral("tblDetail.") + QLatin1String(column.TrackColumn);
  QHash<int, QList<TAlbumColumnValues>> own;

  // What is kept of an album's row until the reader is closed. Row holds the values that pass
  // through unchanged and is read by position: 0 length, 1 series, 2 release year, 3 subtitle, 4
  // publisher, 5 release type.
  struct TSummary
  {
    QVariant AvgRating;
    QString AlbumName;
    QString AlbumSortOrder;
    int TotalItems = 0;
    bool Mixmaster = false;
    qint64 TotalSize = 0;
    int TotalCDs = 1;
    QString AlbumPath;
    QVariantList Row;
  };
  QList<std::pair<int, TSummary>> summaries;
  bool severalFolders = false;
  {
    // The block ends the data set's life before further statements go out on the same connection.
    TAdoDataSet data(C);
    // The factor 1.0 keeps engines that average integers as integers from cutting off the
    // fraction. The columns of %2 must stay last: another field put before them shifts
    // kOwnValuesAt.
    data.Open(QStringLiteral(
                  "SELECT tblAlbums.Album_ID, Avg(tblDetail.rating * 1.0) AS AvgRating, Max(tblDetail.total_cds) AS "
                  "total_cds, "
                  "Max(tblDetail.PartOfSeries) AS PartOfSeries, Max(tblDetail.relyear) AS relyear, "
                  "Max(tblDetail.releasetype) AS releasetype, Max(tblDetail.albumsortorder) AS albumsortorder, "
                  "Max(tblDetail.AlbumSubtitle) AS AlbumSubtitle, Count(tblDetail.Detail_ID) AS TotalItems, "
                  "Sum(tblDetail.songlength) AS TotalLength, Sum(tblDetail.filesize/1048576.0) AS TotalSize, "
                  "Max(tblDetail.publisher) AS publisher, tblAlbums.AlbumName, Max(tblDetail.mixmaster) AS mixmaster, "
                  "Max(tblDetail.path) AS AlbumPath, Count(DISTINCT tblDetail.path) AS Folders%2 "
                  "FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID "
                  "WHERE tblAlbums.Album_ID IN (%1) GROUP BY tblAlbums.Album_ID, tblAlbums.AlbumName")
                  .arg(in, AggregatesOf(trackColumns)),
              ids);
    // The aggregates of the album's own values follow the summary's sixteen fields.
    constexpr int kOwnValuesAt = 16;
    for (; !data.Eof(); data.Next()) {
      TSummary s;
      s.AvgRating = RatingOrNull(data.FieldByName(QStringLiteral("AvgRating")));
      s.AlbumName = data.AsString(QStringLiteral("AlbumName"));
      s.AlbumSortOrder = data.AsString(QStringLiteral("albumsortorder"));
      // Without a sort order on any track the album sorts by its name.
      if (s.AlbumSortOrder.isEmpty())
        s.AlbumSortOrder = s.AlbumName;
      s.TotalItems = data.AsInteger(QStringLiteral("TotalItems"));
      // The greatest value over the tracks, so a single track marked with 1 is enough to have the
      // album's items counted with their sub-tracks.
      s.Mixmaster = data.AsInteger(QStringLiteral("mixmaster")) == 1;
      // Each file's size was divided by 1048576, so the sum is in mebibytes if filesize is in
      // bytes. It is rounded to the nearest whole number, by default halves to the even one: 2.5
      // becomes 2 and 3.5 becomes 4.
      s.TotalSize = static_cast<qint64>(std::nearbyint(data.FieldByName(QStringLiteral("TotalSize")).toDouble()));
      // An album has at least one CD, also when its tracks give 0.
      s.TotalCDs = std::max(1, data.AsInteger(QStringLiteral("total_cds")));
      s.AlbumPath = data.AsString(QStringLiteral("AlbumPath"));
      // One flag for the whole piece: a single album with two folders is enough to run the folder
      // query below. Without one, the greatest path is the only path and needs no second look.
      severalFolders = severalFolders || data.AsInteger(QStringLiteral("Folders")) > 1;
      s.Row = {data.AsInteger(QStringLiteral("TotalLength")), data.AsString(QStringLiteral("PartOfSeries")),
               data.AsInteger(QStringLiteral("relyear")),     data.AsString(QStringLiteral("AlbumSubtitle")),
               data.AsString(QStringLiteral("publisher")),    data.AsInteger(QStringLiteral("releasetype"))};
      summaries.append({data.Field(0).toInt(), s});
      // Stored under the same key as the summary, so that AlbumValuesOfTracks finds the album's
      // own values without another query.
      ReadAlbumColumnValues(data, kOwnValuesAt, valueColumns.size(), own[summaries.last().first]);
    }
  }
  // None of the albums has a track, so there is neither a summary nor an added date to write.
  if (summaries.isEmpty())
    return;
  const QList<QHash<int, QString>> values = AlbumValuesOfTracks(AlbumIds, own, C, valueColumns);
  const QHash<int, QString> &albumArtists = values.at(0);
  const QHash<int, QString> &artistSortOrders = values.at(1);

  // The first two folders of each album, in order; most albums have one, and their tracks need no
  // second reading.
  QHash<int, QStringList> paths;
  // When this is skipped, paths stays empty and each album keeps the folder read with its summary.
  if (severalFolders) {
    TAdoDataSet data(C);
    data.Open(QStringLiteral("SELECT DISTINCT tblDetail.album_id, tblDetail.path FROM tblAlbums INNER JOIN tblDetail "
                             "ON tblAlbums.Album_ID = tblDetail.Album_ID WHERE tblAlbums.Album_ID IN (%1) "
                             "ORDER BY tblDetail.album_id, tblDetail.path")
                  .arg(in),
              ids);
    for (; !data.Eof(); data.Next()) {
      QStringList &list = paths[data.Field(0).toInt()];
      // The rows come sorted by album and path, so the first two are the lowest paths. Further
      // folders do not influence the choice below.
      if (list.size() < 2)
        list << data.Field(1).toString();
    }
  }

  for (auto &[albumId, s] : summaries) {
    // The plain count takes a track with sub-tracks as one item. Such albums are counted again,
    // one query each, over the connection in use here.
    if (s.Mixmaster)
      s.TotalItems = CountAlbumItemsWithSubtracks(albumId, &C);
    const QStringList albumPaths = paths.value(albumId);
    // Needs two known folders. An album with one folder, or with an empty path among its first
    // two, keeps the greatest path from the summary.
    if (albumPaths.size() > 1 && !albumPaths.at(0).isEmpty() && !albumPaths.at(1).isEmpty()) {
      const QString &p1 = albumPaths.at(0);
      const QString &p2 = albumPaths.at(1);
      // Paths that differ in case alone, or in more than a closing number, give no common parent
      // to show: the first one is taken.
      if (p1.compare(p2, Qt::CaseInsensitive) == 0 || !IsSameFolderExceptNumber(p1, p2)) {
        s.AlbumPath = p1;
      } else {
        const qsizetype cut = p1.lastIndexOf(QLatin1Char('/'));
        // Numbered siblings with a short name stand for the discs of one album, and their parent
        // is stored: "/m/Album/CD1" gives "/m/Album". A name of more than 10 characters, as in
        // "/m/Greatest Hits 1" with its 15, is kept as the album's own folder.
        s.AlbumPath = cut >= 0 && p1.size() - cut - 1 <= 10 ? p1.left(cut) : p1;
      }
    }
    // The values are bound by position and must follow the order of the question marks, with the
    // album's id last. An album that is missing from the artist hashes would get an empty text.
    C.Execute(
        QStringLiteral("UPDATE tblAlbums SET TotalItems=?, TotalSize=?, TotalLength=?, AlbumArtist=?, AvgRating=?, "
                       "ReleaseType=?, TotalCDs=?, PartOfSeries=?, ReleaseYear=?, AlbumSortorder=?, AlbumSubtitle=?, "
                       "AlbumLabel=?, ArtistSortOrder=?, AlbumPath=? WHERE album_id=?"),
        {s.TotalItems, s.TotalSize, s.Row.at(0), albumArtists.value(albumId), s.AvgRating, s.Row.at(5), s.TotalCDs,
         s.Row.at(1), s.Row.at(2), s.AlbumSortOrder, s.Row.at(3), s.Row.at(4), artistSortOrders.value(albumId),
         s.AlbumPath, albumId});
  }

  // The statement of each engine is made once: its making takes longer than a few albums' dates.
  static const std::array<QString, 4> addedDates = [] {
    // The index is the number of the database type. The %1 of the WHERE clause stays in the stored
    // text and is replaced at each call by that piece's question marks; the static is initialised
    // once, also when threads arrive together.
    std::array<QString, 4> sql;
    for (int type = 0; type < int(sql.size()); ++type)
      TSQLHelperManager::GetUpdateJoinSQL(
          type, QStringLiteral("tblAlbums"), QStringLiteral("WHERE tblAlbums.Album_ID IN (%1)"),
          QStringLiteral("SET tblAlbums.AddedDate = tblDetail.AddedDate"),
          QStringLiteral("tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID"), sql[type]);
    return sql;
  }();
  const int type = TDatabaseConnection::TypeOfEngine(C.Engine());
  // A type outside the table, or one for which no statement was made, leaves the added dates as
  // they are.
  if (type >= 0 && type < int(addedDates.size()) && !addedDates[type].isEmpty())
    C.Execute(addedDates[type].arg(in), ids);
}

namespace {
void logAlbumError(int AlbumId, const std::exception &Error)
{
  LogMessage(QStringLiteral("Error updating album: %1 %2").arg(AlbumId).arg(ExceptionMessage(Error)), llError);
}
} // namespace

// Refreshes the one album the look-up finds for the file. The look-up stands outside the try, so
// its errors reach the caller, while a failed update is logged and the caller goes on.
void TManagementDataModule::UpdateAlbumOfFile(const QString &FileName)
{
  const int album = GetAlbumIdByFileName(FileName);
  if (album == -1)
    return;
  try {
    UpdateAlbumSummary(album);
  } catch (const std::exception &e) {
    logAlbumError(album, e);
  }
}

// Unlike UpdateAlbumOfFile, this refreshes all albums that rows of this folder and file name
// belong to.
void TManagementDataModule::UpdateAlbumSummaryOfFile(const QString &FileName)
{
  const TGuard guard(FLock);
  const auto [folder, name] = SplitFileName(FileName);
  TAdoConnection &c = Connection();
  const QVariantList ids =
      Values(c, QStringLiteral("SELECT DISTINCT tblDetail.Album_ID FROM tblDetail WHERE path=? AND filename=?"),
             {folder, name});
  for (const QVariant &id : ids) {
    // A track without an album gives NULL, which toInt() would turn into album 0.
    if (id.isNull())
      continue;
    // The try is inside the loop, so one album that fails does not keep the others from being
    // refreshed.
    try {
      UpdateAlbumSummary(id.toInt());
    } catch (const std::exception &e) {
      logAlbumError(id.toInt(), e);
    }
  }
}

// The album's value of its tracks' column: the one value they share, else the several-artists
// text; when that gives nothing, the first artists' value from the artist links.
QString TManagementDataModule::AlbumValueOfTracks(int AlbumId, TAdoConnection &C, const char *TrackColumn,
                                                  const char *LinkColumn, bool MakeSortName)
{
  // DISTINCT returns NULL as a row of its own, and without ORDER BY the engine decides which row
  // comes first.
  const QVariantList values =
      Values(C,
             QStringLiteral("SELECT DISTINCT tblDetail.%1 FROM tblDetail WHERE tblDetail.album_id=?")
                 .arg(QLatin1String(TrackColumn)),
             {AlbumId});
  QString result;
  // The first row decides: if it is NULL the links are asked, otherwise the number of rows does.
  // The same name on all tracks is taken over, while "A" followed by "B" gives the several-artists
  // text.
  if (!values.isEmpty() && !values.first().isNull())
    result = values.size() == 1 ? values.first().toString() : Misc(145);
  if (result.isEmpty()) {
    const QStringList linked =
        Column(C,
               QStringLiteral("SELECT DISTINCT tblArtist_x_Detail.%1 FROM tblDetail INNER JOIN "
                              "tblArtist_x_Detail ON tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID "
                              "WHERE tblDetail.album_id=? AND tblArtist_x_Detail.OrderNumber=1")
                   .arg(QLatin1String(LinkColumn)),
               {AlbumId});
    // No link and several different links end alike, in the several-artists text. Exactly one
    // value names the first artist of the whole album. AlbumValuesOfTracks must keep to the same
    // rule.
    if (linked.size() != 1)
      result = Misc(145);
    else
      result = MakeSortName ? TVXAClassHelper::MakeSortName(linked.first(), AutoSortWords()) : linked.first();
  }
  return result;
}

// Worked out from the tracks and links at the time of the call; the value stored in tblAlbums is
// neither read nor changed.
QString TManagementDataModule::GetAlbumArtistOfAlbum(int AlbumId, TAdoConnection *Connection)
{
  const TGuard guard(FLock);
  return AlbumValueOfTracks(AlbumId, Use(Connection), "AlbumArtist", "artist", false);
}

QString TManagementDataModule::GetArtistSortOrderOfAlbum(int AlbumId, TAdoConnection *Connection)
{
  const TGuard guard(FLock);
  return AlbumValueOfTracks(AlbumId, Use(Connection), "AlbumArtistSortOrder", "ArtistSortOrder", true);
}

// The left join gives a track one row for each of its sub-tracks, or a single row if it has none.
// A mix with 12 sub-tracks beside 2 plain tracks counts as 14; the mix itself is not added on top.
int TManagementDataModule::CountAlbumItemsWithSubtracks(int AlbumId, TAdoConnection *Connection)
{
  const TGuard guard(FLock);
  return Use(Connection)
      .ExecuteScalar(QStringLiteral("SELECT Count(tblAlbums.Album_ID) FROM (tblAlbums INNER JOIN tblDetail ON "
                                    "tblAlbums.Album_ID = tblDetail.Album_ID) LEFT JOIN tblDetail AS tblSubTracks ON "
                                    "tblDetail.Detail_ID = tblSubTracks.Parent_Detail_ID WHERE tblAlbums.Album_ID=?"),
                     {AlbumId})
      .toInt();
}

void TManagementDataModule::DeleteEmptyAlbums(bool Force)
{
  const TGuard guard(FLock);
  // FindOrAddAlbum makes the album row before a track points to it, so during an adding job an
  // album without tracks can still be waiting for them.
  if (Adding() && !Force)
    return;
  QString sql;
  TSQLHelperManager::GetDeleteEmptyAlbumsSQL(DatabaseType(), sql);
  // The announcement goes out when rows were really deleted, so a pass that finds nothing does not
  // make listeners reload.
  if (!sql.isEmpty() && Connection().Execute(sql) > 0)
    ChangeAnnouncements::AlbumsRegrouped();
}

void TManagementDataModule::DeleteOrphanedSubtracks()
{
  const TGuard guard(FLock);
  QString sql;
  TSQLHelperManager::GetDeleteOrphanedSubtracksSQL(DatabaseType(), sql);
  if (!sql.isEmpty())
    Connection().Execute(sql);
}

// ============================================================================ playlists

void TManagementDataModule::SetPlaylistOrder(int PlaylistId, int DetailId, int Index)
{
  SetPlaylistOrder(PlaylistId, {{DetailId, Index}});
}

void TManagementDataModule::SetPlaylistOrder(int PlaylistId, const QList<QPair<qint32, int>> &Order)
{
  const TGuard guard(FLock);
  TAdoConnection &connection = Connection();
  // All the positions are committed together after the last update, so the list is not stored half
  // in the old order and half in the new.
  TAdoTransaction transaction(connection);
  for (const auto &[detailId, index] : Order)
    connection.Execute(QStringLiteral("UPDATE tblEntries SET order_id=? WHERE playlist_id=? AND detail_id=?"),
                       {index, PlaylistId, detailId});
  transaction.Commit();
}

// ============================================================================ artist queue

void TManagementDataModule::QueueOnce(const QString &ArtistName)
{
  // The callers hold FLock; no lock is taken here. The comparison respects case, so two spellings
  // of a name stand in the queue side by side.
  if (!FArtistQueue.contains(ArtistName))
    FArtistQueue << ArtistName;
}

// Appends without looking for the name. A name that is queued twice has its totals computed twice,
// with the same result.
void TManagementDataModule::QueueArtistUpdate(const QString &ArtistName)
{
  const TGuard guard(FLock);
  FArtistQueue << ArtistName;
}

void TManagementDataModule::ClearArtistQueue()
{
  const TGuard guard(FLock);
  FArtistQueue.clear();
}

// Returns a copy, which the caller can walk without holding the lock while other threads go on
// queueing.
QStringList TManagementDataModule::ArtistQueue()
{
  const TGuard guard(FLock);
  return FArtistQueue;
}

// With FromDatabase the ArtistName argument is not used: the names come from the artists the track
// is linked to. Otherwise the given name alone is queued.
void TManagementDataModule::QueueArtistsOfTrack(int DetailId, const QString &ArtistName, bool FromDatabase)
{
  const TGuard guard(FLock);
  if (!FromDatabase) {
    QueueOnce(ArtistName);
    return;
  }
  // The names are read through the links' Artist_ID, so a link just written by WriteTrackArtists,
  // which still has NULL there, yields none until UpdateArtistsAndGenres has tied it to an artist.
  const QStringList names =
      Column(Connection(),
             QStringLiteral(
                 "SELECT tblArtists.ArtistName FROM tblDetail INNER JOIN (tblArtists INNER JOIN tblArtist_x_Detail ON "
                 "tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID) ON tblDetail.Detail_ID = "
                 "tblArtist_x_Detail.Detail_ID WHERE tblDetail.Detail_ID=?"),
             {DetailId});
  for (const QString &name : names)
    QueueOnce(name);
}

void TManagementDataModule::QueueArtistsOfTracks(const QString &DetailIdList)
{
  const TGuard guard(FLock);
  // DISTINCT works within one piece of the id list, so an artist with tracks in two pieces is
  // queued once for each. The names come from the links' own text, so links not yet tied to an
  // artist are covered as well.
  for (const QString &piece : SplitIdList(DetailIdList)) {
    const QStringList names =
        Column(Connection(), QStringLiteral("SELECT DISTINCT tblArtist_x_Detail.artist FROM tblDetail INNER JOIN "
                                            "tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID "
                                            "WHERE tblDetail.detail_id IN (%1)")
                                 .arg(CheckedIdList(piece)));
    FArtistQueue << names;
  }
}

void TManagementDataModule::GetAlbumIdsOfTracks(const QString &DetailIdList, QList<int> &AlbumIds)
{
  const TGuard guard(FLock);
  // The result replaces what the caller's list held. An album whose tracks fall into several
  // pieces is listed once, and tracks without an album add nothing.
  AlbumIds.clear();
  for (const QString &piece : SplitIdList(DetailIdList)) {
    const QVariantList ids =
        Values(Connection(), QStringLiteral("SELECT DISTINCT album_id FROM tblDetail WHERE tblDetail.detail_id IN (%1)")
                                 .arg(CheckedIdList(piece)));
    for (const QVariant &id : ids)
      if (!id.isNull() && !AlbumIds.contains(id.toInt()))
        AlbumIds << id.toInt();
  }
}

// ============================================================================ artists

void TManagementDataModule::WriteTrackArtists(int DetailId, const TMultipleArtists &Artists, TAdoConnection *Connection,
                                              bool DeleteFirst)
{
  const TGuard guard(FLock);
  TAdoConnection &c = Use(Connection);
  // The old names must be read before the links are deleted. An artist who loses the track is not
  // among the new ones, and his totals would otherwise keep counting it.
  if (DeleteFirst) {
    for (const QString &name :
         Column(c, QStringLiteral("SELECT DISTINCT artist FROM tblArtist_x_Detail WHERE detail_id = ?"), {DetailId}))
      QueueOnce(name);
    // A failed delete is logged and the new links are still written.
    try {
      c.Execute(QStringLiteral("DELETE FROM tblArtist_x_Detail WHERE detail_id = ?"), {DetailId});
    } catch (const EAdoError &e) {
      LogMessage(QStringLiteral("WriteTrackArtists: ") + e.Message(), llWarning, true);
    }
  }
  // A text of its own, which the connection knows again at once, row after row.
  static const QString sql =
      QString::fromLatin1("INSERT INTO tblArtist_x_Detail (artist_id, detail_id, ArtistFunction, OrderNumber, "
                          "Artist, ArtistSortOrder) VALUES (NULL, ?, ?, ?, ?, ?)");
  TAdoCommand insert(c);
  // OrderNumber starts at 1, and the album queries look for 1 to find a track's first artist.
  // artist_id stays NULL until the link statement in UpdateArtistsAndGenres fills it.
  for (int i = 0; i < Artists.GetCount(); ++i) {
    const TMultipleArtistItem &item = Artists.GetItem(i);
    QueueOnce(item.Name);
    // Separators are cut at 64 characters and names and sort orders at 255. GetOrAddArtistId cuts
    // at 255 as well, so a long name in the queue still meets its row.
    insert.Execute(sql, {DetailId, NotNullText(item.Separator.left(64)), i + 1, NotNullText(item.Name.left(255)),
                         NotNullText(item.SortName.left(255))});
  }
}

// The steps build on each other: artist rows are added before the links are tied to them, and the
// queued totals, which join over those ties, come last. A positive FromDetailId limits the genre,
// artist and album sort order steps to new tracks.
void TManagementDataModule::UpdateArtistsAndGenres(bool Force, TAdoConnection *Connection, int FromDetailId)
{
  const TGuard guard(FLock);
  if (!Force && Adding())
    return;
  TAdoConnection &c = Use(Connection);
  const int type = TDatabaseConnection::TypeOfEngine(c.Engine());
  QString link;
  TSQLHelperManager::GetLinkArtistIdsSQL(type, link);
  const bool scoped = FromDetailId > 0;
  // Run in this order. The genre statement is empty in a scoped pass, where AddGenresOfTracksFrom
  // has done that work, and empty texts are skipped below.
  const QString statements[] = {
      // A NULL genre would never match its own row and be added again at every pass.
      scoped
          ? QString()
          : QStringLiteral(
                "INSERT INTO tblGenres (GenreName) SELECT DISTINCT tblDetail.genre FROM tblDetail LEFT JOIN tblGenres "
                "ON tblDetail.genre = tblGenres.GenreName WHERE tblGenres.GenreName IS NULL AND tblDetail.genre IS NOT "
                "NULL"),
      // One row per name, also when the tracks give it different sort orders. New tracks' links
      // have no artist yet, and their key is indexed.
      QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistSortorder) SELECT tblArtist_x_Detail.artist, "
                     "Max(tblArtist_x_Detail.ArtistSortOrder) FROM tblArtist_x_Detail LEFT JOIN tblArtists ON "
                     "tblArtist_x_Detail.artist = tblArtists.ArtistName WHERE tblArtists.ArtistName IS NULL ") +
          (scoped ? QStringLiteral("AND tblArtist_x_Detail.Artist_ID IS NULL ") : QString()) +
          QStringLiteral("GROUP BY tblArtist_x_Detail.artist"),
      link,
  };
  try {
    if (scoped)
      AddGenresOfTracksFrom(c, FromDetailId);
  } catch (const EAdoError &e) {
    LogMessage(QStringLiteral("UpdateArtistsAndGenres: ") + e.Message(), llWarning, true);
  }
  // Each statement has its own try, so that a failed genre insert, for example, still lets the
  // artists be added and linked.
  for (const QString &sql : statements) {
    if (sql.isEmpty())
      continue;
    try {
      c.Execute(sql);
    } catch (const EAdoError &e) {
      LogMessage(QStringLiteral("UpdateArtistsAndGenres: ") + e.Message(), llWarning, true);
    }
  }
  FillAlbumSortOrders(&c, FromDetailId);
  bool cacheWrote = false;
  // Both callbacks note that something was written, as a changed picture or biography calls for
  // the flag check below even in a scoped pass.
  FBiographyCache.WriteToDatabase(
      [this, &cacheWrote](const QString &Name, const QString &Text) {
        cacheWrote = true;
        SetArtistBiography(Name, Text);
      },
      [this, &cacheWrote](const QString &Name, const QString &File) {
        cacheWrote = true;
        SetArtistPicture(Name, File);
      });
  // The flags are checked over the whole artist table, which grows with the collection. A pass over
  // new tracks alone (the middle chunks of an adding job) changes pictures and biographies only
  // through the cache, and its new artists have neither: without a cache entry it has no flag to
  // put right, and the job's first and last chunk look at every artist.
  if (!scoped || cacheWrote)
    UpdateArtistFlags(&c);
  // The loop walks a copy, and the queue is emptied after the last artist. If an update throws on
  // the way, the names are still queued for the next pass.
  const QStringList queue = FArtistQueue;
  for (const QString &name : queue)
    UpdateArtistTotals(name, &c);
  FArtistQueue.clear();
}

// The genres of the tracks from FromDetailId on that tblGenres lacks. The tracks are read by their
// key: a statement over the genre index would walk every track of the collection.
void TManagementDataModule::AddGenresOfTracksFrom(TAdoConnection &C, int FromDetailId)
{
  // The distinct genres are gathered first and the reader is closed before the look-ups and
  // inserts start on the same connection.
  QStringList genres;
  {
    TAdoDataSet data(C);
    data.Open(QStringLiteral("SELECT genre FROM tblDetail WHERE Detail_ID >= ? AND genre IS NOT NULL"), {FromDetailId});
    QSet<QString> seen;
    for (; !data.Eof(); data.Next()) {
      const QString genre = data.Field(0).toString();
      if (!seen.contains(genre)) {
        seen.insert(genre);
        genres << genre;
      }
    }
  }
  // The look-up is made per genre, right before its insert. The set above keeps "Rock" and "rock"
  // apart; on a database that compares without case, the second one finds the row just added and
  // is skipped.
  for (const QString &genre : std::as_const(genres))
    if (C.ExecuteScalar(QStringLiteral("SELECT Count(*) FROM tblGenres WHERE GenreName = ?"), {genre}).toInt() == 0)
      C.Execute(QStringLiteral("INSERT INTO tblGenres (GenreName) VALUES (?)"), {genre});
}

void TManagementDataModule::UpdateArtistTotals(const QString &ArtistName, TAdoConnection *Connection)
{
  const TGuard guard(FLock);
  TAdoConnection &c = Use(Connection);
  // An artist without a row gets one here. -1 means that neither finding nor adding it worked, and
  // there is nothing to update.
  const int artistId = GetOrAddArtistId(ArtistName, &c);
  if (artistId == -1)
    return;
  TAdoDataSet data(c);
  // Sub-track rows have a parent and are left out, so both the count and the rating rest on whole
  // tracks. The query is grouped, so an artist without tracks returns no row at all.
  data.Open(QStringLiteral(
                "SELECT Max(tblDetail.artistsortorder) AS maxartistsortorder, Min(tblDetail.TotalArtists) AS "
                "MinOfTotalArtists, Count(tblDetail.Detail_ID) AS Antal, Avg(tblDetail.rating * 1.0) AS AvgOfrating, "
                "Max(tblDetail.TotalArtists) AS MaxOfTotalArtists FROM tblDetail INNER JOIN (tblArtists INNER JOIN "
                "tblArtist_x_Detail ON tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID) ON tblDetail.Detail_ID = "
                "tblArtist_x_Detail.Detail_ID WHERE tblArtists.Artist_ID=? AND tblDetail.Parent_Detail_ID IS NULL "
                "GROUP BY tblArtists.Artist_ID"),
            {artistId});
  // These starting values stand for an artist without tracks: no rating, no items, and a sort
  // order from the fallback below.
  QVariant avgRating = QVariant(QMetaType::fromType<int>());
  int totalItems = 0;
  int minArtists = 0;
  int maxArtists = 0;
  QString trackSortOrder;
  if (!data.Eof()) {
    avgRating = RatingOrNull(data.FieldByName(QStringLiteral("AvgOfrating")));
    totalItems = data.AsInteger(QStringLiteral("Antal"));
    minArtists = data.AsInteger(QStringLiteral("MinOfTotalArtists"));
    maxArtists = data.AsInteger(QStringLiteral("MaxOfTotalArtists"));
    trackSortOrder = data.AsString(QStringLiteral("maxartistsortorder"));
  }
  // The result must be closed before the sort order query and the update use the same connection.
  data.Close();
  QString sortOrder;
  // If all tracks have several artists, their sort order text describes the whole group, so one is
  // made from the name. If all have one artist, the track's text is his own. A mixture, such as 1
  // and 3, goes on to ComputeArtistSortOrder.
  if (minArtists > 1 && maxArtists > 1)
    sortOrder = AutoSetSortOrder() ? TVXAClassHelper::MakeSortName(ArtistName, AutoSortWords()) : ArtistName;
  else if (minArtists == 1 && maxArtists == 1)
    sortOrder = trackSortOrder;
  if (sortOrder.isEmpty())
    sortOrder = ComputeArtistSortOrder(artistId, ArtistName, &c);
  // The name is written as well, so a row that the database matched despite a different case takes
  // on the spelling that was queued.
  c.Execute(QStringLiteral(
                "UPDATE tblArtists SET ArtistName=?, ArtistSortOrder=?, TotalItems=?, AvgRating=? WHERE artist_id=?"),
            {NotNullText(ArtistName.left(255)), sortOrder.left(255), totalItems, avgRating, artistId});
}

// Only tracks by this artist alone are asked, as the text of a shared track covers several names.
// If they give nothing, the name itself is used, turned into a sort name when AutoSetSortOrder()
// says so.
QString TManagementDataModule::ComputeArtistSortOrder(int ArtistId, const QString &ArtistName,
                                                      TAdoConnection *Connection)
{
  const TGuard guard(FLock);
  QString result =
      Use(Connection)
          .ExecuteScalar(QStringLiteral("SELECT Max(tblDetail.artistsortorder) FROM tblDetail INNER JOIN (tblArtists "
                                        "INNER JOIN tblArtist_x_Detail ON tblArtists.Artist_ID = "
                                        "tblArtist_x_Detail.Artist_ID) ON tblDetail.Detail_ID = "
                                        "tblArtist_x_Detail.Detail_ID WHERE tblArtists.Artist_ID=? AND "
                                        "tblDetail.TotalArtists = 1 GROUP BY tblArtists.Artist_ID"),
                         {ArtistId})
          .toString();
  if (result.isEmpty())
    result = AutoSetSortOrder() ? TVXAClassHelper::MakeSortName(ArtistName, AutoSortWords()) : ArtistName;
  return result;
}

// The name is cut to 255 characters before the look-up, not just before the insert; otherwise a
// name of 300 would not match its stored, shortened row and would be added again. Failures are
// logged, and -1 is returned after the second.
int TManagementDataModule::GetOrAddArtistId(const QString &ArtistName, TAdoConnection *Connection)
{
  const TGuard guard(FLock);
  TAdoConnection &c = Use(Connection);
  // The artist of no name is stored as "", never NULL: a NULL would match no row and make a
  // second nameless artist at every look-up.
  const QString name = NotNullText(ArtistName.left(255));
  // A retry looks the name up again first: the failed attempt may have added the row already.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      const QVariant id =
          c.ExecuteScalar(QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE ArtistName=?"), {name});
      if (id.isValid() && !id.isNull())
        return id.toInt();
      // The name serves as the first sort order; UpdateArtistTotals works out the proper one
      // later.
      return static_cast<int>(
          c.InsertAndGetKey(QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistSortorder) VALUES (?, ?)"),
                            {name, name}, QStringLiteral("tblArtists")));
    } catch (const std::exception &e) {
      LogMessage(QStringLiteral("GetOrAddArtistId: ") + ExceptionMessage(e), llWarning);
    }
  }
  return -1;
}

void TManagementDataModule::UpdateAllArtistTotals(TAdoConnection *Connection)
{
  const TGuard guard(FLock);
  TAdoConnection &c = Use(Connection);
  if (TDatabaseConnection::TypeOfEngine(c.Engine()) != dtPostgreSQL)
    c.Execute(QStringLiteral(
        "UPDATE tblArtists SET TotalItems = (SELECT COUNT(tblArtist_x_Detail.Artist_ID) FROM "
        "tblArtist_x_Detail INNER JOIN tblDetail ON tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID "
        "WHERE tblDetail.Parent_Detail_ID IS NULL AND tblArtist_x_Detail.Artist_ID = tblArtists.Artist_ID)"));
  // All ratings are cleared first, because the query below lists just the artists that have an
  // average. One whose last rated track is gone would otherwise keep his old value.
  c.Execute(QStringLiteral("UPDATE tblArtists SET AvgRating = NULL"));
  // The averages are collected here so that the reader is closed before the updates begin.
  QList<QPair<int, double>> averages;
  {
    TAdoDataSet data(c);
    data.Open(QStringLiteral(
        "SELECT tblArtists.Artist_ID, Avg(tblDetail.rating * 1.0) AS AvgOfrating FROM tblDetail INNER JOIN "
        "(tblArtists INNER JOIN tblArtist_x_Detail ON tblArtists.Artist_ID = tblArtist_x_Detail.Artist_ID) "
        "ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID GROUP BY tblArtists.Artist_ID "
        "HAVING Avg(tblDetail.rating * 1.0) IS NOT NULL"));
    for (; !data.Eof(); data.Next())
      averages.append({data.Field(0).toInt(), data.Field(1).toDouble()});
  }
  // A rounded 0 stays NULL, as the per-artist totals write it.
  TAdoCommand update(c);
  for (const auto &[artistId, average] : averages) {
    const QVariant rating = RatingOrNull(average);
    if (!rating.isNull())
      update.Execute(QStringLiteral("UPDATE tblArtists SET AvgRating = ? WHERE Artist_ID = ?"), {rating, artistId});
  }
}

void TManagementDataModule::FillAlbumSortOrders(TAdoConnection *Connection, int FromDetailId)
{
  const TGuard guard(FLock);
  TAdoConnection &c = Use(Connection);
  const int type = TDatabaseConnection::TypeOfEngine(c.Engine());
  QString sql;
  // 0 or less means the whole collection. A positive id selects the statement for new albums,
  // which takes that id as its one bound value.
  if (FromDetailId <= 0) {
    TSQLHelperManager::GetFillAlbumSortOrderSQL(type, sql);
    if (!sql.isEmpty())
      c.Execute(sql);
    return;
  }
  TSQLHelperManager::GetFillNewAlbumSortOrderSQL(type, sql);
  if (!sql.isEmpty())
    c.Execute(sql, {FromDetailId});
}

// The flags hold 1 or NULL: a CASE without ELSE gives NULL, so a 0 left beside a missing picture
// is turned into NULL too. NULL is tested separately because "<> 1" is not true for it.
void TManagementDataModule::UpdateArtistFlags(TAdoConnection *Connection)
{
  const TGuard guard(FLock);
  TAdoConnection &c = Use(Connection);
  // Rows whose flags are right already are left alone: every chunk of an adding job passes here,
  // and reads the artist table once.
  c.Execute(QStringLiteral(
      "UPDATE tblArtists SET HasPicture = CASE WHEN ArtistPicture IS NOT NULL THEN 1 END, HasBiography = CASE WHEN "
      "Biography IS NOT NULL THEN 1 END WHERE (ArtistPicture IS NOT NULL AND (HasPicture IS NULL OR HasPicture <> 1)) "
      "OR (ArtistPicture IS NULL AND HasPicture IS NOT NULL) OR (Biography IS NOT NULL AND (HasBiography IS NULL OR "
      "HasBiography <> 1)) OR (Biography IS NULL AND HasBiography IS NOT NULL)"));
}

// Stores the picture with an artist row that exists already; for an unknown name the update
// matches nothing. Errors are logged and not passed on, so a bad file does not stop the pass that
// called this.
void TManagementDataModule::SetArtistPicture(const QString &ArtistName, const QString &PictureFile)
{
  const TGuard guard(FLock);
  try {
    QString file = PictureFile;
    const QString safeName = SafeArtistFileName(ArtistName);
    // A name made of dots alone leaves no file name; the picture then stays where it is and is
    // stored with its given path. The same path is kept when the hook returns an empty text.
    if (FHooks.MoveArtistPicture && !safeName.isEmpty()) {
      const QString moved = FHooks.MoveArtistPicture(PictureFile, safeName);
      if (!moved.isEmpty())
        file = moved;
    }
    QByteArray picture;
    // The hook's thumbnail is stored if there is one, otherwise the bytes of the file as they are.
    if (FHooks.MakeArtistThumbnail) {
      picture = FHooks.MakeArtistThumbnail(file);
    } else {
      QFile f(file);
      if (f.open(QIODevice::ReadOnly))
        picture = f.readAll();
    }
    // An unreadable file or a failed thumbnail leaves an earlier picture in the row.
    if (picture.isEmpty())
      return;
    // The flag goes with the picture, so that the artist browser shows and filters it at once.
    Connection().Execute(
        QStringLiteral("UPDATE tblArtists SET ArtistPicture=?, ArtistPicturePath=?, HasPicture=1 WHERE ArtistName=?"),
        {picture, file, ArtistName});
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("SetArtistPicture: ") + ExceptionMessage(e), llWarning);
  }
}

void TManagementDataModule::SetArtistBiography(const QString &ArtistName, const QString &Biography)
{
  const TGuard guard(FLock);
  TAdoConnection &c = Connection();
  const QVariant id =
      c.ExecuteScalar(QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE ArtistName = ?"), {ArtistName});
  // Unlike a picture, a biography creates the artist if no row has the name. HasBiography is not
  // written here; in UpdateArtistsAndGenres the flag check that follows the cache sets it.
  if (id.isValid())
    c.Execute(QStringLiteral("UPDATE tblArtists SET Biography = ? WHERE Artist_ID = ?"), {Biography, id});
  else
    c.Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName, ArtistSortorder, Biography) VALUES (?, ?, ?)"),
              {ArtistName.left(255), ArtistName.left(255), Biography});
}

// ============================================================================ album helpers

QString TManagementDataModule::GetAlbumName(int AlbumId)
{
  const TGuard guard(FLock);
  return Connection()
      .ExecuteScalar(QStringLiteral("SELECT DISTINCT AlbumName FROM tblAlbums WHERE album_id=?"), {AlbumId})
      .toString();
}

// The album text as it stands in the tracks, which can differ from the AlbumName of the album's
// row. If the tracks disagree, one of their texts is returned.
QString TManagementDataModule::GetTrackAlbumText(int AlbumId)
{
  const TGuard guard(FLock);
  return Connection()
      .ExecuteScalar(QStringLiteral("SELECT DISTINCT Album FROM tblDetail WHERE album_id=?"), {AlbumId})
      .toString();
}

// Adds the closing slash that the stored path may lack: "/m/A" becomes "/m/A/". An empty path
// stays empty, so that an album without tracks does not turn into the root folder.
QString TManagementDataModule::GetFirstAlbumFolder(int AlbumId)
{
  const QString path = GetAlbumTrackPath(AlbumId);
  return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// For an album spread over several folders the engine picks the one returned, as the query sets no
// order.
QString TManagementDataModule::GetAlbumTrackPath(int AlbumId)
{
  const TGuard guard(FLock);
  return Connection()
      .ExecuteScalar(QStringLiteral("SELECT DISTINCT path FROM tblDetail WHERE album_id=?"), {AlbumId})
      .toString();
}

// An empty name is replaced by the unknown-album text, which FindOrAddAlbum also looks for when it
// gets no name.
void TManagementDataModule::SetAlbumName(const QString &AlbumName, int AlbumId)
{
  const TGuard guard(FLock);
  Connection().Execute(QStringLiteral("UPDATE tblAlbums SET AlbumName=? WHERE album_id=?"),
                       {AlbumName.isEmpty() ? Misc(140) : AlbumName.left(128), AlbumId});
}

// Finds an album by name and folder, where a folder with another closing number counts as the same
// album. The search goes through the tracks, so an album without any is not found. Returns -1 if
// there is no match and Add is false.
int TManagementDataModule::FindOrAddAlbum(const QString &AlbumName, const QString &Path, bool Add)
{
  const TGuard guard(FLock);
  const QString name = AlbumName.isEmpty() ? Misc(140) : AlbumName;
  TAdoConnection &c = Connection();
  int result = -1;
  {
    TAdoDataSet data(c);
    data.Open(QStringLiteral(
                  "SELECT tblAlbums.Album_ID, tblAlbums.AlbumName, tblDetail.path FROM tblAlbums INNER JOIN tblDetail "
                  "ON tblAlbums.Album_ID = tblDetail.Album_ID WHERE tblAlbums.AlbumName=? "
                  "GROUP BY tblAlbums.Album_ID, tblAlbums.AlbumName, tblDetail.path"),
              {name});
    for (; !data.Eof(); data.Next()) {
      const QString folder = data.Field(2).toString();
      // The name is compared again because a database may match more loosely than by case, for
      // example by ignoring accents.
      if (data.Field(1).toString().compare(name, Qt::CaseInsensitive) != 0 || !IsSameFolderExceptNumber(folder, Path))
        continue;
      // A numbered neighbour is kept as a candidate while the search goes on; the exact folder
      // ends it. For "/m/X/CD2", an album in "/m/X/CD1" is taken unless a later row lies in
      // "/m/X/CD2" itself.
      result = data.Field(0).toInt();
      if (folder.compare(Path, Qt::CaseInsensitive) == 0)
        break;
    }
  }
  if (result == -1 && Add) {
    result =
        static_cast<int>(c.InsertAndGetKey(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPath) VALUES (?, ?)"),
                                           {name.left(128), Path}, QStringLiteral("tblAlbums")));
    // Done once the row exists, as the picture is copied into it by its id.
    TakeFolderPicture(result, Path);
  }
  return result;
}

void TManagementDataModule::TakeFolderPicture(int AlbumId, const QString &Path)
{
  // The adding job gave the albums of a folder the folder's picture file; an album made later in
  // that folder (by a tag edit) shows the same picture instead of none. A picture from a track's
  // tags (no file) or from elsewhere belongs to its own album.
  const QString folder = QDir::cleanPath(Path);
  if (folder.isEmpty())
    return;
  TAdoConnection &c = Connection();
  QString file;
  QVariant picture;
  {
    TAdoDataSet data(c);
    data.Open(QStringLiteral("SELECT DISTINCT tblAlbums.Album_ID, tblAlbums.AlbumPicturePath FROM tblAlbums INNER JOIN "
                             "tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID WHERE tblDetail.path = ? AND "
                             "tblAlbums.Album_ID <> ? AND tblAlbums.AlbumPicture IS NOT NULL AND "
                             "tblAlbums.AlbumPicturePath <> '' ORDER BY tblAlbums.Album_ID"),
              {folder, AlbumId});
    // The albums come by rising id and the first fitting one ends the loop. Only its picture is
    // fetched, so the others' image data is not read.
    for (; !data.Eof() && file.isEmpty(); data.Next()) {
      const QString candidate = data.Field(1).toString();
      // The file must lie directly in the folder and still exist: "/m/A/cover.jpg" fits the folder
      // "/m/A", "/m/A/scans/cover.jpg" does not.
      if (QFileInfo(candidate).absolutePath() == folder && QFileInfo::exists(candidate)) {
        file = candidate;
        picture =
            c.ExecuteScalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {data.Field(0)});
      }
    }
  }
  if (!file.isEmpty() && !picture.toByteArray().isEmpty())
    c.Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ?, AlbumPicturePath = ? WHERE Album_ID = ?"),
              {picture, file, AlbumId});
}

// ============================================================================ sub-track rows

void TManagementDataModule::WriteSubtrackFields(TAdoDataSet &DataSet, const TSubtrackRecord &S, int ParentId)
{
  // Fills the current row; the caller must have called Insert or Edit before and calls Post
  // afterwards. Entries of the table without a column name are passed over.
  for (const TSubtrackText &text : kSubtrackTexts)
    if (*text.Column)
      DataSet.SetField(QLatin1String(text.Column), S.*text.Member);
  const QPair<const char *, QVariant> fields[] = {
      {"relyear", S.ReleaseYear},  {"bpm", BpmNumber(S.BPM)}, {"songlength", S.SongLength},
      {"current_cd", S.CurrentCD}, {"total_cds", S.TotalCD},  {"recyear", S.RecordingYear},
      {"obscure", S.Obscure},
  };
  for (const auto &[name, value] : fields)
    DataSet.SetField(QLatin1String(name), value);
  // Rating 0 means not rated and is written as NULL, which the averages skip.
  DataSet.SetField(QStringLiteral("rating"),
                   S.Rating != 0 ? QVariant(static_cast<int>(S.Rating)) : QVariant(QMetaType::fromType<int>()));
  // -1 means "not given" for the parent, the track number and the track count. The field is then
  // left alone, so an edited row keeps its value and a new one keeps what the caller set before.
  if (ParentId != -1)
    DataSet.SetField(QStringLiteral("parent_detail_id"), ParentId);
  if (S.TrackNumber != -1)
    DataSet.SetField(QStringLiteral("current_track"), S.TrackNumber);
  if (S.TrackCount != -1)
    DataSet.SetField(QStringLiteral("total_tracks"), S.TrackCount);
}

// Adds one row per sub-track of the XML text. Rows the parent already has are not touched here;
// DeleteSubtrackRows removes those.
void TManagementDataModule::InsertSubtrackRows(int DetailId, const QString &SubtrackText, TAdoConnection *Connection)
{
  const TGuard guard(FLock);
  const TSubtrackManager manager = TSubtrackManager::CreateFromXML(SubtrackText);
  TAdoDataSet data(Use(Connection));
  // The condition matches nothing: the query supplies the columns for the inserts without reading
  // any track.
  data.Open(QStringLiteral("SELECT * FROM tblDetail WHERE 0=1"));
  data.SetUpdateTarget(QStringLiteral("tblDetail"), QStringLiteral("Detail_ID"));
  for (int n = 0; n < manager.GetCount(); ++n) {
    data.Insert();
    // Set before WriteSubtrackFields, which overwrites them if the record has its own numbers.
    // Three sub-tracks without numbers become 1 to 3 of 3; a record numbered 5 keeps its 5.
    data.SetField(QStringLiteral("current_track"), n + 1);
    data.SetField(QStringLiteral("total_tracks"), manager.GetCount());
    WriteSubtrackFields(data, manager.GetSubtrack(n), DetailId);
    data.Post();
  }
}

void TManagementDataModule::DeleteSubtrackRows(int DetailId, TAdoConnection *Connection)
{
  const TGuard guard(FLock);
  Use(Connection).Execute(QStringLiteral("DELETE FROM tblDetail WHERE parent_detail_id = ?"), {DetailId});
}

// With the flag at 1, UpdateAlbumSummaryPiece counts the album's items with their sub-tracks. The
// album itself is not recomputed here.
void TManagementDataModule::SetMixmaster(int DetailId, bool Value)
{
  const TGuard guard(FLock);
  Connection().Execute(QStringLiteral("UPDATE tblDetail SET mixmaster = ? WHERE detail_id = ?"),
                       {Value ? 1 : 0, DetailId});
}

void TManagementDataModule::UpdateSubtrackRow(const TSubtrackRecord &Subtrack, const TMultipleArtists &Artists)
{
  const TGuard guard(FLock);
  {
    TAdoDataSet data(Connection());
    data.Open(QStringLiteral("SELECT * FROM tblDetail WHERE detail_id = ?"), {Subtrack.DetailId});
    if (!data.Eof()) {
      data.SetUpdateTarget(QStringLiteral("tblDetail"), QStringLiteral("Detail_ID"));
      data.Edit();
      // The -1 leaves the row's link to its parent as it is.
      WriteSubtrackFields(data, Subtrack, -1);
      data.SetField(QStringLiteral("TotalArtists"), Artists.GetCount());
      data.Post();
    }
  }
  // Runs after the data set is gone, and replaces the old links while queueing both the old and
  // the new names for new totals.
  WriteTrackArtists(Subtrack.DetailId, Artists, nullptr, true);
}

int TManagementDataModule::InsertSubtrackRow(const TSubtrackRecord &Subtrack, int ParentId,
                                             const TMultipleArtists &Artists)
{
  const TGuard guard(FLock);
  int detailId = -1;
  {
    TAdoDataSet data(Connection());
    data.Open(QStringLiteral("SELECT * FROM tblDetail WHERE 0=1"));
    data.SetUpdateTarget(QStringLiteral("tblDetail"), QStringLiteral("Detail_ID"));
    data.Insert();
    WriteSubtrackFields(data, Subtrack, ParentId);
    data.SetField(QStringLiteral("TotalArtists"), Artists.GetCount());
    data.Post();
    // The links need the key of the new row, and the data set that knows it ends with this block.
    detailId = data.LastInsertKey().toInt();
  }
  WriteTrackArtists(detailId, Artists, nullptr, true);
  return detailId;
}

// SubtrackIndex counts from 0 and current_track from 1, so index 0 changes track 1. If several
// rows have this folder and file name, the sub-tracks of all of them are changed.
void TManagementDataModule::SetSubtrackValue(const QString &FileName, int SubtrackIndex, const QString &Column,
                                             const QVariant &Value)
{
  const TGuard guard(FLock);
  TAdoConnection &c = Connection();
  const auto [folder, name] = SplitFileName(FileName);
  const QVariantList parents =
      Values(c, QStringLiteral("SELECT detail_id FROM tblDetail WHERE path=? AND filename=?"), {folder, name});
  TAdoCommand update(c);
  for (const QVariant &parent : parents)
    update.Execute(QStringLiteral("UPDATE tblDetail SET %1 = ? WHERE parent_detail_id = ? AND current_track = ?")
                       .arg(QuoteIdentifier(c.Engine(), Column)),
                   {Value, parent, SubtrackIndex + 1});
}

// 0 clears the rating to NULL, the same form WriteSubtrackFields stores.
void TManagementDataModule::SetSubtrackRating(const QString &FileName, int SubtrackIndex, int Rating)
{
  SetSubtrackValue(FileName, SubtrackIndex, QStringLiteral("rating"),
                   Rating != 0 ? QVariant(Rating) : QVariant(QMetaType::fromType<int>()));
}

// An empty genre becomes NULL, which the genre statements leave out, so no nameless genre is added
// for it.
void TManagementDataModule::SetSubtrackGenre(const QString &FileName, int SubtrackIndex, const QString &Genre)
{
  SetSubtrackValue(FileName, SubtrackIndex, QStringLiteral("genre"),
                   !Genre.isEmpty() ? QVariant(Genre) : QVariant(QMetaType::fromType<QString>()));
}

void TManagementDataModule::SetSubtrackObscure(const QString &FileName, int SubtrackIndex, int Obscure)
{
  SetSubtrackValue(FileName, SubtrackIndex, QStringLiteral("obscure"),
                   Obscure != 0 ? QVariant(Obscure) : QVariant(QMetaType::fromType<int>()));
}
