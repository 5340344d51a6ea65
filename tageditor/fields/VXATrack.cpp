/*
 * Shows two numbers, each with its own lock, reference and colour. The first lock is the base
 * class's check box; the second is held here, so its key, clicks and repaints are handled here
 * too. A load gives LoadReferences() the numbers to compare with and then LoadPair() the ones to
 * show, which skips a locked part and repaints. A part counts as changed while its number differs
 * from its reference.
 */
#include "tageditor/fields/VXATrack.h"

#include "ui/controls/VXASpinEx.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// Bounds of 0 and 0 set no limit here, which leaves the numbers unbounded. The spin starts empty
// and disabled, in step with FEnabled in the constructor.
TVXASpinEditXP *makeSpin(QWidget *Parent)
{
  auto *spin = new TVXASpinEditXP(Parent);
  spin->SetMaxLength(0);
  spin->SetMinValue(0);
  spin->SetMaxValue(0);
  spin->SetControlEnabled(false);
  spin->SetSpinEditText(QString());
  return spin;
}

} // namespace

TVXATrack::TVXATrack(QWidget *Parent) : TVXAFieldControl(Parent, {}, 21)
{
  FCheckBox->setEnabled(false);
  FCheckBox2 = new QCheckBox(this);
  FCheckBox2->setGeometry(0, 4, 18, 17);
  FCheckBox2->setFocusPolicy(Qt::NoFocus);
  FCheckBox2->setEnabled(false);
  connect(FCheckBox2, &QCheckBox::clicked, this, [this] { UpdateStateColor(); });
  FSpin1 = makeSpin(this);
  FSpin2 = makeSpin(this);
  FEditor = FSpin1;
  FSpin1->setGeometry(0, 0, 18, 21);
  FSpin2->setGeometry(0, 0, 18, 21);
  ListenForLockKey(FSpin1->Edit());
  ListenForLockKey(FSpin2->Edit());
  FEnabled = false;
  connect(FSpin1, &TVXASpinEditXP::Change, this, [this] {
    UpdateStateColor();
    emit SpinOnChange();
  });
  connect(FSpin2, &TVXASpinEditXP::Change, this, [this] { UpdateStateColor(); });
  // Both spins are empty and read -1, the same as the initial references, so a new control starts
  // out unchanged.
  UpdateStateColor();
}

// The base class cannot know FCheckBox2, so the lock key pressed in the second edit is taken here;
// other events go on to the base.
bool TVXATrack::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FSpin2->Edit() && IsLockKey(Event)) {
    SetLocked2(!Locked2());
    return true;
  }
  return TVXAFieldControl::eventFilter(Watched, Event);
}

void TVXATrack::showNumber(TVXASpinEditXP *Spin, int Number)
{
  if (Number == 0)
    Spin->SetSpinEditText(QString());
  else
    Spin->SetValue(Number);
}

int TVXATrack::CurrentTrack() const { return FSpin1->Value(); }
void TVXATrack::SetCurrentTrack(int Value) { FSpin1->SetValue(Value); }
int TVXATrack::TotalTrack() const { return FSpin2->Value(); }
void TVXATrack::SetTotalTrack(int Value) { FSpin2->SetValue(Value); }
bool TVXATrack::Locked2() const { return FCheckBox2->isChecked(); }

void TVXATrack::SetLocked2(bool Value)
{
  if (FCheckBox2->isChecked() == Value)
    return;
  FCheckBox2->setChecked(Value);
  UpdateStateColor();
}

void TVXATrack::SetCheck2Text(const QString &Value) { FCheckBox2->setText(Value); }
void TVXATrack::SetCheck1Left(int Value) { FCheckBox->move(Value, FCheckBox->y()); }
void TVXATrack::SetCheck2Left(int Value) { FCheckBox2->move(Value, FCheckBox2->y()); }
void TVXATrack::SetCheck1Width(int Value) { FCheckBox->resize(Value, FCheckBox->height()); }
void TVXATrack::SetCheck2Width(int Value) { FCheckBox2->resize(Value, FCheckBox2->height()); }
void TVXATrack::SetSpin1Left(int Value) { FSpin1->move(Value, FSpin1->y()); }
void TVXATrack::SetSpin2Left(int Value) { FSpin2->move(Value, FSpin2->y()); }
void TVXATrack::SetSpin1Width(int Value) { FSpin1->SetControlWidth(Value); }
void TVXATrack::SetSpin2Width(int Value) { FSpin2->SetControlWidth(Value); }

// Locks play no part here: if a locked total keeps 12 while the next file has 10, the reference
// becomes 10 and the part shows as changed.
void TVXATrack::LoadReferences(int Current, int Total)
{
  FReference1 = Current == 0 ? -1 : Current;
  FReference2 = Total == 0 ? -1 : Total;
}

void TVXATrack::LoadCurrent(int Number)
{
  if (!Locked1())
    showNumber(FSpin1, Number);
}

void TVXATrack::LoadTotal(int Number)
{
  if (!Locked2())
    showNumber(FSpin2, Number);
}

void TVXATrack::LoadPair(int Current, int Total)
{
  // A negative number becomes 0, which showNumber() turns into an empty field: 3 and -1 show as 3
  // and a blank when neither part is locked.
  LoadCurrent(std::max(0, Current));
  LoadTotal(std::max(0, Total));
  UpdateStateColor();
}

void TVXATrack::ClearCurrent()
{
  FCheckBox->setChecked(false);
  // setChecked() emits no clicked signal, so the base class's handler is called by hand.
  CheckBoxClicked();
  FSpin1->SetSpinEditText(QString());
  FReference1 = -1;
  UpdateStateColor();
}

void TVXATrack::ClearTotal()
{
  FCheckBox2->setChecked(false);
  FSpin2->SetSpinEditText(QString());
  FReference2 = -1;
  UpdateStateColor();
}

void TVXATrack::SetCurrentColor(TColor Color) { PaintFieldEditor(FSpin1, Color); }
void TVXATrack::SetTotalColor(TColor Color) { PaintFieldEditor(FSpin2, Color); }

bool TVXATrack::State() const { return CurrentTrack() != FReference1 || TotalTrack() != FReference2; }

void TVXATrack::PaintStateColor()
{
  // State() is true when either part differs, but each part's colour depends on its own lock and
  // number.
  PaintFieldEditor(FSpin1, ConditionColor(!FEnabled, Locked1(), CurrentTrack() != FReference1));
  PaintFieldEditor(FSpin2, ConditionColor(!FEnabled, Locked2(), TotalTrack() != FReference2));
}

void TVXATrack::SetcEnabled(bool Value)
{
  FEnabled = Value;
  FSpin1->SetControlEnabled(Value);
  FSpin2->SetControlEnabled(Value);
  FCheckBox->setEnabled(Value);
  FCheckBox2->setEnabled(Value);
  UpdateStateColor();
}
