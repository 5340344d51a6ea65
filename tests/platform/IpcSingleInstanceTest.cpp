/*
 * Exercises TSingleInstanceGuard with several guards in one process, each acting as a separate
 * copy of a program. The first guard to probe a name gets false and then listens on a local
 * socket; a later guard with that name gets true, and its announcement reaches the first as a
 * signal. Delivery needs a running event loop, so the tests pump events before checking what
 * arrived.
 */
#include "platform/IpcSingleInstance.h"
#include "EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostInfo>
#include <QLocalSocket>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// A timeout is not reported here, so callers must check the outcome themselves.
void processEventsUntil(const std::function<bool()> &Done, int TimeoutMs = 3000)
{
  QDeadlineTimer deadline(TimeoutMs);
  while (!Done() && !deadline.hasExpired()) {
    lumora::test::AwaitEvents();
    QThread::msleep(5);
  }
}

void sendRaw(const QString &Server, const QByteArray &Bytes)
{
  QLocalSocket socket;
  socket.connectToServer(Server);
  ASSERT_TRUE(socket.waitForConnected(2000));
  socket.write(Bytes);
  socket.waitForBytesWritten(2000);
  socket.disconnectFromServer();
}

} // namespace

TEST(IpcSingleInstanceTest, ASecondCopyAnnouncesItselfAndIsToldNotToStart)
{
  TSingleInstanceGuard first(QStringLiteral("Lumora test A"));
  ASSERT_FALSE(first.Probe());
  QStringList tokens;
  QObject::connect(&first, &TSingleInstanceGuard::AnotherInstanceStarted,
                   [&tokens](const QString &Token) { tokens << Token; });

  // The token is read from the environment, so it must be set before the second guard probes; it
  // is removed afterwards so that later guards do not see it.
  qputenv("XDG_ACTIVATION_TOKEN", "token-42");
  TSingleInstanceGuard second(QStringLiteral("Lumora test A"));
  EXPECT_TRUE(second.Probe());
  EXPECT_TRUE(second.DoNotStart());
  qunsetenv("XDG_ACTIVATION_TOKEN");
  processEventsUntil([&] { return !tokens.isEmpty(); });
  EXPECT_EQ(tokens, QStringList({"token-42"}));

  // Another name is another program.
  TSingleInstanceGuard other(QStringLiteral("Lumora test B"));
  EXPECT_FALSE(other.Probe());

  struct stat st = {};
  ASSERT_EQ(::stat(QFile::encodeName(TSingleInstanceGuard::InstanceFolder()).constData(), &st), 0);
  // The mask 077 selects the group and other bits: mode 0700 passes, while 0750 would leave 050.
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST(IpcSingleInstanceTest, OnlyTheAnnouncementIsActedUpon)
{
  TSingleInstanceGuard first(QStringLiteral("Lumora test C"));
  ASSERT_FALSE(first.Probe());
  int announced = 0;
  QObject::connect(&first, &TSingleInstanceGuard::AnotherInstanceStarted, [&announced] { ++announced; });
  // Only "1" followed by a newline counts, so a longer number starting with 1, an overlong run of
  // ones and an unterminated "1" must all be ignored.
  for (const QByteArray &message :
       {QByteArray("2\t12345\n"), QByteArray("12\n"), QByteArray("x\n"), QByteArray(4096, '1'), QByteArray("1")})
    sendRaw(first.ServerName(), message);
  // The condition is never true, so this waits the full 300 ms to give a wrong announcement time
  // to show up.
  processEventsUntil([] { return false; }, 300);
  EXPECT_EQ(announced, 0);
  sendRaw(first.ServerName(), "1\n");
  processEventsUntil([&] { return announced > 0; });
  EXPECT_EQ(announced, 1); // and the guard still serves
}

TEST(IpcSingleInstanceTest, TheLockOfACopyThatDiedIsTakenOver)
{
  const QString name = QStringLiteral("Lumora test D");
  QFile lock(TSingleInstanceGuard::InstanceFolder() + name + ".lock");
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  // The process id lies far above what Linux hands out, so its owner cannot be running, and the
  // local host name makes that something this machine can check.
  lock.write("2147483000\nlumorastudio\n" + QHostInfo::localHostName().toUtf8() + "\n");
  lock.close();
  TSingleInstanceGuard guard(name);
  EXPECT_FALSE(guard.Probe());
}
