#pragma once

#include <QWidget>

// The state model the bitmap and speed buttons share with the platform's speed button: up,
// disabled, pressed while held, exclusive (down in a group), and hot under the pointer. A
// press shows the button pressed and tracks the pointer; the release inside clicks it, and in
// a group toggles Down first. Going down raises the other buttons of the same class and group
// of the parent.
class TVXAGroupedButton : public QWidget
{
  Q_OBJECT

public:
  explicit TVXAGroupedButton(QWidget *Parent = nullptr);

  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  bool IsHot() const { return FHot; }
  bool IsPressed() const { return FPressed; }

signals:
  void clicked();
  void mousePressed();
  void doubleClicked();

protected:
  // The click of a release inside the button.
  virtual void Click() { emit clicked(); }
  virtual void PressStarted() {}
  virtual void PressEnded() {}

  void mousePressEvent(QMouseEvent *Event) override;
  void mouseMoveEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;
  void mouseDoubleClickEvent(QMouseEvent *Event) override;
  void enterEvent(QEnterEvent *Event) override;
  void leaveEvent(QEvent *Event) override;

private:
  void updateExclusive();

  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FHot = false;
  bool FPressed = false;
  bool FTracking = false;
};
