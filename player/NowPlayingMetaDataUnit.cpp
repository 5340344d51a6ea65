#include "player/NowPlayingMetaDataUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/EventCodes.h"
#include "database/DatabaseEnvironment.h"
#include "database/ManagementSql.h"
#include "database/collection/DataModuleLumora.h"
#include "database/connection/DatabaseCommandHelperUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "infobrowser/NowPlayingInfoWorkerThreadUnit.h"
#include "platform/AdoConnection.h"
#include "player/AbstractPlayerUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <atomic>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "player/NowPlayingMetaDataHelpers.h"

namespace nowplayingmeta {

// The program's own answers: the current player, the play queue, the session and the collection
// the main window hands over.
class TProgramHost : public INowPlayingHost
{
public:
  TAbstractPlayer *Player() override
  {
    TL2Global *global = L2Global();
    return global ? dynamic_cast<TAbstractPlayer *>(global->GetPlayer()) : nullptr;
  }
  void QueuePosition(int &Index, int &Count) override
  {
    Index = -1;
    Count = 0;
    TPLSDataModule *queue = GetPLSDataModule();
    if (queue) {
      Index = queue->GetNowPlayingList().GetCurrentIndex();
      Count = queue->GetNowPlayingList().GetCount();
    }
    // The outside player's position counts only while its list is the queue.
    if (TLumoraSession *session = TLumoraSession::GetSession(); session && OutsidePlayerMode(*session))
      Index = session->WinampPlayPosition();
  }
  int QueueCurrentDetailId() override
  {
    TPLSDataModule *queue = GetPLSDataModule();
    return queue ? queue->GetNowPlayingList().GetCurrentDetailId() : -1;
  }
  int DetailIdByFileName(const QString &FileName) override
  {
    TLumoraDataModule *collection = FCollection.load();
    return collection ? collection->GetDetailIdByFileName(FileName) : -1;
  }
  void SetReplayGain(double Factor) override
  {
    if (TL2Global *global = L2Global())
      global->SetReplayGain(Factor);
  }
  QString TemplateFolder() override
  {
    TL2Global *global = L2Global();
    if (!global)
      return QString();
    QString name = global->Settings().GetNowPlayingTemplate();
    // A template is a folder of the template root: a name that would leave it is not one.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name == QLatin1String("."))
      name = QStringLiteral("Default");
    return global->GetNowPlayingTemplateFolder() + name + QLatin1Char('/');
  }
  QString TempFolder() override
  {
    TL2Global *global = L2Global();
    QString folder = global ? global->GetTempFolder() : QString();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
      folder += QLatin1Char('/');
    return folder;
  }
  QString Charset() override
  {
    TLumoraSession *session = TLumoraSession::GetSession();
    const QString charset = session ? session->CharSet() : QString();
    return charset.isEmpty() ? QStringLiteral("ISO-8859-1") : charset;
  }
  bool WMASupported() override
  {
    TL2Global *global = L2Global();
    return global && global->IsWMASupported();
  }
  QString StreamTitle() override
  {
    TLumoraSession *session = TLumoraSession::GetSession();
    return session ? session->StreamTitle() : QString();
  }
  std::unique_ptr<TAdoConnection> OpenConnection() override
  {
    const IDatabaseSession *session = FSession.load();
    return session ? TDatabaseCommandHelper::CreateConnection(*session) : nullptr;
  }
  int AlbumOfTrack(int DetailId, QString &PictureFile) override
  {
    PictureFile.clear();
    TManagementDataModule *management = FManagement.load();
    return management && DetailId >= 0 ? management->GetAlbumPictureOfTrack(DetailId, PictureFile) : -1;
  }
  const IDatabaseSession *DatabaseSession() override { return FSession.load(); }
  void NowPlayingInfoReady() override
  {
    NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evNowPlayingInfoReady, -1, nullptr);
  }

  std::atomic<const IDatabaseSession *> FSession{nullptr};
  std::atomic<TLumoraDataModule *> FCollection{nullptr};
  std::atomic<TManagementDataModule *> FManagement{nullptr};
};

// The track id of a file on the given connection; -1 when it has none.
int detailIdOn(TAdoConnection &Connection, const QString &FileName)
{
  const auto [folder, name] = ManagementSql::SplitFileName(FileName);
  const QVariant id = Connection.ExecuteScalar(
      QStringLiteral("SELECT detail_id FROM tblDetail WHERE path=? AND filename=?"), {folder, name});
  return id.isValid() && !id.isNull() ? id.toInt() : -1;
}

} // namespace nowplayingmeta

using namespace nowplayingmeta;

// ============================================================================ the manager

TNowPlayingMetaDataManager::TNowPlayingMetaDataManager()
    : FAudioFile(std::make_unique<TVXAAudioFile>()), FOwnHost(std::make_unique<TProgramHost>())
{
  qRegisterMetaType<TMetaDataCacheResult>();
  FHost = FOwnHost.get();
}

TNowPlayingMetaDataManager::~TNowPlayingMetaDataManager()
{
  if (FWorker) {
    FStopRequest = true;
    FWorker->RequestStop();
    FWorker->disconnect(this);
    FWorker->wait();
    delete FWorker.data();
  }
  for (const QPointer<QThread> &thread : std::as_const(FCacheThreads))
    if (thread) {
      thread->disconnect(this);
      thread->wait();
      delete thread.data();
    }
  if (!FCoverFile.isEmpty())
    QFile::remove(FCoverFile);
}

void TNowPlayingMetaDataManager::SetHost(INowPlayingHost *Host) { FHost = Host ? Host : FOwnHost.get(); }

INowPlayingHost &TNowPlayingMetaDataManager::Host() const { return *FHost; }

void TNowPlayingMetaDataManager::SetDatabase(const IDatabaseSession *Session, TLumoraDataModule *Collection,
                                             TManagementDataModule *Management)
{
  auto *own = static_cast<TProgramHost *>(FOwnHost.get());
  own->FSession.store(Session);
  own->FCollection.store(Collection);
  own->FManagement.store(Management);
}

// ---------------------------------------------------------------------------- track change

void TNowPlayingMetaDataManager::UpdateNowPlayingMetaData()
{
  LogMessage(QStringLiteral("[UpdateNowPlayingMetaData]"), llInfo, true);
  TAbstractPlayer *player = FHost->Player();
  const QString file = player ? player->GetFileName() : QString();
  // The queue ran out: the pane says nothing plays, as the strip does.
  if (file.isEmpty()) {
    RenderEmptyPage();
    return;
  }
  FCacheThreads.removeAll(nullptr);
  // A track change told twice: the read that runs already serves both.
  for (const QPointer<QThread> &running : std::as_const(FCacheThreads))
    if (auto *cache = qobject_cast<TMetaDataCacheThread *>(running.data());
        cache && cache->FileName() == file && !cache->isFinished())
      return;
  auto *thread = new TMetaDataCacheThread(*this, file, FHost->QueueCurrentDetailId(), FHost->WMASupported(),
                                          FHost->TemplateFolder());
  FCacheThreads << thread;
  connect(thread, &TMetaDataCacheThread::Done, this, &TNowPlayingMetaDataManager::cacheThreadDone);
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
}

void TNowPlayingMetaDataManager::cacheThreadDone(const TMetaDataCacheResult &Result)
{
  LogMessage(QStringLiteral("[OnMetaDataCachedAndReady]"), llInfo, true);
  TAbstractPlayer *player = FHost->Player();
  // The player has moved on: this read is of no use any more.
  if (!player || player->GetFileName() != Result.FileName) {
    if (!Result.CoverFile.isEmpty())
      QFile::remove(Result.CoverFile);
    return;
  }
  if (!Result.IsStream)
    FinishTrack(Result.Data);
  {
    QMutexLocker lock(&FLock);
    FPictureFile = Result.PictureFile;
    if (FCoverFile != Result.CoverFile && !FCoverFile.isEmpty())
      QFile::remove(FCoverFile);
    FCoverFile = Result.CoverFile;
  }
  emit TrackReady(Result);
  PublishNowPlaying(false);
  if (!Result.IsStream)
    RefreshNowPlayingInfo();
}

void TNowPlayingMetaDataManager::WaitForWorkers()
{
  if (FWorker) {
    FStopRequest = true;
    FWorker->RequestStop();
    FWorker->wait();
  }
  for (const QPointer<QThread> &thread : std::as_const(FCacheThreads))
    if (thread)
      thread->wait();
}

// ---------------------------------------------------------------------------- the desktop

QVariantMap TNowPlayingMetaDataManager::MprisMetadata() const
{
  TAbstractPlayer *player = FHost->Player();
  if (!player || player->GetFileName().isEmpty())
    return {};
  QString artist, title, album;
  GetArtist(artist);
  GetTitle(title);
  GetAlbum(album);
  if (player->IsStream())
    title = FHost->StreamTitle();
  const TNowPlayingData data = Data();
  QVariantMap map;
  map.insert(QStringLiteral("mpris:trackid"), data.DetailId >= 0
                                                  ? QStringLiteral("/org/lumorastudio/track/%1").arg(data.DetailId)
                                                  : QStringLiteral("/org/lumorastudio/track/none"));
  map.insert(QStringLiteral("xesam:title"), title.isEmpty() ? QFileInfo(player->GetFileName()).fileName() : title);
  if (!artist.isEmpty())
    map.insert(QStringLiteral("xesam:artist"), QStringList{artist});
  if (!album.isEmpty())
    map.insert(QStringLiteral("xesam:album"), album);
  map.insert(QStringLiteral("mpris:length"), qlonglong(GetLength()) * 1000000);
  QString picture = PictureFile();
  if (picture.isEmpty() || !QFileInfo(picture).isFile()) {
    QMutexLocker lock(&FLock);
    picture = FCoverFile;
  }
  if (!picture.isEmpty() && QFileInfo(picture).isFile())
    map.insert(QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(picture).toString());
  return map;
}

void TNowPlayingMetaDataManager::PublishNowPlaying(bool Clear)
{
  if (!FPublisher)
    return;
  const QVariantMap metadata = Clear ? QVariantMap() : MprisMetadata();
  FPublishedLength = metadata.isEmpty() ? -1 : metadata.value(QStringLiteral("mpris:length")).toLongLong();
  FPublisher(metadata);
}

void TNowPlayingMetaDataManager::PublishLengthChange()
{
  if (!FPublisher || FPublishedLength < 0)
    return;
  if (qlonglong(GetLength()) * 1000000 != FPublishedLength)
    PublishNowPlaying(false);
}

void TNowPlayingMetaDataManager::SetPublisher(std::function<void(const QVariantMap &Metadata)> Publisher)
{
  FPublisher = std::move(Publisher);
}

TNowPlayingMetaDataManager &GetNowPlayingMetaDataManager()
{
  static TNowPlayingMetaDataManager manager;
  return manager;
}

// ============================================================================ the background read

TMetaDataCacheThread::TMetaDataCacheThread(TNowPlayingMetaDataManager &Manager, const QString &FileName,
                                           int QueueDetailId, bool WMASupported, const QString &TemplateFolder)
    : FManager(Manager), FFileName(FileName), FQueueDetailId(QueueDetailId), FWMASupported(WMASupported),
      FTemplateFolder(TemplateFolder)
{}

TMetaDataCacheThread::~TMetaDataCacheThread() { wait(); }

void TMetaDataCacheThread::run()
{
  TMetaDataCacheResult result;
  result.FileName = FFileName;
  if (TVXAClassHelper::IsStreamURL(FFileName)) {
    result.IsStream = true;
    emit Done(result);
    return;
  }
  try {
    TVXAAudioFile audio;
    const bool exists = QFileInfo(FFileName).isFile();
    if (exists)
      audio.LoadFromFile(FFileName, TLoadMode::Replace);
    result.Data =
        FManager.ReadTrack(FFileName, exists ? &audio : nullptr, FQueueDetailId, FWMASupported, FTemplateFolder);
    if (std::unique_ptr<TAdoConnection> connection = FManager.Host().OpenConnection()) {
      const int detail = detailIdOn(*connection, FFileName);
      connection.reset();
      if (detail >= 0)
        result.AlbumId = FManager.Host().AlbumOfTrack(detail, result.PictureFile);
    }
    // A cover kept in the tags only has no file the desktop could show. Each read saves it under
    // a name of its own: covers without a description all get the same name, and a read that the
    // next track overtook removes its file, which must never be the one the desktop was given.
    if (exists && (result.PictureFile.isEmpty() || !QFileInfo(result.PictureFile).isFile()))
      result.CoverFile = audio.SaveCoverToTempFile(
          QStringLiteral("nowplaying-%1-").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("The tags of %1 could not be read: %2").arg(FFileName, QString::fromUtf8(e.what())),
               llWarning);
    if (result.Data.FileName.isEmpty()) {
      result.Data.FileName = FFileName;
      result.Data.XSLFile = FTemplateFolder + QStringLiteral("ear.xsl");
    }
  }
  emit Done(result);
}
