#pragma once

// The playlist data module of the program: it owns the play queue, fills and plays it from
// tracks, file lists, albums, streams and database playlists, keeps it in recent.xml between runs,
// and holds the playlists, folders and web-radio channels of the collection database. One
// instance, made by the main window once the collection database is open; main thread only.
// The database's playlists and channels are kept by a class of their own (DatabasePlaylists()),
// to which the module hands its playlist calls on.

#include "core/EventCodes.h"
#include "core/seams/HookSetUnit.h"
#include "playlists/PLSDatabasePlaylistsUnit.h"
#include "viewkit/PLSDataModuleUnit.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <random>

class TAdoDataSet;
class TLumoraDataModule;
class TLumoraSession;

// What the module needs of the windows and settings above it. Unset members give the defaults
// named beside them.
struct TPLSDataModuleHooks
{
  // The folder of recent.xml, ending with "/"; the user's data folder.
  QString UserDataFolder;
  // The file the background tag writer is writing now; none.
  std::function<QString()> TaggedFileName;
  // Preferences "Clear playlist on play"; false.
  std::function<bool()> ClearPlaylistOnPlay;
  // The don't-show-again message of a file the player refuses; DSAMessageDlg.
  std::function<void(const QString &Text)> ShowUnsupported;
  // An information message with an OK button; MessageDlg.
  std::function<void(const QString &Text)> ShowInformation;
  // "Misc Strings" of the translation; the built-in texts.
  std::function<QString(int Index)> MiscString;
  // DBE "ADBW Last Library" and "ADBW Last Volume"; empty.
  std::function<QString()> LastLibrary, LastVolume;
  // The "Select Volume" dialog: a volume id, -1 with Cancelled when the user cancelled; refused.
  std::function<int(bool &Cancelled)> SelectVolume;
  // Adds files to the collection in a volume, with its progress window; nothing is added.
  std::function<void(const QStringList &Files, int VolumeId)> AddFilesToVolume;
  // The track id of what the player's metadata says plays now; -1.
  std::function<int()> NowPlayingTrackId;
  // The seed of the module's generator; the clock.
  TOptionalHook<std::mt19937::result_type()> Seed;
  LUMORA_HOOKS(TPLSDataModuleHooks, UserDataFolder, TaggedFileName, ClearPlaylistOnPlay, ShowUnsupported,
               ShowInformation, MiscString, LastLibrary, LastVolume, SelectVolume, AddFilesToVolume, NowPlayingTrackId,
               Seed)
};

class TLumoraPLSDataModule : public QObject, public TPLSDataModule
{
  Q_OBJECT
public:
  // LoadRecent: restore the queue from recent.xml (not when a fresh collection database had to
  // be made at this start).
  TLumoraPLSDataModule(TLumoraDataModule &Collection, TLumoraSession &Session, TPLSDataModuleHooks Hooks,
                       bool LoadRecent);
  ~TLumoraPLSDataModule() override;

  void AssignConnection(TAdoConnection &) override {}
  TNowPlayingList &GetNowPlayingList() override { return FQueue; }
  std::mt19937 &RandomGenerator() { return FRandom; }
  TPLSDatabasePlaylists &DatabasePlaylists() { return *FDatabasePlaylists; }
  // The data sets are made per call on the collection's current connection.
  void ReconnectDataSets() {}

  // ---- Database playlists, entries and web radio: handed on to DatabasePlaylists(); the entry, file
  // and export calls stay here for the program's callers of this module.
  int CreatePlaylist(const QString &Name, const QString &Comment, int FolderId, const QString &Picture) override
  {
    return FDatabasePlaylists->CreatePlaylist(Name, Comment, FolderId, Picture);
  }
  void UpdatePlaylist(int Id, const QString &Name, const QString &Comment, const QString &Picture) override
  {
    FDatabasePlaylists->UpdatePlaylist(Id, Name, Comment, Picture);
  }
  void DeletePlaylist(int Id) override { FDatabasePlaylists->DeletePlaylist(Id); }
  std::unique_ptr<TPlaylistItem> GetPlaylist(int Id) override { return FDatabasePlaylists->GetPlaylist(Id); }
  QString GetPlaylistNames() override { return FDatabasePlaylists->GetPlaylistNames(); }
  QString GetUniquePlaylistName(const QString &Name) override
  {
    return FDatabasePlaylists->GetUniquePlaylistName(Name);
  }
  int CreateWebradio(const QString &Address, const QString &Title, int FolderId) override
  {
    return FDatabasePlaylists->CreateWebradio(Address, Title, FolderId);
  }
  void UpdateWebradio(int Id, const QString &Address, const QString &Title) override
  {
    FDatabasePlaylists->UpdateWebradio(Id, Address, Title);
  }
  void DeleteWebradio(int Id) override { FDatabasePlaylists->DeleteWebradio(Id); }
  std::unique_ptr<TPlaylistItem> GetWebradio(int Id) override { return FDatabasePlaylists->GetWebradio(Id); }
  void AddPlaylistEntry(int PlaylistId, int DetailId, int OrderId)
  {
    FDatabasePlaylists->AddPlaylistEntry(PlaylistId, DetailId, OrderId);
  }
  void AppendPlaylistEntry(int PlaylistId, int DetailId, int OrderId)
  {
    AddPlaylistEntry(PlaylistId, DetailId, OrderId);
  }
  void AddContainerSelectionToPlaylist(int PlaylistId, const IQueueRowSource &Container) override
  {
    FDatabasePlaylists->AddContainerSelectionToPlaylist(PlaylistId, Container);
  }
  void AddPlayingTrackToPlaylist(int PlaylistId) override;
  void RemoveEntries(const TIntegerList &DetailIds, int PlaylistId) override
  {
    FDatabasePlaylists->RemovePlaylistEntries(DetailIds, PlaylistId);
  }
  void AddFilesToPlaylist(int PlaylistId, const QStringList &FilesAndFolders) override
  {
    FDatabasePlaylists->AddFilesToPlaylist(PlaylistId, FilesAndFolders);
  }
  void ShufflePlaylist(int PlaylistId) override { FDatabasePlaylists->ShufflePlaylist(PlaylistId); }
  TPLSStatistics GetPlaylistStatistics(int PlaylistId) override
  {
    return FDatabasePlaylists->GetPlaylistStatistics(PlaylistId);
  }
  QStringList GetPlaylistFiles(int PlaylistId) { return FDatabasePlaylists->GetPlaylistFiles(PlaylistId); }
  static TSqlCondition GetPlaylistExportSQL(int PlaylistId)
  {
    return TPLSDatabasePlaylists::GetPlaylistExportSQL(PlaylistId);
  }
  bool GetDetailFileName(int DetailId, QString &FileName) override
  {
    return FDatabasePlaylists->GetDetailFileName(DetailId, FileName);
  }
  void FillPlaylistFromSmartQuery(const TSqlCondition &Query, const TQueryLimiter &Limiter, bool ExtendedFormat,
                                  TPlaylistIOClass &Writer) override;
  void RefreshPlaylistList() override { FDatabasePlaylists->LoadPlaylists(); }

  // ---- The queue
  void ClearNowPlaying() override;
  void PlayCurrentEntry(bool Skip) override;
  void PlayEntryAt(int Index) override;
  void RefreshQueueFromDatabase() override;
  int EnqueueContainerFiles(const IQueueRowSource &Container, bool SelectedOnly, bool FromFocused,
                            const void *StartNode) override;
  int InsertContainerSelection(const IQueueRowSource &Container, int AfterIndex, bool StartAtActivated) override;
  void InsertContainerTracks(const IQueueRowSource &Container, int Index, bool AllRows);
  int EnqueueTrack(int DetailId, bool &Exists, bool Notify, bool InsertAfterCurrent) override;
  int InsertTracks(const TIntegerList &DetailIds, int AfterIndex) override;
  int InsertTrackAfter(int DetailId, int AfterIndex) override;
  int EnqueueFileWithInfo(const QString &FileName, const QString &Artist, const QString &Title, const QString &Subtitle,
                          const QString &Remix, int SongLength, quint8 Rating, int Bpm, const QString &Album,
                          const QString &AlbumSubtitle, const QString &Genre, bool Notify, bool InsertAfterCurrent);
  int AddFileEntry(const QString &FileName, const QString &Artist, bool InsertAfterCurrent, bool NotInDatabase,
                   const QString &Genre, const QString &SetSubtitle, const QString &Album, int BPM, int Rating,
                   int Length, const QString &Remixer, const QString &Subtitle, const QString &Title) override;
  int EnqueueAlbum(int AlbumId, int InsertIndex) override;
  int LoadPlaylistToNowPlaying(int PlaylistId, bool InsertAfterCurrent) override;
  int EnqueueStream(const QString &Address, const QString &Title, int InsertIndex) override;
  int EnqueueAudioFile(const QString &FileName, int InsertIndex) override;
  int EnqueueWebradio(int WebradioId) override;
  int EnqueueQueryResult(const TSqlCondition &Sql, const TQueryLimiter &Limiter, bool InsertAfterCurrent) override;
  int EnqueueTracksByQuery(const TSqlCondition &Text, int Count, bool IsCompleteQuery) override;
  void SetQueueGenre(const QString &FileName, const QString &Genre) { FQueue.SetGenreOfFile(FileName, Genre); }
  void SetQueueRating(const QString &FileName, quint8 Rating) { FQueue.SetRatingOfFile(FileName, Rating); }
  void RecordPlayedTrack() override;
  // Whether a play-history worker runs now.
  bool RecordingPlay() const { return FHistoryRunning > 0; }
  void SaveRecentPlaylist() override;
  void LoadRecentPlaylist();
  QString GetRecentPlaylistFileName() const;

  // A query's tracks through the limiter: into a playlist file writer (its entries replaced; the
  // title from the naming mask) or a list of files.
  void ExportQueryResult(const TSqlCondition &Sql, const TQueryLimiter &Limiter, const QString &NamingMask,
                         TPlaylistIOClass &PlaylistFile);
  void GetQueryResultFiles(const TSqlCondition &Sql, const TQueryLimiter &Limiter, QStringList &List);
  // A smart playlist's track condition and limiter; its files.
  void GetSmartPlaylistSQL(const QString &TemplateFile, TQueryLimiter &Limiter, TSqlCondition &Sql);
  void GetSmartPlaylistFiles(const QString &TemplateFile, QStringList &List);
  // Up to MaxCount random tracks whose files exist, appended (all of them in query order when
  // there are no more); the number added.
  int EnqueueRandomTracks(const TSqlCondition &Condition, int MaxCount, bool IsFullQuery);
  // A random album (MinAverageRating -1: any) or artist; -1 when there is none.
  int GetRandomAlbumId(int MinAverageRating);
  int GetRandomArtistId();

  // Path + "/" + file name of a track row; empty for a missing row.
  static QString TrackFileName(const QString &Path, const QString &Name);
  // The 72 columns of a whole track, in the order the limiter reads them by position.
  static const QString &FullTrackColumns();
  // The full track query with the fixed join and Condition.
  static TSqlCondition FullTrackQuery(const TSqlCondition &Condition);

private:
  TAdoConnection &connection();
  bool outsideMode() const;
  // After the current entry, or the explicit index + 1.
  int insertPosition(int AfterIndex) const;
  bool playerAccepts(const QString &FileName);
  void refuse(const QString &FileName);
  void notify(LumoraEvent::TEventCode Code);
  void putEntry(int Position, int DetailId, const QString &FileName, int SongLength, const QString &Artist,
                const QString &Title, quint8 Rating, int Bpm, const QString &Album, const QString &Genre);
  void putRow(int Position, const TInfoStruct &Record, const QString &FileName);
  // An entry of a row of the full track query; the index it got.
  int putFullTrackRow(int Position, const std::function<QVariant(int)> &Field, const QString &FileName);
  // The rows of the full track query for Condition, read once, and the positions of those the
  // limiter takes, in the order it takes them.
  std::vector<int> readLimitedRows(const TSqlCondition &Condition, const TQueryLimiter &Limiter,
                                   std::vector<QVariantList> &Rows);
  struct TTrack;
  bool readTrack(int DetailId, TTrack &Track);
  void historyFinished(QObject *Worker);

  TLumoraDataModule &FCollection;
  TLumoraSession &FSession;
  TPLSDataModuleHooks FHooks;
  THookSetRegistration FHooksAnnounced{QStringLiteral("TPLSDataModuleHooks"), FHooks};
  int FLastRecordedTrack = -1;
  int FHistoryRunning = 0;
  TNowPlayingList FQueue;
  std::mt19937 FRandom;
  std::unique_ptr<TPLSDatabasePlaylists> FDatabasePlaylists;
};
