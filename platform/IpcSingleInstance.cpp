#include "platform/IpcSingleInstance.h"

#include "platform/Paths.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kAnnounceTimeoutMs = 2000;
// Enough for the code, a separator and an activation token; a longer message is refused.
constexpr qint64 kMaxMessage = 1024;
// A handed-over request: its kind and the names, percent-encoded.
constexpr qint64 kMaxRequest = 256 * 1024;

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
  struct ucred cred = {};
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
  QByteArray message;
  if (!FRequest.isEmpty()) {
    message += kRequestCode;
    for (const QString &field : FRequest)
      message += '\t' + field.toUtf8().toPercentEncoding();
    message += '\n';
  }
  message += kAnnounceCode;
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
  // Everything is read before anything is acted on: acting may run the event loop, in which the
  // socket can go.
  QList<QStringList> requests;
  std::optional<QString> announced;
  while (!announced && Socket->canReadLine()) {
    const QByteArray line = Socket->readLine(kMaxRequest).trimmed();
    if (line.isEmpty() || (line.size() > 1 && line.at(1) != '\t'))
      continue;
    if (line.at(0) == kRequestCode) {
      QStringList fields;
      for (const QByteArray &field : line.mid(2).split('\t'))
        fields << QString::fromUtf8(QByteArray::fromPercentEncoding(field));
      requests << fields;
    } else if (line.at(0) == kAnnounceCode) {
      // The announcement ends what a new copy says.
      announced = QString::fromUtf8(line.mid(2));
    }
  }
  if (announced)
    Socket->disconnectFromServer();
  else if (Socket->bytesAvailable() > kMaxRequest)
    Socket->abort();
  for (const QStringList &fields : requests)
    emit RequestForwarded(fields);
  if (announced)
    emit AnotherInstanceStarted(*announced);
}
