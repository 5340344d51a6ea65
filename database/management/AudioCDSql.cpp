/*
 * Small queries that take the connection from the caller and keep no state between calls. A track
 * id from TrackIdsOfBitrate can be passed to ReadDiscTrack to get the details of that track.
 */
#include "database/management/AudioCDSql.h"

#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

namespace AudioCDSql {

QVariant NewestAlbumOfFile(TAdoConnection &Db, int VolumeId, const QString &FileName)
{
  // The highest detail_id sorts first, so it decides when the same file name occurs in several
  // folders of the volume.
  return Db.ExecuteScalar(
      QStringLiteral("SELECT album_id FROM tblDetail WHERE volume_id = ? AND filename = ? ORDER BY detail_id DESC"),
      {VolumeId, FileName});
}

QList<qint32> TrackIdsOfBitrate(TAdoConnection &Db, int MinimumBitrate)
{
  TAdoDataSet ids(Db);
  ids.Open(QStringLiteral("SELECT detail_id FROM tblDetail WHERE bitrate >= %1").arg(MinimumBitrate));
  QList<qint32> list;
  for (; !ids.Eof(); ids.Next())
    list << ids.Field(0).toInt();
  return list;
}

bool ReadDiscTrack(TAdoConnection &Db, qint32 DetailId, TDiscTrack &Track)
{
  TAdoDataSet track(Db);
  track.Open(
      QStringLiteral(
          "SELECT path, filename, filesize, songlength, artist, title, album FROM tblDetail WHERE detail_id = ?"),
      {DetailId});
  // Track is left unchanged when there is no row.
  if (track.Eof())
    return false;
  Track.Path = track.AsString(QStringLiteral("path"));
  Track.FileName = track.AsString(QStringLiteral("filename"));
  // Read as 64 bits, since a size above 2,147,483,647 bytes does not fit an int.
  Track.FileSize = track.FieldByName(QStringLiteral("filesize")).toLongLong();
  Track.SongLength = track.AsInteger(QStringLiteral("songlength"));
  Track.Artist = track.AsString(QStringLiteral("artist"));
  Track.Title = track.AsString(QStringLiteral("title"));
  Track.Album = track.AsString(QStringLiteral("album"));
  return true;
}

} // namespace AudioCDSql
