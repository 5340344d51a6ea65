// The desktop's AutoPlay actions: the three desktop entries, a request handed to a ready or a
// starting main window, a start for a request that is replayed by the start-up timer, and a
// second copy started for a request that the running copy acts on at once.

#include "EventRecorder.h"
#include "JobActionsTestSupport.h"

#include "core/events/LumoraEventManagersUnit.h"
#include "shell/AutoPlayUnit.h"

#include <QProcess>

using namespace lumora::test;

namespace autoplaytest {

TEST(AutoPlayTest, TheDesktopEntriesAreValidAndStartTheProgramForTheirRequest)
{
  const struct
  {
    const char *File;
    const char *Switch;
    const char *Types;
  } entries[] = {
      {"lumorastudio-autoplay-play.desktop", "--autoplay-play %u", "x-content/audio-cdda;x-content/audio-player;"},
      {"lumorastudio-autoplay-add.desktop", "--autoplay-add %u", "x-content/audio-player;"},
      {"lumorastudio-autoplay-rip.desktop", "--autoplay-rip %u", "x-content/audio-cdda;"},
  };
  for (const auto &entry : entries) {
    const QString file = SourceDir() + "/resources/autoplay/" + entry.File;
    QByteArray out, err;
    EXPECT_EQ(RunProgram("desktop-file-validate", {file}, &out, &err), 0)
        << entry.File << out.constData() << err.constData();
    const QString text = QString::fromUtf8(ReadFile(file));
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=lumorastudio ") + entry.Switch)) << entry.File;
    EXPECT_TRUE(text.contains(QStringLiteral("MimeType=") + entry.Types)) << entry.File;
  }
  QString kind;
  QStringList names;
  EXPECT_TRUE(ParseAutoPlayArguments({"lumorastudio", "-no_splash_fade", "--autoplay-add", "/media/a", "/media/b"},
                                     kind, names));
  EXPECT_EQ(kind, "add");
  EXPECT_EQ(names, QStringList({"/media/a", "/media/b"}));
  EXPECT_TRUE(ParseAutoPlayArguments({"lumorastudio", "--AutoPlay-Rip", "/dev/sr0", "--other"}, kind, names));
  EXPECT_EQ(kind, "rip");
  EXPECT_EQ(names, QStringList({"/dev/sr0"}));
  EXPECT_FALSE(ParseAutoPlayArguments({"lumorastudio", "--autoplay-format", "/"}, kind, names));
  EXPECT_FALSE(ParseAutoPlayArguments({"--autoplay-play"}, kind, names)) << "the program's name is not a switch";
}

TEST(AutoPlayTest, ARequestReachesAReadyWindowAtOnceAndAStartingOneThroughTheSession)
{
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  Start([](TLumoraMainForm &) {
    TLumoraSession &session = *TLumoraSession::GetSession();
    TRecording<TLumoraApplicationEventManager> events;
    const struct
    {
      const char *Kind;
      QStringList Names;
      bool Ready;
      int Event; // 0: none
      const char *Stored;
    } cases[] = {
        {"play", {"/media/disc", "/media/other"}, true, 4, ""},
        {"add", {"file:///media/player%20one"}, true, 5, ""},
        {"rip", {"/dev/sr0"}, true, 6, ""},
        {"add", {}, true, 0, ""},
        {"add", {"  "}, false, 0, ""},
        {"format", {"/media/disc"}, true, 0, ""},
        {"play", {"/media/a", "/media/b"}, false, 0, "/media/a\n/media/b"},
    };
    for (const auto &c : cases) {
      events.Events.clear();
      session.SetStartupFileList(QString());
      session.SetPlayMusicRequest(false);
      session.SetMainFormActivated(c.Ready);
      TLMMAutoPlayHandler::Drop(QLatin1String(c.Kind), c.Names);
      QList<int> requests;
      for (const auto &event : events.Events)
        if (event.Code >= 4 && event.Code <= 6)
          requests << event.Code;
      EXPECT_EQ(requests, c.Event ? QList<int>{c.Event} : QList<int>{}) << c.Kind;
      EXPECT_EQ(session.StartupFileList(), QLatin1String(c.Stored)) << c.Kind;
    }
    EXPECT_TRUE(session.PlayMusicRequest());
    session.SetPlayMusicRequest(false);
    session.SetStartupFileList(QString());
    session.SetMainFormActivated(true);
    // The name handed on is the path of the medium, whatever the desktop handed over.
    events.Events.clear();
    TLMMAutoPlayHandler::Drop("add", {"file:///media/player%20one"});
    ASSERT_TRUE(events.Find(5));
    EXPECT_EQ(events.Find(5)->Value.toString(), "/media/player one");
  });
}

TEST(AutoPlayTest, AStartForARipRequestReplaysItOnceInsteadOfTheStartWindows)
{
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  Start(
      [](TLumoraMainForm &Form) {
        TLumoraSession &session = *TLumoraSession::GetSession();
        EXPECT_TRUE(session.RipAudioCDRequest());
        EXPECT_EQ(session.StartupFileList(), "/media/cd");
        int windows = 0;
        TLumoraMainForm::SetStartupWindows({[&] { ++windows; }, [&] { ++windows; }, [&] { ++windows; }});
        TRecording<TLumoraApplicationEventManager> events;
        Form.QuickGuideTimerTimer();
        ASSERT_TRUE(events.Find(6));
        EXPECT_EQ(events.Find(6)->Value.toString(), "/media/cd");
        EXPECT_EQ(session.RipAudioCDPath(), "/media/cd");
        EXPECT_EQ(windows, 0) << "no tips, update check or wizard";
        EXPECT_FALSE(session.RipAudioCDRequest());
        TLumoraMainForm::SetStartupWindows({[] {}, [] {}, [] {}});
      },
      {}, {"lumorastudio", "--autoplay-rip", "/media/cd"});
}

TEST(AutoPlayTest, ASecondCopyStartedToAddAFolderHandsItToTheRunningCopy)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("autoplay-add");
  const QString root = scratch + "/player";
  QJsonArray tracks;
  for (int i = 1; i <= 3; ++i)
    tracks.append(QJsonArray{root + QStringLiteral("/Music/%1.mp3").arg(i), "Ivy Marsh", "Night Trains",
                             QStringLiteral("Platform %1").arg(i), QString::number(i)});
  MakeTaggedFiles(tracks);
  TLumoraMainForm::SetQuestion([](const QString &, TMsgDlgButtons, const QString &) { return int(mrYes); });
  Start([&](TLumoraMainForm &Form) {
    TRecording<TLumoraApplicationEventManager> events;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(BinaryDir() + "/bin/lumorastudio", {"--autoplay-add", root});
    ASSERT_TRUE(second.waitForStarted(5000));
    EXPECT_TRUE(WaitUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return events.Find(5) != nullptr; }, 10000));
    ASSERT_TRUE(events.Find(5));
    EXPECT_EQ(events.Find(5)->Value.toString(), root);
    EXPECT_TRUE(WaitUntil([&] { return Sqlite(collection, "SELECT COUNT(*) FROM tblDetail") == "3"; }, 60000));
    Form.grab().save(BinaryDir() + "/autoplay-added.png");
    EXPECT_TRUE(Form.close());
  });
  TLumoraMainForm::SetQuestion({});
}

} // namespace autoplaytest
