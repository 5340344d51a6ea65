#include "core/LoggerUnit.h"

#include "platform/Paths.h"

#include <QDir>

// Interim: the journal itself lands with the settings store. Until then lines are dropped, as they
// are before a journal exists.
QString GetLogFolder()
{
  const QString folder = LumoraPaths::UserDataFolder();
  QDir().mkpath(folder);
  return folder;
}

void LogMessage(const QString &, quint8, bool) {}

void LogMessageFmt(const QString &, const QVariantList &, quint8) {}
