#pragma once

#include <QObject>

class QDBusMessage;
class QSocketNotifier;

// Devices and file systems as they come and go: the UDisks2 service's objects on the system bus
// when the service answers, else the kernel's mount table of this process. Tests announce a
// change with AnnounceDriveChange.
class TMountWatcher : public QObject
{
  Q_OBJECT

public:
  explicit TMountWatcher(QObject *Parent = nullptr);
  ~TMountWatcher() override;

  // Every watcher of this process reports a change.
  static void AnnounceDriveChange();

signals:
  void Changed();

private slots:
  void deviceChanged(const QDBusMessage &Message);

private:
  void drainMountTable();

  int FMountTable = -1;
  QSocketNotifier *FNotifier = nullptr;
};
