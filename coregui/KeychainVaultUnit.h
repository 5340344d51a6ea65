#pragma once

#include "core/settings/PasswordVaultUnit.h"

#include <QString>

namespace QKeychain {
class Job;
}

// The desktop's secret store (Secret Service, KWallet) through QtKeychain. Every call waits at
// most TimeoutMs for an answer; a store that does not answer, or none at all, reads as
// unavailable so that start-up never blocks on a missing keyring. QtKeychain's plain-text
// fallback is never used.
class TKeychainVault : public TPasswordVault
{
public:
  explicit TKeychainVault(const QString &Service = QStringLiteral("Lumora 2007"), int TimeoutMs = 3000);

  TResult Read(const QString &Name, QString &Password) override;
  TResult Write(const QString &Name, const QString &Password) override;
  TResult Remove(const QString &Name) override;

private:
  TResult run(QKeychain::Job *Job, QString *Password = nullptr);

  QString FService;
  int FTimeoutMs;
  bool FUnavailable = false;
};
