#pragma once

#include "browser/tracklist/TrackListModelUnit.h"

#include <QObject>

#include <functional>

class QTreeView;
class TIntegerList;
class TVXAContainer;

// How a track list's selection changes: selecting by kind, id and availability, inverting, moving
// rows, the drags and drops of rows inside the list, and holding the selection's change signals
// back during bulk changes. It watches the tree's viewport for the mouse and the drags.
class TTrackListSelectionChanges : public QObject
{
  Q_OBJECT

public:
  explicit TTrackListSelectionChanges(TVXAContainer &Container);
  ~TTrackListSelectionChanges() override;

  void SelectByFileType(bool Ogg, bool MPC, bool WMA, bool FLAC, bool APE, bool M4A, bool WAV);
  void SelectUnavailable();
  void SelectByDetailIDs(const TIntegerList &IDs);
  void SelectFirst();
  void ClearSelection();
  void InvertSelection();
  void MoveSelection(int NewIndex);
  void MoveSelectionUp();
  void MoveSelectionDown();

  // ---- Bulk selection changes: the selection's change signals are held back between the two.
  void SuspendChangeEvent();
  void ResumeChangeEvent();

  // ---- Internal move by dragging
  bool IsDragging() const { return FDragging; }
  void TreeMouseDown(int Row)
  {
    if (Row >= 0)
      FMouseDownIndex = Row;
  }
  // Notes where the dragged selection starts and ends against the row the mouse went down on.
  void StartDrag();
  // Whether a drop on top-level row Target is accepted.
  bool AcceptsDrop(int Target) const;
  void DropOn(int Target);

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  // Selects the top-level rows Selected accepts, replacing the selection.
  void selectRows(const std::function<bool(const TTrackNode &)> &Selected);

  TTrackListModel *Model() const;
  QTreeView *Tree() const;

  TVXAContainer &FContainer;
  int FMouseDownIndex = -1;
  int FCursorColumn = -1;
  bool FDragging = false;
  bool FChangesSuspended = false;
  int FDragFirst = -1;
  int FDragLast = -1;
  int FDragAbove = 0;
  int FDragBelow = 0;
};
