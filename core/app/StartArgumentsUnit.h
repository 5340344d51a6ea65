#pragma once

#include <QString>
#include <QStringList>

// What the command line of lumorastudio asks for. Its own switches are written with "-" or "/"
// in front, in any letter case (FindCmdLineSwitch); Qt's options (-platform, -style, ...) are left
// to Qt; "--autoplay-play", "--autoplay-add" and "--autoplay-rip" take the names that follow them;
// every other argument (and all after "--") names a file or folder to play, as a file manager's
// "Open With" hands them over (paths or file URLs; a relative path is made absolute).
struct TStartArguments
{
  QString Error;     // one line naming a switch the program does not know; it must not start then
  QString Kind;      // "play", "add" or "rip"; empty when the command line asks for nothing
  QStringList Names; // the files, folders or media of the request
};

TStartArguments ParseStartArguments(const QStringList &Arguments);
