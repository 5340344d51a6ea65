/*
 * Wraps a combo box in a lockable field that tells whether its text departs from a remembered one.
 * Loading and refilling raise FLoading, which keeps the combo's signals from reaching comboChange;
 * typing, picking and SetItemIndex do reach it. LoadText and LoadItemIndex set a new reference
 * without emitting OnComboChange. Subclasses widen the tests through GetState and comboDisabled.
 */
#include "tageditor/fields/VXACombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

TVXACombo::TVXACombo(QWidget *Parent) : TVXAFieldControl(Parent, {true, true}, 21)
{
  FCombo = new QComboBox(this);
  FCombo->setEditable(true);
  FCombo->setInsertPolicy(QComboBox::NoInsert);
  AttachEditor(FCombo, 21, {FCombo, FCombo->lineEdit()});
  connect(FCombo, &QComboBox::editTextChanged, this, [this] {
    if (!FLoading)
      comboChange();
  });
  connect(FCombo, &QComboBox::currentIndexChanged, this, [this] {
    // An editable combo already reports a pick through editTextChanged, so this signal serves only
    // the drop-down list style.
    if (!FLoading && !FCombo->isEditable())
      comboChange();
  });
  UpdateStateColor();
}

bool TVXACombo::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Event->type() == QEvent::FocusOut && (Watched == FCombo || Watched == FCombo->lineEdit()) && !FCombo->hasFocus())
    emit OnComboExit();
  return TVXAFieldControl::eventFilter(Watched, Event);
}

QString TVXACombo::EditText() const { return FCombo->currentText(); }

void TVXACombo::SetEditText(const QString &Text)
{
  loadText(Text);
  // loadText silences the signals, so the change is announced here once, even for an unchanged
  // text.
  comboChange();
}

void TVXACombo::loadText(const QString &Text)
{
  FLoading = true;
  if (QLineEdit *edit = FCombo->lineEdit()) {
    QPointer<QCompleter> completer = edit->completer();
    edit->setCompleter(nullptr);
    FCombo->setEditText(Text);
    edit->setCompleter(completer);
  } else {
    // A text not in the list gives index -1, which leaves nothing selected.
    FCombo->setCurrentIndex(FCombo->findText(Text));
  }
  FLoading = false;
}

int TVXACombo::ItemIndex() const { return FCombo->currentIndex(); }
void TVXACombo::SetItemIndex(int Value) { FCombo->setCurrentIndex(Value); }

QStringList TVXACombo::Items() const
{
  QStringList items;
  for (int i = 0; i < FCombo->count(); ++i)
    items << FCombo->itemText(i);
  return items;
}

void TVXACombo::SetItems(const QStringList &Value)
{
  // Saved because clear empties the edit field and addItems fills in the first item. In drop-down
  // list style it is not restored, and the first item ends up selected.
  const QString text = FCombo->currentText();
  FLoading = true;
  QStringList items = Value;
  if (FSorted)
    std::sort(items.begin(), items.end(),
              [](const QString &A, const QString &B) { return A.localeAwareCompare(B) < 0; });
  FCombo->clear();
  FCombo->addItems(items);
  if (FCombo->isEditable())
    FCombo->setEditText(text);
  FLoading = false;
}

void TVXACombo::SetSorted(bool Value)
{
  FSorted = Value;
  // Sorts the present items at once; switching sorting off leaves their order as it is.
  if (Value)
    SetItems(Items());
}

void TVXACombo::SetMaxLength(int Value)
{
  if (FCombo->lineEdit())
    FCombo->lineEdit()->setMaxLength(Value > 0 ? Value : 32767);
}

void TVXACombo::SetDropDownListStyle()
{
  FLoading = true;
  // This deletes the line edit, which is why other methods test lineEdit() or isEditable() first.
  FCombo->setEditable(false);
  FLoading = false;
  UpdateStateColor();
}

void TVXACombo::SetDropDownCount(int Count) { FCombo->setMaxVisibleItems(Count); }

void TVXACombo::LoadItemIndex(int Index)
{
  if (Locked()) {
    FChanged = true;
  } else {
    FLoading = true;
    FCombo->setCurrentIndex(Index);
    FLoading = false;
    FReference = FCombo->currentText();
    FChanged = false;
  }
  UpdateStateColor();
}

void TVXACombo::LoadText(const QString &Text, const QString &LoadedText, bool NoLoadedText)
{
  if (Locked()) {
    FChanged = true;
  } else {
    loadText(Text);
    // Text "Jazz" with LoadedText "Rock" counts as changed although FChanged is false, because
    // GetState compares the texts. An empty text equals the null reference and stays unchanged.
    FReference = NoLoadedText ? QString() : LoadedText;
    FChanged = false;
  }
  UpdateStateColor();
}

bool TVXACombo::GetState() const { return FCombo->currentText() != FReference || FChanged; }

void TVXACombo::comboChange()
{
  // Set before the signal so that listeners read the new state; the colour comes last to include
  // what they alter.
  FChanged = FCombo->currentText() != FReference;
  emit OnComboChange();
  UpdateStateColor();
}

bool TVXACombo::comboDisabled() const { return !FCombo->isEnabled(); }

void TVXACombo::PaintStateColor() { PaintFieldEditor(FCombo, ConditionColor(comboDisabled(), Locked(), State())); }

void TVXACombo::SetcEnabled(bool Value)
{
  FEnabled = Value;
  FCheckBox->setEnabled(Value);
  FCombo->setEnabled(Value);
}
