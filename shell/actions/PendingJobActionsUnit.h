#pragma once

#include <QString>

class TActionDataModule;
class TTagWriteBackActions;

// Works off the tag changes that wait as pending jobs (their file was playing or locked), and
// resets play counters in the collection and in the files.
class TPendingJobActions
{
public:
  TPendingJobActions(TActionDataModule &Module, TTagWriteBackActions &WriteBack);

  void Connect();

  // The pending-job timer's step: the first job, when its file is neither playing nor in use.
  // True when a job was taken.
  bool RunFirstPendingJob();
  // "Apply Jobs": every job it can write; those that fail stay listed and are reported.
  void RunPendingJobs();
  // The change sets of write-backs an earlier run did not finish, written in the background as
  // one write-back; false when there are none (or a writer runs).
  bool ResumeInterruptedWriteBacks();
  // "Reset Play Counter" on the selected tracks.
  void ResetPlayCounterAction();
  // The play counters of one file's tags cleared through the tag writer (MPEG and ID3v2 files);
  // false when the file has none or could not be written.
  static bool ResetPlayCountersInFile(const QString &FileName, int DetailId);

private:
  TActionDataModule &FModule;
  TTagWriteBackActions &FWriteBack;
};
