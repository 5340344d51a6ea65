#pragma once

#include "core/files/VXAClassHelperUnit.h"

#include <QImage>

// Hue 0..360 (-1 for none), saturation 0..1, value 0..255.
void RGBToHSV(double R, double G, double B, double &H, double &S, double &V);
// False for a colour with saturation but no hue (H < 0), whose channels are then undefined.
// A grey (S = 0) comes back as R = G = B = V whatever the hue.
bool HSVToRGB(double H, double S, double V, double &R, double &G, double &B);

// Tints the player's skin and its time display with a hue.
class TBlendBitmapHelper
{
public:
  // Dest receives a copy of Source with every pixel's hue replaced and its saturation raised by
  // Amount / 255; value and alpha stay.
  static void TintBitmap(const QImage &Source, QImage &Dest, int Amount, int Hue);
  static TColor TintColor(int Hue, int Amount);
};
