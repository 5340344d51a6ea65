#include "platform/CommandLine.h"

#include <QCoreApplication>

bool FindCmdLineSwitch(const QStringList &Arguments, const QString &Switch)
{
  for (qsizetype i = 1; i < Arguments.size(); ++i) {
    const QString &a = Arguments.at(i);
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
