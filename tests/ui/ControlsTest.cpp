/*
 * Tests input controls, a colour tinting helper and a version check against values that can be
 * worked out by hand. Plain pixmaps serve as artwork, since the controls take their size and frame
 * layout from the picture. Events go straight to the widgets, while repeating buttons are tested
 * by really waiting in the event loop and accepting a range of counts. The version test also
 * depends on what the machine has installed, so that part compares two ways of getting the answer.
 */
#include "ui/look/BlendBitmapHelperUnit.h"
#include "ui/html/IECheckerUnit.h"
#include "ui/controls/VXABitmapButtonUnit.h"
#include "ui/controls/VXAGraphicSlider.h"
#include "ui/controls/VXAGraphicSliderVertUnit.h"
#include "ui/controls/VXARatingControlUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QMouseEvent>
#include <QPainter>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using lumora::test::Mouse;
using lumora::test::Wait;

// Sends both halves of a key stroke synchronously. The text is what an edit field inserts, so it
// must be given along with the key code.
void keyClick(QWidget *Widget, Qt::Key Key, const QString &Text)
{
  QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
  QCoreApplication::sendEvent(Widget, &press);
  QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
  QCoreApplication::sendEvent(Widget, &release);
}

// The key code is found by parsing the character as a key sequence, while the text keeps its case:
// "a" is sent as Key_A with the text "a".
void keyClicks(QWidget *Widget, const QString &Text)
{
  for (QChar ch : Text)
    keyClick(Widget, Qt::Key(QKeySequence(QString(ch))[0].key()), QString(ch));
}

QPixmap solid(int W, int H, QColor Color)
{
  QPixmap pixmap(W, H);
  pixmap.fill(Color);
  return pixmap;
}

} // namespace

TEST(SpinEdit, StepsLimitsAndReset)
{
  struct TCase
  {
    int Min, Max, Increment;
    QString Text;
    bool Up;
    QString Expected;
  };
  const TCase cases[] = {
      {-1, 9999, 1, "", true, "1"},   // an empty field reads -1; up gives 1
      {-1, 9999, 1, "", false, "-1"}, // down gives -2, raised to the minimum
      {0, 10, 3, "9", true, "10"},    // capped at the maximum
      {0, 0, 1, "5", false, "4"},     // no limits
      {0, 0, 5, "123456", true, "123461"},
  };
  // A new control for each case keeps the limits and text of one from affecting the next. In the
  // third case 9 + 3 = 12 is cut to the maximum of 10.
  for (const TCase &c : cases) {
    TVXASpinEditXP spin;
    spin.SetMinValue(c.Min);
    spin.SetMaxValue(c.Max);
    spin.Edit()->SetIncrement(c.Increment);
    spin.SetSpinEditText(c.Text);
    c.Up ? spin.StepUp() : spin.StepDown();
    EXPECT_EQ(spin.SpinEditText(), c.Expected) << c.Text.toStdString() << (c.Up ? " up" : " down");
  }

  TVXASpinEditXP spin;
  // A reset to 0 shows as an empty field, not as "0", and clears State. State then turns true once
  // the user types something and false again when the field is emptied.
  spin.ResetValue(0);
  EXPECT_EQ(spin.SpinEditText(), "");
  EXPECT_FALSE(spin.State());
  spin.show();
  keyClick(spin.Edit(), Qt::Key_7, "7");
  EXPECT_EQ(spin.SpinEditText(), "7");
  EXPECT_TRUE(spin.State());
  keyClick(spin.Edit(), Qt::Key_Backspace, "\b");
  EXPECT_FALSE(spin.State());
  // Only digits make an integer: letters and decimal separators are refused.
  keyClicks(spin.Edit(), "1a,.5");
  EXPECT_EQ(spin.SpinEditText(), "15");
  // Blocks typing only; the step methods still change the value.
  spin.Edit()->SetEditorEnabled(false);
  keyClick(spin.Edit(), Qt::Key_3, "3");
  EXPECT_EQ(spin.SpinEditText(), "15");
  spin.StepUp();
  EXPECT_EQ(spin.SpinEditText(), "16");
  spin.ResetValue(42);
  EXPECT_EQ(spin.Value(), 42);
  EXPECT_FALSE(spin.State());
}

// Timers are not exact, so the waits keep a distance from the moments of change: 150 before the
// delay ends, and 50 after the second interval.
TEST(SpinEdit, HeldArrowRepeatsAfterDelay)
{
  TVXASpinEditXP spin;
  spin.show();
  spin.ResetValue(0);
  TTimerSpeedButton *up = spin.SpinButton()->UpButton();
  Mouse(up, QEvent::MouseButtonPress, QPoint(3, 3));
  Wait(TTimerSpeedButton::RepeatDelay - 150);
  EXPECT_EQ(spin.Value(), -1); // still empty: nothing before the delay
  Wait(150 + 2 * TTimerSpeedButton::RepeatInterval + 50);
  const int held = spin.Value();
  // The first step takes the empty field to 1 and the next ones to 2 and 3. The range of 2 to 4
  // allows for one tick late or one too many.
  EXPECT_GE(held, 2);
  EXPECT_LE(held, 4);
  Mouse(up, QEvent::MouseButtonRelease, QPoint(3, 3), Qt::NoButton);
  EXPECT_EQ(spin.Value(), held + 1); // the release over the button clicks once more
}

TEST(BitmapButton, TwoStateFramesGroupingAndRepeat)
{
  QWidget parent;
  auto *button = new TVXABitmapButton(&parent);
  button->SetTwoState(true);
  button->SetPicture(solid(37, 148, Qt::red));
  // The picture holds eight frames stacked on top of each other, so the height is 148 / 8 = 18
  // after rounding down. Frames from 4 up show the toggled state.
  EXPECT_EQ(button->size(), QSize(37, 18));
  EXPECT_EQ(button->ShownFrame(), 1);
  Mouse(button, QEvent::MouseButtonPress, QPoint(5, 5));
  Mouse(button, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
  EXPECT_TRUE(button->Toggled());
  EXPECT_GE(button->ShownFrame(), 4);

  auto *a = new TVXABitmapButton(&parent);
  auto *b = new TVXABitmapButton(&parent);
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  // Both buttons are in group 1, so setting the second down releases the first.
  a->SetDown(true);
  b->SetDown(true);
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  Mouse(b, QEvent::MouseButtonPress, QPoint(2, 2));
  Mouse(b, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::NoButton);
  EXPECT_TRUE(b->Down()) << "a down button of a group without AllowAllUp stays down";
  auto *lone = new TVXABitmapButton(&parent);
  // Without a group index a button cannot be held down, so the call has no effect.
  lone->SetDown(true);
  EXPECT_FALSE(lone->Down());

  int clicks = 0;
  QObject::connect(lone, &TVXABitmapButton::clicked, [&] { ++clicks; });
  // Repeating is switched on from inside the press handler and ends by itself at the release, as
  // the last check shows. The wide range of clicks allows for slow timers.
  QObject::connect(lone, &TVXABitmapButton::mousePressed, [&] { lone->SetRepeatClick(true); });
  Mouse(lone, QEvent::MouseButtonPress, QPoint(2, 2));
  Wait(400);
  Mouse(lone, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::NoButton);
  EXPECT_GE(clicks, 4);
  EXPECT_LE(clicks, 8);
  EXPECT_FALSE(lone->RepeatClick());
}

TEST(GraphicSlider, ThumbPositionsClicksAndDrags)
{
  TVXAGraphicSlider slider;
  slider.SetTrack(solid(186, 9, Qt::gray));
  slider.SetThumbNormal(solid(9, 9, Qt::blue));
  slider.SetMaximum(255);
  slider.SetPosition(127);
  // The thumb can travel 186 - 9 = 177 pixels, so position 127 of 255 lies at 127 * 177 / 255 =
  // 88.
  EXPECT_EQ(slider.ThumbRect().x(), 88);
  // A maximum of 0 is refused and the old one stays, whereas a position above the maximum is cut
  // down to it.
  slider.SetMaximum(0);
  EXPECT_EQ(slider.Maximum(), 255);
  slider.SetPosition(400);
  EXPECT_EQ(slider.Position(), 255);

  TVXAGraphicSlider click;
  click.SetTrack(solid(83, 9, Qt::gray));
  click.SetThumbNormal(solid(9, 9, Qt::blue));
  click.SetMaximum(255);
  click.SetClickable(true);
  int changes = 0;
  QObject::connect(&click, &TVXAGraphicSlider::Change, [&] { ++changes; });
  Mouse(&click, QEvent::MouseButtonPress, QPoint(40, 4));
  // A click is measured against the full width of the track: 40 * 255 / 83 = 122.9, which rounds
  // to 123.
  EXPECT_EQ(click.Position(), 123);
  EXPECT_EQ(changes, 1);
  // A slider that starts above 0 stays in its range when clicked.
  click.SetMinimum(100);
  click.SetPosition(255);
  // A click this close to the left end would give a value far below 100 if the minimum were left
  // out of the calculation.
  Mouse(&click, QEvent::MouseButtonPress, QPoint(2, 4));
  EXPECT_GE(click.Position(), 100);

  // Position slider: OnChange only at the release, and only when the position changed.
  TVXAGraphicSlider drag;
  // The travel is 110 - 10 = 100 pixels for a maximum of 100, so one pixel is one position.
  // Dragging from x 3 to x 53 therefore gives 50.
  drag.SetTrack(solid(110, 9, Qt::gray));
  drag.SetThumbNormal(solid(10, 9, Qt::blue));
  drag.SetMaximum(100);
  int dragChanges = 0;
  QObject::connect(&drag, &TVXAGraphicSlider::Change, [&] { ++dragChanges; });
  Mouse(&drag, QEvent::MouseButtonPress, QPoint(3, 3));
  EXPECT_TRUE(drag.IsTracking());
  Mouse(&drag, QEvent::MouseMove, QPoint(23, 3), Qt::LeftButton);
  Mouse(&drag, QEvent::MouseMove, QPoint(53, 3), Qt::LeftButton);
  EXPECT_EQ(drag.Position(), 50);
  EXPECT_EQ(dragChanges, 0);
  Mouse(&drag, QEvent::MouseButtonRelease, QPoint(53, 3), Qt::NoButton);
  EXPECT_EQ(dragChanges, 1);

  // A track no wider than its thumb does not divide by zero.
  TVXAGraphicSlider narrow;
  narrow.SetTrack(solid(9, 9, Qt::gray));
  narrow.SetThumbNormal(solid(9, 9, Qt::blue));
  Mouse(&narrow, QEvent::MouseButtonPress, QPoint(3, 3));
  Mouse(&narrow, QEvent::MouseMove, QPoint(8, 3), Qt::LeftButton);
  EXPECT_EQ(narrow.Position(), 0);

  TVXAGraphicSliderVert vertical;
  vertical.SetTrack(solid(14, 100, Qt::gray));
  vertical.SetThumbNormal(solid(14, 10, Qt::blue));
  vertical.SetMaximum(30);
  vertical.SetPosition(30);
  // The travel is 100 - 10 = 90, so the largest position puts the thumb at the bottom end and not
  // at the top.
  EXPECT_EQ(vertical.ThumbRect(), QRect(0, 90, 14, 10));
  EXPECT_EQ(vertical.size(), QSize(14, 100));
}

TEST(RatingControl, PointerToValueAndFrames)
{
  TVXARatingControl rating;
  EXPECT_EQ(rating.RatingAt(40), 0) << "no picture: nothing to measure";
  // Eleven frames of 16 pixels, one for each rating from 0 to 10.
  rating.SetRatingPicture(solid(80, 11 * 16, Qt::yellow));
  EXPECT_EQ(rating.size(), QSize(80, 16));
  // The rating is x * 10 / 80 with halves rounded to the even number: 4 gives 0.5 and reads 0, 12
  // gives 1.5 and reads 2. Positions past the right edge stay at 10.
  const std::pair<int, int> cases[] = {{0, 0}, {4, 0}, {12, 2}, {79, 10}, {200, 10}};
  for (auto [x, expected] : cases)
    EXPECT_EQ(rating.RatingAt(x), expected) << x;
  rating.show();
  QEnterEvent enter(QPointF(12, 5), QPointF(12, 5), rating.mapToGlobal(QPointF(12, 5)));
  QCoreApplication::sendEvent(&rating, &enter);
  Mouse(&rating, QEvent::MouseMove, QPoint(12, 5), Qt::NoButton);
  EXPECT_EQ(rating.TrackedRating(), 2);
  EXPECT_EQ(rating.ShownFrame(), 2);
  rating.setEnabled(false);
  // A disabled control shows the empty frame, even though a rating was being tracked just before.
  EXPECT_EQ(rating.ShownFrame(), 0);
}

TEST(BlendBitmap, TintReplacesHueKeepsGreys)
{
  QImage source(3, 1, QImage::Format_RGB32);
  source.setPixel(0, 0, qRgb(200, 40, 40));   // red, S 0.8, V 200
  source.setPixel(1, 0, qRgb(128, 128, 128)); // grey
  source.setPixel(2, 0, qRgb(0, 0, 0));
  QImage dest;
  // Hue 120 with 0 added saturation: only the hue changes, so a grey, which has no saturation,
  // looks the same. The target starts as a null image and gets the source's size.
  TBlendBitmapHelper::TintBitmap(source, dest, 0, 120);
  ASSERT_EQ(dest.size(), source.size());
  EXPECT_EQ(QColor(dest.pixel(0, 0)), QColor(40, 200, 40)); // green, same S and V
  EXPECT_EQ(QColor(dest.pixel(1, 0)), QColor(128, 128, 128)) << "a grey keeps its brightness";
  EXPECT_EQ(QColor(dest.pixel(2, 0)), QColor(0, 0, 0));
  TBlendBitmapHelper::TintBitmap(source, dest, 255, 240);
  EXPECT_EQ(QColor(dest.pixel(1, 0)), QColor(0, 0, 128)); // fully saturated blue at the grey's value

  // Red is the low byte of a TColor, so this is red 27, green 39, blue 114. With hue 0 below, the
  // 114 moves to red and the 27 to blue.
  EXPECT_EQ(TBlendBitmapHelper::TintColor(-1, 77), 0x72271B);
  const TColor tinted = TBlendBitmapHelper::TintColor(0, 0);
  EXPECT_EQ(tinted & 0xFF, 114);        // red takes the value
  EXPECT_EQ((tinted >> 16) & 0xFF, 27); // blue the lowest channel
}

TEST(HtmlEngineCheck, VersionRulesAndInstalledEngine)
{
  const TIEVersion reference{5, 50, 4134, 100};
  // Parts are compared as numbers from left to right. "0100" equals 100 and passes, 99 is below
  // it, and "5.5" fails because 5 is less than 50. An empty text reads as all zeros.
  const std::pair<const char *, bool> cases[] = {
      {"6.0.2900.2180", true},
      {"5.50.4134.0100", true},
      {"5.50.4134.99", false},
      {"5.5.1.1", false},
      {"7", true},
      {"", false},
  };
  for (auto [text, passes] : cases)
    EXPECT_EQ(TIEChecker::IsAtLeast(TIEChecker::ParseVersion(text), reference), passes) << text;
  EXPECT_EQ(TIEChecker::FormatVersion(TIEChecker::ParseVersion("")), "0.00.0000.0000");
  EXPECT_EQ(TIEChecker::FormatVersion(reference), "5.50.4134.0100");
  // A part that is not a number counts as 0 and the parts after it are still read. The output pads
  // the last three parts to two, four and four digits.
  EXPECT_EQ(TIEChecker::FormatVersion(TIEChecker::ParseVersion("6.x.2")), "6.00.0002.0000");

  const QString installed =
      TIEChecker::FindInstalledVersionText({QStringLiteral("/usr/lib/x86_64-linux-gnu"), QStringLiteral("/usr/lib")});
  // The result depends on the machine, so it is compared with the same decision made step by step.
  // No engine found must count as not sufficient.
  EXPECT_EQ(TIEChecker::IsVersionSufficient(),
            !installed.isEmpty() &&
                TIEChecker::IsAtLeast(TIEChecker::ParseVersion(installed), TIEChecker::RequiredVersion()));
  const QString warning = TIEChecker::GetWarningText();
  EXPECT_TRUE(warning.contains("Required version: 6.04.0000.0000")) << warning.toStdString();
  // Writes the version that was found into the test report, which helps to explain results that
  // differ between machines.
  RecordProperty("HtmlEngineVersion", installed.isEmpty() ? "none" : installed.toStdString());
}
