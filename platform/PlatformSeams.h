#pragma once

// What the platform layer asks of the layers above it. The program installs every one of these at
// start-up (shell/program/LumoraCompositionRootUnit.h); without them the layer runs headless.

#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"

#include <functional>

// Questions as dialogs of the user interface; nullptr: headless (logged, the default answer).
// The caller keeps ownership.
void InstallMessageBoxService(IMessageBoxService *Service);
// Where headless questions are logged; core installs the journal here.
void InstallPlatformLogHook(std::function<void(const QString &)> Hook);
bool PlatformLogHookInstalled();

namespace LumoraFileOps {
// The desktop's opener of documents and web addresses; unset: "xdg-open".
void InstallUrlOpener(TUrlOpener Opener);
bool UrlOpenerInstalled();
} // namespace LumoraFileOps
