#pragma once

#include "core/events/LumoraBaseEventManagerClassUnit.h"

#include <QList>
#include <QObject>

#include <functional>

// Runs Handler for each application event whose code is among Codes, for as long as its parent
// lives: the way a window keeps commands that depend on the player (what plays, its state) in step
// without the player knowing the window. Does nothing when the application's manager is not there.
class TLumoraEventWatch : public QObject, public ILumoraEventListener
{
public:
  TLumoraEventWatch(QObject *Parent, QList<quint8> Codes, std::function<void()> Handler);
  ~TLumoraEventWatch() override;

  QString GetListenerName() const override;
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;

private:
  QList<quint8> FCodes;
  std::function<void()> FHandler;
  // Each watch is its own listener: the manager removes listeners by name.
  QString FName;
};

// A watch of what the player plays and whether it plays: its track, its state and its end.
TLumoraEventWatch *WatchPlayer(QObject *Parent, std::function<void()> Handler);
