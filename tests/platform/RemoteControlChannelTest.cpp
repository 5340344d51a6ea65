// The remote-control socket: the frames on the wire, a real client process asking and being
// answered, the registered client's notifications, and the peers the server refuses or drops.

#include "RemoteClientProcess.h"

#include "platform/ipc/RemoteControlChannel.h"
#include "EventWait.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace lumora::test;

namespace remotecontrolchanneltest {

// Done is tested before the deadline, so a condition already met returns at once. A timeout is not
// reported; callers check the condition again afterwards.
void serveUntil(const std::function<bool()> &Done, int TimeoutMs = 5000)
{
  QDeadlineTimer deadline(TimeoutMs);
  while (!Done() && !deadline.hasExpired())
    lumora::test::AwaitEvents();
}

// A server answering 100 + WParam, replying to 110 with a text first, registering on 120.
struct TEchoServer
{
  TRemoteControlServer Server;
  QList<TRemoteFrame> Received;

  TEchoServer()
  {
    // Received gets each frame before anything is answered, so an empty list means that no frame
    // reached the handler. The returned number goes back to the client as the result.
    Server.SetHandler([this](const TRemoteFrame &Frame, QLocalSocket *From) -> qint32 {
      Received << Frame;
      if (Frame.Code == 110)
        Server.Send(From, {TRemoteFrame::fkCopyData, 110, 0, QStringLiteral("Title\tArtist")});
      if (Frame.Code == 120) {
        Server.SetRegisteredClient(From);
        return 1;
      }
      return 100 + Frame.WParam;
    });
    // Listening starts after the handler is set, so no frame can arrive without one. A constructor
    // cannot use the ASSERT macros, hence EXPECT.
    EXPECT_TRUE(Server.Listen());
  }
};

TEST(RemoteControlChannelTest, FramesReadBackAsWrittenAndBadOnesAreRefused)
{
  // Ten characters over the limit, and of a letter that takes two bytes in UTF-8, so a cut counted
  // in bytes would show.
  const QString longText(TRemoteFrame::kMaxPayloadChars + 10, QChar(0x00E9));
  struct TCase
  {
    const char *Name;
    TRemoteFrame Sent;
    TRemoteFrame Read;
  } cases[] = {
      {"user", {TRemoteFrame::fkUser, 108, 150, {}}, {TRemoteFrame::fkUser, 108, 150, {}}},
      {"negative argument", {TRemoteFrame::fkResult, 121, -1, {}}, {TRemoteFrame::fkResult, 121, -1, {}}},
      {"text",
       {TRemoteFrame::fkCopyData, 802, 0, QStringLiteral("/m/Ä ö.mp3")},
       {TRemoteFrame::fkCopyData, 802, 0, QStringLiteral("/m/Ä ö.mp3")}},
      {"long text is cut",
       {TRemoteFrame::fkCopyData, 800, 0, longText},
       {TRemoteFrame::fkCopyData, 800, 0, longText.left(TRemoteFrame::kMaxPayloadChars)}},
  };
  QByteArray stream;
  for (const TCase &c : cases)
    stream += EncodeRemoteFrame(c.Sent);
  // Arriving a byte at a time changes nothing.
  QByteArray buffer;
  QList<TRemoteFrame> read;
  bool malformed = false;
  for (char byte : stream) {
    buffer += byte;
    // Takes each complete frame off the front of buffer. An incomplete one gives no frame and
    // leaves malformed false, which is how "wait for more" differs from "refuse".
    while (std::optional<TRemoteFrame> frame = TakeRemoteFrame(buffer, malformed))
      read << *frame;
    ASSERT_FALSE(malformed);
  }
  ASSERT_EQ(read.size(), qsizetype(std::size(cases)));
  for (qsizetype i = 0; i < read.size(); ++i)
    EXPECT_EQ(read[i], cases[i].Read) << cases[i].Name;
  EXPECT_TRUE(buffer.isEmpty());

  // A text ends at its first zero, as the sender's copy-data text did.
  QByteArray zero = EncodeRemoteFrame({TRemoteFrame::fkCopyData, 803, 0, QStringLiteral("/a.mp3")});
  zero.append(QByteArray("\0junk", 5));
  // Byte 9 is the low byte of the text length. It grows from the 6 bytes of "/a.mp3" to 11 to
  // cover the appended zero and "junk"; otherwise the five bytes would count as the start of a
  // next frame.
  zero[9] = char(6 + 5);
  std::optional<TRemoteFrame> cut = TakeRemoteFrame(zero, malformed);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->Payload, QStringLiteral("/a.mp3"));

  // An unknown kind, or a text longer than any frame may carry, is refused.
  QByteArray kind = EncodeRemoteFrame({TRemoteFrame::fkUser, 1, 0, {}});
  kind[0] = char(9);
  EXPECT_FALSE(TakeRemoteFrame(kind, malformed));
  EXPECT_TRUE(malformed);
  QByteArray huge = EncodeRemoteFrame({TRemoteFrame::fkCopyData, 1, 0, {}});
  // Byte 12 is the high byte of the length, so the header now announces 0x10000000 bytes. The
  // refusal has to come from the header alone, without waiting for a text of that size.
  huge[12] = char(0x10);
  EXPECT_FALSE(TakeRemoteFrame(huge, malformed));
  EXPECT_TRUE(malformed);
}

TEST(RemoteControlChannelTest, AClientProcessIsAnsweredAndGetsItsRepliesOnTheSameConnection)
{
  TEchoServer echo;
  const TRemoteRun plain = RunRemoteClient({"109", "5"});
  EXPECT_EQ(plain.ExitCode, 0);
  // 100 + 5, by the handler's rule.
  EXPECT_EQ(plain.Output, "105\n");
  const TRemoteRun query = RunRemoteClient({"110"});
  EXPECT_EQ(query.ExitCode, 0);
  // The handler sends the text before it returns, yet the client prints the result first and the
  // text second.
  EXPECT_EQ(query.Output, "100\nTitle\tArtist\n");
  const TRemoteRun copy = RunRemoteClient({"802", "0", "/music/a.mp3"});
  EXPECT_EQ(copy.ExitCode, 0);
  // One frame from each of the three client runs, in the order of the runs.
  ASSERT_EQ(echo.Received.size(), 3);
  EXPECT_EQ(echo.Received[2], (TRemoteFrame{TRemoteFrame::fkCopyData, 802, 0, "/music/a.mp3"}));
}

TEST(RemoteControlChannelTest, TheRegisteredClientIsNotifiedUntilItDisconnects)
{
  TEchoServer echo;
  {
    TRemoteListener listener;
    // The handler returns 1 only for code 120, so this line tells that the listener is registered.
    ASSERT_TRUE(listener.WaitFor("result 1"));
    ASSERT_TRUE(echo.Server.RegisteredClient());
    EXPECT_TRUE(echo.Server.Notify({TRemoteFrame::fkUser, 126, 2, {}}));
    EXPECT_TRUE(echo.Server.Notify({TRemoteFrame::fkCopyData, 800, 0, "/covers/a.jpg"}));
    // This notification was sent second, so once it is there the first one can be looked for as
    // well.
    EXPECT_TRUE(listener.WaitFor("copydata 800 /covers/a.jpg"));
    EXPECT_TRUE(listener.Lines(0).contains("user 126 2"));
    listener.Stop();
  }
  // The disconnect reaches the server as an event, so the event loop has to run before the client
  // is forgotten.
  serveUntil([&] { return !echo.Server.RegisteredClient(); });
  EXPECT_FALSE(echo.Server.RegisteredClient()) << "a client that went is forgotten";
  EXPECT_FALSE(echo.Server.Notify({TRemoteFrame::fkUser, 126, 1, {}}));
}

TEST(RemoteControlChannelTest, APeerOfAnotherUserIsClosedUnanswered)
{
  TEchoServer echo;
  // The check is static and holds beyond this one server, so it is put back right after the
  // client's run, before the expectations.
  TRemoteControlServer::SetPeerCheck([](qintptr) { return false; });
  // Code 120 would register the client if its frame got through, which the last check of echo
  // relies on.
  const TRemoteRun refused = RunRemoteClient({"120"});
  TRemoteControlServer::SetPeerCheck(nullptr);
  // The client ends with 3 when the connection closes without an answer.
  EXPECT_EQ(refused.ExitCode, 3);
  EXPECT_EQ(refused.Output, "");
  EXPECT_TRUE(echo.Received.isEmpty());
  EXPECT_FALSE(echo.Server.RegisteredClient());
  // The same user's peers are let in again.
  EXPECT_EQ(RunRemoteClient({"109", "1"}).Output, "101\n");
}

TEST(RemoteControlChannelTest, AClientThatStopsReadingIsDroppedWithoutHoldingTheServerUp)
{
  TEchoServer echo;
  // A raw client: registers, then never reads.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(TRemoteControlServer::ServerPath());
  // Strictly less, so that a zero from the cleared structure is left to end the path.
  ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
  memcpy(address.sun_path, path.constData(), size_t(path.size()));
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
  const QByteArray hello = EncodeRemoteFrame({TRemoteFrame::fkUser, 120, 0, {}});
  ASSERT_EQ(::write(fd, hello.constData(), size_t(hello.size())), hello.size());
  // The server lives in this thread, so it accepts the connection and reads the frame only while
  // events are served.
  serveUntil([&] { return echo.Server.RegisteredClient() != nullptr; });
  ASSERT_TRUE(echo.Server.RegisteredClient());

  QElapsedTimer timer;
  timer.start();
  // The largest text a frame may carry, to fill the buffers with few calls.
  const TRemoteFrame cover{TRemoteFrame::fkCopyData, 800, 0, QString(TRemoteFrame::kMaxPayloadChars, 'x')};
  int sent = 0;
  // Notify returns false once no client is registered, which ends the loop; the limit of 10000
  // ends it if the client is never dropped.
  while (echo.Server.Notify(cover) && sent < 10000) {
    ++sent;
    // Lets the server's socket send what is queued and handle a disconnect between two
    // notifications.
    QCoreApplication::processEvents();
  }
  EXPECT_LT(sent, 10000) << "the client that does not read was never dropped";
  EXPECT_FALSE(echo.Server.RegisteredClient());
  // Notify must not wait for the reader: a call that blocked on the full socket would use up this
  // time.
  EXPECT_LT(timer.elapsed(), 5000);
  ::close(fd);
  // The server goes on answering others.
  EXPECT_EQ(RunRemoteClient({"109", "2"}).Output, "102\n");
}

} // namespace remotecontrolchanneltest
