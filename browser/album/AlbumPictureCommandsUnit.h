#pragma once

// The album browser's picture commands: adding, reloading, removing, viewing and editing an album's
// picture, and moving pictures between the tags, the album folder and the collection.

#include "browser/album/AlbumOperationsUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"

#include <QString>

#include <optional>

class TAlbumBrowserViewFrame;
class TDBAlbumItem;

// The browser owns it; each command works on the focused album or on the checked ones.
class TAlbumPictureCommands
{
public:
  explicit TAlbumPictureCommands(TAlbumBrowserViewFrame &Frame) : FFrame(Frame) {}
  TAlbumPictureCommands(const TAlbumPictureCommands &) = delete;
  TAlbumPictureCommands &operator=(const TAlbumPictureCommands &) = delete;

  void AddPictureActionExecute();
  void ReloadPictureActionExecute();
  void RemovePictureActionExecute();
  void MassRemovePicturesActionExecute();
  void ViewOriginalActionExecute(bool Edit);
  void ApplyPictureToTagsActionExecute();
  void MassSaveAlbumPictureToTagsActionExecute();
  void SavePicturesToFolderActionExecute();
  void MassSavePicturesToFolderActionExecute();
  void LoadPicturesFromTagsActionExecute();
  void DownloadPictureActionExecute();
  TAlbumOperations::TCoverCounts MassGetCovers();
  // After a picture change: the filter applies again when it shows only albums without (Added)
  // or with (removed) pictures.
  void Refilter(bool Added);

  // What a picture dropped onto a tile shares with the commands.
  void PictureStored(TDBAlbumItem &Item, const QString &File);
  // How the album pictures this browser's own commands store or remove are announced: it has
  // redrawn the tile itself and, with PlayingFollows, the playing track's cover follows.
  TPictureFollow OwnPictureChanges(bool PlayingFollows);

private:
  std::optional<QString> playingPicture(int AlbumID) const;
  void saveToTagsOrFolder(bool Folder);
  void savePictureCommand(bool Folder);
  void massSavePictures(bool Folder);

  TAlbumBrowserViewFrame &FFrame;
};
