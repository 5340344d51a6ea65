#pragma once

// The track list of the file browser: the files of a folder instead of database rows. The folder
// is scanned on the main thread, every file gets a row with its name and date at once, and a
// worker thread reads the stream properties and tags while a small modal progress window with
// Cancel runs. Files the database does not hold are drawn in the not-in-database colour.

#include "browser/tracklist/VXAContainerUnit.h"
#include "core/files/RecursiveScanUnit.h"

#include <QHash>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class TAFEWorkerThread;
struct TAFEBatch;

class TVXAAFEContainer : public TVXAContainer
{
  Q_OBJECT

public:
  // Template kind 1.
  explicit TVXAAFEContainer(QTreeView *Tree, QObject *Parent = nullptr);
  ~TVXAAFEContainer() override;

  void SetRecursive(bool Value) { FRecursive = Value; }
  // The files the database holds for the shown folder: full name ("/" separated) -> detail id.
  // Set by the file browser before each scan.
  void SetKnownFiles(QHash<QString, qint32> Files) { FKnownFiles = std::move(Files); }
  // Fills the scan result with the supported audio files and ExtraMasks ("*.txt", one per line or
  // entry); true when cancelled.
  bool ScanFolder(const QString &Folder, const QStringList &ExtraMasks = {});
  const QStringList &ScannedFiles() const { return FScan.Files; }
  // One row per scanned file, then the reading (with the progress window unless NoProgressWindow).
  void FillFromScan(bool NoProgressWindow = false);
  void ClearList();
  // The progress window's Cancel: the worker stops at its next file.
  void CancelFill();
  // Runs the event loop until the running reading has ended.
  void WaitForReading();
  bool IsReading() const { return FRunning; }
  bool ReadingCancelled() const { return FCancelled; }
  bool ReadingDone() const { return FDone; }
  void SetKeepSort(bool Value) { FKeepSort = Value; }

  // Selects every row (sub-tracks included) of a supported audio file and nothing else.
  void SelectAllVisible() override;
  // Reads the selected files again; returns when they are read.
  void RefreshSelected() override;
  void CreateColumnsFromFile(const QString &FileName, QMenu *ColumnMenu = nullptr) override;

signals:
  // After the last file was handed over.
  void ReadingFinished(bool Cancelled);

private:
  void startReading(const QList<int> &Rows, bool Window);
  void batchArrived(const std::shared_ptr<TAFEBatch> &Batch);
  void readingProgress(int Count, int Total, const QString &FileName);
  void readingEnded(TAFEWorkerThread *Worker);

  TRecursiveScan FScan;
  bool FRecursive = false;
  bool FRunning = false;
  bool FCancelled = false;
  bool FDone = false;
  bool FKeepSort = false;
  bool FSortFromMemory = false;
  bool FWindowed = false;
  QHash<QString, qint32> FKnownFiles;
  // Owned while a reading runs; each reads its share of the rows.
  std::vector<TAFEWorkerThread *> FWorkers;
  int FReadCount = 0;
  int FReadTotal = 0;
};
