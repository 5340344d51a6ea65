/*
 * Statements for libraries, their volumes, the volumes' paths and the tracks on them. A track
 * belongs to a volume and a volume to a library, so moving a volume takes its tracks along. The
 * paths of a volume are rows of their own, and changing them does not touch the tracks. The
 * functions begin no transaction, so a caller that needs several of them to succeed together has
 * to provide one.
 */
#include "database/management/LibraryVolumeSql.h"

#include "database/FolderSql.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

namespace LibraryVolumeSql {

void AddLibrary(TAdoConnection &Db, const QString &Name, int IconIndex)
{
  Db.Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES (?, 0, ?)"),
             {Name, IconIndex});
}

void RenameLibrary(TAdoConnection &Db, int LibraryId, const QString &Name)
{
  Db.Execute(QStringLiteral("UPDATE tblLibraries SET LibraryName = ? WHERE library_id = ?"), {Name, LibraryId});
}

int LibraryVolumeCount(TAdoConnection &Db, int LibraryId)
{
  return Db.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblVolumes WHERE library_id = ?"), {LibraryId}).toInt();
}

int LibraryTrackCount(TAdoConnection &Db, int LibraryId)
{
  // Tracks carry no library id, so they are counted through their volume; a track whose volume has
  // no row is left out.
  return Db
      .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail INNER JOIN tblVolumes ON tblDetail.Volume_ID = "
                                    "tblVolumes.Volume_ID WHERE tblVolumes.library_id = ?"),
                     {LibraryId})
      .toInt();
}

QList<TLibraryRow> LibrariesExcept(TAdoConnection &Db, int ExcludedLibraryId)
{
  TAdoDataSet data(Db);
  // An id that no library has excludes nothing, and the full list comes back.
  data.Open(
      QStringLiteral(
          "SELECT Library_ID, LibraryName, IconIndex FROM tblLibraries WHERE Library_ID <> ? ORDER BY LibraryName"),
      {ExcludedLibraryId});
  QList<TLibraryRow> rows;
  for (; !data.Eof(); data.Next())
    rows << TLibraryRow{data.Field(0).toInt(), data.Field(1).toString(), data.Field(2).toInt()};
  return rows;
}

int VolumeIconIndex(TAdoConnection &Db, int VolumeId)
{
  // A missing volume and a NULL icon both come back as 0, the same as icon 0.
  return Db.ExecuteScalar(QStringLiteral("SELECT IconIndex FROM tblVolumes WHERE volume_id = ?"), {VolumeId}).toInt();
}

int VolumeTrackCount(TAdoConnection &Db, int VolumeId)
{
  return Db.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE volume_id = ?"), {VolumeId}).toInt();
}

int VolumeCreateDate(TAdoConnection &Db, int VolumeId)
{
  // The date is returned as the whole number toInt() makes of it, with 0 when the volume is
  // missing or has none.
  return Db.ExecuteScalar(QStringLiteral("SELECT CreateDate FROM tblVolumes WHERE volume_id = ?"), {VolumeId}).toInt();
}

QList<TVolumePathRow> VolumePaths(TAdoConnection &Db, int VolumeId)
{
  TAdoDataSet data(Db);
  data.Open(QStringLiteral("SELECT VolumePath_ID, path FROM tblVolumePaths WHERE volume_id = ? ORDER BY path"),
            {VolumeId});
  QList<TVolumePathRow> rows;
  for (; !data.Eof(); data.Next())
    rows << TVolumePathRow{data.Field(0).toInt(), data.Field(1).toString()};
  return rows;
}

QStringList TrackFoldersBelow(TAdoConnection &Db, int VolumeId, const QString &Folder)
{
  // The volume id goes in first because its question mark stands before those of the folder
  // condition; the same holds in TrackCountBelow.
  QVariantList values{VolumeId};
  values << FolderSql::BelowFolderValues(Folder);
  TAdoDataSet data(Db);
  // DISTINCT gives a folder with twelve tracks one entry.
  data.Open(QStringLiteral("SELECT DISTINCT path FROM tblDetail WHERE volume_id = ? AND ") +
                FolderSql::BelowFolderCondition() + QStringLiteral(" ORDER BY path"),
            values);
  QStringList paths;
  for (; !data.Eof(); data.Next())
    paths << data.Field(0).toString();
  return paths;
}

int TrackCountBelow(TAdoConnection &Db, int VolumeId, const QString &Folder)
{
  QVariantList values{VolumeId};
  values << FolderSql::BelowFolderValues(Folder);
  // Uses the same condition as MoveTracksBelow, so for the same volume and folder it tells
  // beforehand how many tracks would move.
  return Db
      .ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE volume_id = ? AND ") +
                         FolderSql::BelowFolderCondition(),
                     values)
      .toInt();
}

void AddVolumePath(TAdoConnection &Db, int VolumeId, const QString &Path)
{
  Db.Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"), {VolumeId, Path});
}

void MoveVolumePath(TAdoConnection &Db, int VolumePathId, int VolumeId)
{
  // Reassigns only the path; the tracks below it keep their volume until MoveTracksBelow is called
  // for them.
  Db.Execute(QStringLiteral("UPDATE tblVolumePaths SET volume_id = ? WHERE VolumePath_ID = ?"),
             {VolumeId, VolumePathId});
}

void DeleteVolumePath(TAdoConnection &Db, int VolumePathId)
{
  Db.Execute(QStringLiteral("DELETE FROM tblVolumePaths WHERE VolumePath_ID = ?"), {VolumePathId});
}

void MoveTracksBelow(TAdoConnection &Db, int FromVolume, int ToVolume, const QString &Folder)
{
  // The target comes first, for SET, and the source second, for WHERE, the reverse of the
  // parameters: from 3 to 8 binds 8, then 3. Swapped, the tracks would move the other way.
  QVariantList values{ToVolume, FromVolume};
  values << FolderSql::BelowFolderValues(Folder);
  Db.Execute(QStringLiteral("UPDATE tblDetail SET volume_id = ? WHERE volume_id = ? AND ") +
                 FolderSql::BelowFolderCondition(),
             values);
}

void SetVolumeLibrary(TAdoConnection &Db, int VolumeId, int LibraryId)
{
  Db.Execute(QStringLiteral("UPDATE tblVolumes SET Library_ID = ? WHERE Volume_ID = ?"), {LibraryId, VolumeId});
}

void SetVolumeNameAndIcon(TAdoConnection &Db, int VolumeId, const QString &Name, int IconIndex)
{
  // Both columns are overwritten, so a caller changing just one must pass the present value of the
  // other.
  Db.Execute(QStringLiteral("UPDATE tblVolumes SET VolumeName = ?, IconIndex = ? WHERE volume_id = ?"),
             {Name, IconIndex, VolumeId});
}

} // namespace LibraryVolumeSql
