/*
 * Lays album cells out in banded groups and turns mouse, keyboard and drag input into selection
 * changes, signals and owner callbacks. The layout class works in content coordinates, where y
 * starts at the top of the whole grid; the view subtracts or adds the scroll bar's value to get
 * viewport coordinates. Changes to groups, cell size, band height or widget size go through
 * relayout(), which rebuilds the geometry and the scroll range together. Selection is one flag per
 * cell plus a running count, and the two must change together before changed() repaints and emits
 * the signal.
 */
#include "browser/album/ThumbnailGridViewUnit.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <numeric>

// ============================================================================ layout

void TThumbnailGridLayout::Build(const std::vector<int> &GroupSizes, bool Banded, const QSize &Cell, int BandHeight,
                                 int Width)
{
  FCell = Cell;
  FBanded = Banded;
  FBand = Banded ? BandHeight : 0;
  FWidth = Width;
  // Both limits matter before the first real resize: a zero width still gives one column, so the
  // divisions by FColumns here and in CellRect() cannot divide by zero. A width of 400 with cells
  // 96 wide gives 4 columns.
  FColumns = std::max(1, Width / std::max(1, Cell.width()));
  FGroups.clear();
  FGroups.reserve(GroupSizes.size());
  int y = 0;
  int first = 0;
  for (const int count : GroupSizes) {
    TGroup group;
    group.First = first;
    group.Count = count;
    group.Top = y;
    // Rounds up, so a partly filled last row counts. With 4 columns, cell height 122 and band 22,
    // sizes {5, 3} give 2 rows and 1 row; the second group's Top is 22 + 244 = 266 and the total
    // height is 410.
    group.Rows = (count + FColumns - 1) / FColumns;
    y += FBand + group.Rows * Cell.height();
    first += count;
    FGroups.push_back(group);
  }
  FCount = first;
  FHeight = y;
}

int TThumbnailGridLayout::GroupOf(int Index) const
{
  if (Index < 0 || Index >= FCount)
    return -1;
  // Finds the first group that starts after Index and steps back one. For sizes {5, 3}, index 4
  // gives group 0 and index 5 gives group 1. An empty group shares its First with its successor,
  // and stepping back from the end of such a run lands on the group that really holds the cell.
  const auto found = std::upper_bound(FGroups.begin(), FGroups.end(), Index,
                                      [](int Value, const TGroup &Group) { return Value < Group.First; });
  return int(found - FGroups.begin()) - 1;
}

QRect TThumbnailGridLayout::CellRect(int Index) const
{
  const int g = GroupOf(Index);
  if (g < 0)
    return {};
  const TGroup &group = FGroups[size_t(g)];
  const int n = Index - group.First;
  // The remainder gives the column and the quotient the row within the group. In the {5, 3} layout
  // above, index 6 is n = 1 of group 1, so its rectangle starts at x = 96, y = 266 + 22 = 288.
  return {(n % FColumns) * FCell.width(), group.Top + FBand + (n / FColumns) * FCell.height(), FCell.width(),
          FCell.height()};
}

QRect TThumbnailGridLayout::BandRect(int Group) const
{
  if (!FBanded || Group < 0 || Group >= int(FGroups.size()))
    return {};
  // The band is at least as wide as the columns, which matters when the single forced column is
  // wider than the viewport.
  return {0, FGroups[size_t(Group)].Top, std::max(FWidth, FColumns * FCell.width()), FBand};
}

std::pair<int, int> TThumbnailGridLayout::GroupsIn(int Top, int Bottom) const
{
  const auto byTop = [](int Value, const TGroup &Group) { return Value < Group.Top; };
  // Groups are searched by Top, which ascends. A Top above the grid is clamped to group 0, while
  // last is left at -1 when Bottom lies above the grid, so a loop from first to last then runs
  // zero times.
  const int first =
      std::max(0, int(std::upper_bound(FGroups.begin(), FGroups.end(), Top, byTop) - FGroups.begin()) - 1);
  const int last = int(std::upper_bound(FGroups.begin(), FGroups.end(), Bottom, byTop) - FGroups.begin()) - 1;
  return {first, last};
}

int TThumbnailGridLayout::CellAt(const QPoint &Point) const
{
  // Without the right-hand limit, a point in the strip beside the last column would be counted as
  // the first cell of the next row.
  if (Point.x() < 0 || Point.x() >= FColumns * FCell.width() || FGroups.empty())
    return -1;
  const int g = GroupsIn(Point.y(), Point.y()).second;
  if (g < 0)
    return -1;
  const TGroup &group = FGroups[size_t(g)];
  const int y = Point.y() - group.Top - FBand;
  // A negative y here means the point is on the group's band, not on a cell.
  if (y < 0)
    return -1;
  const int row = y / FCell.height();
  const int n = row * FColumns + Point.x() / FCell.width();
  // Both tests are needed: a point below the last group still resolves to that group, and a short
  // last row has empty places. With the {5, 3} layout, point (100, 300) gives cell 6, but (300,
  // 300) gives n = 3 and so -1.
  return row < group.Rows && n < group.Count ? group.First + n : -1;
}

// ============================================================================ view

TThumbnailGridView::TThumbnailGridView(QWidget *Parent) : QAbstractScrollArea(Parent)
{
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  // Without tracking, move events would come only while a button is held, and the hot cell would
  // not follow the pointer.
  viewport()->setMouseTracking(true);
  // The ground is filled by Qt before paintEvent(), which is why that method can return at once
  // while drawing is off.
  viewport()->setAutoFillBackground(true);
  viewport()->setBackgroundRole(QPalette::Base);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(20);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

void TThumbnailGridView::SetGroups(const std::vector<int> &GroupSizes, bool Banded)
{
  FGroupSizes = GroupSizes;
  FBanded = Banded;
  // One flag per cell, sized to the sum of the groups so that it matches Count(). The old
  // selection, current, anchor and hot cell are indexes into the former contents and are dropped
  // with them; SelectionChanged is not emitted for this.
  FSelected.assign(size_t(std::max(0, std::accumulate(GroupSizes.begin(), GroupSizes.end(), 0))), 0);
  FSelectedCount = 0;
  FCurrent = FAnchor = FHot = -1;
  relayout();
  verticalScrollBar()->setValue(0);
}

void TThumbnailGridView::SetCellSize(const QSize &Size)
{
  FCell = Size;
  relayout();
}

void TThumbnailGridView::SetBandHeight(int Height)
{
  FBand = Height;
  relayout();
}

void TThumbnailGridView::relayout()
{
  // The layout must be built first, because the range comes from its total height. The width is
  // the viewport's, so a scroll bar that appears or goes changes it, and resizeEvent() then lays
  // out again.
  FLayout.Build(FGroupSizes, FBanded, FCell, FBand, viewport()->width());
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, FLayout.TotalHeight() - viewport()->height()));
  verticalScrollBar()->setSingleStep(std::max(20, FCell.height() / 4));
  viewport()->update();
}

void TThumbnailGridView::resizeEvent(QResizeEvent *Event)
{
  QAbstractScrollArea::resizeEvent(Event);
  relayout();
}

QRect TThumbnailGridView::CellRect(int Index) const
{
  return FLayout.CellRect(Index).translated(0, -verticalScrollBar()->value());
}

int TThumbnailGridView::CellAt(const QPoint &ViewportPoint) const
{
  return FLayout.CellAt(ViewportPoint + QPoint(0, verticalScrollBar()->value()));
}

void TThumbnailGridView::EnsureVisible(int Index)
{
  const QRect rect = FLayout.CellRect(Index);
  // An index outside the grid gives a null rectangle and leaves the scrolling alone.
  if (rect.isNull())
    return;
  QScrollBar *bar = verticalScrollBar();
  if (rect.top() < bar->value())
    bar->setValue(rect.top());
  else if (rect.bottom() > bar->value() + viewport()->height())
    bar->setValue(rect.bottom() - viewport()->height() + 1);
}

bool TThumbnailGridView::IsScrollBarDragging() const { return verticalScrollBar()->isSliderDown(); }

void TThumbnailGridView::SetDrawingEnabled(bool Enabled)
{
  FDrawing = Enabled;
  viewport()->update();
}

void TThumbnailGridView::paintEvent(QPaintEvent *Event)
{
  QPainter painter(viewport());
  if (!FDrawing)
    return;
  const int offset = verticalScrollBar()->value();
  // The dirty area is moved into content coordinates to choose groups and rows, and the painter is
  // shifted the other way, so the callbacks get content rectangles that land at the right place in
  // the viewport.
  const QRect dirty = Event->rect().translated(0, offset);
  const auto [firstGroup, lastGroup] = FLayout.GroupsIn(dirty.top(), dirty.bottom());
  painter.translate(0, -offset);
  for (int g = firstGroup; g <= lastGroup && g < int(FLayout.Groups().size()); ++g) {
    const TThumbnailGridLayout::TGroup &group = FLayout.Groups()[size_t(g)];
    const QRect band = FLayout.BandRect(g);
    if (!band.isNull() && band.intersects(dirty) && DrawBand)
      DrawBand(painter, g, band);
    // Without bands the rectangle is null and its height is 0, so the cells start at the group's
    // Top.
    const int cellsTop = group.Top + band.height();
    // Limits the loop to rows that meet the dirty area: with cellsTop 22, cell height 122 and a
    // dirty top of 300, it starts at row 278 / 122 = 2.
    const int firstRow = std::max(0, (dirty.top() - cellsTop) / FCell.height());
    const int lastRow = std::min(group.Rows - 1, (dirty.bottom() - cellsTop) / FCell.height());
    for (int row = firstRow; row <= lastRow; ++row)
      for (int column = 0; column < FLayout.Columns(); ++column) {
        const int n = row * FLayout.Columns() + column;
        if (n >= group.Count)
          break;
        const int index = group.First + n;
        if (DrawCell)
          DrawCell(painter, index, FLayout.CellRect(index), IsSelected(index), index == FHot);
      }
  }
}

// ============================================================================ selection

std::vector<int> TThumbnailGridView::SelectedCells() const
{
  std::vector<int> cells;
  cells.reserve(size_t(FSelectedCount));
  // Stops as soon as the counted number of cells is found, so it relies on FSelectedCount agreeing
  // with the flags.
  for (size_t i = 0; i < FSelected.size() && int(cells.size()) < FSelectedCount; ++i)
    if (FSelected[i])
      cells.push_back(int(i));
  return cells;
}

void TThumbnailGridView::SetSelected(int Index, bool Selected)
{
  // An unchanged state returns without a signal, and the count is stepped only on a real change.
  if (Index < 0 || Index >= int(FSelected.size()) || bool(FSelected[size_t(Index)]) == Selected)
    return;
  FSelected[size_t(Index)] = Selected;
  FSelectedCount += Selected ? 1 : -1;
  changed();
}

void TThumbnailGridView::SelectOnly(int Index)
{
  std::fill(FSelected.begin(), FSelected.end(), 0);
  FSelectedCount = 0;
  // An index outside the grid just empties the selection; the current and anchor cells then stay
  // as they were.
  if (Index >= 0 && Index < int(FSelected.size())) {
    FSelected[size_t(Index)] = 1;
    FSelectedCount = 1;
    FCurrent = FAnchor = Index;
  }
  changed();
}

void TThumbnailGridView::SelectAll()
{
  std::fill(FSelected.begin(), FSelected.end(), 1);
  FSelectedCount = int(FSelected.size());
  changed();
}

void TThumbnailGridView::ClearSelection()
{
  if (FSelectedCount == 0)
    return;
  std::fill(FSelected.begin(), FSelected.end(), 0);
  FSelectedCount = 0;
  changed();
}

void TThumbnailGridView::changed()
{
  // Listeners may read the selection straight from the signal, so callers finish the flags, count
  // and current cell first.
  viewport()->update();
  emit SelectionChanged();
}

void TThumbnailGridView::moveCurrent(int Index, Qt::KeyboardModifiers Modifiers)
{
  if (Index < 0 || Index >= Count())
    return;
  // Shift selects the whole range from the anchor and leaves the anchor in place, so the next
  // Shift step extends or shrinks the same range. Anchor 5 and Index 2 select cells 2 to 5. With
  // no anchor yet, the click or key falls through to the cases below.
  if ((Modifiers & Qt::ShiftModifier) && FAnchor >= 0) {
    std::fill(FSelected.begin(), FSelected.end(), 0);
    const int from = std::min(FAnchor, Index);
    const int to = std::max(FAnchor, Index);
    for (int i = from; i <= to; ++i)
      FSelected[size_t(i)] = 1;
    FSelectedCount = to - from + 1;
    FCurrent = Index;
    changed();
  } else if (Modifiers & Qt::ControlModifier) {
    FCurrent = FAnchor = Index;
    SetSelected(Index, !IsSelected(Index));
  } else {
    SelectOnly(Index);
  }
  EnsureVisible(Index);
}

// ============================================================================ input

void TThumbnailGridView::mousePressEvent(QMouseEvent *Event)
{
  const int cell = CellAt(Event->position().toPoint());
  FPressPos = Event->position().toPoint();
  FPressed = Event->button() == Qt::LeftButton && cell >= 0 && IsSelected(cell) &&
             !(Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
  if (FPressed)
    return; // a click without a drag selects on release; a drag takes the whole selection
  if (cell < 0) {
    if (Event->button() == Qt::LeftButton && !(Event->modifiers() & Qt::ControlModifier))
      ClearSelection();
    return;
  }
  if (Event->button() == Qt::RightButton) {
    // A right click outside the selection moves it to that cell; inside, the selection is kept for
    // the menu.
    if (!IsSelected(cell))
      SelectOnly(cell);
    return;
  }
  if (Event->button() == Qt::LeftButton) {
    moveCurrent(cell, Event->modifiers());
    FPressed = true;
  }
}

void TThumbnailGridView::mouseMoveEvent(QMouseEvent *Event)
{
  const QPoint pos = Event->position().toPoint();
  const int hot = CellAt(pos);
  if (hot != FHot) {
    FHot = hot;
    viewport()->update();
  }
  if (FPressed && (Event->buttons() & Qt::LeftButton) &&
      (pos - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
    // Cleared before the callback so that later moves of the same press do not start a second
    // drag.
    FPressed = false;
    if (FSelectedCount > 0 && StartDrag)
      StartDrag();
  }
}

void TThumbnailGridView::mouseReleaseEvent(QMouseEvent *Event)
{
  if (FPressed && Event->button() == Qt::LeftButton) {
    const int cell = CellAt(Event->position().toPoint());
    if (cell >= 0 && FSelectedCount > 1)
      SelectOnly(cell);
  }
  FPressed = false;
}

void TThumbnailGridView::mouseDoubleClickEvent(QMouseEvent *Event)
{
  const int cell = CellAt(Event->position().toPoint());
  if (Event->button() == Qt::LeftButton && cell >= 0)
    emit CellDoubleClicked(cell);
}

void TThumbnailGridView::leaveEvent(QEvent *Event)
{
  QAbstractScrollArea::leaveEvent(Event);
  if (FHot >= 0) {
    FHot = -1;
    viewport()->update();
  }
}

void TThumbnailGridView::keyPressEvent(QKeyEvent *Event)
{
  const int columns = FLayout.Columns();
  const int current = FCurrent < 0 ? 0 : FCurrent;
  switch (Event->key()) {
  // Steps that leave the grid are refused by moveCurrent(), so Left and Up do nothing when no cell
  // is current.
  case Qt::Key_Left: moveCurrent(current - 1, Event->modifiers()); break;
  case Qt::Key_Right: moveCurrent(FCurrent < 0 ? 0 : current + 1, Event->modifiers()); break;
  case Qt::Key_Up: moveCurrent(current - columns, Event->modifiers()); break;
  case Qt::Key_Down:
    // Clamped so that Down reaches the last cell from above a short row: with 10 cells, 4 columns
    // and current 7, 11 becomes 9.
    moveCurrent(FCurrent < 0 ? 0 : std::min(Count() - 1, current + columns), Event->modifiers());
    break;
  case Qt::Key_Home: moveCurrent(0, Event->modifiers()); break;
  case Qt::Key_End: moveCurrent(Count() - 1, Event->modifiers()); break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (FCurrent >= 0)
      emit CellDoubleClicked(FCurrent);
    break;
  default:
    if (Event->matches(QKeySequence::SelectAll))
      SelectAll();
    else
      QAbstractScrollArea::keyPressEvent(Event);
  }
}

void TThumbnailGridView::focusInEvent(QFocusEvent *Event)
{
  QAbstractScrollArea::focusInEvent(Event);
  viewport()->update();
  emit Entered();
}

void TThumbnailGridView::contextMenuEvent(QContextMenuEvent *Event)
{
  // The keyboard gives no useful pointer position, so the menu opens at the current cell's centre.
  if (Event->reason() == QContextMenuEvent::Keyboard && FCurrent >= 0)
    emit ContextMenuAt(viewport()->mapToGlobal(CellRect(FCurrent).center()));
  else
    emit ContextMenuAt(Event->globalPos());
}

void TThumbnailGridView::dragEnterEvent(QDragEnterEvent *Event)
{
  // Accepted here so that the moves over the cells are asked one by one.
  if (AcceptsDrop)
    Event->acceptProposedAction();
  else
    Event->ignore();
}

void TThumbnailGridView::dragMoveEvent(QDragMoveEvent *Event)
{
  const int cell = CellAt(Event->position().toPoint());
  if (AcceptsDrop && cell >= 0 && AcceptsDrop(Event->mimeData(), cell))
    Event->acceptProposedAction();
  else
    Event->ignore();
}

void TThumbnailGridView::dropEvent(QDropEvent *Event)
{
  const int cell = CellAt(Event->position().toPoint());
  // Asked again for the cell finally hit, as the drop may land on one that refuses the data.
  if (!Drop || !AcceptsDrop || cell < 0 || !AcceptsDrop(Event->mimeData(), cell)) {
    Event->ignore();
    return;
  }
  // Accepting sets the event's drop action to the proposed one, so it must come before
  // dropAction() is read for the callback.
  Event->acceptProposedAction();
  Drop(Event->mimeData(), cell, Event->dropAction());
}
