/*
 * Runs a caption bar by hand: layoutButtons computes the two button rectangles, paintEvent draws
 * from them and the mouse handlers test against them. Each button has a state number that
 * setStates changes and drawButton reads. A press on a button sets FPressed, and the release then
 * acts on the button under the pointer and emits its signal. SetCollapsed folds by fixing the
 * height, so it relies on the height and limits saved beforehand.
 */
#include "ui/controls/FeCapPnl.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kBorder = 2;

// Strictly inside: a point on the button's edge counts as outside.
bool strictlyInside(const QRect &Rect, const QPoint &P)
{
  // With left 10 and width 17, x is accepted from 11 to 26. An empty rectangle accepts nothing, so
  // a hidden button cannot be hit.
  return !Rect.isEmpty() && P.x() > Rect.left() && P.x() < Rect.left() + Rect.width() && P.y() > Rect.top() &&
         P.y() < Rect.top() + Rect.height();
}

// The close cross, 8 pixels wide and 7 high, one byte a row with the leftmost pixel in bit 7.
constexpr unsigned char kCrossRows[7] = {0x00, 0x63, 0x36, 0x1C, 0x1C, 0x36, 0x63};

} // namespace

TFECustomCaptionPanel::TFECustomCaptionPanel(QWidget *Parent) : QWidget(Parent)
{
  setMouseTracking(true);
  // The top margin keeps a layout's children below the bar, so it has to follow each change of the
  // caption height.
  setContentsMargins(0, FCaptionHeight, 0, 0);
  ReadThemeColors();
}

void TFECustomCaptionPanel::SetCaptionHeight(int Value)
{
  if (Value == FCaptionHeight)
    return;
  FCaptionHeight = Value;
  setContentsMargins(0, FCaptionHeight, 0, 0);
  layoutButtons();
  update();
}

void TFECustomCaptionPanel::SetButtonVisible(bool Value)
{
  if (Value == FButtonVisible)
    return;
  FButtonVisible = Value;
  layoutButtons();
  repaint();
}

void TFECustomCaptionPanel::SetCollapseButtonVisible(bool Value)
{
  if (Value == FCollapseButtonVisible)
    return;
  FCollapseButtonVisible = Value;
  layoutButtons();
  repaint();
}

void TFECustomCaptionPanel::SetButtonFlat(bool Value)
{
  if (Value == FButtonFlat)
    return;
  FButtonFlat = Value;
  update();
}

void TFECustomCaptionPanel::SetCaption(const QString &Value)
{
  FCaption = Value;
  update();
}

// Call this while the panel is unfolded, since the current height becomes the one that unfolding
// restores.
void TFECustomCaptionPanel::Loaded()
{
  FLoaded = true;
  FStoredHeight = height();
}

void TFECustomCaptionPanel::SetCollapsed(bool Collapsed)
{
  if (!FLoaded)
    Loaded();
  // Saved only on the step from unfolded to folded. A repeated SetCollapsed(true) would otherwise
  // store the fixed height as both limits, and the panel could not open again.
  if (Collapsed && !FCollapsed) {
    FUnfoldedMinimum = minimumHeight();
    FUnfoldedMaximum = maximumHeight();
  }
  FCollapsed = Collapsed;
  if (Collapsed) {
    // Fixed, so that a layout holding the panel keeps it folded.
    setFixedHeight(FCaptionHeight + 1);
  } else {
    // The limits are widened before the resize, because Qt clamps a new size to them.
    setMinimumHeight(FUnfoldedMinimum);
    setMaximumHeight(FUnfoldedMaximum);
    resize(width(), FStoredHeight);
  }
  update();
}

void TFECustomCaptionPanel::ReadThemeColors()
{
  // Without the toolbar theme engine the buttons take the desktop's highlight colours.
  FFrameColor = ColorToRGB(clHighlight);
  FHotFill = LightenColor(clHighlight, 68);
  FHotGlyph = ColorToRGB(clWindowText);
  FPressedFill = LightenColor(clHighlight, 48);
  FPressedGlyph = ColorToRGB(clHighlightText);
  update();
}

QRect TFECustomCaptionPanel::CaptionBarRect() const { return QRect(0, 1, width(), FCaptionHeight); }

// Places the buttons from the right edge inwards. At width 200 innerRight is 198, so the close
// button starts at 198 - 2 - 17 = 179 and the collapse button at 178 - 17 = 161. With the close
// button hidden the collapse button moves right, to 197 - 17 = 180.
void TFECustomCaptionPanel::layoutButtons()
{
  const int side = kSmallCaptionHeight;
  const int innerRight = width() - kBorder; // one past the last pixel inside the border
  const int top = kBorder + 1;
  FCloseRect = FButtonVisible ? QRect(innerRight - 2 - side, top, side, side) : QRect();
  const int collapseRight = FButtonVisible ? FCloseRect.left() - 1 : innerRight - 1;
  FCollapseRect = FCollapseButtonVisible ? QRect(collapseRight - side, top, side, side) : QRect();
}

void TFECustomCaptionPanel::resizeEvent(QResizeEvent *Event)
{
  QWidget::resizeEvent(Event);
  layoutButtons();
}

void TFECustomCaptionPanel::showEvent(QShowEvent *Event)
{
  QWidget::showEvent(Event);
  if (!FLoaded)
    Loaded();
}

void TFECustomCaptionPanel::drawButton(QPainter &Painter, const QRect &Rect, int State, bool CloseGlyph) const
{
  if (Rect.isEmpty())
    return;
  QColor glyph = ToQColor(clWindowText);
  if (State != 0) {
    Painter.fillRect(Rect, ToQColor(State == 1 ? FHotFill : FPressedFill));
    Painter.setPen(ToQColor(FFrameColor));
    Painter.drawRect(Rect.adjusted(0, 0, -1, -1));
    glyph = ToQColor(State == 1 ? FHotGlyph : FPressedGlyph);
  }
  Painter.setPen(glyph);
  if (CloseGlyph) {
    // Centres the cross; in a 17-pixel square it starts 4 pixels from the left and 5 from the top.
    const int x0 = Rect.left() + (Rect.width() - 8) / 2;
    const int y0 = Rect.top() + (Rect.height() - 7) / 2;
    for (int row = 0; row < 7; ++row)
      for (int bit = 0; bit < 8; ++bit)
        if (kCrossRows[row] & (0x80 >> bit))
          Painter.drawPoint(x0 + bit, y0 + row);
    return;
  }
  // Unfolded: a bar to fold to; folded: a window to unfold to.
  const QRect glyphRect(Rect.left() + 4, Rect.top() + 4, Rect.width() - 8, Rect.height() - 8);
  if (!FCollapsed) {
    Painter.fillRect(QRect(glyphRect.left(), glyphRect.bottom() - 1, glyphRect.width(), 2), glyph);
  } else {
    Painter.drawRect(glyphRect.adjusted(0, 0, -1, -1));
    Painter.fillRect(QRect(glyphRect.left(), glyphRect.top(), glyphRect.width(), 2), glyph);
  }
}

void TFECustomCaptionPanel::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  const QRect bar = CaptionBarRect();
  QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
  gradient.setColorAt(0, ToQColor(LightenColor(clBtnFace, 40)));
  gradient.setColorAt(1, ToQColor(clBtnFace));
  painter.fillRect(bar, gradient);
  painter.setPen(ToQColor(clBtnShadow));
  // The outline follows the gradient, which would otherwise cover its sides along the bar.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.drawLine(bar.bottomLeft(), bar.bottomRight());
  painter.setPen(ToQColor(clBtnText));
  // The caption ends before the leftmost visible button, and the collapse button is the one
  // further left. If that starts at 161, the text begins at 6 and is 161 - 2 - 8 = 151 pixels
  // wide.
  const int textRight = !FCollapseRect.isEmpty() ? FCollapseRect.left()
                        : !FCloseRect.isEmpty()  ? FCloseRect.left()
                                                 : width();
  painter.drawText(QRect(kBorder + 4, bar.top(), textRight - kBorder - 8, bar.height()),
                   Qt::AlignVCenter | Qt::AlignLeft,
                   painter.fontMetrics().elidedText(FCaption, Qt::ElideRight, std::max(0, textRight - kBorder - 8)));
  drawButton(painter, FCloseRect, FCloseState, true);
  drawButton(painter, FCollapseRect, FCollapseState, false);
}

void TFECustomCaptionPanel::setStates(int Close, int Collapse)
{
  if (Close == FCloseState && Collapse == FCollapseState)
    return;
  FCloseState = Close;
  FCollapseState = Collapse;
  update();
}

// Only the release handler passes true for HotWhenNotFlat; non-flat buttons then both turn hot,
// wherever the pointer is. Otherwise each button is hot only while the pointer is inside it.
void TFECustomCaptionPanel::hotStatesAt(const QPoint &Pos, bool HotWhenNotFlat)
{
  if (!FButtonFlat && HotWhenNotFlat) {
    setStates(1, 1);
    return;
  }
  setStates(strictlyInside(FCloseRect, Pos) ? 1 : 0, strictlyInside(FCollapseRect, Pos) ? 1 : 0);
}

void TFECustomCaptionPanel::enterEvent(QEnterEvent *Event)
{
  QWidget::enterEvent(Event);
  FMouseInside = true;
}

void TFECustomCaptionPanel::leaveEvent(QEvent *Event)
{
  QWidget::leaveEvent(Event);
  FMouseInside = false;
  // While a button is held its pressed look stays, even with the pointer outside; the release sets
  // the states afresh.
  if (!FPressed && FButtonFlat)
    setStates(0, 0);
}

void TFECustomCaptionPanel::mouseMoveEvent(QMouseEvent *Event)
{
  QWidget::mouseMoveEvent(Event);
  if (!FPressed && FButtonFlat && FMouseInside)
    hotStatesAt(Event->position().toPoint(), false);
}

void TFECustomCaptionPanel::mousePressEvent(QMouseEvent *Event)
{
  QWidget::mousePressEvent(Event);
  const QPoint pos = Event->position().toPoint();
  FLastDown = pos;
  if (Event->button() != Qt::LeftButton)
    return;
  if (strictlyInside(FCloseRect, pos)) {
    FPressed = true;
    setStates(2, FCollapseState);
  } else if (strictlyInside(FCollapseRect, pos)) {
    FPressed = true;
    setStates(FCloseState, 2);
  }
}

void TFECustomCaptionPanel::mouseReleaseEvent(QMouseEvent *Event)
{
  QWidget::mouseReleaseEvent(Event);
  const QPoint pos = Event->position().toPoint();
  if (FPressed) {
    FPressed = false;
    hotStatesAt(pos, true);
    if (strictlyInside(FCloseRect, pos)) {
      // Hidden before the signal, so a handler finds the panel already closed and may show it
      // again.
      hide();
      emit BtnClick();
    } else if (strictlyInside(FCollapseRect, pos)) {
      SetCollapsed(!FCollapsed);
      emit CollapseBtnClick();
    }
    return;
  }
  // Reached only when the press did not start on a button. With the default height of 21 the rows
  // 2 to 21 count as caption.
  if (pos.y() > 1 && pos.y() < 1 + FCaptionHeight && pos.x() >= 0 && pos.x() < width())
    emit CaptionClick();
}

void TFECustomCaptionPanel::mouseDoubleClickEvent(QMouseEvent *Event)
{
  // The second press of a double click arrives as this event alone.
  FLastDown = Event->position().toPoint();
  if (strictlyInside(CaptionBarRect(), FLastDown)) {
    // Folds before emitting, as the collapse button does, so handlers of either route read the new
    // state from Collapsed().
    SetCollapsed(!FCollapsed);
    emit CollapseBtnClick();
  }
}
