// How the track list's selection changes: selecting by kind, id and availability, inverting,
// moving and deleting rows, and the drags and drops of rows.

#include "browser/tracklist/VXAContainerUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include <QItemSelectionModel>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

// ---- Selection changes

void TVXAContainer::selectRows(const std::function<bool(const TTrackNode &)> &Selected)
{
  // Neighbouring matches are gathered into one range, so rows 2, 3, 4 and 7 become the ranges 2-4
  // and 7-7. The selection model then gets one change with few ranges instead of one change per
  // row.
  QItemSelection selection;
  int first = -1;
  // Runs one step past the last row, where on is false, so that a run reaching the end of the list
  // is closed as well.
  for (int row = 0; row <= FModel->TopCount(); ++row) {
    const bool on = row < FModel->TopCount() && Selected(*FModel->Top(row));
    if (on && first < 0)
      first = row;
    if (!on && first >= 0) {
      selection.select(FModel->index(first, 0), FModel->index(row - 1, FModel->columnCount() - 1));
      first = -1;
    }
  }
  // Replaces the former selection in one step. Only top-level rows were tested, so subtracks that
  // were selected before are dropped.
  FTree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TVXAContainer::SelectAllVisible() { FTree->selectAll(); }

void TVXAContainer::SelectByFileType(bool Ogg, bool MPC, bool WMA, bool FLAC, bool APE, bool M4A, bool WAV)
{
  if (Ogg && MPC && WMA) {
    SelectAllVisible();
    return;
  }
  selectRows([&](const TTrackNode &Node) {
    switch (Node.Info.AudioFormat) {
    // This format has no flag and passes whatever the caller asked for; a format that isn't listed
    // here never passes.
    case 1: return true;
    case 2: return Ogg;
    case 3: return FLAC;
    case 4: return MPC;
    case 5: return WMA;
    case 6: return APE;
    case 9: return M4A;
    case 13: return WAV;
    default: return false;
    }
  });
}

void TVXAContainer::SelectUnavailable()
{
  selectRows([](const TTrackNode &Node) { return Node.Info.Available == 0; });
}

void TVXAContainer::SelectByDetailIDs(const TIntegerList &IDs)
{
  // A set, so that testing each row doesn't search the whole id list again.
  QSet<qint32> ids;
  for (int i = 0; i < IDs.GetCount(); ++i)
    ids.insert(IDs.Get(i));
  selectRows([&ids](const TTrackNode &Node) { return ids.contains(Node.Info.DetailID); });
}

void TVXAContainer::SelectFirst()
{
  if (FModel->TopCount() > 0)
    selectRows([](const TTrackNode &Node) { return Node.Row == 0; });
}

void TVXAContainer::ClearSelection() { FTree->selectionModel()->clearSelection(); }

void TVXAContainer::InvertSelection()
{
  // Collects every row, those under collapsed parents too, and toggles them in a single call, so
  // listeners hear of one change.
  QItemSelection all;
  if (FModel->TopCount() > 0)
    all.select(FModel->index(0, 0), FModel->index(FModel->TopCount() - 1, FModel->columnCount() - 1));
  // A selection range lies under a single parent, so the children of each row need a range of
  // their own.
  for (int row = 0; row < FModel->TopCount(); ++row)
    if (const int children = FModel->Top(row)->ChildCount(); children > 0) {
      const QModelIndex parent = FModel->index(row, 0);
      all.select(FModel->index(0, 0, parent), FModel->index(children - 1, FModel->columnCount() - 1, parent));
    }
  FTree->selectionModel()->select(all, QItemSelectionModel::Toggle);
}

// SelectedNodes returns a finished list, so the selection isn't being walked while its rows
// disappear.
void TVXAContainer::DeleteSelected() { FModel->RemoveNodes(SelectedNodes()); }

void TVXAContainer::MoveSelectionUp()
{
  const TTrackNode *first = GetFirstSelectedNode();
  if (first)
    MoveSelection(first->Row - 1);
}

void TVXAContainer::MoveSelectionDown()
{
  const TTrackNode *first = GetFirstSelectedNode();
  if (first)
    MoveSelection(first->Row + 1);
}

// NewIndex is the place for the first selected top-level row; the others move by the same offset.
// The move is worked out on a list of old row numbers in their new order. With rows 0 to 4, rows 1
// and 2 selected and NewIndex 2, the offset is 1 and the order becomes 0, 3, 1, 2, 4.
void TVXAContainer::MoveSelection(int NewIndex)
{
  QList<int> selected;
  // Subtracks are left out, because only top-level rows are reordered and a subtrack's Row counts
  // within its parent.
  for (const TTrackNode *node : SelectedNodes())
    if (!node->Parent)
      selected << node->Row;
  if (selected.isEmpty())
    return;
  const int offset = NewIndex - selected.first();
  if (offset == 0)
    return;
  std::vector<int> order(size_t(FModel->TopCount()));
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = int(i);
  // Looks the place up afresh each time, since every move shifts other rows.
  const auto positionOf = [&order](int Row) { return int(std::find(order.begin(), order.end(), Row) - order.begin()); };
  if (offset < 0) {
    // Each selected row goes |offset| places up, in selection order; the top stops it.
    for (int row : selected) {
      const int at = positionOf(row);
      const int to = std::max(0, at + offset);
      order.erase(order.begin() + at);
      order.insert(order.begin() + to, row);
    }
  } else {
    // From the bottom, each selected row goes offset places down; one with no such place stays.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
      const int at = positionOf(*it);
      // Tested before the erase: afterwards the list is one shorter, and at + offset is then at
      // most its end, which is still a valid place to insert.
      if (at + offset >= int(order.size()))
        continue;
      order.erase(order.begin() + at);
      order.insert(order.begin() + at + offset, *it);
    }
  }
  FModel->ReorderTopLevel(order);
  if (FAfterSortCallback)
    FAfterSortCallback();
}

void TVXAContainer::TreeStartDrag()
{
  const QList<TTrackNode *> nodes = SelectedNodes();
  if (nodes.isEmpty())
    return;
  // FMouseDownIndex must already hold the grabbed row. With rows 3 to 5 selected and row 4
  // grabbed, FDragAbove is 1 and FDragBelow is -1: the distances to the two ends of the selection.
  FDragFirst = nodes.first()->Row;
  FDragLast = GetLastSelectedIndex();
  FDragAbove = FMouseDownIndex - FDragFirst;
  FDragBelow = FMouseDownIndex - FDragLast;
}

bool TVXAContainer::AcceptsDrop(int Target) const
{
  if (TLumoraSession::GetSession()->InternalDragActive() || Target < 0 || Target >= FModel->TopCount())
    return false;
  // Checks that the whole selection fits. With rows 3 to 5 grabbed at 4 in a list of 10, target 0
  // fails as 0 - 1 is below 0, target 8 passes as 8 + 1 is 9, and target 9 fails. The grabbed row
  // itself is no target, since nothing would move.
  const int d = FMouseDownIndex;
  if (Target < d)
    return Target - FDragAbove >= 0;
  if (Target > d)
    return Target - FDragBelow <= FModel->TopCount() - 1;
  return false;
}

void TVXAContainer::DropOn(int Target)
{
  if (!AcceptsDrop(Target))
    return;
  // Both branches give the new place of the first selected row, such that the grabbed row lands on
  // Target: grabbed at 4 and dropped on 8, rows 3 to 5 go to 7 to 9.
  const int d = FMouseDownIndex;
  if (Target < d)
    MoveSelection(Target - FDragAbove);
  else if (Target > d)
    MoveSelection(FDragFirst + Target - d);
}

// Calls don't nest: a second suspend changes nothing, and one ResumeChangeEvent ends them all.
// Meanwhile the tree doesn't hear of selection changes either.
void TVXAContainer::SuspendChangeEvent()
{
  if (FTree->selectionModel() && !FChangesSuspended) {
    FTree->selectionModel()->blockSignals(true);
    FChangesSuspended = true;
  }
}

void TVXAContainer::ResumeChangeEvent()
{
  if (FTree->selectionModel() && FChangesSuspended) {
    FTree->selectionModel()->blockSignals(false);
    FChangesSuspended = false;
    // Signals that were blocked are lost, not queued, so one is sent by hand. It names the whole
    // present selection as selected and nothing as deselected, so listeners should read the
    // selection itself and not rely on the difference.
    emit FTree->selectionModel()->selectionChanged(FTree->selectionModel()->selection(), QItemSelection());
  }
}

bool TVXAContainer::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched != FTree->viewport())
    return QObject::eventFilter(Watched, Event);
  // Subtracks and empty space give -1, which AcceptsDrop refuses.
  const auto topRowAt = [this](const QPoint &Pos) {
    const QModelIndex index = FTree->indexAt(Pos);
    return index.isValid() && !index.parent().isValid() ? index.row() : -1;
  };
  switch (Event->type()) {
  case QEvent::MouseButtonPress:
    // The row is passed on before the tree handles the press itself, as the event goes on to it
    // afterwards.
    TreeMouseDown(topRowAt(static_cast<QMouseEvent *>(Event)->position().toPoint()));
    break;
  case QEvent::MouseMove: {
    // With Alt held, the hand over the rating column says that a click there rates.
    const auto *move = static_cast<QMouseEvent *>(Event);
    const int column = FTree->columnAt(move->position().toPoint().x());
    if (column != FCursorColumn && column >= 0 && (move->modifiers() & Qt::AltModifier))
      FTree->viewport()->setCursor(FModel->Column(column).Code == ccRating ? Qt::PointingHandCursor : Qt::ArrowCursor);
    else if (column == FCursorColumn && !FTree->indexAt(move->position().toPoint()).isValid())
      FTree->viewport()->unsetCursor();
    FCursorColumn = column;
    break;
  }
  case QEvent::DragEnter: {
    auto *drag = static_cast<QDragEnterEvent *>(Event);
    // Drags from elsewhere go on to the tree's normal handling; those of the tree itself end here
    // with true, so that Qt doesn't also process them.
    if (drag->source() != FTree)
      break;
    FDragging = true;
    TreeStartDrag();
    drag->acceptProposedAction();
    return true;
  }
  case QEvent::DragMove: {
    auto *drag = static_cast<QDragMoveEvent *>(Event);
    if (drag->source() != FTree)
      break;
    if (AcceptsDrop(topRowAt(drag->position().toPoint()))) {
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
    } else {
      drag->ignore();
    }
    return true;
  }
  case QEvent::DragLeave: FDragging = false; break;
  case QEvent::Drop: {
    auto *drop = static_cast<QDropEvent *>(Event);
    if (drop->source() != FTree)
      break;
    DropOn(topRowAt(drop->position().toPoint()));
    // DropOn has already moved the rows. Reporting a copy keeps Qt's view from removing the
    // dragged rows, as it does after a move.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    FDragging = false;
    TreeEndDrag();
    return true;
  }
  default: break;
  }
  return QObject::eventFilter(Watched, Event);
}
