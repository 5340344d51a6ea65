/*
 * Streams a playing tone from TBassPlayer to a real icecast2 process on the local machine and asks
 * that server's status page what arrived. TIcecast starts the server in its constructor and ends
 * it in its destructor, while the fixture supplies the settings and a password vault in memory. A
 * test first needs a running server, then stores its port and password in the settings, and only
 * then starts the player. Playback follows a virtual clock that the test moves on, with short real
 * pauses in which the server can do its work.
 */
#include "PlayerTestSupport.h"
#include "TestEnvironment.h"

#include "core/seams/CoreSeams.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/PasswordVaultUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/engine/PlayerClockUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <map>

using namespace player_test;

namespace {

// Keeps passwords in a map for the length of a test, so that the passwords used here stay out of a
// lasting store.
class TMemoryVault : public TPasswordVault
{
public:
  TResult Read(const QString &Name, QString &Password) override
  {
    auto it = FValues.find(Name);
    // For an unknown name the caller's Password stays as it was; the result alone tells that
    // nothing was found.
    if (it == FValues.end())
      return TResult::NotFound;
    Password = it->second;
    return TResult::Ok;
  }
  TResult Write(const QString &Name, const QString &Password) override
  {
    FValues[Name] = Password;
    return TResult::Ok;
  }
  TResult Remove(const QString &Name) override
  {
    // Erasing a name that is not in the map does nothing, so removing twice also gives Ok.
    FValues.erase(Name);
    return TResult::Ok;
  }

private:
  std::map<QString, QString> FValues;
};

// A local icecast2 on a port of its own, with the configuration this test writes; stopped with the
// test.
class TIcecast
{
public:
  TIcecast()
  {
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe has to close before icecast2 starts,
    // because the server binds the same number.
    probe.listen(QHostAddress::LocalHost, 0);
    Port = probe.serverPort();
    probe.close();
    // Run as root, icecast2 gives up root for nobody, who must reach its logs: the test's own
    // folders are private, so this one lies directly below /tmp.
    static int counter = 0;
    // The process id separates test programs that run at the same time, the counter several
    // servers within one program.
    FFolder = QStringLiteral("/tmp/lumora-icecast-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    QDir().mkpath(FFolder);
    // Qt's permission flags use one hexadecimal digit each for owner, user, group and others, so
    // this is hexadecimal 0x7777 and not an octal mode: read, write and execute for everybody.
    QFile::setPermissions(FFolder, QFileDevice::Permissions(0x7777));
    const QString config = FFolder + "/icecast.xml";
    lumora::test::WriteFile(
        config,
        QStringLiteral(
            "<icecast><limits><clients>10</clients><sources>2</sources><source-timeout>10</source-timeout></limits>"
            "<authentication><source-password>secret</source-password><admin-user>admin</admin-user>"
            "<admin-password>adminpw</admin-password></authentication><hostname>127.0.0.1</hostname>"
            "<listen-socket><port>%1</port><bind-address>127.0.0.1</bind-address></listen-socket>"
            "<fileserve>1</fileserve><paths><basedir>/usr/share/icecast2</basedir><logdir>%2</logdir>"
            "<webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot></paths>"
            "<logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>3</loglevel>"
            "</logging><security><chroot>0</chroot><changeowner><user>nobody</user><group>nogroup</group>"
            "</changeowner></security></icecast>")
            .arg(Port)
            .arg(FFolder)
            .toUtf8());
    FProcess.start("icecast2", {"-c", config});
    // Up to twenty seconds on a busy machine; a server that ended does not come.
    for (int i = 0; i < 400 && Status().isEmpty(); ++i)
      if (FProcess.waitForFinished(50))
        break;
  }
  ~TIcecast()
  {
    // The wait lets the process end before its folder is removed; otherwise it could still be
    // writing its logs there.
    FProcess.kill();
    FProcess.waitForFinished(5000);
    QDir(FFolder).removeRecursively();
  }

  // The server's status, empty while it does not answer.
  QJsonObject Status() const
  {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, Port);
    if (!socket.waitForConnected(1000))
      return {};
    // With HTTP/1.0 and no keep-alive the server closes the connection after its reply. That ends
    // the read loop below early, instead of after a full second of silence.
    socket.write("GET /status-json.xsl HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray reply;
    while (socket.waitForReadyRead(1000))
      reply += socket.readAll();
    const int body = reply.indexOf("\r\n\r\n");
    // The JSON starts four bytes after the start of the blank line that ends the headers. A reply
    // without that line, or with broken JSON, gives an empty object, which callers take as no
    // answer.
    return body < 0 ? QJsonObject() : QJsonDocument::fromJson(reply.mid(body + 4)).object()["icestats"].toObject();
  }
  // The source on the mount, empty when there is none.
  QJsonObject Source(const QString &Mount) const
  {
    const QJsonValue sources = Status()["source"];
    // Icecast reports a single source as an object and several as an array. Wrapping the single
    // one lets one loop serve both; with no source the wrapped value turns into an empty object,
    // whose empty listenurl does not end with the mount.
    const QJsonArray list = sources.isArray() ? sources.toArray() : QJsonArray{sources};
    for (const QJsonValue &source : list)
      if (source.toObject()["listenurl"].toString().endsWith(Mount))
        return source.toObject();
    return {};
  }

  // What the server said, for a start that failed.
  std::string Why()
  {
    QFile log(FFolder + "/error.log");
    const QByteArray said = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    // The last three texts go in through one arg call. Qt does not search inserted text for place
    // markers within a call, so a percent sign and digit in the server's error output or log stay
    // as they are.
    return QStringLiteral("icecast2 did not start on port %1 (%2): %3\n%4")
        .arg(Port)
        .arg(FProcess.state() == QProcess::NotRunning ? QStringLiteral("ended with %1").arg(FProcess.exitCode())
                                                      : QStringLiteral("still running"),
             QString::fromUtf8(FProcess.readAllStandardError()), QString::fromUtf8(said))
        .toStdString();
  }

  int Port = 0;

private:
  QString FFolder;
  QProcess FProcess;
};

class ShoutcastSourceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    CreateL2Global({"lumorastudio"});
    // Installed before a test stores its password, and taken out again in TearDown before the
    // globals are freed.
    InstallPasswordVault(std::make_shared<TMemoryVault>());
    TRegLumora &settings = L2Global()->Settings();
    settings.SetBASSLoadSHOUTCast(true);
    settings.SetSHOUTcastServer("127.0.0.1");
    settings.SetSHOUTcastMount("/lumora");
  }
  void TearDown() override
  {
    InstallPasswordVault(nullptr);
    FreeL2Global();
  }

  // The player and its audio output keep using Clock, so it must outlive the returned player. The
  // tests declare the clock first, which makes it go last. GStreamer's fakesink discards the
  // sound, so no audio device is needed.
  std::unique_ptr<TBassPlayer> PlayTone(TVirtualPlayerClock &Clock)
  {
    auto player = std::make_unique<TBassPlayer>(&Clock, std::make_unique<TGstAudioOutput>(Clock, "fakesink", 500));
    player->Initialize(nullptr);
    player->StartPlugin();
    player->Play(ToneFile("a440-20-quiet", 440, 0.25, 20));
    return player;
  }

  // Polls up to 200 times, moving the clock by 50 and sleeping 10 ms in between: at most 10000 on
  // the clock and about two seconds of sleep, plus the time the condition itself takes. The last
  // check after the loop counts what the final step brought about.
  template <class TCondition> static bool Within(TVirtualPlayerClock &Clock, TCondition Condition)
  {
    for (int i = 0; i < 200; ++i) {
      if (Condition())
        return true;
      Clock.Advance(50);
      QThread::msleep(10);
    }
    return Condition();
  }
};

TEST_F(ShoutcastSourceTest, ThePlayingMixGoesToTheServerWithItsTitle)
{
  TIcecast server;
  ASSERT_FALSE(server.Status().isEmpty()) << server.Why();
  L2Global()->Settings().SetSHOUTcastPort(server.Port);
  L2Global()->Settings().SetSHOUTcastPassword("secret");
  TVirtualPlayerClock clock;
  auto player = PlayTone(clock);
  ASSERT_EQ(player->GetState(), psPlaying);
  EXPECT_TRUE(Within(clock, [&] { return !server.Source("/lumora").isEmpty(); }));
  // Set once the source is on the mount, so the title has to reach a stream that is already
  // running.
  player->SetPluginSongTitle("Artist - Song");
  EXPECT_TRUE(Within(clock, [&] { return server.Source("/lumora")["title"].toString() == "Artist - Song"; }))
      << server.Source("/lumora")["title"].toString().toStdString();
}

TEST_F(ShoutcastSourceTest, AWrongPasswordLeavesPlaybackGoing)
{
  TIcecast server;
  ASSERT_FALSE(server.Status().isEmpty()) << server.Why();
  L2Global()->Settings().SetSHOUTcastPort(server.Port);
  L2Global()->Settings().SetSHOUTcastPassword("wrong");
  // Opened before the player starts, so that the refused connection is written to it.
  CreateJournal(false);
  TVirtualPlayerClock clock;
  auto player = PlayTone(clock);
  // Forty steps of 50 move the clock by 2000, enough for the position check below, and leave 400
  // ms of real time for the refusal to arrive.
  for (int i = 0; i < 40; ++i) {
    clock.Advance(50);
    QThread::msleep(10);
  }
  EXPECT_EQ(player->GetState(), psPlaying);
  EXPECT_GE(player->GetPosition(), 1);
  EXPECT_TRUE(server.Source("/lumora").isEmpty());
  const QString journal = QString::fromUtf8(lumora::test::ReadFile(GetJournalFileName()));
  // Exactly one entry: the stop must be reported, but not again with each further stretch of
  // sound.
  EXPECT_EQ(journal.count("The stream source stopped"), 1) << journal.toStdString();
  // The player goes first, while the journal it may still write to exists.
  player.reset();
  FreeJournal();
}

} // namespace
