#pragma once

#include "ui/look/XPThemeColorsUnit.h"

#include <QRect>
#include <QString>

class QWidget;

// ---- The main window's placement, stored in Preferences "Window Options" as
// "state|left|top|width|height" (state 0 normal, 1 minimised, 2 maximised).
struct TWindowPlacement
{
  int State = 2;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  // Only the normal state places the window; the other states keep the bounds it has.
  bool AppliesBounds() const { return State == 0; }
};

// Reads the stored text against the screen: missing numbers are the maximised state and the
// screen's bounds; the numbers are 16-bit unsigned, a left or top at or beyond the screen's
// width or height is 0, and a width or height larger than the screen is cut to what is left.
TWindowPlacement ReadWindowPlacement(const QString &Stored, const QRect &Screen);
QString FormatWindowPlacement(const TWindowPlacement &Placement);
void ApplyWindowPlacement(QWidget &Window, const TWindowPlacement &Placement);
TWindowPlacement CurrentWindowPlacement(const QWidget &Window);

// ---- The theme (Preferences "Theme", 0..17).
struct TMainFormTheme
{
  QString ToolbarTheme;
  // Theme 9 takes the colour scheme of "Custom Color Theme"; -1 for the others.
  int ColorScheme = -1;
  // Themes 10..17 ("OfficeC"): the colour set after lightening, seven colours; empty otherwise.
  QList<TColor> Colors;
  // The player panel's colour theme and whether its colour-theme submenu is offered.
  int PlayerColorTheme = 0;
  bool PlayerThemeMenuVisible = true;
};

TMainFormTheme ResolveMainFormTheme(int Theme, int CustomColorTheme, int PlayerTheme);
// "rrggbb" (upper or lower case, padded on the left with "0") as a colour 0x00BBGGRR.
TColor ParseThemeColor(const QString &Text);
