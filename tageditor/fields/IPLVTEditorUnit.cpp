/*
 * Runs the in-place cell editor of the people grid and passes its key presses to the surrounding
 * window as posted events. PrepareEdit builds a combo for one cell, BeginEdit shows it, and
 * EndEdit or CancelEdit hides it and sets FStopped, which nothing here clears, so a link serves
 * one edit. FText holds the pending text; the cell changes only in EndEdit.
 */
#include "tageditor/fields/IPLVTEditorUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "tageditor/fields/ComboContentManagerUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

QEvent::Type TIPLMessageEvent::EventType()
{
  // The static keeps one registration: each registerEventType call hands out a new number, and
  // sender and receiver must compare the same one.
  static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
  return type;
}

bool PostIPLMessage(QWidget *From, int Message, int Param)
{
  for (QWidget *w = From; w; w = w->parentWidget())
    if (w->objectName() == QLatin1String("IPLMCLEditForm")) {
      QCoreApplication::postEvent(w, new TIPLMessageEvent(Message, Param));
      return true;
    }
  return false;
}

TPropertyEditLink::~TPropertyEditLink()
{
  // The session must not keep a pointer to the combo deleted below.
  if (TLumoraSession::GetSession()->ActiveEditControl() == FEdit.data())
    TLumoraSession::GetSession()->SetActiveEditControl(nullptr);
  delete FEdit.data();
}

bool TPropertyEditLink::BeginEdit()
{
  if (!FStopped && FEdit) {
    FEdit->show();
    FEdit->setFocus();
  }
  return true;
}

bool TPropertyEditLink::EndEdit(bool Capitalize)
{
  if (FStopped)
    return true;
  // Set before the cell is written and the editor hidden, so a call that re-enters from there
  // returns at once.
  FStopped = true;
  QString text = FText;
  if (L2Global())
    L2Global()->ApplyAutoCorrect(Capitalize, FText, text, false);
  if (FNode)
    FNode->setText(FColumn, text);
  if (FEdit)
    FEdit->hide();
  return true;
}

bool TPropertyEditLink::CancelEdit()
{
  if (!FStopped) {
    FStopped = true;
    if (FEdit)
      FEdit->hide();
  }
  return true;
}

QRect TPropertyEditLink::GetBounds() const { return FEdit ? FEdit->geometry() : QRect(); }

void TPropertyEditLink::SetBounds(QRect Bounds)
{
  if (!FStopped && FEdit)
    FEdit->setGeometry(Bounds);
}

QComboBox *TStringEditLink::Combo() const { return qobject_cast<QComboBox *>(FEdit.data()); }

bool TStringEditLink::PrepareEdit(QTreeWidget *Tree, QTreeWidgetItem *Node, int Column)
{
  FTree = Tree;
  FNode = Node;
  FColumn = Column;
  delete FEdit.data();
  auto *combo = new QComboBox(Tree->viewport());
  combo->hide();
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  QStringList items;
  GetContentCache().GetContent(Column == 0 ? QStringLiteral("cn_artist_functions") : QStringLiteral("cn_artist"),
                               items);
  combo->addItems(items);
  FText = Node->text(Column);
  // Must follow addItems, which puts the first item into the edit field of an empty combo.
  // Connecting only afterwards keeps that item out of FText.
  combo->setEditText(FText);
  combo->setFocusPolicy(Qt::ClickFocus);
  connect(combo, &QComboBox::editTextChanged, this, [this](const QString &Text) { FText = Text; });
  combo->installEventFilter(this);
  combo->lineEdit()->installEventFilter(this);
  FEdit = combo;
  TLumoraSession::GetSession()->SetActiveEditControl(combo);
  return true;
}

void TStringEditLink::SetBounds(QRect Bounds)
{
  // A combo box starts a little left of its cell, so that its text stands where the cell's did.
  Bounds.setLeft(Bounds.left() - 4);
  TPropertyEditLink::SetBounds(Bounds);
}

bool TStringEditLink::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Event->type() != QEvent::KeyPress || !FEdit)
    return QObject::eventFilter(Watched, Event);
  auto *key = static_cast<QKeyEvent *>(Event);
  switch (key->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    FText = Combo()->currentText();
    // Plain Enter sends 1, Ctrl+Enter 0 and Shift+Enter 2; Shift wins when both are held.
    PostIPLMessage(FEdit, WM_IPL_ENDEDIT,
                   key->modifiers() & Qt::ShiftModifier     ? 2
                   : key->modifiers() & Qt::ControlModifier ? 0
                                                            : 1);
    return true;
  case Qt::Key_Escape: PostIPLMessage(FEdit, WM_IPL_CANCELEDIT); return true;
  case Qt::Key_Tab:
  case Qt::Key_Backtab: {
    FText = Combo()->currentText();
    PostIPLMessage(FEdit, WM_IPL_ENDEDIT, 0);
    QKeyEvent tab(QEvent::KeyPress, key->key(), key->modifiers());
    // sendEvent runs at once, so the grid handles the Tab before the posted end arrives. That end
    // carries 0 so as not to move the row as well.
    QCoreApplication::sendEvent(FTree, &tab);
    return true;
  }
  default: return QObject::eventFilter(Watched, Event);
  }
}
