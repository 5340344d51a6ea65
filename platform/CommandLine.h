#pragma once

#include <QString>
#include <QStringList>

// Whether the command line holds Switch: anywhere among the arguments (the program's name, the
// first one, is not looked at), with "/" or "-" in front, in any letter case.
bool FindCmdLineSwitch(const QStringList &Arguments, const QString &Switch);

// The same over the running program's arguments.
bool FindCmdLineSwitch(const QString &Switch);
