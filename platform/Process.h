#pragma once

#include <QString>
#include <QStringList>

// Starting outside programs: always a program and a list of arguments, never a shell, so that no
// character of a path or of a user's parameter text is interpreted.
namespace LumoraProcess {

// Starts the program. When Wait is set, blocks until it ends (no time-out) and returns its exit
// code; otherwise returns 0 once it started. -1 when it could not be started.
int RunAndWait(const QString &Program, const QStringList &Arguments, bool Wait);

// Starts the program and keeps the caller's event loop running until it ends, or until
// StopWaiting (when given) answers true. False when the program could not be started.
bool RunWhileProcessingEvents(const QString &Program, const QStringList &Arguments, bool (*StopWaiting)() = nullptr);

// Splits a parameter text the user typed ("--preset standard -q 2") into arguments, honouring
// double quotes as a shell would, without ever handing the text to a shell.
QStringList SplitArguments(const QString &Text);

} // namespace LumoraProcess
