#include "ui/html/IECheckerUnit.h"

#include <QDir>
#include <QLibraryInfo>
#include <QRegularExpression>

TIEVersion TIEChecker::ParseVersion(const QString &Text)
{
  const QStringList parts = QString(Text).replace(QLatin1Char('.'), QLatin1Char('\n')).split(QLatin1Char('\n'));
  int values[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && i < parts.size(); ++i) {
    bool ok = false;
    const int value = parts.at(i).trimmed().toInt(&ok);
    // Text such as "2-beta" is no number as a whole and gives 0, not 2.
    values[i] = ok ? value : 0;
  }
  return {values[0], values[1], values[2], values[3]};
}

bool TIEChecker::IsAtLeast(const TIEVersion &Installed, const TIEVersion &Required)
{
  if (Installed.Major != Required.Major)
    return Installed.Major > Required.Major;
  if (Installed.Minor != Required.Minor)
    return Installed.Minor > Required.Minor;
  if (Installed.Build != Required.Build)
    return Installed.Build > Required.Build;
  return Installed.Revision >= Required.Revision;
}

// Pads the minor part to two digits and the last two parts to four: 6, 4, 2, 0 becomes
// "6.04.0002.0000".
QString TIEChecker::FormatVersion(const TIEVersion &Version)
{
  return QStringLiteral("%1.%2.%3.%4")
      .arg(Version.Major)
      .arg(Version.Minor, 2, 10, QLatin1Char('0'))
      .arg(Version.Build, 4, 10, QLatin1Char('0'))
      .arg(Version.Revision, 4, 10, QLatin1Char('0'));
}

QString TIEChecker::FindInstalledVersionText(const QStringList &LibraryFolders)
{
  // The engine's core library carries its full version in its file name.
  static const QRegularExpression pattern(QStringLiteral("^libQt6WebEngineCore\\.so\\.(\\d+(?:\\.\\d+)*)$"));
  QString best;
  for (const QString &folder : LibraryFolders) {
    const QStringList entries = QDir(folder).entryList({QStringLiteral("libQt6WebEngineCore.so.*")}, QDir::Files);
    for (const QString &entry : entries) {
      const QRegularExpressionMatch match = pattern.match(entry);
      // A folder may hold both "libQt6WebEngineCore.so.6" and "libQt6WebEngineCore.so.6.4.2". The
      // longer text, "6.4.2", names the full version and wins; between equal lengths the first one
      // found stays.
      if (match.hasMatch() && match.captured(1).size() > best.size())
        best = match.captured(1);
    }
  }
  return best;
}

TIEVersion TIEChecker::GetInstalledVersion()
{
  // Listing the library folders (thousands of files) is the costly part, and the installed engine
  // does not change while the program runs: it is looked up once.
  static const TIEVersion installed = [] {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::LibrariesPath), QStringLiteral("/usr/lib/x86_64-linux-gnu"),
                        QStringLiteral("/usr/lib64"), QStringLiteral("/usr/lib")};
    // Qt's own library path may be one of the fixed folders, which would then be listed twice.
    folders.removeDuplicates();
    return ParseVersion(FindInstalledVersionText(folders));
  }();
  return installed;
}

bool TIEChecker::IsVersionSufficient() { return IsAtLeast(GetInstalledVersion(), RequiredVersion()); }

void TIEChecker::GetVersionTexts(QString &Installed, QString &Required)
{
  Installed = FormatVersion(GetInstalledVersion());
  Required = FormatVersion(RequiredVersion());
}

QString TIEChecker::GetWarningText()
{
  QString installed, required;
  GetVersionTexts(installed, required);
  return QStringLiteral("Your computer does not have the required\rversion of Qt WebEngine installed.\r\r"
                        "Installed version: %1\rRequired version: %2\r\r"
                        "You will still be able to start and work with Lumora\r"
                        "but the Music Information Browser will be disabled.\r\r"
                        "You can install the most recent version of Qt WebEngine\r"
                        "with your distribution's package manager (https://doc.qt.io/qt-6/qtwebengine-index.html)")
      .arg(installed, required);
}
