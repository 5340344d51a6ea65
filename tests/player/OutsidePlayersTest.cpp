// The outside players of "Player Type" 3 and 4 against real MPRIS 2 services on a bus of the test's
// own: mpv with its MPRIS script, and a small fake player with a track list and a playlist service.

#include "PlayerTestSupport.h"
#include "PrivateSessionBusProcess.h"
#include "TestEnvironment.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "player/PlayerManagerUnit.h"
#include "player/outside/ITunesPlayerUnit.h"
#include "player/outside/WMP9PlayerUnit.h"
#include "player/outside/WinampPlayerUnit.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <signal.h>

using namespace lumora::test;

namespace {

// MPRIS players are found by the prefix "org.mpris.MediaPlayer2.". The name is passed to the fake
// player on its command line, so both sides use the same one.
constexpr const char *kFakeName = "org.mpris.MediaPlayer2.lumorafake";

// Handles events between the checks so that announcements from the bus can arrive, then sleeps 20
// ms. Done runs once per pass, and several tests use that to tick the role from inside it.
bool waitUntil(const std::function<bool()> &Done, int TimeoutMs = 10000)
{
  QElapsedTimer timer;
  timer.start();
  while (!Done()) {
    if (timer.elapsed() > TimeoutMs)
      return false;
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
  return true;
}

// Gives each test a bus of its own, so players running on the desktop can neither answer nor be
// disturbed. The fake player writes each call it gets to a log and its process id to a file; the
// helpers read both back.
class OutsidePlayersTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FBus = std::make_unique<TPrivateSessionBus>();
    // A fatal failure in SetUp skips the test's body, so no test runs without a bus.
    ASSERT_FALSE(FBus->Address.isEmpty());
    // Qt keeps connections by name for the whole process, and connecting again under a known name
    // returns the old one. The counter therefore gives each test a new name.
    FConnectionName = QStringLiteral("outside-%1").arg(++FCount);
    FConnection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromLatin1(FBus->Address), FConnectionName));
    ASSERT_TRUE(FConnection->isConnected());
    FDir = MakeTempDir("outside");
    FLog = FDir + "/calls.log";
    FPidFile = FDir + "/fake.pid";
  }
  // The order matters: the players end first, while the bus can still tell that the fake's name is
  // gone, then the connection is dropped, and the bus goes last.
  void TearDown() override
  {
    stopFake();
    if (FMpv.state() != QProcess::NotRunning) {
      FMpv.kill();
      FMpv.waitForFinished(5000);
    }
    FConnection.reset();
    QDBusConnection::disconnectFromBus(FConnectionName);
    FBus.reset();
  }

  QString fakeCommand(const QStringList &Extra = {}) const
  {
    QStringList parts = {"/usr/bin/python3", FixturePath("player/fake_mpris_player.py"), kFakeName, FLog, FPidFile};
    parts << Extra;
    // A command line as the settings hold it: a word with a space in it is quoted.
    for (QString &part : parts)
      if (part.contains(' '))
        part = '"' + part + '"';
    return parts.join(' ');
  }
  TMprisRemote remote(const QString &Name, const QString &Command = QString()) const
  {
    return TMprisRemote(*FConnection, Name, Command);
  }
  bool owned(const QString &Name) const { return FConnection->interface()->isServiceRegistered(Name).value(); }
  // Waits for the process id file as well as the name, because stopFake cannot end the player
  // without it. An ASSERT in a helper leaves only the helper, so the calling test goes on after a
  // failure here.
  void startFake(const QStringList &Extra = {})
  {
    ASSERT_TRUE(remote(kFakeName, fakeCommand(Extra)).Start());
    ASSERT_TRUE(waitUntil([&] { return owned(kFakeName) && QFile::exists(FPidFile); }));
  }
  void stopFake()
  {
    const qint64 pid = ReadFile(FPidFile).trimmed().toLongLong();
    // Text that is no number converts to 0. The check also keeps 0 and negative values away from
    // kill, which would signal a whole group of processes.
    if (pid > 0) {
      ::kill(pid_t(pid), SIGTERM);
      waitUntil([&] { return !owned(kFakeName); });
      // With the file gone a second call does nothing, so a test may stop the player itself and
      // TearDown can still call this.
      QFile::remove(FPidFile);
    }
  }
  // One entry per call, in order, with tabs between the name and its arguments. The empty part
  // after the last line break is dropped.
  QStringList calls() const { return QString::fromUtf8(ReadFile(FLog)).split('\n', Qt::SkipEmptyParts); }

  // mpv with only its MPRIS script, on the test's bus.
  QString startMpv(const QStringList &Files)
  {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set only in the child's environment; the test program's own session address stays as it is.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(FBus->Address));
    FMpv.setProcessEnvironment(environment);
    // Without the user's configuration and with null outputs mpv behaves the same on any machine
    // and needs no sound card or screen. "--idle=yes" keeps it running with no file to play.
    FMpv.start("mpv", QStringList{"--no-config", "--idle=yes", "--ao=null", "--vo=null", "--no-terminal",
                                  "--script=/usr/lib/mpv-mpris/mpris.so"} +
                          Files);
    EXPECT_TRUE(FMpv.waitForStarted());
    const QString name = "org.mpris.MediaPlayer2.mpv";
    EXPECT_TRUE(waitUntil([&] { return owned(name); }));
    return name;
  }
  // An idle mpv that plays File, handed over by a role of its own, and says so.
  QString startMpvPlaying(const QString &File)
  {
    const QString name = startMpv({});
    // The opener lives only inside this function, so the role a test makes afterwards meets a
    // player that was already playing.
    TWinampPlayer opener(remote(name));
    opener.Play(File);
    EXPECT_TRUE(waitUntil([&] { return playerctl({"status"}) == "Playing"; })) << playerctl({"status"}).toStdString();
    return name;
  }
  // Asks mpv through a separate program, so a role's own view can be compared with an independent
  // one. It blocks until playerctl ends and handles no events meanwhile.
  QString playerctl(const QStringList &Args) const
  {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(FBus->Address));
    process.setProcessEnvironment(environment);
    process.start("playerctl", QStringList{"-p", "mpv"} + Args);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  }

  static inline int FCount = 0;
  std::unique_ptr<TPrivateSessionBus> FBus;
  QString FConnectionName;
  std::unique_ptr<QDBusConnection> FConnection;
  QString FDir, FLog, FPidFile;
  QProcess FMpv;
};

// Makes eight files, track1.mp3 to track8.mp3, so files.at(i) is track i+1. Their content is no
// audio, which is enough where only the paths are passed around.
QStringList sevenFiles(const QString &Dir)
{
  QStringList files;
  for (int i = 1; i <= 8; ++i) {
    files << QStringLiteral("%1/track%2.mp3").arg(Dir).arg(i);
    WriteFile(files.constLast(), "x");
  }
  return files;
}

} // namespace

TEST_F(OutsidePlayersTest, WinampRoleStartsTheConfiguredPlayerOnce)
{
  // Nothing runs under this name yet; the command is what lets the role start the player by
  // itself.
  TWinampPlayer player(remote(kFakeName, fakeCommand()));
  int outside = 0;
  player.SetOnExternalChange([&](TAbstractPlayer *) { ++outside; });
  EXPECT_TRUE(player.EnsureStarted()) << "the fake player was started and came up on the bus";
  EXPECT_TRUE(owned(kFakeName));
  EXPECT_TRUE(player.IsConnected());
  EXPECT_EQ(outside, 1);
  // The result means "started by this call", not "is running", so the second call returns false
  // although the player is there.
  EXPECT_FALSE(player.EnsureStarted()) << "a running player is not started again";
  EXPECT_EQ(GetOutsidePlayerList(), &player.Ctr()) << "its track list is the play queue";
}

TEST_F(OutsidePlayersTest, WinampRoleDrivesTheTrackList)
{
  const QStringList files = sevenFiles(FDir);
  // The player begins with the first seven files; the eighth is kept back to be added later.
  startFake(QStringList{"--tracks"} + files.mid(0, 7));
  TWinampPlayer player(remote(kFakeName));
  TWinAmpCtr &ctr = player.Ctr();
  EXPECT_EQ(ctr.GetPlaylistLength(), 7);
  QString second;
  // WinampGetPlaylistFile counts from 1: entry 2 is files.at(1), and 8 lies past the end of a list
  // of seven.
  ASSERT_TRUE(ctr.WinampGetPlaylistFile(2, second));
  EXPECT_EQ(second, files.at(1));
  QString none;
  EXPECT_FALSE(ctr.WinampGetPlaylistFile(8, none));

  ctr.WinampPlayFile(files.at(7));
  EXPECT_EQ(ctr.GetPlaylistLength(), 8);
  // Positions count from 0, unlike the entry numbers above, so the eighth file is at position 7.
  // PlayPlaylistEntry below counts the same way.
  EXPECT_EQ(ctr.GetPlaylistPosition(), 7);
  EXPECT_EQ(player.GetFileName(), files.at(7));
  EXPECT_EQ(player.GetState(), psPlaying);
  EXPECT_TRUE(calls().filter("GoTo").constLast().endsWith("\t7"));

  // Play plays the file it is given (not an entry chosen by the queue's index).
  int tracks = 0;
  player.SetOnTrackChange([&](TAbstractPlayer *) { ++tracks; });
  player.Play(files.at(2));
  EXPECT_EQ(player.GetFileName(), files.at(2));
  // Play has already changed the file, so the tick must not report it a second time.
  player.TimerTick();
  EXPECT_EQ(tracks, 1) << "the file Play started is reported once";

  ctr.PlayPlaylistEntry(4);
  EXPECT_EQ(ctr.GetPlaylistPosition(), 4);
  EXPECT_EQ(player.GetFileName(), files.at(4));

  ctr.ClearPlaylist();
  EXPECT_EQ(ctr.GetPlaylistLength(), 0);
  // The file was never written, and the role looks for it before it hands anything over, so the
  // list stays empty.
  ctr.EnqueueFile(FDir + "/missing.mp3");
  EXPECT_EQ(ctr.GetPlaylistLength(), 0) << "a missing file is not handed over";
}

// A role that finds mpv playing follows it; opening files is checked against the fake player.
TEST_F(OutsidePlayersTest, WinampRoleAgainstMpv)
{
  const QString b = player_test::ToneFile("outside-b", 660, 0.2, 30, "mp3");
  const QString name = startMpvPlaying(b);
  // Makes sure the track runs before the role exists, since the first tick is meant to find it
  // playing.
  ASSERT_EQ(playerctl({"status"}), "Playing");
  TWinampPlayer player(remote(name));
  EXPECT_EQ(GetOutsidePlayerList(), nullptr) << "mpv keeps no track list: the queue stays the program's own";
  QStringList seen;
  int ends = 0, outside = 0;
  bool byUser = false;
  player.SetOnTrackChange([&](TAbstractPlayer *p) { seen << p->GetFileName(); });
  player.SetOnPlayEnd([&](TAbstractPlayer *p) {
    ++ends;
    // Read inside the callback, because what counts is the value at the moment the end is
    // reported.
    byUser = p->StoppedByUser;
  });
  player.SetOnExternalChange([&](TAbstractPlayer *) { ++outside; });

  player.TimerTick();
  EXPECT_EQ(seen, QStringList{b}) << "the first tick reports the track mpv already plays";
  player.TimerTick();
  EXPECT_EQ(seen, QStringList{b}) << "and only once";

  player.TogglePause();
  EXPECT_TRUE(waitUntil([&] { return playerctl({"status"}) == "Paused"; }));
  EXPECT_EQ(player.GetState(), psPaused);
  player.TogglePause();
  EXPECT_TRUE(waitUntil([&] { return playerctl({"status"}) == "Playing"; }));

  // A volume change made in the player is seen by the next tick.
  outside = 0;
  playerctl({"volume", "0.5"});
  player.TimerTick();
  // The counter was set back just before, so this is the tick's report of the new volume alone.
  EXPECT_EQ(outside, 1);
  // Half of 255 is 127.5, which this role rounds up to 128; the iTunes role below reads the same
  // 0.5 back as 127.
  EXPECT_EQ(player.GetVolume(), 128);

  // A stop in the middle of the track is the user's.
  ASSERT_TRUE(waitUntil([&] {
    // Ticks until the role itself has seen the track two seconds in, so that the stop clearly
    // falls in the middle of it.
    player.TimerTick();
    return player.GetPosition() >= 2;
  }));
  player.Stop();
  ASSERT_TRUE(waitUntil([&] {
    player.TimerTick();
    return ends > 0;
  }));
  EXPECT_TRUE(byUser);
  EXPECT_EQ(ends, 1);
}

TEST_F(OutsidePlayersTest, WinampRoleSeesTheLastTrackRunOut)
{
  const QString a = player_test::ToneFile("outside-a", 440, 0.2, 5, "mp3");
  const QString name = startMpvPlaying(a);
  TWinampPlayer player(remote(name));
  int ends = 0;
  // Starts as true, the opposite of what is expected, so the callback must have set it to false.
  bool byUser = true;
  player.SetOnPlayEnd([&](TAbstractPlayer *p) {
    ++ends;
    byUser = p->StoppedByUser;
  });
  ASSERT_TRUE(waitUntil(
      [&] {
        // Together with the 20 ms in waitUntil the role looks about twice a second. The longer
        // limit of 20 seconds leaves time for the track to play to its end.
        QThread::msleep(480);
        player.TimerTick();
        return ends > 0;
      },
      20000));
  EXPECT_FALSE(byUser);
}

// An idle mpv plays what it is handed and, once the role has followed its announcements, says so;
// the role hears mpv's announcements of a change without waiting for its next look.
TEST_F(OutsidePlayersTest, WinampRolePlaysInAnIdleMpvAndHearsItsChanges)
{
  const QString a = player_test::ToneFile("outside-idle-a", 440, 0.2, 30, "mp3");
  const QString b = player_test::ToneFile("outside-idle-b", 660, 0.2, 30, "mp3");
  const QString name = startMpv({});
  TWinampPlayer player(remote(name));
  TWinAmpCtr &ctr = player.Ctr();
  ASSERT_TRUE(ctr.HearsAnnouncements());
  EXPECT_EQ(ctr.PollInterval(), 1000) << "with announcements the role looks at the player only now and then";
  // An hour between looks rules polling out, so whatever the role notices from here on must have
  // come from mpv's announcements.
  ctr.SetPollInterval(3600 * 1000);
  int pauses = 0;
  QStringList tracks;
  // The comparison counts as 0 or 1, so only changes that end in a pause raise the number.
  player.SetOnStateChange([&](TAbstractPlayer *p) { pauses += p->GetState() == psPaused; });
  player.SetOnTrackChange([&](TAbstractPlayer *p) { tracks << p->GetFileName(); });

  // Each file the role opened is reported once mpv has it, and mpv says it plays it.
  player.Play(a);
  EXPECT_TRUE(waitUntil([&] { return !tracks.isEmpty() && playerctl({"status"}) == "Playing"; }))
      << playerctl({"status"}).toStdString();
  EXPECT_EQ(player.GetState(), psPlaying);
  // Asks mpv itself which file it has, so the check does not rest on what the role believes.
  EXPECT_EQ(QUrl(playerctl({"metadata", "xesam:url"})).toLocalFile(), a);
  player.Play(b);
  EXPECT_TRUE(waitUntil([&] { return tracks.size() > 1 && playerctl({"status"}) == "Playing"; }))
      << tracks.join(' ').toStdString();
  EXPECT_EQ(player.GetFileName(), b);
  EXPECT_EQ(tracks, (QStringList{a, b})) << tracks.join(' ').toStdString();

  // Opening the files may have caused state changes of its own, so only pauses from here on are
  // counted.
  pauses = 0;
  playerctl({"pause"});
  EXPECT_TRUE(waitUntil([&] { return pauses > 0; }, 5000)) << "a pause made in mpv is heard at once";
  EXPECT_EQ(player.GetState(), psPaused) << playerctl({"status"}).toStdString();
}

// The desktop's bus can go away under the program (the session's bus daemon ended): the Winamp role
// then finds no player instead of ending the program.
TEST_F(OutsidePlayersTest, WinampRoleOnABusThatIsGoneFindsNoPlayer)
{
  FBus.reset();
  // The connection learns of the lost bus through events, so the role is made only after it has
  // noticed.
  ASSERT_TRUE(waitUntil([&] { return !FConnection->isConnected(); }));
  {
    // The block also ends the role's life on the dead connection, so its destructor is tried as
    // well as its constructor.
    TWinAmpCtr ctr(remote(kFakeName, fakeCommand()));
    EXPECT_FALSE(ctr.WinampIsRunning());
  }
}

// Without a track list there is nothing to add to or jump in, so each Play has to hand over the
// file as a URL of its own, in the order of the calls.
TEST_F(OutsidePlayersTest, WinampRoleWithoutTrackListOpensEachFile)
{
  const QStringList files = sevenFiles(FDir);
  startFake({"--no-tracklist"});
  TWinampPlayer player(remote(kFakeName));
  EXPECT_EQ(GetOutsidePlayerList(), nullptr);
  player.Play(files.at(0));
  player.Play(files.at(1));
  EXPECT_EQ(calls().filter("OpenUri"), (QStringList{"OpenUri\t" + QUrl::fromLocalFile(files.at(0)).toString(),
                                                    "OpenUri\t" + QUrl::fromLocalFile(files.at(1)).toString()}));
  EXPECT_EQ(player.GetFileName(), files.at(1));
  EXPECT_TRUE(calls().filter("AddTrack").isEmpty());
}

TEST_F(OutsidePlayersTest, ITunesRoleKindsAndVolume)
{
  // The ending is compared without regard to case, so "A.MP3" plays. A bare "m4b" has no dot and
  // therefore no ending.
  const struct
  {
    const char *File;
    bool Plays;
  } kinds[] = {{"a.m4b", true}, {"A.MP3", true}, {"a.m4a", true}, {"a.flac", false}, {"a.ogg", false}, {"m4b", false}};
  startFake();
  TITunesPlayer player(remote(kFakeName));
  for (const auto &kind : kinds)
    EXPECT_EQ(player.CanPlay(kind.File), kind.Plays) << kind.File;
  const struct
  {
    int Ours;
    const char *Sent;
    int ReadBack;
  } volumes[] = {{255, "1.0", 255}, {127, "0.5", 127}, {0, "0.0", 0}};
  // MPRIS volumes run from 0.0 to 1.0. 127 of 255 is 0.498 and is sent as 0.5; read back, 0.5 x
  // 255 is 127.5 and gives 127 again, so the value survives the round trip.
  for (const auto &volume : volumes) {
    player.SetVolume(volume.Ours);
    EXPECT_EQ(calls().constLast(), QStringLiteral("Set\tVolume\t%1").arg(volume.Sent));
    EXPECT_EQ(player.GetVolume(), volume.ReadBack);
  }
}

TEST_F(OutsidePlayersTest, ITunesRolePausesRestartsAndSendsLists)
{
  startFake(QStringList{"--playlists"});
  // The command repeats "--playlists" so that a player the role starts itself has the same
  // services as the first.
  TITunesPlayer player(remote(kFakeName, fakeCommand(QStringList{"--playlists"})));
  const QStringList files = sevenFiles(FDir);
  player.Play(files.at(0));
  EXPECT_EQ(player.GetState(), psPlaying);
  EXPECT_EQ(player.GetFileName(), files.at(0));
  player.TogglePause();
  EXPECT_EQ(player.GetState(), psPaused);
  player.TogglePause();
  EXPECT_EQ(player.GetState(), psPlaying);
  // Only the last two calls are compared, because opening the file has already left entries in the
  // log.
  EXPECT_EQ(calls().mid(calls().size() - 2), (QStringList{"Pause", "Play"}));

  player.SendToPlayer("NowPlaying 4", files.mid(0, 3));
  QStringList expected = {"CreatePlaylist\tNowPlaying 4"};
  for (const QString &file : files.mid(0, 3))
    expected << "AddToPlaylist\tNowPlaying 4\t" + QUrl::fromLocalFile(file).toString();
  // One call creates the list and one adds each of the three files, which makes the last four
  // entries.
  EXPECT_EQ(calls().mid(calls().size() - 4), expected);

  // The player ends under a living role, which must then report an unknown state and no file
  // instead of its last known values.
  stopFake();
  EXPECT_EQ(player.GetState(), psUnknown);
  EXPECT_TRUE(player.GetFileName().isEmpty());
  player.Play(files.at(1));
  EXPECT_TRUE(waitUntil([&] { return owned(kFakeName); })) << "the next Play starts the configured player";
}

// Has no bus of its own, so the names are ones that nobody owns and the commands are empty. The
// settings are written before each manager is made, since it chooses its player from them.
TEST(OutsidePlayerChoiceTest, TheManagerMakesTheOutsidePlayersOfTypesThreeAndFour)
{
  CreateL2Global({"lumorastudio"});
  TRegLumora &settings = L2Global()->Settings();
  // Nothing answers to these names and nothing is started.
  settings.SetWinampBusName("org.mpris.MediaPlayer2.lumoranobody");
  settings.SetWinampCommand("");
  settings.SetITunesBusName("org.mpris.MediaPlayer2.lumoranobody");
  settings.SetITunesCommand("");
  {
    settings.SetPlayerType(3);
    TPlayerManager manager(nullptr);
    EXPECT_NE(dynamic_cast<TITunesPlayer *>(manager.Player()), nullptr);
    EXPECT_EQ(manager.Player()->GetState(), psUnknown);
  }
  {
    settings.SetPlayerType(4);
    TPlayerManager manager(nullptr);
    auto *player = dynamic_cast<TWinampPlayer *>(manager.Player());
    ASSERT_NE(player, nullptr);
    // Shortens the wait for a player that will never come up, so the failed start below ends
    // quickly.
    player->StartTimeoutMs = 200;
    L2Global()->SetPlayer(player);
    EXPECT_TRUE(L2Global()->Session().WinampPlayer());
    EXPECT_FALSE(L2Global()->EnsureWinampStarted()) << "a player that cannot start is not reported as started";
    EXPECT_FALSE(player->IsConnected());
    // Taken back before the manager leaves the block, so the global object does not keep a pointer
    // to its player.
    L2Global()->SetPlayer(nullptr);
  }
  FreeL2Global();
}

// The media framework's player plays into ALSA's null device of the test's home.
class MediaFrameworkPlayerTest : public ::testing::Test
{
protected:
  // Written before a test makes its player, so the sound device is already set up when the output
  // is opened.
  void SetUp() override { WriteFile(qEnvironmentVariable("HOME") + "/.asoundrc", "pcm.!default { type null }\n"); }
};

TEST_F(MediaFrameworkPlayerTest, VolumeScales)
{
  // The way to the control rounds to the nearest percent: 127 x 100 / 255 is 49.8 and gives 50, 3
  // gives 1.2 and so 1, and 1 gives 0.4 and so 0.
  const struct
  {
    int Ours;
    int Control;
  } sent[] = {{127, 50}, {255, 100}, {0, 0}, {1, 0}, {3, 1}};
  for (const auto &v : sent)
    EXPECT_EQ(TWMP9Player::VolumeToControl(v.Ours), v.Control) << v.Ours;
  // The way back cuts the fraction off: 50 x 255 / 100 is 127.5 and gives 127. That is why 127
  // comes back unchanged through 50.
  const struct
  {
    int Control;
    int Ours;
  } read[] = {{40, 102}, {100, 255}, {0, 0}, {50, 127}};
  for (const auto &v : read)
    EXPECT_EQ(TWMP9Player::ControlToVolume(v.Control), v.Ours) << v.Control;
  TWMP9Player player;
  player.SetVolume(127);
  EXPECT_FLOAT_EQ(player.AudioOutput().volume(), 0.5f);
  EXPECT_EQ(player.GetVolume(), 127);
}

TEST_F(MediaFrameworkPlayerTest, PlaysToTheEndAndRemembersAStoppedFile)
{
  const QString tone = player_test::ToneFile("outside-wmp", 440, 0.2, 2, "mp3");
  TWMP9Player player;
  QStringList events;
  player.SetOnTrackChange([&](TAbstractPlayer *) { events << "track"; });
  player.SetOnPlayEnd([&](TAbstractPlayer *) { events << "end"; });
  player.SetOnStateChange([&](TAbstractPlayer *) { events << "state"; });
  player.SetVolume(64);
  player.Play(tone);
  ASSERT_TRUE(waitUntil([&] { return player.GetState() == psPlaying; }));
  EXPECT_TRUE(events.contains("track"));

  // Seeking keeps the volume.
  player.AudioOutput().setVolume(0.9f);
  player.SetPosition(1);
  EXPECT_FLOAT_EQ(player.AudioOutput().volume(), TWMP9Player::VolumeToControl(64) / 100.0f);

  // Drops the events of the start, so the first "end" and what follows it belong to this run.
  events.clear();
  ASSERT_TRUE(waitUntil([&] { return events.contains("end"); }, 15000));
  const int end = int(events.indexOf("end"));
  // The end must be reported directly before the state change. value() gives an empty string past
  // the end of the list, so a missing event fails the check instead of the program.
  EXPECT_EQ(events.value(end + 1), "state") << events.join(' ').toStdString();

  // Starts the same file again after it has run out, which shows that a finished player can be
  // used further.
  player.Play(tone);
  ASSERT_TRUE(waitUntil([&] { return player.GetState() == psPlaying; }));
  player.TogglePause();
  EXPECT_TRUE(waitUntil([&] { return player.GetState() == psPaused; }));
  player.TogglePause();
  EXPECT_TRUE(waitUntil([&] { return player.GetState() == psPlaying; }));
  player.Stop();
  EXPECT_EQ(player.GetFileName(), tone) << "a stopped file is still the player's file";
  EXPECT_EQ(player.GetState(), psStopped);
}

namespace {

// The Winamp role starts from the sound server's output volume, as "pactl" prints it.
TEST(WaveOutVolume, ReadFromTheDefaultOutputsChannels)
{
  // A channel's 65536 steps are brought to a scale of 256 and capped at 255. Left 32768 and right
  // 0 average 16384, which gives 64; mono 49152 gives 192; 98304 would give 384 and stops at 255.
  const struct
  {
    const char *Output;
    int Volume;
    // Tells a silent output from an unreadable one: both give volume 0, but only the silent one
    // counts as found.
    bool Found;
  } cases[] = {
      {"Volume: front-left: 65536 / 100% / 0.00 dB,   front-right: 65536 / 100% / 0.00 dB\n        balance 0.00\n", 255,
       true},
      {"Volume: front-left: 32768 /  50% / -18.06 dB,   front-right: 0 /   0% / -inf dB\n        balance -1.00\n", 64,
       true},
      {"Volume: mono: 49152 /  75% / -7.50 dB\n", 192, true},
      {"Volume: front-left: 98304 / 150% / 10.57 dB,   front-right: 98304 / 150% / 10.57 dB\n", 255, true},
      {"Volume: front-left: 0 /   0% / -inf dB,   front-right: 0 /   0% / -inf dB\n", 0, true},
      {"Connection failure: Connection refused\n", 0, false},
      {"", 0, false},
  };
  for (const auto &c : cases) {
    // Starts as the opposite of the expected answer, so the function has to write it in either
    // case.
    bool found = !c.Found;
    EXPECT_EQ(TAbstractPlayer::SinkVolumeFromPactl(QString::fromLatin1(c.Output), &found), c.Volume) << c.Output;
    EXPECT_EQ(found, c.Found) << c.Output;
  }
}

} // namespace
