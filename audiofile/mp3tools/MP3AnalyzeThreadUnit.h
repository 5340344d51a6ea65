#pragma once

#include "audiofile/mp3tools/MPEGCheckerUnit.h"
#include "core/types/L2DataTypesUnit.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// Runs the stream checker over a list of files, file by file, and appends one result item and one
// bit rate distribution per file to the caller's lists. The caller reads them only after the
// thread has finished.
class TMP3AnalyzeThread : public QThread
{
  Q_OBJECT
public:
  TMP3AnalyzeThread(const QStringList &Files, QList<TMPEGAnalyzeItem> *Items, QList<TBitrateItem> *Distributions,
                    QObject *Parent = nullptr);

  // Called on this thread before each file with its 0-based index and name.
  using TProgressCallback = std::function<void(int Index, const QString &FileName)>;
  void SetProgressCallback(TProgressCallback Callback) { FCallback = std::move(Callback); }
  // Ends the run after the current file (also when asked before the thread started).
  void Terminate() { FTerminated = true; }

  // Fills one result item from a checker that analysed a file with details.
  static void FillItem(const TMPEGCheckerObject &Checker, const TBitrateItem &Distribution, int DistributionIndex,
                       TMPEGAnalyzeItem &Item);

protected:
  void run() override;

private:
  QStringList FFiles;
  QList<TMPEGAnalyzeItem> *FItems;
  QList<TBitrateItem> *FDistributions;
  TProgressCallback FCallback;
  std::atomic<bool> FTerminated{false};
};

// Starts the worker, waits for it and carries its progress to the window (the Progress signal
// reaches a receiver on the main thread through its event loop). finished() ends a run.
class TMP3AnalyzeWaitThread : public QThread
{
  Q_OBJECT
public:
  TMP3AnalyzeWaitThread(const QStringList &Files, QList<TMPEGAnalyzeItem> *Items, QList<TBitrateItem> *Distributions,
                        QObject *Parent = nullptr);
  ~TMP3AnalyzeWaitThread() override;

  int FileCount() const { return FFileCount; }
  // The worker ends after the file it is on.
  void Stop();

signals:
  // Number: 1-based number of the file now being analysed.
  void Progress(int Number, int Total, const QString &FileName);

protected:
  void run() override;

private:
  int FFileCount = 0;
  std::unique_ptr<TMP3AnalyzeThread> FWorker;
};
