#include "platform/BoundedRequest.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace {

// Qt buffers no more than this much of an answer that is not read; a piece is at most as large.
constexpr qint64 kPieceBytes = 64 * 1024;

QString sizeText(qint64 Bytes)
{
  if (Bytes >= (1 << 20) && Bytes % (1 << 20) == 0)
    return QStringLiteral("%1 MB").arg(Bytes >> 20);
  if (Bytes >= 1024 && Bytes % 1024 == 0)
    return QStringLiteral("%1 KB").arg(Bytes >> 10);
  return QStringLiteral("%1 bytes").arg(Bytes);
}

// The thread on which the workers' requests are made. Each request has a manager of its own, as
// Qt's HTTP thread of a manager that was flooded may go on reading for a while, and the manager
// goes with a deferred delete here: its destructor's wait for that thread holds no worker, and a
// thread still reading then is deleted from this event loop once it ends, not left behind.
class TNetworkThread : public QThread
{
public:
  TNetworkThread() { setObjectName(QStringLiteral("NetworkRequests")); }
  QObject *Context = nullptr;
  QSemaphore Started;

protected:
  void run() override
  {
    QObject context;
    Context = &context;
    Started.release();
    exec();
    // The managers still at work are the context's children and end with it, and with them
    // their requests.
  }
};

QMutex g_networkLock;
TNetworkThread *g_network = nullptr;

void stopNetworkThread()
{
  QMutexLocker lock(&g_networkLock);
  if (g_network == nullptr)
    return;
  g_network->quit();
  g_network->wait();
  delete g_network;
  g_network = nullptr;
}

QObject *networkContext()
{
  QMutexLocker lock(&g_networkLock);
  if (g_network == nullptr) {
    if (QCoreApplication::instance() == nullptr)
      return nullptr;
    g_network = new TNetworkThread;
    g_network->start();
    g_network->Started.acquire();
    qAddPostRoutine(stopNetworkThread);
  }
  return g_network->Context;
}

} // namespace

QString TBoundedRequest::ServerOf(const QUrl &Url)
{
  if (Url.host().isEmpty())
    return Url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
  return Url.port() < 0 ? Url.host() : QStringLiteral("%1:%2").arg(Url.host()).arg(Url.port());
}

QString TBoundedRequest::Shown(const QUrl &Url)
{
  return Url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

TBoundedAnswer TBoundedRequest::Fetch(const QNetworkRequest &Request, const TRequestLimits &Limits, const TSend &Send,
                                      const QNetworkProxy &Proxy, QEventLoop::ProcessEventsFlags WhileWaiting)
{
  struct TState
  {
    QMutex Lock;
    TBoundedAnswer Answer;
    bool Told = false;
    // The caller's event dispatcher, woken once the answer is told; cleared before the caller
    // returns, so that the network thread never wakes a thread that has gone on.
    QAbstractEventDispatcher *Caller = nullptr;

    void Tell(TBoundedAnswer Value)
    {
      QMutexLocker lock(&Lock);
      if (Told)
        return;
      Answer = std::move(Value);
      Told = true;
      if (Caller)
        Caller->wakeUp();
    }
  };
  const QUrl url = Request.url();
  QObject *const context = networkContext();
  if (context == nullptr || QThread::currentThread() == context->thread()) {
    // Without an application there is no network thread, and on it the wait could never end.
    TBoundedAnswer refused;
    refused.Failure = fAborted;
    refused.Error = context == nullptr
                        ? QStringLiteral("The request to %1 was not made: the program is ending.").arg(ServerOf(url))
                        : QStringLiteral("The request to %1 was not made: it was asked on the network thread itself.")
                              .arg(ServerOf(url));
    return refused;
  }
  auto state = std::make_shared<TState>();
  // A thread that had none gets its event dispatcher here, before the network thread may wake it.
  QEventLoop loop;
  state->Caller = QAbstractEventDispatcher::instance();
  // Held by the call on the network thread and by the request's own connection: when the last of
  // them goes without an answer told (the network thread ended first), the caller is told so.
  std::shared_ptr<void> untold(state.get(), [state, url](void *) {
    TBoundedAnswer cancelled;
    cancelled.Failure = fAborted;
    cancelled.Error = QStringLiteral("The request to %1 was cancelled: the program is ending.").arg(ServerOf(url));
    state->Tell(std::move(cancelled));
  });
  QMetaObject::invokeMethod(
      context,
      [context, state, untold = std::move(untold), Request, Limits, Send, Proxy] {
        auto *manager = new QNetworkAccessManager(context);
        manager->setProxy(Proxy);
        auto *request = new TBoundedRequest(*manager, Request, Limits, Send, manager);
        connect(request, &TBoundedRequest::finished, request, [state, untold, request, manager] {
          TBoundedAnswer answer;
          answer.Ok = request->Ok();
          answer.Failure = request->Failure();
          answer.Status = request->Status();
          answer.Body = request->Body();
          answer.Error = request->Error();
          state->Tell(std::move(answer));
          manager->deleteLater();
        });
      },
      Qt::QueuedConnection);
  for (;;) {
    {
      QMutexLocker lock(&state->Lock);
      if (state->Told) {
        state->Caller = nullptr;
        break;
      }
    }
    loop.processEvents(WhileWaiting | QEventLoop::WaitForMoreEvents);
  }
  return state->Answer;
}

TBoundedRequest::TBoundedRequest(QNetworkAccessManager &Manager, QNetworkRequest Request, const TRequestLimits &Limits,
                                 const TSend &Send, QObject *Parent)
    : QObject(Parent), FManager(&Manager), FRequest(Request), FLimits(Limits), FUrl(Request.url())
{
  FDeadline.setSingleShot(true);
  connect(&FDeadline, &QTimer::timeout, this, [this] {
    fail(fTimedOut, QStringLiteral("The server %1 did not finish its answer within %2 seconds.")
                        .arg(ServerOf(FUrl))
                        .arg(qMax(1, FLimits.TimeoutMs / 1000)));
  });
  FDeadline.start(FLimits.TimeoutMs);
  send(Request, Send);
}

void TBoundedRequest::send(const QNetworkRequest &Request, const TSend &Send)
{
  // Redirections are followed here rather than by Qt: a reply that Qt redirected on its own goes
  // on reading its new address after it has been aborted.
  QNetworkRequest request = Request;
  request.setTransferTimeout(FLimits.TimeoutMs);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  FReply = Send ? Send(*FManager, request) : FManager->get(request);
  FReply->setReadBufferSize(kPieceBytes);
  connect(FReply, &QNetworkReply::metaDataChanged, this, &TBoundedRequest::metaData);
  connect(FReply, &QNetworkReply::readyRead, this, &TBoundedRequest::readPieces);
  connect(FReply, &QNetworkReply::finished, this, &TBoundedRequest::done);
  if (FReply->isFinished())
    QMetaObject::invokeMethod(this, &TBoundedRequest::done, Qt::QueuedConnection);
}

bool TBoundedRequest::redirect()
{
  if (FRedirects >= FLimits.MaxRedirects || !FManager || !FReply)
    return false;
  const QUrl target = FReply->url().resolved(FReply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
  const QString from = FReply->url().scheme().toLower(), to = target.scheme().toLower();
  if (!target.isValid() || (to != QLatin1String("http") && to != QLatin1String("https")) ||
      (from == QLatin1String("https") && to == QLatin1String("http")) || FStatus == 307 || FStatus == 308)
    return false;
  ++FRedirects;
  QNetworkReply *old = FReply;
  old->disconnect(this);
  old->deleteLater();
  QNetworkRequest next = FRequest;
  next.setUrl(target);
  FStatus = 0;
  send(next, {});
  return true;
}

TBoundedRequest::~TBoundedRequest()
{
  if (QNetworkReply *reply = FReply) {
    FReply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
}

void TBoundedRequest::Wait(QEventLoop::ProcessEventsFlags Flags)
{
  if (FFinished)
    return;
  QEventLoop loop;
  connect(this, &TBoundedRequest::finished, &loop, &QEventLoop::quit);
  loop.exec(Flags);
}

void TBoundedRequest::Abort()
{
  fail(fAborted, QStringLiteral("The request to %1 was cancelled.").arg(ServerOf(FUrl)));
}

void TBoundedRequest::Stop()
{
  if (FFinished || FStopping)
    return;
  FStopping = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (FReply)
          FReply->abort(); // finishes the reply, and with it the request
        else
          done();
      },
      Qt::QueuedConnection);
}

void TBoundedRequest::metaData()
{
  if (!FReply)
    return;
  // A server that announces more than the cap is not read at all.
  bool known = false;
  const qint64 announced = FReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
  if (known && announced > FLimits.MaxBytes)
    fail(fTooLarge, QStringLiteral("The answer of the server %1 is larger than %2 and was not read.")
                        .arg(ServerOf(FUrl), sizeText(FLimits.MaxBytes)));
}

void TBoundedRequest::readPieces()
{
  while (FReply && FFailure == fNone && !FStopping && FReply->bytesAvailable() > 0) {
    const QByteArray piece = FReply->read(kPieceBytes);
    if (piece.isEmpty())
      break;
    FReceived += piece.size();
    const int status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool redirection = status >= 300 && status < 400;
    if (FReceived > FLimits.MaxBytes) {
      fail(fTooLarge, QStringLiteral("The answer of the server %1 is larger than %2 and was not read.")
                          .arg(ServerOf(FUrl), sizeText(FLimits.MaxBytes)));
      return;
    }
    if (redirection)
      continue; // the text of a redirection is no answer
    if (OnPiece)
      OnPiece(piece);
    else
      FBody += piece;
  }
}

void TBoundedRequest::fail(TFailure Failure, const QString &Error)
{
  if (FFinished || FFailure != fNone)
    return;
  FFailure = Failure;
  FError = Error;
  FBody.clear();
  if (FReply)
    FReply->abort(); // finishes the reply, and with it the request
  else
    done();
}

void TBoundedRequest::done()
{
  if (FFinished)
    return;
  QNetworkReply *reply = FReply;
  if (reply && !reply->isFinished())
    return;
  FDeadline.stop();
  if (reply) {
    readPieces();
    FStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString server = ServerOf(FUrl);
    // (A failure of our own, the cap or the deadline, is what is said.)
    if (FFailure == fNone && FStatus >= 300 && FStatus < 400) {
      if (redirect())
        return;
      const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
      FFailure = fRedirected;
      FError = QStringLiteral("The server %1 sent a redirection to %2, which is not followed.")
                   .arg(server, target.isEmpty() ? QStringLiteral("nowhere") : Shown(reply->url().resolved(target)));
    } else if (FFailure == fNone && FStatus >= 400) {
      FFailure = fHttpStatus;
      const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().left(200);
      FError = QStringLiteral("The server %1 answered %2 with the status %3%4.")
                   .arg(server, Shown(reply->url()))
                   .arg(FStatus)
                   .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason));
    } else if (FFailure == fNone && !FStopping && reply->error() != QNetworkReply::NoError) {
      FFailure = fNetwork;
      // Qt's text may hold the whole address, and with it a query that is nobody's business.
      QString reason = reply->errorString();
      for (const QString &form : {FUrl.toString(), QString::fromUtf8(FUrl.toEncoded()), reply->url().toString(),
                                  QString::fromUtf8(reply->url().toEncoded())})
        if (!form.isEmpty())
          reason.replace(form, Shown(FUrl));
      FError = QStringLiteral("The request to the server %1 failed: %2").arg(server, reason);
    }
    if (FFailure != fNone)
      FBody.clear();
    FReply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
  }
  FFinished = true;
  emit finished();
}
