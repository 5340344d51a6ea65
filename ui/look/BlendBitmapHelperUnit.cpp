/*
 * Tints colours by converting each to HSV, raising its saturation, setting one hue and converting
 * back. Hue is in degrees and saturation runs from 0 to 1, while V keeps the scale of the RGB
 * input, here 0 to 255. Alpha passes through unchanged.
 */
#include "ui/look/BlendBitmapHelperUnit.h"

#include <algorithm>
#include <cmath>

void RGBToHSV(double R, double G, double B, double &H, double &S, double &V)
{
  const double max = std::max({R, G, B}), min = std::min({R, G, B});
  V = max;
  S = max > 0 ? (max - min) / max : 0;
  // Black and greys have no hue; -1 marks that, and returning here avoids dividing by a zero
  // delta.
  if (S == 0) {
    H = -1;
    return;
  }
  const double delta = max - min;
  if (R == max)
    H = (G - B) / delta;
  else if (G == max)
    H = 2 + (B - R) / delta;
  else
    H = 4 + (R - G) / delta;
  H *= 60;
  // Red as the maximum with more blue than green gives a negative angle: (255, 0, 128) gives about
  // -30, stored as 330.
  if (H < 0)
    H += 360;
}

bool HSVToRGB(double H, double S, double V, double &R, double &G, double &B)
{
  if (S == 0) {
    // A grey has no hue to apply: it keeps its brightness instead of turning black.
    R = G = B = V;
    return true;
  }
  if (H < 0)
    return false;
  // Without the wrap, 360 would reach the default case with f = 0 and give magenta instead of red.
  if (H >= 360)
    H = std::fmod(H, 360);
  const double sector = H / 60;
  const int i = int(std::floor(sector));
  const double f = sector - i;
  const double p = V * (1 - S), q = V * (1 - S * f), t = V * (1 - S * (1 - f));
  switch (i) {
  case 0:
    R = V;
    G = t;
    B = p;
    break;
  case 1:
    R = q;
    G = V;
    B = p;
    break;
  case 2:
    R = p;
    G = V;
    B = t;
    break;
  case 3:
    R = p;
    G = q;
    B = V;
    break;
  case 4:
    R = t;
    G = p;
    B = V;
    break;
  default:
    R = V;
    G = p;
    B = q;
    break;
  }
  return true;
}

namespace {

QRgb tintPixel(QRgb Pixel, int Amount, int Hue)
{
  double h, s, v, r, g, b;
  RGBToHSV(qRed(Pixel), qGreen(Pixel), qBlue(Pixel), h, s, v);
  // Amount 51 adds 0.2, so grey (100, 100, 100) with hue 0 becomes (100, 80, 80).
  s = std::clamp(s + Amount / 255.0, 0.0, 1.0);
  if (!HSVToRGB(Hue, s, v, r, g, b))
    return qRgba(0, 0, 0, qAlpha(Pixel));
  return qRgba(int(std::lround(r)), int(std::lround(g)), int(std::lround(b)), qAlpha(Pixel));
}

} // namespace

void TBlendBitmapHelper::TintBitmap(const QImage &Source, QImage &Dest, int Amount, int Hue)
{
  // Works on a converted copy, so Source and Dest may be the same image.
  QImage result = Source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x)
      line[x] = tintPixel(line[x], Amount, Hue);
  }
  Dest = result.convertToFormat(Source.format() == QImage::Format_Invalid ? QImage::Format_RGB32 : Source.format());
}

TColor TBlendBitmapHelper::TintColor(int Hue, int Amount)
{
  // Hue -1 selects a fixed colour and ignores Amount.
  if (Hue == -1)
    return TVXAClassHelper::RGBColor(27, 39, 114);
  const QRgb tinted = tintPixel(qRgb(27, 114, 38), Amount, Hue);
  return TVXAClassHelper::RGBColor(qRed(tinted), qGreen(tinted), qBlue(tinted));
}
