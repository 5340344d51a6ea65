#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

// Kinds of running jobs.
enum TJobKind : quint8 {
  jkAddingFiles = 1,
  jkSynchronizing = 2,
  jkTagging = 3,  // Name: the file being written
  jkKind4 = 4,    // asked for, added nowhere
  jkSubtrack = 5, // Name: the audio file; Info: its temporary ".ID32" file with the subtrack data
};

struct TJobItem
{
  quint8 Kind = 0;
  QString Name;
  int Index = 0; // the number of entries when this one was added
  QString Info;

  void SetKind(quint8 Value) { Kind = Value; }
  void SetName(const QString &Value) { Name = Value; }
  void SetIndex(int Value) { Index = Value; }
  void SetInfo(const QString &Value) { Info = Value; }
};

// The register of the background jobs running in this process; not saved. The owners of worker
// threads add and remove their entries, and the same list is asked from the main thread, so every
// operation takes the list's lock and items are handed out as copies.
class TJobList
{
public:
  void AddJob(quint8 Kind, const QString &Name, const QString &Info);
  // The first item of that kind whose name equals Name exactly; an empty Name matches only items
  // with an empty name.
  void RemoveJob(quint8 Kind, const QString &Name);
  // The first item of that kind with that name, or of any name when Name is empty; -1 when none.
  int IndexOfJob(quint8 Kind, const QString &Name) const;
  int IndexOfName(const QString &Name) const;
  // True when the name of some item is in Names (compared as Names.indexOf does).
  bool ContainsAnyName(const QStringList &Names) const;
  bool HasAddingJob() const { return IndexOfJob(jkAddingFiles, QString()) >= 0; }
  bool HasSyncJob() const { return IndexOfJob(jkSynchronizing, QString()) >= 0; }
  bool HasTaggingJob() const { return IndexOfJob(jkTagging, QString()) >= 0; }
  bool HasKind4Job() const { return IndexOfJob(jkKind4, QString()) >= 0; }
  bool HasJobs() const;
  int GetCount() const;
  // A copy of the item at a position; an empty item outside the list.
  TJobItem GetItem(int Index) const;
  // Replaces the Info of the first item of that kind and name, or adds one.
  void SetJobInfo(quint8 Kind, const QString &Name, const QString &Info);
  void Delete(int Index);
  void DeleteKind(quint8 Kind);
  void Clear();
  // The job listing: one line per item.
  QStringList JobListing() const;

  // A file that a running job holds cannot be touched now; with ShowMessage the user is told so
  // ("Misc Strings" 238).
  bool IsNameInJobs(const QString &Name, bool ShowMessage) const;
  bool AreNamesInJobs(const QStringList &Names, bool ShowMessage) const;

private:
  int indexOfJobLocked(quint8 Kind, const QString &Name) const;

  mutable QMutex FLock;
  QList<TJobItem> FItems;
};

// The one job list of the process, made on first use.
TJobList &GetJobList();
