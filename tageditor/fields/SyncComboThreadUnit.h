#pragma once

#include "platform/AdoConnection.h"

#include <QStringList>
#include <QThread>

#include <array>
#include <functional>

class QWidget;

struct TContentRebuildStep
{
  const char *Text; // shown as it stands
  const char *Table;
  const char *Column; // of tblDetail
};

inline constexpr int kContentRebuildStepCount = 25;
const std::array<TContentRebuildStep, kContentRebuildStepCount> &ContentRebuildSteps();

// Rebuilds the 25 content tables of the system database from the collection, over connections
// of its own. Each step is reported before its table is rebuilt; a table that fails keeps its rows
// and the others go on. Progress reaches the callback on the thread that made the worker.
class TSyncComboThread : public QThread
{
  Q_OBJECT

public:
  using TProgressCallback = std::function<void(const QString &Text, int Index, int Total)>;

  // SystemDataFolder holds "systemdb2007.dat" and ends with "/".
  TSyncComboThread(const TAdoConnectionInfo &Collection, const QString &SystemDataFolder, QObject *Parent = nullptr);

  void SetProgressCallback(TProgressCallback Callback) { FProgress = std::move(Callback); }
  // After the end: one line per table that could not be rebuilt, naming it and the reason.
  QStringList Failures() const { return FFailures; }

protected:
  void run() override;

private:
  void report(const QString &Text, int Index);

  TAdoConnectionInfo FCollection;
  QString FSystemDataFolder;
  TProgressCallback FProgress;
  QStringList FFailures;
};

// "Synchronize" of the Options dialog: asks first, then runs the rebuild behind the modal
// progress window and waits for it. False when the user declined. The lists in memory stay as
// they are until the cache is reloaded.
bool SynchronizeContentTables(const TAdoConnectionInfo &Collection, const QString &SystemDataFolder);
