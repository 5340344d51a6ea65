#pragma once

#include <QString>

// The registration program "insertwatch" for an installation that the desktop does not see (a
// prefix outside XDG_DATA_DIRS): it lets the main program register its automation service
// ("lumorastudio -regserver") and then writes the AutoPlay entries that offer the program for
// inserted audio CDs and music players, each only where the system-wide folders lack it.
namespace Insertwatch {

// The main program's folder from the machine-wide App Paths value, with a trailing "/"; empty when
// the value is missing.
QString RegisteredProgramFolder();

// The AutoPlay entry Name (one of LumoraRegistration::AutoPlayEntryNames()) starting Program.
QByteArray AutoPlayEntryText(const QString &Name, const QString &Program);

// The whole program; answers the exit code (always 0, as an installer expects).
int RunInsertwatch();

} // namespace Insertwatch
