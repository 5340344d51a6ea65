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

#include <atomic>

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
  // With DefaultPath, every path the server does not know is answered as that one.
  explicit THostileServer(const QString &DefaultPath = QString())
  {
    const QString folder = MakeTempDir(QStringLiteral("hostile-http"));
    FProcess.setProgram(QStringLiteral("/usr/bin/python3"));
    QStringList arguments{SourceDir() + QStringLiteral("/tests/support/hostile_http.py"), folder};
    if (!DefaultPath.isEmpty())
      arguments << DefaultPath;
    FProcess.setArguments(arguments);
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

#ifdef LUMORA_TEST_ADDRESS_SANITIZER
// With AddressSanitizer the resident size says little of what the program holds: freed blocks stay
// in the sanitizer's quarantine (256 MB by default), so every copy that a network stack makes of
// the bytes it passes on counts there, however soon it is freed. What is held is counted here
// instead, in every thread, at each allocation and release: the highest sum of the blocks not yet
// freed since the count started. One watch counts at a time.
class THeapHeld
{
public:
  static void Start()
  {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&allocated, &freed) != 0;
    EXPECT_TRUE(installed) << "the sanitizer took no allocation hooks";
    Held.store(0);
    Peak.store(0);
    Counting.store(true);
  }
  static void Stop() { Counting.store(false); }
  static qint64 PeakBytes() { return Peak.load(); }

private:
  static void allocated(const volatile void *, size_t Size)
  {
    if (!Counting.load(std::memory_order_relaxed))
      return;
    const qint64 held = Held.fetch_add(qint64(Size), std::memory_order_relaxed) + qint64(Size);
    qint64 peak = Peak.load(std::memory_order_relaxed);
    while (held > peak && !Peak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {}
  }
  static void freed(const volatile void *Block)
  {
    const void *block = const_cast<const void *>(Block);
    if (!Counting.load(std::memory_order_relaxed) || !block || !__sanitizer_get_ownership(block))
      return;
    Held.fetch_sub(qint64(__sanitizer_get_allocated_size(block)), std::memory_order_relaxed);
  }
  static inline std::atomic<qint64> Held{0};
  static inline std::atomic<qint64> Peak{0};
  static inline std::atomic<bool> Counting{false};
};
#endif

// Watches the thread's event loop while it is created: the longest pause between two turns of a
// timer that asks for one every 20 ms, and how far the memory held grew meanwhile: the resident
// size, or with AddressSanitizer the heap blocks not yet freed (THeapHeld).
class TLoopWatch
{
public:
  TLoopWatch() : FStartBytes(ResidentBytes()), FPeakBytes(FStartBytes)
  {
#ifdef LUMORA_TEST_ADDRESS_SANITIZER
    THeapHeld::Start();
#endif
    FClock.start();
    FTimer.setInterval(20);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { tick(); });
    FTimer.start();
  }
#ifdef LUMORA_TEST_ADDRESS_SANITIZER
  ~TLoopWatch() { THeapHeld::Stop(); }
#endif
  TLoopWatch(const TLoopWatch &) = delete;
  TLoopWatch &operator=(const TLoopWatch &) = delete;
  qint64 LongestPauseMs()
  {
    tick();
    return FLongest;
  }
  qint64 GrowthBytes()
  {
    tick();
#ifdef LUMORA_TEST_ADDRESS_SANITIZER
    return THeapHeld::PeakBytes();
#else
    return FPeakBytes - FStartBytes;
#endif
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
