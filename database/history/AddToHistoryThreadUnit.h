#pragma once

#include "platform/AdoConnection.h"

#include <QDateTime>
#include <QThread>

// Records one play of a track: a row in tblHistory and, in the same transaction, the track's
// LastPlayed and PlayCounter advanced in tblDetail, so two plays at once both count. Works on a
// connection of its own; the results are read in the finished handler on the main thread.
class TAddToHistoryThread : public QThread
{
  Q_OBJECT
public:
  TAddToHistoryThread(int DetailId, TAdoConnectionInfo Connection, QObject *Parent = nullptr);

  // Valid once the thread has finished. Success is false whenever the counter was not advanced
  // (then no history row was added either).
  bool Success() const { return FSuccess; }
  QDateTime LastPlayed() const { return FLastPlayed; }
  int PlayCounter() const { return FPlayCounter; }
  int DetailId() const { return FDetailId; }

protected:
  void run() override;

private:
  int FDetailId;
  TAdoConnectionInfo FConnection;
  bool FSuccess = true;
  QDateTime FLastPlayed;
  int FPlayCounter = 0;
};
