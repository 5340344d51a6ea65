#pragma once

#include <QString>
#include <QStringList>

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

// The program's own folders, which hold what is the user's alone (settings, collection, journal,
// queue, crash reports): the maker's folders below $XDG_CONFIG_HOME, $XDG_DATA_HOME and
// $XDG_CACHE_HOME, and the temporary folder below $XDG_RUNTIME_DIR. Each ends with "/".
QStringList PrivateRoots();
// Whether Path lies in one of them (the roots themselves included). What the program makes there
// is its owner's only (folders 0700, files 0600); what it makes elsewhere (exports, tags, rips)
// takes the rights the user's umask gives.
bool IsPrivatePath(const QString &Path);

// The folder of the running executable.
QString ProgramFolder();

// Installed, the program is laid out as Linux programs are: the executables in <prefix>/bin/, the
// plug-ins below <prefix>/lib/lumora-2007/, the data below <prefix>/share/lumora-2007/, each found
// from the executable's folder. A build folder keeps plugins/ and data/ beside the executables and
// reads the rest from the source tree's resources/. True for the installed layout.
bool RunsInstalled();

// The program's installed data (templates, languages, first-run data): <prefix>/share/lumora-2007/,
// or the source tree's resources/ while running from a build.
QString InstalledDataFolder();

// The folder of the information plug-ins: <prefix>/lib/lumora-2007/plugins/, or plugins/ beside
// the executable in a build.
QString PluginFolder();

// A file that the build makes for the program to ship (the empty collection database
// "defaultdb.dat"): in <prefix>/share/lumora-2007/, or in data/ beside the executable in a build.
// (Not in the installed data folder's data/: what is there is copied to each user at the first run.)
QString ShippedFile(const QString &Name);

// Makes sure a folder text ends with "/".
QString WithSlash(const QString &folder);

} // namespace LumoraPaths
