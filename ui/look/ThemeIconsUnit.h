#pragma once

#include <QIcon>
#include <QString>

// A picture of the desktop's icon theme by its freedesktop name ("media-playback-start",
// "folder-music", ...). When the desktop names no theme (or a headless session), the Adwaita
// theme Debian ships is used; a name the theme only has as a symbolic icon is found as well.
// The null icon when no theme has it. Asked in the windows' thread.
QIcon ThemeIcon(const QString &Name);
