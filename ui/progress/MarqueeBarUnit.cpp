/*
 * Draws a bar of moving blocks for work without a known end. A timer calls Step, which advances
 * FCounter and asks for a repaint; paintEvent then copies the image that Render builds from the
 * counter, the colours and the border style. Slot count and block size come from makeBlocks, which
 * runs at construction and after a size change and may itself adjust the widget's width to whole
 * slots.
 */
#include "ui/progress/MarqueeBarUnit.h"

#include <QPainter>
#include <QTimer>

#include <cmath>
#include <cstdlib>

namespace {

using H = TVXAClassHelper;

TColor shift(TColor Color, int Amount)
{
  const TColor c = ColorToRGB(Color);
  return H::RGBColor(H::RedOf(c) + Amount, H::GreenOf(c) + Amount, H::BlueOf(c) + Amount);
}
TColor darkened(TColor Color, int Amount) { return shift(Color, -Amount); }
TColor lighten(TColor Color, int Amount) { return shift(Color, Amount); }

// Halves go to the even neighbour under the default rounding mode: 7.5 and 8.5 both give 8.
int roundEven(double Value) { return int(std::nearbyint(Value)); }

// Rows are indexed by TMarqueeGradientStyle, columns from the leading block to the last; a larger
// amount makes a paler block.
constexpr int kTints[3][7] = {{0, 0, 0, 0, 0, 0, 0}, {0, 16, 32, 48, 64, 80, 96}, {96, 64, 32, 0, 32, 64, 96}};

} // namespace

TMarqueeBar::TMarqueeBar(QWidget *Parent) : QWidget(Parent), FTimer(new QTimer(this))
{
  setAttribute(Qt::WA_OpaquePaintEvent);
  FTimer->setInterval(FAnimationSpeed);
  connect(FTimer, &QTimer::timeout, this, &TMarqueeBar::Step);
  resize(145, 17);
  makeBlocks();
}

void TMarqueeBar::SetActive(bool Value)
{
  FActive = Value;
  if (Value) {
    FTimer->start();
  } else {
    FTimer->stop();
    FCounter = 0;
    update();
  }
}

void TMarqueeBar::SetAnimationSpeed(int Value)
{
  FAnimationSpeed = std::abs(Value);
  // The stored speed is the timer's interval (a zero interval would spin the event loop).
  FTimer->setInterval(std::max(FAnimationSpeed, 1));
}

void TMarqueeBar::SetBackColor(TColor Value)
{
  FBackColor = Value;
  update();
}

void TMarqueeBar::SetBarColor(TColor Value)
{
  FBarColor = Value;
  update();
}

void TMarqueeBar::SetBorderColor(TColor Value)
{
  FBorderColor = Value;
  update();
}

void TMarqueeBar::SetBorderStyle(TMarqueeBorderStyle Value)
{
  FBorderStyle = Value;
  update();
}

void TMarqueeBar::SetGradientStyle(TMarqueeGradientStyle Value)
{
  FGradientStyle = Value;
  update();
}

void TMarqueeBar::SetParented(bool Value)
{
  FParented = Value;
  update();
}

// At 145 x 17 a block is 8 x 13 and a slot 10 wide, so 141 / 10 rounds to 14 slots and the width
// becomes 144.
void TMarqueeBar::makeBlocks()
{
  // Visual styles of the Windows kind are not available here: flat blocks in a plain frame.
  const int h = height();
  FBlockWidth = roundEven((h - 1) / 2.0);
  FBlockHeight = h - 4;
  FSlots = std::max(0, roundEven((width() - 4) / double(FBlockWidth + 2)));
  FBlocksMadeFor = size();
  const int newWidth = (FBlockWidth + 2) * FSlots + 4;
  if (newWidth != width()) {
    FResizing = true;
    resize(newWidth, h);
    FResizing = false;
    FBlocksMadeFor = size();
  }
}

// FResizing stops makeBlocks from re-entering itself; the size check covers a resize event that
// arrives later, when the widget is first shown.
void TMarqueeBar::resizeEvent(QResizeEvent *Event)
{
  QWidget::resizeEvent(Event);
  if (!FResizing && size() != FBlocksMadeFor)
    makeBlocks();
}

// The extra 7 counts let the tail leave on the right: with 14 slots the counter runs from 0 to 21,
// and both ends draw an empty bar.
void TMarqueeBar::Step()
{
  ++FCounter;
  if (FCounter > FSlots + 7)
    FCounter = 0;
  update();
}

QImage TMarqueeBar::Render() const
{
  const int w = width(), h = height();
  QImage image(w, h, QImage::Format_RGB32);
  QPainter painter(&image);
  TColor back = FBackColor, frame = FBorderColor == clDefault ? clBtnShadow : FBorderColor;
  if (FParented && parentWidget()) {
    back = FromQColor(parentWidget()->palette().color(QPalette::Window));
    frame = darkened(back, 64);
  }
  const QRect all(0, 0, w, h);
  painter.fillRect(all, ToQColor(back));
  if (FBorderStyle == bsFlat) {
    painter.setPen(ToQColor(frame));
    painter.drawRect(all.adjusted(0, 0, -1, -1));
  } else if (FBorderStyle == bs3D) {
    painter.setPen(ToQColor(lighten(back, 64)));
    painter.drawRect(all.adjusted(0, 0, -1, -1));
    // The dark lines overdraw the left and top of the light frame, which makes the bar look
    // sunken.
    painter.setPen(ToQColor(darkened(back, 64)));
    painter.drawLine(0, h - 2, 0, 0);
    painter.drawLine(0, 0, w - 1, 0);
  }
  // Block 1 leads. At counter 10 the train fills slots 9 down to 3; slots past the end are
  // skipped.
  for (int i = 1; i <= 7 && i <= FCounter; ++i) {
    const int slot = FCounter - i;
    if (slot < FSlots) {
      const QColor color = ToQColor(lighten(FBarColor, kTints[FGradientStyle][i - 1]));
      painter.fillRect(QRect(slot * (FBlockWidth + 2) + 2, 2, FBlockWidth, FBlockHeight), color);
    }
  }
  return image;
}

void TMarqueeBar::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  painter.drawImage(0, 0, Render());
}
