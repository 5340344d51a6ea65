/*
 * Holds the process-wide table of announced hook structs and, on request, asks each one's lister
 * for the present state of its members.
 */
#include "core/seams/HookSetUnit.h"

#include <QMutex>
#include <QStringList>

#include <map>

namespace {

struct TAnnounced
{
  QString Name;
  THookSets::TLister Lister;
};

QMutex &setsLock()
{
  // Created on first use, so a registration made during static initialisation finds it ready.
  static QMutex lock;
  return lock;
}

std::map<const void *, TAnnounced> &announced()
{
  static std::map<const void *, TAnnounced> sets;
  return sets;
}

} // namespace

void THookSets::Add(const void *Key, const QString &Name, TLister Lister)
{
  QMutexLocker locker(&setsLock());
  announced()[Key] = {Name, std::move(Lister)};
}

void THookSets::Remove(const void *Key)
{
  QMutexLocker locker(&setsLock());
  announced().erase(Key);
}

QList<THookSetMember> THookSets::Members()
{
  std::map<const void *, TAnnounced> sets;
  {
    // Listers run on a copy, outside the lock: the mutex is not recursive, so one that called Add
    // or Remove would otherwise deadlock.
    QMutexLocker locker(&setsLock());
    sets = announced();
  }
  QList<THookSetMember> members;
  for (const auto &entry : sets) {
    const QString &set = entry.second.Name;
    entry.second.Lister([&members, &set](const char *Name, THookState State) {
      members.append({set, QString::fromLatin1(Name), State});
    });
  }
  return members;
}

QStringList THookSets::EmptyHooks()
{
  QStringList empty;
  for (const THookSetMember &member : Members())
    if (member.State == THookState::Empty)
      empty << member.Set + QStringLiteral("::") + member.Name;
  // Two structs announced under one name would list the same empty hook twice.
  empty.removeDuplicates();
  return empty;
}
