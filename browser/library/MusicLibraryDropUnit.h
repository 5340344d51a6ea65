#pragma once

#include "browser/library/MusicLibraryTreeModelUnit.h"

#include <QStringList>
#include <Qt>

class QDropEvent;
class TCustomBrowserViewFrame;

// Dragging onto the music-library tree: nodes of the tree itself (genres onto styles, styles onto
// categories, disk folders onto disk folders), the file browser's or another program's files onto
// a disk folder, and the track list's tracks onto a value, a folder or a category. The frame owns
// it and passes its drag events here.
class TMusicLibraryDrop
{
public:
  using TItem = TMusicLibraryTreeModel::TItem;
  enum TDragSource { dsTree, dsFileList, dsTracks };

  explicit TMusicLibraryDrop(TCustomBrowserViewFrame &Frame);
  TMusicLibraryDrop(const TMusicLibraryDrop &) = delete;
  TMusicLibraryDrop &operator=(const TMusicLibraryDrop &) = delete;

  // The effect a drop of Source onto Target would have: Qt::IgnoreAction when refused.
  Qt::DropAction DragOverEffect(TDragSource Source, const TItem *From, const TItem *Target, bool Control) const;
  void DropOnNode(TDragSource Source, TItem *From, TItem *Target, Qt::DropAction Effect);
  // Where the drag comes from; the files of a drag of files are read for the drop.
  TDragSource DragSourceOf(const QDropEvent &Event);
  // The files of a drag from the file browser or another program, as the drop reads them.
  void SetDroppedFiles(const QStringList &Files);

private:
  void assignValueToSelection(quint8 Kind, const TItem *Target);
  void dropFilesOnFolder(const QStringList &Files, const QString &Folder, Qt::DropAction Effect);

  TCustomBrowserViewFrame &FFrame;
  QStringList FDroppedFiles;
};
