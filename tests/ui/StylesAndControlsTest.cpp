#include "core/settings/RegLumoraUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/progress/MarqueeBarUnit.h"
#include "ui/controls/VXAGradientPanelUnit.h"
#include "ui/controls/VXAHTMLColorEditExUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/look/XPThemeColorsUnit.h"

#include "TestEnvironment.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

namespace StylesAndControlsTest_cpp {

namespace {

using H = TVXAClassHelper;

QColor rgb(TColor c) { return QColor(H::RedOf(c), H::GreenOf(c), H::BlueOf(c)); }

QImage gradient(int W, int H, TColor Begin, TColor End, TGradientStyle Style)
{
  QImage image(W, H, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  PaintGradient(painter, W, H, Begin, End, Style);
  return image;
}

void typeKey(QWidget &Widget, int Key, const QString &Text)
{
  QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
  QCoreApplication::sendEvent(&Widget, &press);
}

} // namespace

TEST(ThemeColours, ConversionAndLightening)
{
  EXPECT_EQ(ColorToHtml(0xD4AF99), "#99AFD4");
  EXPECT_EQ(ColorToHtml(TColor(0x12D4AF99)), "#99AFD4"); // only the low 24 bits count
  const TColor c = H::RGBColor(10, 100, 200);
  EXPECT_EQ(LightenColor(c, 100), clWhite);
  EXPECT_EQ(LightenColor(c, 150), LightenColor(c, 100));
  EXPECT_EQ(LightenColor(c, 0), c);
  // Halves round to even: 245 * 50 / 100 = 122.5 -> 122.
  EXPECT_EQ(H::RedOf(LightenColor(c, 50)), 10 + 122);
  // Darkening: a dark channel stays at 0 instead of going below.
  const TColor dark = LightenColor(H::RGBColor(20, 200, 0), -60);
  EXPECT_EQ(H::RedOf(dark), 0);
  EXPECT_EQ(H::BlueOf(dark), 0);
  EXPECT_EQ(H::GreenOf(dark), 200 - 33);
  // A system colour is resolved before it is changed.
  EXPECT_EQ(LightenColor(clBtnFace, 0), ColorToRGB(clBtnFace));
  EXPECT_GE(ColorToRGB(clBtnFace), 0);
}

TEST(ThemeColours, SchemeTables)
{
  TJzColorScheme scheme;
  EXPECT_FALSE(GetXPColorScheme(scheme));                 // no visual style of that kind on this desktop
  EXPECT_FALSE(FillXPColorScheme("normalcolor", scheme)); // names compare exactly
  EXPECT_EQ(scheme.Colors[0], 0);
  ASSERT_TRUE(FillXPColorScheme("HomeStead", scheme));
  EXPECT_EQ(scheme.Colors[0], 0xCFF0EA);
  EXPECT_EQ(scheme.Colors[14], 0x447A63);
  EXPECT_EQ(scheme.Colors[5], 0x8ACCFF);
  EXPECT_EQ(scheme.Colors[4], LightenColor(0x8ACCFF, 60));
  EXPECT_EQ(scheme.Colors[15], 0xFFFFFF);
  ASSERT_TRUE(FillXPColorScheme("Metallic", scheme));
  EXPECT_EQ(scheme.Colors[12], 0x947C7C);

  GetStandardColorScheme(scheme);
  EXPECT_EQ(scheme.Colors[11], clAppWorkSpace); // kept as a system colour reference
  EXPECT_EQ(scheme.Colors[17], clHighlightText);
  EXPECT_EQ(scheme.Colors[0], LightenColor(clBtnFace, 90));
  EXPECT_EQ(scheme.Colors[2], LightenColor(clBtnFace, -60));
}

TEST(GradientPanel, StylesPaintTheirShapes)
{
  const TColor begin = H::RGBColor(0, 0, 0), end = H::RGBColor(255, 0, 0);
  // Flat in every style when both colours are equal.
  for (TGradientStyle style :
       {gsHorizontal, gsVertical, gsVerticalCenter, gsHorizontalCenter, gsElliptic, gsRectangle}) {
    const QImage flat = gradient(37, 23, 0x336699, 0x336699, style);
    for (QPoint p : {QPoint(0, 0), QPoint(18, 11), QPoint(36, 22), QPoint(5, 20)})
      EXPECT_EQ(flat.pixelColor(p), rgb(0x336699)) << int(style);
  }
  const QImage vertical = gradient(10, 256, begin, end, gsVertical);
  EXPECT_EQ(vertical.pixelColor(0, 0), rgb(begin));
  EXPECT_EQ(vertical.pixelColor(9, 255), rgb(end));
  EXPECT_EQ(vertical.pixelColor(5, 128).red(), 128);
  const QImage horizontal = gradient(256, 4, begin, end, gsHorizontal);
  EXPECT_EQ(horizontal.pixelColor(255, 3), rgb(end));
  // The sidebar strips are 5 high: both edges in the begin colour, the middle row in the end one.
  const QImage centre = gradient(8, 5, begin, end, gsVerticalCenter);
  EXPECT_EQ(centre.pixelColor(3, 0), rgb(begin));
  EXPECT_EQ(centre.pixelColor(3, 4), rgb(begin));
  EXPECT_EQ(centre.pixelColor(3, 2), rgb(end));
  EXPECT_EQ(centre.pixelColor(3, 1).red(), 128);
  // A one-pixel strip has no steps: it is painted in the begin colour instead of dividing by 0.
  EXPECT_EQ(gradient(1, 6, begin, end, gsHorizontalCenter).pixelColor(0, 3), rgb(begin));
  EXPECT_EQ(gradient(6, 1, begin, end, gsVerticalCenter).pixelColor(3, 0), rgb(begin));
  const QImage ellipse = gradient(100, 60, begin, end, gsElliptic);
  EXPECT_GT(ellipse.pixelColor(50, 30).red(), 240);
  EXPECT_LT(ellipse.pixelColor(0, 0).red(), 20);
  const QImage rectangle = gradient(100, 60, begin, end, gsRectangle);
  EXPECT_GT(rectangle.pixelColor(50, 30).red(), 240);
  // The rectangles shrink by a fifth of a pixel a step: the outer column keeps the fifth of them.
  EXPECT_EQ(rectangle.pixelColor(0, 30).red(), 4);
  // No rectangle reaches the last column and row: they show the begin colour, not what was there.
  EXPECT_EQ(rectangle.pixelColor(99, 30), rgb(begin));
  EXPECT_EQ(rectangle.pixelColor(50, 59), rgb(begin));
}

TEST(GradientPanel, GripAndColourSetters)
{
  TVXAGradientPanel panel;
  EXPECT_EQ(panel.BeginColor(), 0xE6AA8C);
  EXPECT_EQ(panel.GradientStyle(), gsVertical);
  panel.resize(30, 5); // narrower than the grip: its first dots start left of the panel
  panel.SetAlign(alTop);
  panel.SetShowGrip(true);
  panel.SetBeginColor(clBtnFace);
  EXPECT_EQ(panel.BeginColor(), ColorToRGB(clBtnFace)); // stored as RGB
  panel.SetBeginColor(0x808080);
  panel.SetEndColor(0x808080);
  panel.RefreshColors();
  const QImage image = panel.Render();
  // The dot at x = (30 - 40) / 2 + 4 * 3 = 7: dark at (8,1), middle at (8,2), light at (7,2).
  EXPECT_EQ(image.pixelColor(8, 1), rgb(H::DarkenColor(0x808080, 80)));
  EXPECT_EQ(image.pixelColor(8, 2), rgb(H::DarkenColor(0x808080, 25)));
  EXPECT_EQ(image.pixelColor(7, 2), rgb(LightenColor(0x808080, 50)));
  EXPECT_EQ(image.pixelColor(6, 4), rgb(0x808080));
}

TEST(StyleManager, PaletteFromTheTheme)
{
  TLumoraStyleManager &styles = GetLumoraStyleManager();
  styles.SetThemeName("Default");
  styles.LoadStyle();
  EXPECT_EQ(styles.GetPaletteColor(18), 0);
  EXPECT_EQ(styles.GetPaletteColor(-1), 0);
  EXPECT_EQ(styles.GetPaletteColor(0), styles.HeaderColor);
  // 18 steps toward white, the last one short of it, each rounded half to even.
  const TColor h = styles.HeaderColor;
  for (int i = 0; i < 18; ++i) {
    const TColor step = styles.GetPaletteColor(i);
    EXPECT_EQ(H::RedOf(step), int(std::nearbyint(H::RedOf(h) + i * (255 - H::RedOf(h)) / 18.0))) << i;
    EXPECT_EQ(H::BlueOf(step), int(std::nearbyint(H::BlueOf(h) + i * (255 - H::BlueOf(h)) / 18.0))) << i;
  }
  EXPECT_NE(styles.GetPaletteColor(17), clWhite);
  // Entries 11 to 15 keep their fixed values; hot entries are sorted, the largest first.
  EXPECT_EQ(styles.ThemeRow[11], 0x94E6FB);
  EXPECT_EQ(styles.ThemeRow[15], clHighlightText);
  EXPECT_GE(styles.ThemeRow[3], styles.ThemeRow[4]);
  EXPECT_GE(styles.ThemeRow[4], styles.ThemeRow[5]);
  EXPECT_EQ(styles.HotTopColor, styles.ThemeRow[3]);
  EXPECT_EQ(styles.ThemeRow[17], 0xFFFFFF); // "Default" writes white header text
  // The colour settings: defaults when missing, stored values otherwise.
  EXPECT_EQ(styles.NoTagsMP3Color, 13408767);
  EXPECT_EQ(styles.OfflineTextColor, 16751052);
  TRegLumora().WriteIntegerSetting(REG_ROOT + QStringLiteral("Preferences\\Colors"), QStringLiteral("cTagsMP3"),
                                   0x123456);
  styles.LoadStyle();
  EXPECT_EQ(styles.TagsMP3Color, 0x123456);

  // A theme whose toolbar is flat: entry 2 is darkened by 30 and entry 1 becomes the 40 % blend.
  styles.SetThemeName("Xito");
  styles.LoadStyle();
  const TColor bottom = styles.ThemeRow[2];
  EXPECT_NE(styles.ThemeRow[0], bottom);
  EXPECT_EQ(styles.ThemeRow[1], TLumoraStyleManager::Blend(styles.ThemeRow[0], bottom, 40));
  EXPECT_EQ(TLumoraStyleManager::Blend(0xEFEFEF, 0x808080, 80), styles.GridLineColor);
  styles.SetThemeName("no such theme");
  EXPECT_EQ(styles.ThemeName(), "Default");
  styles.LoadStyle();
}

TEST(StyleManager, ThemeParametersReachAnXslTemplate)
{
  TLumoraStyleManager &styles = GetLumoraStyleManager();
  styles.LoadStyle();
  const auto parameters = styles.ThemeParameters();
  ASSERT_EQ(parameters.size(), 18);
  EXPECT_EQ(parameters[0].first, "thm_toolbar_top");
  EXPECT_EQ(parameters[17].first, "thm_textcolor_header");

  const QString dir = lumora::test::MakeTempDir("xsl");
  QString xsl = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                "<xsl:output method=\"text\"/>";
  QString body;
  for (const auto &[name, value] : parameters) {
    xsl += "<xsl:param name=\"" + name + "\"/>";
    body += name + "=<xsl:value-of select=\"$" + name + "\"/>;";
  }
  xsl += "<xsl:template match=\"/\">" + body + "</xsl:template></xsl:stylesheet>";
  QFile file(dir + "/params.xsl");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(xsl.toUtf8());
  file.close();
  QFile doc(dir + "/doc.xml");
  ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
  doc.write("<root/>");
  doc.close();
  QStringList arguments;
  QString expected;
  styles.AddThemeParameters([&](const QString &name, const QString &value) {
    arguments << "--stringparam" << name << value;
    expected += name + "=" + value + ";";
  });
  arguments << dir + "/params.xsl" << dir + "/doc.xml";
  QByteArray out;
  ASSERT_EQ(lumora::test::RunProgram("xsltproc", arguments, &out), 0);
  EXPECT_EQ(QString::fromUtf8(out).trimmed(), expected);
  EXPECT_TRUE(expected.contains(QRegularExpression("thm_textcolor=#[0-9A-F]{6};")));
}

TEST(HeaderPanel, GradientLineAndCaptions)
{
  TVXAHeaderPanel panel;
  panel.resize(360, 64);
  panel.SetGradientLine(true);
  panel.SetGradientStartColor(H::RGBColor(0, 0, 0));
  panel.SetGradientEndColor(H::RGBColor(255, 255, 255));
  panel.SetGradientWidth(256);
  panel.SetBottomLineColor(H::RGBColor(255, 0, 0));
  EXPECT_FALSE(panel.Bevel()->isVisibleTo(&panel));
  const QImage image = panel.grab().toImage();
  EXPECT_EQ(image.pixelColor(0, 60), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(128, 61), QColor(128, 128, 128));
  EXPECT_EQ(image.pixelColor(200, 63), QColor(255, 0, 0));         // the bottom line over the gradient
  EXPECT_EQ(image.pixelColor(300, 61), rgb(ColorToRGB(clWindow))); // right of the gradient width
  panel.SetExtraCaption("third line");
  EXPECT_TRUE(panel.ExtraLabel()->isVisibleTo(&panel));
  panel.SetExtraCaption("");
  EXPECT_FALSE(panel.ExtraLabel()->isVisibleTo(&panel));
  panel.SetGradientLine(false);
  EXPECT_TRUE(panel.Bevel()->isVisibleTo(&panel));
  panel.SetNoBottomLine(true);
  EXPECT_FALSE(panel.Bevel()->isVisibleTo(&panel));
  panel.SetResName("NO SUCH PICTURE"); // logged, the picture stays as it was
  EXPECT_TRUE(panel.Image().isNull());
}

TEST(MarqueeBar, GeometryCycleAndSpeed)
{
  TMarqueeBar bar;
  EXPECT_EQ(bar.BlockSize(), QSize(8, 13));
  EXPECT_EQ(bar.SlotCount(), 14);
  EXPECT_EQ(bar.width(), 144);
  bar.SetBarColor(H::RGBColor(0, 0, 200));
  bar.SetBackColor(H::RGBColor(240, 240, 240));
  bar.SetBorderStyle(bsNone);
  for (int i = 0; i < 3; ++i)
    bar.Step();
  const QImage image = bar.Render();
  EXPECT_EQ(image.pixelColor(2 + 2 * 10 + 1, 5), QColor(0, 0, 200)); // the head in slot 2
  EXPECT_EQ(image.pixelColor(2 + 1, 5), QColor(32, 32, 232));        // the third block, lighter
  EXPECT_EQ(image.pixelColor(2 + 3 * 10 + 1, 5), QColor(240, 240, 240));
  for (int i = 3; i < bar.SlotCount() + 8; ++i)
    bar.Step();
  EXPECT_EQ(bar.Counter(), 0); // a full cycle takes slots + 8 steps
  bar.Step();
  bar.SetActive(true);
  bar.SetActive(false);
  EXPECT_EQ(bar.Counter(), 0);
  bar.SetAnimationSpeed(-100);
  EXPECT_EQ(bar.AnimationSpeed(), 100);
  auto *timer = bar.findChild<QTimer *>();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 100);
}

TEST(Labels, PathEllipsisKeepsTheFileName)
{
  const QFontMetrics metrics(QFont{});
  const QString path = "/home/user/Music/Some Artist/Some Album With A Long Name/01 - The Track.mp3";
  const int width = metrics.horizontalAdvance("/home/user.../01 - The Track.mp3");
  const QString shown = EllipsText(metrics, path, width, etPathEllips);
  EXPECT_TRUE(shown.startsWith("/home/")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("/01 - The Track.mp3")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("...")) << shown.toStdString();
  EXPECT_LE(metrics.horizontalAdvance(shown), width);
  EXPECT_EQ(EllipsText(metrics, path, 10000, etPathEllips), path);
  EXPECT_EQ(EllipsText(metrics, path, width, etNone), path);
  EXPECT_TRUE(EllipsText(metrics, path, width, etEndEllips).startsWith("/home/user/"));
}

TEST(Labels, HTMLColorEdit)
{
  TVXAHTMLColorEditEx edit;
  QList<TColor> picked;
  QObject::connect(&edit, &TVXAHTMLColorEditEx::ColorChanged, [&](TColor c) { picked << c; });
  EXPECT_EQ(edit.HTMLColor(), "000000");
  edit.SetHTMLColor("#FF8000");
  EXPECT_EQ(edit.text(), "FF8000");
  EXPECT_EQ(edit.RGBColor(), 0x0080FF);
  edit.SetHTMLColor("ff8000"); // lower case reads the same colour
  EXPECT_EQ(edit.RGBColor(), 0x0080FF);
  EXPECT_EQ(edit.text(), "FF8000");
  edit.SetRGBColor(clRed);
  EXPECT_EQ(edit.text(), "FF0000");

  edit.SetHTMLColor("000000");
  edit.setCursorPosition(0);
  typeKey(edit, Qt::Key_A, "a");
  EXPECT_EQ(edit.text(), "A00000");
  EXPECT_EQ(edit.cursorPosition(), 1);
  typeKey(edit, Qt::Key_G, "g"); // not a digit: nothing happens
  EXPECT_EQ(edit.text(), "A00000");
  typeKey(edit, Qt::Key_Backspace, "\b");
  EXPECT_EQ(edit.text(), "000000");
  EXPECT_EQ(edit.cursorPosition(), 0);
  EXPECT_EQ(picked.last(), 0);

  // Pasted text goes through the same rules: the text and the colour stay one value, and a
  // pasted "#rrggbb" is not cut before its "#" is removed.
  const struct
  {
    const char *Pasted, *Shown;
    TColor Color;
  } pastes[] = {{"#c0ffee", "C0FFEE", 0xEEFFC0}, {"#12zz34ab", "1234AB", 0xAB3412}, {" ff", "FF0000", 0x0000FF}};
  for (const auto &paste : pastes) {
    QGuiApplication::clipboard()->setText(QString::fromLatin1(paste.Pasted));
    edit.selectAll();
    edit.paste();
    EXPECT_EQ(edit.text(), paste.Shown) << paste.Pasted;
    EXPECT_EQ(edit.HTMLColor(), edit.text()) << paste.Pasted;
    EXPECT_EQ(edit.RGBColor(), paste.Color) << paste.Pasted;
    EXPECT_EQ(picked.last(), paste.Color) << paste.Pasted;
  }
}

} // namespace StylesAndControlsTest_cpp
