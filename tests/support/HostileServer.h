#pragma once

// The hostile HTTP server of hostile_http.py, started and stopped by the test on 127.0.0.1, and
// the two things a test of a network client watches while it talks to it: that the event loop
// keeps turning, and how far the process's memory grows.

#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace lumora::test {

class THostileServer
{
public:
  THostileServer()
  {
    const QString folder = MakeTempDir(QStringLiteral("hostile-http"));
    FProcess.setProgram(QStringLiteral("/usr/bin/python3"));
    FProcess.setArguments({SourceDir() + QStringLiteral("/tests/support/hostile_http.py"), folder});
    FProcess.start();
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(folder + QStringLiteral("/port")) && clock.elapsed() < 20000)
      QThread::msleep(20);
    Port = QString::fromLatin1(ReadFile(folder + QStringLiteral("/port"))).trimmed();
    EXPECT_FALSE(Port.isEmpty()) << "the hostile server did not start";
  }
  ~THostileServer()
  {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  QString Url(const QString &Path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(Port, Path); }
  QString Server() const { return QStringLiteral("127.0.0.1:") + Port; }

  QString Port;

private:
  QProcess FProcess;
};

// The resident memory of this process, in bytes.
inline qint64 ResidentBytes()
{
  QFile status(QStringLiteral("/proc/self/statm"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> fields = status.readAll().split(' ');
  return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : 0;
}

// Watches the thread's event loop while it is created: the longest pause between two turns of a
// timer that asks for one every 20 ms, and the highest resident memory seen meanwhile.
class TLoopWatch
{
public:
  TLoopWatch() : FStartBytes(ResidentBytes()), FPeakBytes(FStartBytes)
  {
    FClock.start();
    FTimer.setInterval(20);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { tick(); });
    FTimer.start();
  }
  qint64 LongestPauseMs()
  {
    tick();
    return FLongest;
  }
  qint64 GrowthBytes()
  {
    tick();
    return FPeakBytes - FStartBytes;
  }
  int Turns() const { return FTurns; }

private:
  void tick()
  {
    const qint64 now = FClock.elapsed();
    FLongest = qMax(FLongest, now - FLast);
    FLast = now;
    ++FTurns;
    FPeakBytes = qMax(FPeakBytes, ResidentBytes());
  }
  QElapsedTimer FClock;
  QTimer FTimer;
  qint64 FStartBytes;
  qint64 FPeakBytes;
  qint64 FLast = 0;
  qint64 FLongest = 0;
  int FTurns = 0;
};

} // namespace lumora::test
