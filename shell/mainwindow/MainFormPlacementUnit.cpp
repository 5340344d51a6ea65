/*
 * Converts the main window's placement between stored text, checked numbers and the live window,
 * and turns a theme number into toolbar, colour and player settings. At the start the text passes
 * through ReadWindowPlacement to ApplyWindowPlacement; for saving, CurrentWindowPlacement feeds
 * FormatWindowPlacement. The theme functions stand apart and draw on fixed tables; no state is
 * kept between calls.
 */
#include "shell/mainwindow/MainFormPlacementUnit.h"

#include <QWidget>

#include <array>

TWindowPlacement ReadWindowPlacement(const QString &Stored, const QRect &Screen)
{
  const QStringList parts = Stored.split('|');
  const std::array<int, 5> defaults = {2, Screen.left(), Screen.top(), Screen.width(), Screen.height()};
  std::array<int, 5> values = defaults;
  for (int i = 0; i < 5; ++i) {
    bool ok = false;
    // A part that is absent, empty or not a number leaves ok false and keeps its default, so
    // "0|50" gives the normal state at left 50 with the screen's top and size.
    const int value = i < parts.size() ? parts.at(i).trimmed().toInt(&ok) : 0;
    if (ok)
      values[size_t(i)] = value;
  }
  TWindowPlacement placement;
  placement.State = values[0];
  // Stored as the window's 16-bit unsigned coordinates: a position left of or above the screen
  // comes out large and is moved back onto it.
  placement.Left = quint16(values[1]);
  placement.Top = quint16(values[2]);
  placement.Width = quint16(values[3]);
  placement.Height = quint16(values[4]);
  if (placement.Left >= Screen.width())
    placement.Left = 0;
  if (placement.Top >= Screen.height())
    placement.Top = 0;
  // Left is already corrected here, so the cut uses the final position: on a screen 1920 wide,
  // left 100 and width 2000 give 1820.
  if (placement.Width > Screen.width())
    placement.Width = Screen.width() - placement.Left;
  if (placement.Height > Screen.height())
    placement.Height = Screen.height() - placement.Top;
  return placement;
}

QString FormatWindowPlacement(const TWindowPlacement &Placement)
{
  return QStringLiteral("%1|%2|%3|%4|%5")
      .arg(Placement.State)
      .arg(Placement.Left)
      .arg(Placement.Top)
      .arg(Placement.Width)
      .arg(Placement.Height);
}

void ApplyWindowPlacement(QWidget &Window, const TWindowPlacement &Placement)
{
  switch (Placement.State) {
  case 1: Window.setWindowState(Qt::WindowMinimized); break;
  case 2: Window.setWindowState(Qt::WindowMaximized); break;
  default:
    Window.setWindowState(Qt::WindowNoState);
    Window.move(Placement.Left, Placement.Top);
    Window.resize(qMax(Placement.Width, Window.minimumWidth()), qMax(Placement.Height, Window.minimumHeight()));
    break;
  }
}

TWindowPlacement CurrentWindowPlacement(const QWidget &Window)
{
  TWindowPlacement placement;
  const Qt::WindowStates state = Window.windowState();
  // Minimised is tested first, so a maximised window that is minimised is stored as 1.
  placement.State = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
  // The position includes the frame and the size does not, which matches what QWidget::move and
  // resize take in ApplyWindowPlacement.
  const QRect frame = Window.frameGeometry();
  placement.Left = frame.left();
  placement.Top = frame.top();
  placement.Width = Window.width();
  placement.Height = Window.height();
  return placement;
}

// ============================================================================ theme

namespace {

const char *const kToolbarThemes[] = {"Default",  "NewOffice", "Office2003", "Dream",       "Whidbey2006",
                                      "SentimoX", "Xito",      "Athen",      "Tristan2005", "Office2003Ex"};

constexpr const char *kOfficeColorSets[8][5] = {
    {"f7f7f7", "7b8294", "b5f3ff", "8cb6e7", "0055c6"}, {"f7e7e7", "947173", "efb6b5", "ff8284", "c60000"},
    {"f7efe7", "948273", "efcfb5", "e7b27b", "c66100"}, {"f7efde", "948a73", "f7e3b5", "e7cb7b", "c68e00"},
    {"f7f3e7", "7b9273", "c6f3b5", "94e77b", "29c300"}, {"dedfef", "737594", "b5bef7", "849aef", "0024c6"},
    {"efe3f7", "7b7194", "ceaef7", "a582e7", "4a00c6"}, {"efdbef", "94718c", "f7b2e7", "e779ce", "c6008c"},
};

} // namespace

TColor ParseThemeColor(const QString &Text)
{
  const QString text = Text.toUpper().rightJustified(6, '0').left(6);
  // Reads two hex digits; a pair that is not hex gives 0. Red ends in the lowest byte, so "0055c6"
  // becomes 0x00C65500.
  auto byte = [&](int At) { return text.mid(At, 2).toUInt(nullptr, 16) & 0xFF; };
  return TColor(byte(0) + byte(2) * 256 + byte(4) * 65536);
}

TMainFormTheme ResolveMainFormTheme(int Theme, int CustomColorTheme, int PlayerTheme)
{
  TMainFormTheme theme;
  if (Theme >= 10 && Theme <= 17) {
    theme.ToolbarTheme = QStringLiteral("OfficeC");
    const auto &set = kOfficeColorSets[Theme - 10];
    for (const char *color : set)
      theme.Colors << ParseThemeColor(QLatin1String(color));
    theme.Colors[0] = LightenColor(theme.Colors[0], 25);
    theme.Colors[1] = LightenColor(theme.Colors[1], 25);
    // The third and fourth colours stay unchanged; their lighter copies are appended as indexes 5
    // and 6.
    theme.Colors << LightenColor(theme.Colors[2], 20) << LightenColor(theme.Colors[3], 20);
    theme.PlayerColorTheme = Theme - 10;
    theme.PlayerThemeMenuVisible = false;
    return theme;
  }
  // Numbers outside 0 to 17 fall back to 9, so -1 or 18 gives "Office2003Ex" with the custom
  // colour scheme.
  const int index = Theme >= 0 && Theme <= 9 ? Theme : 9;
  theme.ToolbarTheme = QLatin1String(kToolbarThemes[index]);
  if (index == 9)
    theme.ColorScheme = CustomColorTheme;
  theme.PlayerColorTheme = PlayerTheme;
  return theme;
}
