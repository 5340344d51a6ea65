/*
 * Checks the event manager by registering listeners that write what they hear into one shared log
 * and then comparing that log. Each test keeps its own log and passes it by reference to its
 * listeners, so the order of the entries shows the order of the calls across all of them. Most
 * tests use a base manager on the stack. The last one goes through the static instances and the
 * notify template, and frees what it created.
 */
#include "core/events/LumoraEventManagersUnit.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TDelivery
{
  QString Listener;
  quint8 Code;
  QVariant Value;
};

// Holds a reference to the log, so the log must be declared before the listeners and outlive them.
class TRecordingListener : public ILumoraEventListener
{
public:
  TRecordingListener(QString Name, QList<TDelivery> &Log) : FName(std::move(Name)), FLog(Log) {}
  QString GetListenerName() const override { return FName; }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *) override
  {
    FLog.append({FName, Code, Value});
    if (OnEvent)
      OnEvent();
  }
  // Runs after the delivery is logged, so a handler that changes the listener list still leaves
  // its own entry.
  std::function<void()> OnEvent;

private:
  QString FName;
  QList<TDelivery> &FLog;
};

QStringList namesOf(const QList<TDelivery> &Log)
{
  QStringList names;
  for (const TDelivery &d : Log)
    names << d.Listener;
  return names;
}

} // namespace

TEST(EventManagerTest, DeliversInRegistrationOrderWithCodeAndValue)
{
  QList<TDelivery> log;
  TRecordingListener a("A", log), b("B", log), c("C", log);
  TLumoraBaseEventManager manager;
  manager.AddListener(&b);
  manager.AddListener(&a);
  manager.AddListener(&c);
  manager.AddListener(&a); // registered twice: notified twice
  manager.Notify(12, QVariant(-1), nullptr);
  EXPECT_EQ(namesOf(log), QStringList({"B", "A", "C", "A"}));
  EXPECT_EQ(log.first().Code, 12);
  EXPECT_EQ(log.first().Value.toInt(), -1);
}

TEST(EventManagerTest, RemovingByNameTakesTheFirstMatchOnlyAndComparesExactly)
{
  QList<TDelivery> log;
  TRecordingListener first("Same", log), second("Same", log), other("Other", log);
  TLumoraBaseEventManager manager;
  manager.AddListener(&first);
  manager.AddListener(&other);
  manager.AddListener(&second);
  EXPECT_EQ(manager.IndexOfListener("Same"), 0);
  EXPECT_EQ(manager.IndexOfListener("same"), -1);
  manager.RemoveListener("same");
  manager.RemoveListener("Missing");
  EXPECT_EQ(manager.GetListenerCount(), 3);
  manager.RemoveListener("Same");
  EXPECT_EQ(manager.GetListenerCount(), 2);
  // The list is now Other, Same: index 0 was taken out and the rest moved up by one.
  EXPECT_EQ(manager.IndexOfListener("Same"), 1); // the second one stays
}

TEST(EventManagerTest, ADisabledManagerLosesTheEvent)
{
  QList<TDelivery> log;
  TRecordingListener a("A", log);
  TLumoraBaseEventManager manager;
  manager.AddListener(&a);
  manager.Enabled = false;
  manager.Notify(1, {}, nullptr);
  manager.Enabled = true;
  manager.Notify(2, {}, nullptr);
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(log.first().Code, 2);
}

// The walk starts with Self, Remover, Victim, Freed. Self takes itself out, yet Remover behind it
// must not be skipped. Victim and Freed are gone before their turn, and Added must wait for the
// next event.
TEST(EventManagerTest, ChangesByAHandlerDuringDelivery)
{
  QList<TDelivery> log;
  TLumoraBaseEventManager manager;
  TRecordingListener remover("Remover", log), victim("Victim", log), self("Self", log), added("Added", log);
  auto *victimPtr = new TRecordingListener("Freed", log);
  remover.OnEvent = [&] {
    manager.RemoveListener("Victim");
    manager.RemoveListener("Freed");
    delete victimPtr; // a listener freed by another one during the walk must not be called
    victimPtr = nullptr;
    manager.AddListener(&added);
  };
  self.OnEvent = [&] { manager.RemoveListener("Self"); };
  manager.AddListener(&self);
  manager.AddListener(&remover);
  manager.AddListener(&victim);
  manager.AddListener(victimPtr);
  manager.Notify(7, {}, nullptr);
  EXPECT_EQ(namesOf(log), QStringList({"Self", "Remover"}));
  log.clear();
  manager.Notify(8, {}, nullptr);
  // Remover's handler runs again here: the removals find nothing, the delete gets a null pointer,
  // and Added is registered a second time. That second entry joins during the walk, so Added is
  // logged once.
  EXPECT_EQ(namesOf(log), QStringList({"Remover", "Added"}));
}

TEST(EventManagerTest, EachManagerKindHasItsOwnInstance)
{
  // Holds only while no earlier test leaves an application manager behind, which is why this test
  // frees both at its end.
  EXPECT_EQ(TLumoraApplicationEventManager::Get(), nullptr);
  TLumoraApplicationEventManager::Create();
  TLumoraBrowserEventManager::Create();
  EXPECT_NE(static_cast<void *>(TLumoraApplicationEventManager::Get()),
            static_cast<void *>(TLumoraBrowserEventManager::Get()));
  QList<TDelivery> log;
  TRecordingListener a("A", log);
  TLumoraApplicationEventManager::Get()->AddListener(&a);
  // The listener sits on the application manager, so an event sent to the browser manager must
  // leave the log empty.
  NotifyLumoraEvent<TLumoraBrowserEventManager>(83, -1, nullptr);
  NotifyLumoraEvent<TLumoraMIBEventManager>(1, {}, nullptr); // not created: nothing happens
  EXPECT_TRUE(log.isEmpty());
  NotifyLumoraEvent<TLumoraApplicationEventManager>(25, -1, nullptr);
  EXPECT_EQ(log.size(), 1);
  TLumoraApplicationEventManager::Free();
  TLumoraBrowserEventManager::Free();
  EXPECT_EQ(TLumoraApplicationEventManager::Get(), nullptr);
}
