#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (the session ending, a service manager stopping the program), SIGINT (Ctrl+C in its
// terminal) and SIGHUP (its terminal closed) as one signal of the event loop: the handler only
// writes a byte to a socket pair, which the loop reads. While an object exists it owns the
// process's handling of the three; the previous handling comes back with its end.
class TTerminationSignal : public QObject
{
  Q_OBJECT

public:
  explicit TTerminationSignal(QObject *Parent = nullptr);
  ~TTerminationSignal() override;

signals:
  void Requested();

private:
  QSocketNotifier *FNotifier = nullptr;
};
