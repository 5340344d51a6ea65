// The program's own chords: what Shift+Win and Alt+Shift+Win with a digit or an arrow do, and the
// chords grabbed on a real X server (Xvfb) reaching the running program when xdotool presses them.

#include "PrivateSessionBus.h"
#include "RecordingPlayerStart.h"
#include "RemoteClientProcess.h"

#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "platform/hotkeys/MediaKeys.h"
#include "platform/hotkeys/X11HotKeys.h"
#include "shell/mainwindow/TrayAndHotKeysUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "EventWait.h"

#include <QAction>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

using namespace lumora::test;

namespace hotkeychordstest {

TEST(HotKeyChordTest, DigitsRateAndArrowsWind)
{
  const struct
  {
    int Key;
    int Rating;
  } ratings[] = {{hkShiftWin5, 10},   {hkShiftWin4, 8},     {hkShiftWin3, 6},       {hkShiftWin2, 4},
                 {hkShiftWin1, 2},    {hkAltShiftWin5, 9},  {hkAltShiftWin4, 7},    {hkAltShiftWin3, 5},
                 {hkAltShiftWin2, 3}, {hkAltShiftWin1, 1},  {hkShiftWin + '6', -1}, {hkShiftWin + '0', -1},
                 {0x400 + '5', -1},   {hkShiftWinLeft, -1}, {mkNextTrack, -1}};
  for (const auto &c : ratings)
    EXPECT_EQ(HotKeyRating(c.Key), c.Rating) << std::hex << c.Key;
  EXPECT_EQ(MediaKeyCommand(hkShiftWinLeft, true, false), "RewindAction");
  EXPECT_EQ(MediaKeyCommand(hkShiftWinRight, true, false), "ForwardAction");
  EXPECT_EQ(MediaKeyCommand(hkShiftWin5, true, false), "");
  EXPECT_EQ(ProgramHotKeyChords().size(), 12);
}

// A virtual X server of the test's own; its display number as Xvfb reports it.
struct TVirtualDisplay
{
  TVirtualDisplay()
  {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
      return;
    Server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
    QByteArray number;
    while (!number.contains('\n') && Server.waitForReadyRead(10000))
      number += Server.readAllStandardOutput();
    if (number.trimmed().isEmpty())
      return;
    Name = ":" + QString::fromLatin1(number.trimmed());
  }
  ~TVirtualDisplay()
  {
    Server.terminate();
    Server.waitForFinished(5000);
  }
  // xdotool key on this display.
  int Press(const QString &Chord)
  {
    const QByteArray previous = qgetenv("DISPLAY");
    qputenv("DISPLAY", Name.toLocal8Bit());
    const TRemoteRun run = RunServing("xdotool", {"key", Chord});
    qputenv("DISPLAY", previous);
    // The program drops a second press within 250 ms of the one it handled: the press is handled
    // while events are processed here, and the next one comes well after it, also on a busy machine.
    QElapsedTimer handled;
    handled.start();
    while (handled.elapsed() < 450)
      lumora::test::AwaitEvents();
    return run.ExitCode;
  }
  QProcess Server;
  QString Name;
};

TEST(HotKeyChordsEndToEndTest, ChordsPressedOnTheDisplayRateAndWindThePlayingTrack)
{
  TVirtualDisplay display;
  if (display.Name.isEmpty())
    GTEST_SKIP() << "Xvfb or xdotool is not installed";
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  QList<int> rated;
  TMainWindowTray::SetPlayerPanelRating([&rated](int Rating) { rated << Rating; });
  StartWithRecordingPlayer([&](TLumoraMainForm &Form, TRecordingPlayer &Player) {
    ASSERT_TRUE(Form.X11HotKeys());
    ASSERT_TRUE(Form.X11HotKeys()->Register(ProgramHotKeyChords(), display.Name));
    EXPECT_EQ(Form.X11HotKeys()->Grabbed(), ProgramHotKeyChords());
    for (const char *name : {"ForwardAction", "RewindAction"})
      Form.ActionDataModule()->FindAction(QLatin1String(name))->setEnabled(true);
    const QString file = MakeTempDir("chords") + "/playing.mp3";
    QFile(file).open(QIODevice::WriteOnly);
    Player.File = file;
    Player.Length = 200;
    Player.Position = 60;
    Player.setState(psPlaying);

    EXPECT_EQ(display.Press("shift+super+Right"), 0);
    EXPECT_EQ(Player.Position, 65);
    EXPECT_EQ(display.Press("shift+super+Left"), 0);
    EXPECT_EQ(Player.Position, 60);
    EXPECT_EQ(display.Press("shift+super+5"), 0);
    EXPECT_EQ(display.Press("alt+shift+super+1"), 0);
    // Num Lock on does not stop a chord.
    EXPECT_EQ(display.Press("Num_Lock"), 0);
    EXPECT_EQ(display.Press("shift+super+3"), 0);
    EXPECT_EQ(display.Press("Num_Lock"), 0);
    EXPECT_EQ(rated, (QList<int>{10, 1, 6}));
    // The chord without Shift is not the program's.
    EXPECT_EQ(display.Press("super+Right"), 0);
    EXPECT_EQ(Player.Position, 60);

    // Without the playing file nothing is rated.
    QFile::remove(file);
    EXPECT_EQ(display.Press("shift+super+4"), 0);
    EXPECT_EQ(rated.size(), 3);

    // Given up, the chords are the desktop's again.
    Form.X11HotKeys()->Unregister();
    EXPECT_TRUE(Form.X11HotKeys()->Grabbed().isEmpty());
  });
  TMainWindowTray::SetPlayerPanelRating({});
}

// The options dialog's "Use Hotkeys": re-applying the settings gives the media keys and the chords
// back to the desktop when it is off and takes them again when it is on.
TEST(HotKeyChordsEndToEndTest, ReapplyingSettingsAddsAndRemovesTheKeys)
{
  TVirtualDisplay display;
  if (display.Name.isEmpty())
    GTEST_SKIP() << "Xvfb or xdotool is not installed";
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  StartWithRecordingPlayer([&](TLumoraMainForm &Form, TRecordingPlayer &Player) {
    QDBusConnection connection = QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "reapply-test");
    ASSERT_TRUE(Form.MediaKeys()->Register(connection));
    ASSERT_TRUE(Form.X11HotKeys()->Register(ProgramHotKeyChords(), display.Name));
    Form.ActionDataModule()->FindAction("ForwardAction")->setEnabled(true);
    QStringList ran;
    QObject::connect(Form.ActionDataModule()->FindAction("NextAction"), &QAction::triggered,
                     [&ran] { ran << "NextAction"; });
    Player.File = "/music/playing.mp3";
    Player.Length = 200;
    Player.Position = 60;
    Player.setState(psPlaying);
    const auto playerctlNext = [] {
      const int code = RunServing("playerctl", {"-p", "lumorastudio", "next"}).ExitCode;
      QThread::msleep(260);
      return code;
    };
    const auto nameOnBus = [&connection] {
      return connection.interface()->isServiceRegistered(QLatin1String(TMprisMediaKeys::kServiceName)).value();
    };

    L2Global()->Settings().SetUseHotkeys(false);
    NotifyLumoraEvent<TLumoraApplicationEventManager>(24, -1, nullptr);
    EXPECT_FALSE(Form.MediaKeys()->Registered());
    EXPECT_FALSE(nameOnBus());
    EXPECT_TRUE(Form.X11HotKeys()->Grabbed().isEmpty());
    EXPECT_NE(playerctlNext(), 0);
    EXPECT_EQ(display.Press("shift+super+Right"), 0);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(Player.Position, 60);

    // Switched on again, on the same bus and display as before.
    L2Global()->Settings().SetUseHotkeys(true);
    NotifyLumoraEvent<TLumoraApplicationEventManager>(24, -1, nullptr);
    EXPECT_TRUE(Form.MediaKeys()->Registered());
    EXPECT_TRUE(nameOnBus());
    EXPECT_EQ(Form.X11HotKeys()->Grabbed(), ProgramHotKeyChords());
    EXPECT_EQ(display.Press("shift+super+Right"), 0);
    EXPECT_EQ(Player.Position, 65);
    EXPECT_EQ(playerctlNext(), 0);
    EXPECT_EQ(ran, QStringList{"NextAction"});

    // Re-applying while on keeps one registration: the name is still ours.
    NotifyLumoraEvent<TLumoraApplicationEventManager>(24, -1, nullptr);
    EXPECT_TRUE(nameOnBus());
    Form.MediaKeys()->Unregister();
    Form.X11HotKeys()->Unregister();
  });
}

} // namespace hotkeychordstest
