#pragma once

#include <QString>

// What the program asks of the last.fm submission: the cache of played tracks and the submission
// of what it holds. Until a controller is installed there is none, and nothing is submitted.
class ILastFMController
{
public:
  virtual ~ILastFMController() = default;
  // The user switched the submission on.
  virtual bool Enabled() const = 0;
  virtual void CacheTrack(const QString &Artist, const QString &Title, const QString &Album, int LengthSeconds) = 0;
  virtual void Submit() = 0;
};

// The installed controller (not owned); nullptr when there is none.
ILastFMController *GetLastFMController();
void SetLastFMController(ILastFMController *Controller);

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class TAbstractPlayer;
class TAudioScrobblerCache;
class TAudioScrobblerSubmitThread;

// The account and the connection a submission worker gets, copied on the main thread.
struct TLastFMAccount
{
  QString UserName;
  QString Password;
  QString ProxyAddress;
  QString ProxyUser;
  QString ProxyPassword;
  int ProxyPort = 0;
  QString HandshakeHost;
};

// The last.fm client of the running program: queues the tracks the user listened to and starts a
// submission worker (at most one at a time) at each submission point and every 10 seconds while
// tracks wait. Its fields are touched on the main thread only.
//
// Nothing is sent while the user's last.fm switch is off (the queue is kept). After the service
// refused the login (BADAUTH) nothing is sent until the user name or the password changes; after
// FAILED the next try waits longer each time, and a track refused three times goes to the end of
// the queue so that it no longer holds back the others.
class TLastFMController : public QObject, public ILastFMController
{
  Q_OBJECT

public:
  static constexpr int kRetryMs = 10000;
  static constexpr int kMaxBackoffMs = 600000;

  // Cache: the queue (the program's one when nullptr).
  explicit TLastFMController(TAudioScrobblerCache *Cache = nullptr, QObject *Parent = nullptr);
  ~TLastFMController() override;

  // The session's last.fm switch from the settings: "UseLastFM" while the built-in player (or the
  // Windows Media Player role, "Player Type" 2) plays.
  static void ApplySettings();

  bool Enabled() const override;
  void CacheTrack(const QString &Artist, const QString &Title, const QString &Album, int LengthSeconds) override;
  void Submit() override;

  void StartTimer();
  void StopTimer();
  // At close: no further worker; a running one is asked to stop.
  void Stop();
  void GetStatusText(QString &Text) const;
  bool Busy() const { return FBusy; }
  bool AuthRefused() const { return FAuthRefused; }
  int TracksSubmitted() const { return FTracksSubmitted; }

  // ---- What the controller reads of the program; tests give their own.
  void SetAccountProvider(std::function<TLastFMAccount()> Provider) { FAccount = std::move(Provider); }
  void SetPlayerProvider(std::function<TAbstractPlayer *()> Provider) { FPlayer = std::move(Provider); }
  void SetEnabledProvider(std::function<bool()> Provider) { FEnabled = std::move(Provider); }
  // Milliseconds of a steady clock, for the back-off.
  void SetClock(std::function<qint64()> Clock) { FClock = std::move(Clock); }

  // The account of the settings and the session.
  static TLastFMAccount ProgramAccount();

signals:
  // A worker's results are taken back.
  void WorkerFinished();

private:
  void TimerTick();
  void WorkerDone(TAudioScrobblerSubmitThread *Worker);
  QString accountKey(const TLastFMAccount &Account) const;

  TAudioScrobblerCache &FCache;
  QTimer FTimer;
  int FTracksSubmitted = 0;
  QDateTime FLastHandshake;
  QDateTime FLastSubmission;
  QString FChallenge;
  QString FSubmitURL;
  int FInterval = 1;
  QString FStatusText;
  bool FBusy = false;
  bool FStopped = false;
  QPointer<TAudioScrobblerSubmitThread> FWorker;
  // The login the service refused, until the account changes.
  bool FAuthRefused = false;
  QString FRefusedAccount;
  int FFailures = 0;
  qint64 FNextTryMs = 0;
  std::function<TLastFMAccount()> FAccount;
  std::function<TAbstractPlayer *()> FPlayer;
  std::function<bool()> FEnabled;
  std::function<qint64()> FClock;
};
