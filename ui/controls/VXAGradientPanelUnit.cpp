/*
 * Paints a panel as a gradient with caption, bevels and grip, and lets the left button drag the
 * panel or its parent. The setters store a value and most ask for a repaint; paintEvent then has
 * Render build the whole picture off screen through paintInto. The grip colours are derived from
 * the begin colour in Loaded, so they follow a new one only after Loaded or RefreshColors runs.
 * Press, move and release share FDragging, FDragStart and FOutline, and the widget itself moves
 * only on release.
 */
#include "ui/controls/VXAGradientPanelUnit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

namespace {

// The explorer-bar colours of a visual style; without one, the fall-back.
TColor GetNativeGradientColor(int /*PropertyId*/, TColor Fallback) { return Fallback; }

int channelStep(int Begin, int End, int I, int N) { return Begin + MulDiv(I, End - Begin, N); }

QColor stepColor(TColor Begin, TColor End, int I, int N)
{
  if (N == 0) // a one-pixel panel has no steps between its edges
    return ToQColor(Begin);
  return QColor(channelStep(TVXAClassHelper::RedOf(Begin), TVXAClassHelper::RedOf(End), I, N),
                channelStep(TVXAClassHelper::GreenOf(Begin), TVXAClassHelper::GreenOf(End), I, N),
                channelStep(TVXAClassHelper::BlueOf(Begin), TVXAClassHelper::BlueOf(End), I, N));
}

} // namespace

void PaintGradient(QPainter &Painter, int W, int H, TColor BeginColor, TColor EndColor, TGradientStyle Style)
{
  const TColor b = ColorToRGB(BeginColor);
  const TColor e = ColorToRGB(EndColor);
  Painter.save();
  Painter.setPen(Qt::NoPen);
  Painter.setRenderHint(QPainter::Antialiasing, false);
  switch (Style) {
  case gsHorizontal:
    for (int i = 0; i <= 255; ++i) {
      // Each strip ends where the same formula starts the next, so rounding leaves neither gaps
      // nor overlaps. With W = 512 strip i starts at 2 * i and is 2 wide; below 256 pixels some
      // strips have no width and draw nothing.
      const int x0 = MulDiv(i, W, 256);
      Painter.fillRect(QRect(x0, 0, MulDiv(i + 1, W, 256) - x0, H), stepColor(b, e, i, 255));
    }
    break;
  case gsVertical:
    for (int i = 0; i <= 255; ++i) {
      const int y0 = MulDiv(i, H, 256);
      Painter.fillRect(QRect(0, y0, W, MulDiv(i + 1, H, 256) - y0), stepColor(b, e, i, 255));
    }
    break;
  case gsVerticalCenter: {
    // Rows are painted in pairs from both edges inwards, so the end colour lies in the middle. H =
    // 5 gives m = 2: rows 0 and 4, then 1 and 3, then row 2 twice.
    const int m = H / 2;
    for (int i = 0; i <= m; ++i) {
      const QColor c = stepColor(b, e, i, m);
      Painter.fillRect(QRect(0, i, W, 1), c);
      Painter.fillRect(QRect(0, H - 1 - i, W, 1), c);
    }
    break;
  }
  case gsHorizontalCenter: {
    const int m = W / 2;
    for (int i = 0; i <= m; ++i) {
      const QColor c = stepColor(b, e, i, m);
      Painter.fillRect(QRect(i, 0, 1, H), c);
      Painter.fillRect(QRect(W - 1 - i, 0, 1, H), c);
    }
    break;
  }
  case gsElliptic: {
    // Outside the shrinking shapes the panel would show whatever the picture held before.
    Painter.fillRect(QRect(0, 0, W, H), ToQColor(b));
    // The ellipses start a quarter of the size outside each edge and shrink towards the centre.
    // For W = 400, left starts at -100 and moves 300 / 155 per step, so 155 steps bring it to 200.
    // The edges are doubles because a step can be less than a pixel, which whole numbers would
    // lose.
    double left = -W / 4.0, top = -H / 4.0, right = W + W / 4.0, bottom = H + H / 4.0;
    const double dx = (W / 4.0 + W / 2.0) / 155.0;
    const double dy = (H / 4.0 + H / 2.0) / 155.0;
    for (int i = 0; i <= 155; ++i) {
      left += dx;
      top += dy;
      right -= dx;
      bottom -= dy;
      Painter.setBrush(stepColor(b, e, i, 155));
      // A QRect built from two points includes its bottom right point, hence the - 1.
      Painter.drawEllipse(QRect(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1)));
    }
    break;
  }
  case gsRectangle: {
    Painter.fillRect(QRect(0, 0, W, H), ToQColor(b));
    double left = 0, top = 0, right = W, bottom = H;
    // The 255 steps span half the width: at W = 255 the edge moves half a pixel per step, so
    // neighbouring steps can cover the same pixels and the later colour wins.
    const double dx = W / 2.0 / 255.0;
    const double dy = H / 2.0 / 255.0;
    for (int i = 0; i <= 255; ++i) {
      left += dx;
      top += dy;
      right -= dx;
      bottom -= dy;
      Painter.fillRect(QRect(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1)),
                       stepColor(b, e, i, 255));
    }
    break;
  }
  }
  Painter.restore();
}

TVXAGradientPanel::TVXAGradientPanel(QWidget *Parent) : QWidget(Parent)
{
  // Qt does not erase the background of an opaque widget before painting, so paintEvent has to
  // cover every pixel; the image from Render does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  Loaded();
}

void TVXAGradientPanel::SetBeginColor(TColor Value)
{
  // Converted before the comparison, so that the check and the field both work on the converted
  // value.
  Value = ColorToRGB(Value);
  if (Value != FBeginColor) {
    FBeginColor = Value;
    update();
  }
}

void TVXAGradientPanel::SetEndColor(TColor Value)
{
  Value = ColorToRGB(Value);
  if (Value != FEndColor) {
    FEndColor = Value;
    update();
  }
}

void TVXAGradientPanel::SetGradientStyle(TGradientStyle Value)
{
  if (Value != FGradientStyle) {
    FGradientStyle = Value;
    update();
  }
}

void TVXAGradientPanel::SetCaption(const QString &Value)
{
  FCaption = Value;
  update();
}

void TVXAGradientPanel::SetAlignment(Qt::Alignment Value)
{
  FAlignment = Value;
  update();
}

void TVXAGradientPanel::SetBevelInner(TPanelBevel Value)
{
  FBevelInner = Value;
  update();
}

void TVXAGradientPanel::SetBevelOuter(TPanelBevel Value)
{
  FBevelOuter = Value;
  update();
}

void TVXAGradientPanel::SetBevelWidth(int Value)
{
  FBevelWidth = Value;
  update();
}

void TVXAGradientPanel::SetAlign(TPanelAlign Value)
{
  FAlign = Value;
  update();
}

void TVXAGradientPanel::Loaded()
{
  // With native colours on, both gradient colours are replaced, including any set by the caller.
  // This must come before the grip colours, which are computed from FBeginColor.
  if (FNativeColors) {
    FBeginColor = GetNativeGradientColor(3810, 0xE7A27B);
    FEndColor = GetNativeGradientColor(3811, 0xD67563);
  }
  FGripDark = TVXAClassHelper::DarkenColor(FBeginColor, 80);
  FGripMiddle = TVXAClassHelper::DarkenColor(FBeginColor, 25);
  FGripLight = LightenColor(FBeginColor, 50);
}

void TVXAGradientPanel::RefreshColors()
{
  Loaded();
  update();
}

QImage TVXAGradientPanel::Render() const
{
  QImage image(size(), QImage::Format_RGB32);
  image.fill(ToQColor(clBtnFace));
  QPainter painter(&image);
  paintInto(painter);
  return image;
}

void TVXAGradientPanel::paintEvent(QPaintEvent *)
{
  // One off-screen picture copied in one block, so that a repaint does not flicker.
  const QImage image = Render();
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

// The order is the stacking order: gradient, caption, outer bevel, inner bevel, grip, each drawn
// over the ones before.
void TVXAGradientPanel::paintInto(QPainter &Painter) const
{
  const int w = width();
  const int h = height();
  PaintGradient(Painter, w, h, FBeginColor, FEndColor, FGradientStyle);
  if (!FCaption.isEmpty()) {
    // The inset keeps left and right aligned text clear of the bevels; centred text ignores it.
    // With two bevels of width 2 the inset is 4, so a text 60 wide on a panel 200 wide starts at
    // 4, 70 or 136. Vertically the text is centred whatever the alignment says.
    int inset = 0;
    if (FBevelInner != bvNone)
      inset += FBevelWidth;
    if (FBevelOuter != bvNone)
      inset += FBevelWidth;
    Painter.setFont(font());
    Painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(FCaption);
    int x = inset;
    if (FAlignment & Qt::AlignHCenter)
      x = (w - textWidth) / 2;
    else if (FAlignment & Qt::AlignRight)
      x = w - textWidth - inset;
    const int y = (h - metrics.height()) / 2;
    Painter.drawText(QRect(x, y, textWidth, metrics.height()), Qt::TextSingleLine, FCaption);
  }
  QRect rect(0, 0, w, h);
  if (FBevelOuter != bvNone) {
    drawBevel(Painter, rect, FBevelOuter);
    // The inner bevel starts where the outer one ends.
    rect.adjust(FBevelWidth, FBevelWidth, -FBevelWidth, -FBevelWidth);
  }
  if (FBevelInner != bvNone)
    drawBevel(Painter, rect, FBevelInner);
  if (FShowGrip)
    drawGrip(Painter);
}

void TVXAGradientPanel::drawBevel(QPainter &Painter, QRect Rect, TPanelBevel Bevel) const
{
  // The first colour goes to the left and top edges, the second to the right and bottom. Only
  // bvLowered puts the shadow first; other values that get here are drawn as raised.
  const QColor first = ToQColor(Bevel == bvLowered ? clBtnShadow : clBtnHighlight);
  const QColor second = ToQColor(Bevel == bvLowered ? clBtnHighlight : clBtnShadow);
  for (int i = 0; i < FBevelWidth; ++i) {
    // Each pass draws a frame one pixel wide, one pixel further in than the last.
    const QRect r = Rect.adjusted(i, i, -i, -i);
    Painter.setPen(first);
    Painter.drawLine(r.bottomLeft(), r.topLeft());
    Painter.drawLine(r.topLeft(), r.topRight());
    Painter.setPen(second);
    Painter.drawLine(r.topRight(), r.bottomRight());
    Painter.drawLine(r.bottomRight(), r.bottomLeft());
  }
}

void TVXAGradientPanel::drawGrip(QPainter &Painter) const
{
  const bool horizontal = FAlign == alTop || FAlign == alBottom;
  const bool vertical = FAlign == alLeft || FAlign == alRight;
  // The grip runs along the panel's long side, so alNone and alClient, which name no side, draw
  // none.
  if (!horizontal && !vertical)
    return;
  const QColor dark = ToQColor(FGripDark), middle = ToQColor(FGripMiddle), light = ToQColor(FGripLight);
  for (int dot = 0; dot < 10; ++dot) {
    // Ten dots 4 pixels apart take 40 pixels, centred along the panel and 1 pixel from its edge.
    // At a width of 200 they start at x = 80 and the last is at 116.
    const int x = horizontal ? (width() - 40) / 2 + dot * 4 : 1;
    const int y = horizontal ? 1 : (height() - 40) / 2 + dot * 4;
    const struct
    {
      int dx, dy;
      const QColor &color;
    } pixels[] = {{1, 0, dark},  {2, 0, dark},  {2, 1, dark}, {1, 1, middle},
                  {0, 1, light}, {0, 2, light}, {1, 2, light}};
    for (const auto &p : pixels) {
      Painter.setPen(p.color);
      Painter.drawPoint(x + p.dx, y + p.dy);
    }
  }
}

void TVXAGradientPanel::enterEvent(QEnterEvent *Event)
{
  QWidget::enterEvent(Event);
  emit Entered();
}

void TVXAGradientPanel::leaveEvent(QEvent *Event)
{
  QWidget::leaveEvent(Event);
  emit Exited();
}

QWidget *TVXAGradientPanel::movedWidget() const
{
  // A panel without a parent moves itself even with mwParent. The three mouse handlers rely on
  // this one choice, so the outline and the final move concern the same widget.
  if (FMoveWho == mwParent && parentWidget())
    return parentWidget();
  return const_cast<TVXAGradientPanel *>(this);
}

void TVXAGradientPanel::mousePressEvent(QMouseEvent *Event)
{
  if (FMoveWho == mwNone || Event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(Event);
    return;
  }
  FDragging = true;
  // Global coordinates give one offset that fits both the panel and its parent.
  FDragStart = Event->globalPosition().toPoint();
  QWidget *moved = movedWidget();
  // The outline is a child of the moved widget's parent, so that geometry() can be used for it
  // unchanged. A top-level window gets no outline and just moves on release.
  if (!moved->isWindow() && moved->parentWidget()) {
    FOutline = new QRubberBand(QRubberBand::Rectangle, moved->parentWidget());
    FOutline->setGeometry(moved->geometry());
    FOutline->show();
  }
}

void TVXAGradientPanel::mouseMoveEvent(QMouseEvent *Event)
{
  if (FDragging && FOutline)
    FOutline->setGeometry(movedWidget()->geometry().translated(Event->globalPosition().toPoint() - FDragStart));
  QWidget::mouseMoveEvent(Event);
}

void TVXAGradientPanel::mouseReleaseEvent(QMouseEvent *Event)
{
  if (!FDragging) {
    QWidget::mouseReleaseEvent(Event);
    return;
  }
  FDragging = false;
  delete FOutline;
  // Cleared because mouseMoveEvent tests the pointer before using it.
  FOutline = nullptr;
  const QPoint delta = Event->globalPosition().toPoint() - FDragStart;
  // A press at (300, 200) released at (320, 190) moves the widget by (20, -10); a plain click
  // moves nothing.
  if (!delta.isNull()) {
    QWidget *moved = movedWidget();
    moved->move(moved->pos() + delta);
  }
}
