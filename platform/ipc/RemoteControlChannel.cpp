#include "platform/ipc/RemoteControlChannel.h"

#include "platform/IpcSingleInstance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

namespace remotecontrolchannel {

constexpr int kHeaderSize = 1 + 4 + 4 + 4;
// Every character of the longest text as a 4-byte UTF-8 sequence.
constexpr quint32 kMaxPayloadBytes = TRemoteFrame::kMaxPayloadChars * 4;

TRemoteControlServer::TPeerCheck &peerCheck()
{
  static TRemoteControlServer::TPeerCheck check;
  return check;
}

} // namespace remotecontrolchannel

QByteArray EncodeRemoteFrame(const TRemoteFrame &Frame)
{
  const QByteArray text = Frame.Payload.left(TRemoteFrame::kMaxPayloadChars).toUtf8();
  QByteArray bytes(remotecontrolchannel::kHeaderSize, Qt::Uninitialized);
  bytes[0] = char(Frame.Kind);
  qToLittleEndian<qint32>(Frame.Code, bytes.data() + 1);
  qToLittleEndian<qint32>(Frame.WParam, bytes.data() + 5);
  qToLittleEndian<quint32>(quint32(text.size()), bytes.data() + 9);
  return bytes + text;
}

std::optional<TRemoteFrame> TakeRemoteFrame(QByteArray &Buffer, bool &Malformed)
{
  Malformed = false;
  if (Buffer.size() < remotecontrolchannel::kHeaderSize)
    return std::nullopt;
  const quint8 kind = quint8(Buffer.at(0));
  const quint32 length = qFromLittleEndian<quint32>(Buffer.constData() + 9);
  if (kind < TRemoteFrame::fkUser || kind > TRemoteFrame::fkResult || length > remotecontrolchannel::kMaxPayloadBytes) {
    Malformed = true;
    return std::nullopt;
  }
  if (Buffer.size() < remotecontrolchannel::kHeaderSize + qsizetype(length))
    return std::nullopt;
  TRemoteFrame frame;
  frame.Kind = kind;
  frame.Code = qFromLittleEndian<qint32>(Buffer.constData() + 1);
  frame.WParam = qFromLittleEndian<qint32>(Buffer.constData() + 5);
  QByteArray text = Buffer.mid(remotecontrolchannel::kHeaderSize, length);
  if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
    text.truncate(zero);
  frame.Payload = QString::fromUtf8(text).left(TRemoteFrame::kMaxPayloadChars);
  Buffer.remove(0, remotecontrolchannel::kHeaderSize + length);
  return frame;
}

// ============================================================================ server

TRemoteControlServer::TRemoteControlServer(QObject *Parent) : QObject(Parent) {}

TRemoteControlServer::~TRemoteControlServer()
{
  if (FServer)
    FServer->close();
}

QString TRemoteControlServer::ServerPath() { return TSingleInstanceGuard::InstanceFolder() + kServerName; }

bool TRemoteControlServer::PeerIsSameUser(qintptr Descriptor)
{
  return TSingleInstanceGuard::PeerIsSameUser(Descriptor);
}

void TRemoteControlServer::SetPeerCheck(TPeerCheck Check) { remotecontrolchannel::peerCheck() = std::move(Check); }

bool TRemoteControlServer::IsListening() const { return FServer && FServer->isListening(); }

bool TRemoteControlServer::Listen(const QString &Path)
{
  const QString path = Path.isEmpty() ? ServerPath() : Path;
  delete FServer;
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!FServer->listen(path)) {
    // A socket nobody answers on is what a copy that died left behind.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(200) || !QLocalServer::removeServer(path) || !FServer->listen(path)) {
      delete FServer;
      FServer = nullptr;
      return false;
    }
  }
  connect(FServer, &QLocalServer::newConnection, this, &TRemoteControlServer::acceptConnections);
  return true;
}

void TRemoteControlServer::acceptConnections()
{
  while (QLocalSocket *socket = FServer->nextPendingConnection()) {
    const qintptr descriptor = socket->socketDescriptor();
    const bool allowed =
        remotecontrolchannel::peerCheck() ? remotecontrolchannel::peerCheck()(descriptor) : PeerIsSameUser(descriptor);
    if (!allowed) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrames(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
      if (FRegistered == socket)
        FRegistered = nullptr;
      socket->deleteLater();
    });
    if (socket->bytesAvailable() > 0)
      readFrames(socket);
  }
}

void TRemoteControlServer::readFrames(QLocalSocket *Socket)
{
  QPointer<QLocalSocket> alive(Socket);
  for (;;) {
    // A handler may run the event loop, which reads on: the unread rest stays with the socket.
    QByteArray buffer = Socket->property("lumoraPending").toByteArray() + Socket->readAll();
    bool malformed = false;
    const std::optional<TRemoteFrame> frame = TakeRemoteFrame(buffer, malformed);
    Socket->setProperty("lumoraPending", buffer);
    if (malformed) {
      Socket->abort();
      return;
    }
    if (!frame)
      return;
    if (frame->Kind == TRemoteFrame::fkResult)
      continue;
    const qint32 result = FHandler ? FHandler(*frame, Socket) : 0;
    if (!alive || Socket->state() != QLocalSocket::ConnectedState)
      return;
    TRemoteFrame answer;
    answer.Kind = TRemoteFrame::fkResult;
    answer.Code = frame->Code;
    answer.WParam = result;
    if (!Send(Socket, answer))
      return;
  }
}

bool TRemoteControlServer::Send(QLocalSocket *To, const TRemoteFrame &Frame)
{
  if (!To || To->state() != QLocalSocket::ConnectedState)
    return false;
  if (To->bytesToWrite() > kMaxBacklog) {
    // The peer has stopped reading.
    if (FRegistered == To)
      FRegistered = nullptr;
    To->abort();
    return false;
  }
  To->write(EncodeRemoteFrame(Frame));
  To->flush();
  return true;
}

bool TRemoteControlServer::Notify(const TRemoteFrame &Frame) { return FRegistered && Send(FRegistered, Frame); }

// ============================================================================ client

TRemoteControlClient::TRemoteControlClient(const QString &Path) : FPath(Path), FSocket(std::make_unique<QLocalSocket>())
{}

TRemoteControlClient::~TRemoteControlClient() = default;

bool TRemoteControlClient::Connect(int TimeoutMs)
{
  FSocket->connectToServer(FPath);
  return FSocket->waitForConnected(TimeoutMs);
}

bool TRemoteControlClient::IsConnected() const { return FSocket->state() == QLocalSocket::ConnectedState; }

std::optional<TRemoteFrame> TRemoteControlClient::Next(int TimeoutMs)
{
  const QDeadlineTimer deadline(TimeoutMs);
  for (;;) {
    bool malformed = false;
    if (std::optional<TRemoteFrame> frame = TakeRemoteFrame(FBuffer, malformed))
      return frame;
    if (malformed || FSocket->state() != QLocalSocket::ConnectedState)
      return std::nullopt;
    if (!FSocket->waitForReadyRead(int(qMax<qint64>(0, deadline.remainingTime()))) && FSocket->bytesAvailable() == 0)
      return std::nullopt;
    FBuffer += FSocket->readAll();
  }
}

std::optional<qint32> TRemoteControlClient::Call(const TRemoteFrame &Frame, QList<TRemoteFrame> &Replies, int TimeoutMs)
{
  if (!IsConnected())
    return std::nullopt;
  FSocket->write(EncodeRemoteFrame(Frame));
  FSocket->flush();
  if (FSocket->bytesToWrite() > 0 && !FSocket->waitForBytesWritten(TimeoutMs))
    return std::nullopt;
  while (std::optional<TRemoteFrame> frame = Next(TimeoutMs)) {
    if (frame->Kind == TRemoteFrame::fkResult && frame->Code == Frame.Code)
      return frame->WParam;
    Replies << *frame;
  }
  return std::nullopt;
}
