#pragma once

// What the rest of the program asks of the playlists and of the play queue: the one playlist
// data module of the process owns the queue and carries every operation that fills and plays it,
// and keeps the playlists, folders and web-radio channels of the collection database.
// Operations that answer a start index answer -1 when nothing was added.

#include "database/DatabaseSqlHelpers.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/query/QueryControllerUnit.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TAdoConnection;
class TIntegerList;
class TPlaylistIOClass;
struct TInfoStruct;

// A database playlist or web-radio channel (Name the address, Comment the title).
struct TPlaylistItem
{
  void SetId(int Value) { Id = Value; }
  void SetComment(const QString &Value) { Comment = Value; }
  void SetName(const QString &Value) { Name = Value; }
  void SetPicture(const QString &Value) { Picture = Value; }

  int Id = -1;
  QString Comment;
  QString Name;
  QString Picture;
};

// The summary of one playlist.
struct TPLSStatistics
{
  int TrackCount = -1;   // -1: no tracks, or the query failed
  int AverageRating = 0; // 0-255, rounded to half stars
  QString TotalLength;
  QString TotalSize;
};

// One row of a file list as the queue takes it. A sub-track row names its parent track's record
// and file too, which some operations use in its place.
struct TQueueRow
{
  const TInfoStruct *Record = nullptr;
  QString FileName;                          // folder + "/" + file name of Record
  const TInfoStruct *ParentRecord = nullptr; // nullptr for a top-level row
  QString ParentFileName;
  const void *Node = nullptr; // the row's identity in its list
};

// The rows of a file list (the track lists implement it).
class IQueueRowSource
{
public:
  virtual ~IQueueRowSource() = default;
  // Selected: the selected rows in selection order at any level; else the top-level rows.
  virtual std::vector<TQueueRow> QueueRows(bool SelectedOnly) const = 0;
  // Every row in tree order, children included.
  virtual std::vector<TQueueRow> AllQueueRows() const = 0;
  virtual const void *FocusedQueueRow() const = 0;
};

class TPLSDataModule
{
public:
  virtual ~TPLSDataModule() = default;

  // The tracks of the artists related to the artists of a track (similar, influences, members and
  // the like), as the random enqueue reads them.
  static TSqlCondition SimilarTracksQuery(int DetailId);

  // Points the module at the main connection.
  virtual void AssignConnection(TAdoConnection &MainConnection) = 0;
  virtual TNowPlayingList &GetNowPlayingList() = 0;

  // ---- Playlists
  virtual int CreatePlaylist(const QString &Name, const QString &Comment, int FolderID, const QString &Picture) = 0;
  virtual void UpdatePlaylist(int Id, const QString &Name, const QString &Comment, const QString &Picture) = 0;
  virtual void DeletePlaylist(int Id) = 0;
  virtual std::unique_ptr<TPlaylistItem> GetPlaylist(int Id) = 0;
  virtual QString GetPlaylistNames() = 0;
  virtual QString GetUniquePlaylistName(const QString &Name) = 0;
  virtual int CreateWebradio(const QString &Address, const QString &Title, int FolderId) = 0;
  virtual void UpdateWebradio(int Id, const QString &Address, const QString &Title) = 0;
  virtual void DeleteWebradio(int Id) = 0;
  virtual std::unique_ptr<TPlaylistItem> GetWebradio(int Id) = 0;
  virtual void AddContainerSelectionToPlaylist(int PlaylistID, const IQueueRowSource &Container) = 0;
  virtual void AddFilesToPlaylist(int PlaylistID, const QStringList &Files) = 0;
  virtual void AddPlayingTrackToPlaylist(int PlaylistID) = 0;
  virtual void RemoveEntries(const TIntegerList &DetailIDs, int PlaylistID) = 0;
  virtual void ShufflePlaylist(int PlaylistId) = 0;
  virtual TPLSStatistics GetPlaylistStatistics(int PlaylistId) = 0;
  virtual void FillPlaylistFromSmartQuery(const TSqlCondition &Query, const TQueryLimiter &Limiter, bool ExtendedFormat,
                                          TPlaylistIOClass &Writer) = 0;
  virtual void RefreshPlaylistList() = 0;
  // False when the track is not stored.
  virtual bool GetDetailFileName(int DetailID, QString &FileName) = 0;

  // ---- The play queue
  virtual void ClearNowPlaying() = 0;
  virtual int LoadPlaylistToNowPlaying(int PlaylistID, bool InsertAfterCurrent) = 0;
  virtual int AddFileEntry(const QString &FileName, const QString &Artist, bool InsertAfterCurrent, bool NotInDatabase,
                           const QString &Genre, const QString &SetSubtitle, const QString &Album, int BPM, int Rating,
                           int Length, const QString &Remixer, const QString &Subtitle, const QString &Title) = 0;
  // Inactive limiter: every row; kind 3 only the rows whose files do not exist.
  virtual int EnqueueQueryResult(const TSqlCondition &Sql, const TQueryLimiter &Limiter, bool InsertAfterCurrent) = 0;
  virtual int EnqueueTrack(int DetailID, bool &Exists, bool Notify, bool InsertAfterCurrent) = 0;
  // The number of tracks added.
  virtual int EnqueueTracksByQuery(const TSqlCondition &Text, int Count, bool IsCompleteQuery) = 0;
  // Appends the rows (fires browser event 45 when any was added); the index to start at.
  virtual int EnqueueContainerFiles(const IQueueRowSource &Container, bool SelectedOnly, bool FromFocused,
                                    const void *StartNode) = 0;
  // AfterIndex -1: after the current entry.
  virtual int InsertContainerSelection(const IQueueRowSource &Container, int AfterIndex, bool StartAtActivated) = 0;
  virtual int InsertTrackAfter(int DetailID, int AfterIndex) = 0;
  virtual int InsertTracks(const TIntegerList &DetailIDs, int AfterIndex) = 0;
  virtual int EnqueueAlbum(int AlbumId, int InsertIndex) = 0;
  virtual int EnqueueStream(const QString &Address, const QString &Title, int InsertIndex) = 0;
  // A file at queue position InsertIndex (-1 appends): the collection's texts when it is a track of
  // it, else its name as the title. The position it went to; -1 when the player refuses it.
  virtual int EnqueueAudioFile(const QString &FileName, int InsertIndex) = 0;
  virtual int EnqueueWebradio(int WebradioId) = 0;
  virtual void PlayCurrentEntry(bool Skip) = 0;
  virtual void PlayEntryAt(int Index) = 0;
  // The entries of collection tracks read their file, texts and availability again from the
  // database: what was renamed, moved or edited meanwhile shows in the queue and plays.
  virtual void RefreshQueueFromDatabase() {}
  virtual void RecordPlayedTrack() = 0;
  virtual void SaveRecentPlaylist() = 0;
};

// The module of the process (not owned): installed by the composition root, nullptr before.
TPLSDataModule *GetPLSDataModule();

// The statements of the playlist view's two database trees, the playlists' (Webradio false) and
// the web-radio channels': reading folders, then items, at the top level or in a folder.
struct TPlaylistTreeReads
{
  const char *TopFolders;
  const char *Folders;
  const char *TopItems;
  const char *Items;
};
const TPlaylistTreeReads &PlaylistTreeReads(bool Webradio);

// Moving a folder or an item to the top or into a folder, and the count of the folder names
// that a move would clash with.
struct TPlaylistTreeMoves
{
  const char *FolderToTop, *ItemToTop, *FolderInto, *ItemInto, *FolderNames, *TopFolderNames;
};
const TPlaylistTreeMoves &PlaylistTreeMoves(bool Webradio);

// Making, renaming and removing folders: the items and child folders of a folder, the folder
// names at the top or in a folder, and the folders' table (for its new keys).
struct TPlaylistFolderStatements
{
  const char *ChildFolders;
  const char *Items;
  const char *TopNames;
  const char *Names;
  const char *Insert;
  const char *Rename;
  const char *DeleteItem;
  const char *DeleteFolder;
  const char *Table;
};
const TPlaylistFolderStatements &PlaylistFolderStatements(bool Webradio);
void SetPLSDataModule(TPLSDataModule *Module);
