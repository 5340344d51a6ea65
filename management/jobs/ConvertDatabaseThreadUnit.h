#pragma once

// Bringing a database of the previous version into the open collection, on a worker thread.

#include "management/jobs/ImportMIBThreadUnit.h"

class TConvert2005DBWorkerThread
{
public:
  // Converts Source into Target behind the progress window and tells the user the outcome.
  // Returns the failure list (empty on success).
  static QStringList Run(const TAdoConnectionInfo &Target, TManagementDataModule *Management,
                         const TDatabaseManagementDataModule::TSource &Source, QWidget *Parent = nullptr,
                         const std::function<void(TSmallProgressForm *)> &Window = {});
  static QString FailureText()
  {
    return QStringLiteral("Some of your data could not be imported, please contact our support.");
  }
};
