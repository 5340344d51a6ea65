#pragma once

#include "core/types/L2DataTypesUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class TActionDataModule;
class TAddFilesManager;
class TSynchronizeFilesManager;
class TToolFileList;
struct TAddFilesProgress;
struct TAddFilesResult;
struct TSynchronizeOptions;
struct TSynchronizeProgress;

// The two long database jobs the action list starts: adding files (after collecting them from
// the chosen folders) and synchronising folders, with their progress windows, status texts, the
// running-job entries and Cancel. Only one job runs at a time.
class TAddSyncActions : public QObject
{
  Q_OBJECT

public:
  TAddSyncActions(TActionDataModule &Module, QObject *Owner);
  ~TAddSyncActions() override;

  void Connect();
  // "Synchronize Database To Files...": the folders' tracks get the database's values in their
  // tags through the background writer; refused in offline mode.
  void WriteTagsFromDatabaseAction();
  // Stops both jobs and waits for their ends; nothing they report reaches this object any more.
  void EndJobs();

  // "Add Files to Database...": the dialog, the collection of new files, the adding job.
  void AddFilesWizardAction();
  // Adds the files and folders of a list (a playlist's entries).
  void AddFilesFromList(const QStringList &List);
  // Adds the files and folders of Files (a file browser's selection, a ripped CD). PictureFolders
  // (one per line) are searched for album pictures instead of the files' folders; VolumeMode is
  // the volume of entries outside every stored volume (-1: the default volume).
  void AddFoldersToDatabase(const TToolFileList &Files, const QString &PictureFolders, bool HideButtons,
                            int VolumeMode);
  // The lists go to the job, which holds them until it ends.
  void InvokeAddFilesThread(TFileVolumeList Files, QStringList PictureFiles, bool HideButtons);
  void StopAddThreadAction();
  void SuspendAddThread();
  void ResumeAddThread();

  // "Synchronize Folders...": the dialog, then the synchronisation.
  void SynchronizeWizardAction();
  // "Synchronize Folder..." of a music-library folder: the dialog opens on that folder.
  void SynchronizeFolder(const QString &Folder);
  // "Synchronize..." of a volume: every stored folder of it, without a question; nothing happens
  // when it has none.
  void SynchronizeVolume(int VolumeId);
  // The watched folders, silently (the idle timer).
  void AutoScanFolders();
  void StopSynchronizeThreadAction();

  bool AddJobRunning() const { return FAddJob != nullptr; }
  bool SyncJobRunning() const { return FSyncJob != nullptr; }
  TAddToDBProgressForm *AddProgressForm() const { return FAddForm; }
  TSyncProgressForm *SyncProgressForm() const { return FSyncForm; }
  // The result of the last adding job that ended.
  const TAddFilesResult *LastAddResult() const { return FLastResult.get(); }

signals:
  void AddFilesDone();
  void SynchronizeDone();

private:
  class TProgressReceiver;

  bool anyJobRefused() const;
  // Collects the new files below Folders behind the small "Working..." window; false when
  // nothing new was found or the scan failed.
  bool collectFiles(const TFileVolumeList &Folders, TFileVolumeList &Result, QStringList *Pictures,
                    const QStringList &Exclusions);
  void collectFolderVolumes(const TToolFileList &Files, int VolumeMode, TFileVolumeList &Result);
  void runAddJob(std::unique_ptr<TAddFilesManager> Job, bool HideButtons);
  void onAddFilesManagerProgress(const TAddFilesProgress &Values);
  void onAddFilesDone();
  void startSynchronisation(const TFileVolumeList &Folders, const TSynchronizeOptions &Options, bool WithWindow);
  void onSynchronizeProgress(const TSynchronizeProgress &Values);
  void onSynchronizeDone();

  TActionDataModule &FModule;
  std::unique_ptr<TAddFilesManager> FAddJob;
  std::unique_ptr<TProgressReceiver> FReceiver;
  std::unique_ptr<TAddFilesResult> FLastResult;
  std::unique_ptr<TSynchronizeFilesManager> FSyncJob;
  QPointer<TAddToDBProgressForm> FAddForm;
  QPointer<TSyncProgressForm> FSyncForm;
  bool FSilentAdd = false;
  bool FChunkMode = true;
  bool FUnreadableNames = false;
  bool FAlreadyKnown = false;
};
