#pragma once

#include "core/files/ToolFileListUnit.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"

#include "ui/progress/ProgressFormsUnit.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class TThrededTagUpdateManager;

// Writes the prepared tag changes of the tag-job list into the audio files: at once on the main
// thread, or through the background writer with its progress window, status texts, running jobs
// and the balloon about pending jobs at its end. A write-back started while a writer runs waits
// for it first.
class TTagWriteBackActions : public QObject
{
  Q_OBJECT

public:
  // Makes the background writer over a copy of List; tests put a recording writer in place.
  using TWriterFactory = std::function<TThrededTagUpdateManager *(const TToolFileList &List, bool OverrideReadOnly)>;
  static void SetWriterFactory(TWriterFactory Factory);

  explicit TTagWriteBackActions(QObject *Owner);
  ~TTagWriteBackActions() override;
  // Waits for a writer that still runs; its end reaches this object no more.
  void EndWriter();

  // The files whose prepared tags the next write-back writes.
  TToolFileList &TagJobList() { return FTagJobList; }
  // The next StartTagUpdate shows no progress window.
  void SuppressTagProgress() { FSuppressTagProgress = true; }

  void StartTagUpdate();
  // Writes Value into the files of the tag-job list in the background: the writer prepares each
  // file's change set just before writing it, so the main thread reads no file. Without threaded
  // tagging, or in offline mode, the caller prepares the list and calls StartTagUpdate instead.
  void StartValueUpdate(const TListValue &Value);
  void StartTagUpdateForList(const TToolFileList &List);
  // A new background writer over the tag-job list, without a window or new running jobs.
  void RestartTagUpdate();
  // Writes the saved tag files of the tag-job list on the main thread, after a running writer.
  void ApplyTagBackupFiles();
  // Deletes the tag editor's temporary files ("te_*" in the private temporary folder).
  static void DeleteTagEditorTempFiles();

  // Shows "Waiting for update" until the running writer has ended.
  void WaitForRunningWriter();

  // Pause the running writer between two items and let it go on (nothing without a writer).
  void SuspendTagThread();
  void ResumeTagThread();

  bool WriterRunning() const { return FWriter != nullptr; }
  // The file the running writer is at; empty without one.
  QString CurrentFileName() const;
  TTagProgressForm *ProgressForm() const { return FProgressForm; }

signals:
  // After the end handler of a writer ran.
  void WriterFinished();

private:
  void startWriter(bool WithWindow);
  void startUpdate(const std::optional<TListValue> &Value);
  void onThreadUpdateProgress(int Index, int Count, const QString &FileName);
  void onTagThreadUpdateDone();

  TToolFileList FTagJobList;
  // The value the running writer prepares each file for (none: the list is prepared already).
  std::optional<TListValue> FListValue;
  std::unique_ptr<TThrededTagUpdateManager> FWriter;
  // The pending-job number of the running writer's change sets (0: none registered).
  quint64 FWriteBackJobs = 0;
  QPointer<TTagProgressForm> FProgressForm;
  bool FSuppressTagProgress = false;
};
