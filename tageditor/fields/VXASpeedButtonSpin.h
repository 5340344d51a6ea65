#pragma once

#include "tageditor/fields/VXAFieldControlUnit.h"

class TVXASpinEditXP;

// A whole-number field (beats per minute, year). 0 and every number below it show as an empty
// field, and a reference of 0 is kept as -1, the value of an empty field, so that a file without
// the number loads unchanged.
class TVXASpeedButtonSpin : public TVXAFieldControl
{
  Q_OBJECT

public:
  explicit TVXASpeedButtonSpin(QWidget *Parent = nullptr);

  TVXASpinEditXP *Spin() const { return FSpin; }
  // -1 while the field is empty.
  int Value() const;
  void SetValue(int Value);
  int MinValue() const;
  // A negative bound becomes 0.
  void SetMinValue(int Value);
  int MaxValue() const;
  void SetMaxValue(int Value);
  void SetMaxLength(int Value);
  bool IsEmpty() const;
  bool SaveField() const { return true; }
  void SetSaveField(bool) {}
  int SpinLeft() const { return EditLeft(); }
  void SetSpinLeft(int Value) { SetEditLeft(Value); }
  void SetSpinWidth(int Value);
  void SetShowCheckBox(bool Value);
  QString CheckCaption() const { return ChkCaption(); }
  void SetCheckCaption(const QString &Value) { SetChkCaption(Value); }
  int CheckWidth() const { return ChkWidth(); }
  void SetCheckWidth(int Value) { SetChkWidth(Value); }

  // Locked: only the repaint.
  void LoadValue(int Value, int Reference);
  bool State() const override;
  void PaintStateColor() override;
  void SetcEnabled(bool Value) override;

private:
  void spinChange();

  TVXASpinEditXP *FSpin;
  int FReference = 0;
  bool FInChange = false;
};
