/*
 * Runs the SQL behind album operations on the track and volume path tables. The functions keep no
 * state, and each passes its values as parameters, so quotes in a path or publisher need no
 * escaping.
 */
#include "browser/album/AlbumOperationsSql.h"

#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

namespace AlbumOperationsSql {

// The publisher is stored per track, so this changes every track row of the album.
void SetAlbumPublisher(TAdoConnection &Connection, int AlbumId, const QString &Publisher)
{
  Connection.Execute(QStringLiteral("UPDATE tblDetail SET publisher = ? WHERE album_id = ?"), {Publisher, AlbumId});
}

// Tracks may carry different genres; MAX reduces them to one, so "Jazz" and "Rock" give "Rock".
QString AlbumGenre(TAdoConnection &Connection, int AlbumId)
{
  return Connection.ExecuteScalar(QStringLiteral("SELECT MAX(genre) FROM tblDetail WHERE album_id = ?"), {AlbumId})
      .toString();
}

void OpenAlbumTrackFiles(TAdoDataSet &Data, int AlbumId)
{
  Data.Open(QStringLiteral("SELECT detail_id, path, filename, volume_id FROM tblDetail WHERE album_id = ? ORDER BY "
                           "current_cd, current_track"),
            {AlbumId});
}

QString VolumePath(TAdoConnection &Connection, const QVariant &VolumeId)
{
  return Connection.ExecuteScalar(QStringLiteral("SELECT Path FROM tblVolumePaths WHERE Volume_ID = ?"), {VolumeId})
      .toString();
}

// Matches the folder with or without a closing slash, but not its subfolders. Pass it without the
// slash: "/m/a" finds both "/m/a" and "/m/a/".
int OtherAlbumsTrackCount(TAdoConnection &Connection, const QString &Folder, int AlbumId)
{
  return Connection
      .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE (path = ? OR path = ?) AND album_id <> ?"),
                     {Folder, Folder + QLatin1Char('/'), AlbumId})
      .toInt();
}

void DeleteTrack(TAdoConnection &Connection, int DetailId)
{
  Connection.Execute(QStringLiteral("DELETE FROM tblDetail WHERE detail_id = ?"), {DetailId});
}

} // namespace AlbumOperationsSql
