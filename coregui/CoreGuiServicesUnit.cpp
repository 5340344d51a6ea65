#include "coregui/CoreGuiServicesUnit.h"

#include "core/DesktopGeometryUnit.h"
#include "coregui/KeychainVaultUnit.h"
#include "platform/FileOps.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>

void InstallCoreGuiServices()
{
  LumoraFileOps::SetUrlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
  SetDesktopGeometryProvider([] {
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
      return TDesktopGeometry{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768)};
    return TDesktopGeometry{screen->virtualGeometry(), screen->geometry()};
  });
  SetPasswordVault(std::make_shared<TKeychainVault>());
}
