/*
 * Turns the description of one toolbar theme into the colour palette the program draws with. Small
 * 32 x 32 pictures are painted from the theme's colours and read back at fixed pixels, then the
 * samples are darkened, blended and sorted by rules that depend on the theme's name. One shared
 * manager holds the result: SetThemeName picks the theme, LoadStyle fills the fields and ThemeRow,
 * and ThemeParameters hands that row out as HTML colours. GetNavPaneColors works apart from the
 * stored palette and samples the chosen theme afresh. Later steps of LoadStyle read what earlier
 * ones wrote, so their order matters.
 */
#include "ui/look/LumoraStyleManagerUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "ui/look/XPThemeColorsUnit.h"

#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

const char *const kThemeParameterNames[18] = {
    "thm_toolbar_top",        "thm_toolbar_middle",     "thm_toolbar_bottom",  "thm_toolbar_hot_top",
    "thm_toolbar_hot_middle", "thm_toolbar_hot_bottom", "thm_toolbar_frame",   "thm_section_top",
    "thm_section_middle",     "thm_section_bottom",     "thm_section_lighter", "thm_nowplaying_start",
    "thm_nowplaying_bottom",  "thm_nowplaying_border",  "thm_textcolor",       "thm_textcolor_hover",
    "thm_textcolor_dark",     "thm_textcolor_header"};

namespace {

using H = TVXAClassHelper;

// Starting values for ThemeRow. LoadStyle rewrites entries 0 to 10, 16 and 17, so 11 to 15 reach
// the callers as listed here. Some entries are system colour constants rather than plain colours,
// so colour arithmetic has to pass them through ColorToRGB first.
constexpr TColor kInitialThemeRow[18] = {0xFAFAFA, 0xF7F5F6, 0xEDE9EB,     0xD4AF99,        0xD4AF99, 0xD4AF99,
                                         0x962D00, 0xAB4D2A, 0xD28039,     0xD3AF99,        0xEAD3CA, 0x94E6FB,
                                         0x1595EE, 0x1384D3, clWindowText, clHighlightText, 0xFFFFFF, clWindowText};

TColor darken(TColor Color, int Amount) { return H::DarkenColor(ColorToRGB(Color), Amount); }

// The toolbar pack's own lightening: Amount added to every channel.
TColor addToChannels(TColor Color, int Amount)
{
  const TColor c = ColorToRGB(Color);
  return H::RGBColor(H::RedOf(c) + Amount, H::GreenOf(c) + Amount, H::BlueOf(c) + Amount);
}

// The match is exact and case-sensitive, so a rule applies to the listed spelling of a theme name
// and no other.
bool is(const TToolbarThemeData &Theme, std::initializer_list<const char *> Names)
{
  return std::any_of(Names.begin(), Names.end(), [&](const char *n) { return qstrcmp(Theme.Name, n) == 0; });
}

// Vertical gradient in which row 0 is exactly Top and row 31 exactly Bottom, hence the divisor 31
// for 32 rows. A channel going from 0 to 255 has 123 in row 15.
QImage paintBackground(TColor Top, TColor Bottom)
{
  QImage image(32, 32, QImage::Format_RGB32);
  QPainter painter(&image);
  for (int y = 0; y < 32; ++y) {
    const TColor t = ColorToRGB(Top), b = ColorToRGB(Bottom);
    painter.fillRect(QRect(0, y, 32, 1), QColor(H::RedOf(t) + MulDiv(y, H::RedOf(b) - H::RedOf(t), 31),
                                                H::GreenOf(t) + MulDiv(y, H::GreenOf(b) - H::GreenOf(t), 31),
                                                H::BlueOf(t) + MulDiv(y, H::BlueOf(b) - H::BlueOf(t), 31)));
  }
  return image;
}

// The gradient is scaled into the inner 30 x 30 square, which leaves a one-pixel frame. Row or
// column 0 or 31 therefore reads Frame, while samples from 1 to 30 read the gradient.
QImage paintButton(TColor Top, TColor Bottom, TColor Frame)
{
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(ToQColor(Frame));
  QPainter painter(&image);
  painter.drawImage(QRect(1, 1, 30, 30), paintBackground(Top, Bottom));
  return image;
}

TColor pixel(const QImage &Image, int X, int Y) { return FromQColor(Image.pixelColor(X, Y)); }

// Three colours sorted as integers, largest first.
void sortDescending(TColor &A, TColor &B, TColor &C)
{
  // Comparing whole integers lets the highest colour byte decide first, so the order is not one of
  // brightness.
  TColor v[3] = {A, B, C};
  std::sort(std::begin(v), std::end(v), [](TColor x, TColor y) { return x > y; });
  A = v[0];
  B = v[1];
  C = v[2];
}

// The Windows colour scheme as the Office 2003 themes detect it; without visual styles, 3.
int detectedOfficeScheme() { return 3; }

} // namespace

// The rows are filled by position in the field order of TToolbarThemeData. A field added in the
// middle of that struct shifts the later colours of every row, and a row that is too short ends in
// zeros without an error.
const QList<TToolbarThemeData> &ToolbarThemes()
{
  static const QList<TToolbarThemeData> themes = {
      {"Default", 0xECE9D8, 0xE9D8CB, 0xD8E9EC, 0xF8F8F8, 0xD8E9EC, 0x99A8AC, 0xE2B598, 0xC08E6C, 0x6A240A, 0xF3E4D8,
       0xD2B8A5, 0x6A240A, 0xFBF1EA, 0xE3C9B6, 0xA0A0A0, 0x000000},
      {"Office2003", 0xFEECDD, 0xF5D0B2, 0xFEECDD, 0xFDF1E3, 0xE3B793, 0x800000, 0x4C91FE, 0x8ED3FF, 0x800000, 0xCCF4FF,
       0x91D0FF, 0x800000, 0xCCF4FF, 0x8CD5FF, 0xC87A3B, 0x000000},
      {"OfficeXP", 0xD8E9EC, 0xD3DEE1, 0xF3F7F8, 0xF4F8F9, 0xCBD6D9, 0x6A240A, 0xD5B7A8, 0xC8A493, 0x6A240A, 0xE9D6CD,
       0xDCC3B6, 0x6A240A, 0xEFE1D8, 0xE0CABD, 0x8E9EA4, 0x000000},
      // Xito paints its toolbars flat.
      {"Xito", 0xE8E8E8, 0xDADADA, 0xF0F0F0, 0xEEEEEE, 0xEEEEEE, 0x7F7F7F, 0xB0D8F0, 0x6AA8D8, 0x5D5D5D, 0xE8F4FB,
       0x9CC8E8, 0x7F7F7F, 0xDCEEF8, 0x84B8E0, 0x909090, 0x303030},
      {"Dream", 0xF4F0EC, 0xE6D4C4, 0xF4F0EC, 0xFFFBF7, 0xDCC8B4, 0x8C6440, 0x7AC8F8, 0x2E8CE0, 0x3C2814, 0xC8E4FA,
       0x78B4E8, 0x5A3C1E, 0xD8ECFC, 0x90C4EE, 0x786450, 0x000000},
  };
  return themes;
}

TLumoraStyleManager &TLumoraStyleManager::GetInstance()
{
  static std::unique_ptr<TLumoraStyleManager> instance;
  if (!instance) {
    // The pointer is set before LoadStyle runs, so a GetInstance call from inside the load finds
    // this object instead of starting a second one. The constructor is private, hence plain new in
    // place of make_unique.
    instance.reset(new TLumoraStyleManager());
    instance->LoadStyle();
  }
  return *instance;
}

TLumoraStyleManager &GetLumoraStyleManager() { return TLumoraStyleManager::GetInstance(); }

TLumoraStyleManager::TLumoraStyleManager() : FTheme(ToolbarThemes().first())
{
  std::copy(std::begin(kInitialThemeRow), std::end(kInitialThemeRow), ThemeRow);
}

// Copies the theme's data into FTheme and nothing more; the palette fields keep the old theme's
// colours until LoadStyle or Reload runs.
void TLumoraStyleManager::SetThemeName(const QString &Name)
{
  const QList<TToolbarThemeData> &themes = ToolbarThemes();
  const auto it = std::find_if(themes.begin(), themes.end(),
                               [&](const TToolbarThemeData &t) { return Name == QLatin1String(t.Name); });
  FTheme = it == themes.end() ? themes.first() : *it;
}

// Brightness from 0 to 255. The weights 76, 150 and 30 add up to 256, so white gives 255 and a
// grey gives its own channel value.
int TLumoraStyleManager::Intensity(TColor Color)
{
  const TColor c = ColorToRGB(Color);
  return (76 * H::RedOf(c) + 150 * H::GreenOf(c) + 30 * H::BlueOf(c)) / 256;
}

// Compares brightness alone, so two different hues can count as close. The bound itself is
// excluded: with 10, a grey of 246 is close to white and one of 245 is not.
bool TLumoraStyleManager::Close(TColor A, TColor B, int Bound) { return std::abs(Intensity(A) - Intensity(B)) < Bound; }

// WeightOfA is a percentage: 100 gives A, 0 gives B. Division drops the fraction, as in the grid
// line colour, where (239 * 80 + 128 * 20) / 100 = 216.
TColor TLumoraStyleManager::Blend(TColor A, TColor B, int WeightOfA)
{
  const TColor a = ColorToRGB(A), b = ColorToRGB(B);
  auto mix = [WeightOfA](int x, int y) { return (x * WeightOfA + y * (100 - WeightOfA)) / 100; };
  return H::RGBColor(mix(H::RedOf(a), H::RedOf(b)), mix(H::GreenOf(a), H::GreenOf(b)), mix(H::BlueOf(a), H::BlueOf(b)));
}

void TLumoraStyleManager::LoadStyle()
{
  const TToolbarThemeData &t = FTheme;
  TColor *e = ThemeRow;
  // LoadStyle can run many times, so the row is reset first and nothing from the previous theme
  // survives in it.
  std::copy(std::begin(kInitialThemeRow), std::end(kInitialThemeRow), ThemeRow);

  // 1. The Office 2003 colour scheme.
  int scheme = 3;
  if (is(t, {"Office2003Ex", "Office2003"})) {
    scheme = detectedOfficeScheme();
    UsesOffice2003Scheme = scheme != 3;
  } else {
    UsesOffice2003Scheme = false;
  }
  PaletteIndex = 4;
  SelectionTint = 0xEFEFFF;
  LightRowColor = 0xEFEFEF;
  GridLineColor = Blend(0xEFEFEF, 0x808080, 80);

  // 2. Dock colours.
  const QImage background = paintBackground(t.BackTop, t.BackBottom);
  DockLightColor = pixel(background, 0, 0);
  DockDarkColor = pixel(background, 31, 31);
  DockMiddleColor = pixel(background, 15, 15);
  DockLighterColor = LightenColor(DockLightColor, 90);
  // Light and dark dock colours must stay apart to be told from each other. Xito has 0xEEEEEE at
  // both ends, a difference of 0, so its dark colour is lowered here.
  if (Close(DockLightColor, DockDarkColor, 30))
    DockDarkColor = darken(DockDarkColor, 29);
  // Pixel (0, 0) lies on the frame, so this is the theme's ItemFrame and the two gradient colours
  // have no influence.
  FrameColor = pixel(paintButton(t.ViewColor1000, t.ViewColor1000, t.ItemFrame), 0, 0);
  if (Close(FrameColor, DockDarkColor, 35))
    DockDarkColor = darken(DockDarkColor, 34);
  // Derived last because DockDarkColor may have been darkened once for the light colour and again
  // for the frame.
  DockDarkerColor = darken(DockDarkColor, 13);

  // 3. Toolbar entries.
  e[0] = pixel(background, 0, 0);
  e[1] = pixel(background, 15, 15);
  e[2] = pixel(background, 30, 30);
  // A nearly flat toolbar gets an artificial gradient: the bottom is darkened, and the middle
  // becomes 40 percent top and 60 percent bottom. Steps 4 and 6 repeat this rule for their own
  // entries.
  if (e[0] == e[2] || Close(e[0], e[2], 8)) {
    e[2] = darken(e[2], 30);
    e[1] = Blend(e[0], e[2], 40);
  }
  // Follows the flatness test, which therefore judges the colour as sampled and not the lightened
  // one.
  if (is(t, {"Default", "Office2003"}))
    e[0] = addToChannels(e[0], 10);

  // 4. Hot entries and the button colours.
  const QImage hot = paintButton(t.HotTop, t.HotBottom, t.HotFrame);
  e[3] = pixel(hot, 1, 1);
  e[4] = pixel(hot, 15, 15);
  e[5] = pixel(hot, 30, 30);
  const QImage button = paintButton(t.ButtonTop, t.ButtonBottom, t.ButtonFrame);
  // Default sampling points just inside the frame. Some themes are read at other pixels, Dream one
  // pixel further in at both ends.
  QPoint top(1, 1), bottom(15, 30);
  if (is(t, {"Dream"})) {
    top = {2, 2};
    bottom = {2, 29};
  } else if (is(t, {"Default"})) {
    top = {15, 1};
    bottom = {15, 29};
  } else if (is(t, {"SentimoX", "Xito", "Athen"})) {
    top = {15, 1};
    bottom = {15, 30};
  }
  ButtonTopColor = pixel(button, top.x(), top.y());
  ButtonBottomColor = pixel(button, bottom.x(), bottom.y());
  // Mixes each hot colour half and half with its toolbar counterpart, 3 with 0, 4 with 1 and 5
  // with 2, so step 3 must be complete by now.
  if (is(t, {"Xito", "Dream"})) {
    for (int i = 3; i <= 5; ++i)
      e[i] = Blend(e[i], e[i - 3], 50);
  }
  if (is(t, {"Dream", "SentimoX"})) {
    for (int i = 3; i <= 5; ++i)
      e[i] = darken(e[i], 25);
  }
  if (e[3] == e[5] || Close(e[3], e[5], 8)) {
    e[5] = darken(e[5], 40);
    e[4] = Blend(e[3], e[5], 40);
  }
  // Has to precede step 5, where several themes derive their frame entry from e[5], by then the
  // smallest of the three values.
  sortDescending(e[3], e[4], e[5]);

  // 5. Frame entry.
  if (is(t, {"Office2003"}))
    e[6] = darken(e[2], 70);
  else if (is(t, {"Dream", "SentimoX", "Xito", "Default", "Athen"}))
    e[6] = darken(e[5], 40);
  else
    e[6] = pixel(button, 0, 0);

  // 6. Section entries.
  const QImage section = paintButton(t.SectionTop, t.SectionBottom, t.ButtonFrame);
  const bool dream = is(t, {"Dream"});
  e[7] = dream ? pixel(section, 2, 2) : pixel(section, 1, 1);
  e[8] = dream ? pixel(section, 14, 14) : pixel(section, 15, 15);
  e[9] = dream ? pixel(section, 29, 29) : pixel(section, 30, 30);
  if (e[7] == e[9] || Close(e[7], e[9], 8)) {
    e[9] = darken(e[9], 30);
    e[8] = Blend(e[7], e[9], 40);
  }
  if (is(t, {"NewOffice", "SentimoX"})) {
    for (int i = 7; i <= 9; ++i)
      e[i] = LightenColor(e[i], 20);
  }
  if (is(t, {"Xito"}))
    e[9] = darken(e[9], 20);
  sortDescending(e[7], e[8], e[9]);

  // 7. Entries 10, 16 and 17.
  e[10] = is(t, {"Tristan2005"}) ? Blend(e[8], e[0], 50) : Blend(e[6], 0xFFFFFF, 50);
  // Blending with 0 at 50 percent halves each channel: 200 becomes 100.
  e[16] = is(t, {"NewOffice"}) ? darken(e[6], 50) : Blend(e[9], 0, 50);
  e[17] =
      is(t, {"Default", "NewOffice", "Office2003", "Dream", "Tristan2005", "Whidbey2006"}) ? 0xFFFFFF : clWindowText;

  // 8. Without visual styles the edit border is the active border colour.
  EditBorderColor = clActiveBorder;

  // 9. The extended Office 2003 theme.
  if (is(t, {"Office2003Ex"})) {
    // Applied after step 7, so entry 16 keeps the shade derived from the sampled section colour
    // even when entry 9 is replaced here.
    if (scheme != 3) {
      e[3] = 0x7AE1FE, e[4] = 0x8ECBFF, e[5] = 0x42AEFE;
      e[7] = 0xCCF4FF, e[8] = 0xB0E3FF, e[9] = 0x91D0FF;
    }
    e[17] = 0xFFFFFF;
    switch (scheme) {
    case 0: e[0] = 0xFFEDE0, e[1] = 0xFFD2AF, e[2] = 0xCF9365, e[6] = 0x9E6940, e[10] = 0xCF9E78; break;
    case 1: e[6] = 0x735858, e[10] = 0xB9ACAC; break;
    case 2: e[6] = 0x2A2623, e[10] = 0x5C534C; break;
    default: e[3] = 0xE2BEA8, e[6] = 0x735858, e[7] = 0xF1DDD2, e[10] = 0xB9ACAC; break;
    }
  }

  // 10. The header gradient: 18 steps toward white, the last one step short of it.
  PaletteCount = 18;
  HeaderColor = ColorToRGB(t.ViewColor1001);
  // A header within 10 brightness steps of white would leave the gradient no visible slope, so it
  // is darkened first. ThemeViewColor keeps the theme's value without this change.
  if (Close(HeaderColor, clWhite, 10))
    HeaderColor = darken(HeaderColor, 13);
  HeaderEndColor = clWhite;
  // Dividing by 18 while i stops at 17 keeps pure white out of the gradient. A channel starting at
  // 165 rises by 5 per step and ends at 250.
  auto step = [](int from, int to, int i) { return int(std::nearbyint(from + i * (to - from) / 18.0)); };
  for (int i = 0; i < 18; ++i) {
    HeaderGradient[i] = H::RGBColor(step(H::RedOf(HeaderColor), 255, i), step(H::GreenOf(HeaderColor), 255, i),
                                    step(H::BlueOf(HeaderColor), 255, i));
  }

  // 11. The colour settings.
  readColorSettings();

  // 12.
  ThemeViewColor = t.ViewColor1001;
  ThemeViewColor2 = t.ViewColor1002;
  // Read from the row after sorting and after step 9, so both hot colours include those changes.
  HotBottomColor = e[5];
  HotTopColor = e[3];
  ItemTextColor = t.ItemText;
  // QFontDatabase needs a QGuiApplication, so the first GetInstance call must come after the
  // application object is created.
  CaptionFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
}

void TLumoraStyleManager::readColorSettings()
{
  // A value missing from an older settings copy reads as its default instead of failing the
  // first window that asks for the palette.
  std::unique_ptr<TRegLumora> own;
  // The shared settings are borrowed, not owned. Without a global object a temporary one is
  // created, and own keeps it alive until this function returns.
  TRegLumora *settings = L2Global() ? &L2Global()->Settings() : nullptr;
  if (!settings) {
    own = std::make_unique<TRegLumora>();
    settings = own.get();
  }
  const QString colors = REG_ROOT + QStringLiteral("Preferences\\Colors");
  // The defaults here repeat the member initialisers in the header; change both together. Each
  // LoadStyle overwrites these fields, so a value set only in memory is lost on reload.
  OfflineTextColor = settings->ReadIntegerSetting(colors, QStringLiteral("cOfflineTextColor"), 16751052);
  TagsMP3Color = settings->ReadIntegerSetting(colors, QStringLiteral("cTagsMP3"), 16777215);
  NoTagsMP3Color = settings->ReadIntegerSetting(colors, QStringLiteral("cNoTagsMP3"), 13408767);
  TextColor = settings->ReadIntegerSetting(colors, QStringLiteral("cTextColor"), 0);
  ItalicizeOffline =
      settings->ReadBoolSetting(REG_ROOT + QStringLiteral("Preferences"), QStringLiteral("Italicize"), true);
}

TColor TLumoraStyleManager::GetPaletteColor(int Index) const
{
  return Index >= 0 && Index < PaletteCount ? HeaderGradient[Index] : 0;
}

QList<QPair<QString, QString>> TLumoraStyleManager::ThemeParameters() const
{
  QList<QPair<QString, QString>> result;
  for (int i = 0; i < 18; ++i)
    result.append({QString::fromLatin1(kThemeParameterNames[i]), ColorToHtml(ThemeRow[i])});
  return result;
}

void TLumoraStyleManager::AddThemeParameters(
    const std::function<void(const QString &, const QString &)> &AddParameter) const
{
  // The list is built completely before the first callback, so a callback that reloads the style
  // does not alter the values still to be delivered.
  for (const auto &[name, value] : ThemeParameters())
    AddParameter(name, value);
}

// Fills all 18 entries of Scheme.Colors from the theme first, then lets PaneStyle replace some of
// them. It reads FTheme and not ThemeRow, so it follows SetThemeName even before a reload.
void TLumoraStyleManager::GetNavPaneColors(TJzColorScheme &Scheme, int PaneStyle) const
{
  const TToolbarThemeData &t = FTheme;
  TColor *c = Scheme.Colors;
  const QImage background = paintBackground(t.BackTop, t.BackBottom);
  c[0] = pixel(background, 0, 0);
  c[3] = pixel(background, 31, 31);
  if (Close(c[0], c[3], 30))
    c[3] = darken(c[0], 29);
  // Row 31 is the lower frame line, so this reads DockFrame. Entries 13, 14, 10 and 11 are derived
  // from it below.
  c[12] = pixel(paintButton(t.ViewColor1001, t.ViewColor1001, t.DockFrame), 29, 31);
  c[1] = c[0];
  c[2] = c[3];
  c[13] = Blend(c[12], c[2], 50);
  c[14] = darken(c[12], 40);
  c[10] = c[13];
  c[11] = c[14];

  const QImage hot = paintButton(t.HotTop, t.HotBottom, t.HotFrame);
  TColor a, b, d;
  if (PaneStyle == 3)
    a = pixel(hot, 30, 29), b = pixel(hot, 15, 15), d = pixel(hot, 1, 2);
  else if (PaneStyle == 7)
    a = 0xFAF79A, b = 0xE8CC78, d = 0xC4A165;
  else
    a = pixel(hot, 30, 30), b = pixel(hot, 15, 15), d = pixel(hot, 1, 1);
  // Sorting makes the order in which the three pixels were sampled irrelevant.
  sortDescending(a, b, d);
  // Stores three base colours in 5, 7 and 9 and derives the lighter 4, 6 and 8. The arguments are
  // taken in the order given, without sorting.
  auto hotSet = [c](TColor Largest, TColor Middle, TColor Smallest) {
    c[5] = Largest, c[7] = Middle, c[9] = Smallest;
    c[4] = LightenColor(c[5], 60);
    c[6] = LightenColor(c[7], 30);
    c[8] = LightenColor(c[5], 30);
  };
  hotSet(a, b, d);
  c[16] = 0, c[17] = 0, c[15] = 0xFFFFFF;

  auto systemSet = [c] {
    c[12] = clAppWorkSpace;
    c[10] = LightenColor(clBtnShadow, 30);
    c[11] = clAppWorkSpace;
  };
  // Replaces the whole hot set, entries 4 to 9, with three pairs of equal colours, so each pair is
  // flat.
  auto highlightSet = [c] {
    c[4] = c[5] = LightenColor(clHighlight, 65);
    c[6] = c[7] = LightenColor(clHighlight, 75);
    c[8] = c[9] = LightenColor(clHighlight, 50);
  };
  // Styles without a case keep the theme's colours from above; 3 and 7 have already had their say
  // in the choice of hot colours.
  switch (PaneStyle) {
  case 0:
    c[0] = LightenColor(clBtnFace, 90);
    c[3] = LightenColor(clBtnFace, -35);
    c[1] = LightenColor(clBtnFace, 40);
    c[2] = LightenColor(clBtnFace, -60);
    systemSet();
    highlightSet();
    c[13] = c[14] = clBtnShadow;
    c[15] = clCaptionText;
    c[16] = clWindowText;
    c[17] = clHighlightText;
    break;
  case 1:
    systemSet();
    // Entry 14 still holds the darkened dock frame, because systemSet leaves it alone.
    c[13] = LightenColor(c[14], 60);
    c[15] = clAppWorkSpace;
    highlightSet();
    break;
  case 5:
  case 6: highlightSet(); break;
  case 8:
    c[12] = 0xAC9C90, c[13] = 0xF0D6C7, c[14] = 0xE7BFA8, c[11] = 0xC56A31, c[10] = 0xE4A67F;
    c[5] = c[13];
    break;
  case 9: {
    TColor *x = Scheme.Extra;
    // With the scheme reported as 3 this inner switch changes nothing and Scheme.Extra stays as
    // the caller passed it; the fixed hot set after it applies in any case.
    switch (detectedOfficeScheme()) {
    case 0:
      c[0] = 0xFFEDE0, c[3] = 0xFFD2AF, c[12] = 0xCF9365, c[15] = 0x8B4215, c[13] = 0xFFEEE2, c[14] = 0xFFE1CB;
      x[0] = 0xFFEFE3, x[1] = 0xFFDDC4, x[2] = 0xFFD1AD, x[3] = 0xFFDBC0;
      c[10] = 0xFFD6B6, c[11] = c[12];
      break;
    case 1: x[0] = 0xFBFAFA, x[1] = 0xECECE9, x[2] = 0xDFDCD8, x[3] = 0xEBE9E6; break;
    case 2:
      x[0] = 0xF9F8F8, x[1] = 0xE4E2DF, x[2] = 0xD1CBC7, x[3] = 0xE2DEDB;
      c[0] = 0xEFEEEC, c[3] = 0xD1CBC7;
      break;
    default: break;
    }
    hotSet(0x7AE1FE, 0x8ECBFF, 0x42AEFE);
    break;
  }
  default: break;
  }
}
