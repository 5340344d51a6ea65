#pragma once

// One HTTP request whose answer cannot outgrow its bounds: the answer is counted while it streams
// in and dropped once it passes its cap, the whole request (redirections included) ends at a
// deadline counted from its start, not from its last byte, and every failure names the server.
// Answers are read as they arrive, so a caller that takes them piece by piece never holds more
// than one piece; either way nothing blocks the thread's event loop.

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;

struct TRequestLimits
{
  qint64 MaxBytes = 1 << 20;
  // The whole request, from its start.
  int TimeoutMs = 60000;
  // 0: a redirection is a failure; otherwise followed (as a GET) only towards an address no less
  // safe.
  int MaxRedirects = 0;
};

struct TBoundedAnswer;

class TBoundedRequest : public QObject
{
  Q_OBJECT

public:
  enum TFailure { fNone, fTooLarge, fTimedOut, fRedirected, fNetwork, fHttpStatus, fAborted };

  using TSend = std::function<QNetworkReply *(QNetworkAccessManager &, const QNetworkRequest &)>;

  // Sends Request (a GET unless Send says otherwise) at once through Manager, which must outlive
  // the request.
  TBoundedRequest(QNetworkAccessManager &Manager, QNetworkRequest Request, const TRequestLimits &Limits,
                  const TSend &Send = {}, QObject *Parent = nullptr);
  ~TBoundedRequest() override;

  // Each piece of the answer in turn; while set, the answer is not kept.
  std::function<void(const QByteArray &Piece)> OnPiece;

  // Waits, turning the thread's event loop, until the request has finished.
  void Wait(QEventLoop::ProcessEventsFlags Flags = QEventLoop::AllEvents);
  // Ends the request under way; finished follows with fAborted.
  void Abort();
  // Reads no more: the answer so far is the answer, and finished follows (from the event loop,
  // not from inside OnPiece) as if the server had ended it here.
  void Stop();

  bool IsFinished() const { return FFinished; }
  bool Ok() const { return FFinished && FFailure == fNone; }
  TFailure Failure() const { return FFailure; }
  int Status() const { return FStatus; }
  const QByteArray &Body() const { return FBody; }
  qint64 BytesReceived() const { return FReceived; }
  // What went wrong, naming the server; empty when Ok.
  QString Error() const { return FError; }
  QUrl Url() const { return FUrl; }

  // The request made on the program's network thread, through a manager of its own that is
  // deleted there afterwards; the call returns once it has ended, turning the calling thread's
  // events meanwhile with WhileWaiting (a worker turns none of its own; a window's thread keeps
  // painting). A manager made and dropped by the caller itself would hold it, up to 5 s, in its
  // destructor's wait for Qt's HTTP thread, which goes on reading a flooding answer after the
  // request has been aborted, and a worker would leave that thread behind, with nobody to delete
  // it, when it does not end by then.
  static TBoundedAnswer Fetch(const QNetworkRequest &Request, const TRequestLimits &Limits, const TSend &Send,
                              const QNetworkProxy &Proxy,
                              QEventLoop::ProcessEventsFlags WhileWaiting = QEventLoop::AllEvents);

  // "host" or "host:port", as errors name a server.
  static QString ServerOf(const QUrl &Url);
  // The address without its query, fragment and user, for messages and logs.
  static QString Shown(const QUrl &Url);

signals:
  void finished();

private:
  void send(const QNetworkRequest &Request, const TSend &Send);
  bool redirect();
  void metaData();
  void readPieces();
  void fail(TFailure Failure, const QString &Error);
  void done();

  QPointer<QNetworkAccessManager> FManager;
  QNetworkRequest FRequest;
  int FRedirects = 0;
  QPointer<QNetworkReply> FReply;
  TRequestLimits FLimits;
  QUrl FUrl;
  QTimer FDeadline;
  QByteArray FBody;
  qint64 FReceived = 0;
  int FStatus = 0;
  TFailure FFailure = fNone;
  QString FError;
  bool FFinished = false;
  bool FStopping = false;
};

// What a fetched request ended with.
struct TBoundedAnswer
{
  bool Ok = false;
  TBoundedRequest::TFailure Failure = TBoundedRequest::fNone;
  int Status = 0;
  QByteArray Body;
  QString Error;
};
