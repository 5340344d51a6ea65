/*
 * Keeps one vault pointer for the whole process behind a mutex; each caller gets its own shared
 * reference, which outlives a later replacement.
 */
#include "core/PasswordVaultUnit.h"

#include "core/CoreSeams.h"

#include <QMutex>

namespace {
QMutex g_lock;
std::shared_ptr<TPasswordVault> g_vault;
} // namespace

void InstallPasswordVault(std::shared_ptr<TPasswordVault> Vault)
{
  const QMutexLocker locker(&g_lock);
  g_vault = std::move(Vault);
}

std::shared_ptr<TPasswordVault> GetPasswordVault()
{
  const QMutexLocker locker(&g_lock);
  return g_vault;
}
