/*
 * Writes the tags on a worker thread in two steps: it opens a database connection if one was asked
 * for, then writes the file. A failed connection costs only the row update and does not stop the
 * file from being written. The result is left in FSucceeded and FErrorText without a lock, so it
 * may be read only after the thread has finished.
 */
#include "tagtools/subtracks/SubtrackSaveWorkerThreadUnit.h"

#include "core/journal/LoggerUnit.h"
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"

#include <memory>

TSubtrackSaveWorkerThread::TSubtrackSaveWorkerThread(const QString &FileName, const QString &TagFileName, int DetailId,
                                                     std::optional<TAdoConnectionInfo> Connection)
    : FFileName(FileName), FTagFileName(TagFileName), FDetailId(DetailId), FConnection(std::move(Connection))
{}

void TSubtrackSaveWorkerThread::run()
{
  std::unique_ptr<TAdoConnection> connection;
  if (FConnection) {
    try {
      connection = std::make_unique<TAdoConnection>(*FConnection);
      connection->Open();
    } catch (const std::exception &E) {
      LogMessage(QStringLiteral("Sub-tracks written without the row update: %1").arg(QString::fromUtf8(E.what())),
                 llWarning);
      connection.reset();
    }
  }
  TSaveErrorList errors;
  bool busy = false;
  try {
    // Without an open connection the row id is replaced by -1.
    FSucceeded = TThrededTagUpdateManager::ApplyTagsToFile(FFileName, FTagFileName, QString(), QString(),
                                                           connection ? FDetailId : -1, true, connection.get(), true,
                                                           false, &errors, &busy);
  } catch (const std::exception &E) {
    // An exception must not leave run, as that would end the program.
    FSucceeded = false;
    FErrorText = QString::fromUtf8(E.what());
  }
  // The most exact reason wins: the exception's text, then the first recorded error, then the busy
  // flag.
  if (!FSucceeded && FErrorText.isEmpty())
    FErrorText = !errors.empty() ? errors.front().ExceptionMessage
                 : busy          ? QStringLiteral("the file is in use by another program")
                                 : QStringLiteral("the file could not be written");
}
