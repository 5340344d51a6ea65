/*
 * Draws push buttons over tree cells and reports clicks on them. The FOnGetButtonInfo handler
 * decides which cell has a button and where; the delegate has it painted, mouse moves keep the
 * button under the pointer in FHot, and a left release on it emits ButtonClick.
 */
#include "ui/trees/VirtualButtonTree.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class TButtonDelegate : public QStyledItemDelegate
{
public:
  explicit TButtonDelegate(TVirtualButtonTree *Tree) : QStyledItemDelegate(Tree), FTree(Tree) {}
  void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
  {
    // The cell is painted first, so the button lies on top of its contents.
    QStyledItemDelegate::paint(Painter, Option, Index);
    FTree->PaintButton(*Painter, Index, Option.rect);
  }

private:
  TVirtualButtonTree *FTree;
};

} // namespace

TVirtualButtonTree::TVirtualButtonTree(QWidget *Parent) : QTreeView(Parent)
{
  // Without tracking, moves would arrive only while a mouse button is held, and no button would
  // turn hot beforehand.
  setMouseTracking(true);
  setItemDelegate(new TButtonDelegate(this));
}

void TVirtualButtonTree::PaintButton(QPainter &Painter, const QModelIndex &Index, const QRect &CellRect) const
{
  if (!FOnGetButtonInfo)
    return;
  QRect buttonRect = CellRect;
  bool hasButton = false;
  QString caption; // returned by the handler, not drawn
  // The handler gets the cell's place in the viewport here, but a rectangle starting at (0, 0) in
  // UpdateHotButton, so it must adjust the one it is given rather than set fixed coordinates.
  FOnGetButtonInfo(Index, buttonRect, hasButton, caption);
  if (!hasButton)
    return;
  const bool hot = FHot.isValid() && FHot == Index;
  const bool pressed = hot && FPressed;
  QStyleOptionButton option;
  option.initFrom(this);
  option.rect = buttonRect;
  option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
  if (hot)
    option.state |= QStyle::State_MouseOver;
  style()->drawControl(QStyle::CE_PushButtonBevel, &option, &Painter, this);
  if (FImageIndex != -1 && FImages && FImageIndex < FImages->size()) {
    const int shift = pressed ? 1 : 0;
    Painter.drawPixmap(buttonRect.left() + 2 + shift, buttonRect.top() + 2 + shift, FImages->at(FImageIndex));
  }
}

void TVirtualButtonTree::UpdateHotButton(const QPoint &Pos)
{
  const QModelIndex previous = FHot;
  FHot = QPersistentModelIndex();
  const QModelIndex index = indexAt(Pos);
  if (FOnGetButtonInfo) {
    QString caption;
    bool hasButton = false;
    if (index.isValid()) {
      const QRect cell = visualRect(index);
      QRect buttonRect(0, 0, cell.width(), cell.height());
      FOnGetButtonInfo(index, buttonRect, hasButton, caption);
      if (hasButton) {
        buttonRect.translate(cell.topLeft());
        buttonRect.setRight(buttonRect.right() + 1);
        if (buttonRect.contains(Pos))
          FHot = index;
      }
    } else {
      QRect none;
      // Off the cells the handler is still called, with an invalid index, which it must accept.
      FOnGetButtonInfo(QModelIndex(), none, hasButton, caption);
    }
  }
  if (previous.isValid())
    viewport()->update(visualRect(previous));
  if (FHot.isValid())
    viewport()->update(visualRect(FHot));
}

void TVirtualButtonTree::mouseMoveEvent(QMouseEvent *Event)
{
  UpdateHotButton(Event->position().toPoint());
  QTreeView::mouseMoveEvent(Event);
}

void TVirtualButtonTree::mousePressEvent(QMouseEvent *Event)
{
  if (Event->button() == Qt::LeftButton)
    FPressed = true;
  QTreeView::mousePressEvent(Event);
}

void TVirtualButtonTree::mouseReleaseEvent(QMouseEvent *Event)
{
  if (Event->button() == Qt::LeftButton) {
    // The click is decided at release, for the button that is hot at that moment.
    if (FOnGetButtonInfo && FHot.isValid() && FPressed)
      emit ButtonClick(FHot);
    FPressed = false;
  }
  QTreeView::mouseReleaseEvent(Event);
}

void TVirtualButtonTree::leaveEvent(QEvent *Event)
{
  QTreeView::leaveEvent(Event);
  // The repaint comes before FHot is cleared, since the index is needed to find the area.
  if (FHot.isValid())
    viewport()->update(visualRect(FHot));
  FHot = QPersistentModelIndex();
}
