#pragma once

// What the core asks of the layers above it. The program installs every one of these at start-up
// (shell/program/LumoraCompositionRootUnit.h); without them the core runs headless with the defaults
// each declaration names. Installing happens before any worker runs.

#include "core/seams/CoreSeamTypes.h"
#include "core/seams/L2SelectionServicesUnit.h"

#include <QString>

#include <functional>
#include <memory>

// The translation engine and the natural sorter of the user interface; unset: no texts, plain
// comparisons.
void InstallL2UiServices(const TL2UiServices &Services);
// The browsers, the job list and the pending jobs behind the application object's selection
// calls; unset members: nothing selected, no jobs.
void InstallL2SelectionOwners(const TL2SelectionOwners &Owners);
// The screens; unset: one 1024 x 768 screen.
void InstallDesktopGeometryProvider(std::function<TDesktopGeometry()> Provider);
bool DesktopGeometryProviderInstalled();
// The desktop keyring; nullptr: passwords are kept scrambled in the settings.
void InstallPasswordVault(std::shared_ptr<TPasswordVault> Vault);
// Told when a "find more from the same" request starts (true) and ends (false); unset: nobody.
void InstallFindMoreActiveReceiver(std::function<void(bool Active)> Receiver);
bool FindMoreActiveReceiverInstalled();
// The collection's volume for new files, for file lists that name none; unset: -1.
void InstallDefaultAddVolumeID(std::function<int()> Provider);
bool DefaultAddVolumeIDInstalled();
// The autocorrect rules typed texts pass; unset: the application object's own manager.
void InstallAutoCorrector(std::function<QString(const QString &Text, bool ReplaceFirst)> Corrector);
bool AutoCorrectorInstalled();
