/*
 * Registers a listener with the application's event manager on construction, runs its handler for
 * the chosen event codes and deregisters it on destruction.
 */
#include "core/app/LumoraEventWatchUnit.h"

#include "core/EventCodes.h"
#include "core/events/LumoraEventManagersUnit.h"

// The object's address in hexadecimal makes the name unique among living watches; with a shared
// name, destroying one watch could deregister another.
TLumoraEventWatch::TLumoraEventWatch(QObject *Parent, QList<quint8> Codes, std::function<void()> Handler)
    : QObject(Parent), FCodes(std::move(Codes)), FHandler(std::move(Handler)),
      FName(QStringLiteral("EventWatch %1").arg(quintptr(this), 0, 16))
{
  if (TLumoraApplicationEventManager *events = TLumoraApplicationEventManager::Get())
    events->AddListener(this);
}

TLumoraEventWatch::~TLumoraEventWatch()
{
  if (TLumoraApplicationEventManager *events = TLumoraApplicationEventManager::Get())
    events->RemoveListener(FName);
}

QString TLumoraEventWatch::GetListenerName() const { return FName; }

void TLumoraEventWatch::HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *)
{
  if (FHandler && FCodes.contains(Code))
    FHandler();
}

TLumoraEventWatch *WatchPlayer(QObject *Parent, std::function<void()> Handler)
{
  using namespace ApplicationEvent;
  return new TLumoraEventWatch(Parent, {evPlayerState, evTrackChange, evNoTrack, evPlayEnd}, std::move(Handler));
}
