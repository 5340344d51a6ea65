/*
 * Puts a lock check box above a tree of rows and turns the tree's keys and double clicks into two
 * virtual calls, listKey and listDoubleClick. An event filter makes the choice: while FEnabled
 * holds, a key press goes to listKey and a double click to listDoubleClick, and other events go on
 * to TVXAFieldControl. First, Next and CurrentItem walk the rows through FCursor, a position kept
 * apart from the tree's focused row. removeSelected deletes through deleteRow and ends in a
 * repaint of the state colour.
 */
#include "tageditor/fields/VXAListControlUnit.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

namespace {
constexpr int kCheckBoxHeight = 17;
constexpr int kSpacer = 7;
} // namespace

TVXAListControl::TVXAListControl(QWidget *Parent) : TVXAFieldControl(Parent, {true, true}, 200)
{
  resize(250, 200);
  FTree = new QTreeWidget(this);
  FTree->setRootIsDecorated(false);
  FTree->setIndentation(0);
  FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setAllColumnsShowFocus(true);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FEditor = FTree;
  FTree->installEventFilter(this);
  // Mouse events arrive at the viewport and key presses at the tree, so both need the filter.
  FTree->viewport()->installEventFilter(this);
  resizeEvent(nullptr);
}

void TVXAListControl::resizeEvent(QResizeEvent *Event)
{
  // The constructor calls this with nullptr to place the children before a real resize event
  // arrives.
  if (Event)
    QWidget::resizeEvent(Event);
  FCheckBox->setGeometry(0, 0, std::max(125, width()), kCheckBoxHeight);
  FTree->setGeometry(0, kCheckBoxHeight + kSpacer, width(), std::max(0, height() - kCheckBoxHeight - kSpacer));
}

bool TVXAListControl::eventFilter(QObject *Watched, QEvent *Event)
{
  if (FEnabled && Watched == FTree && Event->type() == QEvent::KeyPress) {
    if (listKey(static_cast<QKeyEvent *>(Event)))
      return true;
  } else if (FEnabled && Watched == FTree->viewport() && Event->type() == QEvent::MouseButtonDblClick) {
    listDoubleClick(FTree->itemAt(static_cast<QMouseEvent *>(Event)->position().toPoint()));
    return true;
  }
  return TVXAFieldControl::eventFilter(Watched, Event);
}

int TVXAListControl::RowCount() const { return FTree->topLevelItemCount(); }

void TVXAListControl::SelectFirst()
{
  if (RowCount() == 0)
    return;
  FTree->clearSelection();
  FTree->setCurrentItem(FTree->topLevelItem(0));
  FTree->topLevelItem(0)->setSelected(true);
}

bool TVXAListControl::First()
{
  FCursor = 0;
  return RowCount() > 0;
}

bool TVXAListControl::Next()
{
  ++FCursor;
  return FCursor < RowCount();
}

QTreeWidgetItem *TVXAListControl::CurrentItem() const
{
  return FCursor >= 0 && FCursor < RowCount() ? FTree->topLevelItem(FCursor) : nullptr;
}

void TVXAListControl::removeSelected()
{
  if (!FTree->currentItem())
    return;
  // selectedItems returns a list of its own, so deleting rows inside the loop does not disturb it.
  for (QTreeWidgetItem *row : FTree->selectedItems())
    deleteRow(row);
  UpdateStateColor();
}

void TVXAListControl::deleteRow(QTreeWidgetItem *Row)
{
  // Out of the tree first: its notifications must not meet a row half destroyed.
  FTree->takeTopLevelItem(FTree->indexOfTopLevelItem(Row));
  delete Row;
}

void TVXAListControl::SetcEnabled(bool Value)
{
  FEnabled = Value;
  FCheckBox->setEnabled(Value);
  UpdateStateColor();
}
