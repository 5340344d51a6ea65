#pragma once

#include <QString>

// Colours in the Windows order 0x00BBGGRR.
using TColor = qint32;

// Colours made, taken apart, lightened, darkened and written as HTML.
class TColorHelper
{
public:
  TColorHelper() = delete;

  static TColor RGBColor(int Red, int Green, int Blue);
  static int RedOf(TColor Color);
  static int GreenOf(TColor Color);
  static int BlueOf(TColor Color);
  static TColor LightenColor(TColor Color, int Percent);
  static TColor DarkenColor(TColor Color, int Amount);
  static TColor ScaleColor(TColor Color, double Factor);
  static QString ColorToHTML(TColor Color, bool WithAlpha);
};
