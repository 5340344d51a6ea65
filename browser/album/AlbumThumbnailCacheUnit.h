#pragma once

// The decoded album thumbnails the album views paint, and the loader that fetches one missing
// thumbnail at a time from the collection on its own connection.

#include "platform/AdoConnection.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QThread>

#include <atomic>
#include <list>

class TLumoraImageCacheController
{
public:
  struct TItem
  {
    int AlbumID = 0;
    QImage Picture; // fitted into the tile size; null when Failed
    bool Failed = false;
  };

  // The most good (not failed) items; 100 until set; setting it empties the cache. A capacity of
  // 0 still keeps the item added last.
  void SetCapacity(int Count);
  int Capacity() const { return FCapacity; }
  // The larger of Count and the 170 x 144 tiles the whole virtual desktop holds; empties the cache.
  void SetDesktopCapacity(int Count);
  static int DesktopTiles();
  // Another size empties the cache: its pictures are of the old size.
  void SetTileSize(int Size);
  int TileSize() const { return FTileSize; }
  // nullptr when the album is not cached.
  const TItem *Find(int AlbumID) const;
  // Decodes the stored JPEG: a picture larger than the tile size is fitted onto a tile-sized
  // canvas of the window colour, a smaller one kept at its size; an empty or undecodable stream
  // gives a failed item, so that the album is not fetched again. When the good items fill the
  // cache the oldest good one goes first; failed items are never evicted and take no room.
  const TItem *Add(int AlbumID, const QByteArray &Stream);
  void Remove(int AlbumID);
  void Clear();
  // Every item, failed ones included.
  int Count() const { return int(FItems.size()); }
  int LoadedCount() const { return FLoaded; }
  bool IsFull() const { return FLoaded >= FCapacity; }

private:
  std::list<TItem> FItems; // oldest first
  QHash<int, std::list<TItem>::iterator> FIndex;
  int FCapacity = 100;
  int FTileSize = 96;
  int FLoaded = 0;
};

// Reads one stored picture on a connection of its own: an album's, or the row of the Statement
// (one blob column, one bound id) given for another table.
class TLumoraGetSingleThumbnailThread : public QThread
{
  Q_OBJECT

public:
  TLumoraGetSingleThumbnailThread(
      const TAdoConnectionInfo &Info, int AlbumID,
      const QString &Statement = QStringLiteral("SELECT tblAlbums.AlbumPicture FROM tblAlbums WHERE album_id=?"))
      : FInfo(Info), FAlbumID(AlbumID), FStatement(Statement)
  {}
  int AlbumID() const { return FAlbumID; }
  // Valid after the thread has finished.
  const QByteArray &Stream() const { return FStream; }
  // False when the album has no row (or the read failed).
  bool RowFound() const { return FRowFound; }
  void Cancel() { FCancelled = true; }
  bool Cancelled() const { return FCancelled; }

protected:
  void run() override;

private:
  TAdoConnectionInfo FInfo;
  int FAlbumID;
  QString FStatement;
  QByteArray FStream;
  bool FRowFound = false;
  std::atomic<bool> FCancelled{false};
};
