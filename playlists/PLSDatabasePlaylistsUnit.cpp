// The playlists, entries and web-radio channels of the collection database.

#include "playlists/PLSDatabasePlaylistsUnit.h"

#include "playlists/LumoraPLSDataModuleUnit.h"

#include "core/types/IntegerListUnit.h"
#include "core/types/L2TrackRecordUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoDataSet.h"
#include "viewkit/PlaylistIOUnit.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The folder id -1 stands for no folder and becomes a NULL of integer type, so the row sits at the
// top level instead of pointing at a folder that does not exist. Other ids pass through unchanged.
QVariant FolderValue(int FolderId)
{
  return FolderId == -1 ? QVariant(QMetaType::fromType<int>()) : QVariant(FolderId);
}

// A playlist or channel by its id: name (or address), comment (or title) and, when the query
// has a third column, the picture; nullptr when there is no such row.
std::unique_ptr<TPlaylistItem> ReadItem(TAdoConnection &Connection, const QString &Sql, int Id)
{
  TAdoDataSet data(Connection);
  data.Open(Sql, {Id});
  if (data.Eof())
    return nullptr;
  auto item = std::make_unique<TPlaylistItem>();
  item->Id = Id;
  item->Name = data.Field(0).toString();
  item->Comment = data.Field(1).toString();
  // Channels are read with two columns and playlists with three. Without the test a channel read
  // would ask for a column its query does not have.
  if (data.FieldCount() > 2)
    item->Picture = data.Field(2).toString();
  return item;
}

} // namespace

// Only binds the references and runs no statement. FNowPlayingPlaylistId therefore stays -1 until
// EnsureNowPlayingPlaylist has been called.
TPLSDatabasePlaylists::TPLSDatabasePlaylists(TLumoraDataModule &Collection, TLumoraSession &Session,
                                             const TPLSDataModuleHooks &Hooks, std::mt19937 &Random)
    : FCollection(Collection), FSession(Session), FHooks(Hooks), FRandom(Random)
{}

// Asks the collection at each call instead of keeping a reference, so a method works on the
// connection the collection has at that moment.
TAdoConnection &TPLSDatabasePlaylists::connection() { return FCollection.DBEConnection(); }

// Looks for the row marked system = 1 and inserts one only when the query gives nothing, so
// repeated calls keep the same id. The mark identifies the playlist, not its name. The listing
// methods below filter on system = 0 and so leave it out.
void TPLSDatabasePlaylists::EnsureNowPlayingPlaylist()
{
  const QVariant id =
      connection().ExecuteScalar(QStringLiteral("SELECT playlist_id FROM tblPlaylists WHERE system = 1"));
  if (id.isValid() && !id.isNull()) {
    FNowPlayingPlaylistId = id.toInt();
    return;
  }
  FNowPlayingPlaylistId = int(connection().InsertAndGetKey(
      QStringLiteral("INSERT INTO tblPlaylists (Name, Comment, Picture, System) VALUES (?, ?, ?, 1)"),
      {QStringLiteral("Now Playing"), QString(""), QString("")}, QStringLiteral("tblPlaylists")));
}

// The row gets System = 0, which makes it visible to LoadPlaylists and the name queries. Duplicate
// names are not checked here; GetUniquePlaylistName is a separate step. A key of zero or less is
// answered as -1.
int TPLSDatabasePlaylists::CreatePlaylist(const QString &Name, const QString &Comment, int FolderId,
                                          const QString &Picture)
{
  const qint64 id = connection().InsertAndGetKey(
      QStringLiteral("INSERT INTO tblPlaylists (Name, Comment, Picture, System, folder_id) VALUES (?, ?, ?, 0, ?)"),
      {Name, Comment, Picture, FolderValue(FolderId)}, QStringLiteral("tblPlaylists"));
  return id > 0 ? int(id) : -1;
}

// Writes all three columns at once, so a caller that changes one must pass the present values of
// the others, as TPlaylistCommands::EditPlaylist does with the picture.
void TPLSDatabasePlaylists::UpdatePlaylist(int Id, const QString &Name, const QString &Comment, const QString &Picture)
{
  connection().Execute(
      QStringLiteral("UPDATE tblPlaylists SET Name = ?, Comment = ?, Picture = ? WHERE Playlist_ID = ?"),
      {Name, Comment, Picture, Id});
}

void TPLSDatabasePlaylists::DeletePlaylist(int Id)
{
  connection().Execute(QStringLiteral("DELETE FROM tblPlaylists WHERE playlist_id = ?"), {Id});
}

std::unique_ptr<TPlaylistItem> TPLSDatabasePlaylists::GetPlaylist(int Id)
{
  return ReadItem(connection(), QStringLiteral("SELECT name, comment, picture FROM tblPlaylists WHERE playlist_id = ?"),
                  Id);
}

// Refills the vector that Playlists() hands out by reference. References to its elements do not
// survive a call, and playlists created, renamed or deleted since the last load show only after
// the next one.
void TPLSDatabasePlaylists::LoadPlaylists()
{
  FPlaylists.clear();
  TAdoDataSet data(connection());
  data.Open(
      QStringLiteral("SELECT Playlist_ID, Name, Comment, Picture FROM tblPlaylists WHERE System = 0 ORDER BY Name"));
  // Column 2, the comment, is passed before column 1, the name. The braces follow the member order
  // of TPlaylistItem, not the order of the SELECT, so a change to either must be matched here.
  for (; !data.Eof(); data.Next())
    FPlaylists.push_back(
        {data.Field(0).toInt(), data.Field(2).toString(), data.Field(1).toString(), data.Field(3).toString()});
}

QString TPLSDatabasePlaylists::GetPlaylistNames()
{
  QStringList names;
  TAdoDataSet data(connection());
  data.Open(QStringLiteral("SELECT name FROM tblPlaylists WHERE system = 0"));
  for (; !data.Eof(); data.Next())
    names << data.Field(0).toString();
  QString text = names.join(QStringLiteral("\r\n"));
  // Cuts white space from the end of the whole text, so blank names at the end leave no empty
  // lines behind them.
  while (!text.isEmpty() && text.back().isSpace())
    text.chop(1);
  return text;
}

// Compares in lower case, so "mix" collides with a stored "Mix", while the answer keeps the case
// that was asked for. Nothing is reserved: the name is free only until another playlist is
// created.
QString TPLSDatabasePlaylists::GetUniquePlaylistName(const QString &Name)
{
  QSet<QString> taken;
  TAdoDataSet data(connection());
  data.Open(QStringLiteral("SELECT name FROM tblPlaylists WHERE system = 0"));
  for (; !data.Eof(); data.Next())
    taken.insert(data.Field(0).toString().toLower());
  QString candidate = Name;
  // The number is put after the original name each time, not after the last candidate. With "Mix"
  // and "Mix (1)" taken, the loop tries n = 1, then n = 2, and answers "Mix (2)".
  for (int n = 1; taken.contains(candidate.toLower()); ++n)
    candidate = QStringLiteral("%1 (%2)").arg(Name).arg(n);
  return candidate;
}

int TPLSDatabasePlaylists::CreateWebradio(const QString &Address, const QString &Title, int FolderId)
{
  const qint64 id = connection().InsertAndGetKey(
      QStringLiteral("INSERT INTO tblWebradio (Address, Title, folder_id) VALUES (?, ?, ?)"),
      {Address, Title, FolderValue(FolderId)}, QStringLiteral("tblWebradio"));
  return id > 0 ? int(id) : -1;
}

void TPLSDatabasePlaylists::UpdateWebradio(int Id, const QString &Address, const QString &Title)
{
  connection().Execute(QStringLiteral("UPDATE tblWebradio SET Address = ?, Title = ? WHERE webradio_id = ?"),
                       {Address, Title, Id});
}

void TPLSDatabasePlaylists::DeleteWebradio(int Id)
{
  connection().Execute(QStringLiteral("DELETE FROM tblWebradio WHERE webradio_id = ?"), {Id});
}

// The address lands in the item's Name and the title in its Comment. Callers that edit a channel
// must map them back in that order for UpdateWebradio.
std::unique_ptr<TPlaylistItem> TPLSDatabasePlaylists::GetWebradio(int Id)
{
  return ReadItem(connection(), QStringLiteral("SELECT address, title FROM tblWebradio WHERE webradio_id = ?"), Id);
}

// MAX over no rows is NULL, and NULL + 1 is NULL too, so COALESCE gives 0 for an empty playlist.
// Orders 0, 1 and 5 give 6: gaps left by removed entries are not filled.
int TPLSDatabasePlaylists::GetNextOrderId(int PlaylistId)
{
  return connection()
      .ExecuteScalar(QStringLiteral("SELECT COALESCE(MAX(order_id) + 1, 0) FROM tblEntries WHERE playlist_id = ?"),
                     {PlaylistId})
      .toInt();
}

void TPLSDatabasePlaylists::AddPlaylistEntry(int PlaylistId, int DetailId, int OrderId)
{
  connection().Execute(QStringLiteral("INSERT INTO tblEntries (playlist_id, detail_id, order_id) VALUES (?, ?, ?)"),
                       {PlaylistId, DetailId, OrderId});
}

// Appends the selected rows in the order QueueRows gives them. The order number is read once
// inside the transaction and counted up locally, so the entries follow one another and either all
// of them or none are stored.
void TPLSDatabasePlaylists::AddContainerSelectionToPlaylist(int PlaylistId, const IQueueRowSource &Container)
{
  const std::vector<TQueueRow> rows = Container.QueueRows(true);
  if (rows.empty())
    return;
  TAdoTransaction transaction(connection());
  int order = GetNextOrderId(PlaylistId);
  for (const TQueueRow &row : rows)
    AddPlaylistEntry(PlaylistId, row.Record->DetailID, order++);
  transaction.Commit();
}

// Removes every entry of the playlist that refers to one of the tracks, so a track entered twice
// loses both entries. The order ids of the remaining entries are left as they are.
void TPLSDatabasePlaylists::RemovePlaylistEntries(const TIntegerList &DetailIds, int PlaylistId)
{
  if (DetailIds.GetCount() == 0)
    return;
  // One mark is built per id and the playlist id is bound last, as its mark stands last in the
  // statement. Three ids give "IN (?,?,?)" and four values. An empty list would give "IN ()",
  // hence the early return.
  QStringList marks;
  QVariantList values;
  for (int i = 0; i < DetailIds.GetCount(); ++i) {
    marks << QStringLiteral("?");
    values << DetailIds.Get(i);
  }
  values << PlaylistId;
  connection().Execute(QStringLiteral("DELETE FROM tblEntries WHERE detail_id IN (%1) AND playlist_id = ?")
                           .arg(marks.join(QLatin1Char(','))),
                       values);
}

// Works in stages: flatten folders into files, look up their ids, add unknown files to the
// collection through the hooks, look those up again, then append the entries. Nothing is written
// to the playlist before the last stage, so a cancelled volume choice leaves it unchanged.
void TPLSDatabasePlaylists::AddFilesToPlaylist(int PlaylistId, const QStringList &FilesAndFolders)
{
  if (FilesAndFolders.isEmpty())
    return;
  // File names are case-sensitive here: only the same name twice is a duplicate.
  QStringList files;
  QSet<QString> seen;
  auto take = [&](const QString &File) {
    if (!seen.contains(File)) {
      seen.insert(File);
      files << File;
    }
  };
  for (const QString &name : FilesAndFolders) {
    if (QFileInfo(name).isDir()) {
      TRecursiveScan scan;
      scan.ScanFolder(name, FSession.GetSupportedFileMask());
      for (const QString &file : scan.Files)
        take(file);
    } else {
      take(name);
    }
  }
  QList<int> ids;
  QStringList unknown;
  for (const QString &file : files) {
    // Ids and files run in parallel, one id per file, which the second lookup below relies on. A
    // name that is neither stored nor an existing file keeps -1 and is not offered to the
    // collection.
    const int id = FCollection.GetDetailIdByFileName(file);
    ids << id;
    if (id == -1 && QFileInfo(file).isFile())
      unknown << file;
  }
  if (!unknown.isEmpty()) {
    const QString libraryName = FHooks.LastLibrary ? FHooks.LastLibrary() : QString();
    const QString volumeName = FHooks.LastVolume ? FHooks.LastVolume() : QString();
    int volume = -1;
    // The last used library and volume are taken without asking, but only when both names are
    // known and both resolve to an id above zero. Otherwise the user is asked.
    if (!libraryName.isEmpty() && !volumeName.isEmpty()) {
      const int library = FCollection.GetLibraryIdByName(libraryName);
      if (library > 0)
        volume = FCollection.GetVolumeIdByName(library, volumeName);
    }
    if (volume <= 0) {
      // Starts as true, so a missing SelectVolume hook counts as a cancelled choice.
      bool cancelled = true;
      volume = FHooks.SelectVolume ? FHooks.SelectVolume(cancelled) : -1;
      if (cancelled || volume == -1)
        return; // nothing at all, not even the known files
    }
    if (FHooks.AddFilesToVolume)
      FHooks.AddFilesToVolume(unknown, volume);
    // Only the gaps are looked up again. A file the hook did not store still has -1 and is passed
    // over below without using up an order number.
    for (int i = 0; i < files.size(); ++i)
      if (ids[i] == -1)
        ids[i] = FCollection.GetDetailIdByFileName(files[i]);
  }
  TAdoTransaction transaction(connection());
  int order = GetNextOrderId(PlaylistId);
  for (int id : ids)
    if (id != -1)
      AddPlaylistEntry(PlaylistId, id, order++);
  transaction.Commit();
}

void TPLSDatabasePlaylists::ShufflePlaylist(int PlaylistId)
{
  // The reading data set is closed by the inner block before the entries it was reading are
  // deleted.
  std::vector<int> ids;
  {
    TAdoDataSet data(connection());
    data.Open(QStringLiteral("SELECT detail_id FROM tblEntries WHERE playlist_id = ?"), {PlaylistId});
    for (; !data.Eof(); data.Next())
      ids.push_back(data.Field(0).toInt());
  }
  std::shuffle(ids.begin(), ids.end(), FRandom);
  // All or nothing: a failure halfway must not leave the playlist emptied.
  TAdoTransaction transaction(connection());
  connection().Execute(QStringLiteral("DELETE FROM tblEntries WHERE playlist_id = ?"), {PlaylistId});
  // The entries are written anew with orders 0, 1, 2 and so on, which also closes gaps left by
  // earlier removals.
  for (size_t k = 0; k < ids.size(); ++k)
    AddPlaylistEntry(PlaylistId, ids[k], int(k));
  transaction.Commit();
}

// Answers default statistics for an empty playlist and for a database error alike; the exception
// does not reach the caller.
TPLSStatistics TPLSDatabasePlaylists::GetPlaylistStatistics(int PlaylistId)
{
  TPLSStatistics result;
  try {
    TAdoDataSet data(connection());
    // GROUP BY matters here: without it, the aggregates of an empty playlist would come back as
    // one row of NULLs instead of no row. Dividing by 1048576.0 turns bytes into megabytes and
    // keeps the fraction.
    data.Open(QStringLiteral("SELECT COUNT(tblDetail.Detail_ID), AVG(tblDetail.rating), SUM(tblDetail.songlength), "
                             "SUM(tblDetail.filesize) / 1048576.0 FROM tblDetail INNER JOIN tblEntries ON "
                             "tblDetail.Detail_ID = tblEntries.Detail_ID WHERE tblEntries.Playlist_ID = ? "
                             "GROUP BY tblEntries.Playlist_ID"),
              {PlaylistId});
    if (data.Eof())
      return result;
    TPLSStatistics filled;
    filled.TrackCount = data.Field(0).toInt();
    filled.AverageRating = RoundRatingToHalfStars(data.Field(1).toDouble());
    filled.TotalLength = TVXAClassHelper::FormatDuration(false, data.Field(2).toLongLong());
    // Rounds down, so 12.9 megabytes are passed on as 12.
    filled.TotalSize = TVXAClassHelper::FormatMegabytes(qint64(std::floor(data.Field(3).toDouble())));
    result = filled;
  } catch (const std::exception &) {
    result = TPLSStatistics();
  }
  return result;
}

QStringList TPLSDatabasePlaylists::GetPlaylistFiles(int PlaylistId)
{
  QStringList files;
  TAdoDataSet data(connection());
  data.Open(
      QStringLiteral(
          "SELECT tblDetail.path, tblDetail.filename FROM tblDetail INNER JOIN tblEntries ON "
          "tblDetail.Detail_ID = tblEntries.Detail_ID WHERE tblEntries.Playlist_ID = ? ORDER BY tblEntries.order_id"),
      {PlaylistId});
  for (; !data.Eof(); data.Next())
    files << TLumoraPLSDataModule::TrackFileName(data.Field(0).toString(), data.Field(1).toString());
  return files;
}

// Only builds the statement and its parameter. Being static it needs no module, and the command
// that exports a playlist calls it directly.
TSqlCondition TPLSDatabasePlaylists::GetPlaylistExportSQL(int PlaylistId)
{
  return TSqlCondition(
      QStringLiteral(
          "SELECT tblDetail.path, tblDetail.filename, tblDetail.artist, tblDetail.title, tblDetail.subtitle, "
          "tblDetail.album, tblDetail.remix, tblDetail.current_track, tblDetail.total_tracks, "
          "tblDetail.bitrate, tblDetail.songlength FROM tblDetail INNER JOIN tblEntries ON "
          "tblDetail.Detail_ID = tblEntries.Detail_ID WHERE tblEntries.Playlist_ID = ? ORDER BY tblEntries.order_id"),
      {PlaylistId});
}

QString TPLSDatabasePlaylists::GetTrackFileName(int DetailId)
{
  TAdoDataSet data(connection());
  data.Open(QStringLiteral("SELECT path, filename FROM tblDetail WHERE detail_id = ?"), {DetailId});
  return data.Eof() ? QString()
                    : TLumoraPLSDataModule::TrackFileName(data.Field(0).toString(), data.Field(1).toString());
}

// An unknown id gives an empty name, and that emptiness is what is reported as false. FileName is
// overwritten in either case.
bool TPLSDatabasePlaylists::GetDetailFileName(int DetailId, QString &FileName)
{
  FileName = GetTrackFileName(DetailId);
  return !FileName.isEmpty();
}
