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

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMORA_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LUMORA_TEST_ADDRESS_SANITIZER 1
#endif
#ifdef LUMORA_TEST_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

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

// The memory this process holds, in bytes: its resident memory, or with AddressSanitizer the heap
// blocks it has not freed. The sanitizer keeps freed blocks in its quarantine (256 MB by default),
// resident until they leave it, so that every copy a network stack makes of the bytes it passes on
// would count there, and more of them on a slow machine, which reads in smaller pieces.
inline qint64 ResidentBytes()
{
#ifdef LUMORA_TEST_ADDRESS_SANITIZER
  return qint64(__sanitizer_get_current_allocated_bytes());
#else
  QFile status(QStringLiteral("/proc/self/statm"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> fields = status.readAll().split(' ');
  return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : 0;
#endif
}

// Watches the thread's event loop while it is created: the longest pause between two turns of a
// timer that asks for one every 20 ms, and the most memory held (ResidentBytes) seen meanwhile.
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
