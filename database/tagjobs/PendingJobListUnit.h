#pragma once

#include "platform/FileOps.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <mutex>
#include <optional>
#include <vector>

class TToolFileList;

// Tag changes waiting to be written into their files: the file was playing, busy in another
// program or could not be opened for writing. The list is kept on disk beside the user's data
// (with copies of the prepared tag files of kind-1 jobs), so that jobs left at the end of the
// program are offered again at the next start instead of being lost.

enum TPendingJobKind : quint8 {
  pjkApplyTags = 1,   // write a prepared tag change set
  pjkUpdateValue = 2, // write one value (genre, rating, obscure)
  pjkUpdatePCNT = 3,  // update the play counter
};

class TPendingJobItem
{
public:
  QString FileName;
  QString ID3v2TagFile;
  QString ID3v1TagFile;
  quint8 Kind = 0;
  quint8 ValueKind = 0;
  QString Lyrics3TagFile;
  QVariant Value;
  QString ItemID;
  quint8 KeepExistingFields = 0;
  qint32 DetailID = -1;
  QDateTime TimeStamp;
  // Order of adding (a replaced job gets a new one): jobs are kept and applied in this order.
  quint64 Sequence = 0;
  // Restored from the saved list of an earlier run and not yet confirmed by the user.
  bool FromLastSession = false;
  // Kind 1: the background write-back that registered the job before it started (its number; 0
  // for a job deferred on its own). Such a job stands for a change the collection shows already
  // and that its write-back had not written when it ended.
  quint64 WriteBack = 0;
  // Kind 1: the file the change set was made for (device, inode, size, modification time), taken
  // when the job was queued; its write goes only into that file, as a save goes only into the
  // file it loaded. Unknown in jobs stored by older versions: the file as the write finds it.
  LumoraFileOps::TFileStamp Loaded;
};

class TPendingJobList
{
public:
  // The list keeps its saved copy in Folder ("" = the user's data folder) and loads what an
  // earlier run left there.
  explicit TPendingJobList(const QString &Folder = QString());
  TPendingJobList(const TPendingJobList &) = delete;
  TPendingJobList &operator=(const TPendingJobList &) = delete;

  // Adds a job, or replaces the job of the same kind, exact file name and value kind; the job
  // then counts as the newest. Kind-1 tag files are copied into the list's own folder, and the job
  // refers to those copies; it keeps Loaded as the file its change set was made for, or when that
  // is unknown the file as it is now.
  void AddJob(quint8 Kind, const QString &FileName, const QString &ID3v2TagFile, const QString &ID3v1TagFile,
              const QString &Lyrics3TagFile, const QVariant &Value, quint8 ValueKind, const QString &ItemID,
              quint8 KeepExistingFields, qint32 DetailID, const LumoraFileOps::TFileStamp &Loaded = {});

  int GetCount() const;
  // The jobs deferred on their own (not those a write-back registered).
  int GetDeferredCount() const;
  // Copies, so that a job stays whole while another thread changes the list.
  std::optional<TPendingJobItem> GetJob(int Index) const;
  std::optional<TPendingJobItem> GetFirstJob() const;
  void DeleteFirstJob();
  // The job of that sequence number (a job that was written); false when it is gone already.
  bool DeleteJob(quint64 Sequence);
  void Clear();
  // Exact (case-sensitive) file name.
  int IndexOfJob(quint8 Kind, const QString &FileName, quint8 ValueKind) const;
  bool ContainsFile(const QString &FileName) const;
  // True when any job's file is in Files, compared without regard to case as an ordinary string
  // list compares.
  bool ContainsAnyFile(const QStringList &Files) const;
  QString GetDescription() const;

  // A background write-back about to start registers every change set it is to write (Items:
  // kind 1, with file, tag files, identifier, flag, row and the file it was made for, else the
  // file as it is before the write-back starts) as one job each, kept on disk before
  // it writes the first file, so that a write-back ended by a signal, a kill or a power cut is
  // finished at the next start. Answers the write-back's number.
  quint64 AddWriteBackJobs(const std::vector<TPendingJobItem> &Items);
  // The same for the items of List whose files and ID3v2 tag files are there; 0 when none is.
  quint64 AddWriteBackJobs(const TToolFileList &List);
  // The write-back wrote FileName: its job goes (on disk at the next Flush).
  void WrittenByWriteBack(quint64 WriteBack, const QString &FileName);
  // Saves what changed since the last save.
  void Flush();
  // The write-back ended of itself: what it could not write was reported or deferred on its own,
  // so its remaining jobs go.
  void EndWriteBack(quint64 WriteBack);
  // The jobs of write-backs an earlier run did not finish, in their order.
  std::vector<TPendingJobItem> InterruptedWriteBackJobs() const;

  // Jobs restored from an earlier run that the user has not yet confirmed or dropped.
  int GetLastSessionCount() const;
  // Keep: the restored jobs become ordinary jobs. Drop: they are removed with their tag files.
  void ResolveLastSessionJobs(bool Keep);

  // Where the list is saved, and the folder of the kept tag files.
  QString GetStoreFileName() const;
  QString GetTagFileFolder() const;

private:
  void Load();
  void SaveLocked() const;
  void RemoveKeptFilesLocked(const TPendingJobItem &Item) const;
  bool IsKeptFile(const QString &File) const;
  QString KeepTagFile(const QString &Source, const QString &Extension) const;
  int IndexOfJobLocked(quint8 Kind, const QString &FileName, quint8 ValueKind) const;
  // Adds Item, or puts it in place of the job of the same kind, file and value kind.
  void PutLocked(TPendingJobItem &&Item);

  mutable std::mutex FLock;
  std::vector<TPendingJobItem> FItems;
  quint64 FNextSequence = 1;
  // Changed since the last save.
  mutable bool FDirty = false;
  // Kept tag files of jobs that are gone, removed after the next save.
  mutable QStringList FUnnamedFiles;
  QString FFolder;
};

// The one list of the process, made on first use.
TPendingJobList &GetPendingJobList();

// For the shell at start-up: when jobs of the last session are waiting, asks the user (through
// the message-box service) whether to keep them. Returns the number of jobs kept (0 when there
// were none or the user dropped them). Kept jobs are applied like any other pending job. The jobs
// of an interrupted write-back are not asked about: the collection shows their changes already,
// and the shell finishes them (InterruptedWriteBackJobs).
int OfferPendingJobsOfLastSession();
