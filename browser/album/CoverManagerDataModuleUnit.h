#pragma once

// The thumbnails of a picture grid that lists albums of its own (the thumbnail browser): a cache
// of decoded pictures of the grid's size and one background loader, on the collection's
// connection. The album view data module keeps the album browser's pictures apart from these.

#include "browser/album/AlbumThumbnailCacheUnit.h"

#include <QObject>

#include <functional>
#include <optional>

class TAdoConnection;
class TLumoraDataModule;

class TCoverManagerDataModule : public QObject
{
  Q_OBJECT

public:
  using TItem = TLumoraImageCacheController::TItem;

  // The cache holds "ThumbnailCacheMax" thumbnails, or the desktop's tiles when they are more.
  explicit TCoverManagerDataModule(TLumoraDataModule *Collection = nullptr);
  ~TCoverManagerDataModule() override;

  void SetCollection(TLumoraDataModule *Collection);
  // After the collection database changed: a running load is dropped and the cache emptied.
  void ReconnectDataSets();

  void ClearThumbnailCache() { FCache.Clear(); }
  // The cached thumbnail or nullptr; a miss starts the background load only with LoadIfMissing
  // and while no load runs.
  const TItem *FindThumbnail(int AlbumID, bool LoadIfMissing);
  const TItem *GetThumbnail(int AlbumID) { return FindThumbnail(AlbumID, true); }
  void InvalidateThumbnail(int AlbumID) { FCache.Remove(AlbumID); }
  // Drops the album's thumbnail; a cache that holds a single item is emptied whatever it holds.
  void RemoveThumbnail(int AlbumID);
  // Reads the album's picture again at once (on the other database in second-database mode);
  // the loaded event is not fired. A failed read is journalled and leaves no item.
  void ReloadThumbnail(int AlbumID);
  // Ends a running load and waits for it; its picture is dropped and no event fires.
  void StopThumbnailLoad();
  // Thumbnails come from another database (the compare dialog's), at the picture size.
  void UseSecondDatabase(const TAdoConnectionInfo &Info);
  bool SecondDatabase() const { return FSecondDatabase; }
  // The larger of Count and the 170 x 144 tiles the desktop holds; empties the cache.
  void SetCacheCapacity(int Count);
  int CacheCapacity() const { return FCache.Capacity(); }
  // The picture size of the cached thumbnails; a change empties the cache.
  void SetTileSize(int Size);
  void SetOnThumbnailLoaded(std::function<void()> Handler) { FOnLoaded = std::move(Handler); }
  TLumoraImageCacheController &Cache() { return FCache; }

  bool ThumbnailLoadRunning() const { return FLoader != nullptr; }
  int ThumbnailLoadsStarted() const { return FLoadsStarted; }
  // Waits for a running load and takes its result (tests, and before a synchronous read).
  void WaitForThumbnailLoad();

private:
  void loadDone();
  TAdoConnection *connection() const;
  std::optional<TAdoConnectionInfo> loadConnection() const;

  TLumoraDataModule *FCollection = nullptr;
  TLumoraImageCacheController FCache;
  TLumoraGetSingleThumbnailThread *FLoader = nullptr;
  std::function<void()> FOnLoaded;
  int FLoadsStarted = 0;
  bool FSecondDatabase = false;
  TAdoConnectionInfo FSecondInfo;
};
