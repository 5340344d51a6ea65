/*
 * Sliders drawn from track, thumb and overlay pictures, moved by dragging the thumb or clicking
 * beside it. The position is held within the limits, thumbOffset turns it into pixels, and Compose
 * builds the picture that paintEvent shows. The mouse handlers do the reverse, turning pixels into
 * a position for SetPosition, and emit the signals themselves, since SetPosition emits none.
 * TVXAGraphicSlider replaces the drag direction, the drag length and the overlay step of the base.
 */
#include "ui/controls/VXAGraphicSlider.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

TVXAGraphicSliderBase::TVXAGraphicSliderBase(bool Vertical, QWidget *Parent) : QWidget(Parent), FVertical(Vertical)
{
  setMouseTracking(true);
  // The size comes from the pictures: a vertical slider takes both sides from its track, any other
  // its width from the track and its height from the thumb.
  resize(0, 0);
}

void TVXAGraphicSliderBase::SetMinimum(int Value)
{
  if (Value == FMinimum)
    return;
  FMinimum = Value;
  if (FPosition < FMinimum)
    FPosition = FMinimum;
  update();
}

void TVXAGraphicSliderBase::SetMaximum(int Value)
{
  if (Value == FMaximum)
    return;
  FMaximum = Value;
  if (FPosition > FMaximum)
    FPosition = FMaximum;
  update();
}

void TVXAGraphicSliderBase::SetPosition(int Value)
{
  // std::clamp needs its lower bound first, so the limits are sorted in case the minimum is above
  // the maximum.
  Value = std::clamp(Value, std::min(FMinimum, FMaximum), std::max(FMinimum, FMaximum));
  if (Value == FPosition)
    return;
  FPosition = Value;
  repaint();
}

void TVXAGraphicSliderBase::SetThumbNormal(const QPixmap &Picture)
{
  FThumbNormal = Picture;
  if (!FVertical)
    resize(width(), Picture.height());
  update();
}

void TVXAGraphicSliderBase::SetTrack(const QPixmap &Picture)
{
  FTrack = Picture;
  if (FVertical)
    resize(Picture.width(), Picture.height());
  else
    resize(Picture.width(), height());
  update();
}

int TVXAGraphicSliderBase::thumbOffset() const
{
  // Equal limits would make the division below divide by zero.
  if (FMaximum == FMinimum)
    return 0;
  const int run = FVertical ? FTrack.height() - FThumbNormal.height() : FTrack.width() - FThumbNormal.width();
  // Multiplying first keeps the fraction: a track of 200, a thumb of 20, limits 0 to 100 and
  // position 25 give 180 * 25 / 100 = 45.
  return run * (FPosition - FMinimum) / (FMaximum - FMinimum);
}

QRect TVXAGraphicSliderBase::ThumbRect() const
{
  const int offset = thumbOffset();
  if (FVertical)
    return QRect(0, offset, FThumbNormal.width(), FThumbNormal.height());
  return QRect(offset, 0, FThumbNormal.width(), FThumbNormal.height());
}

QImage TVXAGraphicSliderBase::Compose() const
{
  const QSize size = FVertical ? FTrack.size() : QSize(FTrack.width(), FThumbNormal.height());
  // Before the pictures are set the size is empty, and a painter cannot work on an empty image.
  QImage scratch(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_RGB32);
  scratch.fill(Qt::black);
  QPainter painter(&scratch);
  painter.drawPixmap(0, 0, FTrack);
  if (FMaximum == FMinimum)
    return scratch;
  const QRect thumb = ThumbRect();
  // The overlay reaches the thumb's left edge, or its right edge when no thumb is drawn: 45 or 65
  // for a thumb 20 wide at 45.
  if (!FVertical)
    composeOverlay(painter, FPaintThumb ? thumb.x() : thumb.x() + thumb.width());
  if (FPaintThumb) {
    // Dragging takes precedence over hovering, and a missing picture falls back to the normal
    // thumb.
    const QPixmap &picture = FTracking ? FThumbClicked : FHot ? FThumbHighlighted : FThumbNormal;
    painter.drawPixmap(thumb.topLeft(), picture.isNull() ? FThumbNormal : picture);
  }
  return scratch;
}

void TVXAGraphicSliderBase::paintEvent(QPaintEvent *Event)
{
  Q_UNUSED(Event);
  QPainter painter(this);
  painter.drawImage(0, 0, Compose());
}

int TVXAGraphicSliderBase::dragDelta(const QPoint &Start, const QPoint &Now) const { return Now.y() - Start.y(); }
int TVXAGraphicSliderBase::dragRun() const { return FTrack.height() - FThumbNormal.height(); }

int TVXAGraphicSliderBase::clickCoordinate(const QPoint &Point, int &Extent) const
{
  // The cast requires that every slider built with Vertical false is a TVXAGraphicSlider, so a new
  // subclass of the base must keep to this.
  const bool alongY =
      FVertical || (!FVertical && static_cast<const TVXAGraphicSlider *>(this)->Orientation() == slVertical);
  Extent = alongY ? height() : width();
  return alongY ? Point.y() : Point.x();
}

void TVXAGraphicSliderBase::mousePressEvent(QMouseEvent *Event)
{
  if (Event->button() != Qt::LeftButton)
    return;
  const QPoint point = Event->position().toPoint();
  const bool onThumb = ThumbRect().contains(point);
  if (FClickable && !onThumb && rect().contains(point)) {
    if (FTracking) {
      FTracking = false;
      emit EndTracking();
    }
    FStartPoint = point;
    FStartPosition = FPosition;
    int extent = 0;
    const int coordinate = clickCoordinate(point, extent);
    if (extent > 0) {
      // The point maps onto the whole range, so a slider that does not start at 0 stays in it.
      SetPosition(FMinimum + int(std::nearbyint(double(coordinate) * (FMaximum - FMinimum) / extent)));
    }
    emit Change();
    update();
  } else if (onThumb) {
    FTracking = true;
    emit StartTracking();
    FStartPoint = point;
    FStartPosition = FPosition;
    update();
  }
}

void TVXAGraphicSliderBase::mouseMoveEvent(QMouseEvent *Event)
{
  const QPoint point = Event->position().toPoint();
  if (FTracking) {
    const int run = dragRun();
    // A track no wider than its thumb has no run to map the pointer onto.
    if (run > 0)
      SetPosition(FStartPosition + (FMaximum - FMinimum) * dragDelta(FStartPoint, point) / run);
    if (FExecuteOnChange)
      emit Change();
    emit Tracking();
    return;
  }
  const bool hot = ThumbRect().contains(point);
  if (hot != FHot || hot) {
    FHot = hot;
    update();
  }
}

void TVXAGraphicSliderBase::mouseReleaseEvent(QMouseEvent *Event)
{
  if (Event->button() != Qt::LeftButton || !FTracking)
    return;
  FTracking = false;
  emit EndTracking();
  // Compared with the position at the press, so a thumb that ends where it started reports no
  // change here.
  if (FPosition != FStartPosition)
    emit Change();
  update();
}

void TVXAGraphicSliderBase::leaveEvent(QEvent *Event)
{
  QWidget::leaveEvent(Event);
  FHot = false;
  update();
}

TVXAGraphicSlider::TVXAGraphicSlider(QWidget *Parent) : TVXAGraphicSliderBase(false, Parent) {}

void TVXAGraphicSlider::SetMaximum(int Value)
{
  // Zero and negative values are ignored and the old maximum stays.
  if (Value <= 0)
    return;
  TVXAGraphicSliderBase::SetMaximum(Value);
}

void TVXAGraphicSlider::SetOrientation(TSliderOrientation Value)
{
  if (Value == FOrientation)
    return;
  FOrientation = Value;
  update();
}

int TVXAGraphicSlider::dragDelta(const QPoint &Start, const QPoint &Now) const
{
  // Upwards counts as positive in the vertical orientation. dragRun must use the same axis, as
  // mouseMoveEvent divides one by the other.
  return FOrientation == slVertical ? Start.y() - Now.y() : Now.x() - Start.x();
}

int TVXAGraphicSlider::dragRun() const
{
  return FOrientation == slVertical ? FTrack.height() - FThumbNormal.height() : FTrack.width() - FThumbNormal.width();
}

void TVXAGraphicSlider::composeOverlay(QPainter &Painter, int X) const
{
  if (FOverlay.isNull() || X <= 0)
    return;
  // Source and target are the same size, so the overlay is cut off at X, not squeezed.
  Painter.drawPixmap(QRect(0, 0, X, FOverlay.height()), FOverlay, QRect(0, 0, X, FOverlay.height()));
}
