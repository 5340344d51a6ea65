#pragma once

// Records the events of one event manager, for the tests that check what was fired.

#include "core/events/LumoraBaseEventManagerClassUnit.h"

#include <QList>
#include <QVariant>

#include <vector>

namespace lumora::test {

// Every event of one manager, with its value and sender.
class TEventRecorder : public ILumoraEventListener
{
public:
  struct TEvent
  {
    int Code;
    QVariant Value;
    TLumoraEventObject *Sender;
  };
  QString GetListenerName() const override { return QStringLiteral("test recorder"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
  {
    Events.push_back({Code, Value, Sender});
  }
  QList<int> Codes() const
  {
    QList<int> codes;
    for (const TEvent &event : Events)
      codes << event.Code;
    return codes;
  }
  const TEvent *Find(int Code) const
  {
    for (const TEvent &event : Events)
      if (event.Code == Code)
        return &event;
    return nullptr;
  }
  std::vector<TEvent> Events;
};

// Registers a recorder with a manager for the lifetime of the object.
template <class TManager> struct TRecording : TEventRecorder
{
  TRecording() { TManager::Get()->AddListener(this); }
  ~TRecording() override { TManager::Get()->RemoveListener(GetListenerName()); }
};

} // namespace lumora::test
