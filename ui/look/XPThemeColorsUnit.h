#pragma once

#include "core/files/VXAClassHelperUnit.h"

#include <QColor>
#include <QString>

// System colours as colour references: the high bit set and the index of the system colour in
// the low byte, resolved against the desktop's palette when drawn.
inline constexpr TColor SystemColor(int Index) { return TColor(0x80000000u | unsigned(Index)); }
inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clRed = 0x0000FF;

// A system colour reference resolved to its RGB value from the application's palette; an RGB
// colour keeps its low 24 bits. clDefault resolves like clWindow.
TColor ColorToRGB(TColor Color);
QColor ToQColor(TColor Color);
TColor FromQColor(const QColor &Color);
// "#RRGGBB" of the resolved colour.
QString ColorToHtml(TColor Color);

// Moves every channel toward 255 by Round((255 - c) * Percent / 100), ties to even; Percent above
// 100 counts as 100, a negative one darkens; channels are clamped to 0..255.
TColor LightenColor(TColor Color, int Percent);

// Windows' MulDiv, by which gradients step their colours: A * B / C rounded to nearest, halves
// away from zero; C = 0 gives -1.
int MulDiv(int A, int B, int C);

// The navigation pane's colour record: eighteen colours, a name, a number, two flags and four
// colours that the style manager fills for the application.
struct TJzColorScheme
{
  TColor Colors[18] = {};
  QString Name;
  int Value = 0;
  bool Flag1 = false;
  bool Flag2 = false;
  TColor Extra[4] = {};
};

// Visual styles of the Windows kind do not exist on this desktop: neither is ever active.
bool IsXPThemeActive();
bool IsRoyaleTheme();
// The colour scheme of the active visual style; false (record untouched) without one.
bool GetXPColorScheme(TJzColorScheme &Scheme);
// The three known schemes as data: "NormalColor", "HomeStead", "Metallic" (names compare
// exactly). False and the record untouched for any other name.
bool FillXPColorScheme(const QString &SchemeName, TJzColorScheme &Scheme);
// The scheme derived from the desktop's colours; the slots that name a system colour keep the
// reference.
void GetStandardColorScheme(TJzColorScheme &Scheme);
