/*
 * Connects the lower layers' hooks to Qt's desktop services, screen data and the keychain vault.
 */
#include "coregui/CoreGuiServicesUnit.h"

#include "core/settings/DesktopGeometryUnit.h"
#include "coregui/KeychainVaultUnit.h"
#include "platform/FileOps.h"
#include "platform/PlatformSeams.h"
#include "core/seams/CoreSeams.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>

void InstallCoreGuiServices()
{
  LumoraFileOps::InstallUrlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
  InstallDesktopGeometryProvider([] {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, both rectangles fall back to 1024 by 768; otherwise the first
    // spans the whole virtual desktop and the second the primary screen.
    if (!screen)
      return TDesktopGeometry{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768)};
    return TDesktopGeometry{screen->virtualGeometry(), screen->geometry()};
  });
  InstallPasswordVault(std::make_shared<TKeychainVault>());
}
