/*
 * Keeps one process-wide geometry provider behind a mutex and asks it anew on each call.
 */
#include "core/settings/DesktopGeometryUnit.h"

#include "core/seams/CoreSeams.h"

#include <QMutex>

namespace {
QMutex g_geometryLock;
std::function<TDesktopGeometry()> g_provider;
} // namespace

void InstallDesktopGeometryProvider(std::function<TDesktopGeometry()> Provider)
{
  const QMutexLocker locker(&g_geometryLock);
  g_provider = std::move(Provider);
}

bool DesktopGeometryProviderInstalled()
{
  const QMutexLocker locker(&g_geometryLock);
  return bool(g_provider);
}

TDesktopGeometry GetDesktopGeometry()
{
  std::function<TDesktopGeometry()> provider;
  {
    const QMutexLocker locker(&g_geometryLock);
    // Copied out so that the provider runs without the lock; QMutex is not recursive, and a
    // provider that used these functions would deadlock.
    provider = g_provider;
  }
  if (provider)
    return provider();
  const QRect screen(0, 0, 1024, 768);
  return {screen, screen};
}
