#include "shell/AutoPlayUnit.h"

#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"

#include <QUrl>

namespace autoplayunit {

struct THandler
{
  const char *Kind;
  quint8 Event;
  void (TLumoraSession::*SetRequest)(bool);
};

constexpr THandler kHandlers[] = {
    {"play", 4, &TLumoraSession::SetPlayMusicRequest},
    {"add", 5, &TLumoraSession::SetAddToDatabaseRequest},
    {"rip", 6, &TLumoraSession::SetRipAudioCDRequest},
};

// The desktop may hand over a medium as a file URL; the program works with paths.
QString localName(const QString &Name)
{
  const QUrl url(Name);
  return url.isLocalFile() ? url.toLocalFile() : Name;
}

} // namespace autoplayunit

bool TLMMAutoPlayHandler::Drop(const QString &Kind, const QStringList &Names)
{
  const autoplayunit::THandler *handler = nullptr;
  for (const autoplayunit::THandler &entry : autoplayunit::kHandlers)
    if (Kind == QLatin1String(entry.Kind))
      handler = &entry;
  TLumoraSession *session = TLumoraSession::GetSession();
  QStringList names;
  for (const QString &name : Names)
    if (!name.trimmed().isEmpty())
      names << autoplayunit::localName(name.trimmed());
  if (!handler || !session || names.isEmpty())
    return false;
  LogMessage(QStringLiteral("AutoPlay request: %1 %2").arg(Kind, names.first()), llInfo, true);
  if (session->MainFormActivated()) {
    // Playing takes every file and folder it was given (one a line); adding and ripping take one.
    const QString value = Kind == QLatin1String("play") ? names.join('\n') : names.first();
    NotifyLumoraEvent<TLumoraApplicationEventManager>(handler->Event, value, nullptr);
    return true;
  }
  session->SetStartupFileList(names.join('\n'));
  (session->*handler->SetRequest)(true);
  return true;
}
