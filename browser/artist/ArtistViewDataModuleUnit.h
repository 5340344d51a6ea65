#pragma once

// The one place through which the artist browser reads artists and artist pictures: the artist
// list of the last artist query, the decoded thumbnails (loaded one at a time in the background)
// and the stored pictures of tblArtists.

#include "browser/album/AlbumThumbnailCacheUnit.h"
#include "browser/artist/ArtistDBItemClassUnit.h"
#include "database/DatabaseSqlHelpers.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TAdoConnection;
class TAdoDataSet;
class TLumoraDataModule;

class TArtistViewDataModule : public QObject
{
  Q_OBJECT

public:
  enum TPictureResult { prStored, prKept, prRefused, prUnreadable, prFailed };

  // One release-type group of an artist, and one album of a group.
  struct TReleaseGroup
  {
    int ReleaseType = 0;
    int Count = 0;
  };
  struct TGroupAlbum
  {
    int AlbumID = 0;
    QString AlbumName;
    int TotalItems = 0;
  };

  TArtistViewDataModule();
  ~TArtistViewDataModule() override;

  // DBE "Thumbnail Quality" (0..100); unset: 40.
  std::function<int()> ThumbnailQuality;
  // Runs on the main thread after every finished thumbnail load (the browser repaints).
  std::function<void()> OnPictureLoaded;
  void SetOnPictureLoaded(std::function<void()> Handler) { OnPictureLoaded = std::move(Handler); }

  void SetCollection(TLumoraDataModule *Collection) { FCollection = Collection; }
  TLumoraDataModule *Collection() const { return FCollection; }

  // After the collection database changed: the list and the cached pictures belong to the old one.
  void AssignConnection();
  int ConnectionSerial() const { return FConnectionSerial; }
  // Capacity = max(Count, the tiles of 170 x 144 the desktop holds); empties the cache.
  void SetCacheCapacity(int Count);
  void SetThumbnailCacheMax(int Count) { SetCacheCapacity(Count); }
  int ThumbnailCacheMax() const { return FCache.Capacity(); }
  static int CacheCapacityFor(int Count, int DesktopWidth, int DesktopHeight);

  // ---- the artist list
  // The filter speaks of tracks, the artist list of artists: column names of the condition are
  // mapped to the artist rows; quoted texts and bound values are never touched.
  static TSqlCondition ArtistLevelCondition(const TSqlCondition &Filter);
  // The artist query for an artist-level condition (without WHERE).
  static TSqlCondition ArtistQuery(const TSqlCondition &Condition, bool UseSortOrder);
  void LoadArtists(const TSqlCondition &Condition);
  int Count() const { return int(FArtists.size()); }
  TArtistDBItem *Artist(int Index) const
  {
    return Index >= 0 && Index < Count() ? FArtists[size_t(Index)].get() : nullptr;
  }
  void AppendArtist(int ArtistID);
  void RefreshArtist(int ArtistID);
  static void FillArtistItem(const TAdoDataSet &Rows, TArtistDBItem &Item);
  int IndexOfArtist(int ArtistID) const;
  int IndexOfArtistName(const QString &Name) const; // any letter case; -1 when none

  // ---- the groups and albums of one artist (the tracks' release type decides both)
  std::vector<TReleaseGroup> LoadReleaseGroups(int ArtistID, const TSqlCondition &Filter);
  std::vector<TGroupAlbum> LoadGroupAlbums(int ArtistID, int ReleaseType, const TSqlCondition &Filter);
  // The track-list conditions of a focused artist, group and album; Filter is added when set.
  static TSqlCondition ArtistTracksCondition(int ArtistID, const TSqlCondition &Filter);
  static TSqlCondition GroupTracksCondition(int ArtistID, int ReleaseType, const TSqlCondition &Filter);
  static TSqlCondition AlbumTracksCondition(int ArtistID, int ReleaseType, int AlbumID, const TSqlCondition &Filter);
  // The track ids of a focused group and album in disc and track order, for playing them.
  static QString GroupTrackIdsQuery(int ArtistID, int ReleaseType);
  static QString AlbumTrackIdsQuery(int ArtistID, int AlbumID, int ReleaseType);

  // ---- thumbnails
  // nullptr while busy, for an artist without picture, or on a miss (which starts a load when
  // LoadIfMissing is set and no load runs).
  const TLumoraImageCacheController::TItem *GetCachedThumbnail(const TArtistDBItem &Item, bool LoadIfMissing);
  void StartThumbnailLoad(const TArtistDBItem &Item);
  bool ThumbnailLoadRunning() const { return FLoader != nullptr; }
  int ThumbnailLoadsStarted() const { return FLoadsStarted; }
  // Runs the event loop until a running load has ended; callers must tolerate events meanwhile.
  void WaitForThumbnailLoad();
  void InvalidateArtistPicture(int ArtistID);
  void ClearThumbnailCache() { FCache.Clear(); }
  void SetTileSize(int Size);
  TLumoraImageCacheController &Cache() { return FCache; }
  void SetBusy(bool Busy) { FBusy = Busy; }
  bool Busy() const { return FBusy; }
  // The stored picture at its own size; a null image when none.
  QImage LoadArtistPictureImage(int ArtistID);

  // ---- stored pictures
  // Makes the thumbnail of a picture file and stores it with the file as the artist's picture;
  // with Overwrite off an artist that has a picture keeps it. The cached thumbnail is dropped
  // in every case but a refusal, so that the tile reloads it.
  TPictureResult SetArtistPictureFromFile(const QString &FileName, int ArtistID, TArtistDBItem *Item, bool Overwrite);
  void RemoveArtistPicture(int ArtistID, TArtistDBItem *Item);
  // The stored form of an artist picture file: a JPEG fitted into 128 x 128, by the rules of
  // SetArtistPictureFromFile; empty for a file that is no readable picture or is too large.
  static QByteArray MakeArtistThumbnail(const QString &FileName, int Quality);
  // The text that tells the user why a picture was not stored; empty for prStored and prKept.
  static QString PictureResultText(TPictureResult Result, const QString &FileName);

private:
  void thumbnailLoadDone();
  TAdoConnection &connection() const;
  TArtistDBItem *itemOf(int ArtistID) const;
  std::unique_ptr<TArtistDBItem> readArtist(int ArtistID);

  TLumoraDataModule *FCollection = nullptr;
  std::vector<std::unique_ptr<TArtistDBItem>> FArtists;
  TLumoraImageCacheController FCache;
  TLumoraGetSingleThumbnailThread *FLoader = nullptr;
  bool FBusy = false;
  int FConnectionSerial = 0;
  int FLoadsStarted = 0;
};
