// The media keys and the tray icon's strokes: what each key and stroke runs, the dispatcher's
// repeat and busy guards, and the keys arriving over MPRIS from playerctl on the test's own bus.

#include "PrivateSessionBus.h"
#include "core/app/L2GlobalUnit.h"
#include "RecordingPlayerStart.h"
#include "RemoteClientProcess.h"

#include "core/app/LumoraSessionUnit.h"
#include "platform/hotkeys/MediaKeys.h"
#include "player/InternalPlayerFrameUnit.h"
#include "ui/controls/VXAGraphicSlider.h"
#include "shell/mainwindow/TrayAndHotKeysUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "EventWait.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QElapsedTimer>
#include <QThread>

using namespace lumora::test;

namespace mediakeystest {

// Tests playback controls at two depths. The first three tests give plain values to the gesture
// classifier, the key-to-action mapping and the press dispatcher, so they need neither a window
// nor real time. The two end-to-end tests reset the program state, install services and program,
// then start the main form around a recording player. There they append the name of each hooked
// action to a list as it triggers, send input through playerctl or the tray handlers, and compare
// that list and the player's state with what is expected.
TEST(TrayGestureTest, StrokesOnTheIconAreTransportCommands)
{
  // The rows sit on the limits: 40 pixels sideways is still Forward and 41 is NextTrack, while a
  // single pixel either way counts as a click. Where both distances are equal, as in {5, -5}, the
  // vertical one wins, and a negative y means upwards.
  const struct
  {
    QPoint Delta;
    TTrayGesture Expected;
  } cases[] = {
      {{41, 0}, TTrayGesture::NextTrack},  {{40, 0}, TTrayGesture::Forward},   {{-41, 3}, TTrayGesture::PreviousTrack},
      {{-2, 0}, TTrayGesture::Rewind},     {{2, 1}, TTrayGesture::Forward},    {{1, 0}, TTrayGesture::PlayPause},
      {{0, 0}, TTrayGesture::PlayPause},   {{0, 1}, TTrayGesture::PlayPause},  {{5, -5}, TTrayGesture::VolumeUp},
      {{-5, 5}, TTrayGesture::VolumeDown}, {{3, -30}, TTrayGesture::VolumeUp}, {{0, 2}, TTrayGesture::VolumeDown},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ClassifyTrayGesture(c.Delta), c.Expected) << c.Delta.x() << "," << c.Delta.y();
}

TEST(MediaKeyCommandTest, KeysRunTheirTransportActions)
{
  EXPECT_EQ(MediaKeyCommand(mkBrowserBack, false, false), "PreviousAction");
  EXPECT_EQ(MediaKeyCommand(mkPreviousTrack, true, false), "PreviousAction");
  EXPECT_EQ(MediaKeyCommand(mkBrowserForward, false, false), "NextAction");
  EXPECT_EQ(MediaKeyCommand(mkNextTrack, false, false), "NextAction");
  EXPECT_EQ(MediaKeyCommand(mkVolumeUp, false, false), "VolumeUpAction");
  EXPECT_EQ(MediaKeyCommand(mkVolumeDown, false, false), "VolumeDownAction");
  EXPECT_EQ(MediaKeyCommand(mkStop, true, false), "StopAction");
  EXPECT_EQ(MediaKeyCommand(mkPlayPause, true, false), "PauseAction");
  EXPECT_EQ(MediaKeyCommand(mkPlayPause, false, true), "PlayAction");
  // With both flags false there is nothing to pause or resume, so the key yields an empty name.
  // The first flag alone gives PauseAction, the second alone PlayAction.
  EXPECT_EQ(MediaKeyCommand(mkPlayPause, false, false), "");
  // A key code that is not a media key also yields an empty name, even during playback.
  EXPECT_EQ(MediaKeyCommand(65, true, false), "");
}

TEST(HotKeyDispatcherTest, RepeatsWithin250msAndPressesWhileBusyAreDroppedButNeverAStop)
{
  qint64 now = 1000;
  bool busy = false;
  QList<int> handled;
  // The clock and the busy check are passed in as callbacks reading the locals by reference, so
  // changing now or busy steers the dispatcher without sleeping.
  THotKeyDispatcher dispatcher([&](int Key) { handled << Key; }, [&] { return busy; }, [&] { return now; });
  EXPECT_TRUE(dispatcher.Press(mkNextTrack));
  now += 249;
  EXPECT_FALSE(dispatcher.Press(mkNextTrack));
  EXPECT_FALSE(dispatcher.Press(mkPlayPause)); // any key, not only the same one
  EXPECT_TRUE(dispatcher.Press(mkStop));       // but a Stop right after a Next stops
  // The clock goes from 1249 to 1499, exactly 250 ms after the Stop, and the press is accepted:
  // the limit itself lies outside the guard.
  now += 250;
  EXPECT_TRUE(dispatcher.Press(mkNextTrack));
  busy = true;
  now += 1000;
  EXPECT_FALSE(dispatcher.Press(mkPlayPause));
  EXPECT_TRUE(dispatcher.Press(mkStop)); // also while the program is busy
  busy = false;
  now += 1000;
  EXPECT_TRUE(dispatcher.Press(mkPlayPause)); // a dropped press does not start the wait
  EXPECT_EQ(handled, (QList<int>{mkNextTrack, mkStop, mkNextTrack, mkStop, mkPlayPause}));
}

TRemoteRun playerctl(const QStringList &Arguments)
{
  // The -p option restricts playerctl to this player name, so another player on the bus cannot
  // answer. The service it calls lives in this very process, so events have to be handled while
  // the command runs.
  return RunServing("playerctl", QStringList{"-p", "lumorastudio"} + Arguments);
}

TEST(MediaKeysEndToEndTest, PlayerctlDrivesTheRunningProgram)
{
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  StartWithRecordingPlayer([&](TLumoraMainForm &Form, TRecordingPlayer &Player) {
    // A failed ASSERT returns from this lambda only, not from the whole test.
    ASSERT_TRUE(Form.MediaKeys());
    ASSERT_TRUE(
        Form.MediaKeys()->Register(QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "media-keys-test")));
    QStringList ran;
    for (const char *name :
         {"NextAction", "PreviousAction", "StopAction", "PauseAction", "PlayAction", "VolumeUpAction"})
      QObject::connect(Form.ActionDataModule()->FindAction(QLatin1String(name)), &QAction::triggered,
                       [&ran, name] { ran << QLatin1String(name); });

    // The desktop's "next" key, as playerctl sends it.
    TRemoteRun run = playerctl({"next"});
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_EQ(ran, QStringList{"NextAction"});

    // Play/pause while stopped does nothing; while playing it pauses.
    QThread::msleep(260);
    ran.clear();
    Player.State = psStopped;
    EXPECT_EQ(playerctl({"play-pause"}).ExitCode, 0);
    EXPECT_TRUE(ran.isEmpty()) << ran.join(',').toStdString();
    QThread::msleep(260);
    Player.File = "/music/a.mp3";
    Player.setState(psPlaying);
    EXPECT_EQ(playerctl({"play-pause"}).ExitCode, 0);
    EXPECT_EQ(ran, QStringList{"PauseAction"});
    // The player's own state shows that the action took effect and was not merely triggered.
    EXPECT_EQ(Player.State, psPaused);

    // A volume the desktop sets is the level it asks for, out-of-range levels clamped, and the
    // strip's slider follows it.
    const struct
    {
      const char *Asked;
      // Levels run from 0 to 255 and are rounded: 0.9 * 255 = 229.5 becomes 230, and 0.1 * 255 =
      // 25.5 becomes 26.
      int Level;
    } levels[] = {{"0.9", 230}, {"0.1", 26}, {"1.5", 255}, {"0", 0}};
    for (const auto &level : levels) {
      ran.clear();
      // Starting each row from 100, which no row expects, keeps a level left by the previous row
      // from passing as a result.
      Player.Volume = 100;
      EXPECT_EQ(playerctl({"volume", QLatin1String(level.Asked)}).ExitCode, 0);
      // Setting a volume reaches the player directly and must not pass through VolumeUpAction.
      EXPECT_TRUE(ran.isEmpty()) << ran.join(',').toStdString();
      EXPECT_EQ(Player.Volume, level.Level) << level.Asked;
      ASSERT_TRUE(Form.PlayerPanel());
      EXPECT_EQ(Form.PlayerPanel()->VolumeSlider()->Position(), level.Level) << level.Asked;
    }

    // While the program is busy the keys are dropped.
    QThread::msleep(260);
    ran.clear();
    TLumoraSession::GetSession()->SetBusy(true);
    // The command still succeeds, as the sender is not told of the drop. EXPECT rather than ASSERT
    // lets a failure go on to the line that clears the busy flag.
    EXPECT_EQ(playerctl({"next"}).ExitCode, 0);
    TLumoraSession::GetSession()->SetBusy(false);
    EXPECT_TRUE(ran.isEmpty());
  });
}

TEST(TrayIconEndToEndTest, TheMenuTheStrokesAndMinimisingToTheTray)
{
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  StartWithRecordingPlayer([&](TLumoraMainForm &Form, TRecordingPlayer &Player) {
    ASSERT_TRUE(Form.Tray().TrayIcon());
    QStringList items;
    for (QAction *action : Form.Tray().TrayMenu()->actions())
      if (!action->isSeparator() && action->isVisible())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"Quick Browse", "Browse && Enqueue", "Artist Filter", "Quick Browse Options",
                                  "Previous", "Play", "Pause", "Stop", "Next", "Minimize",
                                  "Show Now Playing Desktop Alert", "Copy Now Playing Information", "Exit"}))
        << items.join('|').toStdString();
    // popup() returns at once, unlike exec(), so the test can go on to draw the open menu into a
    // picture.
    Form.Tray().TrayMenu()->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    Form.Tray().TrayMenu()->grab().save(BinaryDir() + "/tray-menu.png");
    Form.Tray().TrayMenu()->hide();

    QStringList ran;
    for (const char *name : {"NextAction", "ForwardAction", "PreviousAction", "PauseAction", "PlayAction",
                             "TrayVolumeUpAction", "TrayVolumeDownAction", "RewindAction"})
      if (QAction *action = Form.ActionDataModule()->FindAction(QLatin1String(name))) {
        // A disabled QAction does not emit triggered, so each one is enabled whatever the player's
        // state.
        action->setEnabled(true);
        QObject::connect(action, &QAction::triggered, [&ran, name] { ran << QLatin1String(name); });
      }
    const QPoint down(300, 300);
    const struct
    {
      QPoint Stroke;
      const char *Ran;
    } strokes[] = {{{41, 0}, "NextAction"},   {{40, 3}, "ForwardAction"},      {{-41, 0}, "PreviousAction"},
                   {{-2, 1}, "RewindAction"}, {{5, -5}, "TrayVolumeUpAction"}, {{0, 7}, "TrayVolumeDownAction"},
                   {{1, 0}, "PlayAction"}};
    for (const auto &c : strokes) {
      ran.clear();
      Form.Tray().TrayIconClick(down);
      // Calling the timer's handler by hand ends the double-click wait at a chosen point. The
      // stroke is the distance from the press, so {41, 0} is released at (341, 300).
      Form.Tray().TrayClickTimerTimer(down + c.Stroke);
      EXPECT_EQ(ran, QStringList{QLatin1String(c.Ran)}) << c.Stroke.x() << "," << c.Stroke.y();
    }
    // A click without a stroke pauses the playing track once the double-click wait is over.
    ran.clear();
    Player.File = "/music/a.mp3";
    Player.setState(psPlaying);
    // Pressing where the pointer already is makes the stroke zero when the real timer fires, as
    // long as the pointer stays put.
    Form.Tray().TrayIconClick(QCursor::pos());
    EXPECT_TRUE(Form.Tray().TrayClickTimer().isActive());
    // However late a busy machine lets the wait end.
    QElapsedTimer waited;
    waited.start();
    while (Form.Tray().TrayClickTimer().isActive() && waited.elapsed() < 20000)
      lumora::test::AwaitEvents();
    EXPECT_FALSE(Form.Tray().TrayClickTimer().isActive());
    EXPECT_EQ(ran, QStringList{"PauseAction"});

    // Minimised with the tray icon only, the window leaves the taskbar; a double click brings it back.
    L2Global()->Settings().SetSystrayModeMinimized(1);
    Form.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form.Minimized());
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(Form.Tray().TrayIcon()->isVisible());
    // The item is found by object name because its text switches between Minimize and Restore. If
    // it is missing, the empty string fails the comparison.
    const auto minimizeItem = [&Form]() -> QString {
      for (QAction *action : Form.Tray().TrayMenu()->actions())
        if (action->objectName() == QLatin1String("MinimizeRestoreItem"))
          return action->text();
      return {};
    };
    EXPECT_EQ(minimizeItem(), "Restore");
    ran.clear();
    // A double click begins with an ordinary click, which starts the wait. Running the timer
    // handler afterwards checks that the double click has cancelled that pending click, so
    // playback is left alone.
    Form.Tray().TrayIconClick(down);
    Form.Tray().TrayIconDblClick();
    Form.Tray().TrayClickTimerTimer(down);
    EXPECT_TRUE(ran.isEmpty()) << ran.join(',').toStdString();
    EXPECT_FALSE(Form.Minimized());
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(minimizeItem(), "Minimize");

    // With the taskbar button only, the tray icon is hidden.
    L2Global()->Settings().SetSystrayMode(0);
    // The changed setting is applied to the icon explicitly, after the window has been restored.
    Form.Tray().ApplyTrayMode();
    EXPECT_FALSE(Form.Tray().TrayIcon()->isVisible());
  });
}

} // namespace mediakeystest
