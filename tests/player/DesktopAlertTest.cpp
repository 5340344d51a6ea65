// The desktop alert without a screen: its image, its fades driven tick by tick, its window's
// closing, and the settings dialog.

#include "audiofile/PlayerGuardViewUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "player/DesktopAlertUnit.h"
#include "TestEnvironment.h"

#include "PrivateSessionBusProcess.h"
#include "EventWait.h"

#include <QDBusConnection>
#include <QLabel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

// Both backgrounds are drawn, without and with the text layout, and the PNGs are kept for looking
// at. No window is needed, since the bitmap, text and placement helpers are called directly.
TEST(DesktopAlert, TheInnerPanelIsOpaqueAndTheTextsFit)
{
  TAlertTrack track;
  track.Artist = "Lark Hill";
  track.Title = QString(120, 'W');
  track.Year = 0;
  for (bool text : {false, true}) {
    const QImage bitmap = RenderAlertBitmap(AlertBackground(text), text, "Example Title Text", "A message", track);
    ASSERT_EQ(bitmap.size(), QSize(400, 115));
    for (int y = 4; y <= 99; ++y)
      for (int x = 4; x <= 385; ++x)
        ASSERT_EQ(qAlpha(bitmap.pixel(x, y)), 255) << x << "," << y;
    // The bottom right corner lies outside the inner panel and has to stay partly transparent, so
    // a bitmap filled opaque all over fails here.
    EXPECT_LT(qAlpha(bitmap.pixel(399, 114)), 255);
    bitmap.save(lumora::test::BinaryDir() + (text ? "/desktop-alert-text.png" : "/desktop-alert-now-playing.png"));
  }
  const QFont title = TNowPlayingHintHelper::AlertFont(9, true);
  const QString cut = TNowPlayingHintHelper::CutText(track.Title, title, 279);
  EXPECT_TRUE(cut.endsWith("..."));
  EXPECT_LE(QFontMetrics(title).horizontalAdvance(cut), 279);
  // The cut is also the longest that fits: cut holds n characters and three dots, so left(size -
  // 2) takes n + 1 characters, and with the dots these are wider than 279.
  EXPECT_GT(QFontMetrics(title).horizontalAdvance(track.Title.left(cut.size() - 2) + "..."), 279);
  EXPECT_EQ(TNowPlayingHintHelper::CutText("Short", title, 279), "Short");
  EXPECT_EQ(TNowPlayingHintHelper::YearText(0), "N/A");
  EXPECT_EQ(TNowPlayingHintHelper::YearText(-3), "N/A");
  EXPECT_EQ(TNowPlayingHintHelper::YearText(2005), "2005");
  EXPECT_EQ(TNowPlayingHintHelper::ReleaseTypeImage(12), 12);
  // 12 is the last type with a picture of its own; the next number gives -1 instead of an index
  // past the images.
  EXPECT_EQ(TNowPlayingHintHelper::ReleaseTypeImage(13), -1);
  // The form overhangs the given area by 2 pixels on the right and 10 at the bottom: 1920 - 400 +
  // 2 = 1522 and 1050 - 115 + 10 = 945.
  EXPECT_EQ(TNowPlayingToasterForm::PlaceIn(QRect(0, 0, 1920, 1050), QSize(400, 115)), QPoint(1522, 945));
}

TEST(DesktopAlert, FadesInHoversAndFadesOutToAClose)
{
  TNowPlayingToasterForm alert("Title", "Message", 179, 6);
  TLayeredForm &fade = *alert.LayeredForm();
  alert.show();
  int ticks = 0;
  // Ticks are called by hand, so nothing waits for a timer. The bound of 100 ends the loop if the
  // fade never finishes.
  while (fade.Fading() && ticks < 100) {
    fade.FadeTick();
    ++ticks;
  }
  // Steps of 10 reach 170 after 17 ticks, and the 18th stops at the target 179 instead of 180. The
  // way out mirrors it: 9 after 17 ticks, then 0.
  EXPECT_EQ(ticks, 18);
  EXPECT_EQ(fade.Alpha(), 179);
  EXPECT_TRUE(fade.DisplayTimer().isActive());
  EXPECT_EQ(fade.DisplayTimer().interval(), 6000);
  // Hovering jumps to full opacity in one tick and leaving returns to the alert's own 179, with no
  // steps between.
  fade.HoverTick(true);
  EXPECT_EQ(fade.Alpha(), 255);
  fade.HoverTick(false);
  EXPECT_EQ(fade.Alpha(), 179);

  // The display time ends: it fades out in steps of 10 and then closes.
  fade.DisplayTimeout();
  // The timeout just starts the fade. The window stays visible until the tick that reaches 0
  // closes it.
  EXPECT_TRUE(alert.isVisible());
  ticks = 0;
  while (fade.Fading() && ticks < 100) {
    fade.FadeTick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 18);
  EXPECT_EQ(fade.Alpha(), 0);
  EXPECT_FALSE(alert.isVisible());
}

TEST(DesktopAlert, AClickDuringTheFadeInFadesOutFastAndAnAlertAtZeroCloses)
{
  TNowPlayingToasterForm alert("Title", "Message", 179, 6);
  TLayeredForm &fade = *alert.LayeredForm();
  alert.show();
  for (int i = 0; i < 5; ++i)
    fade.FadeTick();
  EXPECT_EQ(fade.Alpha(), 50);
  fade.Clicked = true;
  alert.close();
  // The first close() is held back while there is something left to fade; the window goes with the
  // last tick. With Clicked set each tick takes 20 instead of 10.
  EXPECT_TRUE(alert.isVisible());
  int ticks = 0;
  while (fade.Fading() && ticks < 100) {
    fade.FadeTick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 3); // 50 -> 30 -> 10 -> 0
  EXPECT_FALSE(alert.isVisible());

  // Closed before any fade: nothing to fade, and it closes all the same.
  TNowPlayingToasterForm still("Title", "Message", 179, 6);
  still.show();
  still.LayeredForm()->SetAlpha(0);
  still.close();
  while (still.LayeredForm()->Fading())
    still.LayeredForm()->FadeTick();
  EXPECT_FALSE(still.isVisible());
}

// Transparency is kept as 0 to 255 but shown in percent, so 179 appears as 70 and 70 would be
// written back as 178. An untouched slider therefore has to leave the stored 179 alone. Halves go
// to the even neighbour: 178.5 gives 178, 25.5 gives 26.
TEST(DesktopAlert, TheSettingsDialogStoresOnlyWhatWasMoved)
{
  struct TCase
  {
    int Percent; // -1: untouched
    int Stored;
  } cases[] = {{-1, 179}, {70, 178}, {10, 26}, {100, 255}};
  for (const TCase &c : cases) {
    TRegLumora settings;
    settings.SetDesktopAlertTransparency(179);
    settings.SetDesktopAlertDuration(6);
    TDesktopAlertForm form;
    EXPECT_EQ(form.TransparencyTrackBar()->value(), 70);
    EXPECT_EQ(form.DurationTrackBar()->value(), 6);
    if (c.Percent >= 0) {
      // QSlider reports no change when it is set to the value it already has. For 70 the slider
      // goes to 71 first, so that it counts as moved.
      form.TransparencyTrackBar()->setValue(c.Percent == 70 ? 71 : c.Percent);
      form.TransparencyTrackBar()->setValue(c.Percent);
    }
    form.DurationTrackBar()->setValue(9);
    form.Save();
    EXPECT_EQ(TRegLumora().GetDesktopAlertTransparency(), c.Stored) << c.Percent;
    EXPECT_EQ(TRegLumora().GetDesktopAlertDuration(), 9);
  }
  TDesktopAlertForm form;
  form.show();
  form.Preview();
  ASSERT_TRUE(form.PreviewAlert());
  EXPECT_TRUE(form.PreviewAlert()->isVisible());
  form.grab().save(lumora::test::BinaryDir() + "/desktop-alert-settings.png");
}

} // namespace

namespace {

// A player that is current for as long as it lives; the destructor takes it out again, so no
// pointer to a dead local remains. File is its whole state: a name means playing, an empty one
// means not.
class TAlertPlayer : public TPlayerGuardView
{
public:
  TAlertPlayer() { InstallCurrentPlayer(this); }
  ~TAlertPlayer() override { InstallCurrentPlayer(nullptr); }
  QString GetFileName() const override { return File; }
  bool IsPlaying() const override { return !File.isEmpty(); }
  void Stop() override {}
  void SuspendPlayback() override {}
  void ResumePlayback(bool, const QString &) override {}
  bool IsSuspended() const override { return false; }
  QString File;
};

TEST(DesktopAlert, ThePlayingTrackIsShownInOneAlertAndStreamsInNone)
{
  TAlertPlayer player;
  TRegLumora().SetShowPlayerHintWindow(true);
  TRegLumora().SetDesktopAlertsWhenInactive(false);
  player.File = "http://radio.example/live";
  ShowNowPlayingDesktopAlert(false);
  EXPECT_FALSE(ShownDesktopAlert());
  player.File = "/music/a.mp3";
  ShowNowPlayingDesktopAlert(false);
  // QPointer turns null when the form is deleted. The check after the second alert needs that, as
  // the first may by then be either hidden or gone.
  QPointer<TNowPlayingToasterForm> first = ShownDesktopAlert();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isVisible());
  ShowNowPlayingDesktopAlert(true);
  ASSERT_TRUE(ShownDesktopAlert());
  EXPECT_NE(ShownDesktopAlert(), first.data());
  EXPECT_TRUE(!first || !first->isVisible());
  TRegLumora().SetShowPlayerHintWindow(false);
  // The alert still on display is dismissed first; otherwise the final check would find it and say
  // nothing about the switched-off setting.
  ShowDesktopAlert(nullptr);
  ShowNowPlayingDesktopAlert(false);
  EXPECT_FALSE(ShownDesktopAlert());
}

} // namespace

namespace {

// Takes the desktop's part on the bus. The class info gives the exported slots the interface name
// that callers address, and the slot's parameter types have to match the call's for Qt to deliver
// it.
class TFakeNotifications : public QObject
{
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
  QStringList Received;

public slots:
  uint Notify(const QString &, uint, const QString &, const QString &Summary, const QString &Body, const QStringList &,
              const QVariantMap &, int Timeout)
  {
    Received << Summary << Body << QString::number(Timeout);
    return 1;
  }
};

TEST(DesktopAlert, WhereWindowsCannotPlaceThemselvesTheDesktopShowsTheAlert)
{
  // A bus of the test's own keeps the alert away from the real desktop's notifications.
  lumora::test::TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  QDBusConnection server = QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "alert-notifications");
  TFakeNotifications notifications;
  ASSERT_TRUE(server.registerObject("/org/freedesktop/Notifications", &notifications, QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(server.registerService("org.freedesktop.Notifications"));
  ForceDesktopAlertNotifications(1);
  ShowDesktopAlert(new TNowPlayingToasterForm("Example Title Text", "Line one\rLine two", 179, 4));
  EXPECT_FALSE(ShownDesktopAlert());
  QElapsedTimer waited;
  waited.start();
  // The server lives in this same process, so the call can arrive only while events are handled.
  // The loop gives up after five seconds.
  while (notifications.Received.isEmpty() && waited.elapsed() < 5000)
    lumora::test::AwaitEvents();
  ForceDesktopAlertNotifications(-1);
  // The carriage return becomes a line feed, and the 4 seconds of display time become 4000
  // milliseconds.
  EXPECT_EQ(notifications.Received, QStringList({"Example Title Text", "Line one\nLine two", "4000"}));
  server.unregisterService("org.freedesktop.Notifications");
  QDBusConnection::disconnectFromBus("alert-notifications");
}

} // namespace

#include "DesktopAlertTest.moc"
