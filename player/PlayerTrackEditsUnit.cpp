/*
 * Changes the rating, genre, popularity, quality and album picture of the playing track, and reads
 * the rows of the genre menu. Rate, SetGenre and SetPopularity describe their work as steps and
 * hand them to run, which picks one target: the current cue point in the file's cue sheet, the
 * collection row together with a queued tag job, or the file's tags when no row is known. The
 * session's busy flag is set around the writes, and the queue, the management data and the browser
 * are told afterwards where an edit concerns them.
 */
#include "player/PlayerTrackEditsUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "audiofile/VXATagWriteBackUnit.h"
#include "core/EventCodes.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/connection/DatabaseCommandHelperUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"
#include "player/base/AbstractPlayerUnit.h"
#include "player/NowPlayingMetaDataUnit.h"
#include "player/PlayerTrackEditsSql.h"
#include "platform/AdoDataSet.h"
#include "playlists/LumoraPLSDataModuleUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <optional>

namespace player_track_edits {

// The same kinds go to the pending jobs and to the direct tag writes, so both paths name a value
// by the same number.
enum : quint8 { vkGenre = 1, vkRating = 5, vkQuality = 9, vkObscure = 21 };
constexpr quint8 kUpdateValueJob = 2;

TLumoraSession &currentSession() { return *TLumoraSession::GetSession(); }

// Sets the busy flag while it lives and clears it in every case, an exception included.
class TBusyScope
{
public:
  TBusyScope() { currentSession().SetBusy(true); }
  ~TBusyScope() { currentSession().SetBusy(false); }
  TBusyScope(const TBusyScope &) = delete;
  TBusyScope &operator=(const TBusyScope &) = delete;
};

// Both ends of the range count. Without the global object the view is 0, which lies outside the
// ranges asked for here, 1 to 5 and 1 to 1.
bool browserSubViewShown(int From, int To)
{
  const int view = L2Global() ? L2Global()->GetActiveBrowserSubView() : 0;
  return view >= From && view <= To;
}

} // namespace player_track_edits

using namespace player_track_edits;

TGenreMenuRows TPlayerTrackEdits::ReadGenreMenuRows(const IDatabaseSession &Session)
{
  TGenreMenuRows result;
  // Declared before the two datasets that use it, so it is destroyed after them.
  std::unique_ptr<TAdoConnection> connection = TDatabaseCommandHelper::CreateConnection(Session);
  TAdoDataSet rows(*connection);
  PlayerTrackEditsSql::OpenGenresByStyle(rows);
  for (; !rows.Eof(); rows.Next())
    result.Rows.append({rows.Field(0).toString(), rows.Field(1).toString(), rows.Field(2).toString()});
  TAdoDataSet loose(*connection);
  PlayerTrackEditsSql::OpenGenresWithoutStyle(loose);
  for (; !loose.Eof(); loose.Next())
    if (const QString name = loose.Field(0).toString(); !name.isEmpty())
      result.Uncategorized << name;
  return result;
}

TPlayerTrackEdits::TPlayerTrackEdits(TServices Services) : FServices(std::move(Services)) {}

// Without a PartyModeAccess callback every edit is allowed; with one, its answer decides.
bool TPlayerTrackEdits::allowed() const { return !FServices.PartyModeAccess || FServices.PartyModeAccess(); }

// Gives -1 when the edit concerns the whole file, because the cue handler is inactive or has no
// text. A negative index from the player has the same effect in run.
int TPlayerTrackEdits::cueIndex(TAbstractPlayer &Player) const
{
  if (!Player.CueHandler().Active() || Player.CueHandler().Text().isEmpty())
    return -1;
  return Player.GetCurrentCueIndex();
}

int TPlayerTrackEdits::detailId(const QString &FileName, bool SearchByName) const
{
  // The now-playing data may still be that of the track before: its id counts only for this file.
  const TNowPlayingData data = GetNowPlayingMetaDataManager().Data();
  const bool current = data.FileName == FileName;
  // With SearchByName false, an id of -1 held for this very file is final and no lookup follows.
  // Example: with data for a.mp3 and id 42, asking for a.mp3 gives 42, while asking for b.mp3 goes
  // to the collection.
  if (current && (data.DetailId != -1 || !SearchByName))
    return data.DetailId;
  return FServices.Collection ? FServices.Collection->GetDetailIdByFileName(FileName) : -1;
}

// Queues the tag write for later; the callers change the collection row first, so the database is
// ahead of the file until the job has run.
void TPlayerTrackEdits::addJob(const QString &FileName, int DetailId, const QVariant &Value, quint8 ValueKind)
{
  GetPendingJobList().AddJob(kUpdateValueJob, FileName, QString(), QString(), QString(), Value, ValueKind,
                             TVXAClassHelper::NewGUIDString(), 0, DetailId);
}

void TPlayerTrackEdits::reportFailure(const QString &FileName, const QString &Reason) const
{
  LogMessage(QStringLiteral("Could not change the playing track \"%1\": %2").arg(FileName, Reason), llError);
}

// Writes the cue sheet by a detour: the file's tags are loaded, changed in memory and saved as an
// ID3v2 tag in a temporary file, which the write-back then applies to the audio file. A Rating or
// Obscure below 0 leaves that value as it was loaded.
bool TPlayerTrackEdits::SaveCueSheetToFile(TAbstractPlayer &Player, const QString &CueSheet, int Rating, int Obscure,
                                           QString *Error)
{
  const QString file = Player.GetFileName();
  if (!L2Global())
    return false;
  const QString tagFile = L2Global()->GetTempID3v2BackupFile();
  {
    // Lives only in this block, so it is destroyed before the write-back works on the same file.
    TVXAAudioFile audio;
    if (!audio.LoadFromFile(file)) {
      if (Error)
        *Error = QStringLiteral("the file could not be read");
      return false;
    }
    if (Rating >= 0)
      audio.SetRating(Rating);
    if (Obscure >= 0)
      audio.SetObscure(Obscure);
    audio.SetSubtracks(CueSheet);
    audio.TagImages().SaveID3v2TagToFile(tagFile);
  }
  TTagWriteBackRequest request;
  request.FileName = file;
  request.ID3v2File = tagFile;
  request.WriteSubtracks = true;
  request.Interactive = true;
  const bool written = TTagWriteBack::ApplyTagsToFile(request, Error);
  // The request names this file, so it can go only after the write-back, whether that succeeded or
  // not.
  QFile::remove(tagFile);
  return written;
}

bool TPlayerTrackEdits::run(TAbstractPlayer &Player, const TEditSteps &Steps)
{
  const QString file = Player.GetFileName();
  bool ok = false;
  // Stands outside the try block, so the session is still busy during the refresh and the event
  // processing at the end.
  TBusyScope busy;
  try {
    const int index = cueIndex(Player);
    if (index >= 0) {
      QString error;
      ok = Steps.CuePoint(Player.CueHandler(), index, error);
      if (!ok)
        reportFailure(file, error);
    } else {
      // Without a current cue point the id decides: -1 writes the tags directly, any other id
      // changes the row. An id without a collection service changes nothing and leaves the result
      // false.
      const int id = detailId(file, Steps.SearchByName);
      if (id == -1)
        ok = Steps.Tags(file);
      else if (FServices.Collection) {
        // This step returns nothing: getting past it counts as success, and a failure arrives as
        // an exception caught below.
        Steps.Row(id);
        ok = true;
      }
    }
    if (ok) {
      // Told only while one of the browser's sub views is in front, which the write does not
      // know: the edit announces the file itself.
      if (browserSubViewShown(1, 5))
        ChangeAnnouncements::FileChanged(file);
      if (Steps.Succeeded)
        Steps.Succeeded();
    }
  } catch (const std::exception &error) {
    // The exception ends here as a log entry and a false result, so the refresh below still runs
    // and the callers reach their own closing steps.
    reportFailure(file, QString::fromUtf8(error.what()));
    ok = false;
  }
  // The listening counts go on: the same track is not counted or submitted twice.
  if (FServices.Refresh)
    FServices.Refresh(true);
  // Waiting events are handled before the caller continues, so their handlers run ahead of closing
  // steps such as evAfterRating in Rate.
  QCoreApplication::processEvents();
  return ok;
}

bool TPlayerTrackEdits::Rate(TAbstractPlayer &Player, int Rating)
{
  const QString file = Player.GetFileName();
  if (file.isEmpty() || !allowed())
    return false;
  // Sent only after the checks above, so an early return leaves no evBeforeRating without its
  // evAfterRating.
  FireBrowserEvent(BrowserEvent::evBeforeRating);
  // The index is clamped before it becomes the tags' byte: 12 counts as 10 and -3 as 0.
  const quint8 value = TVXAClassHelper::RatingToByte(qBound(0, Rating, 10));
  currentSession().SetPendingRating(value);
  // The value told to the queue and the listeners: the rating itself, or the sheet's average once
  // the cue point step has replaced it.
  int broadcast = value;
  // The steps capture locals by reference, which holds because run calls them before it returns
  // and keeps none of them.
  TEditSteps steps;
  steps.SearchByName = true;
  steps.CuePoint = [&](TCUEPointsHandler &Cues, int Index, QString &Error) {
    // The handler changes first, since both the average and the text saved to the file are read
    // from it afterwards.
    Cues.SetRating(Index, value);
    broadcast = Cues.GetAverageRating();
    if (!SaveCueSheetToFile(Player, Cues.Text(), broadcast, -1, &Error))
      return false;
    // Reached only when the file was written. Cue points count from 0 and subtracks from 1, so
    // index 2 is subtrack 3.
    if (FServices.Management)
      FServices.Management->SetSubtrackRating(file, Index + 1, value);
    return true;
  };
  steps.Row = [&](int Id) {
    // The collection needs no check here: run takes this step only when there is one.
    FServices.Collection->SetRating(Id, value);
    addJob(file, Id, int(value), vkRating);
  };
  steps.Tags = [&](const QString &File) {
    return TTagUpdateManager::SetValueForFile(File, int(value), vkRating, false, true);
  };
  steps.Succeeded = [&] {
    // The queue entry stands for the whole file, so after a cue point edit it gets the average and
    // not the single rating.
    if (FServices.Queue)
      FServices.Queue->SetQueueRating(file, quint8(broadcast));
    if (FServices.Management)
      FServices.Management->UpdateAlbumSummaryOfFile(file);
  };
  const bool ok = run(Player, steps);
  if (ok) {
    if (browserSubViewShown(1, 1))
      FireBrowserEvent(BrowserEvent::evRatingRefresh);
    FireBrowserEvent(BrowserEvent::evPlayingRating, broadcast);
    // The same code and value go out on the application's stream as well, for listeners that do
    // not follow the browser events.
    NotifyLumoraEvent<TLumoraApplicationEventManager>(BrowserEvent::evPlayingRating, broadcast, nullptr);
  }
  // Reset after success and failure alike, and before evAfterRating, so its listeners no longer
  // find a pending rating.
  currentSession().SetPendingRating(-1);
  FireBrowserEvent(BrowserEvent::evAfterRating);
  return ok;
}

bool TPlayerTrackEdits::SetGenre(TAbstractPlayer &Player, const QString &Genre)
{
  const QString file = Player.GetFileName();
  if (file.isEmpty() || !allowed())
    return false;
  // Trimmed once here, so the cue sheet, the collection, the tags and the queue all get the same
  // spelling.
  const QString genre = Genre.trimmed();
  TEditSteps steps;
  steps.CuePoint = [&](TCUEPointsHandler &Cues, int Index, QString &Error) {
    Cues.SetGenre(Index, genre);
    if (!SaveCueSheetToFile(Player, Cues.Text(), -1, -1, &Error))
      return false;
    if (FServices.Management)
      FServices.Management->SetSubtrackGenre(file, Index + 1, genre);
    return true;
  };
  steps.Row = [&](int Id) {
    FServices.Collection->SetGenre(Id, genre);
    addJob(file, Id, genre, vkGenre);
    // The tag write is only queued at this point, so the now-playing data gets the genre directly
    // instead of waiting for the file.
    GetNowPlayingMetaDataManager().SetGenre(genre);
  };
  steps.Tags = [&](const QString &File) {
    return TTagUpdateManager::SetValueForFile(File, genre, vkGenre, false, true);
  };
  steps.Succeeded = [&] {
    if (FServices.Queue)
      FServices.Queue->SetQueueGenre(file, genre);
  };
  return run(Player, steps);
}

bool TPlayerTrackEdits::SetPopularity(TAbstractPlayer &Player, int Popularity)
{
  const QString file = Player.GetFileName();
  if (file.isEmpty() || !allowed())
    return false;
  // Popularity uses the rating's scale of 0 to 10 and the same conversion to a byte, so 14 counts
  // as 10.
  const quint8 value = TVXAClassHelper::RatingToByte(qBound(0, Popularity, 10));
  TEditSteps steps;
  // The cue points keep no popularity of their own: the sheet goes back as it is.
  steps.CuePoint = [&](TCUEPointsHandler &Cues, int Index, QString &Error) {
    if (!SaveCueSheetToFile(Player, Cues.Text(), -1, -1, &Error))
      return false;
    // The cue point's popularity is kept in the management data alone, under the subtrack number,
    // which is one above the index.
    if (FServices.Management)
      FServices.Management->SetSubtrackObscure(file, Index + 1, value);
    return true;
  };
  steps.Row = [&](int Id) {
    FServices.Collection->SetObscure(Id, value);
    addJob(file, Id, int(value), vkObscure);
    GetNowPlayingMetaDataManager().SetObscure(value);
  };
  steps.Tags = [&](const QString &File) {
    return TTagUpdateManager::SetValueForFile(File, int(value), vkObscure, false, true);
  };
  // No Succeeded step is set, so neither the queue nor the album summary is told of a popularity.
  return run(Player, steps);
}

int TPlayerTrackEdits::PlayingAlbum(TAbstractPlayer &Player) const
{
  const QString file = Player.GetFileName();
  // The result -1 covers both a player without a file and an absent management service.
  return file.isEmpty() || !FServices.Management ? -1 : FServices.Management->GetAlbumIdByFileName(file);
}

int TPlayerTrackEdits::DetailIdOf(TAbstractPlayer &Player) const { return detailId(Player.GetFileName(), true); }

QString TPlayerTrackEdits::AlbumFolder(int AlbumId) const
{
  return FServices.Collection && AlbumId != -1 ? FServices.Collection->GetAlbumFolder(AlbumId) : QString();
}

bool TPlayerTrackEdits::SetAlbumPicture(int AlbumId, const QString &PictureFile, bool Notify, const QString &Artist,
                                        const QString &Album)
{
  // Everything is checked before the first copy is made; a folder or a missing path fails the
  // isFile test.
  if (AlbumId == -1 || !FServices.AlbumView || !FServices.Collection || !QFileInfo(PictureFile).isFile() || !allowed())
    return false;
  QString picture = PictureFile;
  if (L2Global() && L2Global()->Settings().GetCopyCovers()) {
    // The store takes the file by moving it: it gets a copy, so the user's picture stays.
    const QString copy = L2Global()->GetTempFileName(QFileInfo(PictureFile).suffix(), QStringLiteral("cover"));
    if (QFile::copy(PictureFile, copy)) {
      QString stored;
      L2Global()->MoveAlbumPictureToStoreEx(copy, Artist, stored, AlbumFolder(AlbumId), Album);
      // The stored path counts only when it names an existing file other than the copy. The copy
      // is deleted just below, so taking its path would leave the album with a picture that is
      // gone.
      if (!stored.isEmpty() && stored != copy && QFileInfo(stored).isFile())
        picture = stored;
      // When the store has already moved the copy away, this finds nothing and has no effect.
      QFile::remove(copy);
    }
  }
  bool ok = false;
  {
    // Every view reads the new picture, and with Notify the playing track's cover is the file.
    TPictureFollow follow;
    if (Notify)
      follow.PlayingPicture = [picture](int, bool) { return std::optional<QString>(picture); };
    TPictureChanges announced(std::move(follow));
    // Declared after the announcement object, so at the end of the block the busy flag is cleared
    // first and the announcement ends second.
    TBusyScope busy;
    try {
      ok = FServices.AlbumView->SetAlbumPictureFromFile(FServices.Collection->DBEConnection(), picture, AlbumId, true);
    } catch (const std::exception &error) {
      reportFailure(picture, QString::fromUtf8(error.what()));
    }
  }
  return ok;
}

bool TPlayerTrackEdits::RemoveAlbumPicture(int AlbumId)
{
  if (AlbumId == -1 || !FServices.AlbumView || !allowed())
    return false;
  {
    // The album browser does not read the removed picture again, and the playing track has no
    // cover any more.
    TPictureFollow follow;
    follow.Marker.AlbumBrowserRedrawn = true;
    // The optional holds an empty string, which is an answer of its own: there is no picture, as
    // opposed to no answer given.
    follow.PlayingPicture = [](int, bool) { return std::optional<QString>(QString()); };
    TPictureChanges announced(std::move(follow));
    TBusyScope busy;
    try {
      FServices.AlbumView->RemoveAlbumPicture(AlbumId);
    } catch (const std::exception &error) {
      LogMessage(QStringLiteral("Could not remove the picture of album %1: %2")
                     .arg(AlbumId)
                     .arg(QString::fromUtf8(error.what())),
                 llError);
      // Leaving from here still destroys both scope objects, so the busy flag is cleared after a
      // failure too.
      return false;
    }
  }
  return true;
}

bool TPlayerTrackEdits::SetQuality(TAbstractPlayer &Player, int Quality)
{
  const QString file = Player.GetFileName();
  if (file.isEmpty() || !allowed())
    return false;
  TBusyScope busy;
  // Goes straight to the file's tags without run, so a current cue point makes no difference and
  // no refresh follows. The value is clamped to 0 to 5, so 8 is written as 5.
  return TTagUpdateManager::SetValueForFile(file, qBound(0, Quality, 5), vkQuality, false, true);
}
