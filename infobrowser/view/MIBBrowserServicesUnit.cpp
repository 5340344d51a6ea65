/*
 * Publishes one process-wide services pointer that is not owned here: an installed object must
 * outlive its use.
 */
#include "infobrowser/view/MIBBrowserServicesUnit.h"

#include <atomic>

namespace {

class TNullBrowserServices final : public IMIBBrowserServices
{
public:
  void RefreshArtist(int) override {}
  QString GetSelectedAudioFiles() override { return QString(); }
};

TNullBrowserServices NullServices;
std::atomic<IMIBBrowserServices *> Installed{nullptr};

} // namespace

IMIBBrowserServices &MIBBrowserServices()
{
  // Loaded once, so the test and the dereference see the same pointer even when another thread
  // installs in between.
  IMIBBrowserServices *services = Installed.load();
  return services ? *services : NullServices;
}

void InstallMIBBrowserServices(IMIBBrowserServices *Services) { Installed.store(Services); }
