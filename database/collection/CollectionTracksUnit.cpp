// Track rows of the collection database: finding them by id or file, renaming, moving, deleting
// and single values.

#include "database/collection/CollectionTracksUnit.h"

#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/connection/DatabaseCommandHelperUnit.h"
#include "database/DatabaseSqlHelpers.h"
#include "database/ManagementSql.h"
#include "platform/AdoDataSet.h"

using namespace ManagementSql;

namespace {

// The stored folders at or below Folder: the folder itself, or Folder + "/" + anything. The LIKE
// pattern takes the folder literally ("%", "_" and "!" escaped).
const char kBelowFolder[] = "(path = ? OR path LIKE ? ESCAPE '!')";

// The two values for the placeholders of kBelowFolder, in their order. "/music/a_b" gives
// "/music/a_b" and "/music/a!_b/%". Only the last "%" is a wildcard, since it is added after the
// escaping.
QVariantList BelowFolderParams(const QString &Folder)
{
  return {Folder, EscapeLikeLiteral(Folder + QLatin1Char('/')) + QLatin1Char('%')};
}

// The same test as kBelowFolder, made in memory with an exact, case-sensitive comparison. The
// added "/" keeps siblings out: "/music/rock" covers "/music/rock/live" but not
// "/music/rockabilly". For the root "/" the prefix would be "//", so ChangeDriveLetter treats the
// root separately.
bool IsAtOrBelow(const QString &Path, const QString &Folder)
{
  return Path == Folder || Path.startsWith(Folder + QLatin1Char('/'));
}

// "/mnt/usb//" becomes "/mnt/usb". The length test keeps a lone "/" from turning into an empty
// text.
QString WithoutTrailingSlash(QString Folder)
{
  while (Folder.size() > 1 && Folder.endsWith(QLatin1Char('/')))
    Folder.chop(1);
  return Folder;
}

} // namespace

int TCollectionTracks::GetDetailIdByFileName(const QString &FileName)
{
  try {
    // Owned by this call and released when it returns or throws, so the main connection is not
    // touched.
    std::unique_ptr<TAdoConnection> connection = TDatabaseCommandHelper::CreateConnection(FSession);
    const auto [folder, name] = SplitFileName(FileName);
    const QVariant id = connection->ExecuteScalar(
        QStringLiteral("SELECT detail_id FROM tblDetail WHERE path=? AND filename=?"), {folder, name});
    // A NULL would convert to 0 and look like an id, so it is reported as missing, too.
    return id.isValid() && !id.isNull() ? id.toInt() : -1;
  } catch (const std::exception &e) {
    // A failure is logged and then looks the same to the caller as a file that is not stored.
    LogMessage(QStringLiteral("GetDetailIdByFileName: ") + ExceptionMessage(e), llWarning);
    return -1;
  }
}

int TCollectionTracks::FindDetailId(const QString &Folder, const QString &Name)
{
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path = ? AND filename = ?"), {Folder, Name});
  return data.Eof() ? -1 : data.Field(0).toInt();
}

// Column is placed in the statement text, since only values can be bound; DetailId is bound.
QString TCollectionTracks::GetTrackColumnText(int DetailId, const QString &Column)
{
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT %1 FROM tblDetail WHERE detail_id = ?").arg(Column), {DetailId});
  return data.Eof() ? QString() : data.Field(0).toString();
}

// Only builds the statement and its values; the caller runs it. With Recursive the two values are
// the folder and its escaped pattern, as in BelowFolderParams; without it there is just the
// folder.
TSqlCondition TCollectionTracks::FolderTracksQuery(const QString &Folder, bool Recursive)
{
  if (Recursive)
    return TSqlCondition(
        QStringLiteral("SELECT detail_id, path, filename FROM tblDetail WHERE path = ? OR path LIKE ? ESCAPE '!'"),
        {Folder, EscapeLikeLiteral(Folder + QLatin1Char('/')) + QLatin1Char('%')});
  return TSqlCondition(QStringLiteral("SELECT detail_id, path, filename FROM tblDetail WHERE path = ?"), {Folder});
}

int TCollectionTracks::GetTrackCount()
{
  const QVariant count = DBEConnection().ExecuteScalar(QStringLiteral("SELECT count(detail_id) FROM tblDetail"));
  // -1 tells a query without a result apart from an empty collection, which counts 0.
  return count.isValid() ? count.toInt() : -1;
}

void TCollectionTracks::RenameFileInDatabase(const QString &OldFileName, const QString &NewFileName)
{
  const auto [oldFolder, oldName] = SplitFileName(OldFileName);
  const auto [newFolder, newName] = SplitFileName(NewFileName);
  // Execute's result is the test for a change: when no row has the old name, nothing is announced.
  if (DBEConnection().Execute(QStringLiteral("UPDATE tblDetail SET path=?, filename=? WHERE path=? AND filename=?"),
                              {newFolder, newName, oldFolder, oldName}) > 0)
    ChangeAnnouncements::TracksChanged();
}

// Finds the row by id, so the old name need not be known. It announces nothing, in contrast to
// RenameFileInDatabase.
void TCollectionTracks::SetTrackFileName(const QString &FileName, int DetailId)
{
  const auto [folder, name] = SplitFileName(FileName);
  DBEConnection().Execute(QStringLiteral("UPDATE tblDetail SET filename=?, path=? WHERE detail_id=?"),
                          {name, folder, DetailId});
}

void TCollectionTracks::MoveTrackFiles(const QList<std::pair<QString, QString>> &Moves, int VolumeId)
{
  TAdoTransaction transaction(DBEConnection());
  // The updates run in list order and match the names as they stand at that moment. A chain
  // therefore has to be listed from its end: with b to c before a to b each row moves once, while
  // the other order would carry the row of a on to c.
  for (const auto &[from, to] : Moves) {
    const auto [oldFolder, oldName] = SplitFileName(from);
    const auto [newFolder, newName] = SplitFileName(to);
    DBEConnection().Execute(
        QStringLiteral("UPDATE tblDetail SET path=?, filename=?, volume_id=? WHERE path=? AND filename=?"),
        {newFolder, newName, VolumeId, oldFolder, oldName});
  }
  // The commit comes before the announcement, so listeners are told only about moves that are
  // final. An exception in the loop skips both.
  transaction.Commit();
  if (!Moves.isEmpty())
    ChangeAnnouncements::TracksChanged();
}

void TCollectionTracks::DeleteTrackFiles(const QStringList &FileNames)
{
  TAdoTransaction transaction(DBEConnection());
  for (const QString &file : FileNames) {
    const auto [folder, name] = SplitFileName(file);
    DBEConnection().Execute(QStringLiteral("DELETE FROM tblDetail WHERE path=? AND filename=?"), {folder, name});
  }
  transaction.Commit();
  ChangeAnnouncements::TracksChanged();
}

// A failure is logged and not passed on, so the caller cannot tell whether the row went;
// DeleteDetailRow runs the same statement and lets the error through. Neither announces the
// change.
void TCollectionTracks::DeleteTrack(int DetailId)
{
  try {
    DBEConnection().Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id = ?"), {DetailId});
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("DeleteTrack: ") + ExceptionMessage(e), llWarning);
  }
}

void TCollectionTracks::DeleteTracks(const QString &IdList)
{
  // Each piece stands alone: the pieces removed are announced once.
  TChangeBatch batch;
  for (const QString &piece : SplitIdList(IdList)) {
    // The try sits inside the loop: a piece that fails is logged, and the pieces after it are
    // still deleted.
    try {
      // The ids become part of the statement text instead of bound values, which is why each piece
      // passes through CheckedIdList first.
      DBEConnection().Execute(
          QStringLiteral("DELETE FROM tblDetail WHERE detail_id IN (%1)").arg(CheckedIdList(piece)));
      ChangeAnnouncements::TracksChanged();
    } catch (const std::exception &e) {
      LogMessage(QStringLiteral("DeleteTracks: ") + ExceptionMessage(e), llWarning);
    }
  }
}

// Replaces the content of Files; a folder without stored tracks gives an empty text. For
// "/music/rock" with the row "live.mp3" the line is "live.mp3" with NamesOnly, otherwise
// "/music/rock/live.mp3".
void TCollectionTracks::GetFolderFiles(const QString &Folder, bool IncludeSubfolders, bool NamesOnly, QString &Files)
{
  QStringList lines;
  TAdoDataSet data(DBEConnection());
  if (IncludeSubfolders)
    data.Open(QStringLiteral("SELECT path, filename FROM tblDetail WHERE %1").arg(QLatin1String(kBelowFolder)),
              BelowFolderParams(Folder));
  else
    data.Open(QStringLiteral("SELECT path, filename FROM tblDetail WHERE path=?"), {Folder});
  for (; !data.Eof(); data.Next()) {
    const QString path = data.Field(0).toString();
    // Checks each row again with exact string comparison, so a folder that the database matched
    // more loosely, for instance by ignoring case, is left out.
    if (IncludeSubfolders ? !IsAtOrBelow(path, Folder) : path != Folder)
      continue;
    lines << (NamesOnly ? data.Field(1).toString() : path + QLatin1Char('/') + data.Field(1).toString());
  }
  Files = lines.join(QLatin1Char('\n'));
}

void TCollectionTracks::ReplaceFolderInPaths(const QString &OldFolder, const QString &NewFolder, int VolumeId)
{
  // Both folders lose their trailing slashes, because the new path is put together by length: what
  // follows the old folder must begin with "/" or be empty.
  const QString from = WithoutTrailingSlash(OldFolder);
  const QString to = WithoutTrailingSlash(NewFolder);
  // The new paths are collected first and written after the block has closed the data set, so the
  // updates do not change rows that an open query is still reading.
  QList<QPair<int, QString>> moves;
  {
    TAdoDataSet data(DBEConnection());
    data.Open(QStringLiteral("SELECT detail_id, path FROM tblDetail WHERE %1").arg(QLatin1String(kBelowFolder)),
              BelowFolderParams(from));
    for (; !data.Eof(); data.Next()) {
      const QString path = data.Field(1).toString();
      // Swaps the leading folder and keeps the rest. From "/music/old" to "/archive/new", the path
      // "/music/old/live" loses its first 10 characters and becomes "/archive/new/live";
      // "/music/old" itself becomes "/archive/new".
      if (IsAtOrBelow(path, from))
        moves.append({data.Field(0).toInt(), to + path.mid(from.size())});
    }
  }
  TAdoCommand update(DBEConnection());
  // With VolumeId -1 the volume_id of the rows stays as it is.
  for (const auto &[id, path] : moves)
    if (VolumeId == -1)
      update.Execute(QStringLiteral("UPDATE tblDetail SET path=? WHERE detail_id=?"), {path, id});
    else
      update.Execute(QStringLiteral("UPDATE tblDetail SET path=?, volume_id=? WHERE detail_id=?"),
                     {path, VolumeId, id});
  // A caller that holds a transaction around this gathers the announcement in a batch until its
  // commit.
  if (!moves.isEmpty())
    ChangeAnnouncements::TracksChanged();
}

// Touches only the listed tracks that lie at or below OldMount; others in the list keep their
// path. The volume_id is not changed here.
void TCollectionTracks::ChangeDriveLetter(const QString &OldMount, const QString &NewMount, const QString &IdList)
{
  const QString from = WithoutTrailingSlash(OldMount);
  const QString to = WithoutTrailingSlash(NewMount);
  TAdoCommand update(DBEConnection());
  // One announcement for the rows moved, however the pieces end.
  TChangeBatch batch;
  for (const QString &piece : SplitIdList(IdList, 100)) {
    // Filled per piece and written once its data set is closed, as in ReplaceFolderInPaths.
    QList<QPair<int, QString>> moves;
    {
      TAdoDataSet data(DBEConnection());
      data.Open(
          QStringLiteral("SELECT path, detail_id FROM tblDetail WHERE detail_id IN (%1)").arg(CheckedIdList(piece)));
      for (; !data.Eof(); data.Next()) {
        const QString path = data.Field(0).toString();
        // What lies below the old mount point, from its "/" on; "/" holds every stored path.
        QString rest;
        // When the old mount is the root, the whole path is the rest: moving to "/mnt/usb" turns
        // "/music" into "/mnt/usb/music". The path "/" has an empty rest, so it becomes "/mnt/usb"
        // without a slash at the end.
        if (from == QLatin1String("/") && path.startsWith(QLatin1Char('/')))
          rest = path == QLatin1String("/") ? QString() : path;
        else if (from != QLatin1String("/") && IsAtOrBelow(path, from))
          rest = path.mid(from.size());
        else
          continue;
        // The root already is the slash that rest begins with, so it is not put in front: from
        // "/mnt/usb" to "/", "/mnt/usb/music" becomes "/music" and not "//music". An empty rest,
        // the mount point itself, becomes "/".
        const QString moved = to == QLatin1String("/") ? (rest.isEmpty() ? to : rest) : to + rest;
        // Rows whose path stays the same are neither written nor announced, as when both mounts
        // are equal.
        if (moved != path)
          moves.append({data.Field(1).toInt(), moved});
      }
    }
    for (const auto &[id, path] : moves) {
      update.Execute(QStringLiteral("UPDATE tblDetail SET path=? WHERE detail_id=?"), {path, id});
      ChangeAnnouncements::TracksChanged();
    }
  }
}

void TCollectionTracks::GetIdsFromQuery(TIntegerList &Ids, const QString &SQL)
{
  // Emptied before the query runs, so ids from an earlier call do not remain, even when Open
  // throws.
  Ids.Clear();
  TAdoDataSet data(DBEConnection());
  data.Open(SQL);
  for (; !data.Eof(); data.Next())
    Ids.Add(data.Field(0).toInt());
}

// The fields are read by name, so the caller's query may order its columns freely but has to
// deliver them under the names used below. Values fills the placeholders of SQL. Entries are
// handed over in the order of the result.
void TCollectionTracks::FillPlaylistFromQuery(
    const std::function<void(const QString &, const QString &, int)> &AddEntry, const QString &NamingMask,
    const QString &SQL, const QVariantList &Values)
{
  TAdoDataSet data(DBEConnection());
  data.Open(SQL, Values);
  for (; !data.Eof(); data.Next()) {
    TPlaylistExportData track;
    track.Path = data.AsString(QStringLiteral("path"));
    track.FileName = data.AsString(QStringLiteral("filename"));
    track.Artist = data.AsString(QStringLiteral("artist"));
    track.Title = data.AsString(QStringLiteral("title"));
    track.Subtitle = data.AsString(QStringLiteral("subtitle"));
    track.Album = data.AsString(QStringLiteral("album"));
    track.Remix = data.AsString(QStringLiteral("remix"));
    track.CurrentTrack = data.AsString(QStringLiteral("current_track"));
    track.TotalTracks = data.AsString(QStringLiteral("total_tracks"));
    track.Bitrate = data.AsString(QStringLiteral("bitrate"));
    track.SongLength = data.AsInteger(QStringLiteral("songlength"));
    AddEntry(track.Path + QLatin1Char('/') + track.FileName, TVXAClassHelper::ApplyNamingMask(track, NamingMask),
             track.SongLength);
  }
}

// ---- single values

namespace {

// Column goes into the statement text, so it has to be a name fixed in the program. A missing
// track gives an invalid QVariant, whose text is empty; the caller cannot tell that from an empty
// column.
QString TextOf(TAdoConnection &Connection, const char *Column, int DetailId)
{
  return Connection
      .ExecuteScalar(QStringLiteral("SELECT %1 FROM tblDetail WHERE detail_id = ?").arg(QLatin1String(Column)),
                     {DetailId})
      .toString();
}

// -1 stands for a missing track. A value that is present but not a number converts to 0, so 0 and
// -1 mean different things to callers.
int NumberOf(TAdoConnection &Connection, const char *Column, int DetailId)
{
  const QVariant value = Connection.ExecuteScalar(
      QStringLiteral("SELECT %1 FROM tblDetail WHERE detail_id = ?").arg(QLatin1String(Column)), {DetailId});
  return value.isValid() ? value.toInt() : -1;
}

} // namespace

QString TCollectionTracks::GetTrackArtist(int DetailId) { return TextOf(DBEConnection(), "artist", DetailId); }
QString TCollectionTracks::GetTrackTitle(int DetailId) { return TextOf(DBEConnection(), "title", DetailId); }
QString TCollectionTracks::GetTrackAlbum(int DetailId) { return TextOf(DBEConnection(), "album", DetailId); }
QString TCollectionTracks::GetTrackGenre(int DetailId) { return TextOf(DBEConnection(), "genre", DetailId); }
QString TCollectionTracks::GetTrackPublisher(int DetailId) { return TextOf(DBEConnection(), "publisher", DetailId); }
int TCollectionTracks::GetTrackReleaseYear(int DetailId) { return NumberOf(DBEConnection(), "relyear", DetailId); }
int TCollectionTracks::GetTrackRecordingYear(int DetailId) { return NumberOf(DBEConnection(), "recyear", DetailId); }

// A missing track gives "0" here, not the -1 of NumberOf. The value passes through an integer, so
// an empty column also reads "0".
QString TCollectionTracks::GetSongLength(int DetailId)
{
  const QVariant value =
      DBEConnection().ExecuteScalar(QStringLiteral("SELECT songlength FROM tblDetail WHERE detail_id = ?"), {DetailId});
  return value.isValid() ? QString::number(value.toInt()) : QStringLiteral("0");
}

void TCollectionTracks::GetTrackPlayInfo(int DetailId, QString &Artist, QString &TitleText, int &SongLength,
                                         int &Rating, int &BPM, QString &AlbumText, QString &Genre, QString &FileName)
{
  // All outputs are reset before the query, so that a missing track does not leave the values of
  // the previous one in the caller's variables.
  Artist.clear();
  TitleText.clear();
  AlbumText.clear();
  Genre.clear();
  FileName.clear();
  SongLength = Rating = BPM = 0;
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT path, filename, artist, title, songlength, subtitle, remix, rating, bpm, album, "
                           "AlbumSubtitle, genre FROM tblDetail WHERE detail_id = ?"),
            {DetailId});
  if (data.Eof())
    return;
  FileName = data.AsString(QStringLiteral("path")) + QLatin1Char('/') + data.AsString(QStringLiteral("filename"));
  Artist = data.AsString(QStringLiteral("artist"));
  // The title is shown together with subtitle and remix, and the album below with its subtitle, so
  // these texts can differ from what GetTrackTitle and GetTrackAlbum return.
  TitleText = TVXAClassHelper::AppendBracketedAndParenthesized(data.AsString(QStringLiteral("title")),
                                                               data.AsString(QStringLiteral("subtitle")),
                                                               data.AsString(QStringLiteral("remix")));
  AlbumText = TVXAClassHelper::AppendBracketed(data.AsString(QStringLiteral("album")),
                                               data.AsString(QStringLiteral("AlbumSubtitle")));
  Genre = data.AsString(QStringLiteral("genre"));
  SongLength = data.AsInteger(QStringLiteral("songlength"));
  Rating = data.AsInteger(QStringLiteral("rating"));
  BPM = data.AsInteger(QStringLiteral("bpm"));
}

// Joins tblDetail to itself: sub is the given track, parent the row its parent_detail_id names. A
// track without a parent gives no row and leaves -1 and an empty name. The track number is that of
// the sub-track, the file name that of the parent.
void TCollectionTracks::GetSubtrackParentFile(int DetailId, int &TrackNumber, QString &FileName)
{
  TrackNumber = -1;
  FileName.clear();
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral(
                "SELECT parent.path, parent.filename, sub.current_track FROM tblDetail parent INNER JOIN tblDetail sub "
                "ON parent.detail_id = sub.parent_detail_id WHERE sub.detail_id = ?"),
            {DetailId});
  if (data.Eof())
    return;
  FileName = data.Field(0).toString() + QLatin1Char('/') + data.Field(1).toString();
  TrackNumber = data.Field(2).toInt();
}

// The way back from GetSubtrackParentFile: the parent's id and the number in current_track lead to
// the sub-track's id, or to -1.
int TCollectionTracks::GetSubtrackDetailId(int ParentDetailId, int TrackNumber)
{
  const QVariant id = DBEConnection().ExecuteScalar(
      QStringLiteral("SELECT detail_id FROM tblDetail WHERE parent_detail_id = ? AND current_track = ?"),
      {ParentDetailId, TrackNumber});
  return id.isValid() ? id.toInt() : -1;
}

QList<int> TCollectionTracks::GetSubtrackDetailIds(int ParentDetailId)
{
  TAdoDataSet data(DBEConnection());
  // detail_id as second key gives sub-tracks with the same number a fixed order.
  data.Open(
      QStringLiteral("SELECT detail_id FROM tblDetail WHERE parent_detail_id = ? ORDER BY current_track, detail_id"),
      {ParentDetailId});
  QList<int> ids;
  for (; !data.Eof(); data.Next())
    ids << data.Field(0).toInt();
  return ids;
}

// Errors reach the caller, and the announcement is left to it.
void TCollectionTracks::DeleteDetailRow(int DetailId)
{
  DBEConnection().Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id = ?"), {DetailId});
}

QList<std::pair<QString, QString>> TCollectionTracks::GetPlaylistsOfTrack(int DetailId)
{
  QList<std::pair<QString, QString>> playlists;
  TAdoDataSet data(DBEConnection());
  // The LEFT JOIN keeps playlists that are in no folder; their folder name comes back empty. Rows
  // are per entry, so a playlist that holds the track twice is listed twice.
  data.Open(QStringLiteral("SELECT tblPlaylists.Name, tblPlaylistFolders.folder_name FROM tblEntries "
                           "INNER JOIN tblPlaylists ON tblPlaylists.Playlist_ID = tblEntries.Playlist_ID "
                           "LEFT JOIN tblPlaylistFolders ON tblPlaylistFolders.folder_id = tblPlaylists.folder_id "
                           "WHERE tblEntries.Detail_ID = ?"),
            {DetailId});
  for (; !data.Eof(); data.Next())
    playlists.append({data.Field(0).toString(), data.Field(1).toString()});
  return playlists;
}

QStringList TCollectionTracks::GetCategoriesOfTrack(int DetailId)
{
  QStringList categories;
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT tblCategories.Category_name, tblCategories.Category_icon FROM tblCategory_x_Detail "
                           "INNER JOIN tblCategories ON tblCategories.Category_ID = tblCategory_x_Detail.Category_ID "
                           "WHERE tblCategory_x_Detail.Detail_ID = ?"),
            {DetailId});
  for (; !data.Eof(); data.Next())
    categories.append(data.Field(0).toString());
  return categories;
}

// Stream is written only when a row was found; on false it keeps what the caller had in it.
bool TCollectionTracks::GetStoredStream(int DetailId, TStoredStream &Stream)
{
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT songlength, bitrate, frequency, filesize, vbr_cbr, track_gain, album_gain "
                           "FROM tblDetail WHERE Detail_ID = ?"),
            {DetailId});
  if (data.Eof())
    return false;
  // Read by position, so a change to the column list above has to be repeated in these indexes.
  Stream.SongLength = data.Field(0).toLongLong();
  Stream.Bitrate = data.Field(1).toInt();
  Stream.Frequency = data.Field(2).toInt();
  Stream.FileSize = data.Field(3).toLongLong();
  Stream.VbrCbr = data.Field(4).toInt();
  Stream.TrackGain = data.Field(5).toDouble();
  Stream.AlbumGain = data.Field(6).toDouble();
  return true;
}

// Static and on the caller's connection, so it takes part in whatever transaction is open there.
// Only albums whose stored path equals OldPath are changed, and no announcement is made.
void TCollectionTracks::ReplaceAlbumPicturePath(TAdoConnection &Connection, const QString &OldPath,
                                                const QString &NewPath)
{
  Connection.Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath=? WHERE AlbumPicturePath=?"),
                     {NewPath, OldPath});
}

// Writes size, timestamp and tag flags in one statement, so the three stay consistent with each
// other. The announcement is sent only when the track had a row, and before any commit the caller
// may still have to make on this connection.
void TCollectionTracks::SetTrackFileState(TAdoConnection &Connection, int DetailId, qint64 FileSize, qint32 FileDate,
                                          int TagFlags)
{
  if (Connection.Execute(
          QStringLiteral("UPDATE tblDetail SET filesize = ?, file_timestamp = ?, tags = ? WHERE detail_id = ?"),
          {FileSize, FileDate, TagFlags, DetailId}) > 0)
    ChangeAnnouncements::TracksChanged();
}
