#pragma once

#include <QString>
#include <QStringList>

// A version of four parts: major, minor, build, revision.
struct TIEVersion
{
  int Major = 0;
  int Minor = 0;
  int Build = 0;
  int Revision = 0;
};

// Checks the HTML engine that the information browser and the HTML views are built on (Qt
// WebEngine): the installed version, whether it is recent enough, and the warning text.
class TIEChecker
{
public:
  // The installed engine's version; all parts 0 when it is not installed.
  static TIEVersion GetInstalledVersion();
  static TIEVersion RequiredVersion() { return {6, 4, 0, 0}; }
  static bool IsVersionSufficient();
  static void GetVersionTexts(QString &Installed, QString &Required);
  static QString GetWarningText();

  // "a.b.c.d" split at the dots into the four parts, 0 for a part that is not a number or missing.
  static TIEVersion ParseVersion(const QString &Text);
  // Part by part: a higher part passes, a lower fails, the last part passes when at least equal.
  static bool IsAtLeast(const TIEVersion &Installed, const TIEVersion &Required);
  static QString FormatVersion(const TIEVersion &Version);
  // The version text of the engine found in the library folders, empty when none is installed.
  static QString FindInstalledVersionText(const QStringList &LibraryFolders);
};
