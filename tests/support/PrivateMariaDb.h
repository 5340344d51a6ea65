#pragma once

// A MariaDB server of the test's own, on a Unix socket of its own, that the test may stop and
// start under a running program (the shared scratch server serves other tests at the same time).
// Its data folder is a copy of the scratch server's pristine one when scripts/test-services made
// one, else made by mariadb-install-db.

#include "TestEnvironment.h"
#include "platform/AdoConnection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <signal.h>
#include <unistd.h>

namespace lumora::test {

class TPrivateMariaDb
{
public:
  // CharacterSet: the server's default ("latin1" is MariaDB's own when nothing names one).
  explicit TPrivateMariaDb(const QString &CharacterSet = QStringLiteral("utf8mb4"))
      : FFolder(MakeTempDir(QStringLiteral("mariadb"))), FCharacterSet(CharacterSet)
  {
    const QString pristine = BinaryDir() + QStringLiteral("/test-services/mariadb/data");
    if (QFileInfo::exists(pristine + QStringLiteral("/mysql")))
      FMade = RunProgram(QStringLiteral("cp"), {QStringLiteral("-a"), pristine, Data()}) == 0;
    if (!FMade) {
      QByteArray out, err;
      FMade = RunProgram(QStringLiteral("mariadb-install-db"),
                         {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + Data(),
                          QStringLiteral("--user=") + qEnvironmentVariable("USER", QStringLiteral("root")),
                          QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db")},
                         &out, &err, 120000) == 0;
      FError = QString::fromLocal8Bit(err);
    }
    QDir().mkpath(FFolder + QStringLiteral("/tmp"));
  }
  ~TPrivateMariaDb()
  {
    Stop();
    QDir(FFolder).removeRecursively();
  }
  TPrivateMariaDb(const TPrivateMariaDb &) = delete;
  TPrivateMariaDb &operator=(const TPrivateMariaDb &) = delete;

  QString Socket() const { return FFolder + QStringLiteral("/mariadbd.sock"); }
  // A connection to Database on this server as the program's settings describe it.
  TAdoConnectionInfo Info(const QString &Database) const
  {
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::MySQL;
    info.HostName = Socket();
    info.DatabaseName = Database;
    info.UserName = QStringLiteral("root");
    info.ConnectTimeoutSeconds = 5;
    return info;
  }
  QString Error() const { return FError; }

  // Starts the server and waits until it answers; false (with Error) when it did not.
  bool Start()
  {
    if (!FMade)
      return false;
    QStringList arguments{QStringLiteral("--no-defaults"),
                          QStringLiteral("--datadir=") + Data(),
                          QStringLiteral("--socket=") + Socket(),
                          QStringLiteral("--pid-file=") + FFolder + QStringLiteral("/mariadbd.pid"),
                          QStringLiteral("--skip-networking"),
                          QStringLiteral("--tmpdir=") + FFolder + QStringLiteral("/tmp"),
                          QStringLiteral("--log-error=") + FFolder + QStringLiteral("/error.log"),
                          QStringLiteral("--innodb-buffer-pool-size=16M"),
                          QStringLiteral("--innodb-log-file-size=8M"),
                          QStringLiteral("--innodb-flush-log-at-trx-commit=0"),
                          QStringLiteral("--innodb-flush-method=nosync"),
                          QStringLiteral("--innodb-doublewrite=0"),
                          QStringLiteral("--character-set-server=") + FCharacterSet};
    if (::getuid() == 0)
      arguments << QStringLiteral("--user=root");
    qint64 pid = 0;
    if (!QProcess::startDetached(QStringLiteral("mariadbd"), arguments, FFolder, &pid)) {
      FError = QStringLiteral("mariadbd could not be started");
      return false;
    }
    FPid = pid;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
      if (RunProgram(QStringLiteral("mariadb-admin"),
                     {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + Socket(),
                      QStringLiteral("--user=root"), QStringLiteral("ping")}) == 0)
        return true;
      QThread::msleep(50);
    }
    FError = QString::fromLocal8Bit(ReadFile(FFolder + QStringLiteral("/error.log")).right(2000));
    return false;
  }

  // Stops the server (as a restart or a crash of it would look to its clients) and waits until
  // it is gone.
  void Stop()
  {
    if (FPid <= 0)
      return;
    ::kill(pid_t(FPid), SIGTERM);
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && ::kill(pid_t(FPid), 0) == 0) {
      // Reaped by the detached start's own parent; a zombie of ours is not there.
      QThread::msleep(20);
    }
    if (::kill(pid_t(FPid), 0) == 0)
      ::kill(pid_t(FPid), SIGKILL);
    FPid = 0;
    QFile::remove(Socket());
  }

  // One statement through the server's own client (the oracle); its output.
  QString Sql(const QString &Statement, const QString &Database = QString()) const
  {
    QByteArray out, err;
    QStringList arguments{QStringLiteral("--no-defaults"),
                          QStringLiteral("--socket=") + Socket(),
                          QStringLiteral("--user=root"),
                          QStringLiteral("--batch"),
                          QStringLiteral("--skip-column-names"),
                          QStringLiteral("--default-character-set=utf8mb4"),
                          QStringLiteral("-e"),
                          Statement};
    if (!Database.isEmpty())
      arguments << Database;
    RunProgram(QStringLiteral("mariadb"), arguments, &out, &err);
    return QString::fromUtf8(out).trimmed();
  }

private:
  QString Data() const { return FFolder + QStringLiteral("/data"); }

  QString FFolder;
  QString FCharacterSet;
  QString FError;
  bool FMade = false;
  qint64 FPid = 0;
};

} // namespace lumora::test
