// The album browser's commands on whole albums: playing and enqueueing them, renaming them, their
// publisher and lending, the tag tools on their tracks, and removing them.

#include "browser/album/AlbumBrowserFrameUnit.h"

#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/dialogs/RemoveItemsFormUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/ChangeAnnouncementsUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"
#include "platform/MessageBoxService.h"
#include "viewkit/PLSDataModuleUnit.h"
#include <QProgressDialog>

// ============================================================================ playback

void TAlbumBrowserViewFrame::MassEnqueueAlbumsActionExecute()
{
  // Emptied before the question, so a refusal leaves no queue position behind. EnqueueAlbumNext
  // reads FFirstEnqueued right after this call and would otherwise start an entry from an earlier
  // command.
  FFirstEnqueued.reset();
  if (!ConfirmMultiAlbumOperation())
    return;
  FFirstEnqueued = FOperations.EnqueueAndPlay(CheckedAlbumIds(), false, false, true);
  // The marks are cleared once the albums are queued, so the next command works on the focused
  // album again.
  SelectNone();
}

void TAlbumBrowserViewFrame::EnqueueAlbumNext(bool Play)
{
  if (!partyModeAllows())
    return;
  // Check marks take precedence over the focused album. In that case Play is carried out
  // afterwards through the queue, because the mass command only enqueues.
  if (AnyAlbumChecked()) {
    MassEnqueueAlbumsActionExecute();
    // FFirstEnqueued is empty after a refused confirmation, and a negative position is not played
    // either. Both cases leave the queue playing what it was.
    if (Play && FFirstEnqueued && *FFirstEnqueued >= 0 && FServices.Queue)
      FServices.Queue->PlayEntryAt(*FFirstEnqueued);
    return;
  }
  const TDBAlbumItem *item = GetFocusedAlbum();
  if (!item)
    return;
  FFirstEnqueued = FOperations.EnqueueAndPlay({item->AlbumID}, Play, true, false);
}

void TAlbumBrowserViewFrame::EnqueueAlbumActionExecute()
{
  if (!partyModeAllows())
    return;
  if (AnyAlbumChecked()) {
    MassEnqueueAlbumsActionExecute();
    return;
  }
  // Without check marks the rows come from the track list that is showing, not from a query by
  // album id. A focused album is still required, and a missing track list or queue makes the
  // command do nothing.
  const IQueueRowSource *tracks = FServices.TrackList ? FServices.TrackList() : nullptr;
  if (GetFocusedAlbum() && tracks && FServices.Queue)
    FServices.Queue->EnqueueContainerFiles(*tracks, false, false, nullptr);
}

// ============================================================================ edits

void TAlbumBrowserViewFrame::checkedOrFocused(QList<int> &Ids)
{
  // An empty list on return means "do nothing": either nothing is focused or the user refused.
  // After a refusal there is no fallback to the focused album, so callers only need to test
  // isEmpty().
  Ids.clear();
  if (AnyAlbumChecked()) {
    if (ConfirmMultiAlbumOperation())
      Ids = CheckedAlbumIdsOnce();
    return;
  }
  if (const TDBAlbumItem *item = GetFocusedAlbum())
    Ids << item->AlbumID;
}

void TAlbumBrowserViewFrame::setAlbumValue(quint8 Kind, int Value)
{
  if (!partyModeAllows())
    return;
  // Read before the edit, because the answer decides afterwards whether the marks have to be
  // cleared.
  const bool multi = AnyAlbumChecked();
  QList<int> ids;
  checkedOrFocused(ids);
  if (ids.isEmpty())
    return;
  // The edit comes first and the reload last, so the albums are read again with the new value in
  // place.
  FOperations.SetAlbumValue(ids, Kind, Value);
  if (multi)
    SelectNone();
  // The tiles show the recomputed totals.
  RememberFocus();
  reloadingRefresh();
}

void TAlbumBrowserViewFrame::SetRatingActionExecute(int RatingByte) { setAlbumValue(tvkRating, RatingByte); }

void TAlbumBrowserViewFrame::SetObscureActionExecute(int PopularityByte) { setAlbumValue(tvkObscure, PopularityByte); }

void TAlbumBrowserViewFrame::SetReleaseTypeActionExecute(int Code)
{
  if (!partyModeAllows())
    return;
  const bool multi = AnyAlbumChecked();
  // The focus is remembered before the question and the edit, while the tree still shows the
  // albums as they were.
  RememberFocus();
  QList<int> ids;
  checkedOrFocused(ids);
  if (ids.isEmpty())
    return;
  if (!multi) {
    FOperations.SetAlbumValue(ids, tvkReleaseType, Code);
  } else {
    // The progress window shows each album as its files are gathered.
    QProgressDialog progress(QString(), QString(), 0, int(ids.size()), this);
    // There is no cancel button, since the gathering has no way to stop halfway. The minimum
    // duration of 0 makes the window appear with the first progress value instead of after Qt's
    // usual delay.
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(0);
    // The callback refers to the local progress window, so it may only be called while
    // SetAlbumValue is running. With 12 albums the range is 0 to 12, and the label counts "3 of
    // 12" for the third.
    FOperations.SetAlbumValue(ids, tvkReleaseType, Code, [&](int Position, int Count) {
      progress.setLabelText(
          Format(TAlbumOperations::AlbumViewText(11, "Processing album %d of %d"), {Position, Count}));
      progress.setValue(Position);
    });
    progress.close();
    SelectNone();
  }
  reloadingRefresh();
}

void TAlbumBrowserViewFrame::ChangePublisherActionExecute()
{
  if (!partyModeAllows())
    return;
  const bool multi = AnyAlbumChecked();
  TDBAlbumItem *focused = GetFocusedAlbum();
  // Past the isEmpty() test, either multi is true or focused is not null. The call below relies on
  // that when it reads focused->AlbumLabel.
  const QList<int> ids = multi ? CheckedAlbumIdsOnce() : focused ? QList<int>{focused->AlbumID} : QList<int>();
  if (ids.isEmpty())
    return;
  QString answer;
  // Several albums may have different publishers, so the question starts with an empty text for
  // them and with the present label for one.
  if (!FOperations.ChangePublisher(ids, multi ? QString() : focused->AlbumLabel, answer))
    return;
  // The new label is written into the loaded items as well, so the tiles can show it without the
  // albums being read again. That is why a plain refresh is enough here.
  for (TDBAlbumItem *item : itemsOf(ids))
    item->AlbumLabel = answer;
  FTree->viewport()->update();
  RefreshActionExecute();
}

void TAlbumBrowserViewFrame::ChangeAlbumNameActionExecute()
{
  if (!partyModeAllows())
    return;
  // Renaming works on the focused album alone; check marks are not consulted.
  TDBAlbumItem *item = GetFocusedAlbum();
  if (!item)
    return;
  // The id is kept instead of the pointer. After RenameAlbum the item is looked up again by id, so
  // an album list that was rebuilt in the meantime does no harm, and a vanished album is skipped.
  const int id = item->AlbumID;
  QString name;
  if (!FOperations.RenameAlbum(refOf(*item), name))
    return;
  if (TDBAlbumItem *still = AlbumView().Album(AlbumView().IndexOfAlbum(id)))
    still->AlbumName = name;
  RememberFocus();
  reloadingRefresh();
}

void TAlbumBrowserViewFrame::LoanedActionExecute()
{
  if (!partyModeAllows())
    return;
  const bool multi = AnyAlbumChecked();
  QList<int> ids;
  // The multi-album question is asked before the lending details, so a refusal ends the command
  // without a second dialog.
  if (multi) {
    if (!ConfirmMultiAlbumOperation())
      return;
    ids = CheckedAlbumIdsOnce();
  } else if (const TDBAlbumItem *item = GetFocusedAlbum()) {
    ids << item->AlbumID;
  }
  if (ids.isEmpty())
    return;
  QString to, date;
  if (!FOperations.LendOut(ids, to, date))
    return;
  // LendOut fills both texts with the user's answers. They are copied into the loaded items, as
  // with the publisher, and a plain refresh follows.
  for (TDBAlbumItem *item : itemsOf(ids)) {
    item->LendOutTo = to;
    item->LendOutDateText = date;
  }
  if (multi)
    SelectNone();
  RefreshActionExecute();
}

void TAlbumBrowserViewFrame::ClearLoanedActionExecute()
{
  if (!partyModeAllows())
    return;
  const bool multi = AnyAlbumChecked();
  QList<int> ids;
  checkedOrFocused(ids);
  if (ids.isEmpty())
    return;
  FOperations.ClearLoan(ids);
  // Clearing the texts in the loaded items keeps the tiles in step with the collection without a
  // reload.
  for (TDBAlbumItem *item : itemsOf(ids)) {
    item->LendOutTo.clear();
    item->LendOutDateText.clear();
  }
  if (multi)
    SelectNone();
  RefreshActionExecute();
}

// ============================================================================ removal

void TAlbumBrowserViewFrame::reloadingRefresh()
{
  // The flag is up only while this one refresh runs. It is lowered on the exception path too, or
  // each later plain refresh would also find it set.
  FReloadOnRefresh = true;
  try {
    RefreshActionExecute();
  } catch (...) {
    FReloadOnRefresh = false;
    throw;
  }
  FReloadOnRefresh = false;
}

void TAlbumBrowserViewFrame::albumsRemoved(const TAlbumOperations::TRemoveResult &Result,
                                           std::optional<TChangeBatch> &Announced)
{
  // The caller must have opened the batch in Announced before removing anything. The order here
  // matters: this view reads its albums again and drops its focused album before the others are
  // told.
  reloadingRefresh();
  fireFocused(nullptr);
  // The other views, the queue and the information browser no longer show the removed tracks;
  // this view has just read its albums again.
  FSuppressRefresh = true;
  // Ending the batch lets the change announcements out. FSuppressRefresh is up around it so that
  // this view does not refresh a second time in answer to its own removal.
  Announced.reset();
  FSuppressRefresh = false;
  // The status bar's album and track counts are the collection's, which just shrank.
  if (L2Global())
    L2Global()->UpdateStatusBarCounts();
  // Comes last, so the views and counts are already up to date while the message is open.
  reportKeptFiles(Result.KeptFiles);
}

void TAlbumBrowserViewFrame::reportKeptFiles(const QStringList &Files)
{
  if (!Files.isEmpty())
    FOperations.Inform(
        TAlbumOperations::AlbumViewText(
            29, "Some track files could not be moved to the trash; they stay in the collection with their album:") +
        QStringLiteral("\n\n") + Files.join(QLatin1Char('\n')));
}

void TAlbumBrowserViewFrame::DeleteAlbumActionExecute()
{
  if (!partyModeAllows())
    return;
  // Tested before the check marks are looked at, so it holds back both the single and the mass
  // removal when started from this command.
  if (TLumoraSession::GetSession()->AddingFiles()) {
    const QString text = L2TranslationEngine().GetCategoryString(QStringLiteral("ActionDM"), 4);
    FOperations.Inform(text.isEmpty()
                           ? QStringLiteral("Files are being added to the database; try again when that has finished.")
                           : text);
    return;
  }
  if (AnyAlbumChecked()) {
    MassDeleteAlbumsActionExecute();
    return;
  }
  const TDBAlbumItem *item = GetFocusedAlbum();
  if (!item)
    return;
  const int id = item->AlbumID;
  // The preset is the milder choice: only the database entries go unless the answer changes it.
  bool databaseOnly = true, folderFiles = false;
  // The AskRemove hook replaces the dialog when it is set. It gets the album id and a count of 1
  // here, and -1 with the number of checked tiles for a mass removal.
  const bool confirmed = FServices.AskRemove ? FServices.AskRemove(id, 1, databaseOnly, folderFiles)
                                             : TRemoveItemsForm::ExecuteForAlbum(FServices.Management, id, databaseOnly,
                                                                                 folderFiles, this) == mrOk;
  if (!confirmed)
    return;
  RememberFocus();
  std::optional<TChangeBatch> announced(std::in_place);
  // Folder files go only together with the track files. With databaseOnly and folderFiles both
  // true, the third argument is false and nothing on disk is asked for.
  albumsRemoved(FOperations.RemoveAlbums({id}, databaseOnly, folderFiles && !databaseOnly), announced);
}

void TAlbumBrowserViewFrame::MassDeleteAlbumsActionExecute()
{
  // Two questions follow each other: whether to run on the checked albums at all, then how to
  // remove them.
  if (!ConfirmMultiAlbumOperation())
    return;
  bool databaseOnly = true, folderFiles = false;
  const bool confirmed = FServices.AskRemove ? FServices.AskRemove(-1, CheckedAlbumCount(), databaseOnly, folderFiles)
                                             : TRemoveItemsForm::ExecuteForAlbums(databaseOnly, this) == mrOk;
  if (!confirmed)
    return;
  // Opened before RemoveAlbums, so that what the removal announces is held until albumsRemoved
  // ends the batch.
  std::optional<TChangeBatch> announced(std::in_place);
  // The ids are taken without repeats, so an album shown under two groups is removed once. Folder
  // files are not removed in a mass removal, hence the fixed false.
  const TAlbumOperations::TRemoveResult result = FOperations.RemoveAlbums(CheckedAlbumIdsOnce(), databaseOnly, false);
  // The marks are cleared before the reload, while the tree still holds the nodes they belong to.
  SelectNone();
  albumsRemoved(result, announced);
}
