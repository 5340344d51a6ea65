/*
 * The worker thread opens a connection from its own copy of the settings, does the insert, the
 * update and the read-back in one transaction, and turns a std::exception into FSuccess = false
 * and a log line. The result fields have no lock, so they are to be read only after the thread has
 * finished.
 */
#include "database/history/AddToHistoryThreadUnit.h"

#include "core/journal/LoggerUnit.h"

#include <exception>
#include <stdexcept>
#include <typeinfo>

TAddToHistoryThread::TAddToHistoryThread(int DetailId, TAdoConnectionInfo Connection, QObject *Parent)
    : QThread(Parent), FDetailId(DetailId), FConnection(std::move(Connection))
{}

void TAddToHistoryThread::run()
{
  FSuccess = true;
  try {
    TAdoConnection connection(FConnection);
    connection.Open();
    // Whole seconds, as the day number keeps them; the history row and the track get the same.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    connection.BeginTrans();
    try {
      connection.Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, ?)"),
                         {FDetailId, now});
      // The database does the adding, with COALESCE taking a NULL counter as 0, so a first play
      // gives 1.
      const int rows = connection.Execute(
          QStringLiteral(
              "UPDATE tblDetail SET PlayCounter = COALESCE(PlayCounter, 0) + 1, LastPlayed = ? WHERE Detail_ID = ?"),
          {now, FDetailId});
      // The throw lands in the inner catch, which also takes back the history row.
      if (rows != 1)
        throw std::runtime_error("the track is no longer in the collection");
      FPlayCounter =
          connection.ExecuteScalar(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE Detail_ID = ?"), {FDetailId})
              .toInt();
      connection.CommitTrans();
      // Set after the commit, so a failed run leaves LastPlayed() null.
      FLastPlayed = now;
    } catch (...) {
      connection.RollbackTrans();
      throw;
    }
  } catch (const std::exception &e) {
    FSuccess = false;
    LogMessage(QStringLiteral("Error applying play counter. %1, Class: %2")
                   .arg(QString::fromUtf8(e.what()), QString::fromLatin1(typeid(e).name())),
               llError);
  }
}
