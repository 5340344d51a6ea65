#pragma once

#include "tageditor/fields/VXAFieldControlUnit.h"

class TVXASpinEditXP;

// A pair of numbers (current and total track, disc, ...), each with its own lock; the numbers are
// unbounded. An empty part reads -1, and a reference of 0 is kept as -1.
class TVXATrack : public TVXAFieldControl
{
  Q_OBJECT

public:
  explicit TVXATrack(QWidget *Parent = nullptr);

  TVXASpinEditXP *Spin1() const { return FSpin1; }
  TVXASpinEditXP *Spin2() const { return FSpin2; }
  QCheckBox *CheckBox2() const { return FCheckBox2; }
  int CurrentTrack() const;
  void SetCurrentTrack(int Value);
  int TotalTrack() const;
  void SetTotalTrack(int Value);
  bool Locked1() const { return Locked(); }
  void SetLocked1(bool Value) { SetLocked(Value); }
  bool Locked2() const;
  void SetLocked2(bool Value);
  bool SaveField() const { return true; }
  void SetSaveField(bool) {}
  void SetCheck1Text(const QString &Value) { SetChkCaption(Value); }
  void SetCheck2Text(const QString &Value);
  void SetCheck1Left(int Value);
  void SetCheck2Left(int Value);
  void SetCheck1Width(int Value);
  void SetCheck2Width(int Value);
  void SetSpin1Left(int Value);
  void SetSpin2Left(int Value);
  void SetSpin1Width(int Value);
  void SetSpin2Width(int Value);

  void LoadReferences(int Current, int Total);
  // A locked part keeps its number.
  void LoadCurrent(int Number);
  void LoadTotal(int Number);
  void LoadPair(int Current, int Total);
  // Unlocks the part, empties it and drops its reference.
  void ClearCurrent();
  void ClearTotal();
  void SetCurrentColor(TColor Color);
  void SetTotalColor(TColor Color);

  bool State() const override;
  void PaintStateColor() override;
  void SetcEnabled(bool Value) override;

signals:
  void SpinOnChange();

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  static void showNumber(TVXASpinEditXP *Spin, int Number);

  QCheckBox *FCheckBox2;
  TVXASpinEditXP *FSpin1;
  TVXASpinEditXP *FSpin2;
  int FReference1 = -1;
  int FReference2 = -1;
};
