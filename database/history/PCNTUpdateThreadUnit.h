#pragma once

#include "platform/AdoConnection.h"

#include <QString>
#include <QThread>

// Writes a track's play counter from the collection into its MP3 file as the ID3v2 play-counter
// frame: the tags are prepared as snapshot files in the temporary folder and handed to the tag
// writer, which goes through the write guard. A file whose track has no row is left alone.
class TPCNTUpdater : public QThread
{
  Q_OBJECT
public:
  // TempFolder ends with "/". OverrideReadonly is the session's setting at creation.
  TPCNTUpdater(QString FileName, int DetailId, QString TempFolder, TAdoConnectionInfo Connection,
               bool OverrideReadonly, QObject *Parent = nullptr);

  // Valid once the thread has finished: the file got the counter.
  bool Written() const { return FWritten; }
  int Counter() const { return FCounter; }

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
