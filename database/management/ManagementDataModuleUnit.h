#pragma once

// The data module that writes file and tag data into the collection database and keeps the rows
// that hang off a track (artist links, comments, lyrics, sub-track rows, album and artist totals)
// in step.
//
// It is called from the main thread and from workers (adding, folder synchronisation, tag jobs).
// Every public operation takes the module's one lock, so calls never overlap, and runs on the
// connection of the calling thread: the main connection on the thread that created the module,
// elsewhere a connection of that thread's own, opened from the session's connection description.
// A data set handed in by the caller is used with its own connection.

#include "core/seams/HookSetUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSqlHelpers.h"
#include "database/management/ArtistBioPictureCacheUnit.h"
#include "database/management/MultipleArtistsUnit.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QThreadStorage>
#include <QVariant>

#include <functional>
#include <list>
#include <optional>
#include <memory>
#include <mutex>
#include <vector>

class IAddFilesProgress;
class TAdoDataSet;
class TStepLog;
struct TAddFilesResult;
struct TSubtrackRecord;
class TVXAAudioFile;
class QThread;

// The column values of one track row, in the order they were first set; setting a column again
// replaces its value. Columns are named as the writer spells them.
class TTrackColumns
{
public:
  void Set(QLatin1String Column, const QVariant &Value);
  void Set(const char *Column, const QVariant &Value) { Set(QLatin1String(Column), Value); }
  // A column not set before.
  void Append(const char *Column, const QVariant &Value)
  {
    FNames.emplace_back(Column);
    FValues.append(Value);
  }
  // Room for this many columns, so that a row's appends do not move the ones before.
  void Reserve(qsizetype Columns)
  {
    FNames.reserve(size_t(Columns));
    FValues.reserve(Columns);
  }
  qsizetype Count() const { return FValues.size(); }
  QLatin1String Column(qsizetype Index) const { return FNames[size_t(Index)]; }
  const QVariant &Value(qsizetype Index) const { return FValues.at(Index); }
  // "INSERT INTO Table (columns) VALUES (?, ...)", and the values in the same order.
  QString InsertStatement(const QString &Table) const;
  // Shared, not copied one by one: a row has some eighty of them.
  const QVariantList &Values() const { return FValues; }
  // The columns are Names, in that order.
  bool HasColumns(const QList<QByteArray> &Names) const;
  QList<QByteArray> Columns() const;

private:
  std::vector<QLatin1String> FNames;
  QVariantList FValues;
};

// A new track row read from its audio file before it is written: its columns and its artists.
struct TPreparedTrackRow
{
  TTrackColumns Columns;
  TMultipleArtists Artists;
  // The columns' values made ready for the writing connection's engine (EncodeFor).
  TAdoBoundValues Bound;
  void EncodeFor(TAdoEngine Engine) { Bound.Encode(Engine, Columns.Values()); }
};

// What a column of an album's tracks holds: how many distinct values, whether one is NULL, and the
// greatest of them.
struct TAlbumColumnValues
{
  qint64 Distinct = 0;
  bool HasNull = false;
  QString Greatest;
};

class TManagementDataModule
{
public:
  TManagementDataModule(TAdoConnection &MainConnection, IDatabaseSession &Session, TManagementHooks Hooks = {},
                        QList<int> *AlbumRefreshList = nullptr);
  ~TManagementDataModule();
  TManagementDataModule(const TManagementDataModule &) = delete;
  TManagementDataModule &operator=(const TManagementDataModule &) = delete;

  // Binds the module to the main connection again (after it was opened on another database).
  void ConnectDataSets(TAdoConnection &MainConnection);
  // The connection of the calling thread.
  TAdoConnection &Connection();
  int DatabaseType();
  // Held by callers that run several operations as one (album regrouping).
  std::recursive_mutex &Lock() { return FLock; }

  // ---- Track rows from audio files
  // Writes the columns of the current record of DataSet (in edit or insert state; the caller
  // posts it). FileTimestamp 0: the writer finds the date. DetailId -1: nothing happens.
  void SetDatabaseData(TAdoDataSet &DataSet, TVXAAudioFile &AudioFile, qint32 FileTimestamp, bool WriteTagFlags,
                       const QString &FileName, int DetailId);
  // A new track row from a loaded audio file: the columns SetDatabaseData writes, completed by
  // Complete (the row's place and what the caller stores besides), go in with one INSERT, then the
  // rows that hang off the track. Returns the new Detail_ID, also through NewDetailId as soon as the
  // row is in, so that a caller can take it out again when a later step fails. Raises EAdoError.
  int InsertTrackRow(TAdoConnection &Connection, TVXAAudioFile &AudioFile, const QString &FileName,
                     const std::function<void(TTrackColumns &Columns)> &Complete, int *NewDetailId = nullptr);
  // The same in two steps, so that a reading thread can do the first for the next files while the
  // writing thread does the second: PrepareTrackRow reads the columns and touches no state of the
  // module (Offline: whether the program is offline, read once by the caller); InsertPreparedTrackRow
  // writes them. Only while no step log is kept (TrackStepLogging), whose lines keep their order.
  void PrepareTrackRow(TPreparedTrackRow &Row, TVXAAudioFile &AudioFile, const QString &FileName, bool Offline) const;
  int InsertPreparedTrackRow(TAdoConnection &Connection, TVXAAudioFile &AudioFile, const QString &FileName,
                             TPreparedTrackRow &Row, int *NewDetailId = nullptr);
  bool TrackStepLogging() const { return !StepLogFile("setdbdata-log.txt").isEmpty(); }
  bool IsOffline() const { return FHooks.IsOffline && FHooks.IsOffline(); }
  // Deletes a row InsertTrackRow wrote, with the rows that hang off it (comments, lyrics, artist
  // links, subtrack rows). Raises EAdoError.
  void RemoveNewTrackRow(TAdoConnection &Connection, int DetailId);
  // Re-reads the file and rewrites every row with its path and name; ErrorText is empty on success.
  void DBUpdateMP3DetailByFilename(const QString &FileName, QString &ErrorText);
  void HandleMultipleComments(TVXAAudioFile &AudioFile, int DetailId, TAdoConnection *Connection = nullptr);
  void DeleteTrackComments(int DetailId, TAdoConnection *Connection = nullptr);

  // ---- Albums, artists and genres
  void UpdateAlbumSummary(int AlbumId, bool Force = false, TAdoConnection *Connection = nullptr);
  // The same for many albums, with a few statements for all of them and one write for each.
  void UpdateAlbumSummaries(const QList<int> &AlbumIds, bool Force = false, TAdoConnection *Connection = nullptr);
  // The summary of the album of the file's row (a failure is logged with the album), and of every
  // album that a row of the file is on (its sub-tracks may be on others; a failing one is skipped).
  void UpdateAlbumOfFile(const QString &FileName);
  void UpdateAlbumSummaryOfFile(const QString &FileName);
  QString GetAlbumArtistOfAlbum(int AlbumId, TAdoConnection *Connection = nullptr);
  QString GetArtistSortOrderOfAlbum(int AlbumId, TAdoConnection *Connection = nullptr);
  int CountAlbumItemsWithSubtracks(int AlbumId, TAdoConnection *Connection = nullptr);
  void DeleteEmptyAlbums(bool Force = false);
  void DeleteOrphanedSubtracks();

  // ---- Playlists
  // The order of a track's entries in one playlist; the track's entries in other playlists keep
  // theirs.
  void SetPlaylistOrder(int PlaylistId, int DetailId, int Index);
  // Many at once, in one transaction: (detail id, index) in the list's order.
  void SetPlaylistOrder(int PlaylistId, const QList<QPair<qint32, int>> &Order);

  void QueueArtistUpdate(const QString &ArtistName);
  void ClearArtistQueue();
  void QueueArtistsOfTrack(int DetailId, const QString &ArtistName, bool FromDatabase);
  void QueueArtistsOfTracks(const QString &DetailIdList);
  void GetAlbumIdsOfTracks(const QString &DetailIdList, QList<int> &AlbumIds);
  QStringList ArtistQueue();

  void WriteTrackArtists(int DetailId, const TMultipleArtists &Artists, TAdoConnection *Connection, bool DeleteFirst);
  // FromDetailId > 0: only tracks from that id on can bring new genres and artists (the middle
  // chunks of an adding job, whose first and last chunks look at every track).
  void UpdateArtistsAndGenres(bool Force = false, TAdoConnection *Connection = nullptr, int FromDetailId = 0);
  void UpdateArtistTotals(const QString &ArtistName, TAdoConnection *Connection = nullptr);
  QString ComputeArtistSortOrder(int ArtistId, const QString &ArtistName, TAdoConnection *Connection = nullptr);
  int GetOrAddArtistId(const QString &ArtistName, TAdoConnection *Connection = nullptr);
  void UpdateAllArtistTotals(TAdoConnection *Connection = nullptr);
  // FromDetailId > 0: only the tracks from that id on.
  void FillAlbumSortOrders(TAdoConnection *Connection = nullptr, int FromDetailId = 0);
  void UpdateArtistFlags(TAdoConnection *Connection = nullptr);
  void SetArtistPicture(const QString &ArtistName, const QString &PictureFile);
  void SetArtistBiography(const QString &ArtistName, const QString &Biography);
  TArtistBIOPictureCache &BiographyCache() { return FBiographyCache; }

  // ---- Album helpers of the regrouping
  QString GetAlbumName(int AlbumId);
  QString GetTrackAlbumText(int AlbumId);
  QString GetFirstAlbumFolder(int AlbumId); // with a trailing "/"
  QString GetAlbumTrackPath(int AlbumId);
  void SetAlbumName(const QString &AlbumName, int AlbumId);
  int FindOrAddAlbum(const QString &AlbumName, const QString &Path, bool Add);
  // A new album of that folder takes the picture file another album of the folder shows.
  void TakeFolderPicture(int AlbumId, const QString &Path);

  // ---- Sub-track rows
  void InsertSubtrackRows(int DetailId, const QString &SubtrackText, TAdoConnection *Connection = nullptr);
  void DeleteSubtrackRows(int DetailId, TAdoConnection *Connection = nullptr);
  void SetMixmaster(int DetailId, bool Value);
  void UpdateSubtrackRow(const TSubtrackRecord &Subtrack, const TMultipleArtists &Artists);
  int InsertSubtrackRow(const TSubtrackRecord &Subtrack, int ParentId, const TMultipleArtists &Artists);
  void SetSubtrackRating(const QString &FileName, int SubtrackIndex, int Rating);
  void SetSubtrackGenre(const QString &FileName, int SubtrackIndex, const QString &Genre);
  void SetSubtrackObscure(const QString &FileName, int SubtrackIndex, int Obscure);
  // The artists of the file written last.
  const TMultipleArtists &MultipleArtists() const { return FMultipleArtists; }

  // ---- Database tag files
  void WriteDatabaseTagFile(const QString &TagFileName, int DetailId, bool WithLyrics, const QString &SourceFileName);
  // TagFileName empty: a new file in the temporary folder. Returns the tag file's name.
  QString LoadDatabaseTagsIntoFile(TVXAAudioFile &AudioFile, int DetailId, bool WithLyrics,
                                   const QString &TagFileName = QString());
  void FillMissingTagsFromDatabase(TVXAAudioFile &AudioFile, int DetailId, bool WithLyrics);
  QString GetTrackArtistsText(int DetailId);
  // Rewrites the rows of FileName from the tags of TagFileName. A missing tag file is an error
  // unless TagCleared says that the tag was cleared on purpose (the rows' tag columns are then
  // emptied). Returns false with ErrorText set when anything failed.
  bool UpdateFileDetailsFromTagFile(const QString &FileName, const QString &TagFileName, bool RequireTagFile,
                                    bool WriteTagFlags, QString &ErrorText, bool TagCleared = false);
  void UpdateDetailFromTagFile(int DetailId, const QString &TagFileName, qint32 FileTimestamp);

  // ---- Track and album look-ups ("not found": -1 for ids, an empty text, 0 for counters)
  bool HasAlbumPicture(int DetailId, int &AlbumId);
  // On a connection of its own: safe on any thread.
  int GetAlbumPictureOfTrack(int DetailId, QString &PicturePath);
  void GetAlbumIdTextOfTrack(int DetailId, QString &Text);
  int GetAlbumIdOfTrack(int DetailId); // 0 for a track without album
  int GetAlbumIdByFileName(const QString &FileName);
  void GetAlbumIdsOfFiles(const QStringList &Files, QList<int> &AlbumIds);
  void GetAlbumIdByName(const QString &AlbumName, int &AlbumId, bool WithPictureOnly);
  int CountAlbumsByName(const QString &AlbumName);
  QString GetAlbumArtist(int AlbumId);
  void GetAlbumTracks(int AlbumId, QStringList &Files, QList<int> *DetailIds, bool ExistingOnly);
  void GetAlbumDetailIds(int AlbumId, QList<int> &DetailIds);
  QString GetAlbumGenre(int AlbumId);
  quint8 GetAlbumRating(int AlbumId);
  QString GetArtistName(int ArtistId);
  QString GetTitleBySortOrder(const QString &TitleSortOrder);
  void SetAlbumOfTracks(const QList<int> &DetailIds, const QString &AlbumName, int AlbumId);
  void SetEntryOrder(int DetailId, int OrderId);
  // False when tracks lie at or below Path; else, with Move, the folder's volume path row goes to
  // VolumeId. True then.
  bool ReassignEmptyVolumePath(const QString &Path, bool Move, int VolumeId);

  // ---- Add requests: files not yet in the collection, added by the adding job in one chunk with
  // the pictures found below their folders. Waits for the job (serving its calls to this thread)
  // and returns what it did; an empty list does nothing. Not to be called with Lock() held.
  TAddFilesResult AddFilesWithProgress(const QStringList &Files, int VolumeId, IAddFilesProgress *Progress = nullptr);
  // Rows entered in a grid (custom items, audio-CD tracks): TagFiles are the rows' temporary tag
  // files, CustomItems what each row stores besides its tags. Starts the adding job and returns at
  // once; OnFinished runs on this thread when the job has ended, after the tag files are deleted.
  // A job that cannot start (the database cannot be reached) is not waited for: its result is
  // returned, the tag files are deleted and OnFinished is not called. Empty lists do nothing.
  std::optional<TAddFilesResult> AddGridRowsToDatabase(const QStringList &TagFiles,
                                                       const TAddCustomItemList &CustomItems, bool IsCustomItems,
                                                       int VolumeId,
                                                       std::function<void(const TAddFilesResult &)> OnFinished = {});
  // Tracks of another player's library: CacheFiles are their prepared tag files (deleted
  // afterwards), Items the real files with their stream values, in the same order. The audio
  // files are never opened for writing; the pictures in their folders are offered to the albums.
  // Waits for the job like AddFilesWithProgress.
  TAddFilesResult AddITunesItems(const QStringList &CacheFiles, const TAddCustomItemList &Items, int VolumeId,
                                 IAddFilesProgress *Progress = nullptr);
  TAddFilesResult AddWMPItems(const QStringList &CacheFiles, const TAddCustomItemList &Items, int VolumeId,
                              IAddFilesProgress *Progress = nullptr);
  TAddFilesResult AddMediaMonkeyItems(const QStringList &CacheFiles, const TAddCustomItemList &Items, int VolumeId,
                                      IAddFilesProgress *Progress = nullptr);
  bool HasBackgroundJobs() const;
  // Serves the background jobs until they have ended; the module's destructor does this too, so
  // that no entered row is lost when the program closes.
  void WaitForBackgroundJobs();

  QString Misc(int Index) const;
  TAddFilesResult AddImportedItems(quint8 Mode, const QStringList &CacheFiles, const TAddCustomItemList &Items,
                                   int VolumeId, IAddFilesProgress *Progress);

private:
  friend class TManagementLock;
  struct TThreadConnection;
  struct TBackgroundAdd;
  TAdoConnection &Use(TAdoConnection *Connection) { return Connection != nullptr ? *Connection : this->Connection(); }
  void QueueOnce(const QString &ArtistName);
  QString AlbumValueOfTracks(int AlbumId, TAdoConnection &C, const char *TrackColumn, const char *LinkColumn,
                             bool MakeSortName);
  struct TAlbumValueColumn
  {
    const char *TrackColumn;
    const char *LinkColumn;
    bool MakeSortName;
  };
  // Own: each album's values of the columns in its own tracks, in the columns' order.
  QList<QHash<int, QString>> AlbumValuesOfTracks(const QList<int> &AlbumIds,
                                                 const QHash<int, QList<TAlbumColumnValues>> &Own, TAdoConnection &C,
                                                 const QList<TAlbumValueColumn> &Columns);
  void UpdateAlbumSummaryPiece(const QList<int> &AlbumIds, TAdoConnection &C);
  bool Adding() const { return FHooks.IsAdding && FHooks.IsAdding(); }
  bool AutoSetSortOrder() const { return FHooks.AutoSetSortOrder && FHooks.AutoSetSortOrder(); }
  QString AutoSortWords() const { return FHooks.AutoSortWordList ? FHooks.AutoSortWordList() : QStringLiteral("The"); }
  void WriteSubtrackFields(TAdoDataSet &DataSet, const TSubtrackRecord &Subtrack, int ParentId);
  void SetSubtrackValue(const QString &FileName, int SubtrackIndex, const QString &Column, const QVariant &Value);
  void ForEachTagColumn(TAdoDataSet &Row, TVXAAudioFile &AudioFile, bool OnlyMissing);
  // The two halves of writing a track row: its own columns (OldMixmaster: what the row held), then
  // the rows that hang off it. A new row has none of those yet, so nothing is deleted first.
  // Reading the columns needs nothing of the module's state; taking up the row's artist (its
  // totals later, its biography and picture) does.
  void FillTrackColumns(TTrackColumns &Columns, TVXAAudioFile &AudioFile, qint32 FileTimestamp, bool WriteTagFlags,
                        const QString &FileName, int OldMixmaster, TStepLog &Log);
  void ReadTrackColumns(TTrackColumns &Columns, TMultipleArtists &Artists, TVXAAudioFile &AudioFile,
                        qint32 FileTimestamp, bool WriteTagFlags, const QString &FileName, int OldMixmaster,
                        bool Offline, TStepLog &Log) const;
  void TakeUpTrackArtist(const TMultipleArtists &Artists, TVXAAudioFile &AudioFile);
  int InsertTrackColumns(TAdoConnection &Connection, TVXAAudioFile &AudioFile, const QString &FileName,
                         const TTrackColumns &Columns, int *NewDetailId, TStepLog &Log,
                         const TAdoBoundValues *Bound = nullptr);
  void WriteTrackSideRows(TAdoConnection &Connection, TVXAAudioFile &AudioFile, const QString &FileName, int DetailId,
                          int OldMixmaster, bool NewRow, TStepLog &Log);
  QString StepLogFile(const char *Name) const;
  void AddGenresOfTracksFrom(TAdoConnection &C, int FromDetailId);

  std::recursive_mutex FLock;
  TAdoConnection *FMainConnection;
  QThread *FMainThread;
  IDatabaseSession &FSession;
  TManagementHooks FHooks;
  THookSetRegistration FHooksAnnounced{QStringLiteral("TManagementHooks"), FHooks};
  QThreadStorage<TThreadConnection *> FThreadConnections;
  QStringList FArtistQueue;
  TMultipleArtists FMultipleArtists;
  TArtistBIOPictureCache FBiographyCache;
  // The INSERT texts of new track rows by their columns: a few column sets serve a whole job.
  std::vector<std::pair<QList<QByteArray>, QString>> FTrackInserts;
  std::list<std::shared_ptr<TBackgroundAdd>> FBackgroundJobs;
};

// Folders of one album split over numbered discs: the same path except for the last component,
// which may differ only by a trailing number ("CD1"/"CD2", "Disc 1"/"Disc 2"). Equal paths count.
bool IsSameFolderExceptNumber(const QString &A, const QString &B);
