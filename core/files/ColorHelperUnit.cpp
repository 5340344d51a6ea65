/*
 * Works on the three channels of a packed colour: each operation takes them apart, changes them
 * and packs them again through RGBColor, whose clamp keeps a channel from spilling into its
 * neighbour.
 */
#include "core/files/ColorHelperUnit.h"

#include <algorithm>
#include <cmath>

TColor TColorHelper::RGBColor(int Red, int Green, int Blue)
{
  return TColor(quint32(std::clamp(Red, 0, 255)) | quint32(std::clamp(Green, 0, 255)) << 8 |
                quint32(std::clamp(Blue, 0, 255)) << 16);
}

int TColorHelper::RedOf(TColor Color) { return int(quint32(Color) & 0xFF); }
int TColorHelper::GreenOf(TColor Color) { return int(quint32(Color) >> 8 & 0xFF); }
int TColorHelper::BlueOf(TColor Color) { return int(quint32(Color) >> 16 & 0xFF); }

TColor TColorHelper::LightenColor(TColor Color, int Percent)
{
  const int percent = std::clamp(Percent, 0, 100);
  // Moves a channel by a share of its distance to 255: 100 at 50 percent gains 77.5, rounded to
  // 78, and becomes 178.
  auto lighten = [percent](int c) { return c + int(std::nearbyint((255 - c) * percent / 100.0)); };
  return RGBColor(lighten(RedOf(Color)), lighten(GreenOf(Color)), lighten(BlueOf(Color)));
}

TColor TColorHelper::DarkenColor(TColor Color, int Amount)
{
  // Green loses two less than the others: amount 20 turns (10, 100, 50) into (0, 82, 30).
  return RGBColor(RedOf(Color) - Amount, GreenOf(Color) - Amount + 2, BlueOf(Color) - Amount);
}

TColor TColorHelper::ScaleColor(TColor Color, double Factor)
{
  // Clamped while still a double, because converting an out-of-range double to int is undefined.
  auto scale = [Factor](int c) { return int(std::clamp(c * Factor, 0.0, 255.0)); };
  return RGBColor(scale(RedOf(Color)), scale(GreenOf(Color)), scale(BlueOf(Color)));
}

QString TColorHelper::ColorToHTML(TColor Color, bool WithAlpha)
{
  const QString digits = QStringLiteral("%1%2%3")
                             .arg(RedOf(Color), 2, 16, QLatin1Char('0'))
                             .arg(GreenOf(Color), 2, 16, QLatin1Char('0'))
                             .arg(BlueOf(Color), 2, 16, QLatin1Char('0'))
                             .toUpper();
  return (WithAlpha ? QStringLiteral("#FF") : QStringLiteral("#")) + digits;
}
