/*
 * Holds the process-wide switch for WMA attributes and the notice shown while it is off. The
 * switch is atomic, and the notice is guarded by a mutex because a std::function must not be
 * replaced while another thread copies it.
 */
#include "tags/asf/WMASupport.h"

#include "core/journal/LoggerUnit.h"
#include "tags/TagLibrarySettings.h"

#include <atomic>
#include <mutex>

namespace WMASupport {

namespace {
std::atomic<bool> gEnabled{true};
std::mutex gNoticeLock;
std::function<void()> gNotice;
std::atomic<bool> gLogged{false};
} // namespace

bool Enabled() { return gEnabled.load(); }
void SetEnabled(bool AEnabled) { gEnabled.store(AEnabled); }

void ApplyCommandLine(const QStringList &Arguments)
{
  // A lone "/" or "-" is skipped, and no argument can turn support back on.
  for (const QString &a : Arguments)
    if (a.size() > 1 && (a[0] == QLatin1Char('/') || a[0] == QLatin1Char('-')) &&
        a.mid(1).compare(QLatin1String("DisableWMA"), Qt::CaseInsensitive) == 0)
      SetEnabled(false);
}

void InstallUnavailableNotice(std::function<void()> Notice)
{
  std::lock_guard<std::mutex> lock(gNoticeLock);
  gNotice = std::move(Notice);
}

bool UnavailableNoticeInstalled()
{
  std::lock_guard<std::mutex> lock(gNoticeLock);
  return bool(gNotice);
}

void ShowUnavailableNotice()
{
  // The notice is copied under the lock but called after its release, so a notice that installs
  // another one does not deadlock.
  std::function<void()> notice;
  {
    std::lock_guard<std::mutex> lock(gNoticeLock);
    notice = gNotice;
  }
  if (notice) {
    notice();
    return;
  }
  if (!gLogged.exchange(true))
    LogMessage(QStringLiteral("Durvanel not available: WMA attributes are neither read nor written"), llWarning);
}

} // namespace WMASupport
