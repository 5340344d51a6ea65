#pragma once

// Stored window places and the screens there are now.

#include <QList>
#include <QRect>

// The available areas of the screens, the primary screen first.
QList<QRect> AvailableScreenAreas();

// Place moved and, where it is larger, shrunk onto the screen it overlaps most (the first screen
// when it overlaps none), so that a place kept from a screen that is gone is seen again.
QRect ClampRectToScreens(QRect Place, const QList<QRect> &Screens);
