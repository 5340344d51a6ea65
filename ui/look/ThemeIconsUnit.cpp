#include "ui/look/ThemeIconsUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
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

// The icons found so far, by name, under the theme they were looked up in. Each lookup looks for
// the name in every folder of the theme and of the themes it inherits (the longer, the fewer have
// it), and the windows ask for the same few dozen names again and again. The pictures go with the
// application object.
struct TThemeIconCache
{
  QString Theme;
  QHash<QString, QIcon> Icons;
};

TThemeIconCache &themeIconCache()
{
  static TThemeIconCache cache;
  return cache;
}

void clearThemeIconCache() { themeIconCache().Icons.clear(); }

} // namespace

QIcon ThemeIcon(const QString &Name)
{
  ensureThemeFallback();
  TThemeIconCache &cache = themeIconCache();
  if (cache.Theme != QIcon::themeName()) {
    cache.Icons.clear();
    cache.Theme = QIcon::themeName();
  }
  const auto known = cache.Icons.constFind(Name);
  if (known != cache.Icons.constEnd())
    return *known;
  QIcon icon = QIcon::fromTheme(Name);
  if (icon.isNull() && !Name.endsWith(QLatin1String("-symbolic")))
    icon = QIcon::fromTheme(Name + QStringLiteral("-symbolic"));
  if (QCoreApplication::instance()) {
    if (cache.Icons.isEmpty())
      qAddPostRoutine(clearThemeIconCache);
    cache.Icons.insert(Name, icon);
  }
  return icon;
}
