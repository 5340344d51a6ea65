#pragma once

#include <QString>
#include <QVariantList>

// Log levels: each written as its label padded with blanks to 7 characters.
enum TLogLevel : quint8 {
  llStart = 0,
  llSystem = 1,
  llBegin = 2, // opens a timed section
  llEnd = 3,   // closes the most recent section and adds the elapsed time
  llInfo = 4,
  llWarning = 5,
  llError = 6,
  llData = 7,
  llAction = 8,
};

// The user's data folder (created when missing), ending with "/".
QString GetLogFolder();

// Appends one line to the journal; does nothing while no journal exists. Safe from any thread.
void LogMessage(const QString &Text, quint8 Level = llInfo, bool VerboseOnly = false);

// Formats Text with the program's placeholders (%s, %d, ...) and logs it; never verbose-only.
void LogMessageFmt(const QString &Format, const QVariantList &Arguments, quint8 Level = llInfo);

// Creates the journal of this run in the log folder ("lumorastudio-log"), installs it as the
// platform layers' log, and fixes the verbose flag for the run (the session's start-up logging
// flag at this moment). A second call replaces the journal.
void CreateJournal(bool Verbose);

// Closes the journal; later lines are dropped.
void FreeJournal();

// Full path of the current journal file; empty while there is none.
QString GetJournalFileName();
