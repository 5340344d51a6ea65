// The album browser's picture commands: adding, reloading, removing, viewing and editing an album's
// picture, and moving pictures between the tags, the album folder and the collection.

#include "browser/album/AlbumBrowserFrameUnit.h"

#include "core/EventCodes.h"
#include "browser/album/AlbumFilterFrameUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/collection/DataModuleLumora.h"
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

// ============================================================================ pictures

TAlbumRef TAlbumBrowserViewFrame::refOf(const TDBAlbumItem &Item) const
{
  return {Item.AlbumID, Item.AlbumName, Item.AlbumArtist, Item.PicturePath};
}

// Looks the ids up in the loaded album list, keeping their order. An id whose lookup gives null is
// dropped, so the result can be shorter than AlbumIds. The pointers belong to the list and must
// not be used after a filter is re-applied, because that rebuilds the items.
QList<TDBAlbumItem *> TAlbumBrowserViewFrame::itemsOf(const QList<int> &AlbumIds) const
{
  QList<TDBAlbumItem *> items;
  for (int id : AlbumIds)
    if (TDBAlbumItem *item = AlbumView().Album(AlbumView().IndexOfAlbum(id)))
      items << item;
  return items;
}

// Re-applies the filter only when the change can move an album out of the shown set. With just the
// "no pictures" choice checked, an album that gained a picture no longer matches; with just
// "pictures" checked, one that lost its picture no longer matches. When both or neither are
// checked, nothing is clicked and the list stays as it is.
void TAlbumBrowserViewFrame::Refilter(bool Added)
{
  const bool pictures = FFilter->PicturesAction()->isChecked();
  const bool noPictures = FFilter->NoPicturesAction()->isChecked();
  if (Added ? (noPictures && !pictures) : (pictures && !noPictures)) {
    RememberFocus();
    FFilter->ApplyButton()->click();
  }
}

// Brings the shown item in line with a picture that has already been stored. The caller's item
// pointer may be dead on return, so nothing may use it afterwards.
void TAlbumBrowserViewFrame::pictureStored(TDBAlbumItem &Item, const QString &File)
{
  Item.SetPicturePath(File);
  Item.NoPicture = false;
  Item.ThumbSize = 128;
  FTree->viewport()->update();
  // Last: a re-applied filter rebuilds the album list and with it the item.
  Refilter(true);
}

// Builds the follow-up settings for changes this view makes itself. With PlayingFollows set, a
// callback is added that asks playingPicture for the album concerned; it captures this, so the
// frame has to outlive the returned object's use.
TPictureFollow TAlbumBrowserViewFrame::ownPictureChanges(bool PlayingFollows)
{
  TPictureFollow follow;
  follow.Marker.AlbumBrowserRedrawn = true;
  if (PlayingFollows)
    follow.PlayingPicture = [this](int AlbumID, bool) { return playingPicture(AlbumID); };
  return follow;
}

// Gives a picture only when the playing file belongs to AlbumID. Nothing playing, no collection or
// a different album all give nullopt, which a caller can tell apart from an empty picture path.
std::optional<QString> TAlbumBrowserViewFrame::playingPicture(int AlbumID) const
{
  const QString playing = FServices.PlayingFile ? FServices.PlayingFile() : QString();
  if (playing.isEmpty() || !FServices.Collection || FServices.Collection->GetAlbumIdByFileName(playing) != AlbumID)
    return std::nullopt;
  return FOperations.NowPlayingPicture(AlbumID, playing);
}

void TAlbumBrowserViewFrame::AddPictureActionExecute()
{
  if (!partyModeAllows())
    return;
  TDBAlbumItem *item = GetFocusedAlbum();
  if (!item)
    return;
  // The dialog starts beside the present picture if that folder still exists, otherwise in the
  // album's folder. Without a collection the start folder stays empty.
  QString folder = item->PictureFileExists ? QFileInfo(item->PicturePath).absolutePath() : QString();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    folder = FServices.Collection ? FServices.Collection->GetAlbumFolder(item->AlbumID) + QLatin1Char('/') : QString();
  const QString file = FServices.AskPictureFile
                           ? FServices.AskPictureFile(folder)
                           : QFileDialog::getOpenFileName(this, QStringLiteral("Add/Update Picture"), folder,
                                                          TThumbnailBrowserFileList::PictureDialogFilter());
  if (file.isEmpty())
    return;
  QString stored;
  // Declared before the store call so that it is already alive when the picture changes, and it
  // stays alive through pictureStored, including a possible refilter.
  TPictureChanges announced(ownPictureChanges(true));
  if (FOperations.StorePicture(refOf(*item), file, TAlbumOperations::CopyCovers(), stored))
    pictureStored(*item, stored);
}

void TAlbumBrowserViewFrame::ReloadPictureActionExecute()
{
  if (!partyModeAllows())
    return;
  // A reload does not change whether the album has a picture, so unlike the add and remove
  // commands it needs no Refilter.
  TDBAlbumItem *item = GetFocusedAlbum();
  TPictureChanges announced(ownPictureChanges(false));
  if (item && FOperations.ReloadPicture(refOf(*item))) {
    item->ThumbSize = 128;
    FTree->viewport()->update();
  }
}

void TAlbumBrowserViewFrame::RemovePictureActionExecute()
{
  if (!partyModeAllows())
    return;
  TDBAlbumItem *item = GetFocusedAlbum();
  // The focused item may be null from here on as long as albums are checked. The question below
  // reads item only when none are checked, and the single removal is reached only in that case.
  if (!item && !AnyAlbumChecked())
    return;
  // (Text 162 asks about the playing album: the album browser names the album it removes from.)
  if (!FOperations.Confirm(AnyAlbumChecked()
                               ? QStringLiteral("Remove the pictures of the checked albums?")
                               : QStringLiteral("Remove the picture of the album \"%1\"?").arg(item->AlbumName)))
    return;
  if (AnyAlbumChecked()) {
    MassRemovePicturesActionExecute();
    return;
  }
  {
    // The inner block ends this object's life before the repaint and the refilter, so the item is
    // still valid while the object exists.
    TPictureChanges announced(ownPictureChanges(true));
    FOperations.RemovePicture(item->AlbumID);
    item->SetPicturePath(QString());
    item->NoPicture = true;
    fireFocused(item);
  }
  FTree->viewport()->update();
  Refilter(false);
}

void TAlbumBrowserViewFrame::MassRemovePicturesActionExecute()
{
  if (!ConfirmMultiAlbumOperation())
    return;
  {
    // The tiles are redrawn here; a thumbnail list shown reads all its thumbnails again.
    TPictureFollow follow;
    follow.EachAlbum = false;
    follow.AllThumbnails = TLumoraSession::GetSession()->ThumbnailMode();
    TPictureChanges announced(std::move(follow));
    // The item pointers stay usable through the loop because the filter is re-applied only after
    // the block has closed.
    for (TDBAlbumItem *item : itemsOf(CheckedAlbumIdsOnce())) {
      FOperations.RemovePicture(item->AlbumID);
      item->SetPicturePath(QString());
      item->NoPicture = true;
    }
    SelectNone();
    fireFocused(nullptr);
  }
  Refilter(false);
}

// An album without a picture path is passed over silently; the error appears only when a path is
// recorded but opening it fails.
void TAlbumBrowserViewFrame::ViewOriginalActionExecute(bool Edit)
{
  if (!partyModeAllows())
    return;
  const TDBAlbumItem *item = GetFocusedAlbum();
  if (item && !item->PicturePath.isEmpty() && !FOperations.OpenOriginalPicture(refOf(*item), Edit))
    FOperations.ShowError(
        QStringLiteral("The picture file \"%1\" cannot be opened: it does not exist or is no picture.")
            .arg(QDir::toNativeSeparators(item->PicturePath)));
}

void TAlbumBrowserViewFrame::saveToTagsOrFolder(bool Folder)
{
  TDBAlbumItem *item = GetFocusedAlbum();
  if (!item)
    return;
  if (item->NoPicture) {
    FOperations.Inform(TAlbumOperations::MiscText(342, "This album has no picture."));
    return;
  }
  const bool original = !item->PicturePath.isEmpty() && QFileInfo(item->PicturePath).isFile();
  // 1 stands for the album's own picture file and 2 for its thumbnail; any other answer leaves
  // file empty and ends the command. Without a chooser, the original is taken if it exists on
  // disk, otherwise the thumbnail.
  const int choice = FServices.ChoosePicture ? FServices.ChoosePicture(original, false, Folder) : (original ? 1 : 2);
  QString file = choice == 1 ? item->PicturePath : choice == 2 ? FOperations.ThumbnailFile(refOf(*item)) : QString();
  if (file.isEmpty())
    return;
  if (Folder)
    FOperations.CopyPictureToAlbumFolder(refOf(*item), file);
  else if (FServices.ApplyFrontCover)
    FServices.ApplyFrontCover(file, -1);
}

void TAlbumBrowserViewFrame::savePictureCommand(bool Folder)
{
  if (!partyModeAllows())
    return;
  if (AnyAlbumChecked())
    massSavePictures(Folder);
  else
    saveToTagsOrFolder(Folder);
}

void TAlbumBrowserViewFrame::ApplyPictureToTagsActionExecute() { savePictureCommand(false); }

void TAlbumBrowserViewFrame::SavePicturesToFolderActionExecute() { savePictureCommand(true); }

void TAlbumBrowserViewFrame::MassSaveAlbumPictureToTagsActionExecute() { massSavePictures(false); }

void TAlbumBrowserViewFrame::MassSavePicturesToFolderActionExecute() { massSavePictures(true); }

void TAlbumBrowserViewFrame::massSavePictures(bool Folder)
{
  // The confirmation sits here rather than in the callers, so every route to the mass command asks
  // it.
  if (!ConfirmMultiAlbumOperation())
    return;
  // One choice for all: each album's original picture (when it still exists) or its thumbnail.
  const int choice = FServices.ChoosePicture ? FServices.ChoosePicture(true, true, Folder) : 1;
  if (choice == 0)
    return;
  // Set only when writing to tags. It has to be cleared on both ways out, which is why the catch
  // block resets it before passing the exception on.
  FSuppressRefresh = !Folder;
  try {
    for (TDBAlbumItem *item : itemsOf(CheckedAlbumIdsOnce())) {
      // With choice 1, an album whose original file is gone is skipped; the thumbnail does not
      // step in for it, as it would for a single album without a chooser. Any other non-zero
      // choice takes the thumbnail.
      const QString file = choice == 1 ? (QFileInfo(item->PicturePath).isFile() ? item->PicturePath : QString())
                                       : FOperations.ThumbnailFile(refOf(*item));
      if (file.isEmpty())
        continue;
      if (Folder)
        FOperations.CopyPictureToAlbumFolder(refOf(*item), file);
      else if (FServices.ApplyFrontCover)
        FServices.ApplyFrontCover(file, item->AlbumID);
    }
  } catch (...) {
    FSuppressRefresh = false;
    throw;
  }
  FSuppressRefresh = false;
  if (Folder) {
    SelectNone();
    return;
  }
  // Only the tag route gets here. The flag is already cleared, and the pending tag writes are
  // started after the refresh.
  RefreshActionExecute();
  if (FServices.StartPendingTagWrites)
    FServices.StartPendingTagWrites();
}

void TAlbumBrowserViewFrame::LoadPicturesFromTagsActionExecute()
{
  if (!FServices.LoadPictureFromTags || !partyModeAllows())
    return;
  if (!AnyAlbumChecked()) {
    if (const TDBAlbumItem *album = GetFocusedAlbum())
      FServices.LoadPictureFromTags(album->AlbumID);
    return;
  }
  if (!ConfirmMultiAlbumOperation())
    return;
  {
    // Each album's picture and the views' refresh that follows it are announced once, at the end.
    TChangeBatch announced;
    // Works on the ids directly instead of through itemsOf, so no item pointer is held while the
    // pictures are loaded.
    for (int id : CheckedAlbumIdsOnce())
      FServices.LoadPictureFromTags(id);
  }
  SelectNone();
}

void TAlbumBrowserViewFrame::DownloadPictureActionExecute()
{
  if (!partyModeAllows())
    return;
  if (AnyAlbumChecked()) {
    if (ConfirmMultiAlbumOperation())
      MassGetCovers();
    return;
  }
  TDBAlbumItem *item = GetFocusedAlbum();
  if (!item)
    return;
  std::optional<bool> found;
  {
    // The plug-in's answer stores the picture through the album picture store.
    TPictureChanges announced(ownPictureChanges(true));
    found = FOperations.DownloadInformation(refOf(*item));
    // No value means the request gave no answer, and nothing is touched. An answer of false still
    // invalidates the thumbnail, but only true can change the filter's result.
    if (!found)
      return;
    AlbumView().InvalidateThumbnail(item->AlbumID);
  }
  if (*found)
    Refilter(true);
}

TAlbumOperations::TCoverCounts TAlbumBrowserViewFrame::MassGetCovers()
{
  QList<TAlbumRef> albums;
  for (TDBAlbumItem *item : itemsOf(CheckedAlbumIds()))
    albums << refOf(*item);
  TAlbumOperations::TCoverCounts counts;
  {
    // The tiles are redrawn here; a thumbnail list shown reads all its thumbnails again.
    TPictureFollow follow;
    follow.EachAlbum = false;
    follow.AllThumbnails = TLumoraSession::GetSession()->ThumbnailMode();
    TPictureChanges announced(std::move(follow));
    // The callback gets an album id instead of an item, so each thumbnail is invalidated through
    // the album view. The refilter below runs whatever the counts say.
    counts = FOperations.MassGetCovers(albums, [this](int AlbumID) { AlbumView().InvalidateThumbnail(AlbumID); });
    FTree->viewport()->update();
    Refilter(true);
  }
  return counts;
}
