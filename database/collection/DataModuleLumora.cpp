/*
 * Reads and changes the folder, volume and album of rows in tblDetail, and lists playlists and
 * their folders, on the connection that DBEConnection() returns. The list readers share one
 * pattern: open a data set, copy its rows into a Qt list and let the data set go at the end of the
 * scope, so a result does not depend on an open query. The setters write a single track row first
 * and announce the change afterwards. Ids and folder texts travel as bound parameters, so a quote
 * in a path needs no escaping.
 */
#include "database/collection/DataModuleLumora.h"

#include "core/app/ChangeAnnouncementsUnit.h"
#include "database/DatabaseSqlHelpers.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

#include <QDir>

TLumoraDataModule::TLumoraDataModule(IDatabaseSettings &Settings, IDatabaseSession &Session, TDatabaseUiHooks Hooks)
    : TCollectionLyricsCategories(Settings, Session, std::move(Hooks))
{}

// Shutdown runs in this body because the base classes are destroyed only after it, so their state
// is still complete here.
TLumoraDataModule::~TLumoraDataModule() { Shutdown(); }

QList<std::pair<int, QString>> TLumoraDataModule::GetVolumeRoots()
{
  TAdoDataSet data(DBEConnection());
  data.Open(QStringLiteral("SELECT volume_id, path FROM tblVolumePaths"));
  QList<std::pair<int, QString>> roots;
  for (; !data.Eof(); data.Next())
    roots.append({data.Field(0).toInt(), data.Field(1).toString()});
  return roots;
}

QStringList TLumoraDataModule::GetTrackFoldersOfVolume(int VolumeId)
{
  TAdoDataSet rows(DBEConnection());
  rows.Open(QStringLiteral("SELECT DISTINCT path FROM tblDetail WHERE volume_id=?"), {VolumeId});
  QStringList folders;
  for (; !rows.Eof(); rows.Next())
    folders << rows.Field(0).toString();
  return folders;
}

QStringList TLumoraDataModule::GetTrackFolders()
{
  TAdoDataSet rows(DBEConnection());
  rows.Open(QStringLiteral("SELECT DISTINCT path FROM tblDetail"));
  QStringList folders;
  for (; !rows.Eof(); rows.Next())
    folders << rows.Field(0).toString();
  return folders;
}

QString TLumoraDataModule::GetAlbumTrackFolder(int AlbumId)
{
  // An album spread over several folders matches several rows, and without ORDER BY a caller
  // cannot rely on which folder it gets.
  return DBEConnection()
      .ExecuteScalar(QStringLiteral("SELECT DISTINCT path FROM tblDetail WHERE album_id=?"), {AlbumId})
      .toString();
}

QVariant TLumoraDataModule::GetVolumeOfTrackFolder(const QString &Folder)
{
  // The QVariant goes back unconverted, since toInt() would turn "no such track" into volume 0.
  // The folder must be spelled as stored; one with an extra trailing slash matches nothing.
  return DBEConnection().ExecuteScalar(
      QStringLiteral("SELECT DISTINCT tblDetail.Volume_ID FROM tblDetail WHERE (tblDetail.path=?)"), {Folder});
}

void TLumoraDataModule::SetTrackFolder(int DetailId, const QString &Folder, const QVariant &VolumeId)
{
  // Path and volume change in one statement, so no reader finds the new folder paired with the old
  // volume.
  DBEConnection().Execute(QStringLiteral("UPDATE tblDetail SET path=?, volume_id=? WHERE detail_id = ?"),
                          {Folder, VolumeId, DetailId});
  ChangeAnnouncements::TracksChanged();
}

void TLumoraDataModule::SetTrackAlbum(int DetailId, int AlbumId)
{
  DBEConnection().Execute(QStringLiteral("UPDATE tblDetail SET album_id=? WHERE detail_id=?"), {AlbumId, DetailId});
  ChangeAnnouncements::TracksChanged();
}

QList<TLumoraDataModule::TStatementTrack> TLumoraDataModule::GetStatementTracks(const TSqlCondition &Statement)
{
  TAdoDataSet rows(DBEConnection());
  rows.Open(Statement.Text(), Statement.Values());
  QList<TStatementTrack> tracks;
  // Columns are read by name, so the statement may select them in any order. Path "D:/Music/A" and
  // filename "01.mp3" give "D:/Music/A/01.mp3".
  for (; !rows.Eof(); rows.Next())
    tracks.append({QDir(rows.AsString(QStringLiteral("path"))).filePath(rows.AsString(QStringLiteral("filename"))),
                   rows.AsInteger(QStringLiteral("detail_id"))});
  return tracks;
}

namespace {

QList<std::pair<int, QString>> IdsAndNames(TAdoConnection &Connection, const QString &Sql, const QVariantList &Values,
                                           const QString &IdField, const QString &NameField)
{
  TAdoDataSet data(Connection);
  data.Open(Sql, Values);
  QList<std::pair<int, QString>> rows;
  for (; !data.Eof(); data.Next())
    rows << std::pair(data.AsInteger(IdField), data.AsString(NameField));
  return rows;
}

} // namespace

QList<std::pair<int, QString>> TLumoraDataModule::GetPlaylistFoldersIn(int FolderId)
{
  // In SQL a comparison with NULL is never true, so the top level needs IS NULL and an empty value
  // list; folder 7 binds 7 to the single placeholder.
  const bool root = FolderId == -1;
  return IdsAndNames(
      DBEConnection(),
      root ? QStringLiteral("SELECT folder_id, folder_name FROM tblPlaylistFolders WHERE folder_parent_id IS NULL "
                            "ORDER BY folder_name")
           : QStringLiteral("SELECT folder_id, folder_name FROM tblPlaylistFolders WHERE folder_parent_id=?"),
      root ? QVariantList() : QVariantList{FolderId}, QStringLiteral("folder_id"), QStringLiteral("folder_name"));
}

QList<std::pair<int, QString>> TLumoraDataModule::GetPlaylistsIn(int FolderId)
{
  const bool root = FolderId == -1;
  return IdsAndNames(DBEConnection(),
                     root ? QStringLiteral("SELECT Playlist_ID, Name, Comment FROM tblPlaylists WHERE (folder_id IS "
                                           "NULL) AND (system=0) ORDER BY Name")
                          : QStringLiteral("SELECT Playlist_ID, Name, Comment FROM tblPlaylists WHERE (folder_id = ?) "
                                           "AND (system=0) ORDER BY Name"),
                     root ? QVariantList() : QVariantList{FolderId}, QStringLiteral("Playlist_ID"),
                     QStringLiteral("Name"));
}
