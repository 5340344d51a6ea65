/*
 * Reads command lines in two independent ways. FindCmdLineSwitch only looks for one switch and
 * ignores the rest, while TakeProgramArguments sorts the whole line into switches and other
 * arguments and stops at the first thing it cannot accept. Its result is an exit status, or empty
 * when the program should go on.
 */
#include "platform/CommandLine.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

bool FindCmdLineSwitch(const QStringList &Arguments, const QString &Switch)
{
  for (qsizetype i = 1; i < Arguments.size(); ++i) {
    const QString &a = Arguments.at(i);
    // The size test allows exactly one leading character, so "--x" does not match the switch "x".
    if (a.size() == Switch.size() + 1 && (a.startsWith('/') || a.startsWith('-')) &&
        QStringView(a).mid(1).compare(Switch, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

bool FindCmdLineSwitch(const QString &Switch)
{
  return QCoreApplication::instance() && FindCmdLineSwitch(QCoreApplication::arguments(), Switch);
}

bool TProgramArguments::Has(const QString &Switch) const
{
  // Compares the stored spelling, dashes and letter case included: "--machine", not "machine".
  return std::any_of(Switches.begin(), Switches.end(), [&](const auto &S) { return S.first == Switch; });
}

namespace {

int refuse(const TProgramUsage &Usage, const QString &Problem)
{
  const QString synopsis = Usage.Text.section(QLatin1Char('\n'), 0, 0);
  std::fprintf(stderr, "%s: %s (usage: %s)\n", qPrintable(Usage.Program), qPrintable(Problem), qPrintable(synopsis));
  return 2;
}

bool isSwitch(const QString &Argument)
{
  // A lone "-" counts as an ordinary argument; "--" passes as a switch, so the caller must test
  // for it before its lists.
  return Argument.size() > 1 && Argument.startsWith(QLatin1Char('-')) && !Argument.at(1).isDigit();
}

} // namespace

std::optional<int> TakeProgramArguments(const QStringList &Arguments, const TProgramUsage &Usage,
                                        TProgramArguments &Result)
{
  Result = {};
  bool switchesEnd = false;
  // "--help" wins wherever it stands, so that it never does what the rest of the line asks.
  for (const QString &argument : Arguments) {
    // After "--" a "--help" is plain text, but before it even one standing as a switch's value
    // prints the usage.
    if (argument == QLatin1String("--"))
      break;
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
      std::fputs(qPrintable(Usage.Text.endsWith(QLatin1Char('\n')) ? Usage.Text : Usage.Text + QLatin1Char('\n')),
                 stdout);
      return 0;
    }
  }
  for (qsizetype i = 0; i < Arguments.size(); ++i) {
    const QString &argument = Arguments.at(i);
    if (switchesEnd || !isSwitch(argument)) {
      Result.Arguments << argument;
    } else if (argument == QLatin1String("--")) {
      switchesEnd = true;
    } else if (Usage.Switches.contains(argument)) {
      Result.Switches.append({argument, QString()});
    } else if (Usage.ValueSwitches.contains(argument)) {
      if (i + 1 >= Arguments.size())
        return refuse(Usage, QStringLiteral("%1 needs a value").arg(argument));
      // The value is taken unchecked, so "--set -x" stores "-x" and the loop skips it.
      Result.Switches.append({argument, Arguments.at(++i)});
    } else {
      return refuse(Usage, QStringLiteral("unknown option %1").arg(argument));
    }
  }
  // Switches and their values are not counted. On a refusal Result keeps what was read so far.
  const qsizetype count = Result.Arguments.size();
  if (count < Usage.MinArguments || count > Usage.MaxArguments)
    return refuse(Usage, count < Usage.MinArguments ? QStringLiteral("too few arguments")
                                                    : QStringLiteral("too many arguments"));
  return std::nullopt;
}
