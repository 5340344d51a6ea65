#pragma once

#include <QString>

// The folders of the program on Linux, found again from the environment on every call so that
// tests can move them. Every folder text ends with "/".
namespace LumoraPaths {

// $XDG_DATA_HOME/Tessolvane Design/Lumora 2007/ (the user's application-data folder).
QString UserDataFolder();

// $XDG_CONFIG_HOME/Tessolvane Design/ : holds the user's settings hive.
QString UserConfigFolder();

// <last entry of $XDG_CONFIG_DIRS>/Tessolvane Design/ : holds the machine-wide settings hive.
QString MachineConfigFolder();

// $XDG_CACHE_HOME/Tessolvane Design/Lumora 2007/
QString CacheFolder();

// A private per-user folder (mode 0700) for the program's temporary files: below $XDG_RUNTIME_DIR
// when that is set, else below the cache folder. Created on first use.
QString PrivateTempFolder();

// The folder of the running executable.
QString ProgramFolder();

// The program's installed data (templates, languages, first-run data): "share/lumora" beside the
// build output or in the install prefix; the source tree's resources/ while running from a build.
QString InstalledDataFolder();

// Makes sure a folder text ends with "/".
QString WithSlash(const QString &folder);

} // namespace LumoraPaths
