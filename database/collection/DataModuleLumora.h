#pragma once

// The data module of the collection database: opens the configured database with its fall-backs,
// upgrades and verifies it, measures the engine's date numbering, and compacts the file database at
// exit. Everything here runs on the main thread; workers open their own connection from the
// description that a successful connect leaves in the session.
//
// A fall-back (a server that cannot be reached, a file that cannot be opened, written or verified)
// holds for this run only: the user's database settings are not rewritten, and the file that
// failed is left as it is. For a file database the user may choose or create another one instead.

#include "core/seams/HookSetUnit.h"
#include "database/DatabaseEnvironment.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

class TAdoConnection;
struct TAdoConnectionInfo;
class TIntegerList;
class TSqlCondition;
class TFileVolumeList;
class TToolFileList;
class TSqlCondition;

// Appends the connection's error collection: "#<number> <source>\r\r<description>\r<state>\r" each.
void AppendADOErrors(const TAdoConnection &Connection, QString &Text);

class TLumoraDataModule
{
public:
  TLumoraDataModule(IDatabaseSettings &Settings, IDatabaseSession &Session, TDatabaseUiHooks Hooks = {});
  ~TLumoraDataModule();
  TLumoraDataModule(const TLumoraDataModule &) = delete;
  TLumoraDataModule &operator=(const TLumoraDataModule &) = delete;

  // The start: creates the default database when "Recent Database" names no file, then connects.
  // False: no database can be used; the caller ends the program with exit code 1.
  bool Startup();
  // (Re)opens the main connection for the configured type.
  bool ConnectDBE(const QString &FileName);
  void Reconnect();
  // The open file database turned out damaged while the program ran (Message: the engine's
  // words): the user is told which file and what is wrong and may choose another one; otherwise an
  // empty one is used for this run, and the damaged file is left as it is. True: a collection is open.
  bool DatabaseTurnedOutDamaged(const QString &Message);
  // A server collection whose tables keep a character set narrower than Unicode (latin1): the
  // message the user is given once when it opens, and whether a text fits into it. Every text fits
  // elsewhere.
  QString NarrowTextCharset() const { return FNarrowTextCharset; }
  QString NarrowTextMessage() const;
  bool CanStoreText(const QString &Text) const;
  // Whether the open collection is such a one, for the workers that write its rows.
  static bool TextCharsetIsNarrow();
  // Closes the connection and compacts the file database when the setting asks for it. Runs once;
  // the destructor calls it.
  void Shutdown();

  bool VerifyDatabase(TAdoConnection &Connection, QString &Message);
  bool TestWriteAccess(TAdoConnection &Connection, QString &Message);
  QString GetDatabaseVersion(TAdoConnection &Connection);
  void MeasureDateOffset();
  // The MySQL client of the program is the QMYSQL driver; supported when it loads.
  bool IsMySQLConnectorSupported();
  void GetMySQLConnectorVersion(int &Major, int &Minor, int &Build, QString &VersionText);
  void PrepareDisconnect() {}

  // SQL Server tools.
  void BackupSQLServerDatabase(const QString &ServerFolder, const QString &TargetFolder, QString &ErrorText,
                               QString &BackupFile);
  void RestoreSQLServerDatabase(const QString &ServerName, const QString &DatabaseName, const QString &BackupFile,
                                QString &ErrorText, bool &ConnectFailed);
  bool IsSQLServer2000(TAdoConnection *Connection, bool OnlyForSQLServer);
  void EnableReadCommittedSnapshot(TAdoConnection *Connection);

  // ---- Lyrics, categories, play counters and play history
  QString GetLyrics(int DetailId);
  // On a connection of its own, so that workers may call it.
  void UpdateLyrics(int DetailId, const QString &Lyrics);
  void AddCategory(const QString &Name, int ParentId, int IconIndex);
  void UpdateCategory(int CategoryId, const QString &Name, int IconIndex);
  void DeleteCategory(int CategoryId);
  void AddTrackToCategory(int CategoryId, int DetailId);
  void RemoveTrackFromCategory(int CategoryId, int DetailId);
  int GetPlayCounter(int DetailId);
  QString GetLastPlayedText(int DetailId);
  void ResetPlayCounter(int DetailId);
  // PlayedDate: a day number from which the caller has subtracted the session's date offset.
  bool HistoryEntryExists(int DetailId, double PlayedDate);
  void AddHistoryEntry(int DetailId, double PlayedDate);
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
  void SetRating(int DetailId, int Rating);
  void SetObscure(int DetailId, int Value);
  void SetGenre(int DetailId, const QString &Genre);
  void SetAlbumOfTrack(int DetailId, int AlbumId);
  // Rows are written only in offline mode or for files that are not on disk.
  void SetRatingForFiles(const TToolFileList &Files, int Rating);
  void SetObscureForFiles(const TToolFileList &Files, int Value);
  void SetReleaseTypeForFiles(const TToolFileList &Files, int ReleaseType);
  void SetQualityForFiles(const TToolFileList &Files, int Quality);
  // The value into the rows of every listed track (the files are written after), in one
  // transaction: nothing changes when one row fails.
  enum TTrackNumberColumn { tncRating, tncObscure, tncReleaseType, tncQuality };
  void SetNumberOfTracks(const TToolFileList &Files, TTrackNumberColumn Column, int Value);
  void SetArtistForFiles(const TToolFileList &Files, const QString &ArtistName);
  void SetRatingForFileNames(const QStringList &FileNames, int Rating);
  void SetObscureForFileNames(const QStringList &FileNames, int Value);
  void SetGenreForFileNames(const QStringList &FileNames, const QString &Genre);
  void SetRecordingYearForFileNames(const QStringList &FileNames, int Year);
  // Runs the caller's query and hands every track to the playlist as an entry (file name, title
  // made by the naming mask, length). The playlist itself belongs to the layer above; the caller
  // empties it first.
  void
  FillPlaylistFromQuery(const std::function<void(const QString &FileName, const QString &Title, int Length)> &AddEntry,
                        const QString &NamingMask, const QString &SQL, const QVariantList &Values = {});
  // The session's offline mode (tags edited in the database only).
  std::function<bool()> IsOffline;

  // ---- What the program's commands read and change of the tracks and their folders
  // The volumes' root folders as (volume, root) pairs, in the order they are stored.
  QList<std::pair<int, QString>> GetVolumeRoots();
  // The folders the volume's tracks are stored in.
  QStringList GetTrackFoldersOfVolume(int VolumeId);
  // Every folder that holds a track of the collection.
  QStringList GetTrackFolders();
  // A folder of the album's tracks; empty when it has none.
  QString GetAlbumTrackFolder(int AlbumId);
  // The volume of the tracks in Folder; invalid when no track is there.
  QVariant GetVolumeOfTrackFolder(const QString &Folder);
  // The track's row moves to Folder on the volume, or into the album.
  void SetTrackFolder(int DetailId, const QString &Folder, const QVariant &VolumeId);
  void SetTrackAlbum(int DetailId, int AlbumId);
  // The tracks of a statement that selects their path, filename and detail_id.
  struct TStatementTrack
  {
    QString FileName;
    int DetailId = -1;
  };
  QList<TStatementTrack> GetStatementTracks(const TSqlCondition &Statement);
  // The playlist folders in a folder (-1: at the top, by name) and the user's playlists there (by
  // name), as (id, name) pairs.
  QList<std::pair<int, QString>> GetPlaylistFoldersIn(int FolderId);
  QList<std::pair<int, QString>> GetPlaylistsIn(int FolderId);
  // The folders synchronised on their own, as (path, volume) pairs, on a connection to the
  // collection (the options dialog edits them on its own): read, and replaced in one transaction.
  static QList<std::pair<QString, int>> ReadAutoSyncPaths(TAdoConnection &Connection);
  static void ReplaceAutoSyncPaths(TAdoConnection &Connection, const QList<std::pair<QString, int>> &Paths);

  // ---- Albums, artists, genres and stored pictures
  int GetAlbumIdOfDetail(int DetailId);
  int GetAlbumIdByFileName(const QString &FileName);
  int GetAlbumIdByNameAndArtist(const QString &AlbumName, const QString &AlbumArtist);
  void GetAlbumNameAndArtist(int AlbumId, QString &AlbumName, QString &AlbumArtist);
  QString GetAlbumFolder(int AlbumId);
  // Whether a row with this id is in the collection.
  enum class TItemKind { Album, Track, GenreStyle };
  bool ItemExists(TItemKind Kind, int Id);
  // Whether the collection knows the name: an artist of its artist list, a label or a genre that
  // a track carries or that has a profile or definition of its own.
  enum class TNameKind { Artist, Label, Genre };
  bool NameExists(TNameKind Kind, const QString &Name);
  void GetAlbumTrackIds(TIntegerList &Ids, int AlbumId, bool Clear);
  QString GetAlbumTrackIdText(int AlbumId);
  QString GetAlbumFileNames(int AlbumId);
  void GetAlbumFiles(int AlbumId, TToolFileList &Files, bool Clear);
  QString GetAlbumGenres(int AlbumId);
  QString GetAlbumReview(int AlbumId);
  QString GetAlbumArtistOfFile(const QString &FileName);
  // Stored pictures as new files in the temporary folder (the caller deletes them); '' when none.
  QString ExtractArtistPicture(const QString &ArtistName);
  void ExtractArtistPictureAndBiography(const QString &ArtistName, QString &Biography, const QString &Prefix,
                                        QString &PictureFile);
  void ExtractAlbumPicture(int AlbumId, const QString &Prefix, QString &PictureFile);
  QString GetTrackAlbumPicturePath(int DetailId);
  QString GetAlbumPicturePath(int AlbumId);
  int GetArtistIdByName(const QString &ArtistName);
  QString GetArtistName(int ArtistId);
  QString GetFirstTrackArtist(int DetailId);
  int GetFirstArtistIdOfTrack(int DetailId);
  void GetArtistTrackIds(TIntegerList &Ids, int ArtistId);
  // On the caller's connection alone, so that renderers of other threads may call it.
  static void AddTrackArtistsXml(int DetailId, TAdoConnection &Connection, QStringList &Lines);
  static void AddArtistNameArtistsXml(const QString &ArtistName, TAdoConnection &Connection, QStringList &Lines);
  int GetGenreIdByName(const QString &GenreName);
  int GetGenreCategoryId(const QString &CategoryName);
  int GetGenreStyleId(const QString &CategoryName, const QString &StyleName);
  int GetGenreStyleCategory(const QString &StyleName, QString &CategoryName, int &CategoryId);
  void GetGenreCategoryAndStyle(const QString &GenreName, QString &CategoryName, QString &StyleName);
  int GetGenreIdInStyle(const QString &CategoryName, const QString &StyleName, const QString &GenreName);
  void SetGenreStyleParent(int ParentId, int StyleId);
  void SetGenreStyleOfGenre(int StyleId, int GenreId);
  void GetAlbumStatistics(QString &AlbumsText, QString &ItemsText);
  void GetArtistStatistics(QString &ArtistsText, QString &ItemsText);
  void PurgeUnusedEntries();
  // The private temporary folder for extracted pictures (ends with "/"); unset: QDir::tempPath().
  QString TempFolder;

  // Preferences "LogStartup": the lyrics trace is written while it is on.
  std::function<bool()> StartupLogging;

  TAdoConnection &DBEConnection() { return *FConnection; }
  bool DatabaseUsable() const { return FDatabaseUsable; }
  // The file database that is open (type 1), else empty.
  QString CurrentDatabaseFile() const { return FCurrentFile; }
  QString LastUpgradeError() const { return FLastUpgradeError; }
  QList<int> &AlbumRefreshList() { return FAlbumRefreshList; }

  // Makes a new file database (the database manager's creation); replaceable in tests.
  std::function<bool(QString &FileName, const QString &FallbackFolder)> CreateDatabaseFile;

  // The compaction at exit, on its own: VACUUM INTO a fresh copy beside Source, verified, then
  // renamed over Source. Never raises; returns whether Source was replaced.
  static bool CompactDatabaseFile(const QString &Source);

private:
  bool OpenFileFallback();
  // The file database FileName failed (Lead says how): tells the user that an empty database is
  // used for this run and offers to choose or create another one instead. Answers the file the
  // user chose, or an empty text for the fall-back.
  QString OfferAnotherDatabase(const QString &Lead, const QString &FileName, const QString &Details);
  bool OpenUserFileDatabase();
  // The server of the settings cannot be reached at the start: the user may try again, choose
  // another (file) collection or work on the local one. Opens what the user chose; answers an
  // empty text.
  QString ServerUnreachable(const TAdoConnectionInfo &Info, const std::exception &Error);
  void OpenConnection(const TAdoConnectionInfo &Info);
  void CheckTextCharset();
  void ErrorDialog(const QString &Text);
  QString Misc(int Index) const;
  QString StartupText(int Index) const;
  void Splash(const QString &Text);

  IDatabaseSettings &FSettings;
  IDatabaseSession &FSession;
  TDatabaseUiHooks FHooks;
  THookSetRegistration FHooksAnnounced{QStringLiteral("TDatabaseUiHooks"), FHooks};
  std::unique_ptr<TAdoConnection> FConnection;
  int FDatabaseType = dtFile;
  bool FDatabaseUsable = false;
  bool FShutDown = false;
  QString FCurrentFile;
  QString FLastUpgradeError;
  QString FLastCreateError; // why the default CreateDatabaseFile could not make its file
  QString FNarrowTextCharset;
  QList<int> FAlbumRefreshList;
  QString FBrowserFilter;

public:
  // ---- Libraries, volumes and root paths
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

private:
  bool RefuseWhileJobsRun();
  int FindRootOfFolder(const QString &Folder, QString &Root);
  bool FLibrariesChanged = false;
};
