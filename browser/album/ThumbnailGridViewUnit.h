#pragma once

// The grid of the thumbnail browser: cells of one size in rows, in groups that each start with a
// header band over the full width. The grid keeps the geometry, the selection, the hot cell and
// the scrolling; what a cell and a header show is drawn by its owner.

#include <QAbstractScrollArea>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

class QMimeData;

// Where cells and group bands go for a width: computed per group, so that a layout of many albums
// costs one step per group and a cell's place is found by arithmetic.
class TThumbnailGridLayout
{
public:
  struct TGroup
  {
    int First = 0; // index of the first cell
    int Count = 0;
    int Top = 0; // y of the band (of the first row without bands)
    int Rows = 0;
  };

  // GroupSizes: the cells of each group in order; Banded off: one group without a band.
  void Build(const std::vector<int> &GroupSizes, bool Banded, const QSize &Cell, int BandHeight, int Width);
  int Columns() const { return FColumns; }
  int TotalHeight() const { return FHeight; }
  int CellCount() const { return FCount; }
  const std::vector<TGroup> &Groups() const { return FGroups; }
  QRect CellRect(int Index) const;
  QRect BandRect(int Group) const;
  int GroupOf(int Index) const;
  // -1 outside every cell.
  int CellAt(const QPoint &Point) const;
  // The groups that meet the rows Top..Bottom (first, last; last < first when none).
  std::pair<int, int> GroupsIn(int Top, int Bottom) const;
  bool Banded() const { return FBanded; }
  const QSize &Cell() const { return FCell; }

private:
  std::vector<TGroup> FGroups;
  QSize FCell{96, 122};
  int FBand = 0;
  int FColumns = 1;
  int FHeight = 0;
  int FCount = 0;
  int FWidth = 0;
  bool FBanded = false;
};

class TThumbnailGridView : public QAbstractScrollArea
{
  Q_OBJECT

public:
  explicit TThumbnailGridView(QWidget *Parent = nullptr);

  // ---- what the owner draws
  std::function<void(QPainter &Painter, int Index, const QRect &Rect, bool Selected, bool Hot)> DrawCell;
  std::function<void(QPainter &Painter, int Group, const QRect &Rect)> DrawBand;
  // Drag and drop of the owner: the drag of the selection, and drops onto the cell under the
  // pointer (-1 none).
  std::function<void()> StartDrag;
  std::function<bool(const QMimeData *Data, int Cell)> AcceptsDrop;
  std::function<void(const QMimeData *Data, int Cell, Qt::DropAction Action)> Drop;

  // ---- contents
  void SetGroups(const std::vector<int> &GroupSizes, bool Banded);
  void SetCellSize(const QSize &Size);
  QSize CellSize() const { return FCell; }
  void SetBandHeight(int Height);
  void ClearCells() { SetGroups({}, false); }
  int Count() const { return FLayout.CellCount(); }
  const TThumbnailGridLayout &Layout() const { return FLayout; }
  QRect CellRect(int Index) const; // in viewport coordinates
  int CellAt(const QPoint &ViewportPoint) const;
  void EnsureVisible(int Index);

  // ---- selection, in cell order
  bool IsSelected(int Index) const { return Index >= 0 && Index < int(FSelected.size()) && FSelected[size_t(Index)]; }
  std::vector<int> SelectedCells() const;
  int SelectedCount() const { return FSelectedCount; }
  void SetSelected(int Index, bool Selected);
  void SelectOnly(int Index);
  void SelectAll();
  void ClearSelection();
  int CurrentCell() const { return FCurrent; }
  int HotCell() const { return FHot; }
  // True while the user drags the vertical scroll bar.
  bool IsScrollBarDragging() const;
  // Off: nothing is painted but the ground (while the owner changes what the cells show).
  void SetDrawingEnabled(bool Enabled);
  bool DrawingEnabled() const { return FDrawing; }

signals:
  void SelectionChanged();
  void CellDoubleClicked(int Index);
  void ContextMenuAt(const QPoint &GlobalPos);
  void Entered();

protected:
  void paintEvent(QPaintEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseMoveEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;
  void mouseDoubleClickEvent(QMouseEvent *Event) override;
  void leaveEvent(QEvent *Event) override;
  void keyPressEvent(QKeyEvent *Event) override;
  void focusInEvent(QFocusEvent *Event) override;
  void contextMenuEvent(QContextMenuEvent *Event) override;
  void dragEnterEvent(QDragEnterEvent *Event) override;
  void dragMoveEvent(QDragMoveEvent *Event) override;
  void dropEvent(QDropEvent *Event) override;

private:
  void relayout();
  void changed();
  void moveCurrent(int Index, Qt::KeyboardModifiers Modifiers);

  TThumbnailGridLayout FLayout;
  std::vector<int> FGroupSizes;
  bool FBanded = false;
  std::vector<char> FSelected;
  int FSelectedCount = 0;
  QSize FCell{96, 122};
  int FBand = 22;
  int FCurrent = -1;
  int FAnchor = -1;
  int FHot = -1;
  bool FDrawing = true;
  QPoint FPressPos;
  bool FPressed = false;
};
