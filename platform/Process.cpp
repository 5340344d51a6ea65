/*
 * Runs outside programs through QProcess, either detached, blocking, or while the caller's event
 * loop goes on. The waited-for programs write to this process's own output channels.
 */
#include "platform/Process.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

namespace LumoraProcess {

int RunAndWait(const QString &Program, const QStringList &Arguments, bool Wait)
{
  if (!Wait) {
    qint64 pid = 0;
    return QProcess::startDetached(Program, Arguments, QString(), &pid) ? 0 : -1;
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(Program, Arguments);
  if (!process.waitForStarted(-1))
    return -1;
  process.waitForFinished(-1);
  // A crash also gives -1, since its exit code means nothing.
  if (process.exitStatus() != QProcess::NormalExit)
    return -1;
  return process.exitCode();
}

bool RunWhileProcessingEvents(const QString &Program, const QStringList &Arguments, bool (*StopWaiting)())
{
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(Program, Arguments);
  if (!process.waitForStarted(-1))
    return false;
  while (process.state() != QProcess::NotRunning) {
    // Leaving the loop here ends the program too: the QProcess destructor kills a process that
    // still runs.
    if (StopWaiting && StopWaiting())
      break;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Sleeps up to 50 ms, so that the loop does not spin when no events are pending.
    process.waitForFinished(50);
  }
  return true;
}

QStringList SplitArguments(const QString &Text) { return QProcess::splitCommand(Text); }

} // namespace LumoraProcess
