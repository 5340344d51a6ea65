#pragma once

#include <QList>
#include <QString>

#include <exception>

// The call stacks of exceptions, for the reports of the exceptions that reach the top of an event:
// where each one was thrown, not where it was caught.

struct TCallStackEntry
{
  QString UnitName;      // the source file's name without folder and extension; empty without debug information
  QString ClassName;     // "TLumoraMainForm", "lumora::TFoo"; empty for a free function
  QString ProcedureName; // "QuickGuideTimerTimer", or the library's symbol name
  int Line = 0;
};

// From now on every exception thrown in this process records the call stack of its throw.
void StartCallStackRecording();

// The call stack recorded when Error was thrown on this thread, innermost call first; empty when
// recording was off then or the exception came from another thread.
QList<TCallStackEntry> RecordedCallStack(const std::exception &Error);

// A demangled function name ("void ns::TFoo::Bar<int>(int) const") as class ("ns::TFoo") and
// procedure ("Bar<int>").
void SplitFunctionName(const QString &Demangled, QString &ClassName, QString &ProcedureName);

// The readable form of a compiler's name of a type or function; the name itself when it is none.
QString DemangledName(const char *Name);
