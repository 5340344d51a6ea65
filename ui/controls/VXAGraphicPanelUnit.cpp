/*
 * Two painted widgets: a clickable picture with a caption at its top, and a box with a frame in
 * the colours of a named scheme. The box paints into a pixmap first and then copies it to the
 * screen in one go, and its colours are chosen in the constructor through ApplyThemeColors.
 */
#include "ui/controls/VXAGraphicPanelUnit.h"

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
  // A null picture keeps the current size, leaving room for the caption.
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
  // Qt sends the release to the widget that got the press even if the pointer has left it, so
  // releasing outside cancels the click.
  if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
    emit clicked();
}

TVXAXPPanel::TVXAXPPanel(QWidget *Parent) : QWidget(Parent)
{
  setAttribute(Qt::WA_OpaquePaintEvent);
  ApplyThemeColors(IsXPThemeActive() ? QStringLiteral("NormalColor") : QString());
}

void TVXAXPPanel::ApplyThemeColors(const QString &SchemeName)
{
  // Interior (the group background's fill), background (its second gradient colour), frame.
  static const struct
  {
    const char *Scheme;
    TColor Interior, Background, Frame;
  } kSchemes[] = {
      {"NormalColor", 0xF7DFD6, 0xD67563, 0xFFFFFF},
      {"HomeStead", 0xECF6F6, 0xADD9CC, 0xFFFFFF},
      {"Metallic", 0xF5F1F0, 0xD4C8C4, 0xFFFFFF},
  };
  // These classic colours stay in force when no row of the table has the given name.
  FInteriorColor = clWindow;
  FBGColor = clWindow;
  FFrameColor = 0x808080;
  for (const auto &scheme : kSchemes) {
    if (SchemeName == QLatin1String(scheme.Scheme)) {
      FInteriorColor = scheme.Interior;
      FBGColor = scheme.Background;
      FFrameColor = scheme.Frame;
    }
  }
  repaint();
}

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
    // With a one-pixel pen drawRect reaches one pixel further than the rectangle's size, so the -
    // 1 keeps the right and bottom lines inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  QPainter(this).drawPixmap(0, 0, buffer);
}
