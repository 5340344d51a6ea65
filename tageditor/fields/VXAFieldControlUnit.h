#pragma once

// The family of the tag editor's field rows: a borderless panel whose lock check box is the field's
// label, an editor right of it, a reference value the shown value is measured against, and the
// field's condition shown by the editor's background.

#include "ui/look/XPThemeColorsUnit.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class TVXABitBtn;

// Shown value differs from the value stored in the file.
inline constexpr TColor clFieldModified = 0xEFFFEF;

// How the members differ in their colour rules.
struct TFieldControlTraits
{
  // A locked editor keeps the locked colour while the row is disabled (memo, combos); the others
  // show the disabled colour first.
  bool LockedBeforeDisabled = false;
  // Whether a changed value is ever shown in the modified colour.
  bool ShowsModified = true;
};

// Paints Color behind a text editor, a combo box or a spin edit's inner edit.
void PaintFieldEditor(QWidget *Editor, TColor Color);
// The colour painted behind Editor.
QColor FieldEditorColor(const QWidget *Editor);

class TVXAFieldControl : public QWidget
{
  Q_OBJECT

public:
  TVXAFieldControl(QWidget *Parent, const TFieldControlTraits &Traits, int Height);

  QCheckBox *CheckBox() const { return FCheckBox; }
  QWidget *Editor() const { return FEditor; }
  // The button right of the editor, in the members that have one.
  TVXABitBtn *Button() const { return FButton; }
  int ButtonLeft() const;
  void SetButtonLeft(int Value);
  int ButtonWidth() const;
  void SetButtonWidth(int Value);
  void SetButtonImages(const QList<QPixmap> *List);

  QString PanelCaption() const { return FPanelCaption; }
  void SetPanelCaption(const QString &Value) { FPanelCaption = Value; }
  QString ChkCaption() const;
  void SetChkCaption(const QString &Value);
  int ChkWidth() const;
  // An editor left of the new width moves to width + 19.
  void SetChkWidth(int Value);
  int EditWidth() const;
  void SetEditWidth(int Value);
  int EditLeft() const;
  void SetEditLeft(int Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }
  void SetCheckColor(TColor Value);
  // Paints the editor at once, whatever the field's condition (values an information plug-in filled in).
  void SetControlColor(TColor Value);

  bool Locked() const;
  // Runs the check-box handling when the lock changes, as a click would.
  void SetLocked(bool Value);
  TColor LockedColor() const { return FLockedColor; }
  void SetLockedColor(TColor Value);
  bool cEnabled() const { return FEnabled; }
  virtual void SetcEnabled(bool Value);

  virtual bool State() const = 0;
  // Repaints the editor by the field's condition, and tells StateChanged.
  void UpdateStateColor();

signals:
  void OnCheckBoxClick();
  // The value, the lock or the condition may have changed.
  void StateChanged();

protected:
  // The editor at its place (left 50, top 0, width 80); Alt+L in any of Keys toggles the lock.
  void AttachEditor(QWidget *Editor, int Height, QList<QWidget *> Keys = {});
  // The button at left 130, 21 wide, moving with the panel's right edge.
  TVXABitBtn *AddButton();
  // Children that keep their distance to the panel's right edge: stretched ones grow with the
  // panel, the others move with it.
  void AnchorRight(QWidget *Child, bool Stretch);
  // Takes the distances to the right edge from the children's places now (after a setter moved them).
  void RememberAnchors();
  // The colour the rules give for a condition.
  TColor ConditionColor(bool Disabled, bool IsLocked, bool Changed) const;
  virtual void CheckBoxClicked();
  // The colour of the field's condition, as each member paints it.
  virtual void PaintStateColor();
  void ListenForLockKey(QWidget *Widget);
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;

  TFieldControlTraits FTraits;
  QCheckBox *FCheckBox = nullptr;
  QWidget *FEditor = nullptr;
  TVXABitBtn *FButton = nullptr;
  TColor FLockedColor = clInfoBk;
  bool FEnabled = true;
  bool FAutoSize = false;
  QString FPanelCaption;

private:
  struct TAnchor
  {
    QPointer<QWidget> Child;
    bool Stretch;
    int RightMargin;
  };
  QList<TAnchor> FAnchors;
};

// Whether a key press is the lock shortcut Alt+L.
bool IsLockKey(const QEvent *Event);
