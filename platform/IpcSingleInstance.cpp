#include "platform/IpcSingleInstance.h"

#include "platform/Paths.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kAnnounceTimeoutMs = 2000;
// Enough for the code, a separator and an activation token; a longer message is refused.
constexpr qint64 kMaxMessage = 1024;

QString activationTokenOfThisStart()
{
  QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
  if (token.isEmpty())
    token = qgetenv("DESKTOP_STARTUP_ID");
  return QString::fromUtf8(token);
}

} // namespace

bool TSingleInstanceGuard::PeerIsSameUser(qintptr Descriptor)
{
  struct ucred cred {};
  socklen_t length = sizeof(cred);
  return Descriptor >= 0 && ::getsockopt(int(Descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 &&
         cred.uid == ::getuid();
}

TSingleInstanceGuard::TSingleInstanceGuard(const QString &Name, QObject *Parent) : QObject(Parent), FName(Name) {}

TSingleInstanceGuard::~TSingleInstanceGuard()
{
  if (FServer)
    FServer->close();
  if (FLock)
    FLock->unlock();
}

QString TSingleInstanceGuard::InstanceFolder()
{
  // Below the private temporary folder (mode 0700, checked to be ours), in a subfolder that the
  // clearing of temporary files never enters.
  const QString folder = LumoraPaths::PrivateTempFolder() + "instance/";
  QDir().mkpath(folder);
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  return folder;
}

QString TSingleInstanceGuard::ServerName() const { return InstanceFolder() + FName; }

bool TSingleInstanceGuard::Probe()
{
  FDoNotStart = false;
  const QString folder = InstanceFolder();
  FLock = std::make_unique<QLockFile>(folder + FName + ".lock");
  // A lock whose owner has died is taken over; a living owner's lock never goes stale by age.
  FLock->setStaleLockTime(0);
  if (!FLock->tryLock(0)) {
    if (FLock->error() == QLockFile::LockFailedError) {
      FDoNotStart = true;
      announce();
      return true;
    }
    FLock.reset();
  }
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(ServerName()); // left behind by a copy that died; we hold the lock
  if (!FServer->listen(ServerName())) {
    delete FServer;
    FServer = nullptr;
    return false;
  }
  connect(FServer, &QLocalServer::newConnection, this, &TSingleInstanceGuard::acceptConnections);
  return false;
}

bool TSingleInstanceGuard::announce()
{
  QLocalSocket socket;
  socket.connectToServer(ServerName());
  if (!socket.waitForConnected(kAnnounceTimeoutMs))
    return false;
  QByteArray message(1, kAnnounceCode);
  const QString token = activationTokenOfThisStart();
  if (!token.isEmpty())
    message += '\t' + token.toUtf8().left(kMaxMessage - 2);
  message += '\n';
  socket.write(message);
  const bool sent = socket.waitForBytesWritten(kAnnounceTimeoutMs);
  socket.disconnectFromServer();
  return sent;
}

void TSingleInstanceGuard::acceptConnections()
{
  while (QLocalSocket *socket = FServer->nextPendingConnection()) {
    if (!PeerIsSameUser(socket->socketDescriptor())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readAnnouncement(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->bytesAvailable() > 0)
      readAnnouncement(socket);
  }
}

void TSingleInstanceGuard::readAnnouncement(QLocalSocket *Socket)
{
  if (!Socket->canReadLine()) {
    if (Socket->bytesAvailable() > kMaxMessage)
      Socket->abort();
    return;
  }
  const QByteArray line = Socket->readLine(kMaxMessage).trimmed();
  Socket->disconnectFromServer();
  if (line.isEmpty() || line.at(0) != kAnnounceCode || (line.size() > 1 && line.at(1) != '\t'))
    return;
  emit AnotherInstanceStarted(QString::fromUtf8(line.mid(2)));
}
