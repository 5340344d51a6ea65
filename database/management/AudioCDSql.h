#pragma once

// The statements of the audio CD wizards: the album a just added track went to, and the tracks a
// disc may be filled with.

#include <QList>
#include <QString>
#include <QVariant>

class TAdoConnection;

namespace AudioCDSql {

// The album of the newest track of that file name on the volume; invalid or null when none.
QVariant NewestAlbumOfFile(TAdoConnection &Db, int VolumeId, const QString &FileName);
// The tracks of at least MinimumBitrate.
QList<qint32> TrackIdsOfBitrate(TAdoConnection &Db, int MinimumBitrate);

struct TDiscTrack
{
  QString Path, FileName;
  qint64 FileSize = 0;
  int SongLength = 0;
  QString Artist, Title, Album;
};
// False when there is no such track.
bool ReadDiscTrack(TAdoConnection &Db, qint32 DetailId, TDiscTrack &Track);

} // namespace AudioCDSql
