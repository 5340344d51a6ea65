/*
 * Collects the usable screen areas and fits a window rectangle into one of them. The primary
 * screen is listed first because the fitting falls back to the first entry.
 */
#include "ui/dialogs/ScreenPlacementUnit.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

QList<QRect> AvailableScreenAreas()
{
  QList<QRect> screens;
  if (QScreen *primary = QGuiApplication::primaryScreen())
    screens << primary->availableGeometry();
  for (QScreen *screen : QGuiApplication::screens())
    if (screen != QGuiApplication::primaryScreen())
      screens << screen->availableGeometry();
  return screens;
}

QRect ClampRectToScreens(QRect Place, const QList<QRect> &Screens)
{
  if (Screens.isEmpty())
    return Place;
  QRect screen = Screens.first();
  qint64 best = 0;
  for (const QRect &candidate : Screens) {
    const QRect overlap = candidate.intersected(Place);
    const qint64 area = qint64(overlap.width()) * overlap.height();
    if (area > best) {
      best = area;
      screen = candidate;
    }
  }
  // Shrinking must come first, as std::clamp needs its lower bound not above its upper. On columns
  // 0 to 1919, a width of 800 limits left to 1919 - 800 + 1 = 1120.
  Place.setWidth(std::min(Place.width(), screen.width()));
  Place.setHeight(std::min(Place.height(), screen.height()));
  Place.moveLeft(std::clamp(Place.left(), screen.left(), screen.right() - Place.width() + 1));
  Place.moveTop(std::clamp(Place.top(), screen.top(), screen.bottom() - Place.height() + 1));
  return Place;
}
