/*
 * Declares a widget whose motion is a single counter moved by a timer. SetActive starts and stops
 * that timer, while Step and Render can also be called directly to advance and draw a frame
 * without it. The width is kept to whole slots, so the width asked for may differ from the one
 * obtained.
 */
#pragma once

#include "ui/look/XPThemeColorsUnit.h"

#include <QWidget>

class QTimer;

enum TMarqueeBorderStyle { bsNone, bsFlat, bs3D };
// The value picks a row of the tint table in Render, so both must keep the same order.
enum TMarqueeGradientStyle { mgsNone, mgsRightToLeft, mgsCenter };

// Shows that work goes on without saying how much is left: a train of seven blocks, fading
// toward its tail, runs from left to right through a row of slots and starts again.
class TMarqueeBar : public QWidget
{
  Q_OBJECT

public:
  explicit TMarqueeBar(QWidget *Parent = nullptr);

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  int AnimationSpeed() const { return FAnimationSpeed; }
  void SetAnimationSpeed(int Value);
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value);
  TColor BarColor() const { return FBarColor; }
  void SetBarColor(TColor Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TMarqueeBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TMarqueeBorderStyle Value);
  bool DefaultStyled() const { return FDefaultStyled; }
  void SetDefaultStyled(bool Value) { FDefaultStyled = Value; }
  TMarqueeGradientStyle GradientStyle() const { return FGradientStyle; }
  void SetGradientStyle(TMarqueeGradientStyle Value);
  bool Parented() const { return FParented; }
  void SetParented(bool Value);

  int Counter() const { return FCounter; }
  int SlotCount() const { return FSlots; }
  QSize BlockSize() const { return {FBlockWidth, FBlockHeight}; }
  // One timer step.
  void Step();
  QImage Render() const;

protected:
  void paintEvent(QPaintEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;

private:
  void makeBlocks();

  bool FActive = false;
  int FAnimationSpeed = 60;
  TColor FBackColor = clBtnFace;
  TColor FBarColor = clActiveCaption;
  TColor FBorderColor = clDefault;
  TMarqueeBorderStyle FBorderStyle = bsFlat;
  bool FDefaultStyled = false;
  TMarqueeGradientStyle FGradientStyle = mgsRightToLeft;
  bool FParented = false;
  // The leading block sits in slot FCounter - 1; at 0 no block is drawn.
  int FCounter = 0;
  int FSlots = 0;
  int FBlockWidth = 0;
  int FBlockHeight = 0;
  // The size the slots were last computed for; resizeEvent skips the work when it still matches.
  QSize FBlocksMadeFor;
  // True while makeBlocks changes the width itself.
  bool FResizing = false;
  QTimer *FTimer;
};
