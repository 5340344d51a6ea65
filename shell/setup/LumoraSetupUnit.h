#pragma once

#include <QString>
#include <QStringList>

// The install step of the program: what an installation leaves on the machine (the machine-wide
// default settings and the installer's key) and in a user's folders (the system database). Every
// step writes only what is missing and never replaces a value or a file that is there.
namespace LumoraSetup {

// Every machine-wide default setting is there.
bool MachineSettingsComplete();
// Writes the machine-wide defaults that are missing; false with the reason when the machine hive
// cannot be written.
bool InstallMachineSettings(QString &Error);
// Puts the system database into the user's data folder when it is missing: the older version's
// "lumora.dat" when there is one, else a new file.
bool InstallUserFiles(QString &Error);

// The program "lumora-setup". Without options it does both parts; "--machine" and "--user" do
// one; "--check-machine" answers 0 when the machine part has nothing left to do and 1 otherwise.
// Other answers: 2 for a failure, 3 when the machine part needs rights this account lacks.
int RunSetup(const QStringList &Arguments);

} // namespace LumoraSetup
