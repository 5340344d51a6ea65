#pragma once

#include "ui/look/XPThemeColorsUnit.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// How a toolbar theme paints the few things the palette is sampled from. The themes are the
// program's own data; each paints on a 32 x 32 picture like the theme engines do, and the palette
// is taken from fixed pixels of those pictures.
struct TToolbarThemeData
{
  const char *Name;
  TColor ViewColor1000, ViewColor1001, ViewColor1002;
  TColor BackTop, BackBottom;                  // the dock background, top row to bottom row
  TColor ItemFrame;                            // the frame of an enabled item
  TColor HotTop, HotBottom, HotFrame;          // a pushed, hot, selected button
  TColor ButtonTop, ButtonBottom, ButtonFrame; // the same button not pushed
  TColor SectionTop, SectionBottom;            // a hot button that is not pushed
  TColor DockFrame;                            // the frame of a dock panel
  TColor ItemText;                             // the text of an enabled item
};

// The themes the program knows; the first is the default.
const QList<TToolbarThemeData> &ToolbarThemes();

// The names of the XSL colour parameters, entries 0 to 17 of the theme colour row.
extern const char *const kThemeParameterNames[18];

// The colour palette of the active toolbar theme, shared by views, lists, panels and the HTML
// views' XSL parameters. Made on first use; LoadStyle runs again after the options are applied
// or the theme changes.
class TLumoraStyleManager
{
public:
  static TLumoraStyleManager &GetInstance();

  // The theme that LoadStyle samples; an unknown name takes the default theme.
  void SetThemeName(const QString &Name);
  QString ThemeName() const { return FTheme.Name; }
  void LoadStyle();
  // Samples the palette again after the theme or the colour settings changed.
  void Reload() { LoadStyle(); }

  // HeaderGradient[Index] for 0 <= Index < PaletteCount, else 0.
  TColor GetPaletteColor(int Index) const;
  // The eighteen "thm_*" parameters as name and "#RRGGBB" value, in entry order.
  QList<QPair<QString, QString>> ThemeParameters() const;
  void AddThemeParameters(const std::function<void(const QString &, const QString &)> &AddParameter) const;
  void GetNavPaneColors(TJzColorScheme &Scheme, int PaneStyle) const;

  quint8 PaletteIndex = 4;
  TColor HeaderGradient[18] = {};
  int PaletteCount = 18;
  TColor LightRowColor = 0xEFEFEF;
  bool ItalicizeOffline = true;
  TColor OfflineTextColor = 16751052;
  TColor TagsMP3Color = 16777215;
  TColor NoTagsMP3Color = 13408767;
  TColor TextColor = 0;
  TColor HeaderColor = 0;
  TColor HeaderEndColor = clWhite;
  TColor GrayColor = 0xAAAAAA;
  TColor ShadowColor = clBtnShadow;
  TColor ThemeViewColor = 0;
  TColor DockDarkColor = 0;
  TColor DockLightColor = 0;
  TColor DockDarkerColor = 0;
  TColor FrameColor = 0;
  TColor ThemeViewColor2 = 0;
  TColor DockLighterColor = 0;
  TColor DockMiddleColor = 0;
  TColor GridLineColor = 0;
  TColor SelectionTint = 0xEFEFFF;
  TColor HotBottomColor = 0;
  TColor HotTopColor = 0;
  TColor EditBorderColor = clActiveBorder;
  TColor ButtonTopColor = 0;
  TColor ButtonBottomColor = 0;
  TColor ItemTextColor = clWindowText;
  QFont CaptionFont;
  bool UsesOffice2003Scheme = false;
  // Row 4 of the theme colour table: the colours of the current theme.
  TColor ThemeRow[18] = {};

  // Helpers of the toolbar pack the palette rules are written in.
  static int Intensity(TColor Color);
  static bool Close(TColor A, TColor B, int Bound);
  static TColor Blend(TColor A, TColor B, int WeightOfA);

private:
  TLumoraStyleManager();
  void readColorSettings();

  TToolbarThemeData FTheme;
};

TLumoraStyleManager &GetLumoraStyleManager();
