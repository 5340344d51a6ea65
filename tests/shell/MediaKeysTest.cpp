// The media keys and the tray icon's strokes: what each key and stroke runs, the dispatcher's
// repeat and busy guards, and the keys arriving over MPRIS from playerctl on the test's own bus.

#include "PrivateSessionBus.h"
#include "RecordingPlayerStart.h"
#include "RemoteClientProcess.h"

#include "core/LumoraSessionUnit.h"
#include "platform/hotkeys/MediaKeys.h"
#include "shell/TrayAndHotKeysUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QAction>
#include <QThread>

using namespace lumora::test;

namespace mediakeystest {

TEST(TrayGestureTest, StrokesOnTheIconAreTransportCommands)
{
  const struct
  {
    QPoint Delta;
    TTrayGesture Expected;
  } cases[] = {
    {{41, 0}, TTrayGesture::NextTrack},     {{40, 0}, TTrayGesture::Forward},
    {{-41, 3}, TTrayGesture::PreviousTrack}, {{-2, 0}, TTrayGesture::Rewind},
    {{2, 1}, TTrayGesture::Forward},         {{1, 0}, TTrayGesture::PlayPause},
    {{0, 0}, TTrayGesture::PlayPause},       {{0, 1}, TTrayGesture::PlayPause},
    {{5, -5}, TTrayGesture::VolumeUp},       {{-5, 5}, TTrayGesture::VolumeDown},
    {{3, -30}, TTrayGesture::VolumeUp},      {{0, 2}, TTrayGesture::VolumeDown},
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
  EXPECT_EQ(MediaKeyCommand(mkPlayPause, false, false), "");
  EXPECT_EQ(MediaKeyCommand(65, true, false), "");
}

TEST(HotKeyDispatcherTest, RepeatsWithin250msAndPressesWhileBusyAreDropped)
{
  qint64 now = 1000;
  bool busy = false;
  QList<int> handled;
  THotKeyDispatcher dispatcher([&](int Key) { handled << Key; }, [&] { return busy; }, [&] { return now; });
  EXPECT_TRUE(dispatcher.Press(mkNextTrack));
  now += 249;
  EXPECT_FALSE(dispatcher.Press(mkNextTrack));
  EXPECT_FALSE(dispatcher.Press(mkStop)); // any key, not only the same one
  now += 1;
  EXPECT_TRUE(dispatcher.Press(mkNextTrack));
  busy = true;
  now += 1000;
  EXPECT_FALSE(dispatcher.Press(mkStop));
  busy = false;
  EXPECT_TRUE(dispatcher.Press(mkStop)); // a dropped press does not start the wait
  EXPECT_EQ(handled, (QList<int>{mkNextTrack, mkNextTrack, mkStop}));
}

TRemoteRun playerctl(const QStringList &Arguments)
{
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
    ASSERT_TRUE(Form.MediaKeys());
    ASSERT_TRUE(Form.MediaKeys()->Register(QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "media-keys-test")));
    QStringList ran;
    for (const char *name : {"NextAction", "PreviousAction", "StopAction", "PauseAction", "PlayAction", "VolumeUpAction"})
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
    EXPECT_EQ(Player.State, psPaused);

    // A volume set by the desktop is one step up.
    QThread::msleep(260);
    ran.clear();
    Player.Volume = 100;
    EXPECT_EQ(playerctl({"volume", "0.9"}).ExitCode, 0);
    EXPECT_EQ(ran, QStringList{"VolumeUpAction"});
    EXPECT_GT(Player.Volume, 100);

    // While the program is busy the keys are dropped.
    QThread::msleep(260);
    ran.clear();
    TLumoraSession::GetSession()->SetBusy(true);
    EXPECT_EQ(playerctl({"next"}).ExitCode, 0);
    TLumoraSession::GetSession()->SetBusy(false);
    EXPECT_TRUE(ran.isEmpty());
  });
}

} // namespace mediakeystest
