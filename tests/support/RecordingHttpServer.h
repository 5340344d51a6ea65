#pragma once

// A web server on 127.0.0.1 that answers every request with one small page and writes down the
// request line of each. It runs on a thread of its own, so that a request made by code that blocks
// the test's thread is still answered (and counted) instead of hanging the test.

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace lumora::test {

class TRecordingHttpServer
{
public:
  explicit TRecordingHttpServer(QByteArray Body = "REACHED-THE-SERVER") : FBody(std::move(Body))
  {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (FSocket < 0 || ::bind(FSocket, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        ::listen(FSocket, 16) != 0 || ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&address), &size) != 0)
      return;
    FPort = ntohs(address.sin_port);
    FThread = std::thread([this] { run(); });
  }
  ~TRecordingHttpServer()
  {
    FStop = true;
    if (FThread.joinable())
      FThread.join();
    if (FSocket >= 0)
      ::close(FSocket);
  }
  TRecordingHttpServer(const TRecordingHttpServer &) = delete;
  TRecordingHttpServer &operator=(const TRecordingHttpServer &) = delete;

  bool IsListening() const { return FPort != 0; }
  QString Url(const QString &Path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(Path); }
  // The first line of every request so far ("GET /path HTTP/1.0").
  QStringList Requests() const
  {
    QMutexLocker lock(&FLock);
    return FRequests;
  }
  // The body every request is answered with.
  const QByteArray &Body() const { return FBody; }

private:
  void run()
  {
    while (!FStop) {
      pollfd wait{FSocket, POLLIN, 0};
      if (::poll(&wait, 1, 50) <= 0)
        continue;
      const int client = ::accept(FSocket, nullptr, nullptr);
      if (client < 0)
        continue;
      QByteArray request;
      char buffer[4096];
      for (int rounds = 0; rounds < 40 && !request.contains("\r\n\r\n") && !request.contains("\n\n"); ++rounds) {
        pollfd in{client, POLLIN, 0};
        if (::poll(&in, 1, 50) <= 0)
          continue;
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
          break;
        request.append(buffer, got);
      }
      {
        QMutexLocker lock(&FLock);
        FRequests << QString::fromLatin1(request.left(request.indexOf('\n')).trimmed());
      }
      const QByteArray answer =
          "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(FBody.size()) +
          "\r\nConnection: close\r\n\r\n" + FBody;
      [[maybe_unused]] const ssize_t sent = ::send(client, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
      ::close(client);
    }
  }

  QByteArray FBody;
  int FSocket = -1;
  quint16 FPort = 0;
  std::atomic<bool> FStop{false};
  mutable QMutex FLock;
  QStringList FRequests;
  std::thread FThread;
};

} // namespace lumora::test
