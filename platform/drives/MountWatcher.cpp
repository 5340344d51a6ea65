/*
 * Turns device and mount events into the Changed signal, from one of two sources picked once in
 * the constructor. If UDisks2 is registered on the system bus, its object signals arrive at
 * deviceChanged; otherwise a socket notifier watches the open mount table. Live watchers also sit
 * in a shared list, through which AnnounceDriveChange reaches them. That list has no lock, so
 * watchers must be created, destroyed and announced to on one thread.
 */
#include "platform/drives/MountWatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QList>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace mountwatcher {

const QString kUDisks = QStringLiteral("org.freedesktop.UDisks2");

QList<TMountWatcher *> &watchers()
{
  static QList<TMountWatcher *> live;
  return live;
}

} // namespace mountwatcher

TMountWatcher::TMountWatcher(QObject *Parent) : QObject(Parent)
{
  mountwatcher::watchers() << this;
  QDBusConnection bus = QDBusConnection::systemBus();
  if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(mountwatcher::kUDisks)) {
    for (const char *signal : {"InterfacesAdded", "InterfacesRemoved"})
      bus.connect(mountwatcher::kUDisks, QStringLiteral("/org/freedesktop/UDisks2"),
                  QStringLiteral("org.freedesktop.DBus.ObjectManager"), QLatin1String(signal), this,
                  SLOT(deviceChanged(QDBusMessage)));
    // On this path the file stays at -1 and the notifier null, which the destructor allows for.
    return;
  }
  // The kernel marks the mount table as changed (an exceptional condition on the open file) at
  // every mount and unmount, until it is read again.
  FMountTable = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (FMountTable < 0)
    return;
  drainMountTable();
  FNotifier = new QSocketNotifier(FMountTable, QSocketNotifier::Exception, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] {
    drainMountTable();
    emit Changed();
  });
}

TMountWatcher::~TMountWatcher()
{
  mountwatcher::watchers().removeAll(this);
  // The notifier goes before the file is closed, so it never watches a descriptor that is closed
  // or already reused.
  delete FNotifier;
  if (FMountTable >= 0)
    ::close(FMountTable);
}

void TMountWatcher::AnnounceDriveChange()
{
  for (TMountWatcher *watcher : mountwatcher::watchers())
    emit watcher->Changed();
}

void TMountWatcher::deviceChanged(const QDBusMessage &) { emit Changed(); }

void TMountWatcher::drainMountTable()
{
  char buffer[4096];
  ::lseek(FMountTable, 0, SEEK_SET);
  // The table can be longer than the buffer, so it is read until the end or an error; the text
  // itself is dropped. The seek is needed because the previous drain left the position at the end.
  while (::read(FMountTable, buffer, sizeof buffer) > 0) {
  }
}
