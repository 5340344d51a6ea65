#pragma once

#include "core/seams/HookSetUnit.h"
#include "shell/CallStack.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>

// The classes of error the program tells apart when an exception reaches the top of an event.
enum class TExceptionClass {
  Other,
  AudioFile,   // an audio file's own error
  FileOpen,    // a file that cannot be opened
  FileCreate,  // a file that cannot be created
  Registry,    // a settings store error
  OutOfMemory, // std::bad_alloc
  OutOfResources,
  InvalidGraphic, // a picture that cannot be decoded
  InvalidGraphicOperation,
  Database,        // the collection refused the action for a reason the user can act on (server away,
                   // locked by another program, disk full, text its tables cannot hold)
  DatabaseDamaged, // the collection's file turned out damaged
};

// What the program does with it.
enum class TExceptionResponse {
  FileMovedMessage, // the message and "The file could have been moved from outside Lumora."
  BugReport,        // the queue is saved and the bug-report window opens
  DatabaseMessage,  // the message alone: the program goes on, and the next action tries again
  DatabaseDamaged,  // the damaged collection's way out (named file, kept aside, choices)
  MessageAndReport, // the message, then the text report
  ReportOnly,       // the text report and nothing shown
};

TExceptionResponse ClassifyException(TExceptionClass Class, const QString &Message);

// The class of an exception object, by its type or, for the names of the reference table
// ("EFOpenError", "EInvalidGraphic", ...), by its class name.
TExceptionClass ClassOfException(const std::exception &Error);
// The class name of the thrown object: "EVXAAudioFile", "std::bad_alloc".
QString ExceptionClassName(const std::exception &Error);

// "exception <date and time>.txt", with the characters file names cannot hold replaced by "_".
QString ExceptionReportFileName(const QDateTime &When);

// "<callstack-items>", an "<item>" for every entry that has a unit name, "</callstack-items>";
// one element a line.
QString CallStackXml(const QList<TCallStackEntry> &Stack);

// What the report of an exception says.
struct TExceptionReport
{
  QString ErrorClass;
  QString ErrorMessage;
  QString ActiveForm;      // the active window's name
  QString ActiveFormClass; // its class
  QString Version;         // "%d.%d.%d.%d"
  QString OSVersion;
  QString CallStack; // the call-stack XML
};

// The report of Error as it is now: the active window, the program's version, the recorded call
// stack. Passwords the program knows of do not appear in its message.
TExceptionReport MakeExceptionReport(const std::exception &Error);
// The text report: each entry a label line ("Error Class:") and its value, lines ending "\r\n".
QString ExceptionReportText(const TExceptionReport &Report);
// Writes the text report into the user's data folder; answers the file's name, empty when it
// could not be written.
QString WriteExceptionReport(const TExceptionReport &Report, const QDateTime &When = QDateTime::currentDateTime());

// Text with the secrets of connection strings ("PWD=...", "Password=...") and the stored
// passwords of the session masked.
QString WithoutSecrets(const QString &Text);

// What the main window does for the notification; unset members do nothing, except that without
// a bug-report window the text report is written.
struct TExceptionNotifyHooks
{
  std::function<void()> SaveQueue;
  std::function<void(const TExceptionReport &Report)> ShowBugReport;
  std::function<void()> CloseMainWindow;
  // The collection's file is damaged (Message says which and how); unset: the message alone.
  std::function<void(const QString &Message)> DatabaseDamaged;
  LUMORA_HOOKS(TExceptionNotifyHooks, SaveQueue, ShowBugReport, CloseMainWindow, DatabaseDamaged)
};
void SetExceptionNotifyHooks(TExceptionNotifyHooks Hooks);

// An exception reached the top of an event, a timer or a command: journalled, then, by its class,
// a message, the bug-report window, or only the text report. A database error the user can act on
// is its message alone, without a report. Exceptions inside the notification itself are journalled and go no further.
void NotifyHandledException(const std::exception &Error);
// The same for an exception that is no std::exception.
void NotifyUnknownException();
