#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// Whether the command line holds Switch: anywhere among the arguments (the program's name, the
// first one, is not looked at), with "/" or "-" in front, in any letter case.
bool FindCmdLineSwitch(const QStringList &Arguments, const QString &Switch);

// The same over the running program's arguments.
bool FindCmdLineSwitch(const QString &Switch);

// What a command-line program takes, for TakeProgramArguments.
struct TProgramUsage
{
  QString Program;           // the name its messages begin with
  QString Text;              // the usage "--help" prints; its first line is the synopsis
  QStringList Switches;      // the switches it knows ("--machine")
  QStringList ValueSwitches; // the switches that take the next argument as their value ("--set")
  int MinArguments = 0;      // how many other arguments it needs,
  int MaxArguments = 0;      // and how many it takes at most
};

// The arguments of a command line, as TakeProgramArguments found them.
struct TProgramArguments
{
  QList<QPair<QString, QString>> Switches; // in their order, with the value of a value switch
  QStringList Arguments;                   // the others
  bool Has(const QString &Switch) const;
};

// Checks a program's arguments (without its own name) before it does anything: "--help" or "-h"
// prints the usage on standard output and gives 0, a switch it does not know or a wrong number of
// other arguments prints one line on standard error and gives 2; the program ends with that status
// without having touched a file. An argument that begins with "-" and a letter is a switch ("-5" is
// a number); after "--" every argument counts as an argument. Empty: go on with Result.
std::optional<int> TakeProgramArguments(const QStringList &Arguments, const TProgramUsage &Usage,
                                        TProgramArguments &Result);
