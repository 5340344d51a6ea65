#pragma once

// The playlists, their entries and folders' contents, and the web-radio channels of the
// collection database, with the system playlist that mirrors the play queue. The playlist data
// module owns one and answers its playlist calls through it; main thread only.

#include "viewkit/PLSDataModuleUnit.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <random>
#include <vector>

class TAdoConnection;
class TIntegerList;
class TLumoraDataModule;
class TLumoraSession;
struct TPLSDataModuleHooks;

class TPLSDatabasePlaylists
{
public:
  // Hooks and Random are the module's own, which outlive this.
  TPLSDatabasePlaylists(TLumoraDataModule &Collection, TLumoraSession &Session, const TPLSDataModuleHooks &Hooks,
                        std::mt19937 &Random);
  TPLSDatabasePlaylists(const TPLSDatabasePlaylists &) = delete;
  TPLSDatabasePlaylists &operator=(const TPLSDatabasePlaylists &) = delete;

  // The system playlist ("Now Playing"), made when the database has none.
  void EnsureNowPlayingPlaylist();
  int NowPlayingPlaylistId() const { return FNowPlayingPlaylistId; }

  int CreatePlaylist(const QString &Name, const QString &Comment, int FolderId, const QString &Picture);
  void UpdatePlaylist(int Id, const QString &Name, const QString &Comment, const QString &Picture);
  void DeletePlaylist(int Id);
  std::unique_ptr<TPlaylistItem> GetPlaylist(int Id);
  void LoadPlaylists();
  const std::vector<TPlaylistItem> &Playlists() const { return FPlaylists; }
  QString GetPlaylistNames();
  QString GetUniquePlaylistName(const QString &Name);
  int CreateWebradio(const QString &Address, const QString &Title, int FolderId);
  void UpdateWebradio(int Id, const QString &Address, const QString &Title);
  void DeleteWebradio(int Id);
  std::unique_ptr<TPlaylistItem> GetWebradio(int Id);
  int GetNextOrderId(int PlaylistId);
  void AddPlaylistEntry(int PlaylistId, int DetailId, int OrderId);
  void AddContainerSelectionToPlaylist(int PlaylistId, const IQueueRowSource &Container);
  void RemovePlaylistEntries(const TIntegerList &DetailIds, int PlaylistId);
  void AddFilesToPlaylist(int PlaylistId, const QStringList &FilesAndFolders);
  void ShufflePlaylist(int PlaylistId);
  TPLSStatistics GetPlaylistStatistics(int PlaylistId);
  QStringList GetPlaylistFiles(int PlaylistId);
  // The tracks of a playlist in its order, with the columns a playlist file is written from.
  static TSqlCondition GetPlaylistExportSQL(int PlaylistId);
  QString GetTrackFileName(int DetailId);
  bool GetDetailFileName(int DetailId, QString &FileName);

private:
  TAdoConnection &connection();

  TLumoraDataModule &FCollection;
  TLumoraSession &FSession;
  const TPLSDataModuleHooks &FHooks;
  std::mt19937 &FRandom;
  int FNowPlayingPlaylistId = -1;
  std::vector<TPlaylistItem> FPlaylists;
};
