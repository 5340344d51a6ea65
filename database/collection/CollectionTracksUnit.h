#pragma once

#include "database/collection/CollectionVolumesUnit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>

class TAdoConnection;
class TIntegerList;
class TSqlCondition;

// The track rows of the collection: finding them by id or file, renaming, moving and deleting
// them, their single values, their sub-tracks, and what the tag tools read and write of them. A
// part of TLumoraDataModule (DataModuleLumora.h).
class TCollectionTracks : public TCollectionVolumes
{
public:
  // ---- Tracks and files
  // On a connection of its own; -1 when missing, also when the query fails.
  int GetDetailIdByFileName(const QString &FileName);
  // On the main connection: the track in Folder (no trailing "/") named Name; -1 when missing.
  int FindDetailId(const QString &Folder, const QString &Name);
  // On the main connection: one column (a name the program writes, never outside text) of a
  // track's row as text; empty when the track is missing.
  QString GetTrackColumnText(int DetailId, const QString &Column);
  // The stored tracks in Folder (no trailing "/"), with Recursive those below it too: id, folder,
  // file name.
  static TSqlCondition FolderTracksQuery(const QString &Folder, bool Recursive);
  int GetTrackCount();
  void RenameFileInDatabase(const QString &OldFileName, const QString &NewFileName);
  void SetTrackFileName(const QString &FileName, int DetailId);
  // The rows of each moved file (old name, final name) follow it to its name and VolumeId, in one
  // transaction: when one update fails nothing changes and the error is raised.
  void MoveTrackFiles(const QList<std::pair<QString, QString>> &Moves, int VolumeId);
  // The rows of these files go, in one transaction; raises when one delete fails.
  void DeleteTrackFiles(const QStringList &FileNames);
  void DeleteTrack(int DetailId);
  // A comma-separated id list, sent in pieces of about 15000 characters.
  void DeleteTracks(const QString &IdList);
  // The stored files in Folder (and below it), one per line: names only or full file names.
  void GetFolderFiles(const QString &Folder, bool IncludeSubfolders, bool NamesOnly, QString &Files);
  // Every stored folder at or below OldFolder moves below NewFolder (its tracks into VolumeId
  // unless that is -1). Callers that need all rows or none run it in their transaction.
  void ReplaceFolderInPaths(const QString &OldFolder, const QString &NewFolder, int VolumeId = -1);

  // ---- What the tag tools read and write
  // The playlists that hold the track (name, folder name) and its categories' names.
  QList<std::pair<QString, QString>> GetPlaylistsOfTrack(int DetailId);
  QStringList GetCategoriesOfTrack(int DetailId);
  struct TStoredStream
  {
    qint64 SongLength = 0, FileSize = 0;
    int Bitrate = 0, Frequency = 0, VbrCbr = 0;
    double TrackGain = 0, AlbumGain = 0;
  };
  // The stream properties stored for the track; false when it has no row.
  bool GetStoredStream(int DetailId, TStoredStream &Stream);
  // The albums whose picture was OldPath show it from NewPath.
  static void ReplaceAlbumPicturePath(TAdoConnection &Connection, const QString &OldPath, const QString &NewPath);
  // What the collection keeps of a track's file after its tags were rewritten.
  static void SetTrackFileState(TAdoConnection &Connection, int DetailId, qint64 FileSize, qint32 FileDate,
                                int TagFlags);
  // The mount point of the listed tracks changed from OldMount to NewMount.
  void ChangeDriveLetter(const QString &OldMount, const QString &NewMount, const QString &IdList);
  // Runs the caller's query and collects the first column.
  void GetIdsFromQuery(TIntegerList &Ids, const QString &SQL);
  void SetBrowserFilter(const QString &Condition) { FBrowserFilter = Condition; }
  QString BrowserFilter() const { return FBrowserFilter; }
  QString GetTrackArtist(int DetailId);
  QString GetTrackTitle(int DetailId);
  QString GetTrackAlbum(int DetailId);
  QString GetTrackGenre(int DetailId);
  QString GetTrackPublisher(int DetailId);
  int GetTrackReleaseYear(int DetailId);
  int GetTrackRecordingYear(int DetailId);
  QString GetSongLength(int DetailId);
  void GetTrackPlayInfo(int DetailId, QString &Artist, QString &TitleText, int &SongLength, int &Rating, int &BPM,
                        QString &AlbumText, QString &Genre, QString &FileName);
  void GetSubtrackParentFile(int DetailId, int &TrackNumber, QString &FileName);
  int GetSubtrackDetailId(int ParentDetailId, int TrackNumber);
  // The rows of a file's sub-tracks, in their order.
  QList<int> GetSubtrackDetailIds(int ParentDetailId);
  // Removes one row (its artist links go with it).
  void DeleteDetailRow(int DetailId);
  // Runs the caller's query and hands every track to the playlist as an entry (file name, title
  // made by the naming mask, length). The playlist itself belongs to the layer above; the caller
  // empties it first.
  void
  FillPlaylistFromQuery(const std::function<void(const QString &FileName, const QString &Title, int Length)> &AddEntry,
                        const QString &NamingMask, const QString &SQL, const QVariantList &Values = {});

protected:
  using TCollectionVolumes::TCollectionVolumes;
  ~TCollectionTracks() = default;

private:
  QString FBrowserFilter;
};
