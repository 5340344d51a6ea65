#include "core/events/LumoraBaseEventManagerClassUnit.h"

#include <algorithm>

void TLumoraBaseEventManager::AddListener(ILumoraEventListener *Listener)
{
  if (Listener)
    FListeners.append({Listener, FNextSerial++});
}

int TLumoraBaseEventManager::IndexOfListener(const QString &Name) const
{
  for (int i = 0; i < FListeners.size(); ++i)
    if (FListeners[i].Listener->GetListenerName() == Name)
      return i;
  return -1;
}

void TLumoraBaseEventManager::RemoveListener(const QString &Name)
{
  const int index = IndexOfListener(Name);
  if (index >= 0)
    FListeners.removeAt(index);
}

bool TLumoraBaseEventManager::isRegistered(quint64 Serial) const
{
  return std::any_of(FListeners.cbegin(), FListeners.cend(),
                     [Serial](const TEntry &Entry) { return Entry.Serial == Serial; });
}

void TLumoraBaseEventManager::Notify(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  const QVariant copy = Value;
  if (!Enabled)
    return;
  const QList<TEntry> walk = FListeners;
  for (const TEntry &entry : walk)
    if (isRegistered(entry.Serial))
      entry.Listener->HandleLumoraEvent(Code, copy, Sender);
}
