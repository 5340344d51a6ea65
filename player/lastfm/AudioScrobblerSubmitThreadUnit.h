#pragma once

// One run of the last.fm client (the Audioscrobbler protocol 1.1): a handshake when the last one
// is more than 300 seconds old, then the oldest pending track, one track per run. It runs its
// requests on a network manager of its own thread; the main thread takes its results back in the
// controller once it has finished.

#include "player/lastfm/AudioScrobblerCacheUnit.h"

#include <QDateTime>
#include <QStringList>
#include <QThread>

#include <atomic>

// How the service answered a submission.
enum class TScrobblerAnswer { None, Ok, Failed, BadAuth, Error };

class TAudioScrobblerSubmitThread : public QThread
{
  Q_OBJECT

public:
  static constexpr const char *kClientId = "lmm";
  static constexpr const char *kClientVersion = "0.1";
  static constexpr int kHandshakeSeconds = 300;
  static constexpr int kRequestTimeoutMs = 30000;
  static constexpr qint64 kMaxAnswerBytes = 64 * 1024;

  // LastHandshake: invalid for never.
  TAudioScrobblerSubmitThread(const QString &Challenge, const QString &LogFileName, int Interval,
                              const QString &SubmitURL, const QDateTime &LastHandshake, TAudioScrobblerCache &Cache);
  ~TAudioScrobblerSubmitThread() override;

  void SetUserName(const QString &Value) { FUserName = Value; }
  void SetPassword(const QString &Value) { FPassword = Value; }
  void SetProxyAddress(const QString &Value) { FProxyAddress = Value; }
  void SetProxyUser(const QString &Value) { FProxyUser = Value; }
  void SetProxyPassword(const QString &Value) { FProxyPassword = Value; }
  void SetProxyPort(int Value) { FProxyPort = Value; }
  // The service's handshake address, "http://host[:port]" without a path.
  void SetHandshakeHost(const QString &Value) { FHandshakeHost = Value; }
  // Whether the lines go to the log file ("LogLastFm" on the command line).
  void SetLogToFile(bool Value) { FLogToFile = Value; }

  // Asks a running worker to stop; seen before the handshake and before the submission.
  void RequestStop() { FStop.store(true); }

  // The run on the calling thread.
  void Execute();

  // ---- Results, read once the worker has finished
  const QString &Challenge() const { return FChallenge; }
  const QString &SubmitURL() const { return FSubmitURL; }
  int Interval() const { return FInterval; }
  const QDateTime &LastHandshake() const { return FLastHandshake; }
  const QString &StatusText() const { return FStatusText; }
  bool Submitted() const { return FSubmitted; }
  TScrobblerAnswer Answer() const { return FAnswer; }
  bool Handshaken() const { return FHandshaken; }
  const QStringList &LogLines() const { return FLog; }

  // The post data of one item; Digest is left out (an empty s) when empty.
  static QString PostData(const QString &UserName, const QString &Digest, const TAudioScrobblerItem &Item);
  // md5(md5(password) + challenge), lower-case hexadecimal.
  static QString ResponseDigest(const QString &Password, const QString &Challenge);
  // "/?hs=true&p=1.1&c=lmm&v=0.1&u=" + the user name, percent-encoded.
  static QString HandshakePath(const QString &UserName);

protected:
  void run() override { Execute(); }

private:
  void PerformHandshake();
  void SubmitToLastFM();
  void log(const QString &Operation, const QString &Text);
  void saveLog();
  // An HTTP request; false with the error's message in Error.
  bool request(const QString &Url, const QByteArray *Body, QByteArray &Answer, QString &Error);

  QString FChallenge;
  QString FLogFileName;
  int FInterval;
  QString FSubmitURL;
  QDateTime FLastHandshake;
  TAudioScrobblerCache &FCache;
  QString FUserName, FPassword, FProxyAddress, FProxyUser, FProxyPassword, FHandshakeHost;
  int FProxyPort = 0;
  bool FLogToFile = false;
  bool FLogLoaded = false;
  QStringList FLog;
  QString FStatusText;
  bool FSubmitted = false;
  bool FHandshaken = false;
  TScrobblerAnswer FAnswer = TScrobblerAnswer::None;
  std::atomic_bool FStop{false};
};
