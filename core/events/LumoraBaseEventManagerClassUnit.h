#pragma once

#include <QScopedPointer>
#include <QString>
#include <QVariant>

#include <memory>

// The sending object of an event: a window that fires an event about itself, or one of the small
// carrier objects that hand values over with an event. The sender keeps ownership; a listener that
// needs the values after the event copies them.
class TLumoraEventObject
{
public:
  virtual ~TLumoraEventObject() = default;
};

// A listener of an event manager, known to the manager by its name. The manager does not own it:
// a listener registers itself when it is created and removes itself by name when it is destroyed.
class ILumoraEventListener
{
public:
  virtual ~ILumoraEventListener() = default;
  virtual QString GetListenerName() const = 0;
  virtual void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) = 0;
};

// The listener list shared by the application, browser and information-browser event managers.
// Events are fired and delivered on the main thread.
class TLumoraBaseEventManager
{
public:
  TLumoraBaseEventManager();
  TLumoraBaseEventManager(const TLumoraBaseEventManager &) = delete;
  TLumoraBaseEventManager &operator=(const TLumoraBaseEventManager &) = delete;
  virtual ~TLumoraBaseEventManager();

  // A listener added twice is notified twice.
  void AddListener(ILumoraEventListener *Listener);
  // The first entry whose name equals Name exactly; -1 when none.
  int IndexOfListener(const QString &Name) const;
  // Removes the entry IndexOfListener finds; nothing when none.
  void RemoveListener(const QString &Name);
  int GetListenerCount() const;

  // Hands the event to every listener in the order of registration, unless the manager is
  // disabled (the event is then lost, not queued). The walk covers the entries registered when it
  // began: a listener added by a handler gets the next event, one removed by a handler before its
  // turn gets nothing more, and a handler may remove itself.
  void Notify(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender);

  bool Enabled = true;

private:
  bool isRegistered(quint64 Serial) const;

  // The entries live with the code that walks them: the list's template costs each of the many
  // sources that read this header more than the rest of it (as std::unique_ptr would: QScopedPointer
  // costs a tenth of it).
  struct TListeners;
  const QScopedPointer<TListeners> FListeners;
  quint64 FNextSerial = 1;
};

// The one instance of a manager class, held for the process: created and freed by the program's
// start-up sequence in its order; nullptr before and after.
template <class TManager> class TLumoraEventManagerInstance
{
public:
  static TManager *Get() { return FInstance.get(); }
  static void Create() { FInstance = std::make_unique<TManager>(); }
  static void Free() { FInstance.reset(); }

private:
  static inline std::unique_ptr<TManager> FInstance;
};

// Fires an event at the manager's instance, when it exists.
template <class TManager> void NotifyLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  if (TManager *manager = TManager::Get())
    manager->Notify(Code, Value, Sender);
}
