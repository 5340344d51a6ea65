/*
 * Keeps decoded album thumbnails for painting and reads single stored pictures on a worker thread.
 * The cache is a list in order of insertion plus a hash of iterators into it; Add, Remove and
 * Clear must change both together with the count of good items. It takes no lock, so it belongs to
 * one thread.
 */
#include "browser/album/AlbumThumbnailCacheUnit.h"

#include "core/settings/DesktopGeometryUnit.h"
#include "core/journal/LoggerUnit.h"
#include "coregui/VXAClassHelperGuiUnit.h"

#include <algorithm>

void TLumoraImageCacheController::SetCapacity(int Count)
{
  FCapacity = qMax(Count, 0);
  Clear();
}

int TLumoraImageCacheController::DesktopTiles()
{
  const QRect desktop = GetDesktopGeometry().VirtualDesktop;
  // Whole tiles only: a 1920 x 1080 desktop gives 11 * 7 = 77.
  return (desktop.width() / 170) * (desktop.height() / 144);
}

void TLumoraImageCacheController::SetDesktopCapacity(int Count) { SetCapacity(std::max(Count, DesktopTiles())); }

void TLumoraImageCacheController::SetTileSize(int Size)
{
  if (Size != FTileSize) {
    FTileSize = Size;
    Clear();
  }
}

const TLumoraImageCacheController::TItem *TLumoraImageCacheController::Find(int AlbumID) const
{
  const auto found = FIndex.constFind(AlbumID);
  return found == FIndex.constEnd() ? nullptr : &*found.value();
}

const TLumoraImageCacheController::TItem *TLumoraImageCacheController::Add(int AlbumID, const QByteArray &Stream)
{
  // An album added again loses its old item first, so it is never listed twice and moves to the
  // newest place.
  Remove(AlbumID);
  TItem item;
  item.AlbumID = AlbumID;
  QImage decoded;
  if (Stream.isEmpty() || !decoded.loadFromData(Stream) || decoded.isNull()) {
    item.Failed = true;
  } else if (decoded.width() > FTileSize || decoded.height() > FTileSize) {
    TVXAClassHelperGui::StretchGraphicToBitmap(decoded, item.Picture, false, FTileSize, FTileSize, true, false);
    item.Picture = item.Picture.convertToFormat(QImage::Format_RGB888);
  } else {
    item.Picture = decoded.convertToFormat(QImage::Format_RGB888);
  }
  if (item.Failed)
    item.Picture = QImage();
  if (IsFull()) {
    // The oldest good item goes; failed items are small and keep their albums from being fetched.
    const auto victim = std::find_if(FItems.begin(), FItems.end(), [](const TItem &Item) { return !Item.Failed; });
    if (victim != FItems.end())
      Remove(victim->AlbumID);
  }
  if (!item.Failed)
    ++FLoaded;
  FItems.push_back(std::move(item));
  auto last = std::prev(FItems.end());
  // List iterators stay valid while other items come and go, which lets the index keep them.
  FIndex.insert(AlbumID, last);
  return &*last;
}

void TLumoraImageCacheController::Remove(int AlbumID)
{
  const auto found = FIndex.find(AlbumID);
  if (found == FIndex.end())
    return;
  if (!found.value()->Failed)
    --FLoaded;
  // The item goes before its index entry, because the entry holds the iterator needed here.
  FItems.erase(found.value());
  FIndex.erase(found);
}

void TLumoraImageCacheController::Clear()
{
  FItems.clear();
  FIndex.clear();
  FLoaded = 0;
}

void TLumoraGetSingleThumbnailThread::run()
{
  try {
    TAdoConnection connection(FInfo);
    connection.Open();
    // A cancel takes effect only before the query starts; the stream then stays empty and RowFound
    // false.
    if (!FCancelled) {
      const QVariant picture = connection.ExecuteScalar(FStatement, {FAlbumID});
      FRowFound = picture.isValid();
      FStream = picture.toByteArray();
    }
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Thumbnail %1: %2").arg(FAlbumID).arg(QString::fromLocal8Bit(Error.what())), llWarning);
    // A failed read ends like a missing row.
    FStream.clear();
    FRowFound = false;
  }
}
