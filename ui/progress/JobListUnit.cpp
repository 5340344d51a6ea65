/*
 * Keeps a mutex-guarded list of running jobs that worker owners update and other code queries, by
 * kind, by name or both. Each public operation locks for its own duration only, so a position or
 * answer may be out of date once it is returned. The checks that can show a message build on the
 * locked queries.
 */
#include "ui/progress/JobListUnit.h"

#include "platform/MessageBoxService.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

// Duplicates are accepted. Index is not renumbered on removal: after adding three jobs and
// removing one, the next gets 2 again.
void TJobList::AddJob(quint8 Kind, const QString &Name, const QString &Info)
{
  QMutexLocker lock(&FLock);
  FItems.append(TJobItem{Kind, Name, int(FItems.size()), Info});
}

void TJobList::RemoveJob(quint8 Kind, const QString &Name)
{
  QMutexLocker lock(&FLock);
  for (int i = 0; i < FItems.size(); ++i) {
    if (FItems[i].Kind == Kind && FItems[i].Name == Name) {
      FItems.removeAt(i);
      return;
    }
  }
}

// The caller must hold FLock. QMutex is not recursive by default, so a locked method that called
// IndexOfJob instead would block itself.
int TJobList::indexOfJobLocked(quint8 Kind, const QString &Name) const
{
  for (int i = 0; i < FItems.size(); ++i) {
    if (FItems[i].Kind == Kind && (Name.isEmpty() || FItems[i].Name == Name))
      return i;
  }
  return -1;
}

int TJobList::IndexOfJob(quint8 Kind, const QString &Name) const
{
  QMutexLocker lock(&FLock);
  return indexOfJobLocked(Kind, Name);
}

int TJobList::IndexOfName(const QString &Name) const
{
  QMutexLocker lock(&FLock);
  for (int i = 0; i < FItems.size(); ++i) {
    if (FItems[i].Name == Name)
      return i;
  }
  return -1;
}

bool TJobList::ContainsAnyName(const QStringList &Names) const
{
  QMutexLocker lock(&FLock);
  for (const TJobItem &item : FItems) {
    if (Names.indexOf(item.Name) >= 0)
      return true;
  }
  return false;
}

bool TJobList::HasJobs() const
{
  QMutexLocker lock(&FLock);
  return !FItems.isEmpty();
}

int TJobList::GetCount() const
{
  QMutexLocker lock(&FLock);
  return int(FItems.size());
}

TJobItem TJobList::GetItem(int Index) const
{
  QMutexLocker lock(&FLock);
  return Index >= 0 && Index < FItems.size() ? FItems[Index] : TJobItem();
}

void TJobList::SetJobInfo(quint8 Kind, const QString &Name, const QString &Info)
{
  QMutexLocker lock(&FLock);
  const int index = indexOfJobLocked(Kind, Name);
  // An empty name would match any job of the kind in the search, so it must not overwrite that
  // job's Info and adds an entry instead.
  if (index >= 0 && !Name.isEmpty())
    FItems[index].Info = Info;
  else
    FItems.append(TJobItem{Kind, Name, int(FItems.size()), Info});
}

void TJobList::Delete(int Index)
{
  QMutexLocker lock(&FLock);
  if (Index >= 0 && Index < FItems.size())
    FItems.removeAt(Index);
}

void TJobList::DeleteKind(quint8 Kind)
{
  QMutexLocker lock(&FLock);
  FItems.removeIf([Kind](const TJobItem &item) { return item.Kind == Kind; });
}

void TJobList::Clear()
{
  QMutexLocker lock(&FLock);
  FItems.clear();
}

// Other kinds, jkKind4 among them, give no line, so the listing can be shorter than GetCount.
QStringList TJobList::JobListing() const
{
  QMutexLocker lock(&FLock);
  QStringList lines;
  for (const TJobItem &item : FItems) {
    switch (item.Kind) {
    case jkAddingFiles: lines << QStringLiteral("Job: Adding files running"); break;
    case jkSynchronizing: lines << QStringLiteral("Job: Synchronizing files running"); break;
    case jkTagging: lines << QStringLiteral("Job: Tagging file:") + item.Name; break;
    case jkSubtrack: lines << QStringLiteral("Job: Pending Subtrack update:") + item.Name; break;
    default: break;
    }
  }
  return lines;
}

bool TJobList::IsNameInJobs(const QString &Name, bool ShowMessage) const
{
  // IndexOfName has released the lock before the message appears, so jobs can still be added and
  // removed while the dialog is open.
  const bool held = IndexOfName(Name) >= 0;
  if (held && ShowMessage)
    MessageDlg(TLumoraTranslationEngine::GetInstance().GetMiscString(238), mtInformation, mbOK);
  return held;
}

bool TJobList::AreNamesInJobs(const QStringList &Names, bool ShowMessage) const
{
  const bool held = ContainsAnyName(Names);
  if (held && ShowMessage)
    MessageDlg(TLumoraTranslationEngine::GetInstance().GetMiscString(238), mtInformation, mbOK);
  return held;
}

TJobList &GetJobList()
{
  static TJobList list;
  return list;
}
