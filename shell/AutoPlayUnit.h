#pragma once

#include <QString>
#include <QStringList>

// The three actions the desktop offers for an inserted disc or music player, started as
// "lumorastudio --autoplay-play|--autoplay-add|--autoplay-rip <path or URL>" by the entries in
// resources/ (their registration is the insert-watch tool's). A request reaches the main window
// as application event 4 (play), 5 (add to the database) or 6 (rip) with the first name; before the
// window is ready it waits in the session for the start-up timer.
class TLMMAutoPlayHandler
{
public:
  // Kind "play", "add" or "rip"; an unknown kind or no names does nothing. True when acted on or
  // stored.
  static bool Drop(const QString &Kind, const QStringList &Names);
};
