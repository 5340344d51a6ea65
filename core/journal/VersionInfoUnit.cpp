/*
 * Answers version questions from the numbers built into the program and formats them as text. The
 * application getters read the running executable's numbers through the same check that serves
 * other files, then pass them to a formatter.
 */
#include "core/journal/VersionInfoUnit.h"

#include "core/text/FormatUnit.h"

#include "LumoraVersion.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString runningProgram()
{
  if (QCoreApplication::instance())
    return QCoreApplication::applicationFilePath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

void readAppVersion(quint16 &Major, quint16 &Minor, quint16 &Release, quint16 &Build)
{
  Major = Minor = Release = Build = 0;
  ReadFileVersionNumbers(runningProgram(), Major, Minor, Release, Build);
}

} // namespace

void ReadFileVersionNumbers(const QString &FileName, quint16 &Major, quint16 &Minor, quint16 &Release, quint16 &Build)
{
  if (FileName.isEmpty())
    return;
  const QString file = QFileInfo(FileName).canonicalFilePath();
  // Both paths are canonical, so a symbolic link to the program matches too. A file that does not
  // exist has an empty canonical path and is turned away here.
  if (file.isEmpty() || file != QFileInfo(runningProgram()).canonicalFilePath())
    return;
  Major = LUMORA_VERSION_MAJOR;
  Minor = LUMORA_VERSION_MINOR;
  Release = LUMORA_VERSION_PATCH;
  Build = LUMORA_VERSION_BUILD;
}

void GetFileVersion(const QString &FileName, quint16 &Major, quint16 &Minor, quint16 &Release, quint16 &Build)
{
  ReadFileVersionNumbers(FileName, Major, Minor, Release, Build);
}

QString VersionString(quint16 Major, quint16 Minor, quint16 Release, quint16 Build)
{
  return Format(QStringLiteral("%d.%d.%d.%d"), {Major, Minor, Release, Build});
}

QString VersionWithBuild(quint16 Major, quint16 Minor, quint16 Release, quint16 Build)
{
  // 2, 1, 0 and 57 give "2.1.0  (Build 57)", with two blanks before the bracket.
  return Format(QStringLiteral("%d.%d.%d  (Build %d)"), {Major, Minor, Release, Build});
}

QString BuildString(quint16 Build) { return Format(QStringLiteral("Build %d"), {Build}); }

QString GetAppVersionString()
{
  quint16 a, b, c, d;
  readAppVersion(a, b, c, d);
  return VersionString(a, b, c, d);
}

QString GetAppVersionWithBuild()
{
  quint16 a, b, c, d;
  readAppVersion(a, b, c, d);
  return VersionWithBuild(a, b, c, d);
}

QString GetAppBuildString()
{
  quint16 a, b, c, d;
  readAppVersion(a, b, c, d);
  return BuildString(d);
}
