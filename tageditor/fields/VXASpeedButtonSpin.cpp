/*
 * Couples a number spin with the lock check box and shows a value of 0 or less as an empty field.
 * Changes of the spin come in through spinChange and loads through LoadValue, with FInChange
 * keeping the first out of the way of the second. The field counts as changed while Value()
 * differs from FReference.
 */
#include "tageditor/fields/VXASpeedButtonSpin.h"

#include "ui/controls/VXASpinEx.h"

#include <QCheckBox>

TVXASpeedButtonSpin::TVXASpeedButtonSpin(QWidget *Parent) : TVXAFieldControl(Parent, {}, 22)
{
  FCheckBox->setEnabled(false);
  FSpin = new TVXASpinEditXP(this);
  AttachEditor(FSpin, 22, {FSpin->Edit()});
  FSpin->SetMinValue(0);
  FSpin->SetMaxValue(9999);
  FSpin->SetValue(0);
  FSpin->SetMaxLength(4);
  FSpin->SetControlEnabled(false);
  FSpin->SetControlWidth(80);
  // The field starts disabled in check box, spin and flag; SetcEnabled switches the same three
  // together.
  FEnabled = false;
  connect(FSpin, &TVXASpinEditXP::Change, this, [this] { spinChange(); });
  UpdateStateColor();
}

void TVXASpeedButtonSpin::spinChange()
{
  if (FInChange)
    return;
  // Should clearing the text raise Change again, the flag ends that nested call at once.
  FInChange = true;
  if (FSpin->Value() <= 0)
    FSpin->SetSpinEditText(QString());
  FInChange = false;
  UpdateStateColor();
}

int TVXASpeedButtonSpin::Value() const { return FSpin->Value(); }
void TVXASpeedButtonSpin::SetValue(int Value) { FSpin->SetValue(Value); }
int TVXASpeedButtonSpin::MinValue() const { return FSpin->MinValue(); }
// A negative minimum is raised to 0, so -5 gives 0.
void TVXASpeedButtonSpin::SetMinValue(int Value) { FSpin->SetMinValue(std::max(0, Value)); }
int TVXASpeedButtonSpin::MaxValue() const { return FSpin->MaxValue(); }
void TVXASpeedButtonSpin::SetMaxValue(int Value) { FSpin->SetMaxValue(Value); }
void TVXASpeedButtonSpin::SetMaxLength(int Value) { FSpin->SetMaxLength(Value); }
bool TVXASpeedButtonSpin::IsEmpty() const { return FSpin->SpinEditText().isEmpty(); }
void TVXASpeedButtonSpin::SetSpinWidth(int Value)
{
  FSpin->SetControlWidth(Value);
  RememberAnchors();
}
void TVXASpeedButtonSpin::SetShowCheckBox(bool Value) { FCheckBox->setVisible(Value); }

void TVXASpeedButtonSpin::LoadValue(int Value, int Reference)
{
  if (!Locked()) {
    // Held until value and reference are both set, so spinChange does not repaint with the new
    // value against the old reference.
    FInChange = true;
    FSpin->SetValue(Value);
    FReference = Reference == 0 ? -1 : Reference;
    if (FSpin->Value() <= 0)
      FSpin->SetSpinEditText(QString());
    FInChange = false;
  }
  UpdateStateColor();
}

bool TVXASpeedButtonSpin::State() const { return Value() != FReference; }

void TVXASpeedButtonSpin::PaintStateColor()
{
  PaintFieldEditor(FSpin, ConditionColor(!FSpin->ControlEnabled(), Locked(), State()));
}

void TVXASpeedButtonSpin::SetcEnabled(bool Value)
{
  FEnabled = Value;
  FCheckBox->setEnabled(Value);
  FSpin->SetControlEnabled(Value);
  UpdateStateColor();
}
