/*
 * Paints a picture panel with its caption on top, and a second panel made of a frame and a filled
 * interior. The setters store a value and ask for a repaint, and the paint handlers read it back.
 */
#include "ui/VXAGraphicPanelUnit.h"

#include <QMouseEvent>
#include <QPainter>

void TVXAGraphicPanel::SetCaption(const QString &Value)
{
  FCaption = Value;
  update();
}

void TVXAGraphicPanel::SetPicture(const QPixmap &Picture)
{
  FPicture = Picture;
  if (!Picture.isNull())
    resize(Picture.size());
  update();
}

void TVXAGraphicPanel::paintEvent(QPaintEvent *Event)
{
  Q_UNUSED(Event);
  QPainter painter(this);
  if (!FPicture.isNull())
    painter.drawPixmap(rect(), FPicture);
  painter.setPen(ToQColor(FFontColor));
  painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop, FCaption);
}

void TVXAGraphicPanel::mouseReleaseEvent(QMouseEvent *Event)
{
  if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
    emit clicked();
}

// Qt does not erase an opaque widget before painting, so paintEvent has to cover the whole area.
TVXAXPPanel::TVXAXPPanel(QWidget *Parent) : QWidget(Parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TVXAXPPanel::paintEvent(QPaintEvent *Event)
{
  Q_UNUSED(Event);
  QPixmap buffer(size());
  {
    QPainter painter(&buffer);
    const QColor background = ToQColor(FBGColor);
    painter.fillRect(0, 0, 10, height(), background);
    painter.fillRect(width() - 10, 0, 10, height(), background);
    painter.setPen(ToQColor(FFrameColor));
    painter.setBrush(ToQColor(FInteriorColor));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  // The finished buffer is copied in one step, so the partly drawn stages never reach the widget.
  QPainter(this).drawPixmap(0, 0, buffer);
}
