#pragma once

// The long database jobs run on a worker thread with a connection of their own, while a modal
// progress window shows their reports; the collection's main connection stays idle meanwhile.

#include "management/jobs/DatabaseManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"

#include <QThread>

#include <functional>

class QWidget;
class TSmallProgressForm;

class TDatabaseJobThread : public QThread
{
  Q_OBJECT

public:
  using TJob = std::function<void(TDatabaseManagementDataModule &Module)>;
  TDatabaseJobThread(const TAdoConnectionInfo &Target, TManagementDataModule *Management, TJob Job,
                     QObject *Parent = nullptr);

  // Runs the job behind a modal progress window titled Caption; returns when it has ended.
  // Window, when given, is shown the window while the job runs (tests take their screenshot).
  void RunModal(QWidget *Parent, const QString &Caption, const std::function<void(TSmallProgressForm *)> &Window = {});
  // The latest report.
  int Position() const { return FPosition; }
  int Max() const { return FMax; }
  QString Text() const { return FText; }
  // Whatever escaped the job.
  QString Failure() const { return FFailure; }

protected:
  void run() override;

private:
  TAdoConnectionInfo FTarget;
  TManagementDataModule *FManagement;
  TJob FJob;
  TSmallProgressForm *FWindow = nullptr;
  int FPosition = 0, FMax = 0;
  QString FText, FFailure;
};

// The information import of the database manager: merges FileName into the collection (fill
// mode) and tells the user the outcome, naming what failed.
class TImportMIBWorkerThread
{
public:
  static QStringList Run(const TAdoConnectionInfo &Target, TManagementDataModule *Management, const QString &FileName,
                         const TMIBImportOptions &Options, bool Overwrite, QWidget *Parent = nullptr,
                         const std::function<void(TSmallProgressForm *)> &Window = {});
};
