/*
 * Writes the machine's default settings and creates a user's system database, each only where it
 * is absent. RunSetup turns exceptions into exit status 2 around runSetup, which reads the
 * switches, deals with a damaged machine hive first and then does the machine part before the user
 * part. One visitor, forEachMissing, serves both the completeness check and the writing, so the
 * two agree on what counts as missing. The first part that fails ends the run, so the user part is
 * not tried after a failed machine part.
 */
#include "shell/setup/LumoraSetupUnit.h"

#include "core/settings/MachineDefaultsUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/app/RegistrationFilesUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/CommandLine.h"
#include "platform/DamagedFiles.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <functional>

namespace LumoraSetup {

namespace {

using LumoraMachineDefaults::TMachineValue;

// The installer's own key, which the account check compares with the user's.
const QString kInstallerKey = QStringLiteral("\\Software\\Tessolvane Software");

TMachineValue installDirValue()
{
  return {kInstallerKey, QStringLiteral("InstallDir"), TRegValue::String(LumoraPaths::ProgramFolder())};
}

// Where the helper programs find the main program.
TMachineValue appPathsValue()
{
  return {LumoraRegistration::kAppPathsKey, LumoraRegistration::kAppPathsValue,
          TRegValue::String(LumoraPaths::ProgramFolder())};
}

// Makes the folder as a side effect when it is absent, then asks for write permission on it. A
// hive that exists must be writable as well; one that does not exist passes, since it can be made
// in the folder.
bool machineFolderWritable()
{
  const QString folder = LumoraPaths::MachineConfigFolder();
  const QString hive = folder + QStringLiteral("HKEY_LOCAL_MACHINE.sqlite");
  if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
    return false;
  return !QFileInfo::exists(hive) || QFileInfo(hive).isWritable();
}

// Calls Work for each value whose key cannot be opened or lacks the name, and stops at the first
// false. A value that exists passes whatever its data, which is how changed settings survive a
// second run. True means that nothing was missing or that Work succeeded each time.
bool forEachMissing(const std::function<bool(TRegistry &, const TMachineValue &)> &Work)
{
  // Looking needs no more than read access; Work brings its own writer where it has to write.
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  auto visit = [&](const TMachineValue &value) {
    if (registry.OpenKeyReadOnly(value.Key) && registry.ValueExists(value.Name))
      return true;
    return Work(registry, value);
  };
  for (const TMachineValue &value : LumoraMachineDefaults::Values())
    if (!visit(value))
      return false;
  return visit(installDirValue()) && visit(appPathsValue());
}

} // namespace

bool MachineSettingsComplete()
{
  // The refusing Work turns the first missing value into the answer false, and no value is
  // written.
  return forEachMissing([](TRegistry &, const TMachineValue &) { return false; });
}

bool InstallMachineSettings(QString &Error)
{
  // Comes before the permission test, so an account without rights to the machine folder still
  // succeeds when nothing is left to write.
  if (MachineSettingsComplete())
    return true;
  if (!machineFolderWritable()) {
    Error = QStringLiteral("The machine-wide settings in %1 cannot be written by this account.")
                .arg(LumoraPaths::MachineConfigFolder());
    return false;
  }
  // A second registry object, because the one handed to Work was opened with KEY_READ.
  TRegistry writer;
  writer.SetRootKey(HKEY_LOCAL_MACHINE);
  // Values written before a failure stay; a later run finds them present and goes on with the
  // rest.
  const bool done = forEachMissing([&](TRegistry &, const TMachineValue &value) {
    if (!writer.OpenKey(value.Key, true))
      return false;
    writer.WriteValue(value.Name, value.Value);
    return true;
  });
  if (!done)
    Error =
        QStringLiteral("The machine-wide settings could not be written to %1.").arg(LumoraPaths::MachineConfigFolder());
  return done;
}

bool InstallUserFiles(QString &Error)
{
  const QString folder = TRegLumora::GetUserDataFolder();
  const QString target = TStandardDatabaseDataModule::FileNameIn(folder);
  // exists() follows a link and is false when its target is gone, so the link itself is tested
  // too: a dangling link counts as a file that is there and is left alone.
  if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
    return true;
  // Tested before anything is made, so that the message can name the folder's problem and not just
  // a failed copy.
  const LumoraDamagedFiles::TFileCheck place = LumoraDamagedFiles::CheckWritableFolder(folder);
  if (!place.Usable()) {
    Error = LumoraDamagedFiles::DescribeProblem(QStringLiteral("data folder"), folder, place) +
            QStringLiteral(" The system database cannot be put there.") +
            LumoraDamagedFiles::DetailsText(place).replace(QStringLiteral("\r\n\r\n"), QStringLiteral(" "));
    return false;
  }
  try {
    const QString older = folder + QStringLiteral("lumora.dat");
    if (QFileInfo(older).isFile()) {
      // A failed copy is thrown so that it ends in the same message as a failed creation below.
      if (!LumoraFileOps::CopyNoReplace(older, target))
        throw EAdoError(QStringLiteral("%1 could not be copied.").arg(older));
    } else {
      TStandardDatabaseDataModule::CreateSystemDatabase(target);
    }
  } catch (const EAdoError &e) {
    Error = QStringLiteral("The system database %1 could not be made: %2").arg(target, e.Message());
    return false;
  }
  return true;
}

namespace {

// A machine-wide settings file that cannot be read: "--check-machine" reports it, "--machine"
// moves it aside so that the defaults are written into a new one.
int machineHiveStep(bool Check, bool Machine)
{
  using namespace LumoraDamagedFiles;
  const QString hive = LumoraRegistry::HiveFileName(HKEY_LOCAL_MACHINE);
  const TFileCheck state = CheckDatabaseFile(hive);
  if (state.State != TFileState::Damaged)
    return 0;
  const QString problem = DescribeProblem(QStringLiteral("machine-wide settings file"), hive, state) +
                          QStringLiteral(" (") + state.Detail + QStringLiteral(")");
  // Tested before Machine, so with both switches the file is reported and not moved.
  if (Check) {
    std::fprintf(stderr, "lumora-setup: %s \"lumora-setup --machine\" keeps it aside and writes the defaults anew.\n",
                 qPrintable(problem));
    return 1;
  }
  // A run for the user part alone goes on and leaves the damaged file where it is.
  if (!Machine)
    return 0;
  if (!machineFolderWritable()) {
    std::fprintf(stderr, "lumora-setup: %s The folder %s cannot be written by this account.\n", qPrintable(problem),
                 qPrintable(LumoraPaths::MachineConfigFolder()));
    return 3;
  }
  // Closed first, so that no connection of this thread still holds the file when it is moved.
  LumoraRegistry::CloseThreadConnections();
  const QString aside = SetAside(hive);
  if (aside.isEmpty()) {
    std::fprintf(stderr, "lumora-setup: %s It could not be moved aside.\n", qPrintable(problem));
    return 2;
  }
  std::fprintf(stderr, "lumora-setup: %s It is kept as \"%s\"; the default settings are written anew.\n",
               qPrintable(problem), qPrintable(aside));
  return 0;
}

int runSetup(const QStringList &Arguments)
{
  const TProgramUsage usage{
      QStringLiteral("lumora-setup"),
      QStringLiteral(
          "lumora-setup [--machine] [--user] [--check-machine]\n"
          "The install step: writes what is missing and never replaces a setting or a file that is there.\n"
          "  --machine        the machine-wide default settings\n"
          "  --user           this user's system database\n"
          "  --check-machine  answers 0 when the machine-wide settings are complete, 1 otherwise\n"
          "Without a switch it does --machine and --user.\n"
          "Exit status: 0 done, 2 failed or usage, 3 the machine-wide part needs rights this account lacks."),
      {QStringLiteral("--check-machine"), QStringLiteral("--machine"), QStringLiteral("--user")},
      {},
      0,
      0};
  TProgramArguments arguments;
  // The test is on the optional and not on its number, so a status of 0 ends the run here too,
  // before a setting is touched.
  if (const std::optional<int> status = TakeProgramArguments(Arguments, usage, arguments))
    return *status;
  const bool check = arguments.Has(QStringLiteral("--check-machine"));
  bool machine = arguments.Has(QStringLiteral("--machine"));
  bool user = arguments.Has(QStringLiteral("--user"));
  if (!check && !machine && !user)
    machine = user = true;
  // Has to come before the check and the writing, which both read the hive.
  if (const int status = machineHiveStep(check, machine); status != 0)
    return status;
  // Ends the run even when --machine or --user was given as well.
  if (check)
    return MachineSettingsComplete() ? 0 : 1;

  QString error;
  if (machine && !InstallMachineSettings(error)) {
    std::fprintf(stderr, "lumora-setup: %s\n", qPrintable(error));
    // The permission is asked again to tell the two failures apart: 3 when this account cannot
    // write the folder or the hive, 2 for the rest.
    return machineFolderWritable() ? 2 : 3;
  }
  if (user && !InstallUserFiles(error)) {
    std::fprintf(stderr, "lumora-setup: %s\n", qPrintable(error));
    return 2;
  }
  return 0;
}

} // namespace

int RunSetup(const QStringList &Arguments)
{
  try {
    return runSetup(Arguments);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "lumora-setup: %s\n", e.what());
    return 2;
  }
}

} // namespace LumoraSetup
