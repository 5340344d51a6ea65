#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <stdexcept>

class QEventLoop;

enum TDropDownPosition { ddpBelow, ddpAbove };

// Where a drop-down of Height opened at Y lands inside a work area ending at WorkBottom.
int DropDownTop(int Y, int Height, int WorkBottom, TDropDownPosition &Position);

// The frames of the roll-down of a form Height high at Resolution frames: frame i (1..Count)
// shows the bottom Step * i rows of the form's picture (at most Height) at its top edge.
struct TRollDownFrames
{
  int Step = 1;
  int Count = 0;
};
TRollDownFrames RollDownFrames(int Height, int Resolution);

// The base of forms that drop down below (or pop up above) a control, like a combo box's list,
// and stay open until the user clicks elsewhere, presses Escape or the form closes itself.
class TfmDropDown : public QWidget
{
  Q_OBJECT

public:
  explicit TfmDropDown(QWidget *Parent = nullptr);

  bool Sizable() const { return FSizable; }
  void SetSizable(bool Value) { FSizable = Value; }
  // Off: the form appears at once, without the roll-down.
  bool AnimateDropDown() const { return FAnimateDropDown; }
  void SetAnimateDropDown(bool Value) { FAnimateDropDown = Value; }
  int RollDownSpeed() const { return FRollDownSpeed; }
  void SetRollDownSpeed(int Value) { FRollDownSpeed = Value; }
  int AnimationResolution() const { return FAnimationResolution; }
  void SetAnimationResolution(int Value) { FAnimationResolution = Value < 1 ? 1 : Value; }
  bool DropShadow() const { return FDropShadow; }
  void SetDropShadow(bool Value);
  TDropDownPosition DropDownPosition() const { return FPosition; }
  bool IsShown() const { return FShown; }
  // The heights of the frames the last roll-down showed (empty without one).
  QList<int> LastRollDownHeights() const { return FRollDownHeights; }

  // Opens at the screen position (X, Y) with the given size (a negative value keeps the current
  // one) and returns when the form has closed. Throws without a parent form.
  void DropDown(QWidget *ParentForm, int X, int Y, int Width, int Height);
  // Places the form as DropDown does, without waiting; DropDown runs this and then its loop.
  void Open(QWidget *ParentForm, int X, int Y, int Width, int Height);

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void hideEvent(QHideEvent *Event) override;
  void keyPressEvent(QKeyEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseMoveEvent(QMouseEvent *Event) override;

private:
  void rollDown();
  void setForwarding(bool On);

  bool FSizable = true;
  bool FAnimateDropDown = true;
  int FRollDownSpeed = 10;
  int FAnimationResolution = 16;
  bool FDropShadow = false;
  TDropDownPosition FPosition = ddpBelow;
  bool FShown = false;
  QEventLoop *FLoop = nullptr;
  QPoint FResizeStart;
  QSize FResizeSize;
  Qt::Edges FResizeEdges;
  QList<int> FRollDownHeights;
  QPointer<QWidget> FParentForm;
  bool FForwarding = false;
};
