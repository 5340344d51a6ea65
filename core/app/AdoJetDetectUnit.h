#pragma once

#include <QString>

#include <functional>

// The check, before the main window is built, that the database access the configured database
// type needs is installed in a usable version. Here "ADO" is Qt SQL with the driver of that type
// (the file database's SQLite driver is always needed as well), and "Jet", the file database
// engine, is the SQLite library.
struct TAdoJetEnvironment
{
  std::function<bool(const QString &DriverName)> DriverAvailable;
  QString QtVersion;     // "6.4.2"
  QString SqliteVersion; // "3.40.1"

  // The running program's.
  static TAdoJetEnvironment Current();
};

class TAdoJetDetector
{
public:
  explicit TAdoJetDetector(int DatabaseType, TAdoJetEnvironment Environment = TAdoJetEnvironment::Current());

  // The address of the maker's help page, given by its query ("error=mdac", "error=jet").
  std::function<QString(const QString &Query)> HelpPageURL;

  bool DetectADO();
  bool DetectJet();
  // True when a problem was found; Problem is then the message shown.
  bool CheckADOAndJet(QString &Problem);

  QString ADOVersionText() const { return FADOVersion; }
  QString JetVersionText() const { return FJetVersion; }
  static QString GetMinimumADOVersionText();
  static QString GetMinimumJetVersionText();
  // Major and minor of a dotted version; an empty or unreadable text leaves both unchanged and
  // answers false.
  static bool ParseVersionText(const QString &Text, int &Major, int &Minor);

private:
  bool tooOld(const QString &Version, int MinMajor, int MinMinor) const;

  int FDatabaseType;
  TAdoJetEnvironment FEnvironment;
  QString FADOVersion = QStringLiteral("UNDEFINED");
  QString FJetVersion = QStringLiteral("UNDEFINED");
};
