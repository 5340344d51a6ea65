/*
 * Hands out the global object's settings, or else one fallback store created on first use.
 */
#include "ui/dialogs/FormSettingsUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"

#include <memory>

TRegLumora &FormSettings()
{
  if (L2Global())
    return L2Global()->Settings();
  static std::unique_ptr<TRegLumora> own = std::make_unique<TRegLumora>();
  return *own;
}
