#pragma once

#include "tageditor/fields/VXAFieldControlUnit.h"

class QKeyEvent;
class QTreeWidget;
class QTreeWidgetItem;

// The list fields of the tag editor (user texts, comments, pictures): the lock check box above a
// list of rows. While the row is disabled the list's keys and double clicks do nothing.
class TVXAListControl : public TVXAFieldControl
{
  Q_OBJECT

public:
  explicit TVXAListControl(QWidget *Parent = nullptr);

  QTreeWidget *Tree() const { return FTree; }
  QString CheckBoxCaption() const { return ChkCaption(); }
  void SetCheckBoxCaption(const QString &Value) { SetChkCaption(Value); }
  int RowCount() const;
  // Selects and focuses the first row.
  void SelectFirst();
  // A cursor over the rows in order; false when there is no (further) row.
  bool First();
  bool Next();
  QTreeWidgetItem *CurrentItem() const;
  void SetcEnabled(bool Value) override;

protected:
  // Keys and double clicks of an enabled list; true when the key was taken.
  virtual bool listKey(QKeyEvent *Event) = 0;
  // Item: the row under the pointer, or nullptr on empty space.
  virtual void listDoubleClick(QTreeWidgetItem *Item) = 0;
  // Deletes the selected rows; nothing without a focused row.
  void removeSelected();
  void deleteRow(QTreeWidgetItem *Row);
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;

  QTreeWidget *FTree;
  int FCursor = -1;
};
