/*
 * Serves decoded album pictures by album id from a cache and fills misses with one background
 * thread at a time. FindThumbnail answers at once and may start the loader; its finished signal
 * comes back through loadDone, which stores the picture and calls the handler, so that the view
 * can ask again. A synchronous caller takes the same route through WaitForThumbnailLoad. Since the
 * cache knows albums by id alone, a change of database has to end the load and empty the cache.
 */
#include "browser/album/CoverManagerDataModuleUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"

#include <memory>

namespace CoverManagerDataModuleUnit_cpp {
const char kPictureOfAlbum[] = "SELECT tblAlbums.AlbumPicture FROM tblAlbums WHERE album_id=?";
}
using namespace CoverManagerDataModuleUnit_cpp;

TCoverManagerDataModule::TCoverManagerDataModule(TLumoraDataModule *Collection) : FCollection(Collection)
{
  SetCacheCapacity(L2Global() ? L2Global()->Settings().GetThumbnailCacheMax() : 50);
}

TCoverManagerDataModule::~TCoverManagerDataModule()
{
  // A QThread must not be destroyed while it runs, so the loader is cancelled and waited for
  // first. loadDone is not called here, hence no handler runs during destruction.
  if (FLoader) {
    FLoader->Cancel();
    FLoader->wait();
    delete FLoader;
  }
}

void TCoverManagerDataModule::SetCollection(TLumoraDataModule *Collection)
{
  FCollection = Collection;
  ReconnectDataSets();
}

TAdoConnection *TCoverManagerDataModule::connection() const
{
  return FCollection ? &FCollection->DBEConnection() : nullptr;
}

void TCoverManagerDataModule::ReconnectDataSets()
{
  if (FLoader) {
    FLoader->Cancel();
    // The wait ends in loadDone, which discards the cancelled loader without caching its picture.
    // Clearing comes afterwards, so nothing of the old database is left.
    WaitForThumbnailLoad();
  }
  FCache.Clear();
}

const TCoverManagerDataModule::TItem *TCoverManagerDataModule::FindThumbnail(int AlbumID, bool LoadIfMissing)
{
  if (const TItem *cached = FCache.Find(AlbumID))
    return cached;
  const std::optional<TAdoConnectionInfo> info = loadConnection();
  if (!LoadIfMissing || FLoader || !info)
    return nullptr;
  FLoader = new TLumoraGetSingleThumbnailThread(*info, AlbumID, QLatin1String(kPictureOfAlbum));
  // Queued, so loadDone runs in this object's thread and the cache is not touched from the loader.
  connect(FLoader, &QThread::finished, this, &TCoverManagerDataModule::loadDone, Qt::QueuedConnection);
  ++FLoadsStarted;
  FLoader->start();
  return nullptr;
}

void TCoverManagerDataModule::loadDone()
{
  // WaitForThumbnailLoad may have taken the result already; the queued signal then finds no
  // loader.
  if (!FLoader)
    return;
  std::unique_ptr<TLumoraGetSingleThumbnailThread> loader(FLoader);
  // Cleared before the handler runs, because FindThumbnail starts no load while FLoader is set.
  FLoader = nullptr;
  loader->wait();
  if (loader->Cancelled())
    return;
  // An album without a row adds nothing; the views are told all the same.
  if (loader->RowFound())
    FCache.Add(loader->AlbumID(), loader->Stream());
  if (FOnLoaded)
    FOnLoaded();
}

void TCoverManagerDataModule::WaitForThumbnailLoad()
{
  if (!FLoader)
    return;
  FLoader->wait();
  loadDone();
}

std::optional<TAdoConnectionInfo> TCoverManagerDataModule::loadConnection() const
{
  if (FSecondDatabase)
    return FSecondInfo;
  if (TAdoConnection *main = connection())
    return main->Info();
  return std::nullopt;
}

void TCoverManagerDataModule::RemoveThumbnail(int AlbumID)
{
  if (FCache.Count() == 1)
    FCache.Clear();
  else
    FCache.Remove(AlbumID);
}

void TCoverManagerDataModule::ReloadThumbnail(int AlbumID)
{
  // Only a load of this album would bring an outdated picture; a load of another album is
  // completed and cached by the wait.
  if (FLoader && FLoader->AlbumID() == AlbumID)
    FLoader->Cancel();
  WaitForThumbnailLoad();
  RemoveThumbnail(AlbumID);
  QVariant picture;
  try {
    if (FSecondDatabase) {
      TAdoConnection other(FSecondInfo);
      other.Open();
      picture = other.ExecuteScalar(QLatin1String(kPictureOfAlbum), {AlbumID});
    } else if (TAdoConnection *main = connection()) {
      picture = main->ExecuteScalar(QLatin1String(kPictureOfAlbum), {AlbumID});
    }
  } catch (const std::exception &Error) {
    // The views keep their placeholder; the next request reads it again.
    LogMessage(QStringLiteral("Thumbnail %1: %2").arg(AlbumID).arg(QString::fromLocal8Bit(Error.what())), llWarning);
  }
  // Without a connection, or after a failed read, the variant is still invalid and nothing is
  // cached.
  if (picture.isValid())
    FCache.Add(AlbumID, picture.toByteArray());
}

void TCoverManagerDataModule::StopThumbnailLoad()
{
  if (!FLoader)
    return;
  FLoader->Cancel();
  WaitForThumbnailLoad();
}

void TCoverManagerDataModule::UseSecondDatabase(const TAdoConnectionInfo &Info)
{
  StopThumbnailLoad();
  FSecondDatabase = true;
  FSecondInfo = Info;
  FSecondInfo.ReadOnly = true;
  FCache.Clear();
}

void TCoverManagerDataModule::SetCacheCapacity(int Count) { FCache.SetDesktopCapacity(Count); }

void TCoverManagerDataModule::SetTileSize(int Size) { FCache.SetTileSize(Size); }
