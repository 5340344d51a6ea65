#pragma once

#include <QDateTime>
#include <QString>

// The classes of error the program tells apart when an exception reaches the top of an event.
enum class TExceptionClass {
  Other,
  AudioFile,       // an audio file's own error
  FileOpen,        // a file that cannot be opened
  FileCreate,      // a file that cannot be created
  Registry,        // a settings store error
  OutOfMemory,     // std::bad_alloc
  OutOfResources,
  InvalidGraphic,  // a picture that cannot be decoded
  InvalidGraphicOperation,
};

// What the program does with it.
enum class TExceptionResponse {
  FileMovedMessage, // the message and "The file could have been moved from outside Lumora."
  BugReport,        // the queue is saved and the bug-report window opens
  DatabaseGone,     // the MySQL text, then the main window closes
  MessageAndReport, // the message, then the text report
  ReportOnly,       // the text report and nothing shown
};

TExceptionResponse ClassifyException(TExceptionClass Class, const QString &Message);

// "exception <date and time>.txt", with the characters file names cannot hold replaced by "_".
QString ExceptionReportFileName(const QDateTime &When);
