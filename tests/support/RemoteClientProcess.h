#pragma once

// Runs the command-line remote-control client as a second process while this process keeps
// serving its event loop (the server answers from it).

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <memory>

namespace lumora::test {

struct TRemoteRun
{
  int ExitCode = -1;
  QString Output;
};

inline QString RemoteClientProgram() { return BinaryDir() + "/bin/lumora-remote"; }

// Runs Program while this process keeps serving its event loop; standard output, and standard
// error when Error is given.
inline TRemoteRun RunServing(const QString &Program, const QStringList &Arguments, int TimeoutMs = 15000,
                             QString *Error = nullptr)
{
  QProcess process;
  process.start(Program, Arguments);
  TRemoteRun run;
  if (!process.waitForStarted(5000))
    return run;
  QElapsedTimer timer;
  timer.start();
  while (process.state() != QProcess::NotRunning && timer.elapsed() < TimeoutMs)
    if (!process.waitForFinished(5))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.ExitCode = process.exitCode();
  run.Output = QString::fromUtf8(process.readAllStandardOutput());
  if (Error)
    *Error = QString::fromUtf8(process.readAllStandardError());
  return run;
}

inline TRemoteRun RunRemoteClient(const QStringList &Arguments, int TimeoutMs = 15000)
{
  return RunServing(RemoteClientProgram(), Arguments, TimeoutMs);
}

// A client that stays connected: "lumora-remote --listen" registers and prints what it receives.
class TRemoteListener
{
public:
  explicit TRemoteListener(int Seconds = 60)
  {
    FProcess.start(RemoteClientProgram(), {QStringLiteral("--listen"), QString::number(Seconds)});
    FProcess.waitForStarted(5000);
  }
  ~TRemoteListener() { Stop(); }

  // Waits (serving the event loop) until the output holds Line; the whole output so far.
  bool WaitFor(const QString &Line, int TimeoutMs = 10000)
  {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
      FOutput += QString::fromUtf8(FProcess.readAllStandardOutput());
      if (FOutput.split('\n').contains(Line))
        return true;
      if (timer.elapsed() > TimeoutMs)
        return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      FProcess.waitForReadyRead(5);
    }
  }
  // Lets the event loop run for Milliseconds and reads what arrived.
  QStringList Lines(int Milliseconds = 300)
  {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < Milliseconds) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      FProcess.waitForReadyRead(5);
    }
    FOutput += QString::fromUtf8(FProcess.readAllStandardOutput());
    return FOutput.split('\n', Qt::SkipEmptyParts);
  }
  void Stop()
  {
    if (FProcess.state() == QProcess::NotRunning)
      return;
    FProcess.kill();
    FProcess.waitForFinished();
  }

private:
  QProcess FProcess;
  QString FOutput;
};

} // namespace lumora::test
