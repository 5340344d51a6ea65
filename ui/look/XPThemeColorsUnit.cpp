/*
 * Resolves symbolic system colours against the application's palette and derives the navigation
 * pane's colour schemes from them or from fixed tables. ColorToRGB is the common entry: ToQColor,
 * ColorToHtml and LightenColor all pass through it, so each accepts references as well as plain
 * colours. Plain colours hold red in the lowest byte, so 0x8ACCFF means red FF, green CC, blue 8A.
 */
#include "ui/look/XPThemeColorsUnit.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The case numbers are the indices given to SystemColor in the header, so the two must change
// together. The palette is read on each call, which lets references follow a change of desktop
// colours.
QColor paletteColor(int Index)
{
  const QPalette palette = QGuiApplication::palette();
  switch (Index) {
  case 0: return palette.color(QPalette::Button);
  case 1: return palette.color(QPalette::Dark);
  case 2: return palette.color(QPalette::Highlight);
  case 3: return palette.color(QPalette::Mid);
  case 4: return palette.color(QPalette::Window);
  case 5: return palette.color(QPalette::Base);
  case 6: return palette.color(QPalette::Shadow);
  case 7: return palette.color(QPalette::WindowText);
  case 8: return palette.color(QPalette::Text);
  case 9: return palette.color(QPalette::HighlightedText);
  case 10: return palette.color(QPalette::Mid);
  case 11: return palette.color(QPalette::Midlight);
  case 12: return palette.color(QPalette::Dark);
  case 13: return palette.color(QPalette::Highlight);
  case 14: return palette.color(QPalette::HighlightedText);
  case 15: return palette.color(QPalette::Button);
  case 16: return palette.color(QPalette::Dark);
  case 17: return palette.color(QPalette::Disabled, QPalette::Text);
  case 18: return palette.color(QPalette::ButtonText);
  case 19: return palette.color(QPalette::Disabled, QPalette::WindowText);
  case 20: return palette.color(QPalette::Light);
  case 21: return palette.color(QPalette::Shadow);
  case 22: return palette.color(QPalette::Midlight);
  case 23: return palette.color(QPalette::ToolTipText);
  case 24: return palette.color(QPalette::ToolTipBase);
  default: return palette.color(QPalette::Window);
  }
}

} // namespace

TColor ColorToRGB(TColor Color)
{
  // Tested first because clDefault is a positive number: the mask at the end would turn it into
  // black.
  if (Color == clDefault)
    return FromQColor(paletteColor(5));
  // The high bit makes a reference negative. clBtnFace is 0x8000000F, whose low byte 15 selects
  // the Button colour.
  if (Color < 0)
    return FromQColor(paletteColor(Color & 0xFF));
  return Color & 0xFFFFFF;
}

QColor ToQColor(TColor Color)
{
  const TColor rgb = ColorToRGB(Color);
  return QColor(TVXAClassHelper::RedOf(rgb), TVXAClassHelper::GreenOf(rgb), TVXAClassHelper::BlueOf(rgb));
}

TColor FromQColor(const QColor &Color) { return TVXAClassHelper::RGBColor(Color.red(), Color.green(), Color.blue()); }

QString ColorToHtml(TColor Color) { return TVXAClassHelper::ColorToHTML(ColorToRGB(Color), false); }

TColor LightenColor(TColor Color, int Percent)
{
  const TColor rgb = ColorToRGB(Color);
  const int percent = std::min(Percent, 100);
  // The step is a share of the distance to 255, also when darkening. A channel of 100 becomes 162
  // at 40 percent and 7 at -60; a channel of 10 would reach -137 at -60 and is clamped to 0, while
  // 255 never moves.
  auto move = [percent](int c) { return std::clamp(c + int(std::nearbyint((255 - c) * percent / 100.0)), 0, 255); };
  return TVXAClassHelper::RGBColor(move(TVXAClassHelper::RedOf(rgb)), move(TVXAClassHelper::GreenOf(rgb)),
                                   move(TVXAClassHelper::BlueOf(rgb)));
}

int MulDiv(int A, int B, int C)
{
  if (C == 0)
    return -1;
  // The product is taken in 64 bits so that it cannot overflow. Rounding works on magnitudes and
  // the sign is put back last: 7 * 5 / 10 gives (35 + 5) / 10 = 4, and -7 * 5 / 10 gives -4.
  const long long product = static_cast<long long>(A) * B;
  const long long half = std::llabs(static_cast<long long>(C)) / 2;
  const bool negative = (product < 0) != (C < 0);
  const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(C));
  return static_cast<int>(negative ? -magnitude : magnitude);
}

bool IsXPThemeActive() { return false; }

bool IsRoyaleTheme() { return false; }

bool GetXPColorScheme(TJzColorScheme &Scheme)
{
  if (!IsXPThemeActive())
    return false;
  return FillXPColorScheme(QString(), Scheme);
}

bool FillXPColorScheme(const QString &SchemeName, TJzColorScheme &Scheme)
{
  struct TSchemeRow
  {
    const char *Name;
    TColor Slots[9]; // slots 0, 1, 2, 3, 10, 11, 12, 13, 14
  };
  static constexpr TSchemeRow kSchemes[] = {
      {"NormalColor", {0xFCE1CB, 0xFADAC4, 0xF5BE9E, 0xE0A57D, 0xD68759, 0x9C420E, 0x993300, 0xD68759, 0x933803}},
      {"HomeStead", {0xCFF0EA, 0xE4F1F2, 0xA7D9D9, 0x8CC0B1, 0x6F8E78, 0x435B49, 0x588060, 0x82C0AF, 0x447A63}},
      {"Metallic", {0xECE2E1, 0xF7F3F3, 0xE5D7D7, 0xB19395, 0xBFA7A8, 0x977677, 0x947C7C, 0xBFA7A8, 0x916F70}},
  };
  static constexpr int kSlotOf[9] = {0, 1, 2, 3, 10, 11, 12, 13, 14};
  const auto row = std::find_if(std::begin(kSchemes), std::end(kSchemes),
                                [&](const TSchemeRow &r) { return SchemeName == QLatin1String(r.Name); });
  if (row == std::end(kSchemes))
    return false;
  // The table holds nine of the eighteen slots, so its entry 4 goes to slot 10. The lines below
  // fill the other nine with values common to all three schemes.
  for (int i = 0; i < 9; ++i)
    Scheme.Colors[kSlotOf[i]] = row->Slots[i];
  TColor *c = Scheme.Colors;
  // Red stays 255, green goes from 204 to 235 and blue from 138 to 208.
  c[4] = LightenColor(0x8ACCFF, 60);
  c[5] = 0x8ACCFF;
  c[6] = LightenColor(0x4EA5FF, 30);
  c[7] = 0x4EA5FF;
  c[8] = LightenColor(0x8ACCFF, 30);
  c[9] = 0x3E80FE;
  c[15] = 0xFFFFFF;
  c[16] = 0;
  c[17] = 0;
  return true;
}

// Slots 0 to 10 become fixed RGB values because LightenColor resolves them, so they need another
// call after a palette change; slots 11 to 17 follow the palette by themselves.
void GetStandardColorScheme(TJzColorScheme &Scheme)
{
  TColor *c = Scheme.Colors;
  c[0] = LightenColor(clBtnFace, 90);
  c[1] = LightenColor(clBtnFace, 40);
  c[2] = LightenColor(clBtnFace, -60);
  c[3] = LightenColor(clBtnFace, -35);
  c[4] = c[5] = LightenColor(clHighlight, 65);
  c[6] = c[7] = LightenColor(clHighlight, 75);
  c[8] = c[9] = LightenColor(clHighlight, 50);
  c[10] = LightenColor(clBtnShadow, 30);
  c[11] = c[12] = clAppWorkSpace;
  c[13] = c[14] = clBtnShadow;
  c[15] = clCaptionText;
  c[16] = clWindowText;
  c[17] = clHighlightText;
}
