#pragma once

// Installs what the layers below the user interface need of Qt Gui and the desktop: documents
// and addresses opened through QDesktopServices, the screens' geometry for the settings' window
// defaults, and the desktop's keyring for stored passwords. Called once at start-up, after the
// application object exists.
void InstallCoreGuiServices();
