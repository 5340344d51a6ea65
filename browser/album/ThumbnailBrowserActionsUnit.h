#pragma once

// The thumbnail browser's commands on the albums of its selected cells: play and enqueue, rating
// and release type, rename and review, the album picture, browsing the album elsewhere, the file
// tools on the albums' files, and drops of pictures onto cells. The album work is the album
// commands' (TAlbumOperations), shared with the album browser.

#include "core/seams/HookSetUnit.h"
#include "browser/album/AlbumOperationsUnit.h"

#include <QObject>

class QMimeData;
class TAlbumTrackListItem;
class TThumbnailBrowserFileList;
class TToolFileList;

class TThumbnailBrowserActions : public QObject
{
  Q_OBJECT

public:
  struct TServices : TAlbumCommandServices
  {
    // "Add/Update Picture...": the picture file, empty when cancelled; unset: a file dialog.
    TOptionalHook<QString(const QString &Folder)> AskPictureFile;
    // The front cover into the tags of the files of the album.
    std::function<void(const QString &PictureFile, int AlbumID)> ApplyFrontCover;
    // A file tool of the shared action list ("TagEditor", "TagEditorSm", "MP3Analyzer",
    // "FileRenameWizard", "CDBurnWizard") on the files; unset: nothing runs.
    std::function<void(const QString &Tool, TToolFileList &Files)> RunTool;
    LUMORA_HOOKS_WITH_BASE(TServices, TAlbumCommandServices, AskPictureFile, ApplyFrontCover, RunTool)
  };

  // Adds its commands to the view, its entries to the view's popup menu and takes the drops.
  TThumbnailBrowserActions(TThumbnailBrowserFileList &View, TServices Services);

  TServices &ServicesForTests() { return FServices; }
  TAlbumOperations &Operations() { return FOperations; }

  // ---- play and enqueue
  void EnqueueAlbumActionExecute();
  void EnqueueSelectedAlbums(bool Play);
  // ---- values and names
  void SetRatingActionExecute();
  void ReleaseTypeHandler(int Code);
  void RenameAlbumActionExecute();
  void EditReviewActionExecute();
  // ---- pictures
  void AddPictureActionExecute();
  void OpenOriginalPicture(bool Edit);
  void ReloadPictureActionExecute();
  void RemovePictureActionExecute();
  void LoadPicturesFromTagsActionExecute();
  void SaveAlbumPictureActionExecute(bool ToFolder);
  void DownloadPictureActionExecute();
  // ---- browse
  void BrowseActionExecute(const QString &Action);
  // ---- file tools
  void RunToolActionExecute(const QString &Tool);
  // ---- drops
  bool AcceptsDrop(const QMimeData *Data, int Cell) const;
  bool DropOnCell(const QMimeData *Data, int Cell);
  // The drag of the selected cells (the cover-drag flag is set meanwhile).
  void StartDrag();

private:
  void buildActions();
  void buildMenu();
  bool confirmMulti() const;
  QList<TAlbumTrackListItem *> selected() const;
  QList<int> selectedIds() const;
  static TAlbumRef refOf(const TAlbumTrackListItem &Album);
  void pictureChanged(int AlbumID, bool Removed);
  void afterValueChange();

  TThumbnailBrowserFileList &FView;
  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TThumbnailBrowserActions::TServices"), FServices};
  TAlbumOperations FOperations{FServices};
};
