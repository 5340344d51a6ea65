#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QUrl;

// Requests to the maker's web service (reports, the update check): through the proxy of the
// settings, never longer than the time-out, answered while a local event loop waits so that the
// window that asked stays painted. The proxy's user and password are handed to the network layer
// only, never written anywhere.
struct TServiceReply
{
  bool Ok = false; // an answer with a status below 400 came
  int Status = 0;  // the HTTP status, 0 without one
  QByteArray Body; // the answer's text when Ok
  QString Error;   // what went wrong otherwise, naming the server

  // The answer as the text of a message: the start of it only, should a server send a book.
  QString Text() const;
  // Lead for a message, with what went wrong as its details.
  QString Failure(const QString &Lead) const;
};

// Reports and checks go out over HTTPS with the certificate checked, and in the clear only to this
// machine.
bool ServiceAddressAllowed(const QUrl &Url);

constexpr int kServiceTimeoutMs = 60000;

TServiceReply ServiceGet(const QUrl &Url, int TimeoutMs = kServiceTimeoutMs);
// Posts the fields as an HTML form (multipart/form-data), in their order.
TServiceReply ServicePost(const QUrl &Url, const QList<QPair<QString, QString>> &Fields,
                          int TimeoutMs = kServiceTimeoutMs);
