#pragma once

// The statements of the library and volume dialogs: their counts, the libraries to choose from,
// a volume's root folders and the folders of its tracks, and the writes of a volume's properties.
// Every write runs in the caller's transaction, if any.

#include <QList>
#include <QString>
#include <QStringList>

class TAdoConnection;

namespace LibraryVolumeSql {

struct TLibraryRow
{
  int Id = -1;
  QString Name;
  int IconIndex = 0;
};

struct TVolumePathRow
{
  int Id = -1;
  QString Path;
};

void AddLibrary(TAdoConnection &Db, const QString &Name, int IconIndex);
void RenameLibrary(TAdoConnection &Db, int LibraryId, const QString &Name);
int LibraryVolumeCount(TAdoConnection &Db, int LibraryId);
int LibraryTrackCount(TAdoConnection &Db, int LibraryId);
// By name, all but ExcludedLibraryId.
QList<TLibraryRow> LibrariesExcept(TAdoConnection &Db, int ExcludedLibraryId);

int VolumeIconIndex(TAdoConnection &Db, int VolumeId);
int VolumeTrackCount(TAdoConnection &Db, int VolumeId);
int VolumeCreateDate(TAdoConnection &Db, int VolumeId);
// The volume's root folders by path.
QList<TVolumePathRow> VolumePaths(TAdoConnection &Db, int VolumeId);
// The distinct folders of the volume's tracks at or below Folder, by path, as stored.
QStringList TrackFoldersBelow(TAdoConnection &Db, int VolumeId, const QString &Folder);
int TrackCountBelow(TAdoConnection &Db, int VolumeId, const QString &Folder);

void AddVolumePath(TAdoConnection &Db, int VolumeId, const QString &Path);
void MoveVolumePath(TAdoConnection &Db, int VolumePathId, int VolumeId);
void DeleteVolumePath(TAdoConnection &Db, int VolumePathId);
// The tracks of FromVolume at or below Folder go to ToVolume.
void MoveTracksBelow(TAdoConnection &Db, int FromVolume, int ToVolume, const QString &Folder);
void SetVolumeLibrary(TAdoConnection &Db, int VolumeId, int LibraryId);
void SetVolumeNameAndIcon(TAdoConnection &Db, int VolumeId, const QString &Name, int IconIndex);

} // namespace LibraryVolumeSql
