#pragma once

#include <QTreeView>

// The reorderable check list of the column dialogs: rows move by drag and drop (at the drop) or
// by the move buttons, and all rows can be checked or unchecked at once.
class TVXADragTree : public QTreeView
{
  Q_OBJECT

public:
  explicit TVXADragTree(QWidget *Parent = nullptr);

  int MaxItemIndex() const { return FMaxItemIndex; }
  void SetMaxItemIndex(int Value) { FMaxItemIndex = Value; }

  void MoveSelectedDown();
  void MoveSelectedUp();
  void CheckAll() { setAllChecked(Qt::Checked); }
  void UncheckAll() { setAllChecked(Qt::Unchecked); }

  // ---- The drag logic, also reached by the view's own drag events
  void BeginPress(int Row) { FMouseDownIndex = Row < 0 ? 0 : Row; }
  bool BeginReorder();
  // Whether a drop over Row would be accepted; the grabbed row itself is refused.
  bool DragOver(int Row) const;
  // A drop that came out of this tree (SourceName equals the tree's object name).
  void Drop(const QString &SourceName, int Row);

protected:
  void mousePressEvent(QMouseEvent *Event) override;
  void startDrag(Qt::DropActions SupportedActions) override;
  void dragMoveEvent(QDragMoveEvent *Event) override;
  void dropEvent(QDropEvent *Event) override;

private:
  void setAllChecked(Qt::CheckState State);

  int FMaxItemIndex = 0;
  int FMouseDownIndex = -1;
  int FFirst = -1;
  int FDistanceFirst = 0;
  int FDistanceLast = 0;
};
