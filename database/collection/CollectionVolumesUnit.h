#pragma once

#include "core/seams/HookSetUnit.h"
#include "database/collection/CollectionConnectionUnit.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class TAdoConnection;
class TFileVolumeList;

// The libraries, volumes and root paths of the collection: which volume a file belongs to, the
// removal of libraries and volumes with everything stored below them, the folders synchronised on
// their own, and what the add and synchronise windows and the tag tools list of them. A part of
// TLumoraDataModule (DataModuleLumora.h).
class TCollectionVolumes : public TCollectionConnection
{
public:
  // What removing libraries and volumes needs of the layers above. Unset members: no job runs,
  // no message, no busy flag, no artist totals, and no active add volume (-1).
  struct TVolumeHooks
  {
    std::function<bool()> IsJobRunning;          // a job of the job list runs
    std::function<void()> ShowJobRunningMessage; // ActionDM string 3 as an information dialog
    std::function<void(bool Busy)> SetBusy;      // the session's busy flag
    std::function<void()> UpdateAllArtistTotals; // after tracks of a volume went
    std::function<int()> ActiveAddVolumeID;      // DBE "ActiveAddVolumeID"
    // The New Library and New Volume dialogs, which insert the row; the name, '' when cancelled.
    std::function<QString()> NewLibraryDialog;
    std::function<QString(int LibraryId, int &IconIndex)> NewVolumeDialog;
    LUMORA_HOOKS(TVolumeHooks, IsJobRunning, ShowJobRunningMessage, SetBusy, UpdateAllArtistTotals, ActiveAddVolumeID,
                 NewLibraryDialog, NewVolumeDialog)
  };
  TVolumeHooks VolumeHooks;
  THookSetRegistration VolumeHooksAnnounced{QStringLiteral("TLumoraDataModule::TVolumeHooks"), VolumeHooks};

  // ---- Libraries and volumes
  int NewLibrary(); // -1 when cancelled
  int NewVolume(int LibraryId, int &IconIndex);
  void GetLibraryNames(QStringList &Lines);
  QString GetLibraryName(int LibraryId);
  int GetLibraryIdByName(const QString &LibraryName);
  int FindFileLibrary(const QString &LibraryName);
  int GetFirstLibraryId();
  int GetLibraryIconIndex(int LibraryId);
  void SetLibraryIconIndex(int LibraryId, int IconIndex);
  void GetLibraryVolumeNames(int LibraryId, QStringList &Lines, bool Clear);
  int GetLibraryIdOfVolume(int VolumeId);
  bool DeleteLibrary(int LibraryId);
  bool TakeLibrariesChanged();
  QString GetVolumeName(int VolumeId);
  QString GetVolumeNameInLibrary(int LibraryId, int VolumeId);
  int GetVolumeIdByName(int LibraryId, const QString &VolumeName);
  bool VolumeExists(int VolumeId);
  int GetVolumeIconIndex(int VolumeId); // raises for a missing volume
  void GetVolumeOfTrack(int DetailId, int &VolumeId, QString &VolumeName);
  // The same for many tracks in few queries: detail id -> (volume id, volume name); tracks
  // without a volume are left out.
  QHash<int, std::pair<int, QString>> GetVolumesOfTracks(const QList<int> &DetailIds);
  int GetVolumeIdOfFolder(const QString &Folder);
  int AddVolume(int LibraryId, const QString &VolumeName, int IconIndex);
  void MoveVolumeToLibrary(int VolumeId, int LibraryId);
  // The volume's tracks, root paths and auto-sync paths go with it.
  bool DeleteVolume(int VolumeId, bool RefreshArtists);
  // The first volume; on an empty database "Default Library" and "Default Volume" are made.
  int GetDefaultVolumeId();
  int GetAddVolumeId();

  // ---- Root paths
  void AddVolumePath(int VolumeId, const QString &Path);
  // Paths with a trailing "/".
  void GetVolumePaths(QStringList &Lines, int VolumeId);
  void GetAllVolumePaths(TFileVolumeList &List);
  // Paths: one folder per line, merged with the stored ones, nested folders removed, written in
  // one transaction.
  void SetVolumePaths(const QString &Paths, int VolumeId);
  // The volume of the innermost root path holding the file; else the add volume and Unmatched.
  int GetVolumeIdForFile(const QString &FileName, bool &Unmatched);
  int GetVolumeIdForFolder(const QString &Folder, bool &Unmatched);
  // Whether the folder's innermost root path (without one, the folder itself) can be read now.
  // A folder that is not online must not have its stored files taken for deleted.
  bool IsFolderOnline(const QString &Folder);
  void SetVolumeOfFile(const QString &FileName, int VolumeId);
  void SetTrackFolderAndVolume(int DetailId, const QString &Folder, int VolumeId);
  void MoveTracksToFolder(const QString &Condition, const QString &Folder);
  // The folders that synchronising the volume covers.
  void GetVolumeFolders(int VolumeId, TFileVolumeList &List);
  void GetAutoSyncPaths(TFileVolumeList &List);
  // The folders synchronised on their own, as (path, volume) pairs, on a connection to the
  // collection (the options dialog edits them on its own): read, and replaced in one transaction.
  static QList<std::pair<QString, int>> ReadAutoSyncPaths(TAdoConnection &Connection);
  static void ReplaceAutoSyncPaths(TAdoConnection &Connection, const QList<std::pair<QString, int>> &Paths);

  // ---- What the add and synchronise windows show: (name or path, id) pairs
  using TNamedIds = QList<std::pair<QString, int>>;
  // Both empty when the volume or its library is missing.
  void GetLibraryAndVolumeName(int VolumeId, QString &LibraryName, QString &VolumeName);
  TNamedIds GetLibrariesByName();
  TNamedIds GetVolumesOfLibraryByName(int LibraryId);
  // Every distinct root path with its volume, ordered by path.
  TNamedIds GetRootPathsWithVolumes();
  // The stored track folders at or below Folder with the lowest volume of each, ordered by path.
  TNamedIds GetTrackFoldersBelow(const QString &Folder);
  int CountTracksBelowFolder(const QString &Folder);
  // Gives a root path (stored with or without its closing "/") to another volume.
  void MoveRootPathToVolume(const QString &Path, int VolumeId);

  // ---- What the tag tools read, on the caller's connection
  // Each stored root folder of a volume with its volume, in path order.
  static QList<std::pair<QString, int>> GetVolumeRootFolders(TAdoConnection &Connection);
  // Every folder of stored tracks at or below Folder with the lowest volume id among its tracks,
  // in path order.
  static QList<std::pair<QString, int>> GetTrackFoldersBelow(TAdoConnection &Connection, const QString &Folder);
  struct TStoredTrackFile
  {
    QString FileName, Path;
    qint32 FileDate = 0;
    int DetailId = -1;
  };
  // The stored tracks at or below Folder, in path and file name order.
  static QList<TStoredTrackFile> GetTrackFilesBelow(TAdoConnection &Connection, const QString &Folder);

protected:
  using TCollectionConnection::TCollectionConnection;
  ~TCollectionVolumes() = default;

private:
  bool RefuseWhileJobsRun();
  int FindRootOfFolder(const QString &Folder, QString &Root);
  bool FLibrariesChanged = false;
};
