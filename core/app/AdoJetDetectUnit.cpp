/*
 * Checks whether the Qt SQL drivers and the SQLite library can serve the configured database type,
 * and tells the user when they cannot. CheckADOAndJet runs the whole sequence: DetectADO and
 * DetectJet each store a version text or the UNDEFINED marker, and tooOld then compares a stored
 * text with the minimum. The first problem ends the sequence, so at most one is reported per call.
 * The facts about the installation come in through TAdoJetEnvironment, so the same logic runs on
 * made-up drivers and versions too.
 */
#include "core/app/AdoJetDetectUnit.h"

#include "core/text/FormatUnit.h"
#include "core/journal/LoggerUnit.h"
#include "platform/AdoConnection.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"

#include <QSqlDatabase>
#include <QUrl>

#include <sqlite3.h>

namespace {

// Major and minor are kept as separate numbers because versions are compared as numbers: 3.9 is
// older than 3.27, although it sorts after it as text.
constexpr int kMinimumQtMajor = 6;
constexpr int kMinimumQtMinor = 4;
constexpr int kMinimumSqliteMajor = 3;
constexpr int kMinimumSqliteMinor = 27; // VACUUM INTO

const QString kUndefined = QStringLiteral("UNDEFINED");

// Every type other than 2 and 3, unknown numbers included, is treated as the SQLite file database.
TAdoEngine engineOfType(int DatabaseType)
{
  switch (DatabaseType) {
  case 2: return TAdoEngine::SqlServer;
  case 3: return TAdoEngine::MySQL;
  default: return TAdoEngine::SQLite;
  }
}

void showProblemBox(const QString &Text) { MessageDlg(Text, mtError, mbOK); }

} // namespace

TAdoJetEnvironment TAdoJetEnvironment::Current()
{
  TAdoJetEnvironment environment;
  environment.DriverAvailable = [](const QString &Name) { return QSqlDatabase::isDriverAvailable(Name); };
  environment.QtVersion = QString::fromLatin1(qVersion());
  environment.SqliteVersion = QString::fromLatin1(sqlite3_libversion());
  return environment;
}

TAdoJetDetector::TAdoJetDetector(int DatabaseType, TAdoJetEnvironment Environment)
    : FDatabaseType(DatabaseType), FEnvironment(std::move(Environment))
{
  // This default gives only a path with the query appended. The field is public, so an owner can
  // assign another function before calling CheckADOAndJet.
  HelpPageURL = [](const QString &Query) { return "/installation_error.php?" + Query; };
}

QString TAdoJetDetector::GetMinimumADOVersionText()
{
  return QStringLiteral("%1.%2").arg(kMinimumQtMajor).arg(kMinimumQtMinor);
}

QString TAdoJetDetector::GetMinimumJetVersionText()
{
  return QStringLiteral("%1.%2").arg(kMinimumSqliteMajor).arg(kMinimumSqliteMinor);
}

// Reads only the first two parts: "3.40.1" gives 3 and 40, and "6" gives 6 and 0. The results go
// through locals, so the caller's variables change only when both parts are numbers.
bool TAdoJetDetector::ParseVersionText(const QString &Text, int &Major, int &Minor)
{
  const QStringList parts = Text.trimmed().split('.');
  bool majorOk = false;
  bool minorOk = parts.size() < 2;
  const int major = parts.value(0).toInt(&majorOk);
  const int minor = parts.size() < 2 ? 0 : parts.at(1).toInt(&minorOk);
  if (!majorOk || !minorOk)
    return false;
  Major = major;
  Minor = minor;
  return true;
}

bool TAdoJetDetector::DetectADO()
{
  // Resetting first keeps a version found by an earlier call from surviving a failed one.
  FADOVersion = kUndefined;
  // An empty DriverAvailable function counts as no driver at all. For the file database both calls
  // ask for the same driver.
  const bool drivers = FEnvironment.DriverAvailable &&
                       FEnvironment.DriverAvailable(AdoDriverName(TAdoEngine::SQLite)) &&
                       FEnvironment.DriverAvailable(AdoDriverName(engineOfType(FDatabaseType)));
  if (drivers)
    FADOVersion = FEnvironment.QtVersion.section(' ', 0, 0);
  return FADOVersion != kUndefined;
}

bool TAdoJetDetector::DetectJet()
{
  FJetVersion = kUndefined;
  if (FEnvironment.DriverAvailable && FEnvironment.DriverAvailable(AdoDriverName(TAdoEngine::SQLite)))
    FJetVersion = FEnvironment.SqliteVersion;
  return FJetVersion != kUndefined;
}

// A version that cannot be read counts as unknown: it passes, with a line in the journal.
bool TAdoJetDetector::tooOld(const QString &Version, int MinMajor, int MinMinor) const
{
  int major = 0;
  int minor = 0;
  if (!ParseVersionText(Version, major, minor)) {
    LogMessage("Version not readable, assumed usable: " + Version, llWarning);
    return false;
  }
  // The minor number counts only when the majors are equal: against 3.27, 3.26 is too old, while
  // 3.27 and 4.0 pass.
  return major < MinMajor || (major == MinMajor && minor < MinMinor);
}

bool TAdoJetDetector::CheckADOAndJet(QString &Problem)
{
  // Both addresses are built before any check, so HelpPageURL must hold a function even when
  // nothing is wrong; calling an empty std::function throws.
  const QString adoHelp = HelpPageURL(QStringLiteral("error=mdac"));
  const QString jetHelp = HelpPageURL(QStringLiteral("error=jet"));
  const auto askToOpen = [](const QString &Text, const QString &Address) {
    if (MessageDlg(Text, mtConfirmation, mbYes | mbNo) == mrYes)
      LumoraFileOps::OpenUrl(QUrl(Address));
  };

  // Detection must come before the version test. Without it FADOVersion would still be
  // "UNDEFINED", which tooOld cannot parse and would therefore let pass.
  if (!DetectADO()) {
    Problem = "Lumora Music Manager couldn't find any installed instance of ADO.\r\n\r\nIf Lumora doesn't start, "
              "please download and install MDAC.\r\n\r\nMDAC can be downloaded from: \r\n" +
              adoHelp + "\r\nOpen link?";
    askToOpen(Problem, adoHelp);
    showProblemBox(Problem);
    return true;
  }
  if (tooOld(FADOVersion, kMinimumQtMajor, kMinimumQtMinor)) {
    Problem = Format("The installed instance of ADO is to old.\r\n\r\nDetected ADO version is: %s\r\n\r\nLumora "
                     "Music Manager needs at least version %s of ADO to run correctly.\r\n\r\nPlease download and "
                     "install MDAC.\r\nMDAC can be downloaded from: \r\n",
                     {FADOVersion, GetMinimumADOVersionText()}) +
              adoHelp + "\r\nOpen link?";
    askToOpen(Problem, adoHelp);
    return true;
  }
  if (!DetectJet()) {
    Problem = "Lumora Music Manager couldn't find any installed instance of JET.\r\n\r\nIf Lumora Music Manager "
              "doesn't start, please download and install JET.\r\nJET can be downloaded from: \r\n" +
              jetHelp;
    showProblemBox(Problem);
    return true;
  }
  if (tooOld(FJetVersion, kMinimumSqliteMajor, kMinimumSqliteMinor)) {
    Problem = Format("The installed instance of the JET Database Engine is to old.\r\n\r\nDetected JET version is: "
                     "%s\r\n\r\nLumora Music Manager needs at least version %s of JET to run correctly.\r\n\r\n"
                     "Please download and install JET.\r\nJET can be downloaded from: \r\n",
                     {FJetVersion, GetMinimumJetVersionText()}) +
              jetHelp;
    showProblemBox(Problem);
    return true;
  }
  // Both parts are present and neither is known to be too old; Problem keeps whatever the caller
  // had in it.
  return false;
}
