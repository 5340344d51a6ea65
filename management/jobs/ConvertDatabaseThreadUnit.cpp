/*
 * Runs the conversion of a source database as a modal job and turns its log into one message: the
 * job calls ImportLumoraDB, which appends failures to the log, and an empty log means success.
 */
#include "management/jobs/ConvertDatabaseThreadUnit.h"

#include "platform/MessageBoxService.h"

QStringList TConvert2005DBWorkerThread::Run(const TAdoConnectionInfo &Target, TManagementDataModule *Management,
                                            const TDatabaseManagementDataModule::TSource &Source, QWidget *Parent,
                                            const std::function<void(TSmallProgressForm *)> &Window)
{
  QStringList log;
  TDatabaseJobThread job(Target, Management,
                         [&](TDatabaseManagementDataModule &Module) { Module.ImportLumoraDB(Source, log); });
  job.RunModal(Parent, QStringLiteral("Converting Lumora database"), Window);
  if (!job.Failure().isEmpty())
    log << job.Failure();
  // The two texts excluded below must equal whole entries logged by ImportLumoraDB, which has
  // already reported them through ShowError.
  if (log.isEmpty())
    MessageDlg(QStringLiteral("The database was imported successfully."), mtInformation, mbOK);
  else if (!log.contains(QStringLiteral("Unable to read database version number")) &&
           !log.contains(QStringLiteral("Incorrect database version")))
    MessageDlg(FailureText() + QStringLiteral("\r\n\r\n") + log.join(QStringLiteral("\r\n")), mtError, mbOK);
  return log;
}
