#pragma once

// The grid tag editor's cell editors: the editor that suits a column's kind, and the keys that end
// an edit.

#include <QEvent>
#include <QStyledItemDelegate>

// A cell editor's request to its grid frame, posted so that it runs after the editor's own key
// handling: end the edit and move (0 stay, 1 down, 2 up) or, with -1, cancel it.
class TDataEnterEditEvent : public QEvent
{
public:
  static inline const QEvent::Type Type = static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + 0x6E0));
  explicit TDataEnterEditEvent(int MoveTo) : QEvent(Type), Move(MoveTo) {}
  int Move;
};

// Opens the editor that suits a column's kind and remembers it, so that an edit can be ended
// from outside.
class TDataEnterDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
  void destroyEditor(QWidget *Editor, const QModelIndex &Index) const override;
  void setEditorData(QWidget *Editor, const QModelIndex &Index) const override;
  void setModelData(QWidget *Editor, QAbstractItemModel *Model, const QModelIndex &Index) const override;

  QWidget *OpenEditor() const { return FEditor; }
  // Stores the open editor's value and closes it.
  void EndEdit();
  // Closes the open editor; the cell keeps its value.
  void CancelEdit();
  // Cells paint as styled items, then the grid's cell button where it has one.
  void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
  // Pictures take their own size (the rating strip is wider than an icon).
  void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override;

signals:
  void EditorOpened(QWidget *Editor) const;
  void EditorClosed() const;

protected:
  // Enter, Shift+Enter and Ctrl+Enter end the edit and move down, up or nowhere; Escape cancels.
  bool eventFilter(QObject *Editor, QEvent *Event) override;

private:
  mutable QWidget *FEditor = nullptr;
};
