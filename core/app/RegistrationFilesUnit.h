#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The files by which the desktop finds the program: the D-Bus service file of the automation
// service, which "lumorastudio -regserver" writes, and the three AutoPlay entries, which
// "insertwatch" writes and "profilesweep" removes again. All of them live in the user's own data
// folder ($XDG_DATA_HOME), never in the installation's.
namespace LumoraRegistration {

// The machine-wide key the install step writes with the program folder in its value "path".
inline const QString kAppPathsKey =
    QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\lumorastudio.exe");
inline const QString kAppPathsValue = QStringLiteral("path");
inline const QString kProgramFileName = QStringLiteral("lumorastudio");
inline const QString kAutomationServiceName = QStringLiteral("com.tessolvane.Lumorastudio");

// $XDG_DATA_HOME/dbus-1/services/com.tessolvane.Lumorastudio.service
QString ServiceFileName();
// $XDG_DATA_HOME/applications/
QString AutoPlayEntryFolder();
// The file names of the three AutoPlay entries (add, play, rip).
const QStringList &AutoPlayEntryNames();
// The file Relative ("applications/x.desktop") in the system-wide data folders the desktop reads
// (XDG_DATA_DIRS), where an installation puts its own; empty when none holds it.
QString SystemWideDataFile(const QString &Relative);

// The two kinds of file with an "Exec=" line: a desktop entry applies the string escapes of its
// format ("\\\\" for a backslash) before the quoting, and reserves "%"; a D-Bus service file quotes
// as a shell does.
enum class TExecFileKind { DesktopEntry, DBusService };

// The program as the first word of an "Exec=" line: as it is when it holds only plain characters,
// else in double quotes with the reserved characters escaped.
QString ExecProgramWord(const QString &Program, TExecFileKind Kind);

// The program that the file's first "Exec=" line starts; empty when there is none.
QString ExecProgramOf(const QString &FileName);

// Writes the service file that lets the session bus start Program for the automation service.
bool WriteServiceFile(const QString &Program, QString *Error = nullptr);

// True when the file's first "Exec=" line starts the program "lumorastudio" (and, for a D-Bus
// service file, when it names the automation service): such files are ours to remove.
bool FileNamesOurProgram(const QString &FileName);

} // namespace LumoraRegistration
