#pragma once

// The in-place editor of the people editor's grid: a combo box over the edited cell, offering the
// roles or the names used before.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// What the editor asks of the people editor's window; they run after the current handler.
enum TIPLMessage : int {
  WM_IPL_ENDEDIT = 0x744, // Param: 0 stay, 1 next row, 2 previous row
  WM_IPL_CANCELEDIT = 0x745,
  WM_IPL_STARTEDIT = 0x746,
  WM_IPL_FOCUSGRID = 0x747,
};

class TIPLMessageEvent : public QEvent
{
public:
  TIPLMessageEvent(int Message, int Param) : QEvent(EventType()), FMessage(Message), FParam(Param) {}
  static QEvent::Type EventType();
  int Message() const { return FMessage; }
  int Param() const { return FParam; }

private:
  int FMessage;
  int FParam;
};

// Posts Message to the first ancestor of From named "IPLMCLEditForm"; false without one.
bool PostIPLMessage(QWidget *From, int Message, int Param = 0);

class TPropertyEditLink : public QObject
{
  Q_OBJECT

public:
  ~TPropertyEditLink() override;

  virtual bool PrepareEdit(QTreeWidget *Tree, QTreeWidgetItem *Node, int Column) = 0;
  // Shows the editor and gives it the focus.
  virtual bool BeginEdit();
  // Stores the text (through the autocorrect rules when Capitalize) in the cell and hides the editor.
  virtual bool EndEdit(bool Capitalize);
  virtual bool CancelEdit();
  QRect GetBounds() const;
  virtual void SetBounds(QRect Bounds);
  QWidget *EditControl() const { return FEdit; }
  QString Text() const { return FText; }
  void SetText(const QString &Value) { FText = Value; }
  QTreeWidgetItem *Node() const { return FNode; }
  int Column() const { return FColumn; }

protected:
  QString FText;
  QTreeWidget *FTree = nullptr;
  QTreeWidgetItem *FNode = nullptr;
  int FColumn = 0;
  bool FStopped = false;
  QPointer<QWidget> FEdit;
};

class TStringEditLink : public TPropertyEditLink
{
  Q_OBJECT

public:
  // The combo offers "cn_artist_functions" for column 0, "cn_artist" for column 1.
  bool PrepareEdit(QTreeWidget *Tree, QTreeWidgetItem *Node, int Column) override;
  void SetBounds(QRect Bounds) override;
  QComboBox *Combo() const;

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;
};
