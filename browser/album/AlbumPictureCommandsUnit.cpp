// The album browser's picture commands: adding, reloading, removing, viewing and editing an album's
// picture, and moving pictures between the tags, the album folder and the collection.

#include "browser/album/AlbumPictureCommandsUnit.h"

#include "browser/album/AlbumBrowserFrameUnit.h"

#include "core/EventCodes.h"
#include "browser/album/AlbumFilterFrameUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/collection/DataModuleLumora.h"
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

// ============================================================================ pictures

void TAlbumPictureCommands::Refilter(bool Added)
{
  // Both buttons checked, or neither, leaves the list alone. With only the no-pictures button
  // checked, an album that just got a picture no longer matches, so Added true clicks Apply; with
  // only the pictures button checked, a removal does.
  const bool pictures = FFrame.FFilter->PicturesAction()->isChecked();
  const bool noPictures = FFrame.FFilter->NoPicturesAction()->isChecked();
  if (Added ? (noPictures && !pictures) : (pictures && !noPictures)) {
    // The focus is remembered before the click, since the click rebuilds the list it belongs to.
    FFrame.RememberFocus();
    FFrame.FFilter->ApplyButton()->click();
  }
}

// Brings the tile in step after the picture has been stored. Item may no longer exist when this
// returns, so a caller must not touch it afterwards.
void TAlbumPictureCommands::PictureStored(TDBAlbumItem &Item, const QString &File)
{
  Item.SetPicturePath(File);
  Item.NoPicture = false;
  Item.ThumbSize = 128;
  FFrame.FTree->viewport()->update();
  // Last: a re-applied filter rebuilds the album list and with it the item.
  Refilter(true);
}

TPictureFollow TAlbumPictureCommands::OwnPictureChanges(bool PlayingFollows)
{
  TPictureFollow follow;
  follow.Marker.AlbumBrowserRedrawn = true;
  // The callback holds this object's pointer, so the returned value must not outlive the commands.
  // It ignores its second argument.
  if (PlayingFollows)
    follow.PlayingPicture = [this](int AlbumID, bool) { return playingPicture(AlbumID); };
  return follow;
}

// No value means the playing track is not concerned: nothing plays, there is no collection, or the
// file belongs to another album. That differs from an empty string, which is a possible answer of
// NowPlayingPicture for the matching album.
std::optional<QString> TAlbumPictureCommands::playingPicture(int AlbumID) const
{
  const QString playing = FFrame.FServices.PlayingFile ? FFrame.FServices.PlayingFile() : QString();
  if (playing.isEmpty() || !FFrame.FServices.Collection ||
      FFrame.FServices.Collection->GetAlbumIdByFileName(playing) != AlbumID)
    return std::nullopt;
  return FFrame.FOperations.NowPlayingPicture(AlbumID, playing);
}

void TAlbumPictureCommands::AddPictureActionExecute()
{
  if (!FFrame.partyModeAllows())
    return;
  TDBAlbumItem *item = FFrame.GetFocusedAlbum();
  if (!item)
    return;
  // The dialog starts in the folder of the current picture if that still exists, else in the
  // album's folder, else without a folder when there is no collection.
  QString folder = item->PictureFileExists ? QFileInfo(item->PicturePath).absolutePath() : QString();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    folder = FFrame.FServices.Collection ? FFrame.FServices.Collection->GetAlbumFolder(item->AlbumID) + QLatin1Char('/')
                                         : QString();
  const QString file = FFrame.FServices.AskPictureFile
                           ? FFrame.FServices.AskPictureFile(folder)
                           : QFileDialog::getOpenFileName(&FFrame, QStringLiteral("Add/Update Picture"), folder,
                                                          TThumbnailBrowserFileList::PictureDialogFilter());
  if (file.isEmpty())
    return;
  QString stored;
  // Created before the store and destroyed at the end of the function, so it spans both the stored
  // picture and the update of the tile.
  TPictureChanges announced(OwnPictureChanges(true));
  if (FFrame.FOperations.StorePicture(FFrame.refOf(*item), file, TAlbumOperations::CopyCovers(), stored))
    PictureStored(*item, stored);
}

void TAlbumPictureCommands::ReloadPictureActionExecute()
{
  if (!FFrame.partyModeAllows())
    return;
  TDBAlbumItem *item = FFrame.GetFocusedAlbum();
  TPictureChanges announced(OwnPictureChanges(false));
  // The path stays as it was, so only the tile needs repainting; no filter applies again because
  // the album had a picture before and after.
  if (item && FFrame.FOperations.ReloadPicture(FFrame.refOf(*item))) {
    item->ThumbSize = 128;
    FFrame.FTree->viewport()->update();
  }
}

void TAlbumPictureCommands::RemovePictureActionExecute()
{
  if (!FFrame.partyModeAllows())
    return;
  TDBAlbumItem *item = FFrame.GetFocusedAlbum();
  if (!item && !FFrame.AnyAlbumChecked())
    return;
  // (Text 162 asks about the playing album: the album browser names the album it removes from.)
  if (!FFrame.FOperations.Confirm(FFrame.AnyAlbumChecked()
                                      ? QStringLiteral("Remove the pictures of the checked albums?")
                                      : QStringLiteral("Remove the picture of the album \"%1\"?").arg(item->AlbumName)))
    return;
  if (FFrame.AnyAlbumChecked()) {
    // The mass command asks ConfirmMultiAlbumOperation as well before it removes anything.
    MassRemovePicturesActionExecute();
    return;
  }
  {
    // The block ends the announcement before the filter applies again, as that can rebuild the
    // list and with it the item.
    TPictureChanges announced(OwnPictureChanges(true));
    FFrame.FOperations.RemovePicture(item->AlbumID);
    item->SetPicturePath(QString());
    item->NoPicture = true;
    FFrame.fireFocused(item);
  }
  FFrame.FTree->viewport()->update();
  Refilter(false);
}

void TAlbumPictureCommands::MassRemovePicturesActionExecute()
{
  if (!FFrame.ConfirmMultiAlbumOperation())
    return;
  {
    // The tiles are redrawn here; a thumbnail list shown reads all its thumbnails again.
    TPictureFollow follow;
    follow.EachAlbum = false;
    follow.AllThumbnails = TLumoraSession::GetSession()->ThumbnailMode();
    TPictureChanges announced(std::move(follow));
    for (TDBAlbumItem *item : FFrame.itemsOf(FFrame.CheckedAlbumIdsOnce())) {
      FFrame.FOperations.RemovePicture(item->AlbumID);
      item->SetPicturePath(QString());
      item->NoPicture = true;
    }
    // The checks are cleared only after the loop, which takes its albums from them.
    FFrame.SelectNone();
    FFrame.fireFocused(nullptr);
  }
  Refilter(false);
}

void TAlbumPictureCommands::ViewOriginalActionExecute(bool Edit)
{
  if (!FFrame.partyModeAllows())
    return;
  const TDBAlbumItem *item = FFrame.GetFocusedAlbum();
  // An album without a recorded path is passed over silently; the error appears only when a path
  // is recorded but its picture could not be opened.
  if (item && !item->PicturePath.isEmpty() && !FFrame.FOperations.OpenOriginalPicture(FFrame.refOf(*item), Edit))
    FFrame.FOperations.ShowError(
        QStringLiteral("The picture file \"%1\" cannot be opened: it does not exist or is no picture.")
            .arg(QDir::toNativeSeparators(item->PicturePath)));
}

void TAlbumPictureCommands::saveToTagsOrFolder(bool Folder)
{
  TDBAlbumItem *item = FFrame.GetFocusedAlbum();
  if (!item)
    return;
  if (item->NoPicture) {
    FFrame.FOperations.Inform(TAlbumOperations::MiscText(342, "This album has no picture."));
    return;
  }
  // A recorded path can outlive its file. If the file is gone and no ChoosePicture is set,
  // original is false, choice becomes 2 and the stored thumbnail is used.
  const bool original = !item->PicturePath.isEmpty() && QFileInfo(item->PicturePath).isFile();
  const int choice =
      FFrame.FServices.ChoosePicture ? FFrame.FServices.ChoosePicture(original, false, Folder) : (original ? 1 : 2);
  QString file = choice == 1   ? item->PicturePath
                 : choice == 2 ? FFrame.FOperations.ThumbnailFile(FFrame.refOf(*item))
                               : QString();
  // Empty covers a cancelled choice (0) as well as an album without a stored thumbnail.
  if (file.isEmpty())
    return;
  if (Folder)
    FFrame.FOperations.CopyPictureToAlbumFolder(FFrame.refOf(*item), file);
  else if (FFrame.FServices.ApplyFrontCover)
    FFrame.FServices.ApplyFrontCover(file, -1);
}

void TAlbumPictureCommands::savePictureCommand(bool Folder)
{
  if (!FFrame.partyModeAllows())
    return;
  // Any checked album turns the command into the mass one; the focused album counts only when none
  // is checked.
  if (FFrame.AnyAlbumChecked())
    massSavePictures(Folder);
  else
    saveToTagsOrFolder(Folder);
}

void TAlbumPictureCommands::ApplyPictureToTagsActionExecute() { savePictureCommand(false); }

void TAlbumPictureCommands::SavePicturesToFolderActionExecute() { savePictureCommand(true); }

void TAlbumPictureCommands::MassSaveAlbumPictureToTagsActionExecute() { massSavePictures(false); }

void TAlbumPictureCommands::MassSavePicturesToFolderActionExecute() { massSavePictures(true); }

void TAlbumPictureCommands::massSavePictures(bool Folder)
{
  if (!FFrame.ConfirmMultiAlbumOperation())
    return;
  // One choice for all: each album's original picture (when it still exists) or its thumbnail.
  const int choice = FFrame.FServices.ChoosePicture ? FFrame.FServices.ChoosePicture(true, true, Folder) : 1;
  if (choice == 0)
    return;
  // Set only while tags are written; a copy into folders leaves it false.
  FFrame.FSuppressRefresh = !Folder;
  try {
    for (TDBAlbumItem *item : FFrame.itemsOf(FFrame.CheckedAlbumIdsOnce())) {
      // With choice 1 an album whose original file is missing is skipped; it does not fall back to
      // its thumbnail.
      const QString file = choice == 1 ? (QFileInfo(item->PicturePath).isFile() ? item->PicturePath : QString())
                                       : FFrame.FOperations.ThumbnailFile(FFrame.refOf(*item));
      if (file.isEmpty())
        continue;
      if (Folder)
        FFrame.FOperations.CopyPictureToAlbumFolder(FFrame.refOf(*item), file);
      else if (FFrame.FServices.ApplyFrontCover)
        FFrame.FServices.ApplyFrontCover(file, item->AlbumID);
    }
  } catch (...) {
    // Without this reset an exception would leave the flag set after the command has ended.
    FFrame.FSuppressRefresh = false;
    throw;
  }
  FFrame.FSuppressRefresh = false;
  // Copies into folders end here with the checks cleared; the refresh and the pending tag writes
  // below belong to the tags only.
  if (Folder) {
    FFrame.SelectNone();
    return;
  }
  // Runs after the flag is reset, and before the pending tag writes are started.
  FFrame.RefreshActionExecute();
  if (FFrame.FServices.StartPendingTagWrites)
    FFrame.FServices.StartPendingTagWrites();
}

void TAlbumPictureCommands::LoadPicturesFromTagsActionExecute()
{
  if (!FFrame.FServices.LoadPictureFromTags || !FFrame.partyModeAllows())
    return;
  if (!FFrame.AnyAlbumChecked()) {
    // The focused album needs no confirmation and no batch, and its checks and filter stay
    // untouched.
    if (const TDBAlbumItem *album = FFrame.GetFocusedAlbum())
      FFrame.FServices.LoadPictureFromTags(album->AlbumID);
    return;
  }
  if (!FFrame.ConfirmMultiAlbumOperation())
    return;
  {
    // Each album's picture and the views' refresh that follows it are announced once, at the end.
    TChangeBatch announced;
    // Works on ids rather than items, so it does not depend on tiles surviving the loads.
    for (int id : FFrame.CheckedAlbumIdsOnce())
      FFrame.FServices.LoadPictureFromTags(id);
  }
  FFrame.SelectNone();
}

void TAlbumPictureCommands::DownloadPictureActionExecute()
{
  if (!FFrame.partyModeAllows())
    return;
  if (FFrame.AnyAlbumChecked()) {
    if (FFrame.ConfirmMultiAlbumOperation())
      MassGetCovers();
    return;
  }
  TDBAlbumItem *item = FFrame.GetFocusedAlbum();
  if (!item)
    return;
  std::optional<bool> found;
  {
    // The plug-in's answer stores the picture through the album picture store.
    TPictureChanges announced(OwnPictureChanges(true));
    // Three answers are possible: none returns at once, false still invalidates the thumbnail, and
    // true also applies the filter again once the announcement has ended.
    found = FFrame.FOperations.DownloadInformation(FFrame.refOf(*item));
    if (!found)
      return;
    FFrame.AlbumView().InvalidateThumbnail(item->AlbumID);
  }
  if (*found)
    Refilter(true);
}

// Works on the checked albums without asking; DownloadPictureActionExecute has dealt with party
// mode and the confirmation before it calls this.
TAlbumOperations::TCoverCounts TAlbumPictureCommands::MassGetCovers()
{
  QList<TAlbumRef> albums;
  // The references are copies of the items' values, so the fetch does not depend on the items
  // themselves.
  for (TDBAlbumItem *item : FFrame.itemsOf(FFrame.CheckedAlbumIds()))
    albums << FFrame.refOf(*item);
  TAlbumOperations::TCoverCounts counts;
  {
    // The tiles are redrawn here; a thumbnail list shown reads all its thumbnails again.
    TPictureFollow follow;
    follow.EachAlbum = false;
    follow.AllThumbnails = TLumoraSession::GetSession()->ThumbnailMode();
    TPictureChanges announced(std::move(follow));
    counts = FFrame.FOperations.MassGetCovers(albums,
                                              [this](int AlbumID) { FFrame.AlbumView().InvalidateThumbnail(AlbumID); });
    FFrame.FTree->viewport()->update();
    Refilter(true);
  }
  return counts;
}
