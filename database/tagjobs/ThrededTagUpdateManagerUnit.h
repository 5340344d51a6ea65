#pragma once

#include "core/types/L2DataTypesUnit.h"
#include "database/DatabaseEnvironment.h"
#include "platform/AdoConnection.h"
#include "platform/FileOps.h"

class TVXAAudioFile;
struct TTagImages;

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TToolFileList;

using TSaveErrorList = std::vector<TSaveErrorItem>;

// A change set the subtrack wizard left among the running jobs: the audio file and its ID3v2 tag
// file.
struct TSubtrackChangeSet
{
  QString FileName;
  QString ID3v2TagFile;
};

// Writes tag change sets into audio files and keeps their library rows in step. As a thread it
// applies a whole tool-file list in the background, deferring busy and playing files as pending
// jobs.
class TThrededTagUpdateManager : public QThread
{
  Q_OBJECT
public:
  // Writes the change set into FileName by its format through the write guard, deletes the tag
  // files on success and, with a DetailID and a Command connection, updates the file's size, time
  // and tag flags in its row. ID3v1TagFile and Lyrics3TagFile may be empty or missing. A failure
  // because the file cannot be opened for writing, or is in use by another program, sets FileBusy
  // and lists nothing; any other failure gives an item in ErrorList, or without one a saved
  // report file. The MPEG or APEv2 choice follows the session's "Use APE2" flag. A known Expected
  // is the file the change set was made for: another file at the path, or one another program
  // wrote since, is refused ("... was changed by another program ...") and left as it is.
  static bool ApplyTagsToFile(const QString &FileName, const QString &ID3v2TagFile, const QString &ID3v1TagFile,
                              const QString &Lyrics3TagFile, qint32 DetailID, bool OverrideReadOnly,
                              TAdoConnection *Command, bool KeepExistingFields, bool Interactive,
                              TSaveErrorList *ErrorList, bool *FileBusy = nullptr,
                              const LumoraFileOps::TFileStamp &Expected = {});
  // The same for a change set held in memory (nothing to delete), in a file whose kind
  // TTagWriteBack::TakesTagImages; Loaded, when given, is the facade that loaded FileName, whose
  // layout the writer takes while it still describes the file.
  static bool ApplyTagImagesToFile(const QString &FileName, const TTagImages &Images, TVXAAudioFile *Loaded,
                                   bool OverrideReadOnly, bool KeepExistingFields, bool Interactive,
                                   bool *FileBusy = nullptr);

  // The lines of the error report of one failure.
  static QStringList BuildErrorReport(const QString &FileName, const QString &Message, const QString &ClassName);
  // Saves the report as "tagexception <date and time>.txt" in the user's data folder; two reports
  // never share a file. Returns the file's name (empty when it could not be written).
  static QString SaveErrorReport(const QStringList &Report);

  // A copy of FileList (with CopyList), preceded by the subtrack wizard's change sets. The rows are
  // updated through a connection of the thread's own, opened on Connection when given.
  TThrededTagUpdateManager(const TToolFileList &FileList, bool CopyList, bool OverrideReadOnly,
                           const std::optional<TAdoConnectionInfo> &Connection);
  // Clears the session's applying-tags flag. The worker calls into the main thread: delete it
  // after it has finished (its finished signal), never while the main thread would wait for it.
  ~TThrededTagUpdateManager() override;

  // Runs on the main thread after each item.
  void SetProgressEvent(std::function<void(TThrededTagUpdateManager &)> Event);
  // Runs in the thread before each item of the list (not the wizard's change sets) is written:
  // saves the item's change set into its tag files in the thread's copy. False passes the item
  // over; an exception lists the file in ErrorList. Set before start.
  using TPrepareStep = std::function<bool(TToolFileList &List, int Index)>;
  void SetPrepareStep(TPrepareStep Step);

  // The number of the write-back under which the list's change sets were registered as pending
  // jobs (TPendingJobList::AddWriteBackJobs): each file written takes its job off. Set before start.
  void SetWriteBack(quint64 WriteBack) { FWriteBack = WriteBack; }
  // Stops the writer after the file it is writing (requestInterruption): what it has not written
  // stays in the pending jobs of its write-back.
  bool Stopped() const { return FStopped.load(); }

  // Read after the thread has finished.
  const TSaveErrorList &ErrorList() const { return FErrorList; }
  const TToolFileList &FileList() const { return *FFileList; }
  QString CurrentFileName() const;

  // Pauses the writer between two items: waits (processing the main thread's events, which the
  // item's calls into the main thread need) until the item being written is done; the writer then
  // waits until Resume. A pause never stops the thread where it stands.
  void Suspend();
  void Resume();
  bool Suspended() const;

  int CurrentIndex() const { return FCurrentIndex.load(); }
  int TotalCount() const { return FTotalCount.load(); }

protected:
  void run() override;
  void SetCurrentFileName(const QString &FileName);

private:
  void ApplyItem(int Index, TAdoConnection *Command);
  bool PrepareItem(int Index);

  bool FOverrideReadOnly;
  quint64 FWriteBack = 0;
  std::atomic_bool FStopped{false};
  std::optional<TAdoConnectionInfo> FConnectionInfo;
  std::unique_ptr<TToolFileList> FFileList;
  TSaveErrorList FErrorList;
  std::function<void(TThrededTagUpdateManager &)> FOnProgress;
  TPrepareStep FPrepare;
  int FPreparedAhead = 0;
  // Before the next item: waits while the writer is paused.
  void WaitWhileSuspended();

  mutable QMutex FPauseLock;
  QWaitCondition FPauseChanged;
  bool FSuspended = false;
  bool FInItem = false;
  mutable QMutex FNameLock;
  QString FCurrentFileName;
  std::atomic<int> FCurrentIndex{0};
  std::atomic<int> FTotalCount{0};
};

class TNonThreadedTagManager
{
public:
  // Applies every item's change set in the calling thread (the write guard may ask the user);
  // failures are logged and their reports saved.
  static void ApplyTagsFromFilelist(const TToolFileList &FileList, bool ShowProgress);
};

// Waits while a background writer runs (the session's applying-tags flag), calling Callback on
// the main thread every 100 ms.
class TWaitForTagThread : public QThread
{
  Q_OBJECT
public:
  explicit TWaitForTagThread(std::function<void()> Callback);

protected:
  void run() override;

private:
  std::function<void()> FCallback;
};
