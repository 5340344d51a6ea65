// The real program as other programs meet it: started offscreen on the test's own session bus with
// an AutoPlay request, then steered over every channel it offers (a second copy handing over its
// request, the companion socket, the automation object, the MPRIS media keys) and ended by SIGTERM,
// which saves the queue and the window without a question.

#include "CollectionTestSupport.h"
#include "PrivateSessionBus.h"
#include "RemoteClientProcess.h"

#include "shell/services/LumoraControllerUnit.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

using namespace lumora::test;

namespace programchannelsendtoendtest {

bool waitFor(const std::function<bool()> &Done, int Milliseconds)
{
  QDeadlineTimer deadline(Milliseconds);
  while (!deadline.hasExpired()) {
    if (Done())
      return true;
    QThread::msleep(100);
  }
  return Done();
}

QString ask(const QStringList &Arguments)
{
  const TRemoteRun run = RunRemoteClient(Arguments);
  EXPECT_EQ(run.ExitCode, 0) << Arguments.join(' ').toStdString();
  return run.Output.trimmed();
}

TRemoteRun gdbusCall(const QString &Method, const QStringList &Arguments)
{
  return RunServing("gdbus", QStringList{"call", "--session", "--dest", TLumoraController::kServiceName,
                                         "--object-path", TLumoraController::kObjectPath, "--method",
                                         "com.tessolvane.Lumorastudio.ILumoraController." + Method} +
                                 Arguments);
}

// The number of tracks in the program's collection, once it has one.
int trackCount()
{
  const QString collection = TRegLumora().GetRecentDatabase();
  if (collection.isEmpty() || !QFile::exists(collection))
    return -1;
  QByteArray out;
  if (RunProgram("sqlite3", {"-cmd", ".timeout 10000", collection, "SELECT COUNT(*) FROM tblDetail"}, &out) != 0)
    return -1;
  return QString::fromUtf8(out).trimmed().toInt();
}

TEST(ProgramChannelsEndToEndTest, TheRunningProgramAnswersEveryChannelAndSavesOnSigterm)
{
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  ResetProgramState();
  InstallProgram();
  const QString scratch = MakeTempDir("channels");
  const QString firstFolder = scratch + "/first";
  const QString secondFolder = scratch + "/second";
  const QString queued = secondFolder + "/Dusk/3.mp3";
  QJsonArray tracks;
  for (int i = 1; i <= 2; ++i)
    tracks.append(QJsonArray{firstFolder + QStringLiteral("/Dawn/%1.mp3").arg(i), "Ivy Marsh", "Dawn",
                             QStringLiteral("Morning %1").arg(i), QString::number(i)});
  tracks.append(QJsonArray{queued, "Ivy Marsh", "Dusk", "Evening", "3"});
  MakeTaggedFiles(tracks);

  QProcess program;
  ASSERT_TRUE(StartProgramOffscreen(program, {"-NO_SPLASH_FADE", "--autoplay-add", firstFolder}));
  const auto stopProgram = qScopeGuard([&program] {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(5000);
    }
  });

  // AutoPlay: the request is replayed once the window is ready, and the folder's tracks are added.
  ASSERT_TRUE(waitFor([] { return trackCount() == 2; }, 120000)) << JournalTexts().join('\n').toStdString();

  // A second copy hands its AutoPlay request to the running one and ends.
  QProcess second;
  ASSERT_TRUE(StartProgramOffscreen(second, {"--autoplay-add", secondFolder}));
  EXPECT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(waitFor([] { return trackCount() == 3; }, 60000));
  EXPECT_EQ(program.state(), QProcess::Running);

  // The companion socket: the window is ready, a file goes into the queue, the volume is set.
  EXPECT_EQ(ask({"120"}), "1");
  ask({"803", "0", queued});
  EXPECT_EQ(ask({"117"}), "1");
  ask({"108", "50"});
  EXPECT_EQ(ask({"109"}), "50");

  // The automation object on the session bus.
  const TRemoteRun search = gdbusCall("Search", {"Ivy", "0"});
  EXPECT_EQ(search.ExitCode, 0);
  EXPECT_EQ(search.Output.trimmed(), "('<xml><result><item name=\"none\"/></result></xml>',)");
  EXPECT_EQ(gdbusCall("ShowArtist", {"Ivy Marsh"}).ExitCode, 0);

  // The media keys: the desktop raises the volume through MPRIS, the companion hears it.
  const TRemoteRun status = RunServing("playerctl", {"-p", "lumorastudio", "status"});
  EXPECT_EQ(status.ExitCode, 0);
  EXPECT_EQ(status.Output.trimmed(), "Stopped");
  EXPECT_EQ(RunServing("playerctl", {"-p", "lumorastudio", "volume", "0.9"}).ExitCode, 0);
  EXPECT_TRUE(waitFor([] { return ask({"109"}).toInt() > 50; }, 5000)) << ask({"109"}).toStdString();

  // SIGTERM: the program ends by itself and has saved the queue, the window and the view.
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(30000)) << "SIGTERM did not end the program:\n" << ThreadStacks(program);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  // Its own end as well: the web views go with the window, and nothing stops the program on the way.
  EXPECT_EQ(program.exitCode(), 0);
  const QString recent = QString::fromLatin1(ReadFile(TRegLumora::GetUserDataFolder() + "recent.xml"));
  EXPECT_TRUE(recent.contains(queued)) << recent.toStdString();
  TRegLumora settings;
  EXPECT_FALSE(settings.GetWindowOptions().isEmpty());
  EXPECT_EQ(settings.GetLastView(), 5);
}

} // namespace programchannelsendtoendtest
