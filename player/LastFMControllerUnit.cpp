/*
 * Sends the cached tracks to Last.fm one at a time from a worker thread. Each timer tick leads to
 * Submit, which starts a worker if nothing stands in the way, and WorkerDone takes its answer and
 * updates the cache, the back-off and the status text. FBusy holds back a second submission
 * meanwhile. The challenge, submit URL, interval and handshake time go into each worker and are
 * read back afterwards, so they carry over to the next one. After Stop, StartTimer has to be
 * called before Submit works again.
 */
#include "player/LastFMControllerUnit.h"

namespace {
// A plain pointer without ownership, null until one is set.
ILastFMController *GController = nullptr;
} // namespace

ILastFMController *GetLastFMController() { return GController; }

void SetLastFMController(ILastFMController *Controller) { GController = Controller; }

#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/CommandLine.h"
#include "player/base/AbstractPlayerUnit.h"
#include "player/lastfm/AudioScrobblerCacheUnit.h"
#include "player/lastfm/AudioScrobblerSubmitThreadUnit.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLocale>

// The cache is held by reference, whether passed in or shared, so it has to outlive the
// controller.
TLastFMController::TLastFMController(TAudioScrobblerCache *Cache, QObject *Parent)
    : QObject(Parent), FCache(Cache ? *Cache : GetAudioScrobblerCache())
{
  FTimer.setInterval(kRetryMs);
  connect(&FTimer, &QTimer::timeout, this, &TLastFMController::TimerTick);
  FAccount = &TLastFMController::ProgramAccount;
  // Looked up at each call, so a change of player is noticed; the cast gives null for a player of
  // another kind.
  FPlayer = [] {
    TL2Global *global = L2Global();
    return global ? dynamic_cast<TAbstractPlayer *>(global->GetPlayer()) : nullptr;
  };
  FEnabled = [] {
    TLumoraSession *session = TLumoraSession::GetSession();
    return session && session->LastFMActive();
  };
  // The lambda shares ownership of the timer, which therefore lives as long as the clock function.
  // It returns milliseconds since construction.
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  FClock = [started] { return started->elapsed(); };
}

TLastFMController::~TLastFMController()
{
  // The order matters: ask the worker to stop, cut its signals so that WorkerDone cannot run on a
  // dying object, then wait, because deleting a running QThread aborts the program.
  Stop();
  if (FWorker) {
    FWorker->disconnect(this);
    FWorker->wait();
    delete FWorker.data();
  }
}

void TLastFMController::ApplySettings()
{
  TL2Global *global = L2Global();
  TLumoraSession *session = TLumoraSession::GetSession();
  if (!global || !session)
    return;
  TRegLumora &settings = global->Settings();
  // The setting alone is not enough: the internal player or player type 2 must be in use too.
  session->SetLastFMActive(settings.GetUseLastFM() && (global->IsInternalPlayer() || settings.GetPlayerType() == 2));
}

TLastFMAccount TLastFMController::ProgramAccount()
{
  TLastFMAccount account;
  if (TLumoraSession *session = TLumoraSession::GetSession()) {
    account.UserName = session->LastFMUsername();
    account.Password = session->LastFMPassword();
    account.ProxyAddress = session->ProxyAddress();
    account.ProxyUser = session->ProxyUser();
    account.ProxyPassword = session->ProxyPassword();
    account.ProxyPort = session->ProxyPort();
  }
  if (TL2Global *global = L2Global())
    account.HandshakeHost = global->Settings().GetLastFMHandshakeHost();
  return account;
}

// An empty function counts as disabled.
bool TLastFMController::Enabled() const { return FEnabled && FEnabled(); }

void TLastFMController::CacheTrack(const QString &Artist, const QString &Title, const QString &Album, int LengthSeconds)
{
  FCache.Add(Artist, Title, LengthSeconds, Album);
}

QString TLastFMController::accountKey(const TLastFMAccount &Account) const
{
  // The password enters only as a hash, so the remembered key does not hold its text. Proxy and
  // host are left out: changing them does not lift a refusal.
  return Account.UserName + QLatin1Char('\n') +
         QString::fromLatin1(QCryptographicHash::hash(Account.Password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void TLastFMController::StartTimer()
{
  // Stop leaves this flag set, and Submit does nothing while it is.
  FStopped = false;
  FTimer.start();
}

// Unlike Stop, this leaves a running worker alone and does not block a direct Submit.
void TLastFMController::StopTimer() { FTimer.stop(); }

void TLastFMController::TimerTick()
{
  TLumoraSession *session = TLumoraSession::GetSession();
  // A tick that falls into closing or into applying tags is skipped; the next one tries again.
  if (FBusy || (session && (session->Closing() || session->TagEditorApplying())))
    return;
  Submit();
}

void TLastFMController::Submit()
{
  if (FBusy || FStopped || !Enabled() || FCache.GetCount() == 0)
    return;
  const TLastFMAccount account = FAccount ? FAccount() : TLastFMAccount();
  if (FAuthRefused) {
    // A refused login is not tried again until the name or password differs. Then the back-off is
    // cleared too, so the new login goes out at once.
    if (accountKey(account) == FRefusedAccount)
      return;
    FAuthRefused = false;
    FFailures = 0;
    FNextTryMs = 0;
  }
  // 0 means that no wait is set.
  if (FNextTryMs > 0 && FClock() < FNextTryMs)
    return;
  FBusy = true;
  try {
    auto *worker = new TAudioScrobblerSubmitThread(FChallenge, FCache.GetLogFileName(), FInterval, FSubmitURL,
                                                   FLastHandshake, FCache);
    worker->SetUserName(account.UserName);
    worker->SetPassword(account.Password);
    worker->SetProxyAddress(account.ProxyAddress);
    worker->SetProxyUser(account.ProxyUser);
    worker->SetProxyPassword(account.ProxyPassword);
    worker->SetProxyPort(account.ProxyPort);
    worker->SetHandshakeHost(account.HandshakeHost);
    worker->SetLogToFile(FindCmdLineSwitch(QStringLiteral("LogLastFm")));
    FWorker = worker;
    // The signal comes from the worker's thread; with this object as context, WorkerDone runs in
    // the controller's thread.
    connect(worker, &QThread::finished, this, [this, worker] { WorkerDone(worker); });
    worker->start(QThread::LowPriority);
  } catch (const std::exception &) {
    // No worker will report back after a failed start, so the flag is released here, or no later
    // tick could submit.
    FBusy = false;
  }
}

void TLastFMController::WorkerDone(TAudioScrobblerSubmitThread *Worker)
{
  // The finished signal is emitted just before the thread really ends, hence the wait before its
  // results are read.
  Worker->wait();
  FLastHandshake = Worker->LastHandshake();
  FChallenge = Worker->Challenge();
  FSubmitURL = Worker->SubmitURL();
  FInterval = Worker->Interval();
  switch (Worker->Answer()) {
  case TScrobblerAnswer::Ok:
    // The track leaves the cache only after it was accepted, so other answers do not delete it
    // here.
    FCache.DeleteFirst();
    ++FTracksSubmitted;
    FLastSubmission = QDateTime::currentDateTime();
    FFailures = 0;
    FNextTryMs = 0;
    break;
  case TScrobblerAnswer::BadAuth:
    // The same login would be refused again at every tick.
    FAuthRefused = true;
    FRefusedAccount = accountKey(FAccount ? FAccount() : TLastFMAccount());
    break;
  case TScrobblerAnswer::Failed: {
    ++FFailures;
    // The wait doubles with each failure in a row: 2, 4, then 8 times kRetryMs. The shift stops at
    // 10, a factor of 1024, and kMaxBackoffMs caps the result.
    const qint64 wait = qMin<qint64>(qint64(kRetryMs) << qMin(FFailures, 10), kMaxBackoffMs);
    FNextTryMs = FClock() + wait;
    FCache.RefuseFirst();
    break;
  }
  default: break;
  }
  FStatusText = Worker->StatusText();
  if (FAuthRefused)
    FStatusText += QStringLiteral(" (nothing is submitted until the user name or the password changes)");
  if (FWorker == Worker)
    FWorker = nullptr;
  // This runs in answer to the worker's own signal, so deletion is left to the event loop.
  Worker->deleteLater();
  FBusy = false;
  // Emitted last, with FBusy already released, so a listener may call Submit directly.
  emit WorkerFinished();
}

void TLastFMController::Stop()
{
  FStopped = true;
  FTimer.stop();
  // Only a request: this does not wait for the thread, the destructor does.
  if (FWorker)
    FWorker->RequestStop();
  FBusy = false;
}

void TLastFMController::GetStatusText(QString &Text) const
{
  const QLocale locale;
  // A moment that was never set is invalid and reads "Never", as before the first submission.
  auto when = [&locale](const QDateTime &Moment) {
    return Moment.isValid() ? locale.toString(Moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                  locale.toString(Moment.time(), QLocale::LongFormat)
                            : QStringLiteral("Never");
  };
  const QString crlf = QStringLiteral("\r\n");
  Text = QStringLiteral("Last.fm/Audioscrobbler") + crlf + QString(45, QLatin1Char('-')) + crlf;
  TAbstractPlayer *player = FPlayer ? FPlayer() : nullptr;
  if (!player || player->GetFileName().isEmpty()) {
    Text += QStringLiteral("No track playing") + crlf;
  } else {
    // -1 and 0 are markers, not times; 42 gives "Track Status: 42 seconds to submission".
    const int seconds = player->SecondsToSubmission();
    Text += (seconds == -1  ? QStringLiteral("Track Status: Track submitted to Last.fm")
             : seconds == 0 ? QStringLiteral("Track Status: Track too short to submit")
                            : QStringLiteral("Track Status: %1 seconds to submission").arg(seconds)) +
            crlf;
  }
  Text += QStringLiteral("Pending Items: %1").arg(FCache.GetCount()) + crlf;
  Text += QStringLiteral("Tracks Submitted: %1").arg(FTracksSubmitted) + crlf;
  Text += QStringLiteral("Last Submission: ") + when(FLastSubmission) + crlf;
  Text += QStringLiteral("Last Handshake: ") + when(FLastHandshake) + crlf;
  // Left out as long as no worker has reported a status.
  if (!FStatusText.isEmpty())
    Text += QStringLiteral("Last Status: ") + FStatusText + crlf;
}
