#pragma once

#include "core/seams/CoreSeamTypes.h"

#include <QRect>

#include <functional>

// The desktop's geometry from the provider the user interface installs (core/seams/CoreSeams.h);
// without one a single 1024 x 768 screen.
TDesktopGeometry GetDesktopGeometry();
