#include "coregui/KeychainVaultUnit.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

using TResult = TPasswordVault::TResult;

// Runs a job, waiting in a local event loop for its end or the time-out. A job that timed out may
// still answer later: it then deletes itself.
TResult runJob(QKeychain::Job *job, int timeoutMs, QString *password = nullptr)
{
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  QEventLoop loop;
  bool finished = false;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  job->start();
  if (!finished)
    loop.exec();
  if (!finished) {
    job->setAutoDelete(true);
    return TResult::Unavailable;
  }
  const std::unique_ptr<QKeychain::Job> owner(job);
  switch (job->error()) {
  case QKeychain::NoError:
    if (password)
      *password = static_cast<QKeychain::ReadPasswordJob *>(job)->textData();
    return TResult::Ok;
  case QKeychain::EntryNotFound: return TResult::NotFound;
  default: return TResult::Unavailable;
  }
}

} // namespace

TKeychainVault::TKeychainVault(const QString &Service, int TimeoutMs) : FService(Service), FTimeoutMs(TimeoutMs) {}

namespace {
template <typename TJob> TJob *makeJob(const QString &service, const QString &key)
{
  auto *job = new TJob(service);
  job->setKey(key);
  return job;
}
} // namespace

// Once the store failed to answer it is not asked again in this run.
TPasswordVault::TResult TKeychainVault::run(QKeychain::Job *Job, QString *Password)
{
  if (FUnavailable) {
    delete Job;
    return TResult::Unavailable;
  }
  const TResult result = runJob(Job, FTimeoutMs, Password);
  FUnavailable = result == TResult::Unavailable;
  return result;
}

TPasswordVault::TResult TKeychainVault::Read(const QString &Name, QString &Password)
{
  return run(makeJob<QKeychain::ReadPasswordJob>(FService, Name), &Password);
}

TPasswordVault::TResult TKeychainVault::Write(const QString &Name, const QString &Password)
{
  auto *job = makeJob<QKeychain::WritePasswordJob>(FService, Name);
  job->setTextData(Password);
  return run(job);
}

TPasswordVault::TResult TKeychainVault::Remove(const QString &Name)
{
  return run(makeJob<QKeychain::DeletePasswordJob>(FService, Name));
}
