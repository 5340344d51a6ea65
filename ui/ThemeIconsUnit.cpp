#include "ui/ThemeIconsUnit.h"

#include <QDir>
#include <QStandardPaths>

#include <mutex>

namespace {

void ensureThemeFallback()
{
  static std::once_flag once;
  std::call_once(once, [] {
    // Platforms without a desktop theme (offscreen, minimal) search only the resources.
    QStringList paths = QIcon::themeSearchPaths();
    QStringList folders = {QDir::homePath() + QStringLiteral("/.icons")};
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
      folders << data + QStringLiteral("/icons");
    for (const QString &folder : folders)
      if (!paths.contains(folder) && QDir(folder).exists())
        paths << folder;
    QIcon::setThemeSearchPaths(paths);
    const QString fallback = QStringLiteral("Adwaita");
    if (QIcon::fallbackThemeName().isEmpty())
      QIcon::setFallbackThemeName(fallback);
    // Without a desktop (offscreen, a bare window manager) Qt names no theme at all.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
      QIcon::setThemeName(fallback);
  });
}

} // namespace

QIcon ThemeIcon(const QString &Name)
{
  ensureThemeFallback();
  QIcon icon = QIcon::fromTheme(Name);
  if (icon.isNull() && !Name.endsWith(QLatin1String("-symbolic")))
    icon = QIcon::fromTheme(Name + QStringLiteral("-symbolic"));
  return icon;
}
