/*
 * Draws a speed button in one of two looks and clicks it from its caption's accelerator. Render
 * composes the whole button into an image through paintNormal or paintFlat, and paintEvent only
 * copies that image to the screen. The pressed, down and hot states come from the base class,
 * while the picture is looked up in the image list at each paint.
 */
#include "ui/controls/VXASpeedButton.h"

#include <QPainter>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

using H = TVXAClassHelper;

QImage transparentImage(const QPixmap &Picture)
{
  // The image's transparent colour is its bottom-left pixel.
  QImage image = Picture.toImage().convertToFormat(QImage::Format_ARGB32);
  // An empty picture has no bottom-left pixel to read; the null image is returned and the flat
  // look skips it.
  if (image.isNull())
    return image;
  const QRgb key = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == key)
        image.setPixel(x, y, 0);
  return image;
}

template <typename F> QImage mapOpaquePixels(QImage Image, F Map)
{
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) {
      const QRgb p = Image.pixel(x, y);
      // Map returns colours made with qRgb, which are fully opaque, so mapping the transparent
      // pixels as well would turn the background into a solid block.
      if (qAlpha(p) != 0)
        Image.setPixel(x, y, Map(p));
    }
  return Image;
}

} // namespace

TVXASpeedButton::TVXASpeedButton(QWidget *Parent) : TVXAGroupedButton(Parent) {}

void TVXASpeedButton::SetCaption(const QString &Value)
{
  FCaption = Value;
  // The old accelerator is released first, otherwise its key would go on clicking the button after
  // the caption has changed.
  if (FShortcutId)
    releaseShortcut(FShortcutId);
  const QKeySequence mnemonic = QKeySequence::mnemonic(Value);
  FShortcutId = mnemonic.isEmpty() ? 0 : grabShortcut(mnemonic);
  update();
}

TColor TVXASpeedButton::Lighten(TColor Color, int Percent) { return LightenColor(Color, Percent); }

TColor TVXASpeedButton::Darken(TColor Color, int Amount)
{
  const TColor c = ColorToRGB(Color);
  // Each channel stops at 0 on its own: (200, 10, 200) darkened by 24 gives (176, 0, 176), since
  // green would be 10 - 22.
  return H::RGBColor(std::max(0, H::RedOf(c) - Amount), std::max(0, H::GreenOf(c) - (Amount - 2)),
                     std::max(0, H::BlueOf(c) - Amount));
}

const QPixmap *TVXASpeedButton::image() const
{
  // The list is not owned and is read at each paint, so it must outlive the button or be replaced
  // first. An index out of range, such as the initial -1, means no picture.
  if (!FImageList || FImageIndex < 0 || FImageIndex >= FImageList->size())
    return nullptr;
  return &FImageList->at(FImageIndex);
}

QImage TVXASpeedButton::Render() const
{
  QImage image(size(), QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, and a flat idle button without a caption paints no face,
  // so this fill is what shows around its picture.
  image.fill(palette().color(QPalette::Window));
  QPainter painter(&image);
  if (FNormalLook)
    paintNormal(painter);
  else
    paintFlat(painter);
  return image;
}

void TVXASpeedButton::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  painter.drawImage(0, 0, Render());
}

void TVXASpeedButton::paintNormal(QPainter &Painter) const
{
  const bool sunken = IsPressed() || Down();
  QStyleOptionButton option;
  option.initFrom(this);
  option.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
  if (IsHot())
    option.state |= QStyle::State_MouseOver;
  if (FFlatLook)
    option.features |= QStyleOptionButton::Flat;
  style()->drawControl(QStyle::CE_PushButtonBevel, &option, &Painter, this);
  // The dither pattern marks a button that stays down. It goes on before the picture and the
  // caption so that it lies beneath them.
  if (Down() && !IsPressed())
    Painter.fillRect(rect().adjusted(2, 2, -2, -2), QBrush(ToQColor(clBtnHighlight), Qt::Dense4Pattern));
  const QPixmap *picture = image();
  // A sunken button moves its picture one pixel right and down.
  const int shift = sunken ? 3 : 2;
  if (picture)
    Painter.drawImage(shift, shift, transparentImage(*picture));
  Painter.setPen(ToQColor(clBtnText));
  const int left = picture ? picture->width() + 4 : 0;
  Painter.drawText(rect().adjusted(left, 0, 0, 0), Qt::AlignCenter | Qt::TextShowMnemonic, FCaption);
}

void TVXASpeedButton::paintFlat(QPainter &Painter) const
{
  const int w = width(), h = height();
  const TColor buttonColor = ColorToRGB(FButtonColor);
  const bool standardColor = FButtonColor == clBtnFace;
  const TColor base = standardColor ? ColorToRGB(clHighlight) : buttonColor;
  const QPixmap *picture = image();
  const QImage shown = picture ? transparentImage(*picture) : QImage();
  auto pixel = [&](int x, int y, TColor c) {
    Painter.setPen(ToQColor(c));
    Painter.drawPoint(x, y);
  };
  auto line = [&](int y, TColor c) {
    Painter.setPen(ToQColor(c));
    Painter.drawLine(0, y, w - 1, y);
  };
  auto border = [&](TColor c) {
    Painter.setPen(ToQColor(c));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(0, 0, w - 1, h - 1);
  };
  auto caption = [&](TColor c) {
    Painter.setPen(ToQColor(c));
    const int left = picture ? picture->width() + 4 : 0;
    Painter.drawText(QRect(left, 0, w - left, h), Qt::AlignCenter | Qt::TextShowMnemonic, FCaption);
  };

  // The disabled case is tested before this one, so a disabled button looks dim even when it is
  // down.
  const bool active = IsPressed() || Down() || IsHot();
  if (!isEnabled()) {
    Painter.fillRect(rect(), ToQColor(Lighten(buttonColor, 24)));
    border(Darken(buttonColor, FBorderDark));
    caption(Lighten(clBtnText, FDimLevel));
    if (!shown.isNull()) {
      const int dim = std::min(FDimLevel, 100);
      Painter.drawImage(4, 3, mapOpaquePixels(shown, [&](QRgb p) {
                          // The average of the channels is raised by the dim level and capped at
                          // 240: (100, 150, 200) with a level of 30 gives 150 + 30 = 180.
                          const int grey = std::min((qRed(p) + qGreen(p) + qBlue(p)) / 3 + dim, 240);
                          return qRgb(grey, grey, grey);
                        }));
    }
  } else if (active) {
    TColor face;
    if (IsHot()) {
      // A larger percentage is paler, so pressing a hot button turns its face from 68 to the
      // stronger 48.
      face = Lighten(base, IsPressed() || Down() ? 48 : 68);
      Painter.fillRect(rect(), ToQColor(face));
      line(1, Darken(face, 10));
      line(h - 3, Darken(face, 10));
      pixel(1, h - 4, Darken(face, 10));
      pixel(w - 2, h - 4, Darken(face, 10));
      line(h - 2, Darken(face, 15));
      pixel(1, h - 3, Darken(face, 15));
      pixel(w - 2, h - 3, Darken(face, 15));
      pixel(1, h - 2, Darken(face, 20));
      pixel(w - 2, h - 2, Darken(face, 20));
      // The shading lines above run the full width, so the border has to come after them to cover
      // their ends.
      border(standardColor ? ColorToRGB(clHighlight) : Darken(buttonColor, 40));
      caption(Down() ? clBtnHighlight : clBtnText);
    } else {
      face = Down() ? Lighten(clHighlight, 78) : Lighten(base, 48);
      Painter.fillRect(rect(), ToQColor(face));
      border(standardColor ? ColorToRGB(clHighlight) : Darken(buttonColor, 80));
      caption(clBtnText);
    }
    if (!shown.isNull()) {
      // A hot button that is not held or down seems to lift: the picture moves up and left to (3,
      // 2) over a one-colour shadow at (5, 4). Otherwise it sits at (4, 3), as in the idle state.
      if (!Down() && !IsPressed()) {
        const TColor silhouette = Darken(Lighten(clHighlight, 68), 50);
        Painter.drawImage(5, 4, mapOpaquePixels(shown, [&](QRgb) {
                            return qRgb(H::RedOf(silhouette), H::GreenOf(silhouette), H::BlueOf(silhouette));
                          }));
        Painter.drawImage(3, 2, shown);
      } else {
        Painter.drawImage(4, 3, shown);
      }
    }
  } else {
    if (!FCaption.isEmpty()) {
      Painter.fillRect(rect(), ToQColor(Lighten(buttonColor, 24)));
      border(Darken(buttonColor, FBorderDark));
      caption(Lighten(clBtnText, FDimLevel));
    }
    if (!shown.isNull()) {
      const int r0 = H::RedOf(buttonColor), g0 = H::GreenOf(buttonColor), b0 = H::BlueOf(buttonColor);
      // Idle pictures are faded toward the button colour, keeping 160/256 of each channel's
      // distance from it: 80 on a button channel of 240 becomes 240 - 100 = 140.
      Painter.drawImage(4, 3, mapOpaquePixels(shown, [&](QRgb p) {
                          return qRgb(r0 + (qRed(p) - r0) * 160 / 256, g0 + (qGreen(p) - g0) * 160 / 256,
                                      b0 + (qBlue(p) - b0) * 160 / 256);
                        }));
    }
  }
  // The corner pixels are overwritten last, after the border, which makes the outline look
  // rounded.
  for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
    pixel(corner.x(), corner.y(), buttonColor);
}

bool TVXASpeedButton::event(QEvent *Event)
{
  // The caption's accelerator clicks the button while it can be used.
  if (Event->type() == QEvent::Shortcut && isEnabled() && isVisible()) {
    // Click is called directly, without the mouse path, so the accelerator neither toggles Down
    // nor emits mousePressed.
    Click();
    return true;
  }
  // System colours and the font are read while painting, so a repaint is enough to pick up a
  // change; the event still goes on to the base class.
  if (Event->type() == QEvent::PaletteChange || Event->type() == QEvent::FontChange)
    update();
  return TVXAGroupedButton::event(Event);
}
