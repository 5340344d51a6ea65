/*
 * Wraps a line edit whose every text change is compared with the loaded reference and announced
 * through StateChanged, without a repaint.
 */
#include "tageditor/fields/VXAEdit.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>

TVXAEdit::TVXAEdit(QWidget *Parent) : TVXAFieldControl(Parent, {false, false}, 21)
{
  FEdit = new QLineEdit(this);
  AttachEditor(FEdit, 21);
  connect(FEdit, &QLineEdit::textChanged, this, [this](const QString &Text) {
    FState = Text != FReference;
    emit StateChanged();
  });
  UpdateStateColor();
}

bool TVXAEdit::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FEdit && Event->type() == QEvent::FocusOut)
    emit OnEditExit();
  return TVXAFieldControl::eventFilter(Watched, Event);
}

QString TVXAEdit::EditText() const { return FEdit->text(); }

void TVXAEdit::SetEditText(const QString &Value)
{
  // setText sends no signal for an unchanged text, so the state is also set directly.
  FEdit->setText(Value);
  FState = Value != FReference;
}

// 32767 is QLineEdit's own default limit and is reported as 0, meaning no limit.
int TVXAEdit::MaxLength() const { return FEdit->maxLength() == 32767 ? 0 : FEdit->maxLength(); }
void TVXAEdit::SetMaxLength(int Value) { FEdit->setMaxLength(Value > 0 ? Value : 32767); }

void TVXAEdit::LoadValue(const QString &Value)
{
  if (Locked()) {
    FState = true;
    return;
  }
  // The reference goes first because setText runs the textChanged handler, which compares against
  // it.
  FReference = Value;
  FEdit->setText(Value);
  FState = false;
}

void TVXAEdit::SetcEnabled(bool Value)
{
  setEnabled(Value);
  TVXAFieldControl::SetcEnabled(Value);
}
