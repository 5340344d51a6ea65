// How the track list's selection changes: selecting by kind, id and availability, inverting,
// moving rows, and the drags and drops of rows.

#include "browser/tracklist/TrackListSelectionChangesUnit.h"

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

TTrackListSelectionChanges::TTrackListSelectionChanges(TVXAContainer &Container) : FContainer(Container) {}

TTrackListSelectionChanges::~TTrackListSelectionChanges() = default;

TTrackListModel *TTrackListSelectionChanges::Model() const { return FContainer.Model(); }

QTreeView *TTrackListSelectionChanges::Tree() const { return FContainer.GetTree(); }

// Joins neighbouring accepted rows into one range and applies all ranges in a single select call,
// so listeners hear of one change. Accepting rows 1, 2 and 4 gives the ranges 1-2 and 4-4. If no
// row is accepted, the selection ends up empty.
void TTrackListSelectionChanges::selectRows(const std::function<bool(const TTrackNode &)> &Selected)
{
  QItemSelection selection;
  int first = -1;
  // Runs one step past the last row: there the test is false without calling Selected, which
  // closes a run that reaches the end of the list.
  for (int row = 0; row <= Model()->TopCount(); ++row) {
    const bool on = row < Model()->TopCount() && Selected(*Model()->Top(row));
    if (on && first < 0)
      first = row;
    if (!on && first >= 0) {
      selection.select(Model()->index(first, 0), Model()->index(row - 1, Model()->columnCount() - 1));
      first = -1;
    }
  }
  Tree()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TTrackListSelectionChanges::SelectByFileType(bool Ogg, bool MPC, bool WMA, bool FLAC, bool APE, bool M4A, bool WAV)
{
  if (Ogg && MPC && WMA) {
    FContainer.SelectAllVisible();
    return;
  }
  // Format 1 has no flag and is accepted in each call that gets here; a format without a case is
  // left out.
  selectRows([&](const TTrackNode &Node) {
    switch (Node.Info.AudioFormat) {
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

void TTrackListSelectionChanges::SelectUnavailable()
{
  selectRows([](const TTrackNode &Node) { return Node.Info.Available == 0; });
}

// The ids go into a set first, so each row costs one lookup instead of a walk through the list.
// Repeated ids collapse, and an empty list clears the selection.
void TTrackListSelectionChanges::SelectByDetailIDs(const TIntegerList &IDs)
{
  QSet<qint32> ids;
  for (int i = 0; i < IDs.GetCount(); ++i)
    ids.insert(IDs.Get(i));
  selectRows([&ids](const TTrackNode &Node) { return ids.contains(Node.Info.DetailID); });
}

void TTrackListSelectionChanges::SelectFirst()
{
  if (Model()->TopCount() > 0)
    selectRows([](const TTrackNode &Node) { return Node.Row == 0; });
}

void TTrackListSelectionChanges::ClearSelection() { Tree()->selectionModel()->clearSelection(); }

// Toggles one selection that covers the whole tree, so selected rows drop out and the others come
// in.
void TTrackListSelectionChanges::InvertSelection()
{
  QItemSelection all;
  if (Model()->TopCount() > 0)
    all.select(Model()->index(0, 0), Model()->index(Model()->TopCount() - 1, Model()->columnCount() - 1));
  for (int row = 0; row < Model()->TopCount(); ++row)
    if (const int children = Model()->Top(row)->ChildCount(); children > 0) {
      // Children need a range under their own parent, because a Qt selection range cannot span two
      // parents.
      const QModelIndex parent = Model()->index(row, 0);
      all.select(Model()->index(0, 0, parent), Model()->index(children - 1, Model()->columnCount() - 1, parent));
    }
  Tree()->selectionModel()->select(all, QItemSelectionModel::Toggle);
}

void TTrackListSelectionChanges::MoveSelectionUp()
{
  const TTrackNode *first = FContainer.Selection().GetFirstSelectedNode();
  if (first)
    FContainer.MoveSelection(first->Row - 1);
}

void TTrackListSelectionChanges::MoveSelectionDown()
{
  const TTrackNode *first = FContainer.Selection().GetFirstSelectedNode();
  if (first)
    FContainer.MoveSelection(first->Row + 1);
}

// NewIndex is where the first selected top-level row should go; the others move by the same
// offset, and selected child rows are ignored. With five rows, 2 and 3 selected and NewIndex 1,
// the offset is -1 and the order becomes 0, 2, 3, 1, 4.
void TTrackListSelectionChanges::MoveSelection(int NewIndex)
{
  QList<int> selected;
  for (const TTrackNode *node : FContainer.Selection().SelectedNodes())
    if (!node->Parent)
      selected << node->Row;
  if (selected.isEmpty())
    return;
  const int offset = NewIndex - selected.first();
  if (offset == 0)
    return;
  // order[i] is the old row that ends up at place i. Each move shifts its neighbours, so
  // positionOf looks a row's place up afresh every time.
  std::vector<int> order(size_t(Model()->TopCount()));
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = int(i);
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
      if (at + offset >= int(order.size()))
        continue;
      order.erase(order.begin() + at);
      order.insert(order.begin() + at + offset, *it);
    }
  }
  Model()->ReorderTopLevel(order);
  if (FContainer.FAfterSortCallback)
    FContainer.FAfterSortCallback();
}

// With rows 3 to 5 selected and the mouse pressed on 4, FDragAbove becomes 1 and FDragBelow -1.
// AcceptsDrop and DropOn rely on these values, so this has to run before them.
void TTrackListSelectionChanges::StartDrag()
{
  const QList<TTrackNode *> nodes = FContainer.Selection().SelectedNodes();
  if (nodes.isEmpty())
    return;
  FDragFirst = nodes.first()->Row;
  FDragLast = FContainer.Selection().GetLastSelectedIndex();
  FDragAbove = FMouseDownIndex - FDragFirst;
  FDragBelow = FMouseDownIndex - FDragLast;
}

// The whole block must fit. In the example of StartDrag, Target 1 puts the first row at 0 and is
// accepted, while Target 0 would put it at -1. In a list of ten rows, Target 8 puts the last row
// at 9 and Target 9 is refused. The pressed row itself is no target.
bool TTrackListSelectionChanges::AcceptsDrop(int Target) const
{
  if (TLumoraSession::GetSession()->InternalDragActive() || Target < 0 || Target >= Model()->TopCount())
    return false;
  const int d = FMouseDownIndex;
  if (Target < d)
    return Target - FDragAbove >= 0;
  if (Target > d)
    return Target - FDragBelow <= Model()->TopCount() - 1;
  return false;
}

void TTrackListSelectionChanges::DropOn(int Target)
{
  if (!AcceptsDrop(Target))
    return;
  const int d = FMouseDownIndex;
  if (Target < d)
    FContainer.MoveSelection(Target - FDragAbove);
  else if (Target > d)
    FContainer.MoveSelection(FDragFirst + Target - d);
}

// The flag makes repeated calls count once, so the first ResumeChangeEvent ends the suspension
// however often this was called.
void TTrackListSelectionChanges::SuspendChangeEvent()
{
  if (Tree()->selectionModel() && !FChangesSuspended) {
    Tree()->selectionModel()->blockSignals(true);
    FChangesSuspended = true;
  }
}

void TTrackListSelectionChanges::ResumeChangeEvent()
{
  if (Tree()->selectionModel() && FChangesSuspended) {
    Tree()->selectionModel()->blockSignals(false);
    FChangesSuspended = false;
    // Reports the whole present selection as newly selected, since the single changes were
    // swallowed. It has to follow the unblocking, or this signal would be swallowed too.
    emit Tree()->selectionModel()->selectionChanged(Tree()->selectionModel()->selection(), QItemSelection());
  }
}

// Mouse events are only watched and go on to the tree. Drags that started in this tree are
// answered here and return true, so the view's own drop handling does not see them; other drags
// pass through.
bool TTrackListSelectionChanges::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched != Tree()->viewport())
    return QObject::eventFilter(Watched, Event);
  // Gives -1 for child rows and empty space, which TreeMouseDown ignores and AcceptsDrop refuses.
  const auto topRowAt = [this](const QPoint &Pos) {
    const QModelIndex index = Tree()->indexAt(Pos);
    return index.isValid() && !index.parent().isValid() ? index.row() : -1;
  };
  switch (Event->type()) {
  case QEvent::MouseButtonPress:
    TreeMouseDown(topRowAt(static_cast<QMouseEvent *>(Event)->position().toPoint()));
    break;
  case QEvent::MouseMove: {
    // With Alt held, the hand over the rating column says that a click there rates.
    const auto *move = static_cast<QMouseEvent *>(Event);
    const int column = Tree()->columnAt(move->position().toPoint().x());
    if (column != FCursorColumn && column >= 0 && (move->modifiers() & Qt::AltModifier))
      Tree()->viewport()->setCursor(Model()->Column(column).Code == ccRating ? Qt::PointingHandCursor
                                                                             : Qt::ArrowCursor);
    else if (column == FCursorColumn && !Tree()->indexAt(move->position().toPoint()).isValid())
      Tree()->viewport()->unsetCursor();
    FCursorColumn = column;
    break;
  }
  case QEvent::DragEnter: {
    auto *drag = static_cast<QDragEnterEvent *>(Event);
    if (drag->source() != FContainer.GetTree())
      break;
    FDragging = true;
    FContainer.TreeStartDrag();
    drag->acceptProposedAction();
    return true;
  }
  case QEvent::DragMove: {
    auto *drag = static_cast<QDragMoveEvent *>(Event);
    if (drag->source() != FContainer.GetTree())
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
    if (drop->source() != FContainer.GetTree())
      break;
    DropOn(topRowAt(drop->position().toPoint()));
    // Reported as a copy although rows move: after a move action, Qt's item view removes the
    // dragged rows from the source, which here is the same list.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    FDragging = false;
    FContainer.TreeEndDrag();
    return true;
  }
  default: break;
  }
  return QObject::eventFilter(Watched, Event);
}
