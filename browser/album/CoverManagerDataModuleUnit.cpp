#include "browser/album/CoverManagerDataModuleUnit.h"

#include "core/LoggerUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"

#include <memory>

namespace CoverManagerDataModuleUnit_cpp {
const char kPictureOfAlbum[] = "SELECT tblAlbums.AlbumPicture FROM tblAlbums WHERE album_id=?";
}
using namespace CoverManagerDataModuleUnit_cpp;

TCoverManagerDataModule::TCoverManagerDataModule(TLumoraDataModule *Collection) : FCollection(Collection) {}

TCoverManagerDataModule::~TCoverManagerDataModule()
{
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

TAdoConnection *TCoverManagerDataModule::connection() const { return FCollection ? &FCollection->DBEConnection() : nullptr; }

void TCoverManagerDataModule::ReconnectDataSets()
{
  if (FLoader) {
    FLoader->Cancel();
    WaitForThumbnailLoad();
  }
  FCache.Clear();
}

const TCoverManagerDataModule::TItem *TCoverManagerDataModule::FindThumbnail(int AlbumID, bool LoadIfMissing)
{
  if (const TItem *cached = FCache.Find(AlbumID))
    return cached;
  TAdoConnection *main = connection();
  if (!LoadIfMissing || FLoader || !main)
    return nullptr;
  FLoader = new TLumoraGetSingleThumbnailThread(main->Info(), AlbumID, QLatin1String(kPictureOfAlbum));
  connect(FLoader, &QThread::finished, this, &TCoverManagerDataModule::loadDone, Qt::QueuedConnection);
  ++FLoadsStarted;
  FLoader->start();
  return nullptr;
}

void TCoverManagerDataModule::loadDone()
{
  if (!FLoader)
    return;
  std::unique_ptr<TLumoraGetSingleThumbnailThread> loader(FLoader);
  FLoader = nullptr;
  loader->wait();
  if (loader->Cancelled())
    return;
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

void TCoverManagerDataModule::ReloadThumbnail(int AlbumID)
{
  if (FLoader && FLoader->AlbumID() == AlbumID)
    FLoader->Cancel();
  WaitForThumbnailLoad();
  FCache.Remove(AlbumID);
  TAdoConnection *main = connection();
  if (!main)
    return;
  try {
    FCache.Add(AlbumID, main->ExecuteScalar(QLatin1String(kPictureOfAlbum), {AlbumID}).toByteArray());
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Thumbnail %1: %2").arg(AlbumID).arg(QString::fromLocal8Bit(Error.what())), llWarning);
  }
}

void TCoverManagerDataModule::SetCacheCapacity(int Count) { FCache.SetDesktopCapacity(Count); }

void TCoverManagerDataModule::SetTileSize(int Size) { FCache.SetTileSize(Size); }
