#pragma once

#include "platform/AdoConnection.h"

#include <QString>
#include <QThread>

#include <optional>

// Writes a tag file into its audio file away from the main thread, so that the window stays
// alive while a large file is rewritten. The collection row of the file is brought up to date on
// a connection of the thread's own, opened on Connection when given.
class TSubtrackSaveWorkerThread : public QThread
{
  Q_OBJECT

public:
  TSubtrackSaveWorkerThread(const QString &FileName, const QString &TagFileName, int DetailId,
                            std::optional<TAdoConnectionInfo> Connection);

  // Read after the thread has finished: whether the file was written, and why not.
  bool Succeeded() const { return FSucceeded; }
  QString ErrorText() const { return FErrorText; }

protected:
  void run() override;

private:
  QString FFileName, FTagFileName;
  int FDetailId;
  std::optional<TAdoConnectionInfo> FConnection;
  bool FSucceeded = false;
  QString FErrorText;
};
