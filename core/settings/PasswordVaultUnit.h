#pragma once

#include "core/seams/CoreSeamTypes.h"

#include <QString>

#include <memory>

// The keyring the user interface installs at start-up (core/seams/CoreSeams.h), or nullptr: the
// settings store then keeps a scrambled value in the settings.
std::shared_ptr<TPasswordVault> GetPasswordVault();
