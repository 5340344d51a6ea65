/*
 * Moves the selected rows of a check list as a block and sets the check marks of its top-level
 * rows. A press stores the grabbed row, startDrag has BeginReorder measure the block's distances
 * from it, dragMoveEvent asks DragOver whether the block would still fit, and dropEvent has Drop
 * make the one move. Rows stay where they are until that drop.
 */
#include "ui/trees/VXADragTree.h"

#include "ui/trees/VXADragVirtualStringTree.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMimeData>

TVXADragTree::TVXADragTree(QWidget *Parent) : QTreeView(Parent)
{
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  header()->setFont(QFont(QStringLiteral("Tahoma")));
}

void TVXADragTree::MoveSelectedDown()
{
  // FMaxItemIndex serves as a row count here: at 5 a block ending in row 4 stays, and at 0 nothing
  // moves down.
  const QList<int> rows = SelectedRows(selectionModel());
  if (!rows.isEmpty() && rows.last() < FMaxItemIndex - 1)
    MoveSelectedRowsTo(model(), selectionModel(), rows.first() + 1, false);
}

void TVXADragTree::MoveSelectedUp()
{
  const QList<int> rows = SelectedRows(selectionModel());
  if (!rows.isEmpty() && rows.first() > 0)
    MoveSelectedRowsTo(model(), selectionModel(), rows.first() - 1, false);
}

void TVXADragTree::setAllChecked(Qt::CheckState State)
{
  if (!model())
    return;
  // With the model's signals blocked no view hears of the single changes, so the viewport is
  // repainted by hand afterwards.
  const QSignalBlocker blocker(model());
  for (int row = 0; row < model()->rowCount(); ++row)
    model()->setData(model()->index(row, 0), State, Qt::CheckStateRole);
  viewport()->update();
}

bool TVXADragTree::BeginReorder()
{
  const QList<int> rows = SelectedRows(selectionModel());
  if (rows.isEmpty())
    return false;
  FFirst = rows.first();
  // With rows 2 to 4 selected and row 3 grabbed the distances are 1 and -1; over row 6 the block
  // would then span 5 to 7.
  FDistanceFirst = FMouseDownIndex - rows.first();
  FDistanceLast = FMouseDownIndex - rows.last();
  return true;
}

bool TVXADragTree::DragOver(int Row) const
{
  if (Row < 0 || !model())
    return false;
  const int grabbed = FMouseDownIndex;
  return (Row < grabbed && Row - FDistanceFirst >= 0) ||
         (Row > grabbed && Row - FDistanceLast <= model()->rowCount() - 1);
}

void TVXADragTree::Drop(const QString &SourceName, int Row)
{
  if (SourceName != objectName() || Row < 0)
    return;
  const int grabbed = FMouseDownIndex;
  if (Row < grabbed)
    MoveSelectedRowsTo(model(), selectionModel(), Row - FDistanceFirst, false);
  else if (Row > grabbed)
    MoveSelectedRowsTo(model(), selectionModel(), FFirst + (Row - grabbed), false);
}

void TVXADragTree::mousePressEvent(QMouseEvent *Event)
{
  const QModelIndex index = indexAt(Event->position().toPoint());
  // The row is stored before the base class handles the press; BeginPress turns a press beside the
  // rows into row 0.
  BeginPress(index.isValid() ? index.row() : -1);
  QTreeView::mousePressEvent(Event);
}

void TVXADragTree::startDrag(Qt::DropActions SupportedActions)
{
  Q_UNUSED(SupportedActions);
  if (!BeginReorder())
    return;
  auto *data = new QMimeData;
  data->setData(QStringLiteral("application/x-lumora-tree"), objectName().toUtf8());
  auto *drag = new QDrag(this);
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction);
}

void TVXADragTree::dragMoveEvent(QDragMoveEvent *Event)
{
  const QModelIndex index = indexAt(Event->position().toPoint());
  if (Event->source() == this && DragOver(index.isValid() ? index.row() : -1)) {
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
  } else {
    Event->ignore();
  }
}

void TVXADragTree::dropEvent(QDropEvent *Event)
{
  const QModelIndex index = indexAt(Event->position().toPoint());
  const QString source = Event->source() ? Event->source()->objectName() : QString();
  // A foreign source is passed as a one-character name, which an unnamed tree's empty name cannot
  // match.
  Drop(Event->source() == this ? source : QString(QChar(0)), index.isValid() ? index.row() : -1);
  Event->setDropAction(Qt::CopyAction);
  Event->accept();
}
