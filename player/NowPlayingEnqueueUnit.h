#pragma once

#include "player/NowPlayingFrameUnit.h"
#include "ui/dragdrop/DropListenerInterfaceUnit.h"

#include <QString>
#include <QStringList>

#include <memory>

class TNowPlayingDropServices;
class TNowPlayingList;
class TNowPlayingRowsModel;
class TPLSDataModule;
class TPLSEntryItem;
class TVXADragVirtualStringTree;

// What enters the queue view: files, folders, playlist files, streams and collection tracks from
// the enqueue commands, and the drops of files, of the track list's rows and of a dragged album.
// The frame owns it; it is the rows' drop listener, and the frame's rows show what it added.
class TNowPlayingEnqueue : public IDropListener
{
public:
  // Becomes the tree's drop listener, with the services that tell the program's own drags apart.
  explicit TNowPlayingEnqueue(TNowPlayingFrame &Frame);
  ~TNowPlayingEnqueue() override;
  TNowPlayingEnqueue(const TNowPlayingEnqueue &) = delete;
  TNowPlayingEnqueue &operator=(const TNowPlayingEnqueue &) = delete;

  void AddFilesActionExecute();
  void AddDirectoryActionExecute();
  void AddDBFilesActionExecute();
  void AddURLActionExecute();

  void EnqueueFiles(const QStringList &Files);
  void EnqueueFolder(const QString &Folder, int Index);
  void EnqueuePlaylistFile(const QString &FileName, int Index);
  void EnqueueFolderAndPlay(const QString &Folder, bool PlayNow);

  // Drops of the program's own track rows: whether the shown sub-view lets them in, and the drop
  // at a row (-1 appends).
  bool AcceptsTrackListDrop() const;
  int DropTrackListRows(int Row);
  // The album dragged from the thumbnail browser, at a row (-1 appends).
  void DropDraggedAlbum(int AlbumId, int Row);

  // IDropListener
  void DragOverIndex(int Index) override { Q_UNUSED(Index); }
  void AddFile(const QString &FileName) override;
  void InsertFile(const QString &FileName, int Index) override;
  void EndDrop(int Count) override;
  void BeginDrop(int Mode, int Index) override;

private:
  void enqueueOne(const QString &FileName, int Index);

  TNowPlayingFrame &FFrame;
  TNowPlayingFrame::THooks &FHooks;
  TPLSDataModule &FModule;
  TNowPlayingList &FQueue;
  TVXADragVirtualStringTree *FTree;
  TNowPlayingRowsModel *FRows;
  std::unique_ptr<TNowPlayingDropServices> FDropServices;
  std::unique_ptr<TPLSEntryItem> FDropCurrent; // the current entry while a drop is in progress
  int FDropScrollX = 0, FDropScrollY = 0;
  int FDropNext = -1; // where the next inserted file of a drop goes
};
