/*
 * Carries one queued track to the service in a worker thread. Execute decides whether the session
 * handed to the constructor is still fresh, renews it through PerformHandshake if not, and goes on
 * to SubmitToLastFM only with both a challenge and a submission address. Both steps send through
 * request and leave their outcome in fields that are to be read after the thread has ended. The
 * queue is only read here: removing or moving the track is left to whoever evaluates the answer.
 * Log lines gather in memory and reach the file at the end of a step.
 */
#include "player/lastfm/AudioScrobblerSubmitThreadUnit.h"

#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/BoundedRequest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

namespace scrobblersubmit {

QString md5Hex(const QByteArray &Bytes)
{
  return QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Md5).toHex());
}

// The answer's lines, LF and CR LF alike.
QStringList answerLines(const QByteArray &Answer)
{
  QString text = QString::fromUtf8(Answer);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QStringList lines = text.split(QLatin1Char('\n'));
  // Splitting an empty text yields one empty line, so this loop is what makes an empty answer an
  // empty list. Blank lines in the middle stay, because the handshake reads its lines by position.
  while (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

// The submission address without its query and fragment, where the session's token travels.
QString withoutToken(const QString &Url)
{
  // A user name and password inside the address are cut as well. An address that cannot be parsed
  // gives an empty text, not the raw input.
  const QUrl url(Url);
  return url.isValid() ? url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString()
                       : QString();
}

} // namespace scrobblersubmit

using namespace scrobblersubmit;

// The session values come from an earlier run, which lets a new worker skip the handshake. The
// cache is held by reference and must outlive the worker.
TAudioScrobblerSubmitThread::TAudioScrobblerSubmitThread(const QString &Challenge, const QString &LogFileName,
                                                         int Interval, const QString &SubmitURL,
                                                         const QDateTime &LastHandshake, TAudioScrobblerCache &Cache)
    : FChallenge(Challenge), FLogFileName(LogFileName), FInterval(Interval), FSubmitURL(SubmitURL),
      FLastHandshake(LastHandshake), FCache(Cache)
{}

TAudioScrobblerSubmitThread::~TAudioScrobblerSubmitThread()
{
  // The fields must not go away under a running thread, and the log may be touched again only once
  // it has ended. The stop flag does not cut a request short, so this can block until the request
  // finishes or times out.
  wait();
  saveLog();
}

QString TAudioScrobblerSubmitThread::HandshakePath(const QString &UserName)
{
  // The user name is added after arg() has run, so that its percent escapes cannot be read as
  // place markers.
  return QStringLiteral("/?hs=true&p=1.1&c=%1&v=%2&u=").arg(QLatin1String(kClientId), QLatin1String(kClientVersion)) +
         TVXAClassHelper::URLEncode(UserName, false);
}

QString TAudioScrobblerSubmitThread::ResponseDigest(const QString &Password, const QString &Challenge)
{
  // The inner hash enters as its 32 hexadecimal characters, not as 16 raw bytes.
  return md5Hex((md5Hex(Password.toUtf8()) + Challenge).toUtf8());
}

QString TAudioScrobblerSubmitThread::PostData(const QString &UserName, const QString &Digest,
                                              const TAudioScrobblerItem &Item)
{
  // Encoding keeps an "&" or "=" in a title from ending its field. The digest is plain hexadecimal
  // and needs none.
  auto e = [](const QString &Text) { return TVXAClassHelper::URLEncode(Text, false); };
  return QStringLiteral("u=") + e(UserName) + QStringLiteral("&s=") + Digest + QStringLiteral("&a[0]=") +
         e(Item.Artist) + QStringLiteral("&t[0]=") + e(Item.Title) + QStringLiteral("&b[0]=") + e(Item.Album) +
         QStringLiteral("&m[0]=") + QStringLiteral("&l[0]=") + QString::number(Item.Length) + QStringLiteral("&i[0]=") +
         e(Item.TimeStamp);
}

void TAudioScrobblerSubmitThread::log(const QString &Operation, const QString &Text)
{
  const QLocale locale;
  const QDateTime now = QDateTime::currentDateTime();
  FLog << QStringLiteral("[%1 %2][%3][%4]")
              .arg(locale.toString(now.date(), QLocale::ShortFormat), locale.toString(now.time(), QLocale::LongFormat),
                   Operation, Text);
}

void TAudioScrobblerSubmitThread::saveLog()
{
  if (!FLogToFile || FLogFileName.isEmpty())
    return;
  // The earlier lines are read once only, since later saves rewrite the file from FLog, which then
  // holds them. With 10 old and 4 new lines the first save writes 14; after 3 more the second
  // writes 17. Reading again would double them.
  if (!FLogLoaded) {
    // One run of the program keeps one log: this worker's lines follow those of the workers before.
    QFile old(FLogFileName);
    QStringList earlier;
    if (old.open(QIODevice::ReadOnly))
      earlier = QString::fromUtf8(old.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    FLog = earlier + FLog;
    FLogLoaded = true;
  }
  QSaveFile file(FLogFileName);
  const QByteArray bytes = (FLog.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
    file.commit();
}

bool TAudioScrobblerSubmitThread::request(const QString &Url, const QByteArray *Body, QByteArray &Answer,
                                          QString &Error)
{
  // An empty proxy address means a direct connection, whatever proxy the application has set. The
  // port is bounded before the cast, which would otherwise wrap 70000 to 4464.
  const QNetworkProxy proxy = FProxyAddress.isEmpty()
                                  ? QNetworkProxy(QNetworkProxy::NoProxy)
                                  : QNetworkProxy(QNetworkProxy::HttpProxy, FProxyAddress,
                                                  quint16(qBound(0, FProxyPort, 65535)), FProxyUser, FProxyPassword);
  QNetworkRequest request{QUrl::fromEncoded(Url.toUtf8(), QUrl::StrictMode)};
  if (!request.url().isValid() || request.url().scheme().isEmpty()) {
    Error = QStringLiteral("The address %1 is not valid").arg(withoutToken(Url));
    return false;
  }
  TBoundedRequest::TSend send;
  if (Body) {
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // The body is captured by pointer; it belongs to the caller and lives until Fetch has returned
    // its answer.
    send = [Body](QNetworkAccessManager &Manager, const QNetworkRequest &Request) {
      return Manager.post(Request, *Body);
    };
  }
  // The handshake and a submission are answered with a few short lines.
  const TBoundedAnswer answer = TBoundedRequest::Fetch(request, {kMaxAnswerBytes, kRequestTimeoutMs, 3}, send, proxy);
  // Filled on failure too, so a caller that goes on after false must not read it as a reply.
  Answer = answer.Body;
  // The message names the server only: the address's query holds the session's token.
  Error = answer.Error;
  return answer.Ok;
}

void TAudioScrobblerSubmitThread::Execute()
{
  // An exception that left the thread's run() would end the whole program, so standard exceptions
  // are logged here.
  try {
    if (FCache.GetCount() == 0)
      return;
    if (FUserName.isEmpty() || FPassword.isEmpty()) {
      log(QStringLiteral("Execute"), QStringLiteral("Username and/or password is empty"));
      saveLog();
      return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // A handshake exactly 300 seconds old is still used; at 301 it is renewed. A failed renewal
    // clears the challenge, and the test below then skips the submission.
    if (!FLastHandshake.isValid() || FLastHandshake.secsTo(now) > kHandshakeSeconds)
      PerformHandshake();
    if (!FChallenge.isEmpty() && !FSubmitURL.isEmpty())
      SubmitToLastFM();
  } catch (const std::exception &e) {
    const QString message = QString::fromUtf8(e.what());
    log(QStringLiteral("Execute"), QStringLiteral("Except: ") + message);
    LogMessage(QStringLiteral("LastFM submission exception: ") + message, llError);
  }
}

void TAudioScrobblerSubmitThread::PerformHandshake()
{
  if (FStop.load())
    return;
  const QString op = QStringLiteral("PerformHandshake");
  log(op, QStringLiteral("Start"));
  // Records the attempt, not its success; it stays true when the request fails.
  FHandshaken = true;
  QString host = FHandshakeHost;
  // HandshakePath begins with a slash, so those at the end of the host are dropped.
  while (host.endsWith(QLatin1Char('/')))
    host.chop(1);
  const QString url = host + HandshakePath(FUserName);
  if (!FProxyAddress.isEmpty()) {
    log(op, QStringLiteral("ProxyAdress: ") + FProxyAddress);
    log(op, QStringLiteral("ProxyUsername: ") + FProxyUser);
    log(op, QStringLiteral("ProxyPort: ") + QString::number(FProxyPort));
  }
  log(op, QStringLiteral("Contacting server"));
  QByteArray answer;
  QString error;
  if (!request(url, nullptr, answer, error)) {
    log(op, QStringLiteral("Error: ") + error);
    // An invalid time together with an empty challenge makes a worker that takes over these values
    // start with a new handshake.
    FLastHandshake = QDateTime();
    FChallenge.clear();
  } else {
    const QStringList lines = answerLines(answer);
    // The challenge and the submission address are the session's secrets: only the verdict is logged.
    log(op, QStringLiteral("Response: ") + (lines.isEmpty() ? QString() : lines.first()));
    const QString first = lines.isEmpty() ? QString() : lines.first().toUpper();
    if (first.contains(QLatin1String("UPTODATE")) || first.contains(QLatin1String("UPDATE"))) {
      // The lines count by position: challenge, submission address, interval. A line that is
      // absent leaves the value from before.
      if (lines.size() > 1)
        FChallenge = lines.at(1).trimmed();
      if (lines.size() > 2)
        FSubmitURL = lines.at(2).trimmed();
      if (lines.size() > 3) {
        QString interval = lines.at(3).trimmed().toUpper();
        if (interval.contains(QLatin1String("INTERVAL"))) {
          bool ok = false;
          // "INTERVAL 5" loses its keyword and gives 5; "INTERVAL" alone or with other text after
          // it gives 1.
          const int value = interval.remove(QLatin1String("INTERVAL")).trimmed().toInt(&ok);
          FInterval = ok ? value : 1;
        } else {
          FInterval = 1;
        }
      }
    } else {
      // Refused (BADUSER, FAILED, anything else): the old session is not valid any more.
      FChallenge.clear();
    }
    // The session counts as new only with both parts. Otherwise time and challenge are reset
    // together and the service's first line becomes the status text.
    if (!FChallenge.isEmpty() && !FSubmitURL.isEmpty()) {
      FLastHandshake = QDateTime::currentDateTime();
    } else {
      FLastHandshake = QDateTime();
      FChallenge.clear();
      FStatusText = lines.isEmpty() ? QStringLiteral("The handshake got no answer") : lines.first();
    }
    log(op, QStringLiteral("MD5Challenge: ") +
                (FChallenge.isEmpty() ? QStringLiteral("(none)") : QStringLiteral("(received)")));
    log(op, QStringLiteral("SubmitURL: ") + withoutToken(FSubmitURL));
    log(op, QStringLiteral("Interval: ") + QString::number(FInterval));
  }
  log(op, QStringLiteral("End"));
  saveLog();
}

void TAudioScrobblerSubmitThread::SubmitToLastFM()
{
  if (FStop.load())
    return;
  const QString op = QStringLiteral("SubmitToLastFM");
  log(op, QStringLiteral("Start"));
  FStatusText.clear();
  FSubmitted = false;
  // The queue may have been emptied since Execute counted it, so the item is checked again. It is
  // a copy, which stays valid while the main thread changes the queue during the request.
  const std::optional<TAudioScrobblerItem> item = FCache.GetItem(0);
  if (!item) {
    log(op, QStringLiteral("End"));
    saveLog();
    return;
  }
  if (!FProxyAddress.isEmpty()) {
    log(op, QStringLiteral("ProxyAdress: ") + FProxyAddress);
    log(op, QStringLiteral("ProxyUsername: ") + FProxyUser);
    log(op, QStringLiteral("ProxyPort: ") + QString::number(FProxyPort));
  }
  const QString post = PostData(FUserName, ResponseDigest(FPassword, FChallenge), *item);
  // Logged with an empty digest, so the value that proves the password stays out of the log.
  log(op, QStringLiteral("PostData: ") + PostData(FUserName, QString(), *item));
  QByteArray answer;
  QString error;
  const QByteArray body = post.toLatin1();
  if (!request(FSubmitURL, &body, answer, error)) {
    // With the answer emptied, the evaluation below finds no line and the Error result stands.
    answer.clear();
    FStatusText = error;
    FAnswer = TScrobblerAnswer::Error;
  }
  log(op, QStringLiteral("Submit Result: ") + QString::fromUtf8(answer).trimmed());
  const QStringList lines = answerLines(answer.trimmed());
  if (!lines.isEmpty()) {
    const QString first = lines.first().toUpper();
    // The order matters, since the tests look for a word anywhere in the upper-cased line: "FAILED
    // Bad token" also contains "OK" and must be caught here first. A line that matches none of the
    // three leaves FAnswer at None and the status text empty.
    if (first.contains(QLatin1String("FAILED"))) {
      log(op, QStringLiteral("Failed: ") + first);
      FStatusText = lines.first();
      FAnswer = TScrobblerAnswer::Failed;
    } else if (first.contains(QLatin1String("BADAUTH"))) {
      log(op, QStringLiteral("BadAuth: ") + first);
      FStatusText = lines.first();
      FAnswer = TScrobblerAnswer::BadAuth;
    } else if (first.contains(QLatin1String("OK"))) {
      log(op, QStringLiteral("Submit OK: ") + first);
      FSubmitted = true;
      FStatusText = QStringLiteral("OK");
      FAnswer = TScrobblerAnswer::Ok;
    }
  }
  log(op, QStringLiteral("End"));
  saveLog();
}
