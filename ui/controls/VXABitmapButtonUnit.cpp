/*
 * Draws a button as one frame of a vertical picture strip and repeats clicked() while a press is
 * held with RepeatClick on. ShownFrame picks the frame from the enabled, pressed, hot and toggled
 * state; PressStarted arms the delay timer, which starts the repeat timer, and PressEnded stops
 * both.
 */
#include "ui/controls/VXABitmapButtonUnit.h"

#include <QPainter>

TVXABitmapButton::TVXABitmapButton(QWidget *Parent) : TVXAGroupedButton(Parent)
{
  FDelayTimer.setSingleShot(true);
  FDelayTimer.setInterval(RepeatDelay);
  FRepeatTimer.setInterval(RepeatInterval);
  connect(&FDelayTimer, &QTimer::timeout, this, [this] { FRepeatTimer.start(); });
  // Repeats emit clicked directly instead of going through Click, so a held two-state button does
  // not flip on each one. The first comes 100 + 50 = 150 ms after PressStarted.
  connect(&FRepeatTimer, &QTimer::timeout, this, &TVXABitmapButton::clicked);
}

int TVXABitmapButton::frameHeight() const { return FPicture.height() / (FTwoState ? 8 : 4); }

void TVXABitmapButton::SetPicture(const QPixmap &Picture)
{
  FPicture = Picture;
  resize(Picture.width(), frameHeight());
  update();
}

void TVXABitmapButton::SetTwoState(bool Value)
{
  FTwoState = Value;
  if (!FPicture.isNull())
    resize(FPicture.width(), frameHeight());
  update();
}

void TVXABitmapButton::SetToggled(bool Value)
{
  FToggled = Value;
  update();
}

int TVXABitmapButton::ShownFrame() const
{
  // In an 8-frame picture 160 pixels high, toggled and hot gives 4 + 2 = 6, drawn from y = 6 * 20
  // = 120.
  const int base = FTwoState && FToggled ? 4 : 0;
  if (!isEnabled())
    return base;
  if (IsPressed() || Down())
    return base + 3;
  if (IsHot())
    return base + 2;
  return base + 1;
}

void TVXABitmapButton::paintEvent(QPaintEvent *Event)
{
  Q_UNUSED(Event);
  QPainter painter(this);
  const int f = frameHeight();
  painter.drawPixmap(QRect(0, 0, FPicture.width(), f), FPicture, QRect(0, ShownFrame() * f, FPicture.width(), f));
}

void TVXABitmapButton::Click()
{
  if (FTwoState)
    FToggled = !FToggled;
  update();
  emit clicked();
}

void TVXABitmapButton::PressStarted()
{
  if (FRepeatClick)
    FDelayTimer.start();
}

void TVXABitmapButton::PressEnded()
{
  FRepeatClick = false;
  FDelayTimer.stop();
  FRepeatTimer.stop();
}
