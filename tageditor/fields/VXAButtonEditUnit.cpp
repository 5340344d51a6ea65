/*
 * Pairs a line edit with a button and tracks whether the text departs from a reference. Loading
 * sets both together, while typing reaches changeHandling through textChanged; either way the
 * state colour is refreshed.
 */
#include "tageditor/fields/VXAButtonEditUnit.h"

#include "ui/controls/VXABitButtonUnit.h"

#include <QMenu>

#include <QCheckBox>
#include <QLineEdit>

TVXAButtonEdit::TVXAButtonEdit(QWidget *Parent) : TVXAFieldControl(Parent, {}, 21)
{
  resize(151, 21);
  FEdit = new QLineEdit(this);
  AddButton();
  AttachEditor(FEdit, 21);
  connect(FEdit, &QLineEdit::textChanged, this, [this] { changeHandling(); });
  connect(FButton, &QPushButton::clicked, this, [this] {
    emit OnButtonClick();
    UpdateStateColor();
  });
  UpdateStateColor();
}

QString TVXAButtonEdit::currentValue() const { return FEdit->text(); }

void TVXAButtonEdit::changeHandling()
{
  // Recomputed on each change: with reference "a", typing "b" sets the mark and going back to "a"
  // clears it, even one set by a locked load.
  FChanged = currentValue() != FReference;
  UpdateStateColor();
}

QString TVXAButtonEdit::EditText() const { return FEdit->text(); }

void TVXAButtonEdit::SetEditText(const QString &Value)
{
  FEdit->setText(Value);
  // Called directly because setText emits nothing when the text stays the same.
  changeHandling();
}

// 32767 is the line edit's own default and stands for "no limit", reported as 0.
int TVXAButtonEdit::MaxLength() const { return FEdit->maxLength() == 32767 ? 0 : FEdit->maxLength(); }
void TVXAButtonEdit::SetMaxLength(int Value) { FEdit->setMaxLength(Value > 0 ? Value : 32767); }

void TVXAButtonEdit::LoadValue(const QString &Value, const QString &Reference)
{
  if (Locked()) {
    FChanged = true;
  } else {
    FReference = Reference;
    FEdit->setText(Value);
    // Cleared after setText, whose signal may have set it. A Value that differs from Reference
    // still counts as changed, since State compares them again.
    FChanged = false;
  }
  UpdateStateColor();
}

bool TVXAButtonEdit::State() const { return currentValue() != FReference || FChanged; }

void TVXAButtonEdit::SetcEnabled(bool Value)
{
  FEnabled = Value;
  setEnabled(Value);
  FCheckBox->setEnabled(Value);
  FEdit->setEnabled(Value && !Locked());
  PaintFieldEditor(FEdit, !Value ? clBtnFace : Locked() ? FLockedColor : clWindow);
}

void TVXAButtonEdit::PaintStateColor()
{
  if (FEdit->isReadOnly())
    PaintFieldEditor(FEdit, clBtnFace);
  else
    TVXAFieldControl::PaintStateColor();
}

void TVXAButtonEdit::SetButtonHint(const QString &Text) { FButton->setToolTip(Text); }
void TVXAButtonEdit::SetButtonImageIndex(int Index) { FButton->SetImageIndex(Index); }
void TVXAButtonEdit::MakeReadOnly(bool Value)
{
  FEdit->setReadOnly(Value);
  UpdateStateColor();
}

bool TVXAButtonEdit::IsReadOnly() const { return FEdit->isReadOnly(); }
