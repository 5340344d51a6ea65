#pragma once

// What the rest of the program asks of the playlists and of the play queue. The playlist data
// module and the queue are built behind these interfaces; until they are installed the program
// runs with the null module below: an empty queue, nothing enqueued, every call without effect.

#include "database/DatabaseSqlHelpers.h"
#include "playlists/QueryControllerUnit.h"

#include <QString>
#include <QStringList>

class TAdoConnection;
class TIntegerList;
class TPlaylistIOClass;
class TVXAContainer;
struct TTrackNode;

// One entry of the play queue.
class TPLSEntryItem
{
public:
  virtual ~TPLSEntryItem() = default;
  void SetFileName(const QString &Name) { FileName = Name; }

  QString Artist;
  QString Title;
  int Length = 0; // seconds
  QString FileName;
  int Rating = 0;
  int DetailID = -1;
};

// The in-memory play queue.
class TNowPlayingList
{
public:
  virtual ~TNowPlayingList() = default;
  // Entries of removed tracks keep their place with detail id -1.
  virtual void ForgetDetailIds(const TIntegerList &DetailIds) = 0;
  virtual int GetCount() const = 0;
  // The empty placeholder entry when Index is out of range.
  virtual TPLSEntryItem &GetEntry(int Index) = 0;
  // nullptr when there is none.
  virtual TPLSEntryItem *GetCurrentEntry() = 0;
  virtual int GetCurrentIndex() const = 0;
  virtual void SetCurrentIndex(int Index) = 0;
  virtual void MoveNext() = 0;
  virtual void MovePrevious() = 0;
};

// The playlists of the collection database and the operations that fill the play queue.
// Operations that answer an index answer -1 when nothing was added.
class TPLSDataModule
{
public:
  virtual ~TPLSDataModule() = default;

  // Points the module at the main connection.
  virtual void AssignConnection(TAdoConnection &MainConnection) = 0;
  virtual TNowPlayingList &GetNowPlayingList() = 0;

  // ---- Playlists
  virtual int CreatePlaylist(const QString &Name, const QString &Comment, int FolderID, const QString &Picture) = 0;
  virtual void AddContainerSelectionToPlaylist(int PlaylistID, TVXAContainer &Container) = 0;
  virtual void AddFilesToPlaylist(int PlaylistID, const QStringList &Files) = 0;
  virtual void AddPlayingTrackToPlaylist(int PlaylistID) = 0;
  virtual void RemoveEntries(const TIntegerList &DetailIDs, int PlaylistID) = 0;
  virtual void FillPlaylistFromSmartQuery(const TSqlCondition &Query, const TQueryLimiter &Limiter, bool ExtendedFormat,
                                          TPlaylistIOClass &Writer) = 0;
  virtual void RefreshPlaylistList() = 0;
  // False when the track is not stored.
  virtual bool GetDetailFileName(int DetailID, QString &FileName) = 0;

  // ---- The play queue
  virtual void ClearNowPlaying() = 0;
  virtual void LoadPlaylistToNowPlaying(int PlaylistID, bool Enqueue) = 0;
  virtual int AddFileEntry(const QString &FileName, const QString &Artist, bool InsertAfterCurrent, bool NotInDatabase,
                           const QString &Genre, const QString &SetSubtitle, const QString &Album, int BPM, int Rating,
                           int Length, const QString &Remixer, const QString &Subtitle, const QString &Title) = 0;
  // Inactive limiter: every row; kind 3 only the rows whose files do not exist.
  virtual int EnqueueQueryResult(const TSqlCondition &Sql, const TQueryLimiter &Limiter, bool InsertAfterCurrent) = 0;
  virtual void EnqueueTrack(int DetailID, bool &Added, bool Notify, bool InsertAfterCurrent) = 0;
  // The number of tracks added.
  virtual int EnqueueTracksByQuery(const TSqlCondition &Text, int Count, bool IsCompleteQuery) = 0;
  // Appends the tracks (fires browser event 45); the index to start at.
  virtual int EnqueueContainerFiles(TVXAContainer &Container, bool SelectedOnly, bool FromFocused,
                                    TTrackNode *StartNode) = 0;
  // AfterIndex -1: after the current entry.
  virtual int InsertContainerSelection(TVXAContainer &Container, int AfterIndex, bool StartAtFocused) = 0;
  virtual int InsertTrackAfter(int DetailID, int AfterIndex) = 0;
  virtual int InsertTracks(const TIntegerList &DetailIDs, int AfterIndex) = 0;
  virtual void PlayCurrentEntry(bool Restart) = 0;
  virtual void PlayEntryAt(int Index) = 0;
  virtual void RecordPlay() = 0;
  virtual void SaveRecentPlaylist() = 0;
};

// The module stand-in while the playlists are not there.
class TNullNowPlayingList : public TNowPlayingList
{
public:
  void ForgetDetailIds(const TIntegerList &) override {}
  int GetCount() const override { return 0; }
  TPLSEntryItem &GetEntry(int) override { return FEmpty = TPLSEntryItem(); }
  TPLSEntryItem *GetCurrentEntry() override { return nullptr; }
  int GetCurrentIndex() const override { return -1; }
  void SetCurrentIndex(int) override {}
  void MoveNext() override {}
  void MovePrevious() override {}

private:
  TPLSEntryItem FEmpty;
};

class TNullPLSDataModule : public TPLSDataModule
{
public:
  void AssignConnection(TAdoConnection &) override {}
  TNowPlayingList &GetNowPlayingList() override { return FQueue; }
  int CreatePlaylist(const QString &, const QString &, int, const QString &) override { return -1; }
  void AddContainerSelectionToPlaylist(int, TVXAContainer &) override {}
  void AddFilesToPlaylist(int, const QStringList &) override {}
  void AddPlayingTrackToPlaylist(int) override {}
  void RemoveEntries(const TIntegerList &, int) override {}
  void FillPlaylistFromSmartQuery(const TSqlCondition &, const TQueryLimiter &, bool, TPlaylistIOClass &) override {}
  void RefreshPlaylistList() override {}
  bool GetDetailFileName(int, QString &FileName) override
  {
    FileName.clear();
    return false;
  }
  void ClearNowPlaying() override {}
  void LoadPlaylistToNowPlaying(int, bool) override {}
  int AddFileEntry(const QString &, const QString &, bool, bool, const QString &, const QString &, const QString &, int,
                   int, int, const QString &, const QString &, const QString &) override
  {
    return -1;
  }
  int EnqueueQueryResult(const TSqlCondition &, const TQueryLimiter &, bool) override { return -1; }
  void EnqueueTrack(int, bool &Added, bool, bool) override { Added = false; }
  int EnqueueTracksByQuery(const TSqlCondition &, int, bool) override { return 0; }
  int EnqueueContainerFiles(TVXAContainer &, bool, bool, TTrackNode *) override { return -1; }
  int InsertContainerSelection(TVXAContainer &, int, bool) override { return -1; }
  int InsertTrackAfter(int, int) override { return -1; }
  int InsertTracks(const TIntegerList &, int) override { return -1; }
  void PlayCurrentEntry(bool) override {}
  void PlayEntryAt(int) override {}
  void RecordPlay() override {}
  void SaveRecentPlaylist() override {}

private:
  TNullNowPlayingList FQueue;
};

// The module of the process (not owned): installed by the composition root, nullptr before.
TPLSDataModule *GetPLSDataModule();
void SetPLSDataModule(TPLSDataModule *Module);
