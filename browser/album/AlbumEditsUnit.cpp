// The album browser's commands on whole albums: playing and enqueueing them, renaming them, their
// publisher and lending, the tag tools on their tracks, and removing them.

#include "browser/album/AlbumEditsUnit.h"

#include "browser/album/AlbumBrowserFrameUnit.h"

#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/dialogs/RemoveItemsFormUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"
#include "platform/MessageBoxService.h"
#include "viewkit/PLSDataModuleUnit.h"
#include <QProgressDialog>

// ============================================================================ playback

void TAlbumEdits::MassEnqueueAlbumsActionExecute()
{
  // Cleared before the question is asked, so a refused confirmation leaves no index from an
  // earlier run. EnqueueAlbumNext relies on this to tell whether there is something to play.
  FFirstEnqueued.reset();
  if (!FFrame.ConfirmMultiAlbumOperation())
    return;
  FFirstEnqueued = FFrame.FOperations.EnqueueAndPlay(FFrame.CheckedAlbumIds(), false, false, true);
  FFrame.SelectNone();
}

// Checked albums take precedence over the focused one. The index of the first new queue entry ends
// up in FFirstEnqueued on both paths, where FirstEnqueuedIndex reads it.
void TAlbumEdits::EnqueueAlbumNext(bool Play)
{
  if (!FFrame.partyModeAllows())
    return;
  if (FFrame.AnyAlbumChecked()) {
    MassEnqueueAlbumsActionExecute();
    // The mass command only enqueues, so playback is started here from the first new entry. Index
    // 0 is a valid entry; an empty or negative index means there is nothing to play.
    if (Play && FFirstEnqueued && *FFirstEnqueued >= 0 && FFrame.FServices.Queue)
      FFrame.FServices.Queue->PlayEntryAt(*FFirstEnqueued);
    return;
  }
  const TDBAlbumItem *item = FFrame.GetFocusedAlbum();
  if (!item)
    return;
  FFirstEnqueued = FFrame.FOperations.EnqueueAndPlay({item->AlbumID}, Play, true, false);
}

// For a single album the rows come from the track list, not from the album's id, so without a
// track list or queue nothing happens. This path leaves FFirstEnqueued as it was.
void TAlbumEdits::EnqueueAlbumActionExecute()
{
  if (!FFrame.partyModeAllows())
    return;
  if (FFrame.AnyAlbumChecked()) {
    MassEnqueueAlbumsActionExecute();
    return;
  }
  const IQueueRowSource *tracks = FFrame.FServices.TrackList ? FFrame.FServices.TrackList() : nullptr;
  if (FFrame.GetFocusedAlbum() && tracks && FFrame.FServices.Queue)
    FFrame.FServices.Queue->EnqueueContainerFiles(*tracks, false, false, nullptr);
}

// ============================================================================ edits

void TAlbumEdits::checkedOrFocused(QList<int> &Ids)
{
  // An empty list tells the caller to stop. When albums are checked and the confirmation is
  // refused, the focused album is not used in their place.
  Ids.clear();
  if (FFrame.AnyAlbumChecked()) {
    if (FFrame.ConfirmMultiAlbumOperation())
      Ids = FFrame.CheckedAlbumIdsOnce();
    return;
  }
  if (const TDBAlbumItem *item = FFrame.GetFocusedAlbum())
    Ids << item->AlbumID;
}

void TAlbumEdits::setAlbumValue(quint8 Kind, int Value)
{
  if (!FFrame.partyModeAllows())
    return;
  // Read before the work because SelectNone later clears the checks it depends on.
  const bool multi = FFrame.AnyAlbumChecked();
  QList<int> ids;
  checkedOrFocused(ids);
  if (ids.isEmpty())
    return;
  FFrame.FOperations.SetAlbumValue(ids, Kind, Value);
  if (multi)
    FFrame.SelectNone();
  // The tiles show the recomputed totals.
  FFrame.RememberFocus();
  reloadingRefresh();
}

void TAlbumEdits::SetRatingActionExecute(int RatingByte) { setAlbumValue(tvkRating, RatingByte); }

void TAlbumEdits::SetObscureActionExecute(int PopularityByte) { setAlbumValue(tvkObscure, PopularityByte); }

// Has its own path beside setAlbumValue because several albums need a progress window. A single
// album is changed without one.
void TAlbumEdits::SetReleaseTypeActionExecute(int Code)
{
  if (!FFrame.partyModeAllows())
    return;
  const bool multi = FFrame.AnyAlbumChecked();
  FFrame.RememberFocus();
  QList<int> ids;
  checkedOrFocused(ids);
  if (ids.isEmpty())
    return;
  if (!multi) {
    FFrame.FOperations.SetAlbumValue(ids, tvkReleaseType, Code);
  } else {
    // The progress window shows each album as its files are gathered.
    QProgressDialog progress(QString(), QString(), 0, int(ids.size()), &FFrame);
    // Without a cancel button the run goes through to the last album. A minimum duration of 0
    // replaces Qt's usual delay, so the window may appear even for a short run.
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(0);
    // The callback captures the dialog by reference and so must not be kept beyond this call. For
    // the second of five albums the English text reads "Processing album 2 of 5".
    FFrame.FOperations.SetAlbumValue(ids, tvkReleaseType, Code, [&](int Position, int Count) {
      progress.setLabelText(
          Format(TAlbumOperations::AlbumViewText(11, "Processing album %d of %d"), {Position, Count}));
      progress.setValue(Position);
    });
    progress.close();
    FFrame.SelectNone();
  }
  reloadingRefresh();
}

void TAlbumEdits::ChangePublisherActionExecute()
{
  if (!FFrame.partyModeAllows())
    return;
  const bool multi = FFrame.AnyAlbumChecked();
  TDBAlbumItem *focused = FFrame.GetFocusedAlbum();
  const QList<int> ids = multi ? FFrame.CheckedAlbumIdsOnce() : focused ? QList<int>{focused->AlbumID} : QList<int>();
  if (ids.isEmpty())
    return;
  QString answer;
  // focused is dereferenced only when nothing is checked, and the non-empty id list then proves
  // that it is not null. Several albums may have different labels, so the question starts with an
  // empty one.
  if (!FFrame.FOperations.ChangePublisher(ids, multi ? QString() : focused->AlbumLabel, answer))
    return;
  // The loaded items receive the new label directly, so the repaint can show it before the refresh
  // runs.
  for (TDBAlbumItem *item : FFrame.itemsOf(ids))
    item->AlbumLabel = answer;
  FFrame.FTree->viewport()->update();
  FFrame.RefreshActionExecute();
}

void TAlbumEdits::ChangeAlbumNameActionExecute()
{
  if (!FFrame.partyModeAllows())
    return;
  TDBAlbumItem *item = FFrame.GetFocusedAlbum();
  if (!item)
    return;
  // The id is kept because the item is looked up again after the rename instead of trusting the
  // old pointer. If the album is no longer in the view, only the update of the tile's name is
  // skipped.
  const int id = item->AlbumID;
  QString name;
  if (!FFrame.FOperations.RenameAlbum(FFrame.refOf(*item), name))
    return;
  if (TDBAlbumItem *still = FFrame.AlbumView().Album(FFrame.AlbumView().IndexOfAlbum(id)))
    still->AlbumName = name;
  FFrame.RememberFocus();
  reloadingRefresh();
}

void TAlbumEdits::LoanedActionExecute()
{
  if (!FFrame.partyModeAllows())
    return;
  const bool multi = FFrame.AnyAlbumChecked();
  QList<int> ids;
  if (multi) {
    if (!FFrame.ConfirmMultiAlbumOperation())
      return;
    ids = FFrame.CheckedAlbumIdsOnce();
  } else if (const TDBAlbumItem *item = FFrame.GetFocusedAlbum()) {
    ids << item->AlbumID;
  }
  if (ids.isEmpty())
    return;
  QString to, date;
  // When this returns false, nothing is written to the items and the checks stay, so the user can
  // repeat the command on the same albums.
  if (!FFrame.FOperations.LendOut(ids, to, date))
    return;
  for (TDBAlbumItem *item : FFrame.itemsOf(ids)) {
    item->LendOutTo = to;
    item->LendOutDateText = date;
  }
  if (multi)
    FFrame.SelectNone();
  FFrame.RefreshActionExecute();
}

void TAlbumEdits::ClearLoanedActionExecute()
{
  if (!FFrame.partyModeAllows())
    return;
  const bool multi = FFrame.AnyAlbumChecked();
  QList<int> ids;
  checkedOrFocused(ids);
  if (ids.isEmpty())
    return;
  // No further question is asked here. The loan fields of the loaded items are then emptied to
  // match, before the refresh.
  FFrame.FOperations.ClearLoan(ids);
  for (TDBAlbumItem *item : FFrame.itemsOf(ids)) {
    item->LendOutTo.clear();
    item->LendOutDateText.clear();
  }
  if (multi)
    FFrame.SelectNone();
  FFrame.RefreshActionExecute();
}

// ============================================================================ removal

void TAlbumEdits::reloadingRefresh()
{
  // The flag is up for this one refresh only. It is lowered on the exception path too; left
  // standing, it would turn later plain refreshes into full reloads.
  FFrame.FReloadOnRefresh = true;
  try {
    FFrame.RefreshActionExecute();
  } catch (...) {
    FFrame.FReloadOnRefresh = false;
    throw;
  }
  FFrame.FReloadOnRefresh = false;
}

// The order matters: this view reloads first, then the batch ends and the other views hear of the
// removal. FSuppressRefresh is up just while the batch ends, so that its announcement does not
// make this view reload a second time. The message about kept files comes last, when the views are
// already up to date.
void TAlbumEdits::albumsRemoved(const TAlbumOperations::TRemoveResult &Result, std::optional<TChangeBatch> &Announced)
{
  reloadingRefresh();
  FFrame.fireFocused(nullptr);
  // The other views, the queue and the information browser no longer show the removed tracks;
  // this view has just read its albums again.
  FFrame.FSuppressRefresh = true;
  Announced.reset();
  FFrame.FSuppressRefresh = false;
  // The status bar's album and track counts are the collection's, which just shrank.
  if (L2Global())
    L2Global()->UpdateStatusBarCounts();
  reportKeptFiles(Result.KeptFiles);
}

// Stays silent when every file could be moved; otherwise the files are listed one per line under
// the text.
void TAlbumEdits::reportKeptFiles(const QStringList &Files)
{
  if (!Files.isEmpty())
    FFrame.FOperations.Inform(
        TAlbumOperations::AlbumViewText(
            29, "Some track files could not be moved to the trash; they stay in the collection with their album:") +
        QStringLiteral("\n\n") + Files.join(QLatin1Char('\n')));
}

void TAlbumEdits::DeleteAlbumActionExecute()
{
  if (!FFrame.partyModeAllows())
    return;
  // Tested before the branch to the checked albums, so a mass removal started from here is held
  // back as well.
  if (TLumoraSession::GetSession()->AddingFiles()) {
    const QString text = L2TranslationEngine().GetCategoryString(QStringLiteral("ActionDM"), 4);
    FFrame.FOperations.Inform(
        text.isEmpty() ? QStringLiteral("Files are being added to the database; try again when that has finished.")
                       : text);
    return;
  }
  if (FFrame.AnyAlbumChecked()) {
    MassDeleteAlbumsActionExecute();
    return;
  }
  const TDBAlbumItem *item = FFrame.GetFocusedAlbum();
  if (!item)
    return;
  const int id = item->AlbumID;
  // Starts from the milder choice: unless the question changes these values, only the database
  // entries go and the files stay.
  bool databaseOnly = true, folderFiles = false;
  // An AskRemove callback, when set, takes the place of the dialog. It receives the album id and a
  // count of 1 here; the mass command passes -1 and the number of checked albums.
  const bool confirmed = FFrame.FServices.AskRemove
                             ? FFrame.FServices.AskRemove(id, 1, databaseOnly, folderFiles)
                             : TRemoveItemsForm::ExecuteForAlbum(FFrame.FServices.Management, id, databaseOnly,
                                                                 folderFiles, &FFrame) == mrOk;
  if (!confirmed)
    return;
  FFrame.RememberFocus();
  // The batch must exist before the removal so that it gathers the announcement. Should
  // RemoveAlbums throw, leaving the scope ends the batch.
  std::optional<TChangeBatch> announced(std::in_place);
  // Folder files count only when track files are removed too: databaseOnly and folderFiles both
  // true pass false here.
  albumsRemoved(FFrame.FOperations.RemoveAlbums({id}, databaseOnly, folderFiles && !databaseOnly), announced);
}

void TAlbumEdits::MassDeleteAlbumsActionExecute()
{
  // Two questions must be answered before anything goes: the general one for several albums, then
  // the removal itself.
  if (!FFrame.ConfirmMultiAlbumOperation())
    return;
  bool databaseOnly = true, folderFiles = false;
  const bool confirmed = FFrame.FServices.AskRemove
                             ? FFrame.FServices.AskRemove(-1, FFrame.CheckedAlbumCount(), databaseOnly, folderFiles)
                             : TRemoveItemsForm::ExecuteForAlbums(databaseOnly, &FFrame) == mrOk;
  if (!confirmed)
    return;
  std::optional<TChangeBatch> announced(std::in_place);
  const TAlbumOperations::TRemoveResult result =
      FFrame.FOperations.RemoveAlbums(FFrame.CheckedAlbumIdsOnce(), databaseOnly, false);
  // The checks are cleared only after their ids were used for the removal, and before the reload
  // brings in the remaining albums.
  FFrame.SelectNone();
  albumsRemoved(result, announced);
}
