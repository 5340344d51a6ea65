/*
 * Keeps the playing track's metadata in one record, FData, and turns it into display texts,
 * desktop metadata and an HTML page. A track change enters at UpdateNowPlayingMetaData, which
 * starts a thread to read tags or the collection row; its Done signal leads to cacheThreadDone,
 * which drops outdated reads, stores the rest through FinishTrack, publishes them and starts the
 * page worker. When that worker ends, infoWorkerDone takes over its page and announces it. FLock
 * guards FData and the state shared with it, and is released before calls that take it again.
 * Player, queue, settings and database are reached through FHost, which is a TProgramHost unless
 * SetHost gives another.
 */
#include "player/NowPlayingMetaDataUnit.h"

#include "audiofile/base/VXAAbstractFileUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/EventCodes.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/ManagementSql.h"
#include "database/collection/DataModuleLumora.h"
#include "database/connection/DatabaseCommandHelperUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "infobrowser/EARRenderClassUnit.h"
#include "infobrowser/pages/NowPlayingInfoWorkerThreadUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "player/base/AbstractPlayerUnit.h"
#include "tags/VXAAudioFileAbstractTagTypesUnit.h"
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

namespace nowplayingmeta {

// The texts of an unknown track, the columns of a track's row, the conversions of its fields and
// the write of a page file another may hold locked.

inline const QString kUnknownArtist = QStringLiteral("Unknown Artist");
inline const QString kUnknownTitle = QStringLiteral("Unknown Title");
inline const QString kUnknownAlbum = QStringLiteral("Unknown Album");

// The columns of a track's row, in the order the fields take them.
inline const QString kRowColumns = QStringLiteral(
    "SELECT tblDetail.artist, tblDetail.title, tblDetail.subtitle, tblDetail.remix, tblDetail.album, "
    "tblDetail.AlbumSubtitle, "
    "tblDetail.relyear, tblDetail.recyear, tblDetail.rating, tblDetail.Quality, tblDetail.releasetype, "
    "tblDetail.total_cds, "
    "tblDetail.publisher, tblDetail.total_tracks, tblDetail.current_track, tblDetail.songlength, tblDetail.genre, "
    "tblDetail.Obscure, tblDetail.comment, tblDetail.bitrate, tblDetail.vbr_cbr FROM tblDetail ");

// The stored byte is first converted to a rating and then to its caption. obscureCaption(0)
// doubles as the comparison value for "nothing to show" in GetInfoText.
inline QString obscureCaption(quint8 Obscure)
{
  return TObscureTypeFields::GetObscureText(TVXAClassHelper::ByteToRating(Obscure));
}

// Dates without a year become -1, the same mark for unknown that emptyFields and the database
// reads use.
inline int yearOf(const TTagDateTime &Date) { return Date.Year > 0 ? Date.Year : -1; }

inline int intOf(const QVariant &Value, int Default)
{
  // Null is tested apart from the conversion, because a typed null can convert to 0 and report
  // success. A null or the text "abc" gives Default; a stored 0 stays 0.
  bool ok = false;
  const int number = Value.toInt(&ok);
  return Value.isNull() || !ok ? Default : number;
}

// The fields of a file that does not exist (or of nothing at all).
inline void emptyFields(TNowPlayingData &Data)
{
  // A default record is built just to take its gain factor, so the neutral value is defined in one
  // place.
  const TNowPlayingData empty;
  // The file, style sheet, page and document names are deliberately not touched, since callers
  // still need them for the empty page. Unknown numbers become -1, while rating, bit rate and
  // length become 0.
  Data.Comment = Data.FormatText = Data.QualityCaption = Data.PopularityCaption = Data.Subtracks = QString();
  Data.Artist = Data.Title = Data.Subtitle = Data.Remixer = Data.Album = Data.AlbumSubtitle = Data.Genre = QString();
  Data.Publisher = Data.FormatName = Data.Composer = Data.Lyricist = Data.Conductor = QString();
  Data.ProducedNotice = Data.Copyright = Data.Lyrics = QString();
  Data.ReleaseYear = Data.RecordingYear = Data.TotalDiscs = Data.TotalTracks = Data.TrackNumber = -1;
  Data.Rating = 0;
  Data.Bitrate = 0;
  Data.VBR = false;
  Data.ReleaseType = 0;
  Data.Length = 0;
  Data.DetailId = -1;
  Data.GainFactor = empty.GainFactor;
  // FinishTrack reads this flag to leave the replay gain alone and to write an empty document.
  Data.Missing = true;
}

// Writes Text into FileName unless another holds a lock on it (the page view reading it) or it
// cannot be created.
inline bool writeUnlessLocked(const QString &FileName, const QByteArray &Text)
{
  const QByteArray path = QFile::encodeName(FileName);
  // O_TRUNC is absent because it would empty the file before the lock is obtained, under the eyes
  // of a reader. O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link,
  // and 0600 gives a new file to its owner alone.
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return false;
  bool written = false;
  // LOCK_NB makes a held lock fail at once instead of blocking the caller. The old content is cut
  // off only after the lock is obtained.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ftruncate(fd, 0) == 0) {
    qint64 done = 0;
    while (done < Text.size()) {
      // A write may accept fewer bytes than asked, so the loop goes on from what is done: of 60
      // bytes, 40 may go first and then 20. A result of 0 or below ends it.
      const ssize_t n = ::write(fd, Text.constData() + done, size_t(Text.size() - done));
      if (n <= 0)
        break;
      done += n;
    }
    // Success means that all bytes went out; an empty Text counts as written, 0 being equal to 0.
    // Closing the descriptor afterwards also releases the lock.
    written = done == Text.size();
  }
  ::close(fd);
  return written;
}

// The program's own answers: the current player, the play queue, the session and the collection
// the main window hands over.
class TProgramHost : public INowPlayingHost
{
public:
  TAbstractPlayer *Player() override
  {
    TL2Global *global = L2Global();
    // The cast yields null when the global player is of another type, so callers have one null
    // test for "no player".
    return global ? dynamic_cast<TAbstractPlayer *>(global->GetPlayer()) : nullptr;
  }
  void QueuePosition(int &Index, int &Count) override
  {
    // The defaults hold when there is no queue, and queuePrefix turns them into "0/0. ".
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
    // The pointer is loaded once into a local, so a SetDatabase call between the test and the use
    // cannot turn it into null.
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
    // The trailing slash is part of the contract: callers append names such as "ear.xsl" directly.
    return global->GetNowPlayingTemplateFolder() + name + QLatin1Char('/');
  }
  QString TempFolder() override
  {
    TL2Global *global = L2Global();
    QString folder = global ? global->GetTempFolder() : QString();
    // An empty folder stays empty, because adding the slash would turn it into the root directory.
    // Otherwise the result ends with a slash, as the callers that append names expect.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
      folder += QLatin1Char('/');
    return folder;
  }
  QString Charset() override
  {
    TLumoraSession *session = TLumoraSession::GetSession();
    const QString charset = session ? session->CharSet() : QString();
    // This name also goes into the XML header of the empty document, so it must never be empty.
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
    // Each call asks for a connection of its own, which the caller owns and closes by dropping it.
    // Null means that no database session was set: readDatabaseRow then throws, while the cache
    // thread skips the album lookup.
    const IDatabaseSession *session = FSession.load();
    return session ? TDatabaseCommandHelper::CreateConnection(*session) : nullptr;
  }
  int AlbumOfTrack(int DetailId, QString &PictureFile) override
  {
    // Cleared first, so that a caller reusing its string does not take an earlier track's picture
    // for this one. The result is the album's id, or -1 without a collection or track.
    PictureFile.clear();
    TManagementDataModule *management = FManagement.load();
    return management && DetailId >= 0 ? management->GetAlbumPictureOfTrack(DetailId, PictureFile) : -1;
  }
  const IDatabaseSession *DatabaseSession() override { return FSession.load(); }
  void NowPlayingInfoReady() override
  {
    NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evNowPlayingInfoReady, -1, nullptr);
  }

  // Atomic because SetDatabase stores these pointers while background threads may load them. They
  // are not owned here, so the objects must outlive their use by the host and by running threads.
  std::atomic<const IDatabaseSession *> FSession{nullptr};
  std::atomic<TLumoraDataModule *> FCollection{nullptr};
  std::atomic<TManagementDataModule *> FManagement{nullptr};
};

// The track id of a file on the given connection; -1 when it has none.
int detailIdOn(TAdoConnection &Connection, const QString &FileName)
{
  // The table keeps folder and name in separate columns, so the path is split the same way before
  // both parts are bound as parameters.
  const auto [folder, name] = ManagementSql::SplitFileName(FileName);
  const QVariant id = Connection.ExecuteScalar(
      QStringLiteral("SELECT detail_id FROM tblDetail WHERE path=? AND filename=?"), {folder, name});
  // A missing row and a null id both end as -1, which the callers test for.
  return id.isValid() && !id.isNull() ? id.toInt() : -1;
}

} // namespace nowplayingmeta

using namespace nowplayingmeta;

// ============================================================================ the manager

TNowPlayingMetaDataManager::TNowPlayingMetaDataManager()
    : FAudioFile(std::make_unique<TVXAAudioFile>()), FOwnHost(std::make_unique<TProgramHost>())
{
  // Done carries this type from the reading thread to the manager's thread, and a queued signal
  // can deliver only registered types. It is registered before any thread can be started.
  qRegisterMetaType<TMetaDataCacheResult>();
  FHost = FOwnHost.get();
}

TNowPlayingMetaDataManager::~TNowPlayingMetaDataManager()
{
  if (FWorker) {
    // The order matters: ask the worker to stop, cut its signals to this object, wait, then
    // delete. Without the disconnect, its finished signal could still call infoWorkerDone during
    // destruction.
    FStopRequest = true;
    FWorker->RequestStop();
    FWorker->disconnect(this);
    FWorker->wait();
    delete FWorker.data();
  }
  for (const QPointer<QThread> &thread : std::as_const(FCacheThreads))
    if (thread) {
      // This drops the Done connection but not the thread's own deleteLater. A thread that has
      // already deleted itself shows as a null QPointer and was skipped above.
      thread->disconnect(this);
      thread->wait();
      delete thread.data();
    }
  // The extracted cover is a temporary file owned by the manager, so it goes with it.
  if (!FCoverFile.isEmpty())
    QFile::remove(FCoverFile);
}

// Null switches back to the built-in host. A host passed in is not owned and must stay alive while
// it is set.
void TNowPlayingMetaDataManager::SetHost(INowPlayingHost *Host) { FHost = Host ? Host : FOwnHost.get(); }

INowPlayingHost &TNowPlayingMetaDataManager::Host() const { return *FHost; }

void TNowPlayingMetaDataManager::SetDatabase(const IDatabaseSession *Session, TLumoraDataModule *Collection,
                                             TManagementDataModule *Management)
{
  // The cast holds because the constructor always makes FOwnHost a TProgramHost. The pointers go
  // there even while another host is set, and take effect once the built-in one is in use again.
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
  // Finished threads delete themselves, which turns their QPointers null; those entries are
  // dropped here so that the list does not grow with each track.
  FCacheThreads.removeAll(nullptr);
  // A track change told twice: the read that runs already serves both.
  for (const QPointer<QThread> &running : std::as_const(FCacheThreads))
    if (auto *cache = qobject_cast<TMetaDataCacheThread *>(running.data());
        cache && cache->FileName() == file && !cache->isFinished())
      return;
  // Queue id, WMA support and template folder are asked here and handed over by value, so the
  // thread works with the state at the moment of the track change.
  auto *thread = new TMetaDataCacheThread(*this, file, FHost->QueueCurrentDetailId(), FHost->WMASupported(),
                                          FHost->TemplateFolder());
  FCacheThreads << thread;
  // With this object as receiver, the slot runs in the manager's thread although the signal is
  // emitted from the reading one.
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
    // Nobody will take over the cover file of a dropped result, so it is removed here; otherwise
    // it would stay in the temporary folder.
    if (!Result.CoverFile.isEmpty())
      QFile::remove(Result.CoverFile);
    return;
  }
  // FData must be filled before TrackReady and PublishNowPlaying, since both lead to readers of
  // it. A stream brings no tags to store.
  if (!Result.IsStream)
    FinishTrack(Result.Data);
  {
    QMutexLocker lock(&FLock);
    FPictureFile = Result.PictureFile;
    // The manager holds one cover file at a time, so the previous one is deleted when a different
    // name, or none, replaces it.
    if (FCoverFile != Result.CoverFile && !FCoverFile.isEmpty())
      QFile::remove(FCoverFile);
    FCoverFile = Result.CoverFile;
  }
  emit TrackReady(Result);
  PublishNowPlaying(false);
  // The page worker starts last, because it takes its copy of FData when it is created. Streams
  // get no information page.
  if (!Result.IsStream)
    RefreshNowPlayingInfo();
}

void TNowPlayingMetaDataManager::WaitForWorkers()
{
  // Unlike the destructor, this neither disconnects nor deletes. Signals already queued still
  // arrive once the event loop runs, and the usual slots then clean up.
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
  // An empty map stands for "nothing plays"; PublishNowPlaying recognises it as such.
  if (!player || player->GetFileName().isEmpty())
    return {};
  QString artist, title, album;
  GetArtist(artist);
  GetTitle(title);
  GetAlbum(album);
  // For a stream the title sent by the station replaces the one from tags or cue sheet.
  if (player->IsStream())
    title = FHost->StreamTitle();
  const TNowPlayingData data = Data();
  QVariantMap map;
  // MPRIS wants the id in the form of a D-Bus object path. DetailId 42 ends in "track/42", and a
  // track outside the collection ends in "track/none".
  map.insert(QStringLiteral("mpris:trackid"), data.DetailId >= 0
                                                  ? QStringLiteral("/org/lumorastudio/track/%1").arg(data.DetailId)
                                                  : QStringLiteral("/org/lumorastudio/track/none"));
  // A title is given in any case: without one, the file's name takes its place. Artist and album
  // are left out when empty.
  map.insert(QStringLiteral("xesam:title"), title.isEmpty() ? QFileInfo(player->GetFileName()).fileName() : title);
  if (!artist.isEmpty())
    map.insert(QStringLiteral("xesam:artist"), QStringList{artist});
  if (!album.isEmpty())
    map.insert(QStringLiteral("xesam:album"), album);
  // MPRIS counts in microseconds. The length is widened before multiplying, because a 32-bit int
  // would overflow from 2148 seconds on; 215 seconds become 215000000.
  map.insert(QStringLiteral("mpris:length"), qlonglong(GetLength()) * 1000000);
  QString picture = PictureFile();
  // The album's picture is preferred, and the cover extracted from the tags is used when that file
  // is absent. PictureFile has released the lock by now, so it can be taken again for FCoverFile.
  if (picture.isEmpty() || !QFileInfo(picture).isFile()) {
    QMutexLocker lock(&FLock);
    picture = FCoverFile;
  }
  // Tested again because the chosen path may be empty or its file may be gone, and the desktop
  // would get a dead address.
  if (!picture.isEmpty() && QFileInfo(picture).isFile())
    map.insert(QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(picture).toString());
  return map;
}

void TNowPlayingMetaDataManager::PublishNowPlaying(bool Clear)
{
  if (!FPublisher)
    return;
  const QVariantMap metadata = Clear ? QVariantMap() : MprisMetadata();
  // The length sent out is remembered for PublishLengthChange; -1 records that an empty map was
  // sent, so there is no length to correct.
  FPublishedLength = metadata.isEmpty() ? -1 : metadata.value(QStringLiteral("mpris:length")).toLongLong();
  FPublisher(metadata);
}

void TNowPlayingMetaDataManager::PublishLengthChange()
{
  if (!FPublisher || FPublishedLength < 0)
    return;
  // Compared in microseconds, as published. If 0 was sent and the player now reports 240 seconds,
  // 240000000 differs from 0 and the whole map is sent again; an equal length sends nothing.
  if (qlonglong(GetLength()) * 1000000 != FPublishedLength)
    PublishNowPlaying(false);
}

void TNowPlayingMetaDataManager::SetPublisher(std::function<void(const QVariantMap &Metadata)> Publisher)
{
  // An empty function switches publishing off. The member is used without FLock, so it should be
  // set on the thread that publishes.
  FPublisher = std::move(Publisher);
}

TNowPlayingMetaDataManager &GetNowPlayingMetaDataManager()
{
  // Created at the first call and destroyed at program exit. The thread of that first call becomes
  // the manager's thread, where its queued slots run.
  static TNowPlayingMetaDataManager manager;
  return manager;
}

// ============================================================================ the background read

TMetaDataCacheThread::TMetaDataCacheThread(TNowPlayingMetaDataManager &Manager, const QString &FileName,
                                           int QueueDetailId, bool WMASupported, const QString &TemplateFolder)
    : FManager(Manager), FFileName(FileName), FQueueDetailId(QueueDetailId), FWMASupported(WMASupported),
      FTemplateFolder(TemplateFolder)
{}

// run uses the members, so destruction has to block until it has ended.
TMetaDataCacheThread::~TMetaDataCacheThread() { wait(); }

void TMetaDataCacheThread::run()
{
  TMetaDataCacheResult result;
  result.FileName = FFileName;
  // A stream address is no file: nothing is opened, and the result carries just the name and the
  // flag.
  if (TVXAClassHelper::IsStreamURL(FFileName)) {
    result.IsStream = true;
    emit Done(result);
    return;
  }
  try {
    // The audio object is local to the thread, so this read never shares a reader with FAudioFile.
    TVXAAudioFile audio;
    const bool exists = QFileInfo(FFileName).isFile();
    if (exists)
      audio.LoadFromFile(FFileName, TLoadMode::Replace);
    // For an absent file null is passed; ReadTrack then returns the empty record before it would
    // look at the audio object.
    result.Data =
        FManager.ReadTrack(FFileName, exists ? &audio : nullptr, FQueueDetailId, FWMASupported, FTemplateFolder);
    if (std::unique_ptr<TAdoConnection> connection = FManager.Host().OpenConnection()) {
      const int detail = detailIdOn(*connection, FFileName);
      // The connection was needed just for the id and is given back before the album lookup, which
      // goes through the host.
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
    // An exception must not leave run, since Qt does not carry it out of a thread and the program
    // would end.
    LogMessage(QStringLiteral("The tags of %1 could not be read: %2").arg(FFileName, QString::fromUtf8(e.what())),
               llWarning);
    // An empty name shows that ReadTrack itself failed, so the minimum FinishTrack needs is filled
    // in. If a later step failed, the tags already read are kept.
    if (result.Data.FileName.isEmpty()) {
      result.Data.FileName = FFileName;
      result.Data.XSLFile = FTemplateFolder + QStringLiteral("ear.xsl");
    }
  }
  // Sent after a failure too, so that the track change is completed even for a file with
  // unreadable tags.
  emit Done(result);
}

// How the now-playing metadata gets a track: from its audio file or its row in the collection,
// again after the collection changed, and a cue sheet's entry.

// ---------------------------------------------------------------------------- filling

void TNowPlayingMetaDataManager::fillFromAudioFile(TNowPlayingData &Data, TVXAAudioFile &AudioFile,
                                                   bool WithStream) const
{
  // Writes into the given record and leaves its names and DetailId alone, so it can fill a new
  // record as well as refresh FData in place.
  Data.Subtracks = AudioFile.GetSubtracks();
  Data.Artist = AudioFile.GetArtist();
  Data.Title = AudioFile.GetTitle();
  Data.Subtitle = AudioFile.GetSubtitle();
  Data.Remixer = AudioFile.GetRemixer();
  Data.Album = AudioFile.GetAlbum();
  Data.Comment = AudioFile.GetComment();
  Data.AlbumSubtitle = AudioFile.GetSetSubtitle();
  Data.ReleaseYear = yearOf(AudioFile.GetReleaseYear());
  Data.RecordingYear = yearOf(AudioFile.GetRecordingYear());
  // Limited before the cast, which would otherwise wrap: 300 becomes 255 rather than 44, and -5
  // becomes 0.
  Data.Rating = quint8(qBound(0, AudioFile.GetRating(), 255));
  Data.QualityCaption = TQualityTypeFields::GetQualityText(AudioFile.GetQuality(), true);
  Data.PopularityCaption = obscureCaption(quint8(qBound(0, AudioFile.GetObscure(), 255)));
  Data.ReleaseType = AudioFile.GetReleaseType();
  Data.TotalDiscs = AudioFile.GetDiscCount();
  Data.Publisher = AudioFile.GetPublisher();
  Data.Composer = AudioFile.GetComposer();
  Data.Lyricist = AudioFile.GetLyricist();
  Data.Conductor = AudioFile.GetConductor();
  Data.ProducedNotice = AudioFile.GetProducedNotice();
  Data.Copyright = AudioFile.GetCopyright();
  Data.Lyrics = AudioFile.GetLyrics();
  Data.TotalTracks = AudioFile.GetTrackCount();
  Data.TrackNumber = AudioFile.GetTrackNumber();
  Data.Genre = AudioFile.GetGenre();
  Data.GainFactor = AudioFile.GetReplayGainFactor();
  // LoadFromFile passes false here, so format, bit rate and length keep the values of the earlier
  // full read.
  if (WithStream) {
    try {
      const TVXAAbstractFile &stream = AudioFile.GetStreamInfo();
      Data.FormatName = stream.GetFormatName();
      // Most readers' texts already begin with the format's name ("MPEG 1 (Layer III)", "FLAC"):
      // the name is put in front only where it is not there.
      Data.FormatText = stream.Format.startsWith(Data.FormatName, Qt::CaseInsensitive)
                            ? stream.Format.trimmed()
                            : (Data.FormatName + QLatin1Char(' ') + stream.Format).trimmed();
      Data.VBR = stream.IsVBR();
      Data.Bitrate = stream.Bitrate;
      Data.Length = stream.SongLength;
    } catch (const std::exception &) {
      // A file whose stream could not be read keeps the empty stream fields.
    }
  }
}

TNowPlayingData TNowPlayingMetaDataManager::readDatabaseRow(const QString &FileName, int DetailId, int QueueDetailId,
                                                            const QString &TemplateFolder) const
{
  TNowPlayingData data;
  data.FileName = FileName;
  data.XSLFile = TemplateFolder + QStringLiteral("ear.xsl");
  std::unique_ptr<TAdoConnection> connection = FHost->OpenConnection();
  // Thrown rather than returned as an empty record, so a closed database is not mistaken for a
  // track without texts. The cache thread and RefreshTextsFromDatabase catch it; LoadFromDatabase
  // passes it on.
  if (!connection)
    throw std::runtime_error("no collection database is open");
  TAdoDataSet row(*connection);
  // The value -1 means that the id is unknown, and the row is then searched by folder and file
  // name.
  if (DetailId == -1) {
    const auto [folder, name] = ManagementSql::SplitFileName(FileName);
    row.Open(kRowColumns + QStringLiteral("WHERE (path=?) AND (filename=?)"), {folder, name});
  } else {
    row.Open(kRowColumns + QStringLiteral("WHERE detail_id = ?"), {DetailId});
  }
  if (!row.Eof()) {
    // Fields are read by position, so these numbers must follow the order of kRowColumns; a column
    // inserted there shifts all that come after it. Without a row the record keeps its default
    // texts.
    data.Artist = row.Field(0).toString();
    data.Title = row.Field(1).toString();
    data.Subtitle = row.Field(2).toString();
    data.Remixer = row.Field(3).toString();
    data.Album = row.Field(4).toString();
    data.AlbumSubtitle = row.Field(5).toString();
    data.ReleaseYear = intOf(row.Field(6), -1);
    data.RecordingYear = intOf(row.Field(7), -1);
    data.Rating = quint8(qBound(0, intOf(row.Field(8), 0), 255));
    data.QualityCaption = TQualityTypeFields::GetQualityText(intOf(row.Field(9), 0), true);
    data.ReleaseType = quint8(qBound(0, intOf(row.Field(10), 0), 255));
    data.TotalDiscs = intOf(row.Field(11), -1);
    data.Publisher = row.Field(12).toString();
    data.TotalTracks = intOf(row.Field(13), -1);
    data.TrackNumber = intOf(row.Field(14), -1);
    data.Length = intOf(row.Field(15), 0);
    data.Genre = row.Field(16).toString();
    data.PopularityCaption = obscureCaption(quint8(qBound(0, intOf(row.Field(17), 0), 255)));
    data.Comment = row.Field(18).toString();
  }
  data.VBR = false;
  if (QFileInfo(FileName).suffix().compare(QLatin1String("cda"), Qt::CaseInsensitive) == 0) {
    // CD audio has a fixed rate: 44100 samples of 16 bits on 2 channels make 1411200 bits a
    // second, so the row is not asked.
    data.Bitrate = 1411;
    data.FormatText = QStringLiteral("CD Audio");
  } else {
    // A file the program cannot decode itself: its type, and the bit rate the collection knows.
    data.FormatName = QStringLiteral("Windows Media Audio");
    data.FormatText = data.FormatName;
    // The end of the set is tested again because this branch also runs when no row was found and
    // there is no field to read.
    data.Bitrate = row.Eof() ? 0 : intOf(row.Field(19), 0);
    data.VBR = !row.Eof() && intOf(row.Field(20), 0) != 0;
  }
  data.GainFactor = 1.0;
  // The queue's id is stored, not the one used for the search; FinishTrack later replaces it with
  // the collection's answer.
  data.DetailId = QueueDetailId;
  return data;
}

TNowPlayingData TNowPlayingMetaDataManager::ReadTrack(const QString &FileName, TVXAAudioFile *AudioFile,
                                                      int QueueDetailId, bool WMASupported,
                                                      const QString &TemplateFolder) const
{
  // Works on a record of its own and never touches FData, which is why the background thread can
  // call it. The result becomes visible through FinishTrack.
  TNowPlayingData data;
  data.FileName = FileName;
  const QFileInfo info(FileName);
  const QString extension = info.suffix().toLower();
  // Tested first, so an absent file gives the empty record whatever its extension.
  if (!info.isFile()) {
    emptyFields(data);
    data.XSLFile = TemplateFolder + QStringLiteral("nofile.xsl");
    return data;
  }
  // These types are described from the collection instead of their tags. The queue's id serves as
  // the search key, and -1 there leads to the search by path.
  if (extension == QLatin1String("cda") || (extension == QLatin1String("wma") && !WMASupported))
    return readDatabaseRow(FileName, QueueDetailId, QueueDetailId, TemplateFolder);
  TVXAAudioFile own;
  TVXAAudioFile *audio = AudioFile;
  // A caller's audio object is taken as already loaded; the file is opened here only when none was
  // given.
  if (!audio) {
    own.LoadFromFile(FileName, TLoadMode::Replace);
    audio = &own;
  }
  data.XSLFile = TemplateFolder + QStringLiteral("ear.xsl");
  fillFromAudioFile(data, *audio, true);
  data.DetailId = QueueDetailId;
  return data;
}

QString TNowPlayingMetaDataManager::newPageFile()
{
  // A new GUID each time, so a page being written never shares its name with the page on display.
  return FHost->TempFolder() + QStringLiteral("ear_") + TVXAClassHelper::NewGUIDString() + QStringLiteral(".html");
}

QString TNowPlayingMetaDataManager::documentFile()
{
  // The host is asked before the lock is taken, so no outside call happens while FLock is held.
  const QString fallback = FHost->TempFolder() + QStringLiteral("ear.xml");
  QMutexLocker lock(&FLock);
  // The name is settled at first use and then kept, until WriteEmptyEarXML has to move to another
  // one.
  if (FData.DocumentFile.isEmpty())
    FData.DocumentFile = fallback;
  return FData.DocumentFile;
}

void TNowPlayingMetaDataManager::FinishTrack(const TNowPlayingData &Read)
{
  const QString templateFolder = FHost->TemplateFolder();
  TNowPlayingData data = Read;
  // A missing file has no gain of its own, so the player's factor stays as it was.
  if (!data.Missing)
    FHost->SetReplayGain(data.GainFactor);
  // The id from the queue gives way to the collection's, and -1 now reliably means "not in the
  // collection" for the tests below.
  data.DetailId = FHost->DetailIdByFileName(data.FileName);
  data.PageFile = newPageFile();
  TAbstractPlayer *player = FHost->Player();
  bool writeEmpty = data.Missing;
  // A paused track is still the one the page is about (it is read again while paused when the
  // collection or its album's picture changes).
  if (!player || !(player->IsPlaying() || player->IsPaused())) {
    data.XSLFile = templateFolder + QStringLiteral("nofile.xsl");
    writeEmpty = true;
  } else if (data.DetailId == -1 && !data.Missing) {
    data.XSLFile = templateFolder + QStringLiteral("notindatabase.xsl");
    writeEmpty = true;
  }
  data.DocumentFile = documentFile();
  {
    // The complete record is swapped in at once, so a reader sees either the old track or the new
    // one.
    QMutexLocker lock(&FLock);
    FData = data;
  }
  // This comes after the store because WriteEmptyEarXML may put a different document name into
  // FData, which the assignment above would overwrite.
  if (writeEmpty)
    WriteEmptyEarXML(data.DocumentFile);
}

void TNowPlayingMetaDataManager::LoadTrack(const QString &FileName, TVXAAudioFile *AudioFile)
{
  // The direct way: it reads on the caller's thread and lets exceptions from the read reach the
  // caller.
  FinishTrack(
      ReadTrack(FileName, AudioFile, FHost->QueueCurrentDetailId(), FHost->WMASupported(), FHost->TemplateFolder()));
}

void TNowPlayingMetaDataManager::LoadFromFile(const QString &FileName)
{
  if (!QFileInfo(FileName).isFile()) {
    QMutexLocker lock(&FLock);
    // The texts are emptied, but the four names survive, so the page and document in use are not
    // lost.
    const TNowPlayingData kept = FData;
    emptyFields(FData);
    FData.FileName = kept.FileName;
    FData.XSLFile = kept.XSLFile;
    FData.PageFile = kept.PageFile;
    FData.DocumentFile = kept.DocumentFile;
    return;
  }
  // The file is loaded before the lock is taken, so readers of FData do not wait for the disk.
  FAudioFile->LoadFromFile(FileName, TLoadMode::Replace);
  double gain = 1.0;
  {
    QMutexLocker lock(&FLock);
    FData.Missing = false;
    fillFromAudioFile(FData, *FAudioFile, false);
    // Copied out so that the host can be called after the lock is released.
    gain = FData.GainFactor;
  }
  FHost->SetReplayGain(gain);
}

void TNowPlayingMetaDataManager::LoadFromDatabase(const QString &FileName, int DetailId)
{
  // If this throws, FData is still unchanged, because nothing has been stored yet.
  TNowPlayingData data = readDatabaseRow(FileName, DetailId, FHost->QueueCurrentDetailId(), FHost->TemplateFolder());
  data.DocumentFile = documentFile();
  {
    QMutexLocker lock(&FLock);
    // The new record has no page of its own, so the current one is carried over before the swap.
    data.PageFile = FData.PageFile;
    FData = data;
  }
  FHost->SetReplayGain(1.0);
}

bool TNowPlayingMetaDataManager::RefreshTextsFromDatabase()
{
  QString file;
  int id = -1;
  {
    // Name and id are copied under the lock, which is then released so that the query does not
    // hold up other readers.
    QMutexLocker lock(&FLock);
    file = FData.FileName;
    id = FData.DetailId;
  }
  if (id == -1 || file.isEmpty())
    return false;
  TNowPlayingData read;
  try {
    read = readDatabaseRow(file, id, FHost->QueueCurrentDetailId(), FHost->TemplateFolder());
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("RefreshTextsFromDatabase: ") + QString::fromUtf8(Error.what()), llError);
    return false;
  }
  // Just the fields copied here are refreshed; stream data, comment, gain and file names stay as
  // the last full read left them. A failed read returned earlier and changed nothing.
  QMutexLocker lock(&FLock);
  FData.Artist = read.Artist;
  FData.Title = read.Title;
  FData.Subtitle = read.Subtitle;
  FData.Remixer = read.Remixer;
  FData.Album = read.Album;
  FData.AlbumSubtitle = read.AlbumSubtitle;
  FData.ReleaseYear = read.ReleaseYear;
  FData.RecordingYear = read.RecordingYear;
  FData.Rating = read.Rating;
  FData.Genre = read.Genre;
  return true;
}

void TNowPlayingMetaDataManager::AlbumPictureChanged(int AlbumId)
{
  const int id = GetDetailId();
  QString picture;
  // The host answers -1 for an unknown album, so AlbumId is checked against -1 first; otherwise
  // two unknowns would count as a match. The cheap tests also spare the lookup.
  if (id != -1 && AlbumId != -1 && FHost->AlbumOfTrack(id, picture) == AlbumId)
    UpdateNowPlayingMetaData();
}

void TNowPlayingMetaDataManager::LoadCuePoint(int Index)
{
  TAbstractPlayer *player = FHost->Player();
  // A negative index means no current entry, and the record then stays as it is.
  if (Index < 0 || !player)
    return;
  TCUEPointsHandler &cues = player->CueHandler();
  const QString page = newPageFile();
  const QString xsl = FHost->TemplateFolder() + QStringLiteral("ear.xsl");
  {
    QMutexLocker lock(&FLock);
    FData.Missing = false;
    FData.XSLFile = xsl;
    // The entry's texts overwrite those of the file in FData. The album is not replaced, since it
    // applies to the sheet as a whole.
    FData.Artist = cues.GetArtist(Index);
    FData.Title = cues.GetTitle(Index);
    FData.Subtitle = cues.GetSubtitle(Index);
    FData.Remixer = cues.GetRemix(Index);
    FData.ReleaseYear = cues.GetReleaseYear(Index);
    FData.Rating = cues.GetRating(Index);
    // The entry is numbered within the sheet: index 3 of 12 entries shows as "4/12" in
    // GetTrackNumberText.
    FData.TotalTracks = cues.GetCount();
    FData.TrackNumber = Index + 1;
    FData.Length = cues.GetLength(Index);
    FData.Genre = cues.GetGenre(Index);
    FData.PageFile = page;
  }
  // Called after the block because startInfoWorker copies FData under the same lock, and the copy
  // must already hold this entry.
  startInfoWorker(Index, true);
}

// The now-playing metadata's texts: artist, title, album, track number, the title and info lines
// the player strip and the desktop show, and the fields the strip edits.

// ---------------------------------------------------------------------------- reading

bool TNowPlayingMetaDataManager::currentHasCuePoints(int &CueIndex) const
{
  CueIndex = -1;
  TAbstractPlayer *player = FHost->Player();
  if (!player || !player->HasCuePoints)
    return false;
  CueIndex = player->GetCurrentCueIndex();
  return true;
}

void TNowPlayingMetaDataManager::GetArtist(QString &Text) const
{
  int cue = -1;
  // The index goes to the cue handler as the player reports it; this method does not check its
  // range.
  if (currentHasCuePoints(cue)) {
    Text = FHost->Player()->CueHandler().GetArtist(cue);
    return;
  }
  QMutexLocker lock(&FLock);
  Text = FData.Artist;
}

void TNowPlayingMetaDataManager::GetTitle(QString &Text) const
{
  auto withRemix = [](const QString &Title, const QString &Remix) {
    return Remix.trimmed().isEmpty() ? Title : Title + QStringLiteral(" (") + Remix + QLatin1Char(')');
  };
  int cue = -1;
  if (currentHasCuePoints(cue)) {
    TCUEPointsHandler &handler = FHost->Player()->CueHandler();
    Text = withRemix(handler.GetTitle(cue), handler.GetRemix(cue));
    return;
  }
  QMutexLocker lock(&FLock);
  Text = withRemix(FData.Title, FData.Remixer);
}

void TNowPlayingMetaDataManager::GetAlbum(QString &Text) const
{
  QMutexLocker lock(&FLock);
  Text = FData.Album;
}

int TNowPlayingMetaDataManager::GetLength() const
{
  int cue = -1;
  if (currentHasCuePoints(cue))
    return FHost->Player()->CueHandler().GetLength(cue);
  TAbstractPlayer *player = FHost->Player();
  // The player is asked for the length rather than FData, so a value it learns later shows at
  // once; PublishLengthChange depends on this.
  return player ? player->GetLength() : 0;
}

void TNowPlayingMetaDataManager::GetTrackNumberText(QString &Text) const
{
  QMutexLocker lock(&FLock);
  Text.clear();
  if (FData.TrackNumber <= 0)
    return;
  Text = QString::number(FData.TrackNumber);
  if (FData.TotalTracks > 0)
    Text += QLatin1Char('/') + QString::number(FData.TotalTracks);
}

void TNowPlayingMetaDataManager::GetSubtracks(QString &Text) const
{
  QMutexLocker lock(&FLock);
  Text = FData.Subtracks;
}

QString TNowPlayingMetaDataManager::queuePrefix() const
{
  int index = -1, count = 0;
  FHost->QueuePosition(index, count);
  return QStringLiteral("%1/%2. ").arg(index + 1).arg(count);
}

QString TNowPlayingMetaDataManager::albumText(const TNowPlayingData &Data) const
{
  QString text = Data.Album.isEmpty() ? kUnknownAlbum : Data.Album;
  // No space precedes the bracket here, unlike in yearText: album "Blue" with subtitle "Disc"
  // gives "Blue[Disc]".
  if (!Data.AlbumSubtitle.isEmpty())
    text += QLatin1Char('[') + Data.AlbumSubtitle + QLatin1Char(']');
  return text;
}

// Subtitle, remixer and year as the title texts append them.
QString TNowPlayingMetaDataManager::yearText(const TNowPlayingData &Data) const
{
  QString text;
  if (!Data.Subtitle.isEmpty())
    text += QStringLiteral(" [") + Data.Subtitle + QLatin1Char(']');
  if (!Data.Remixer.isEmpty())
    text += QStringLiteral(" (") + Data.Remixer + QLatin1Char(')');
  const int year = Data.ReleaseYear > 0 ? Data.ReleaseYear : Data.RecordingYear;
  if (year > 0)
    text += QStringLiteral(" (") + QString::number(year) + QLatin1Char(')');
  return text;
}

void TNowPlayingMetaDataManager::GetTitleText(QString &Text) const
{
  TAbstractPlayer *player = FHost->Player();
  const QString prefix = queuePrefix();
  // Streams are handled before the record is read, because the title line for them needs just the
  // queue position and the station's text.
  if (player && player->IsStream()) {
    Text = prefix + FHost->StreamTitle();
    return;
  }
  const TNowPlayingData data = Data();
  Text = prefix;
  if (data.Title.isEmpty()) {
    // Nothing but the file's name is known; an artist goes before it, joined as everywhere.
    const QString name = QFileInfo(data.FileName).fileName();
    Text += data.Artist.isEmpty() ? name : data.Artist + QStringLiteral(" - ") + name;
    return;
  }
  // With queue position 3 of 10, artist "Ann", title "Rain", year 2001 and album "Sky", the line
  // reads "3/10. Ann - Rain (2001) from Sky".
  Text += (data.Artist.isEmpty() ? kUnknownArtist : data.Artist) + QStringLiteral(" - ") + data.Title + yearText(data) +
          QStringLiteral(" from ") + albumText(data);
}

void TNowPlayingMetaDataManager::GetCuePointTitleText(int Index, QString &Text) const
{
  TAbstractPlayer *player = FHost->Player();
  QString artist, title;
  if (player) {
    // The index comes from the caller, so a line can be built for an entry other than the one
    // playing.
    artist = player->CueHandler().GetArtist(Index);
    title = player->CueHandler().GetTitle(Index);
  }
  const TNowPlayingData data = Data();
  Text = queuePrefix() + (artist.isEmpty() ? kUnknownArtist : artist) + QStringLiteral(" - ") +
         (title.isEmpty() ? kUnknownTitle : title) + yearText(data) + QStringLiteral(" from ") + albumText(data) +
         QStringLiteral(" (Subtrack %1)").arg(Index + 1);
}

void TNowPlayingMetaDataManager::GetArtistTitleText(QString &Text) const
{
  QMutexLocker lock(&FLock);
  Text = (FData.Artist.isEmpty() ? kUnknownArtist : FData.Artist) + QStringLiteral(" - ") +
         (FData.Title.isEmpty() ? kUnknownTitle : FData.Title);
  if (!FData.Subtitle.isEmpty())
    Text += QLatin1Char('[') + FData.Subtitle + QLatin1Char(']');
}

QString TNowPlayingMetaDataManager::GetUnknownArtistTitle()
{
  return kUnknownArtist + QStringLiteral(" - ") + kUnknownTitle;
}

void TNowPlayingMetaDataManager::GetInfoText(QString &Text) const
{
  TAbstractPlayer *player = FHost->Player();
  if (player && player->IsStream()) {
    Text = QStringLiteral("Playing from URL: ") + player->GetFileName();
    return;
  }
  const TNowPlayingData data = Data();
  const QString format =
      data.QualityCaption.isEmpty() ? data.FormatText : data.QualityCaption + QStringLiteral(", ") + data.FormatText;
  Text = QStringLiteral("%1 - %2 kBps (%3), %4")
             .arg(data.Genre)
             .arg(data.Bitrate)
             .arg(data.VBR ? QStringLiteral("VBR") : QStringLiteral("CBR"), format);
  // Called after the copy was taken, so the caption lookup happens outside the lock.
  if (data.PopularityCaption != obscureCaption(0))
    Text += QStringLiteral(" Popularity: ") + data.PopularityCaption;
}

void TNowPlayingMetaDataManager::SetGenre(const QString &Genre)
{
  // Changes the record in memory alone; neither the file nor the collection is written here.
  QMutexLocker lock(&FLock);
  FData.Genre = Genre;
}

void TNowPlayingMetaDataManager::SetObscure(quint8 Obscure)
{
  QMutexLocker lock(&FLock);
  FData.PopularityCaption = obscureCaption(Obscure);
}

TNowPlayingData TNowPlayingMetaDataManager::Data() const
{
  QMutexLocker lock(&FLock);
  return FData;
}

QString TNowPlayingMetaDataManager::PictureFile() const
{
  QMutexLocker lock(&FLock);
  return FPictureFile;
}

#define LUMORA_NOWPLAYING_FIELD_GETTER(Type, Name, Field)                                                              \
  Type TNowPlayingMetaDataManager::Name() const                                                                        \
  {                                                                                                                    \
    QMutexLocker lock(&FLock);                                                                                         \
    return FData.Field;                                                                                                \
  }
LUMORA_NOWPLAYING_FIELD_GETTER(int, GetDetailId, DetailId)
LUMORA_NOWPLAYING_FIELD_GETTER(quint8, GetRating, Rating)
LUMORA_NOWPLAYING_FIELD_GETTER(QString, GetGenre, Genre)
LUMORA_NOWPLAYING_FIELD_GETTER(QString, GetPageFile, PageFile)
LUMORA_NOWPLAYING_FIELD_GETTER(QString, GetDocumentFile, DocumentFile)
LUMORA_NOWPLAYING_FIELD_GETTER(QString, GetXSLFile, XSLFile)
LUMORA_NOWPLAYING_FIELD_GETTER(bool, IsMissing, Missing)
#undef LUMORA_NOWPLAYING_FIELD_GETTER

bool TNowPlayingMetaDataManager::InfoWorkerRunning() const
{
  QMutexLocker lock(&FLock);
  return FWorkerRunning;
}

// The now-playing information page: its read in the background, and the empty page shown when no
// track plays.
void TNowPlayingMetaDataManager::RefreshNowPlayingInfo()
{
  // A cue entry first has its texts put into FData by LoadCuePoint, which then starts the worker
  // itself; an index below 0 starts nothing there.
  int cue = -1;
  if (currentHasCuePoints(cue))
    LoadCuePoint(cue);
  else
    startInfoWorker(-1, false);
}

void TNowPlayingMetaDataManager::startInfoWorker(int CueIndex, bool IsCuePoint)
{
  if (FWorker) {
    // One page at a time: the newest request follows when the running one ends.
    FRefreshPending = true;
    // The arguments of this request are not kept. infoWorkerDone asks RefreshNowPlayingInfo anew,
    // so several requests during one run lead to a single further page about what plays by then.
    return;
  }
  TAbstractPlayer *player = FHost->Player();
  TNowPlayingCue cue;
  // The entry's values are copied here, so the worker never has to reach into the player's cue
  // handler from its own thread.
  if (IsCuePoint && player) {
    TCUEPointsHandler &cues = player->CueHandler();
    cue.CueIndex = CueIndex;
    cue.Title = cues.GetTitle(CueIndex);
    cue.Genre = cues.GetGenre(CueIndex);
    cue.Rating = cues.GetRating(CueIndex);
    cue.Length = cues.GetLength(CueIndex);
  }
  // The worker renders at least the empty document.
  if (const QString document = documentFile(); !QFileInfo::exists(document))
    WriteEmptyEarXML(document);
  TNowPlayingData data;
  {
    // Flags and record are handled in one step, so InfoWorkerRunning is already true for the data
    // the worker is given.
    QMutexLocker lock(&FLock);
    FStopRequest = false;
    FWorkerRunning = true;
    data = FData;
  }
  auto *worker = new TNowPlayingInfoWorkerThread(data.Artist, CueIndex, IsCuePoint, data.Missing, data.DocumentFile,
                                                 data.XSLFile, data.PageFile, data.DetailId, data.FileName, data.Genre,
                                                 FHost->DatabaseSession(), FHost->Charset(), FHost->TempFolder(), cue);
  FWorker = worker;
  // With this object as context, the lambda runs in the manager's thread. FWorker is set and the
  // signal connected before the start, so even a very short run is noticed.
  connect(worker, &QThread::finished, this, [this, worker] { infoWorkerDone(worker); });
  worker->start();
}

void TNowPlayingMetaDataManager::infoWorkerDone(TNowPlayingInfoWorkerThread *Worker)
{
  // The finished signal is emitted shortly before the thread has really ended; waiting makes sure
  // of that before its results are used and it is deleted.
  Worker->wait();
  TAbstractPlayer *player = FHost->Player();
  // A page counts when the player is still on the worker's file and rendering produced one. An
  // outdated or failed page is not shown, but the cleanup below still takes place.
  const bool current = player && player->GetFileName() == Worker->FileName() && !Worker->ResultPage().isEmpty();
  QString page;
  {
    QMutexLocker lock(&FLock);
    FWorkerRunning = false;
    if (current)
      FData.PageFile = page = Worker->ResultPage();
  }
  // Cleared before the pending refresh below, since startInfoWorker would otherwise take the ended
  // worker for a running one and merely set the flag again.
  if (FWorker == Worker)
    FWorker = nullptr;
  Worker->deleteLater();
  if (current) {
    // The page is registered as shown before anyone is told, so listeners find that state up to
    // date.
    TEARPageFiles::SetShownPage(page);
    FHost->NowPlayingInfoReady();
    emit PageReady(page);
  }
  if (FRefreshPending) {
    // Reset before the call, so that requests made from then on are recorded anew.
    FRefreshPending = false;
    RefreshNowPlayingInfo();
  }
}

void TNowPlayingMetaDataManager::WriteEmptyEarXML(const QString &FileName)
{
  const QString text =
      TVXAClassHelper::GetXMLHeader(FHost->Charset()) + QStringLiteral("\r\n<EARData>\r\n</EARData>\r\n");
  const QByteArray bytes = text.toLatin1();
  // On success the name is stored as well, so FData names the document that was really written.
  if (writeUnlessLocked(FileName, bytes)) {
    QMutexLocker lock(&FLock);
    FData.DocumentFile = FileName;
    return;
  }
  // The name in use is held by another (or cannot be made): the next free name of the series takes
  // its place for good.
  const QString folder = FHost->TempFolder();
  // A limit of 100 tries keeps an unwritable folder from causing an endless loop.
  for (int attempt = 0; attempt < 100; ++attempt) {
    int counter = 0;
    {
      QMutexLocker lock(&FLock);
      // The counter runs on between calls and is raised under the lock, so names already tried are
      // not tried again.
      counter = FDocumentCounter++;
    }
    // Padded to at least two digits: 7 gives "ear07.xml" and 123 gives "ear123.xml".
    const QString name = folder + QStringLiteral("ear%1.xml").arg(counter, 2, 10, QLatin1Char('0'));
    if (writeUnlessLocked(name, bytes)) {
      QMutexLocker lock(&FLock);
      FData.DocumentFile = name;
      return;
    }
  }
  LogMessage(QStringLiteral("The now-playing document could not be written to %1 or beside it").arg(FileName),
             llWarning);
}

void TNowPlayingMetaDataManager::RenderEmptyPage()
{
  WriteEmptyEarXML(documentFile());
  // The name is asked again because the write may have moved to another document of the series.
  const QString document = GetDocumentFile();
  LogMessage(QStringLiteral("RenderEmptyEarXML: ") + document, llInfo, true);
  const QString xsl = FHost->TemplateFolder() + QStringLiteral("nofile.xsl");
  LogMessage(QStringLiteral("RenderEmptyEarXSL: ") + xsl, llInfo, true);
  const QString page = newPageFile();
  {
    QMutexLocker lock(&FLock);
    // Sheet and page name are stored before rendering, so FData no longer points to the last
    // track's page even if rendering fails.
    FData.XSLFile = xsl;
    FData.PageFile = page;
  }
  TEARRenderClass renderer(xsl, FHost->Charset(), FHost->TempFolder());
  QString rendered, error;
  // On failure the reason is logged and no PageReady goes out, so listeners are not sent to a page
  // that was not made.
  if (!renderer.RenderFileToTempHTML(document, rendered, QStringLiteral("ear_"), &error)) {
    LogMessage(error, llWarning);
    return;
  }
  TEARPageFiles::SetShownPage(rendered);
  {
    QMutexLocker lock(&FLock);
    // The renderer chooses the final file name, which replaces the provisional one set above.
    FData.PageFile = rendered;
  }
  // Once nothing plays (stopped, or the queue ran out) the pane says so as the strip does, rather
  // than keep the last track's page, which nothing reads again.
  emit PageReady(rendered);
}
