/*
 * Turns mouse events into the hot, pressed and down states of a button. A press starts tracking,
 * moves flip FPressed as the pointer crosses the edge, and a release inside toggles Down in a
 * group before it calls Click. Changes of group or Down go through updateExclusive, which writes
 * the fields of sibling buttons directly.
 */
#include "ui/controls/VXAGroupedButtonUnit.h"

#include <QEnterEvent>
#include <QMouseEvent>

#include <typeinfo>

TVXAGroupedButton::TVXAGroupedButton(QWidget *Parent) : QWidget(Parent)
{
  resize(22, 23);
  setMouseTracking(true);
}

void TVXAGroupedButton::SetGroupIndex(int Value)
{
  FGroupIndex = Value;
  updateExclusive();
}

void TVXAGroupedButton::SetAllowAllUp(bool Value)
{
  FAllowAllUp = Value;
  updateExclusive();
}

void TVXAGroupedButton::SetDown(bool Value)
{
  if (FGroupIndex == 0)
    Value = false;
  // With AllowAllUp off, a down button refuses to rise here, so a second click leaves it down;
  // updateExclusive raises it when another button of the group goes down.
  if (Value == FDown || (FDown && !FAllowAllUp))
    return;
  FDown = Value;
  update();
  if (Value)
    updateExclusive();
}

void TVXAGroupedButton::updateExclusive()
{
  if (FGroupIndex == 0 || !parentWidget())
    return;
  for (TVXAGroupedButton *other : parentWidget()->findChildren<TVXAGroupedButton *>(Qt::FindDirectChildrenOnly)) {
    // Exact classes are compared, so a derived class forms a separate group even with the same
    // index.
    if (other == this || typeid(*other) != typeid(*this) || other->FGroupIndex != FGroupIndex)
      continue;
    if (FDown && other->FDown) {
      other->FDown = false;
      other->update();
    }
    other->FAllowAllUp = FAllowAllUp;
  }
}

void TVXAGroupedButton::mousePressEvent(QMouseEvent *Event)
{
  if (Event->button() != Qt::LeftButton || !isEnabled())
    return;
  emit mousePressed();
  if (!FDown) {
    FPressed = true;
    FTracking = true;
    update();
  }
  PressStarted();
}

void TVXAGroupedButton::mouseMoveEvent(QMouseEvent *Event)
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

void TVXAGroupedButton::mouseReleaseEvent(QMouseEvent *Event)
{
  if (Event->button() != Qt::LeftButton)
    return;
  PressEnded();
  const bool inside = rect().contains(Event->position().toPoint());
  // A press on a down button does not start tracking, so FDown has to count here as well.
  const bool tracked = FTracking || FDown;
  FTracking = false;
  FPressed = false;
  FHot = inside;
  if (tracked && inside) {
    if (FGroupIndex != 0)
      SetDown(!FDown);
    Click();
  }
  update();
}

void TVXAGroupedButton::mouseDoubleClickEvent(QMouseEvent *Event)
{
  if (FDown && Event->button() == Qt::LeftButton) {
    emit doubleClicked();
    return;
  }
  mousePressEvent(Event);
}

void TVXAGroupedButton::enterEvent(QEnterEvent *Event)
{
  QWidget::enterEvent(Event);
  FHot = true;
  update();
}

void TVXAGroupedButton::leaveEvent(QEvent *Event)
{
  QWidget::leaveEvent(Event);
  FHot = false;
  update();
}
