/*
 * Holds the process's one keyring; callers share ownership, so installing another does not destroy
 * a keyring still in use.
 */
#include "core/settings/PasswordVaultUnit.h"

#include "core/seams/CoreSeams.h"

#include <QMutex>

namespace {
QMutex g_vaultLock;
std::shared_ptr<TPasswordVault> g_vault;
} // namespace

void InstallPasswordVault(std::shared_ptr<TPasswordVault> Vault)
{
  const QMutexLocker locker(&g_vaultLock);
  g_vault = std::move(Vault);
}

std::shared_ptr<TPasswordVault> GetPasswordVault()
{
  const QMutexLocker locker(&g_vaultLock);
  return g_vault;
}
