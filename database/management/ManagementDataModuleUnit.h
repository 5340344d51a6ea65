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
//
// Its jobs stand in five classes, each with its own header and source:
// - TManagementDataModule (this class): the lock and the connections, the album summaries and
//   the album helpers of the regrouping, the artist queue and the artist and genre upkeep, the
//   playlist order, the comment and sub-track rows;
// - TManagementLookups (ManagementLookupsUnit.h): the small questions about tracks and albums and
//   the single-statement updates;
// - TManagementTrackWriter (ManagementTrackWriterUnit.h): a loaded audio file onto its track row;
// - TManagementTagFiles (ManagementTagFilesUnit.h): track rows as tag files and back;
// - TManagementAddRequests (ManagementAddRequestsUnit.h): files and grid rows handed to the adding
//   job.
// It derives from the other four, which reach its lock, connections and upkeep through it, so that
// every caller reaches them through the module; new code belongs in the class that does its job.

#include "core/seams/HookSetUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSqlHelpers.h"
#include "database/management/ArtistBioPictureCacheUnit.h"
#include "database/management/ManagementAddRequestsUnit.h"
#include "database/management/ManagementLookupsUnit.h"
#include "database/management/ManagementTagFilesUnit.h"
#include "database/management/ManagementTrackWriterUnit.h"
#include "database/management/MultipleArtistsUnit.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QThreadStorage>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TAdoDataSet;
struct TSubtrackRecord;
class QThread;

// What a column of an album's tracks holds: how many distinct values, whether one is NULL, and the
// greatest of them.
struct TAlbumColumnValues
{
  qint64 Distinct = 0;
  bool HasNull = false;
  QString Greatest;
};

class TManagementDataModule : public TManagementLookups,
                              public TManagementTrackWriter,
                              public TManagementTagFiles,
                              public TManagementAddRequests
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

  bool IsOffline() const { return FHooks.IsOffline && FHooks.IsOffline(); }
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

  QString Misc(int Index) const;

private:
  friend class TManagementLock;
  friend class TManagementLookups;
  friend class TManagementTrackWriter;
  friend class TManagementTagFiles;
  friend class TManagementAddRequests;
  struct TThreadConnection;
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
  void AddGenresOfTracksFrom(TAdoConnection &C, int FromDetailId);

  std::recursive_mutex FLock;
  TAdoConnection *FMainConnection;
  QThread *FMainThread;
  IDatabaseSession &FSession;
  TManagementHooks FHooks;
  THookSetRegistration FHooksAnnounced{QStringLiteral("TManagementHooks"), FHooks};
  QThreadStorage<TThreadConnection *> FThreadConnections;
  QStringList FArtistQueue;
  TArtistBIOPictureCache FBiographyCache;
};

// Folders of one album split over numbered discs: the same path except for the last component,
// which may differ only by a trailing number ("CD1"/"CD2", "Disc 1"/"Disc 2"). Equal paths count.
bool IsSameFolderExceptNumber(const QString &A, const QString &B);
