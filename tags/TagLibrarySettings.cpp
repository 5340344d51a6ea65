/*
 * Holds the one settings pointer of the process and falls back to built-in defaults.
 */
#include "tags/TagLibrarySettings.h"

#include "platform/Paths.h"

#include <atomic>

namespace {
std::atomic<ITagLibrarySettings *> GInstalled{nullptr};
}

QString ITagLibrarySettings::TempFolder() const { return LumoraPaths::PrivateTempFolder(); }

void InstallTagLibrarySettings(ITagLibrarySettings *Settings) { GInstalled.store(Settings); }

bool TagLibrarySettingsInstalled() { return GInstalled.load() != nullptr; }

const ITagLibrarySettings &TagLibrarySettings()
{
  static const ITagLibrarySettings Defaults;
  // Loaded once, so the null test and the dereference see the same pointer.
  ITagLibrarySettings *S = GInstalled.load();
  return S ? *S : Defaults;
}
