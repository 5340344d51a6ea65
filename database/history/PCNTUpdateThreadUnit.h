#pragma once

#include "platform/AdoConnection.h"

#include <QString>
#include <QThread>

// Writes a track's play counter from the collection into its MP3 file as the ID3v2 play-counter
// frame: the tags are prepared as snapshot files in the temporary folder and handed to the tag
// writer, which goes through the write guard. A file whose track has no row is left alone.
class TLumoraDataModule;

class TPCNTUpdater : public QThread
{
  Q_OBJECT
public:
  // TempFolder ends with "/". OverrideReadonly is the session's setting at creation.
  TPCNTUpdater(QString FileName, int DetailId, QString TempFolder, TAdoConnectionInfo Connection, bool OverrideReadonly,
               QObject *Parent = nullptr);

  // Valid once the thread has finished: the file got the counter.
  bool Written() const { return FWritten; }
  int Counter() const { return FCounter; }

  // The same write at once, on the main thread, for a file named only by its path (applying all
  // pending jobs): the collection module finds its row and counter, the write runs on a connection
  // of its own. A file that is not in the collection is left alone. True when the file got it.
  static bool UpdateFile(const QString &FileName, TLumoraDataModule &Collection, const TAdoConnectionInfo &Connection,
                         const QString &TempFolder, bool OverrideReadonly);

  // The same work on the calling thread, for a counter already read.
  static bool WriteCounter(const QString &FileName, int DetailId, int Counter, const QString &TempFolder,
                           TAdoConnection *Command, bool OverrideReadonly, bool Log);

protected:
  void run() override;

private:
  QString FFileName;
  int FDetailId;
  QString FTempFolder;
  TAdoConnectionInfo FConnection;
  bool FOverrideReadonly;
  bool FWritten = false;
  int FCounter = 0;
};
