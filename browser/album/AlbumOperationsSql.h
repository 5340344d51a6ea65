#pragma once

// The statements of the album commands the album and thumbnail browsers share, on the collection's
// connection: the album's publisher and genre, and what the removal of an album reads and deletes.
// Every value is bound.

#include <QString>
#include <QVariant>

class TAdoConnection;
class TAdoDataSet;

namespace AlbumOperationsSql {

// Every track row of the album takes Publisher.
void SetAlbumPublisher(TAdoConnection &Connection, int AlbumId, const QString &Publisher);
// The largest genre among the album's tracks.
QString AlbumGenre(TAdoConnection &Connection, int AlbumId);

// ---- removal
// The album's tracks by disc and number, on the connection of Data: id, folder, file name, volume id.
void OpenAlbumTrackFiles(TAdoDataSet &Data, int AlbumId);
// The root path of the volume.
QString VolumePath(TAdoConnection &Connection, const QVariant &VolumeId);
// The tracks of other albums in Folder (stored with and without a closing "/").
int OtherAlbumsTrackCount(TAdoConnection &Connection, const QString &Folder, int AlbumId);
void DeleteTrack(TAdoConnection &Connection, int DetailId);

} // namespace AlbumOperationsSql
