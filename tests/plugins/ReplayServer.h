/*
 * Runs two helper servers as child processes, each owned by an object that starts it in its
 * constructor and kills it in its destructor. The replay server is steered through files in a
 * temporary folder: the test writes replies there and reads the port and the received requests
 * back. The proxy is steered by a configuration file written before its start. Both constructors
 * block until the server can be reached or about 20 seconds have passed.
 */
#pragma once

// Servers the CDDB tests talk to, started and stopped by the test, on 127.0.0.1 only: the
// recorded-reply cddb.cgi and tinyproxy with Basic authentication.

#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

namespace plugintest {

class TReplayServer
{
public:
  // The port file appearing in the folder is the sign that the script is up, and its content
  // becomes Port.
  TReplayServer()
  {
    Folder = lumora::test::MakeTempDir(QStringLiteral("cddb-replay"));
    FProcess.setProgram(QStringLiteral("/usr/bin/python3"));
    FProcess.setArguments({lumora::test::SourceDir() + QStringLiteral("/tests/plugins/cddb_replay.py"), Folder});
    FProcess.start();
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(Folder + QStringLiteral("/port")) && clock.elapsed() < 20000)
      QThread::msleep(20);
    Port = QString::fromLatin1(lumora::test::ReadFile(Folder + QStringLiteral("/port"))).trimmed();
    // Not fatal, since a constructor cannot use the ASSERT macros; the test goes on with an empty
    // port.
    EXPECT_FALSE(Port.isEmpty()) << "the replay server did not start";
  }
  ~TReplayServer()
  {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  // The reply of the next query or read ("query", "read"), and its HTTP status.
  void Reply(const char *Name, const QByteArray &Body, int Status = 200) const
  {
    lumora::test::WriteFile(file(Name, ".txt"), Body);
    // Status and hang files of an earlier call would still apply to this reply, so both go; a
    // status file is written again only for a status other than 200.
    QFile::remove(file(Name, ".status"));
    QFile::remove(file(Name, ".hang"));
    if (Status != 200)
      lumora::test::WriteFile(file(Name, ".status"), QByteArray::number(Status));
  }
  // Lasts until the next Reply for the same name, which removes the file.
  void Hang(const char *Name) const { lumora::test::WriteFile(file(Name, ".hang"), "1"); }
  QStringList Requests() const
  {
    return QString::fromUtf8(lumora::test::ReadFile(Folder + QStringLiteral("/requests")))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  QString Entry() const { return QStringLiteral("127.0.0.1:%1 (test)").arg(Port); }

  QString Folder;
  QString Port;

private:
  QString file(const char *Name, const char *Suffix) const
  {
    return Folder + QLatin1Char('/') + QLatin1String(Name) + QLatin1String(Suffix);
  }
  QProcess FProcess;
};

class TProxyServer
{
public:
  TProxyServer(const QString &User, const QString &Password)
  {
    QTcpServer probe;
    // Port 0 lets the system pick a free port; the probe is closed again so that tinyproxy can
    // bind it.
    probe.listen(QHostAddress::LocalHost, 0);
    Port = probe.serverPort();
    probe.close();
    const QString folder = lumora::test::MakeTempDir(QStringLiteral("tinyproxy"));
    const QString config = folder + QStringLiteral("/tinyproxy.conf");
    // User, password and folder go in with one arg call, so a percent sign in one of them is not
    // taken for a place marker.
    lumora::test::WriteFile(config,
                            QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 8\nAllow 127.0.0.1\n"
                                           "BasicAuth %2 %3\nLogLevel Critical\nLogFile \"%4/tinyproxy.log\"\n")
                                .arg(Port)
                                .arg(User, Password, folder)
                                .toUtf8());
    FProcess.setProgram(QStringLiteral("tinyproxy"));
    // With -d tinyproxy stays in the foreground; as a daemon it would leave FProcess, and kill
    // would not reach it.
    FProcess.setArguments({QStringLiteral("-d"), QStringLiteral("-c"), config});
    FProcess.start();
    QElapsedTimer clock;
    clock.start();
    QTcpSocket socket;
    while (clock.elapsed() < 20000) {
      socket.connectToHost(QHostAddress::LocalHost, Port);
      if (socket.waitForConnected(200))
        break;
      // Returns the socket to the unconnected state before the next attempt.
      socket.abort();
      QThread::msleep(50);
    }
    // No failure is reported here, so the test has to look at Started itself.
    Started = socket.state() == QAbstractSocket::ConnectedState;
  }
  ~TProxyServer()
  {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  quint16 Port = 0;
  bool Started = false;

private:
  QProcess FProcess;
};

} // namespace plugintest
