/*
 * Runs a database job on its own thread behind a modal progress window, and reports how the
 * information import ended. RunModal shows the window, starts the thread and waits in a local
 * event loop, while run does the job and passes progress and error boxes to the window's thread.
 * An exception from the job is kept in FFailure, which Run adds to the log.
 */
#include "management/jobs/ImportMIBThreadUnit.h"

#include "platform/MessageBoxService.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>

TDatabaseJobThread::TDatabaseJobThread(const TAdoConnectionInfo &Target, TManagementDataModule *Management, TJob Job,
                                       QObject *Parent)
    : QThread(Parent), FTarget(Target), FManagement(Management), FJob(std::move(Job))
{}

void TDatabaseJobThread::run()
{
  try {
    // Created here and not in the constructor, so that it is opened and used on the worker thread.
    // It is declared before module, which holds its address, and so outlives it.
    TAdoConnection connection(FTarget);
    connection.Open();
    TDatabaseManagementDataModule module(&connection, FManagement);
    module.SetProgressHandler([this](const QString &Text, int Position, int Max) {
      FText = Text;
      FPosition = Position;
      FMax = Max;
      // The blocking call holds the job until the window has handled the report, which needs the
      // event loop in RunModal to be running.
      if (FWindow)
        QMetaObject::invokeMethod(
            FWindow, [this, Text, Position, Max] { FWindow->SetProgress(Position, Max, Text); },
            Qt::BlockingQueuedConnection);
    });
    module.ShowError = [this](const QString &Text) {
      QMetaObject::invokeMethod(
          FWindow ? static_cast<QObject *>(FWindow) : QCoreApplication::instance(),
          [Text] { MessageDlg(Text, mtError, mbOK); }, Qt::BlockingQueuedConnection);
    };
    FJob(module);
  } catch (const std::exception &e) {
    FFailure = QString::fromUtf8(e.what());
  }
}

void TDatabaseJobThread::RunModal(QWidget *Parent, const QString &Caption,
                                  const std::function<void(TSmallProgressForm *)> &Window)
{
  TSmallProgressForm window(Parent);
  window.setObjectName(QStringLiteral("DatabaseJobProgressForm"));
  window.setWindowTitle(Caption);
  window.StaticLabel()->setText(Caption);
  window.CancelButton()->hide();
  window.setModal(true);
  FWindow = &window;
  QEventLoop loop;
  // Connected before start, so that the end of a very short job is not missed.
  connect(this, &QThread::finished, &loop, &QEventLoop::quit);
  window.show();
  start();
  if (Window)
    Window(&window);
  // If the job ended while Window ran, the quit may already have been delivered, and the loop
  // would then not return.
  if (!isFinished())
    loop.exec();
  wait();
  FWindow = nullptr;
}

QStringList TImportMIBWorkerThread::Run(const TAdoConnectionInfo &Target, TManagementDataModule *Management,
                                        const QString &FileName, const TMIBImportOptions &Options, bool Overwrite,
                                        QWidget *Parent, const std::function<void(TSmallProgressForm *)> &Window)
{
  QStringList log;
  // Capturing by reference works because RunModal returns only after the thread has ended.
  TDatabaseJobThread job(Target, Management, [&](TDatabaseManagementDataModule &Module) {
    Module.ImportMIBData(FileName, Options, Overwrite, log);
  });
  job.RunModal(Parent, QStringLiteral("Importing Music Information Browser data"), Window);
  if (!job.Failure().isEmpty())
    log << job.Failure();
  if (log.isEmpty()) {
    MessageDlg(QStringLiteral("Successfully imported the Music Information Browser data"), mtInformation, mbOK);
  } else {
    // With 20 entries the box shows 15 and "... and 5 more"; the returned log keeps all 20.
    QStringList shown = log.mid(0, 15);
    if (log.size() > shown.size())
      shown << QStringLiteral("... and %1 more").arg(log.size() - shown.size());
    MessageDlg(QStringLiteral("Some of the Music Information Browser data could not be imported:\r\n") +
                   shown.join(QStringLiteral("\r\n")),
               mtError, mbOK);
  }
  return log;
}
