/*
 * Checks the password vault and the installer of the desktop services against process-wide state:
 * the session bus address in the environment, and the installed vault and geometry provider. Each
 * test puts back or clears what it changed, because later tests in the process would see it.
 */
#include "coregui/KeychainVaultUnit.h"
#include "core/settings/DesktopGeometryUnit.h"
#include "coregui/CoreGuiServicesUnit.h"
#include "core/seams/CoreSeams.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdlib>

// Headless runs have no keyring: the vault must say so quickly and then stop asking.
TEST(KeychainVault, NoKeyringAnswersUnavailableQuickly)
{
  const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lumora-test-bus");
  TKeychainVault vault(QStringLiteral("Lumora 2007 test"), 1500);
  QElapsedTimer timer;
  timer.start();
  QString password = "unchanged";
  EXPECT_EQ(vault.Read("DatabasePassword", password), TPasswordVault::TResult::Unavailable);
  EXPECT_EQ(password, "unchanged");
  EXPECT_EQ(vault.Write("DatabasePassword", "secret"), TPasswordVault::TResult::Unavailable);
  EXPECT_EQ(vault.Remove("DatabasePassword"), TPasswordVault::TResult::Unavailable);
  // Three calls of 1500 ms each would take 4500 ms, so this bound fails if every call waits that
  // long.
  EXPECT_LT(timer.elapsed(), 2500);
  // A null value means the variable was not set at all, so it is removed again rather than set to
  // an empty text.
  if (saved.isNull())
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  else
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

TEST(CoreGuiServices, InstallsTheDesktopGeometryAndTheKeyring)
{
  InstallCoreGuiServices();
  const TDesktopGeometry geometry = GetDesktopGeometry();
  EXPECT_FALSE(geometry.PrimaryScreen.isEmpty());
  EXPECT_TRUE(geometry.VirtualDesktop.contains(geometry.PrimaryScreen));
  EXPECT_NE(dynamic_cast<TKeychainVault *>(GetPasswordVault().get()), nullptr);
  InstallPasswordVault(nullptr);
  InstallDesktopGeometryProvider({});
}
