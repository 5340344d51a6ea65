/*
 * Paints one frame of a vertical picture strip according to the button's state and turns mouse
 * events into clicks. The mouse handlers set the pressed, tracking and hot flags, ShownFrame turns
 * them into a frame number and paintEvent copies that frame. Siblings with the same non-zero group
 * index release each other through updateExclusive.
 */
#include "ui/VXABitmapButtonUnit.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

TVXABitmapButton::TVXABitmapButton(QWidget *Parent) : QWidget(Parent)
{
  resize(22, 23);
  setMouseTracking(true);
  FDelayTimer.setSingleShot(true);
  FDelayTimer.setInterval(RepeatDelay);
  FRepeatTimer.setInterval(RepeatInterval);
  // The first repeat comes after 100 + 50 = 150 ms. Repeats emit clicked() directly instead of
  // going through click(), so they do not flip FToggled.
  connect(&FDelayTimer, &QTimer::timeout, this, [this] { FRepeatTimer.start(); });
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

// Disabled wins over pressed or down, and these win over hot. A toggled two-state button that is
// pressed gives 4 + 3 = 7.
int TVXABitmapButton::ShownFrame() const
{
  const int base = FTwoState && FToggled ? 4 : 0;
  if (!isEnabled())
    return base;
  if (FPressed || FDown)
    return base + 3;
  if (FHot)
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

void TVXABitmapButton::click()
{
  if (FTwoState)
    FToggled = !FToggled;
  update();
  emit clicked();
}

void TVXABitmapButton::SetGroupIndex(int Value)
{
  FGroupIndex = Value;
  updateExclusive();
}

void TVXABitmapButton::SetAllowAllUp(bool Value)
{
  FAllowAllUp = Value;
  updateExclusive();
}

void TVXABitmapButton::SetDown(bool Value)
{
  if (FGroupIndex == 0)
    Value = false;
  if (Value == FDown || (FDown && !FAllowAllUp))
    return;
  FDown = Value;
  update();
  if (Value)
    updateExclusive();
}

void TVXABitmapButton::updateExclusive()
{
  if (FGroupIndex == 0 || !parentWidget())
    return;
  for (TVXABitmapButton *other : parentWidget()->findChildren<TVXABitmapButton *>(Qt::FindDirectChildrenOnly)) {
    if (other == this || other->FGroupIndex != FGroupIndex)
      continue;
    if (FDown && other->FDown) {
      // Written directly, because SetDown(false) refuses to raise a button while FAllowAllUp is
      // off.
      other->FDown = false;
      other->update();
    }
    other->FAllowAllUp = FAllowAllUp;
  }
}

void TVXABitmapButton::mousePressEvent(QMouseEvent *Event)
{
  if (Event->button() != Qt::LeftButton || !isEnabled())
    return;
  // Emitted before FRepeatClick is read, so a handler can switch repeating on for this very press;
  // the release switches it off again.
  emit mousePressed();
  if (!FDown) {
    FPressed = true;
    FTracking = true;
    update();
  }
  if (FRepeatClick)
    FDelayTimer.start();
}

void TVXABitmapButton::mouseMoveEvent(QMouseEvent *Event)
{
  const bool inside = rect().contains(Event->position().toPoint());
  if (FTracking && inside != FPressed) {
    FPressed = inside;
    update();
  }
  if (inside != FHot) {
    FHot = inside;
    update();
  }
}

void TVXABitmapButton::mouseReleaseEvent(QMouseEvent *Event)
{
  if (Event->button() != Qt::LeftButton)
    return;
  FRepeatClick = false;
  FDelayTimer.stop();
  FRepeatTimer.stop();
  const bool inside = rect().contains(Event->position().toPoint());
  // A button that is already down never starts tracking, so FDown stands in for it and the release
  // still counts as a click.
  const bool tracked = FTracking || FDown;
  FTracking = false;
  FPressed = false;
  FHot = inside;
  if (tracked && inside) {
    if (FGroupIndex != 0)
      SetDown(!FDown);
    click();
  }
  update();
}

void TVXABitmapButton::enterEvent(QEnterEvent *Event)
{
  QWidget::enterEvent(Event);
  FHot = true;
  update();
}

void TVXABitmapButton::leaveEvent(QEvent *Event)
{
  QWidget::leaveEvent(Event);
  FHot = false;
  update();
}
