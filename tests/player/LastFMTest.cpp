/*
 * Tests the Last.fm submission queue, the controller that empties it, and the worker that speaks
 * the protocol, against a Python script on the loopback address. The fixture gives the controller
 * callbacks that read its own fields, so a test changes the account, the switch or the clock in
 * mid-flow. A test queues tracks in the cache, writes the script's answers to files, runs a
 * submission to its end, then checks the recorded requests, the queue and the status text. The log
 * and cache tests need no controller and use the worker or the cache directly.
 */
#include "player/base/AbstractPlayerUnit.h"
#include "player/LastFMControllerUnit.h"
#include "player/lastfm/AudioScrobblerCacheUnit.h"
#include "player/lastfm/AudioScrobblerSubmitThreadUnit.h"

#include "TestEnvironment.h"
#include "EventWait.h"
#include "HostileServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using lumora::test::MakeTempDir;
using lumora::test::ReadFile;
using lumora::test::WriteFile;

// Handed to the script and also used to work out the expected digest, so both sides must share
// this one value.
const QString kChallenge = QStringLiteral("c0ffee42");

// The loopback scrobbler: it records every request and answers from the files of its folder.
class TScrobblerServer
{
public:
  // The script's first output line is taken as its port number. If it doesn't start or stays
  // silent for ten seconds, Port keeps its 0, which the tests check before going on.
  explicit TScrobblerServer(const QString &Folder) : FFolder(Folder)
  {
    QDir().mkpath(Folder);
    FProcess.start("/usr/bin/python3", {lumora::test::FixturePath("player/scrobbler_server.py"), Folder, kChallenge});
    if (FProcess.waitForStarted(10000) && FProcess.waitForReadyRead(10000))
      Port = FProcess.readLine().trimmed().toInt();
  }
  ~TScrobblerServer()
  {
    // The wait after the kill lets the child end before FProcess is destroyed.
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  QString Host() const { return QStringLiteral("http://127.0.0.1:%1").arg(Port); }
  // The next submissions' answers, in order.
  void Answer(const QStringList &Lines) const
  {
    // The closing line end matters for an empty answer: a list holding one "" is written as one
    // blank line, not as an empty file.
    WriteFile(FFolder + "/answers.txt", (Lines.join('\n') + '\n').toUtf8());
  }
  // Callers write a backslash and an n where the answer has line ends, so the file itself holds a
  // single line.
  void Handshake(const QString &Text) const { WriteFile(FFolder + "/handshake.txt", Text.toUtf8()); }
  struct TRequest
  {
    QString Method, Path, Body;
  };
  // Reads the log afresh on each call. Entries count from the server's start, so a test that loops
  // over cases must compare against an earlier count.
  QList<TRequest> Requests() const
  {
    QList<TRequest> list;
    // A closing line end leaves an empty last piece after the split, which would otherwise count
    // as a request with empty fields.
    for (const QByteArray &line : ReadFile(FFolder + "/requests.jsonl").split('\n'))
      if (!line.isEmpty()) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        list << TRequest{o["method"].toString(), o["path"].toString(), o["body"].toString()};
      }
    return list;
  }
  // Handshakes arrive as GET, so this counts submissions alone.
  int Posts() const
  {
    int n = 0;
    for (const TRequest &r : Requests())
      n += r.Method == "POST";
    return n;
  }
  int Port = 0;

private:
  QString FFolder;
  QProcess FProcess;
};

// A player that only tells its file, length and submission state.
class TLastFMStatusPlayer : public TAbstractPlayer
{
public:
  void GetFileName(QString &FileName) const override { FileName = File; }
  int GetLength() const override { return Length; }
  QString File;
  int Length = 0;
};

class LastFMTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Folder = MakeTempDir("lastfm");
    Cache = std::make_unique<TAudioScrobblerCache>(Folder);
    Server = std::make_unique<TScrobblerServer>(Folder + "/server");
    // A fatal failure here leaves Controller null, but gtest then skips the test body, so nothing
    // uses it.
    ASSERT_GT(Server->Port, 0);
    Controller = std::make_unique<TLastFMController>(Cache.get());
    // The callbacks read the fixture's fields when called, so a later change to Switch, Account or
    // Now takes effect without a new controller.
    Controller->SetEnabledProvider([this] { return Switch; });
    Controller->SetAccountProvider([this] { return Account; });
    Controller->SetPlayerProvider([this] { return &Player; });
    Controller->SetClock([this] { return Now; });
    Account.UserName = "ivy";
    Account.Password = "s3cret";
    // As a user may type it, with a closing "/".
    Account.HandshakeHost = Server->Host() + "/";
  }

  // One submission run to its end; false when none started.
  bool run()
  {
    // Busy() straight after Submit() is what tells a started run from a declined one.
    Controller->Submit();
    if (!Controller->Busy())
      return false;
    QElapsedTimer timer;
    timer.start();
    // The run moves on through events, so they must be processed while waiting. The 20 second
    // limit uses real time, not Now, which stands still during a run.
    while (Controller->Busy() && timer.elapsed() < 20000)
      lumora::test::AwaitEvents();
    EXPECT_FALSE(Controller->Busy()) << "the run did not end";
    return true;
  }

  // Index counts from 0: 2 is the player's line, 3 the pending items, 4 the submitted count, 5 and
  // 6 the last submission and handshake, 7 the last status. A missing line gives an empty string.
  QString statusLine(int Index)
  {
    QString text;
    Controller->GetStatusText(text);
    return text.split("\r\n").value(Index);
  }

  QString Folder;
  // Declared before Controller, which holds a raw pointer to it, so that it is destroyed later.
  std::unique_ptr<TAudioScrobblerCache> Cache;
  std::unique_ptr<TScrobblerServer> Server;
  std::unique_ptr<TLastFMController> Controller;
  TLastFMAccount Account;
  TLastFMStatusPlayer Player;
  bool Switch = true;
  // Milliseconds. Moves only when a test adds to it, so back-off is tested without sleeping.
  qint64 Now = 0;
};

TEST_F(LastFMTest, TheHandshakeAndThePostAreWhatTheProtocolAsks)
{
  Account.UserName = "Ivy & Co#1?";
  ASSERT_TRUE(Cache->Add("Ivy Marsh", QString::fromUtf8("Caf\xc3\xa9"), 245, ""));
  // Copied before the run, because an accepted track is removed from the queue.
  const QString stamp = Cache->GetItem(0)->TimeStamp;
  ASSERT_TRUE(run());
  const auto requests = Server->Requests();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[0].Method, "GET");
  // The path has one "/" before the "?", although the host was given with a closing "/".
  EXPECT_EQ(requests[0].Path, "/?hs=true&p=1.1&c=lmm&v=0.1&u=Ivy%20%26%20Co%231%3F");
  // Returns hex text, so the outer hash runs over 32 hex digits followed by the challenge, not
  // over raw digest bytes.
  auto md5 = [](const QByteArray &Text) { return QCryptographicHash::hash(Text, QCryptographicHash::Md5).toHex(); };
  const QString digest = md5(md5("s3cret") + kChallenge.toLatin1());
  EXPECT_EQ(requests[1].Path, "/protocol_1.1?token=T0KEN");
  // Values are percent-encoded as UTF-8, the brackets in the keys are not. In the stamp even "-"
  // is encoded: "a-b c:d" becomes "a%2Db%20c%3Ad". The empty album still sends its key.
  EXPECT_EQ(requests[1].Body, "u=Ivy%20%26%20Co%231%3F&s=" + digest +
                                  "&a[0]=Ivy%20Marsh&t[0]=Caf%C3%A9&b[0]=&m[0]=&l[0]=245&i[0]=" +
                                  QString(stamp).replace("-", "%2D").replace(" ", "%20").replace(":", "%3A"));
  EXPECT_EQ(Cache->GetCount(), 0);
  EXPECT_EQ(statusLine(4), "Tracks Submitted: 1");
  EXPECT_EQ(statusLine(7), "Last Status: OK");
  EXPECT_NE(statusLine(5), "Last Submission: Never");
  EXPECT_NE(statusLine(6), "Last Handshake: Never");
}

TEST_F(LastFMTest, TheAnswerDecidesWhetherTheTrackLeavesTheQueue)
{
  // "FAILED OK" shows that an OK further along the answer doesn't count, and "ok" that case is
  // ignored.
  const struct
  {
    const char *Answer;
    bool Leaves;
  } cases[] = {{"OK", true}, {"ok", true},    {"FAILED OK", false}, {"FAILED Plugin bug", false},
               {"", false},  {"Hello", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Answer);
    // A fresh controller for each case, so that the back-off after a FAILED doesn't hold up the
    // next one.
    Controller = std::make_unique<TLastFMController>(Cache.get());
    Controller->SetEnabledProvider([] { return true; });
    Controller->SetAccountProvider([this] { return Account; });
    // A refused track is still queued from the case before.
    while (Cache->GetCount())
      Cache->DeleteFirst();
    Cache->Add("A", "T", 200, "B");
    Server->Answer({c.Answer});
    ASSERT_TRUE(run());
    EXPECT_EQ(Cache->GetCount(), c.Leaves ? 0 : 1);
  }
}

TEST_F(LastFMTest, PendingTracksLeaveOnePerRunOldestFirst)
{
  for (const char *title : {"One", "Two", "Three"})
    Cache->Add("Artist", title, 100, "Album");
  QStringList sent;
  for (int run = 0; run < 3; ++run) {
    // The loop variable hides the method's name, hence this->.
    ASSERT_TRUE(this->run());
    EXPECT_EQ(Cache->GetCount(), 2 - run);
    // Takes the text after the title's key up to the next "&": "...&t[0]=One&b[0]=..." gives
    // "One".
    sent << Server->Requests().last().Body.section("&t[0]=", 1).section('&', 0, 0);
  }
  EXPECT_EQ(sent, (QStringList{"One", "Two", "Three"}));
  // One handshake serves the session for 300 seconds.
  EXPECT_EQ(Server->Requests().size(), 4);
}

TEST_F(LastFMTest, RefusedLoginsStopAndFailuresBackOff)
{
  Cache->Add("A", "First", 100, "");
  Cache->Add("A", "Second", 100, "");
  // One answer for each post: the first ends in a refused login, the next three are failures of
  // "First", and the last accepts "Second".
  Server->Answer({"BADAUTH", "FAILED", "FAILED", "FAILED", "OK"});
  ASSERT_TRUE(run());
  EXPECT_TRUE(Controller->AuthRefused());
  EXPECT_TRUE(statusLine(7).startsWith("Last Status: BADAUTH")) << statusLine(7).toStdString();
  // The same login is not tried again.
  EXPECT_FALSE(run());
  EXPECT_EQ(Server->Posts(), 1);
  // A new password is.
  Account.Password = "right";
  ASSERT_TRUE(run());
  EXPECT_EQ(Server->Posts(), 2);
  // After FAILED the next run waits, longer each time.
  EXPECT_FALSE(run());
  Now += TLastFMController::kRetryMs * 2;
  ASSERT_TRUE(run());
  EXPECT_FALSE(run());
  // After the second failure three intervals are too few and a fourth is enough, so the wait lies
  // above 3 and at most at 4 times kRetryMs.
  Now += TLastFMController::kRetryMs * 3;
  EXPECT_FALSE(run());
  Now += TLastFMController::kRetryMs;
  ASSERT_TRUE(run());
  // Refused three times, the first track has gone behind the second, which is sent next.
  EXPECT_EQ(Cache->GetItem(0)->Title, "Second");
  // The longest wait there can be, so the test needn't know what the third failure has set.
  Now += TLastFMController::kMaxBackoffMs;
  ASSERT_TRUE(run());
  EXPECT_EQ(Server->Requests().last().Body.section("&t[0]=", 1).section('&', 0, 0), "Second");
  EXPECT_EQ(Cache->GetCount(), 1);
  EXPECT_EQ(Cache->GetItem(0)->Title, "First");
}

TEST_F(LastFMTest, NothingIsSentWhileTheSwitchIsOffOrWithoutAnAccount)
{
  Cache->Add("A", "T", 100, "");
  Switch = false;
  EXPECT_FALSE(run());
  Switch = true;
  Account.Password.clear();
  // Unlike with the switch off, a run does start here, but it ends before even a handshake is
  // sent.
  ASSERT_TRUE(run());
  EXPECT_TRUE(Server->Requests().isEmpty());
  EXPECT_EQ(Cache->GetCount(), 1);
}

TEST_F(LastFMTest, ARefusedHandshakeEndsTheSession)
{
  Cache->Add("A", "T", 100, "");
  // The last answer says UPTODATE but lacks the challenge and address lines, so it must not open a
  // session either.
  for (const char *answer : {"BADUSER\\n", "FAILED Down for maintenance\\n", "UPTODATE\\n"}) {
    SCOPED_TRACE(answer);
    Server->Handshake(answer);
    Controller = std::make_unique<TLastFMController>(Cache.get());
    Controller->SetEnabledProvider([] { return true; });
    Controller->SetAccountProvider([this] { return Account; });
    const int posts = Server->Posts();
    ASSERT_TRUE(run());
    EXPECT_EQ(Server->Posts(), posts) << "posted without a session";
    EXPECT_EQ(statusLine(6), "Last Handshake: Never");
  }
}

TEST_F(LastFMTest, AFailedPostNamesTheServerButNotTheSessionsToken)
{
  Cache->Add("A", "T", 100, "");
  // The submission address points back at the same server, with the token in its query. The status
  // may show host and path, but not that query.
  Server->Handshake(QStringLiteral("UPTODATE\\n%1\\nhttp://127.0.0.1:%2/missing?s=T0KEN\\nINTERVAL 1\\n")
                        .arg(kChallenge)
                        .arg(Server->Port));
  ASSERT_TRUE(run());
  EXPECT_EQ(Cache->GetCount(), 1);
  const QString status = statusLine(7);
  EXPECT_TRUE(status.contains(QStringLiteral("127.0.0.1:%1/missing").arg(Server->Port))) << status.toStdString();
  EXPECT_FALSE(status.contains("T0KEN")) << status.toStdString();
}

// A submission server that sends an endless answer is read no further than the cap, and the status
// line names the server and the cap.
TEST_F(LastFMTest, AnEndlessAnswerIsCutAtItsCapAndTheStatusNamesIt)
{
  lumora::test::THostileServer hostile(QStringLiteral("/huge"));
  ASSERT_FALSE(hostile.Port.isEmpty());
  Cache->Add("A", "T", 100, "");
  // The scrobbler still answers the handshake; only the post goes to the other server.
  Server->Handshake(QStringLiteral("UPTODATE\\n%1\\n%2\\nINTERVAL 1\\n").arg(kChallenge, hostile.Url("/submit")));
  // Created before the run, so that it measures the growth during it.
  lumora::test::TLoopWatch watch;
  ASSERT_TRUE(run());
  EXPECT_EQ(Cache->GetCount(), 1);
  const QString status = statusLine(7);
  EXPECT_TRUE(status.contains(hostile.Server())) << status.toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral("larger than 64 KB"))) << status.toStdString();
  // 64 << 20 is 64 MB, 1024 times the cap, which leaves ample room for unrelated allocations.
  EXPECT_LT(watch.GrowthBytes(), 64 << 20);
}

TEST(LastFMLogTest, TheLogKeepsTheSessionsSecretsOut)
{
  const QString folder = MakeTempDir("lastfm-log");
  TAudioScrobblerCache cache(folder);
  cache.Add("A", "T", 100, "");
  TScrobblerServer server(folder + "/server");
  ASSERT_GT(server.Port, 0);
  TAudioScrobblerSubmitThread worker(QString(), cache.GetLogFileName(), 1, QString(), QDateTime(), cache);
  worker.SetUserName("ivy");
  worker.SetPassword("s3cret");
  worker.SetHandshakeHost(server.Host());
  worker.SetLogToFile(true);
  // Called directly on the test's thread, so the result and the log can be read as soon as it
  // returns.
  worker.Execute();
  EXPECT_TRUE(worker.Submitted());
  const QString log = QString::fromUtf8(ReadFile(cache.GetLogFileName()));
  // These checks come first because an empty log would pass the search for secrets below.
  EXPECT_TRUE(log.contains("[SubmitToLastFM][Submit OK: OK]")) << log.toStdString();
  EXPECT_TRUE(log.contains("[PerformHandshake][Response: UPTODATE]"));
  const QString digest = TAudioScrobblerSubmitThread::ResponseDigest("s3cret", kChallenge);
  for (const QString &secret : {QString("s3cret"), kChallenge, QString("T0KEN"), digest})
    EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

TEST(LastFMCacheTest, TheQueueSurvivesARestartAsPlainASCII)
{
  const QString folder = MakeTempDir("lastfm-cache");
  {
    // The inner block destroys this cache before the file is read, so the second cache can get its
    // tracks only from disk.
    TAudioScrobblerCache cache(folder);
    for (const char *blank : {"", "   "}) {
      EXPECT_FALSE(cache.Add(blank, "T", 1, ""));
      EXPECT_FALSE(cache.Add("A", blank, 1, ""));
    }
    EXPECT_TRUE(cache.Add(QString::fromUtf8("Beyonc\xc3\xa9 & <Co>"), QString::fromUtf8("Caf\xc3\xa9"), 321, ""));
    EXPECT_TRUE(cache.Add("Second", "Song", 12, "Album \"X\""));
  }
  const QByteArray file = ReadFile(folder + "/ScrobblerCache.xml");
  EXPECT_TRUE(file.startsWith(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xmldata id=\"Lumora Scrobbler Cache\">\r\n<entries>\r\n"));
  // é is U+00E9, 233 in decimal, and is written as a numeric reference.
  EXPECT_TRUE(file.contains("<title>Caf&#233;</title>"));
  for (const char c : file)
    ASSERT_LT(uchar(c), 128);
  EXPECT_EQ(lumora::test::RunProgram("xmllint", {"--noout", "--nonet", folder + "/ScrobblerCache.xml"}), 0);
  TAudioScrobblerCache again(folder);
  ASSERT_EQ(again.GetCount(), 2);
  EXPECT_EQ(again.GetItem(0)->Artist, QString::fromUtf8("Beyonc\xc3\xa9 & <Co>"));
  EXPECT_EQ(again.GetItem(0)->Title, QString::fromUtf8("Caf\xc3\xa9"));
  EXPECT_EQ(again.GetItem(0)->Length, 321);
  EXPECT_EQ(again.GetItem(1)->Album, "Album \"X\"");
  // An index past the end gives null.
  EXPECT_FALSE(again.GetItem(2));
}

TEST(LastFMCacheTest, ForeignOrDamagedFilesLoadWhatTheyCan)
{
  const struct
  {
    const char *Text;
    // Tracks expected after loading; -1 accepts either a rejected file or a loaded one, as long as
    // the entity stays unexpanded.
    int Items;
  } cases[] = {
      {"<?xml version=\"1.0\"?><xmldata "
       "id=\"Other\"><entries><cache-item><artist>A</artist><title>T</title><album/><length>1</length>"
       "<time-stamp>x</time-stamp></cache-item></entries></xmldata>",
       0},
      {"", 0},
      {"<?xml version=\"1.0\"?><xmldata id=\"Lumora Scrobbler "
       "Cache\"><entries><cache-item><artist>A</artist><title>T</title>"
       "<album/><length>x</length><time-stamp>s</time-stamp></cache-item><cache-item><artist>B</artist></cache-item>"
       "<cache-item><artist>C</artist><title>T</title><album/><length>1</length><time-stamp>s</time-stamp></cache-item>"
       "</entries></xmldata>",
       1},
      // Entities are not expanded.
      {"<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY big \"BIG\">]><xmldata id=\"Lumora Scrobbler "
       "Cache\"><entries><cache-item>"
       "<artist>&big;</artist><title>T</title><album/><length>1</length><time-stamp>s</time-stamp></cache-item></"
       "entries></xmldata>",
       -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    const QString folder = MakeTempDir("lastfm-damaged");
    // Must be written before the cache is built, since the constructor loads it.
    WriteFile(folder + "/ScrobblerCache.xml", c.Text);
    TAudioScrobblerCache cache(folder);
    if (c.Items >= 0) {
      EXPECT_EQ(cache.GetCount(), c.Items);
    } else if (cache.GetCount() > 0) {
      EXPECT_NE(cache.GetItem(0)->Artist, "BIG");
    }
    // In this case the unreadable length "x" becomes 0. It also proves that the track kept is A: C
    // has length 1 and, coming after the incomplete B, isn't loaded.
    if (c.Items == 1) {
      EXPECT_EQ(cache.GetItem(0)->Length, 0);
    }
  }
}

TEST_F(LastFMTest, TheStatusTextFollowsThePlayer)
{
  for (const char *title : {"a", "b", "c"})
    Cache->Add("A", title, 100, "");
  // The last two cases differ only in Submitted, which outranks the countdown. The 150 seconds are
  // half the length of 300.
  const struct
  {
    const char *File;
    int Length;
    bool Submitted;
    const char *Line;
  } cases[] = {
      {"", 300, false, "No track playing"},
      {"/m/a.mp3", 20, false, "Track Status: Track too short to submit"},
      {"/m/a.mp3", 300, true, "Track Status: Track submitted to Last.fm"},
      {"/m/a.mp3", 300, false, "Track Status: 150 seconds to submission"},
  };
  for (const auto &c : cases) {
    Player.File = c.File;
    Player.Length = c.Length;
    Player.Submitted = c.Submitted;
    QString text;
    Controller->GetStatusText(text);
    // The whole text is compared, so this also shows that there is no "Last Status" line before a
    // first run.
    EXPECT_EQ(text,
              QString("Last.fm/Audioscrobbler\r\n") + QString(45, '-') + "\r\n" + c.Line +
                  "\r\nPending Items: 3\r\nTracks Submitted: 0\r\nLast Submission: Never\r\nLast Handshake: Never\r\n");
  }
}

} // namespace
