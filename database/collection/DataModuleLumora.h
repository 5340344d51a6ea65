#pragma once

// The data module of the collection database. Its jobs stand in a chain of classes, each with its
// own header, source and state, each deriving from the one below it:
// - TCollectionConnection (CollectionConnectionUnit.h): the connection and its life: opening the
//   configured database with its fall-backs, upgrading and verifying it, the engine's date
//   numbering, the SQL Server tools and the compaction at exit;
// - TCollectionVolumes (CollectionVolumesUnit.h): libraries, volumes, root paths and the folders
//   synchronised on their own;
// - TCollectionTracks (CollectionTracksUnit.h): track rows: finding, renaming, moving, deleting,
//   single values, sub-tracks and what the tag tools read and write;
// - TCollectionTrackValues (CollectionTrackValuesUnit.h): the values the commands write into track
//   rows (the Set...ForFiles setters) and the offline mode they follow;
// - TCollectionLookups (CollectionLookupsUnit.h): albums, artists, genres, stored pictures, the
//   summary counts and the purge of unused entries;
// - TCollectionLyricsCategories (CollectionLyricsCategoriesUnit.h): lyrics, categories, play
//   counters and play history;
// - TLumoraDataModule (this class): makes the chain, shuts the connection down when it goes, and
//   answers what the program's commands read and change of the tracks' folders and the playlists.
// Every caller reaches each job through TLumoraDataModule; new code belongs in the class that does
// its job.

#include "core/seams/HookSetUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/collection/CollectionLyricsCategoriesUnit.h"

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

class TLumoraDataModule : public TCollectionLyricsCategories
{
public:
  TLumoraDataModule(IDatabaseSettings &Settings, IDatabaseSession &Session, TDatabaseUiHooks Hooks = {});
  ~TLumoraDataModule();
  TLumoraDataModule(const TLumoraDataModule &) = delete;
  TLumoraDataModule &operator=(const TLumoraDataModule &) = delete;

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
};
