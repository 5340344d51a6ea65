#pragma once

#include <QElapsedTimer>
#include <QString>

#include <mutex>
#include <vector>

// The journal: one text file per day, "<base name>_<yyyy-mm-dd>.mjf" in a folder. Opening it
// keeps what an earlier run of the day wrote as "<base name>_<yyyy-mm-dd>-previous.mjf" (replacing
// an older such copy), empties it and writes the header line; each Write appends one whole line and hands it to the
// system at once. The file stays locked while it is open: a second process that finds it locked
// leaves it alone and writes "<base name>_<yyyy-mm-dd>_<process id>.mjf" instead, so that a
// journal held by a running copy of the program is never emptied.
class TLumoraJournal
{
public:
  TLumoraJournal(const QString &Folder, const QString &BaseName);
  ~TLumoraJournal();
  TLumoraJournal(const TLumoraJournal &) = delete;
  TLumoraJournal &operator=(const TLumoraJournal &) = delete;

  // Full path of the journal file; empty when it could not be opened (lines are then dropped).
  QString FileName() const { return FFileName; }

  // "[yyyy-mm-dd hh:mm:ss][<level label, 7 characters>] <text>" with CR LF. Level 2 opens a timed
  // section; level 3 closes the most recent one and adds " - Elapsed time: hh:mm:ss".
  void Write(const QString &Text, quint8 Level);

  // "<stem>-previous.mjf", where the journal "<stem>.mjf" (or its copy "<stem>.mjf~") keeps the
  // lines of the run before.
  static QString PreviousFileName(const QString &JournalFile);

  // The label of a level, padded with blanks to 7 characters.
  static QString LevelLabel(quint8 Level);
  // Every line break (CR LF, LF CR, CR, LF) as one blank.
  static QString SingleLine(const QString &Text);

private:
  bool open(const QString &FileName);
  void writeRaw(const QByteArray &Bytes);

  std::mutex FLock;
  int FFd = -1;
  QString FFileName;
  QElapsedTimer FClock;
  std::vector<qint64> FSections;
};

// The first line of the journal: Process "<path>" version "a.b.c.d" running on "<host>\<user>".
QString JournalHeaderLine();
