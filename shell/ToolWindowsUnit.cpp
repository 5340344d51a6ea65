/*
 * Holds the one TToolWindows set, built and registered on first use, which the getter reads and
 * the setter replaces in place.
 */
#include "shell/ToolWindowsUnit.h"

namespace ToolWindowsUnit_cpp {

TToolWindows &current()
{
  static TToolWindows windows;
  static THookSetRegistration announced{QStringLiteral("TToolWindows"), windows};
  return windows;
}

} // namespace ToolWindowsUnit_cpp

const TToolWindows &CurrentToolWindows() { return ToolWindowsUnit_cpp::current(); }

void SetCurrentToolWindows(TToolWindows Windows) { ToolWindowsUnit_cpp::current() = std::move(Windows); }
