#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

// A speed button that repeats its click while held: after 400 ms, then every 100 ms.
class TTimerSpeedButton : public QAbstractButton
{
  Q_OBJECT

public:
  static constexpr int RepeatDelay = 400;
  static constexpr int RepeatInterval = 100;

  explicit TTimerSpeedButton(QWidget *Parent = nullptr);
  bool RepeatWhileHeld() const { return FRepeat; }
  void SetRepeatWhileHeld(bool Value) { FRepeat = Value; }
  bool DrawFocusRect() const { return FFocusRect; }
  void SetDrawFocusRect(bool Value)
  {
    FFocusRect = Value;
    update();
  }
  void SetGlyph(const QPixmap &Glyph)
  {
    FGlyph = Glyph;
    update();
  }
  bool IsUp() const { return FUp; }
  void SetUp(bool Value) { FUp = Value; }

protected:
  void paintEvent(QPaintEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;

private:
  void tick();

  bool FRepeat = true;
  bool FFocusRect = false;
  bool FUp = true;
  QPixmap FGlyph;
  QTimer *FTimer = nullptr;
};

// The pair of arrows beside the spin edit.
class TSpinButton : public QWidget
{
  Q_OBJECT

public:
  explicit TSpinButton(QWidget *Parent = nullptr);

  TTimerSpeedButton *UpButton() const { return FUpButton; }
  TTimerSpeedButton *DownButton() const { return FDownButton; }
  void SetFocusControl(QWidget *Control) { FFocusControl = Control; }
  QWidget *FocusControl() const { return FFocusControl; }
  void SetControlEnabled(bool Value);
  // No picture loads the built-in arrow.
  void SetUpGlyph(const QPixmap &Glyph);
  void SetDownGlyph(const QPixmap &Glyph);

signals:
  void UpClick();
  void DownClick();

protected:
  void resizeEvent(QResizeEvent *Event) override;
  void keyPressEvent(QKeyEvent *Event) override;

private:
  void pressed(TTimerSpeedButton *Button);

  TTimerSpeedButton *FUpButton = nullptr;
  TTimerSpeedButton *FDownButton = nullptr;
  TTimerSpeedButton *FFocusedButton = nullptr;
  QPointer<QWidget> FFocusControl;
};

// The inner edit of the spin edit: an integer field.
class TVXASpinEditEditControl : public QLineEdit
{
  Q_OBJECT

public:
  explicit TVXASpinEditEditControl(QWidget *Parent = nullptr);

  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  int MinValue() const { return FMinValue; }
  void SetMinValue(int Value) { FMinValue = Value; }
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int Value) { FMaxValue = Value; }
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }

  // The text as an integer, -1 when it is none.
  int GetValue() const;
  void SetValue(int Value);
  int ClampValue(int Value) const;
  // Whether a typed character is taken.
  bool IsValidChar(QChar Char) const;

protected:
  void keyPressEvent(QKeyEvent *Event) override;
  void focusInEvent(QFocusEvent *Event) override;
  void focusOutEvent(QFocusEvent *Event) override;

private:
  int FIncrement = 1;
  int FMinValue = 0;
  int FMaxValue = 0;
  bool FEditorEnabled = true;
  bool FAutoSelect = true;
};

// The program's integer field with up and down arrows; State tells whether the user changed the
// value since the owner last reset it.
class TVXASpinEditXP : public QWidget
{
  Q_OBJECT

public:
  explicit TVXASpinEditXP(QWidget *Parent = nullptr);

  TVXASpinEditEditControl *Edit() const { return FEdit; }
  TSpinButton *SpinButton() const { return FSpinButton; }

  int Value() const { return FEdit->GetValue(); }
  void SetValue(int Value) { FEdit->SetValue(Value); }
  int MinValue() const { return FEdit->MinValue(); }
  void SetMinValue(int Value) { FEdit->SetMinValue(Value); }
  int MaxValue() const { return FEdit->MaxValue(); }
  void SetMaxValue(int Value) { FEdit->SetMaxValue(Value); }
  int MaxLength() const { return FEdit->maxLength(); }
  void SetMaxLength(int Value) { FEdit->setMaxLength(Value > 0 ? Value : 32767); }
  QString SpinEditText() const { return FEdit->text(); }
  void SetSpinEditText(const QString &Value) { FEdit->setText(Value); }
  bool State() const { return FState; }
  void SetState(bool Value) { FState = Value; }
  bool ControlEnabled() const { return FEdit->isEnabled(); }
  void SetControlEnabled(bool Value);
  void SetControlWidth(int Width);
  void ResetValue(int Value);

  void StepUp();
  void StepDown();

signals:
  void Change();

protected:
  void resizeEvent(QResizeEvent *Event) override;

private:
  TVXASpinEditEditControl *FEdit = nullptr;
  TSpinButton *FSpinButton = nullptr;
  QString FReferenceText;
  bool FState = true;
  int FLayoutWidth = 80;
};
