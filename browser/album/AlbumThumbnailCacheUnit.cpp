#include "browser/album/AlbumThumbnailCacheUnit.h"

#include "core/LoggerUnit.h"
#include "coregui/VXAClassHelperGuiUnit.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

void TLumoraImageCacheController::SetCapacity(int Count)
{
  FCapacity = qMax(Count, 1);
  Clear();
}

void TLumoraImageCacheController::SetDesktopCapacity(int Count)
{
  int tiles = 0;
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->availableGeometry();
    tiles = (desktop.width() / 170) * (desktop.height() / 144);
  }
  SetCapacity(std::max(Count, tiles));
}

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
  Remove(AlbumID);
  TItem item;
  item.AlbumID = AlbumID;
  QImage decoded;
  if (Stream.isEmpty() || !decoded.loadFromData(Stream) || decoded.isNull()) {
    item.Failed = true;
  } else if (decoded.width() > FTileSize || decoded.height() > FTileSize) {
    TVXAClassHelperGui::StretchGraphicToBitmap(decoded, item.Picture, false, FTileSize, FTileSize, true, false);
  } else {
    item.Picture = decoded.convertToFormat(QImage::Format_RGB32);
  }
  if (int(FItems.size()) >= FCapacity) {
    // The oldest good item goes; failed items are small and keep their albums from being fetched.
    auto victim = std::find_if(FItems.begin(), FItems.end(), [](const TItem &Item) { return !Item.Failed; });
    if (victim == FItems.end())
      victim = FItems.begin();
    FIndex.remove(victim->AlbumID);
    FItems.erase(victim);
  }
  FItems.push_back(std::move(item));
  auto last = std::prev(FItems.end());
  FIndex.insert(AlbumID, last);
  return &*last;
}

void TLumoraImageCacheController::Remove(int AlbumID)
{
  const auto found = FIndex.find(AlbumID);
  if (found == FIndex.end())
    return;
  FItems.erase(found.value());
  FIndex.erase(found);
}

void TLumoraImageCacheController::Clear()
{
  FItems.clear();
  FIndex.clear();
}

void TLumoraGetSingleThumbnailThread::run()
{
  try {
    TAdoConnection connection(FInfo);
    connection.Open();
    if (!FCancelled)
      FStream = connection.ExecuteScalar(FStatement, {FAlbumID})
                  .toByteArray();
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Thumbnail %1: %2").arg(FAlbumID).arg(QString::fromLocal8Bit(Error.what())), llWarning);
    FStream.clear();
  }
}
