#pragma once

#include <QString>

// Version numbers of files and of the running program. On this system only the program itself
// carries version information (the build's project version); every other file answers as a file
// without a version resource does.

// Leaves the four numbers unchanged when FileName has no version information.
void ReadFileVersionNumbers(const QString &FileName, quint16 &Major, quint16 &Minor, quint16 &Release, quint16 &Build);
void GetFileVersion(const QString &FileName, quint16 &Major, quint16 &Minor, quint16 &Release, quint16 &Build);

// "a.b.c.d" of the running program.
QString GetAppVersionString();
// "a.b.c  (Build d)".
QString GetAppVersionWithBuild();
// "Build d".
QString GetAppBuildString();

// The texts above for any four numbers.
QString VersionString(quint16 Major, quint16 Minor, quint16 Release, quint16 Build);
QString VersionWithBuild(quint16 Major, quint16 Minor, quint16 Release, quint16 Build);
QString BuildString(quint16 Build);
