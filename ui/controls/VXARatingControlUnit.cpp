/*
 * Shows one frame of a vertical strip of ratings and follows the pointer over it. Moves store the
 * rating under the pointer in FTrackedRating, which replaces FRating on screen while the control
 * is hot. A click only emits RatingClick; FRating changes through SetRating.
 */
#include "ui/controls/VXARatingControlUnit.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

TVXARatingControl::TVXARatingControl(QWidget *Parent) : QWidget(Parent)
{
  // Without tracking, Qt reports moves only while a button is held, and hovering would not pick a
  // rating.
  setMouseTracking(true);
  setAttribute(Qt::WA_AlwaysShowToolTips);
}

void TVXARatingControl::SetRating(quint8 Value)
{
  FRating = std::min<quint8>(Value, 10);
  update();
}

void TVXARatingControl::SetRatingPicture(const QPixmap &Picture)
{
  FPicture = Picture;
  resize(Picture.width(), Picture.height() / 11);
  update();
}

// With a picture 100 pixels wide, X = 34 gives 3.4 and so 3, while the tie at X = 25 gives 2.
// Positions outside are clamped to 0 and 10.
quint8 TVXARatingControl::RatingAt(int X) const
{
  if (FPicture.width() <= 0)
    return 0;
  // Ties round to even, as the player always did.
  const double value = std::nearbyint(X / (FPicture.width() / 10.0));
  return quint8(std::clamp(value, 0.0, 10.0));
}

int TVXARatingControl::ShownFrame() const
{
  if (!isEnabled())
    return 0;
  return FHot ? FTrackedRating : FRating;
}

void TVXARatingControl::paintEvent(QPaintEvent *Event)
{
  Q_UNUSED(Event);
  QPainter painter(this);
  const int h = height();
  painter.drawPixmap(QRect(0, 0, width(), h), FPicture, QRect(0, ShownFrame() * h, width(), h));
}

void TVXARatingControl::mouseMoveEvent(QMouseEvent *Event)
{
  if (!isEnabled())
    return;
  FTrackedRating = RatingAt(qRound(Event->position().x()));
  update();
  emit Change();
}

void TVXARatingControl::mouseReleaseEvent(QMouseEvent *Event)
{
  if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
    emit RatingClick();
}

void TVXARatingControl::enterEvent(QEnterEvent *Event)
{
  QWidget::enterEvent(Event);
  FHot = true;
  emit MouseEnter();
  update();
}

void TVXARatingControl::leaveEvent(QEvent *Event)
{
  QWidget::leaveEvent(Event);
  FHot = false;
  emit MouseLeave();
  update();
}
