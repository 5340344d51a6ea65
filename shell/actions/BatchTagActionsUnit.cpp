/*
 * Connects menu actions to commands that change one value, strip fields or tags, number tracks, or
 * move tracks to another album, for the whole selection. Value, artist, cover and album changes
 * fill the job list owned by the write-back object, prepare its items and then start the
 * write-back. Clearing fields, removing tags and numbering skip that list and hand plain file
 * names to the tag managers. Because the job list is shared, a command has to refill or clear it
 * before starting a write-back, or jobs left by an earlier command would go along. Database
 * changes are grouped in change batches, whose scope decides when the views hear of them.
 */
#include "shell/actions/BatchTagActionsUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "browser/album/SelectAlbumBaseFormUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"
#include "platform/AdoConnection.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ActionHelpersUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "tageditor/wizard/AutoTrackNumberFormUnit.h"
#include "tagtools/TagDeleteManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>
#include <utility>

using namespace ActionHelpers;

namespace {

enum : int { msNothingSelected = 63 };

// What a value command does besides preparing the value.
struct TValueCommand
{
  const char *Action;
  // Has to equal the row's position in kValueCommands, since SetValueOfSelection indexes the table
  // with it: bvQuality is 2, so its row must be the third. A new row also needs a slot in FValues.
  TBatchTagActions::TValue Value;
  quint8 Kind;
  // Whether the albums of the selection are collected before the write, so that their summaries
  // can be recomputed after it.
  bool CollectAlbums;
  // The collection method that writes the rows in offline mode, called through this pointer with
  // the job list and the value.
  void (TLumoraDataModule::*Offline)(const TToolFileList &, int);
  // The column written directly when the tags are left to the background writer; the offline and
  // foreground paths don't use it.
  TLumoraDataModule::TTrackNumberColumn Column;
};
constexpr TValueCommand kValueCommands[] = {
    {"SetRatingAction", TBatchTagActions::bvRating, tvkRating, true, &TLumoraDataModule::SetRatingForFiles,
     TLumoraDataModule::tncRating},
    {"SetReleaseTypeAction", TBatchTagActions::bvReleaseType, tvkReleaseType, true,
     &TLumoraDataModule::SetReleaseTypeForFiles, TLumoraDataModule::tncReleaseType},
    {"actSetQuality", TBatchTagActions::bvQuality, tvkQuality, false, &TLumoraDataModule::SetQualityForFiles,
     TLumoraDataModule::tncQuality},
    {"SetObscureAction", TBatchTagActions::bvObscure, tvkObscure, true, &TLumoraDataModule::SetObscureForFiles,
     TLumoraDataModule::tncObscure},
};

// The "Remove Fields" commands and the field each clears.
struct TClearCommand
{
  const char *Action;
  // Passed unchanged to ClearValueForFiles. A new row is enough to wire another command, but a
  // field that albums are grouped by also needs the reread that ClearFieldOfSelection does for
  // tvkAlbum.
  quint8 Field;
};
constexpr TClearCommand kClearCommands[] = {
    {"actDeleteGenre", tvkGenre},
    {"actDeleteArtist", tvkArtist},
    {"actDeleteAlbum", tvkAlbum},
    {"actDeleteTitle", tvkTitle},
    {"actDeleteComment", tvkClearComments},
    {"actDeleteRelYear", tvkReleaseYear},
    {"actDeleteRecYear", tvkRecordingYear2},
    {"actDeleteTrack", tvkClearTrack},
    {"actDeleteCD", tvkClearDisc},
};

// The tag-removal commands, flags in the order ID3v2, APEv2, WMA/ASF, Vorbis comments,
// Lyrics3v2, ID3v1.
struct TDeleteCommand
{
  const char *Action;
  // Handed on by position in Connect, so this order and the parameter order of
  // DeleteTagsOfSelection have to change together.
  bool Tags[6];
};
constexpr TDeleteCommand kDeleteCommands[] = {
    {"actDeleteID32", {true, false, false, false, false, false}},
    {"actDeleteAPE2", {false, true, false, false, false, false}},
    {"actDeleteWMA", {false, false, true, false, false, false}},
    {"actDeleteOgg", {false, false, false, true, false, false}},
    {"actDeleteL3", {false, false, false, false, true, false}},
    {"actDeleteID31", {false, false, false, false, false, true}},
    {"actDeleteAllTags", {true, true, true, true, true, true}},
};

// The existing selected files; misc text 63 when there are none, unless WMA files were left out.
QStringList selectedExistingFiles(TVXAContainer *Container)
{
  // An empty result means the caller should stop, and the user has already been told where a
  // message applies. Without a container the list is empty and no message appears.
  QStringList files;
  if (!Container)
    return files;
  std::vector<TFileItem> items;
  // The return value tells that files were left out of the items, so an empty list then doesn't
  // mean that nothing was selected and the message would mislead.
  const bool skipped = Container->GetSelectedFileItems(items);
  for (const TFileItem &item : items)
    if (item.Exists)
      files << item.FileName;
  if (files.isEmpty() && !skipped)
    showInformation(GetMiscString(msNothingSelected));
  return files;
}

QString folderOf(const QString &File) { return QFileInfo(File).absolutePath(); }

} // namespace

// Both references are kept for the object's lifetime, so the module and the write-back object have
// to outlive it.
TBatchTagActions::TBatchTagActions(TActionDataModule &Module, TTagWriteBackActions &WriteBack)
    : FModule(Module), FWriteBack(WriteBack)
{}

void TBatchTagActions::Connect()
{
  // The lambdas may hold the row by reference because the tables have static storage and outlive
  // the loop. FValues is read when the action fires, not here: after SetPendingValue(bvQuality,
  // 3), actSetQuality calls SetValueOfSelection(bvQuality, 3).
  for (const TValueCommand &command : kValueCommands)
    FModule.SetHandler(QLatin1String(command.Action),
                       [this, &command] { SetValueOfSelection(command.Value, FValues[command.Value]); });
  for (const TClearCommand &command : kClearCommands)
    FModule.SetHandler(QLatin1String(command.Action), [this, &command] { ClearFieldOfSelection(command.Field); });
  FModule.SetHandler(QStringLiteral("MoveToAlbumAction"), [this] { MoveToAlbumAction(); });
  FModule.SetHandler(QStringLiteral("AutoTrackAction"), [this] { NumberSelectedTracks(); });
  FModule.SetHandler(QStringLiteral("actApplyFrontCover"), [this] { ApplyFrontCoverToSelection(); });
  for (const TDeleteCommand &command : kDeleteCommands)
    FModule.SetHandler(QLatin1String(command.Action), [this, &command] {
      const bool *t = command.Tags;
      DeleteTagsOfSelection(t[0], t[1], t[2], t[3], t[4], t[5]);
    });
}

void TBatchTagActions::SetValueOfSelection(TValue Kind, int Value)
{
  // The enum value is the row index, without a range check.
  const TValueCommand &command = kValueCommands[Kind];
  if (!FModule.CheckPartyModeAccess() || !L2Global() || !modules())
    return;
  if (!L2Global()->EnsureFilesSelected(true, true, true, true))
    return;
  TVXAContainer *container = FModule.GetBrowserContainer();
  // This is the write-back's own list, not a copy, so what is prepared here is what StartTagUpdate
  // or StartValueUpdate later works on.
  TToolFileList &jobs = FWriteBack.TagJobList();
  if (container)
    container->GetSelectedToolFiles(jobs, false);
  else
    jobs.Clear();
  if (jobs.GetCount() == 0)
    return;
  TIntegerList albums;
  if (command.CollectAlbums)
    L2Global()->CollectSelectedAlbumIds(albums);
  TLumoraSession &session = *TLumoraSession::GetSession();
  // In the background the writer reads and prepares each file itself; the rows change at once.
  const bool background = !session.OfflineMode() && session.ThreadedTagging();
  try {
    // The rows written are announced before the views hear of the ratings.
    TChangeBatch batch;
    // Three exclusive paths: offline writes rows through the table's method, background writes the
    // column now and leaves tag preparation to the writer, and the foreground path prepares each
    // file's new tags in the list here.
    if (session.OfflineMode())
      (modules()->Collection().*command.Offline)(jobs, Value);
    else if (background)
      modules()->Collection().SetNumberOfTracks(jobs, command.Column, Value);
    else
      TTagUpdateManagerEx::SetValueForFileList(jobs, Value, command.Kind, true);
  } catch (const std::exception &Error) {
    // The batch has already been closed by unwinding when this runs. The shared list is emptied so
    // that half-prepared jobs can't be picked up by a later write-back, and neither events nor an
    // update follow.
    LogMessage(QStringLiteral("Setting a value of the selection: ") + QString::fromUtf8(Error.what()), llError);
    MessageDlg(QString::fromUtf8(Error.what()), mtError, mbOK);
    jobs.Clear();
    return;
  }
  // The batch ended with the try block, so the row changes are out before this event. The last
  // rating is set only around the event and goes back to -1 afterwards, so handlers can read it
  // while the event is being delivered.
  if (Kind == bvRating) {
    session.SetLastRating(Value);
    fireBrowserEvent(evSeveralRated, jobs.GetFileNamesText());
    session.SetLastRating(-1);
  } else if (command.CollectAlbums) {
    UpdateAlbumSummaries(albums);
  }
  // Has to match the path taken above: the background list holds unprepared files, so the value
  // and its kind travel with the start call, while the other paths start the plain update.
  if (background)
    FWriteBack.StartValueUpdate(TTagUpdateManagerEx::ListValue(Value, command.Kind));
  else
    FWriteBack.StartTagUpdate();
}

bool TBatchTagActions::fillJobsFromSelection()
{
  // True means only that the checks passed and the list was refilled. It can still be empty, for
  // instance without a browser container, so callers must cope with zero jobs.
  if (!FModule.CheckPartyModeAccess() || !L2Global() || !modules())
    return false;
  if (!L2Global()->EnsureFilesSelected(true, true, true, true))
    return false;
  TToolFileList &jobs = FWriteBack.TagJobList();
  if (TVXAContainer *container = FModule.GetBrowserContainer())
    container->GetSelectedToolFiles(jobs, false);
  else
    jobs.Clear();
  return true;
}

void TBatchTagActions::ApplyFrontCoverToSelection()
{
  if (!fillJobsFromSelection())
    return;
  // If no picture is set or it has since been deleted, the list is emptied, so the update starts
  // without jobs instead of handling unprepared files.
  if (!FFrontCoverFile.isEmpty() && QFileInfo::exists(FFrontCoverFile))
    TTagUpdateManagerEx::SetValueForFileList(FWriteBack.TagJobList(), FFrontCoverFile, tvkFrontCover, true);
  else
    FWriteBack.TagJobList().Clear();
  FWriteBack.StartTagUpdate();
}

void TBatchTagActions::ApplyCoverToAlbum(int AlbumId)
{
  if (!modules() || FFrontCoverFile.isEmpty() || !QFileInfo::exists(FFrontCoverFile))
    return;
  // The album is prepared in a list of its own because SetValueForFileList works on a whole list;
  // using the shared one would prepare the files of earlier albums again. With two albums of 10
  // and 12 files the shared list ends up with 22 jobs, each prepared once.
  TToolFileList album;
  modules()->Collection().GetAlbumFiles(AlbumId, album, true);
  TTagUpdateManagerEx::SetValueForFileList(album, FFrontCoverFile, tvkFrontCover, true);
  TToolFileList &jobs = FWriteBack.TagJobList();
  for (int i = 0; i < album.GetCount(); ++i) {
    const TFileListItemEx &item = album.GetItem(i);
    // The item's own ID is carried over rather than a new one made, so the copied job stays tied
    // to what was prepared under that ID. The shared list isn't cleared here, as jobs add up over
    // several calls.
    jobs.AddItem(item.OldFileName, item.FileName, item.KeepExistingFields, item.Exists, item.Processed, item.DatabaseID,
                 album.GetItemID(i));
  }
}

void TBatchTagActions::SetArtistOfSelection(const QString &Artist)
{
  if (!fillJobsFromSelection() || !FModule.RunGuards(TActionDataModule::gdAdding))
    return;
  TToolFileList &jobs = FWriteBack.TagJobList();
  {
    // The views hear of the tracks once the artists follow them.
    TChangeBatch batch;
    // Offline changes only the rows; otherwise the list is prepared for the tags as well. The
    // artist and genre update below has to come after either one, as it works from the new values,
    // and the inner scope ends the batch before the write-back starts.
    if (TLumoraSession::GetSession()->OfflineMode())
      modules()->Collection().SetArtistForFiles(jobs, Artist);
    else
      TTagUpdateManagerEx::SetValueForFileList(jobs, Artist, tvkArtist, true);
    modules()->Management().UpdateArtistsAndGenres(false);
  }
  FWriteBack.StartTagUpdate();
}

void TBatchTagActions::NumberSelectedTracks()
{
  if (!FModule.CheckPartyModeAccess() || !L2Global() || !L2Global()->EnsureFilesSelected(true, true, true, true))
    return;
  // In list order, missing files keeping their places.
  const QStringList files = FModule.GetSelectedFiles(false);
  if (files.isEmpty())
    return;
  // Start values for the dialog, which changes both in place; a result other than 1 leaves the
  // files untouched.
  int start = 1;
  bool withTotal = false;
  if (TAutoTrackNumberForm::Execute(start, withTotal, &L2Global()->Settings()) != 1)
    return;
  TTagUpdateManager::NumberFiles(files, start, withTotal);
}

void TBatchTagActions::ClearFieldOfSelection(quint8 FieldCode)
{
  if (!FModule.CheckPartyModeAccess() || !modules())
    return;
  const QStringList files = selectedExistingFiles(FModule.GetBrowserContainer());
  if (files.isEmpty())
    return;
  // Lives until the function returns, so the cleared fields, the regrouping and the deletion of
  // empty albums are announced together.
  TChangeBatch batch;
  TTagUpdateManager::ClearValueForFiles(files, FieldCode);
  // Clearing the album changes which album a track belongs to, so the rows are read again and
  // regrouped. That has to happen before empty albums are deleted, since the regrouping is what
  // can leave one without tracks.
  if (FieldCode == tvkAlbum)
    RereadFilesIntoDatabase(files);
  modules()->Management().DeleteEmptyAlbums(false);
}

void TBatchTagActions::DeleteTagsOfSelection(bool ID3v2, bool APEv2, bool WMA, bool Vorbis, bool Lyrics3, bool ID3v1)
{
  if (!FModule.CheckPartyModeAccess())
    return;
  if (!FModule.GetBrowserContainer())
    return;
  const QStringList selected = FModule.GetSelectedFiles(false);
  // As the other commands on the selection's tags say, there is nothing to remove them from.
  if (selected.isEmpty()) {
    showInformation(GetMiscString(msNothingSelected));
    return;
  }
  // Filled by position, so the order here has to follow the member order of TTagDeleteChoices.
  const TTagDeleteChoices choices{ID3v2, APEv2, WMA, Vorbis, Lyrics3, ID3v1};
  // The rows read back from the stripped files reach the views once, after the last one.
  TChangeBatch batch;
  // Without the modules a null pointer goes in place of the management module, so this command
  // doesn't stop for lack of them as the others do.
  TTagDeleteManager::DeleteTagsFromSelection(selected, choices, modules() ? &modules()->Management() : nullptr);
}

void TBatchTagActions::MoveToAlbumAction()
{
  if (!FModule.RunGuards(TActionDataModule::gdPartyMode | TActionDataModule::gdAdding | TActionDataModule::gdTagWriter |
                         TActionDataModule::gdSelection) ||
      !modules())
    return;
  TVXAContainer *container = FModule.GetBrowserContainer();
  // Called for its check and its message; the list itself is dropped because AddSelectionToAlbum
  // reads the selection again after the dialog.
  if (!container || selectedExistingFiles(container).isEmpty())
    return;
  QString ids;
  container->GetSelectedDetailIDsText(ids);
  QList<int> albums;
  modules()->Management().GetAlbumIdsOfTracks(ids, albums);
  // Stays -1 unless the dialog sets it, and is used only when the dialog reports success.
  int album = -1;
  if (TSelectAlbumBaseForm::Execute(modules()->Collection().DBEConnection(), album, albums,
                                    QApplication::activeWindow()))
    AddSelectionToAlbum(album);
}

void TBatchTagActions::AddSelectionToAlbum(int AlbumId)
{
  // The guards run here too because this method can be called without the chooser. An empty
  // selection is handled further down with the message, so gdSelection isn't among them.
  if (!FModule.RunGuards(TActionDataModule::gdPartyMode | TActionDataModule::gdAdding |
                         TActionDataModule::gdTagWriter) ||
      !modules())
    return;
  TVXAContainer *container = FModule.GetBrowserContainer();
  if (!container)
    return;
  std::vector<TFileItem> items;
  const bool skipped = container->GetSelectedFileItems(items);
  // The two lists run in parallel: a missing file is skipped in both, so entry i of one belongs to
  // entry i of the other. MoveFilesToAlbum relies on that.
  QStringList files;
  QList<int> details;
  for (const TFileItem &item : items)
    if (item.Exists) {
      files << item.FileName;
      details << item.DetailID;
    }
  if (files.isEmpty()) {
    if (!skipped)
      showInformation(GetMiscString(msNothingSelected));
    return;
  }
  QString ids;
  container->GetSelectedDetailIDsText(ids);
  QList<int> previous;
  // The old albums have to be looked up before the move, because afterwards the rows point to the
  // new one and the albums that lost tracks could no longer be found.
  modules()->Management().GetAlbumIdsOfTracks(ids, previous);
  MoveFilesToAlbum(AlbumId, files, details, previous);
}

void TBatchTagActions::MoveFilesToAlbum(int AlbumId, const QStringList &Files, const QList<int> &DetailIds,
                                        const QList<int> &PreviousAlbumIds)
{
  if (!modules())
    return;
  TLumoraDataModule &collection = modules()->Collection();
  TManagementDataModule &management = modules()->Management();
  QString album = management.GetAlbumName(AlbumId);
  // An album whose name equals misc text 140 is written to the tags as an empty name, so that this
  // text doesn't end up in the files.
  if (album == GetMiscString(140))
    album.clear();
  const QString albumFolder = collection.GetAlbumTrackFolder(AlbumId);
  TToolFileList &jobs = FWriteBack.TagJobList();
  // Only files that get through the loop below may be in the list, so whatever it held before is
  // dropped.
  jobs.Clear();
  // The moved rows, their albums' summaries and the emptied albums reach the views at once.
  std::optional<TChangeBatch> batch(std::in_place);
  for (qsizetype i = 0; i < Files.size(); ++i) {
    const QString file = Files.at(i);
    // If the id list is shorter than the file list, this gives -1 instead of reading past its end.
    const int detail = DetailIds.value(i, -1);
    // Files whose folder passes this comparison stay where they are and only change album, so they
    // need neither a volume nor a move.
    if (!TL2Global::IsSameNameExceptNumber(folderOf(file), albumFolder, false)) {
      const QVariant volume = collection.GetVolumeOfTrackFolder(albumFolder);
      // Checked before the move, because a file moved without a known volume would leave its row
      // unable to follow. The file is skipped and the loop goes on with the next one.
      if (!volume.isValid()) {
        MessageDlg(TLumoraTranslationEngine::GetInstance().GetActionDMString(1), mtError, mbOK);
        continue;
      }
      // Only the folder changes: with the album in /music/B, /music/A/01.mp3 becomes
      // /music/B/01.mp3.
      const QString target = QDir(albumFolder).filePath(QFileInfo(file).fileName());
      if (!LumoraFileOps::MoveNoReplace(file, target)) {
        // The file stays where it is with its tags and its row: file and row keep agreeing.
        MessageDlg(QStringLiteral("The file could not be moved, try to change the filename and try again."), mtError,
                   mbOK);
        continue;
      }
      // Runs only after the move has succeeded, so the row never points to a place the file didn't
      // reach.
      collection.SetTrackFolder(detail, albumFolder, volume);
      // The old path comes first and the new one second; a file that wasn't moved gets an empty
      // old path below. Each job gets a fresh GUID as its ID.
      jobs.AddItem(file, target, false, true, true, detail, TVXAClassHelper::NewGUIDString());
    } else {
      jobs.AddItem(QString(), file, false, true, true, detail, TVXAClassHelper::NewGUIDString());
    }
    // Reached by moved files and by those already in place, but not by skipped ones, which keep
    // their old album.
    collection.SetTrackAlbum(detail, AlbumId);
  }
  // Prepares the album name for all jobs at once, after the moves, so the files are found under
  // their new paths.
  TTagUpdateManagerEx::SetValueForFileList(jobs, album, tvkAlbum, true);
  management.UpdateAlbumSummary(AlbumId);
  // Has to follow the loop, since an old album becomes empty only once its last track has been
  // reassigned.
  management.DeleteEmptyAlbums(false);
  for (int previous : PreviousAlbumIds)
    management.UpdateAlbumSummary(previous);
  // Ends the batch by hand, so the views get the changes before the write-back starts and not when
  // the function returns.
  batch.reset();
  FWriteBack.StartTagUpdate();
}

void TBatchTagActions::RereadFilesIntoDatabase(const QStringList &Files)
{
  if (!modules())
    return;
  TManagementDataModule &management = modules()->Management();
  for (const QString &file : Files) {
    QString error;
    // A file that can't be read is logged and the rest still go through. Artists, genres and
    // albums are then updated once for the whole list, as the regrouping needs the rows already
    // reread.
    management.DBUpdateMP3DetailByFilename(file, error);
    if (!error.isEmpty())
      LogMessage(QStringLiteral("Reading %1 again: %2").arg(file, error), llError);
  }
  management.UpdateArtistsAndGenres(false);
  modules()->AlbumDetailUpdate().RegroupAlbums(Files, false);
}

void TBatchTagActions::UpdateAlbumSummaries(const TIntegerList &AlbumIds)
{
  if (!modules())
    return;
  for (int i = 0; i < AlbumIds.GetCount(); ++i)
    modules()->Management().UpdateAlbumSummary(AlbumIds.Get(i));
  // The event is sent once after the last album, and only while sub-view 1 is active; the rows are
  // recomputed either way.
  if (L2Global() && L2Global()->GetActiveBrowserSubView() == 1)
    fireBrowserEvent(evAlbumsChanged);
}
