#pragma once

#include <QRect>

#include <functional>

// The desktop's geometry for settings whose defaults depend on it (window positions). Qt Gui
// knows the screens; the user interface installs the provider (core/seams/CoreSeams.h).
// Without one a single 1024 x 768 screen is assumed.
struct TDesktopGeometry
{
  QRect VirtualDesktop; // all monitors
  QRect PrimaryScreen;
};

TDesktopGeometry GetDesktopGeometry();
