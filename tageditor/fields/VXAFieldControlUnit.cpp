/*
 * Lays out a field row from a lock check box, an editor and an optional button, and colours the
 * editor by the field's condition. A derived class creates its editor, hands it to AttachEditor
 * and then calls UpdateStateColor, which asks the virtual State(). Clicks, SetLocked and Alt+L all
 * end in CheckBoxClicked, so a lock change has the same effect by any route. Children anchored to
 * the right edge store their distance to it, which resizeEvent applies and which has to be taken
 * anew after they are moved.
 */
#include "tageditor/fields/VXAFieldControlUnit.h"

#include "ui/controls/VXABitButtonUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QResizeEvent>

namespace {

// The widget whose background shows the value: a spin edit's inner edit, else the editor itself.
QWidget *paintTarget(QWidget *Editor)
{
  if (auto *spin = qobject_cast<TVXASpinEditXP *>(Editor))
    return spin->Edit();
  return Editor;
}

} // namespace

void PaintFieldEditor(QWidget *Editor, TColor Color)
{
  QWidget *target = paintTarget(Editor);
  if (!target)
    return;
  QPalette palette = target->palette();
  const QColor color = ToQColor(Color);
  // A palette keeps separate colours per group; setting just the active one would lose the colour
  // when the window is inactive or the editor disabled.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, color);
    // A combo without typing draws its face in the button colour.
    if (auto *combo = qobject_cast<QComboBox *>(target); combo && !combo->isEditable())
      palette.setColor(group, QPalette::Button, color);
  }
  target->setPalette(palette);
}

QColor FieldEditorColor(const QWidget *Editor)
{
  const QWidget *target = paintTarget(const_cast<QWidget *>(Editor));
  return target->palette().color(QPalette::Active, QPalette::Base);
}

bool IsLockKey(const QEvent *Event)
{
  if (Event->type() != QEvent::KeyPress)
    return false;
  const auto *key = static_cast<const QKeyEvent *>(Event);
  // The keypad flag is masked out, while any further modifier, as in Ctrl+Alt+L, makes it a
  // different key.
  return key->key() == Qt::Key_L && (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

TVXAFieldControl::TVXAFieldControl(QWidget *Parent, const TFieldControlTraits &Traits, int Height)
    : QWidget(Parent), FTraits(Traits)
{
  setFocusPolicy(Qt::NoFocus);
  resize(130, Height);
  FCheckBox = new QCheckBox(this);
  FCheckBox->setGeometry(0, 4, 18, Height - 4);
  FCheckBox->setFocusPolicy(Qt::NoFocus);
  // clicked comes from the user alone, not from setChecked, which is why SetLocked calls
  // CheckBoxClicked itself.
  connect(FCheckBox, &QCheckBox::clicked, this, [this] { CheckBoxClicked(); });
}

// Must run before the setters that use FEditor. An editor with inner widgets has to list them in
// Keys, since key presses go to the child that has the focus; with no list the editor alone is
// watched.
void TVXAFieldControl::AttachEditor(QWidget *Editor, int Height, QList<QWidget *> Keys)
{
  FEditor = Editor;
  Editor->setGeometry(50, 0, 80, Height);
  AnchorRight(Editor, true);
  if (Keys.isEmpty())
    Keys << Editor;
  for (QWidget *widget : Keys)
    ListenForLockKey(widget);
}

TVXABitBtn *TVXAFieldControl::AddButton()
{
  FButton = new TVXABitBtn(this);
  FButton->setGeometry(130, 0, 21, 21);
  FButton->setFocusPolicy(Qt::NoFocus);
  AnchorRight(FButton, false);
  return FButton;
}

int TVXAFieldControl::ButtonLeft() const { return FButton->x(); }

void TVXAFieldControl::SetButtonLeft(int Value)
{
  FButton->move(Value, FButton->y());
  RememberAnchors();
}

int TVXAFieldControl::ButtonWidth() const { return FButton->width(); }

void TVXAFieldControl::SetButtonWidth(int Value)
{
  FButton->resize(Value, FButton->height());
  RememberAnchors();
}

void TVXAFieldControl::SetButtonImages(const QList<QPixmap> *List) { FButton->SetImageList(List); }

void TVXAFieldControl::ListenForLockKey(QWidget *Widget) { Widget->installEventFilter(this); }

void TVXAFieldControl::AnchorRight(QWidget *Child, bool Stretch)
{
  // The margin 0 is a placeholder that RememberAnchors fills at once.
  FAnchors.append({Child, Stretch, 0});
  RememberAnchors();
}

// Measures a stretched child from its right side and others from their left side. In a panel 130
// wide, an editor at 50 with width 80 ends at 130 and gets margin 0; at panel width 200 it becomes
// 200 - 0 - 50 = 150 wide.
void TVXAFieldControl::RememberAnchors()
{
  // Deleted children leave a null QPointer and are skipped.
  for (TAnchor &anchor : FAnchors)
    if (anchor.Child)
      anchor.RightMargin = width() - (anchor.Stretch ? anchor.Child->geometry().right() + 1 : anchor.Child->x());
}

void TVXAFieldControl::resizeEvent(QResizeEvent *Event)
{
  QWidget::resizeEvent(Event);
  for (const TAnchor &anchor : FAnchors) {
    if (!anchor.Child)
      continue;
    // A panel narrower than the editor's left side would give a negative width, hence the floor of
    // 0.
    if (anchor.Stretch)
      anchor.Child->resize(std::max(0, width() - anchor.RightMargin - anchor.Child->x()), anchor.Child->height());
    else
      anchor.Child->move(width() - anchor.RightMargin, anchor.Child->y());
  }
}

// Returning true keeps Alt+L from reaching the editor. Overrides pass their events on to this
// method, or the shortcut would stop working.
bool TVXAFieldControl::eventFilter(QObject *Watched, QEvent *Event)
{
  if (IsLockKey(Event)) {
    SetLocked(!Locked());
    return true;
  }
  return QWidget::eventFilter(Watched, Event);
}

QString TVXAFieldControl::ChkCaption() const { return FCheckBox->text(); }

void TVXAFieldControl::SetChkCaption(const QString &Value)
{
  // The "&" marks the shortcut letter and takes no room, so it is left out of the measurement. A
  // caption 40 pixels wide gives a box of 40 + 19 = 59.
  if (FAutoSize)
    FCheckBox->resize(QFontMetrics(font()).horizontalAdvance(QString(Value).remove(QLatin1Char('&'))) + 19,
                      FCheckBox->height());
  FCheckBox->setText(Value);
}

int TVXAFieldControl::ChkWidth() const { return FCheckBox->width(); }

void TVXAFieldControl::SetChkWidth(int Value)
{
  FCheckBox->resize(Value, FCheckBox->height());
  if (FEditor && FEditor->x() < Value)
    FEditor->move(Value + 19, FEditor->y());
  RememberAnchors();
}

int TVXAFieldControl::EditWidth() const { return FEditor->width(); }
void TVXAFieldControl::SetEditWidth(int Value)
{
  FEditor->resize(Value, FEditor->height());
  RememberAnchors();
}
int TVXAFieldControl::EditLeft() const { return FEditor->x(); }
void TVXAFieldControl::SetEditLeft(int Value)
{
  FEditor->move(Value, FEditor->y());
  RememberAnchors();
}

void TVXAFieldControl::SetCheckColor(TColor Value)
{
  QPalette palette = FCheckBox->palette();
  palette.setColor(QPalette::WindowText, ToQColor(Value));
  FCheckBox->setPalette(palette);
}

// Lasts until the next PaintStateColor, which puts the condition's colour back.
void TVXAFieldControl::SetControlColor(TColor Value) { PaintFieldEditor(FEditor, Value); }

bool TVXAFieldControl::Locked() const { return FCheckBox->isChecked(); }

void TVXAFieldControl::SetLocked(bool Value)
{
  // Without this check, setting the lock to the value it has would raise OnCheckBoxClick again.
  if (FCheckBox->isChecked() == Value)
    return;
  FCheckBox->setChecked(Value);
  CheckBoxClicked();
}

void TVXAFieldControl::SetLockedColor(TColor Value)
{
  FLockedColor = Value;
  UpdateStateColor();
}

void TVXAFieldControl::SetcEnabled(bool Value)
{
  FEnabled = Value;
  FCheckBox->setEnabled(Value);
  FEditor->setEnabled(Value);
  UpdateStateColor();
}

// The order of the tests is the rule. A row both disabled and locked gets FLockedColor with
// LockedBeforeDisabled and clBtnFace without it; a changed value shows only when neither applies.
TColor TVXAFieldControl::ConditionColor(bool Disabled, bool IsLocked, bool Changed) const
{
  if (Disabled && !FTraits.LockedBeforeDisabled)
    return clBtnFace;
  if (IsLocked)
    return FLockedColor;
  if (Disabled)
    return clBtnFace;
  if (Changed && FTraits.ShowsModified)
    return clFieldModified;
  return clWindow;
}

// Calls the pure virtual State(), so it belongs in the derived constructors, after the editor
// exists, and not in the base one.
void TVXAFieldControl::UpdateStateColor()
{
  PaintStateColor();
  emit StateChanged();
}

void TVXAFieldControl::PaintStateColor() { PaintFieldEditor(FEditor, ConditionColor(!FEnabled, Locked(), State())); }

void TVXAFieldControl::CheckBoxClicked()
{
  // Repaints before the signal, so that handlers of OnCheckBoxClick find the new colour in place
  // and may paint over it.
  UpdateStateColor();
  emit OnCheckBoxClick();
}
