#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

// Tells when the mount table changes (a disc inserted, a stick plugged in and mounted, a medium
// unmounted or ejected). The kernel marks /proc/self/mountinfo for every change; a burst of
// changes (one medium often brings several) is reported once, a moment after the last.
class TMountWatch : public QObject
{
  Q_OBJECT
public:
  static constexpr int kSettleMs = 300;

  explicit TMountWatch(QObject *Parent = nullptr);
  ~TMountWatch() override;

  // False when the mount table cannot be watched on this system.
  bool Watching() const { return FNotifier != nullptr; }

signals:
  void Changed();

private:
  int FFile = -1;
  QSocketNotifier *FNotifier = nullptr;
  QTimer FSettle;
};
