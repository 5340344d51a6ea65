/*
 * Listens on a free port of the loopback address and gathers each socket's bytes until the blank
 * line that ends an HTTP header. It then writes one answer from Pages and closes the connection.
 * Tests fill Pages first, build addresses with Url and read the seen user agents from Agents.
 */
#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A web server on 127.0.0.1 with one answer per path; "/silent" never answers.
class TLocalWebServer : public QObject
{
public:
  TLocalWebServer()
  {
    FServer.listen(QHostAddress::LocalHost);
    connect(&FServer, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *socket = FServer.nextPendingConnection())
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
    });
  }
  QString Url(const QString &Path) const
  {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(Path);
  }

  QMap<QString, QByteArray> Pages;
  QStringList Agents;

private:
  void answer(QTcpSocket *Socket)
  {
    // A request may arrive in pieces, so its bytes are kept per socket until the header is whole.
    FRequest[Socket] += Socket->readAll();
    const QByteArray request = FRequest[Socket];
    if (!request.contains("\r\n\r\n"))
      return;
    // The request line "GET /a HTTP/1.1" split at spaces has "/a" as element 1.
    const QString path = QString::fromLatin1(request.split(' ').value(1));
    for (const QByteArray &line : request.split('\n'))
      if (line.toLower().startsWith("user-agent:"))
        Agents << QString::fromLatin1(line.mid(11).trimmed());
    if (path.startsWith(QLatin1String("/silent")))
      return;
    // A path without a page is answered with status 200 and Content-Length 0.
    const QByteArray body = Pages.value(path);
    Socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n");
    Socket->write(body);
    Socket->disconnectFromHost();
  }

  QTcpServer FServer;
  QMap<QTcpSocket *, QByteArray> FRequest;
};
