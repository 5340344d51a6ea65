#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
#include <QLocalSocket>

// One message of the remote-control protocol, in place of the window messages a companion program
// sends to the main window: a user message (a command code and its argument) or a copy-data
// message (an identifier and a text), and the result the receiver answers each message with.
struct TRemoteFrame
{
  enum TKind : quint8 { fkUser = 1, fkCopyData = 2, fkResult = 3 };
  // The text of a copy-data message is cut to this many characters, as the receiver reads it.
  static constexpr int kMaxPayloadChars = 4096;

  quint8 Kind = fkUser;
  qint32 Code = 0;
  qint32 WParam = 0;
  QString Payload;

  bool operator==(const TRemoteFrame &Other) const = default;
};

// The bytes of a frame on the socket: kind (1 byte), code and argument (32-bit little-endian),
// the byte count of the UTF-8 text (32-bit little-endian), the text.
QByteArray EncodeRemoteFrame(const TRemoteFrame &Frame);
// Takes the first whole frame off Buffer. Nothing while the frame is still incomplete; Malformed
// is set for an unknown kind or a text longer than a frame may carry (the peer is then dropped).
// The text is read up to its first zero and cut to kMaxPayloadChars characters.
std::optional<TRemoteFrame> TakeRemoteFrame(QByteArray &Buffer, bool &Malformed);

// The listening side, owned by the main window: a local socket in the single-instance guard's
// private folder. A connecting peer that is not the same user is closed before anything of it is
// read. Every frame a peer sends is answered with a result frame on the same connection; the
// handler may send further frames back first (the replies to queries). One connection at a time
// can be the registered client, which receives the notifications; it is forgotten when it
// disconnects. Frames are written without waiting for the peer: a peer that stops reading while
// more than kMaxBacklog bytes wait for it is dropped, so a hung client never holds the window up.
class TRemoteControlServer : public QObject
{
  Q_OBJECT

public:
  // The name of the socket: the window class the companion programs look for.
  static inline const QString kServerName = QStringLiteral("TLumoraMainForm");
  static constexpr qint64 kMaxBacklog = 256 * 1024;

  // Answers a frame; From is the connection it came on, for replies sent back with Send.
  using THandler = std::function<qint32(const TRemoteFrame &Frame, QLocalSocket *From)>;
  // Whether the peer on a connected socket descriptor may talk to us.
  using TPeerCheck = std::function<bool(qintptr Descriptor)>;

  explicit TRemoteControlServer(QObject *Parent = nullptr);
  ~TRemoteControlServer() override;

  // Listens at Path (default: ServerPath()); a socket left behind by a copy that died is replaced,
  // one that answers is not. False when nothing listens.
  bool Listen(const QString &Path = QString());
  bool IsListening() const;
  // The guard's private folder + kServerName.
  static QString ServerPath();

  void SetHandler(THandler Handler) { FHandler = std::move(Handler); }

  // Sends a frame to one connection without waiting; false when it was dropped instead.
  bool Send(QLocalSocket *To, const TRemoteFrame &Frame);
  void SetRegisteredClient(QLocalSocket *Client) { FRegistered = Client; }
  QLocalSocket *RegisteredClient() const { return FRegistered.data(); }
  // Sends to the registered client; false when there is none (or it was dropped).
  bool Notify(const TRemoteFrame &Frame);

  // The peer credentials check of every connection: the same user id (SO_PEERCRED). Tests put a
  // check of their own in place; nullptr restores this one.
  static bool PeerIsSameUser(qintptr Descriptor);
  static void SetPeerCheck(TPeerCheck Check);

private:
  void acceptConnections();
  void readFrames(QLocalSocket *Socket);

  QLocalServer *FServer = nullptr;
  THandler FHandler;
  QPointer<QLocalSocket> FRegistered;
};

// The calling side (the command-line client and tests): connects to the server, sends one frame
// and reads what comes back until the result, waiting at most TimeoutMs for each step.
class TRemoteControlClient
{
public:
  explicit TRemoteControlClient(const QString &Path = TRemoteControlServer::ServerPath());
  ~TRemoteControlClient();
  TRemoteControlClient(const TRemoteControlClient &) = delete;
  TRemoteControlClient &operator=(const TRemoteControlClient &) = delete;

  bool Connect(int TimeoutMs);
  // Sends Frame; Replies receives the frames before the result. Nothing when the connection ended
  // or the time ran out without a result.
  std::optional<qint32> Call(const TRemoteFrame &Frame, QList<TRemoteFrame> &Replies, int TimeoutMs);
  // The next frame the server sends; nothing on time-out or when the connection ended.
  std::optional<TRemoteFrame> Next(int TimeoutMs);
  bool IsConnected() const;

private:
  QString FPath;
  std::unique_ptr<QLocalSocket> FSocket;
  QByteArray FBuffer;
};
