/*
 * Keeps the registered listeners in order and delivers an event by walking a copy of that list,
 * checking each entry's serial against the live list just before its call. Nothing here locks, so
 * adding, removing and notifying belong on one thread.
 */
#include "core/events/LumoraBaseEventManagerClassUnit.h"

#include <QList>

#include <algorithm>

namespace {

struct TEntry
{
  ILumoraEventListener *Listener;
  quint64 Serial; // tells entries apart even when a freed listener's address is reused
};

} // namespace

struct TLumoraBaseEventManager::TListeners
{
  QList<TEntry> Entries;
};

TLumoraBaseEventManager::TLumoraBaseEventManager() : FListeners(new TListeners) {}

TLumoraBaseEventManager::~TLumoraBaseEventManager() = default;

int TLumoraBaseEventManager::GetListenerCount() const { return static_cast<int>(FListeners->Entries.size()); }

void TLumoraBaseEventManager::AddListener(ILumoraEventListener *Listener)
{
  // A null listener is ignored, so the walk can call each entry's pointer untested.
  if (Listener)
    FListeners->Entries.append({Listener, FNextSerial++});
}

int TLumoraBaseEventManager::IndexOfListener(const QString &Name) const
{
  for (int i = 0; i < FListeners->Entries.size(); ++i)
    if (FListeners->Entries[i].Listener->GetListenerName() == Name)
      return i;
  return -1;
}

void TLumoraBaseEventManager::RemoveListener(const QString &Name)
{
  const int index = IndexOfListener(Name);
  if (index >= 0)
    FListeners->Entries.removeAt(index);
}

bool TLumoraBaseEventManager::isRegistered(quint64 Serial) const
{
  return std::any_of(FListeners->Entries.cbegin(), FListeners->Entries.cend(),
                     [Serial](const TEntry &Entry) { return Entry.Serial == Serial; });
}

void TLumoraBaseEventManager::Notify(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  const QVariant copy = Value;
  if (!Enabled)
    return;
  // QList shares its data, so this copy is cheap; a handler that adds or removes a listener
  // detaches the live list and leaves the walk intact.
  const QList<TEntry> walk = FListeners->Entries;
  for (const TEntry &entry : walk)
    if (isRegistered(entry.Serial))
      entry.Listener->HandleLumoraEvent(Code, copy, Sender);
}
