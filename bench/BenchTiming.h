#pragma once

// The figures of a benchmark: one printed line per measurement with its aim, the best of a few
// rounds, and the time sqlite3 takes for the same statement (its start included).

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace benchtiming {

// This process's (or this thread's, Of "thread-self") read system calls and bytes read so far.
struct TIo
{
  qint64 ReadCalls = 0;
  qint64 BytesRead = 0;
};

inline TIo ReadIo(const QString &Of = QStringLiteral("self"))
{
  TIo io;
  QFile f(QStringLiteral("/proc/%1/io").arg(Of));
  if (!f.open(QIODevice::ReadOnly))
    return io;
  for (const QByteArray &line : f.readAll().split('\n')) {
    if (line.startsWith("syscr:"))
      io.ReadCalls = line.mid(6).trimmed().toLongLong();
    else if (line.startsWith("rchar:"))
      io.BytesRead = line.mid(6).trimmed().toLongLong();
  }
  return io;
}

// This process's CPU time: on a shared, loaded machine the wall clock says little about our own cost.
inline double CpuSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline void Report(const char *What, double Value, const char *Unit, const char *Aim)
{
  std::printf("%-58s %10.2f %-5s (aim: %s)\n", What, Value, Unit, Aim);
  std::fflush(stdout);
}

// The peak resident memory of a process (this one unless named) in MB, since its start or the
// last reset of its peak.
inline double PeakMegabytes(const QString &Process = QStringLiteral("self"))
{
  QFile status(QStringLiteral("/proc/%1/status").arg(Process));
  if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
    return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

inline double TimeMs(const std::function<void()> &Run)
{
  QElapsedTimer timer;
  timer.start();
  Run();
  return double(timer.nsecsElapsed()) / 1e6;
}

inline double Best(int Rounds, const std::function<void()> &Run)
{
  double best = -1;
  for (int i = 0; i < Rounds; ++i) {
    const double ms = TimeMs(Run);
    if (best < 0 || ms < best)
      best = ms;
  }
  return best;
}

inline double Sqlite3Ms(int Rounds, const QString &DatabaseFile, const QString &Statement)
{
  return Best(Rounds, [&] {
    QProcess sqlite;
    sqlite.setStandardOutputFile(QProcess::nullDevice());
    sqlite.start(QStringLiteral("sqlite3"), {DatabaseFile, Statement});
    sqlite.waitForFinished(-1);
  });
}

// What find takes to list the MP3 files below Root: the peer of a scan.
inline double FindMs(const QString &Root)
{
  QElapsedTimer timer;
  timer.start();
  QProcess::execute(QStringLiteral("find"),
                    {Root, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-name"),
                     QStringLiteral("*.mp3"), QStringLiteral("-fprint"), QStringLiteral("/dev/null")});
  return timer.nsecsElapsed() / 1e6;
}

// Runs a program with its output thrown away; true when it ended normally with exit code 0.
inline bool RunQuietly(const QString &Program, const QStringList &Arguments)
{
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(Program, Arguments);
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Runs a program with its errors on ours; true when it ended normally with exit code 0 within ten
// minutes. Output, when given, receives what it printed.
inline bool RunProgram(const QString &Program, const QStringList &Arguments, QByteArray *Output = nullptr)
{
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(Program, Arguments);
  const bool ok =
      process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  if (Output)
    *Output = process.readAllStandardOutput();
  return ok;
}

// Copy made anew from File and read once, so that its pages are in the cache.
inline void CopyIntoCache(const QString &File, const QString &Copy)
{
  QFile::remove(Copy);
  QFile::copy(File, Copy);
  QFile copy(Copy);
  if (copy.open(QIODevice::ReadOnly))
    copy.readAll();
}

// What was written on Folder's file system reaches the disk before the clock starts, so that no
// timed save pays for writing it.
inline void SyncFileSystemOf(const QString &Folder)
{
  const int fd = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::syncfs(fd);
    ::close(fd);
  }
}

// An empty folder of that name.
inline void ClearFolder(const QString &Folder)
{
  QDir(Folder).removeRecursively();
  QDir().mkpath(Folder);
}

// Processes that each keep one processor busy until the object goes (or the benchmark ends): the
// load of other work on the machine, for figures that must hold beside it.
// The processors this process may run on: a benchmark pinned with taskset counts those, not the
// machine's.
inline int OwnProcessors()
{
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
    return CPU_COUNT(&set);
  return std::max(1, int(sysconf(_SC_NPROCESSORS_ONLN)));
}

// The load of --load: half of the benchmark's own processors kept busy, by processes that inherit
// its processor set.
inline int HalfOfOwnProcessors() { return std::max(1, OwnProcessors() / 2); }

class TBusyProcessors
{
public:
  explicit TBusyProcessors(int Count)
  {
    for (int i = 0; i < Count; ++i) {
      const pid_t child = fork();
      if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (;;)
          asm volatile("" ::: "memory"); // a side effect: the loop stays
      }
      if (child > 0)
        FChildren.push_back(child);
    }
  }
  ~TBusyProcessors()
  {
    for (const pid_t child : FChildren) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }
  TBusyProcessors(const TBusyProcessors &) = delete;
  TBusyProcessors &operator=(const TBusyProcessors &) = delete;
  int Count() const { return int(FChildren.size()); }

private:
  std::vector<pid_t> FChildren;
};

} // namespace benchtiming
