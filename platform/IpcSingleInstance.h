#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLockFile;

// The single-instance guard in place of the named mutex and the registered window message
// "Tessolvane.Lumora 2007". The first copy holds a lock file and listens on a local socket, both
// under that name in a folder only the user can enter. A later copy finds the lock held, announces
// itself on the socket with code 1 and is told not to start; the running copy then brings its own
// window to the front. Codes 1 and 2 (a request handed over) are the only messages a running copy
// acts on, and only from a peer of the same user: nothing sent on the socket can make it end.
class TSingleInstanceGuard : public QObject
{
  Q_OBJECT

public:
  static inline const QString kInstanceName = QStringLiteral("Tessolvane.Lumora 2007");
  // "A new copy announces itself."
  static constexpr char kAnnounceCode = '1';
  // A new copy hands over the request it was started for (the desktop's AutoPlay).
  static constexpr char kRequestCode = '2';

  explicit TSingleInstanceGuard(const QString &Name = kInstanceName, QObject *Parent = nullptr);
  ~TSingleInstanceGuard() override;

  // The start-up probe; decides the do-not-start flag once. When another copy holds the lock,
  // announces this copy to it (passing on the desktop's activation token of this start, when there
  // is one) and answers true. Otherwise takes the lock, listens, and answers false. A failed lock
  // or socket is tolerated: the program goes on as the first copy.
  bool Probe();
  // What a later copy hands to the running one before announcing itself (a request kind and its
  // names); set before Probe. Empty: nothing is handed over.
  void SetForwardedRequest(const QStringList &Fields) { FRequest = Fields; }
  bool DoNotStart() const { return FDoNotStart; }

  // The folder of the lock file and the socket.
  static QString InstanceFolder();
  QString ServerName() const;
  // Whether the peer of a connected local socket runs as this user (SO_PEERCRED).
  static bool PeerIsSameUser(qintptr Descriptor);

signals:
  // A new copy announced itself; ActivationToken lets the window manager accept the raise.
  void AnotherInstanceStarted(const QString &ActivationToken);
  // A new copy handed over the request it was started for.
  void RequestForwarded(const QStringList &Fields);

private:
  void acceptConnections();
  void readAnnouncement(class QLocalSocket *Socket);
  bool announce();

  QString FName;
  bool FDoNotStart = false;
  QStringList FRequest;
  std::unique_ptr<QLockFile> FLock;
  QLocalServer *FServer = nullptr;
};
