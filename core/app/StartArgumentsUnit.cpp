#include "core/app/StartArgumentsUnit.h"

#include <QDir>
#include <QSet>

#include <algorithm>

namespace {

// The program's own switches, without their "-" or "/".
const QStringList &programSwitches()
{
  static const QStringList switches = {QStringLiteral("LOG_STARTUP"), QStringLiteral("NO_SPLASH_FADE"),
                                       QStringLiteral("DisableWMA"),  QStringLiteral("NOSYSICONS"),
                                       QStringLiteral("regserver"),   QStringLiteral("LogLastFm")};
  return switches;
}

bool isProgramSwitch(const QString &Bare)
{
  return std::any_of(programSwitches().begin(), programSwitches().end(),
                     [&](const QString &Switch) { return Switch.compare(Bare, Qt::CaseInsensitive) == 0; });
}

// Qt's own command-line options (with one or two dashes), which the application object takes.
const QSet<QString> kQtValueOptions = {QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
                                       QStringLiteral("platformtheme"), QStringLiteral("plugin"),
                                       QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
                                       QStringLiteral("geometry"),      QStringLiteral("qwindowicon"),
                                       QStringLiteral("icon"),          QStringLiteral("qwindowtitle"),
                                       QStringLiteral("title"),         QStringLiteral("session"),
                                       QStringLiteral("display"),       QStringLiteral("name"),
                                       QStringLiteral("style"),         QStringLiteral("stylesheet")};
const QSet<QString> kQtFlagOptions = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync")};

const QStringList kAutoPlayKinds = {QStringLiteral("play"), QStringLiteral("add"), QStringLiteral("rip")};

} // namespace

TStartArguments ParseStartArguments(const QStringList &Arguments)
{
  TStartArguments result;
  QStringList plain;
  static const QString kAutoPlay = QStringLiteral("--autoplay-");
  for (qsizetype i = 1; i < Arguments.size(); ++i) {
    const QString &argument = Arguments.at(i);
    if (argument == QLatin1String("--")) {
      plain << Arguments.mid(i + 1);
      break;
    }
    // What follows is the web engine's (Chromium's switches).
    if (argument == QLatin1String("--webEngineArgs"))
      break;
    if (argument.startsWith('/')) {
      if (!isProgramSwitch(argument.mid(1)))
        plain << argument;
      continue;
    }
    if (!argument.startsWith('-') || argument.size() == 1) {
      if (argument.size() == 1 && argument.startsWith('-')) {
        result.Error = QStringLiteral("unknown switch \"-\"; \"lumorastudio --help\" lists the switches");
        return result;
      }
      plain << argument;
      continue;
    }
    const QString lower = argument.toLower();
    if (lower == QLatin1String("--help") || lower == QLatin1String("-h") || lower == QLatin1String("--version"))
      continue;
    if (lower.startsWith(kAutoPlay) && kAutoPlayKinds.contains(lower.mid(kAutoPlay.size()))) {
      if (result.Kind.isEmpty())
        result.Kind = lower.mid(kAutoPlay.size());
      for (; i + 1 < Arguments.size() && !Arguments.at(i + 1).startsWith(QLatin1String("--")); ++i)
        result.Names << Arguments.at(i + 1);
      continue;
    }
    if (!argument.startsWith(QLatin1String("--")) && isProgramSwitch(argument.mid(1)))
      continue;
    const QString option = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    if (kQtFlagOptions.contains(option))
      continue;
    if (kQtValueOptions.contains(option)) {
      ++i;
      continue;
    }
    result.Error = QStringLiteral("unknown switch \"%1\"; \"lumorastudio --help\" lists the switches").arg(argument);
    return result;
  }
  if (result.Kind.isEmpty() && !plain.isEmpty())
    result.Kind = QStringLiteral("play");
  // A running copy that is handed the names has a working folder of its own.
  if (result.Kind == QLatin1String("play"))
    for (const QString &name : std::as_const(plain))
      result.Names << (name.contains(QLatin1String("://")) || QDir::isAbsolutePath(name)
                           ? name
                           : QDir::current().absoluteFilePath(name));
  return result;
}
