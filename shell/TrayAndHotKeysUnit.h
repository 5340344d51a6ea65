#pragma once

#include <QList>
#include <QPoint>
#include <QString>

// What a hot key or media key runs: the name of a transport action, empty for nothing. The
// play/pause key pauses while playing and plays while paused; stopped, it does nothing.
QString MediaKeyCommand(int KeyId, bool Playing, bool Paused);
// The rating (1..10) a Shift+Win or Alt+Shift+Win digit gives the playing track; -1 for other keys.
int HotKeyRating(int KeyId);
// The chords the program grabs, in the order they are registered.
QList<int> ProgramHotKeyChords();

// A click on the tray icon with the pointer moved by Delta between the press and the end of the
// double-click wait: a small stroke is a transport command.
enum class TTrayGesture { PlayPause, NextTrack, PreviousTrack, Forward, Rewind, VolumeUp, VolumeDown };
TTrayGesture ClassifyTrayGesture(QPoint Delta);
