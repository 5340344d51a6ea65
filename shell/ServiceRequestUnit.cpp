/*
 * Sends GET and form POST requests to a web service and returns the outcome as a value instead of
 * throwing. Both public calls go through serviceRequest, which checks the address, picks the proxy
 * and waits for the bounded answer; they differ only in the function that starts the request. A
 * reply carries either a body or an error text, and failures of the request itself are also
 * logged.
 */
#include "shell/ServiceRequestUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "platform/BoundedRequest.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QUrl>

#include <functional>

namespace {

// Reports are answered with a line or two, the update check with a short list.
constexpr qint64 kServiceAnswerBytes = 1 << 20;
constexpr qsizetype kShownAnswerChars = 4000;

TServiceReply
serviceRequest(const QUrl &Url, int TimeoutMs,
               const std::function<QNetworkReply *(QNetworkAccessManager &, const QNetworkRequest &)> &Send)
{
  TServiceReply result;
  // A refused address returns before any network access, so Status stays 0 and only Error is
  // filled.
  if (!Url.isValid() || !ServiceAddressAllowed(Url)) {
    result.Error = QStringLiteral("The service address \"%1\" is not allowed.").arg(Url.toString());
    return result;
  }
  // Without a proxy address in the session, Qt's application-wide proxy choice applies.
  QNetworkProxy proxy(QNetworkProxy::DefaultProxy);
  if (TL2Global *global = L2Global()) {
    TLumoraSession &session = global->Session();
    if (!session.ProxyAddress().isEmpty())
      proxy = QNetworkProxy(QNetworkProxy::HttpProxy, session.ProxyAddress(), static_cast<quint16>(session.ProxyPort()),
                            session.ProxyUser(), session.ProxyPassword());
  }
  // The window that asked stays painted, and nothing is typed into it meanwhile.
  const TBoundedAnswer answer = TBoundedRequest::Fetch(QNetworkRequest(Url), {kServiceAnswerBytes, TimeoutMs, 0}, Send,
                                                       proxy, QEventLoop::ExcludeUserInputEvents);
  result.Status = answer.Status;
  result.Ok = answer.Ok;
  if (result.Ok)
    result.Body = answer.Body;
  else
    result.Error = answer.Error;
  if (!result.Ok)
    LogMessage(QStringLiteral("Service request: ") + result.Error, llWarning);
  return result;
}

} // namespace

// Cut after decoding, so the limit counts characters of the string and cannot split a UTF-8
// sequence.
QString TServiceReply::Text() const { return QString::fromUtf8(Body).left(kShownAnswerChars); }

QString TServiceReply::Failure(const QString &Lead) const
{
  return Error.isEmpty() ? Lead : Lead + QStringLiteral("\r\n\r\nDetails: ") + Error;
}

bool ServiceAddressAllowed(const QUrl &Url)
{
  if (Url.scheme() == QLatin1String("https"))
    return true;
  const QHostAddress host(Url.host());
  return Url.scheme() == QLatin1String("http") &&
         (host.isLoopback() || Url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0);
}

TServiceReply ServiceGet(const QUrl &Url, int TimeoutMs)
{
  return serviceRequest(Url, TimeoutMs, [](QNetworkAccessManager &Manager, const QNetworkRequest &Request) {
    return Manager.get(Request);
  });
}

TServiceReply ServicePost(const QUrl &Url, const QList<QPair<QString, QString>> &Fields, int TimeoutMs)
{
  return serviceRequest(Url, TimeoutMs, [&Fields](QNetworkAccessManager &Manager, const QNetworkRequest &Request) {
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : Fields) {
      QHttpPart part;
      part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
      part.setBody(value.toUtf8());
      form->append(part);
    }
    QNetworkReply *reply = Manager.post(Request, form);
    // The form is read while the request is being sent, so it must live as long as the reply; as
    // its child it is freed together with it.
    form->setParent(reply);
    return reply;
  });
}
