/*
 * Keeps one replaceable, mutex-guarded source of desktop geometry and asks it on demand.
 */
#include "core/DesktopGeometryUnit.h"

#include <QMutex>

namespace {
QMutex g_lock;
std::function<TDesktopGeometry()> g_provider;
} // namespace

void SetDesktopGeometryProvider(std::function<TDesktopGeometry()> Provider)
{
  const QMutexLocker locker(&g_lock);
  g_provider = std::move(Provider);
}

TDesktopGeometry GetDesktopGeometry()
{
  // Copied under the lock but called outside it, so a provider may itself set another.
  std::function<TDesktopGeometry()> provider;
  {
    const QMutexLocker locker(&g_lock);
    provider = g_provider;
  }
  if (provider)
    return provider();
  const QRect screen(0, 0, 1024, 768);
  return {screen, screen};
}
