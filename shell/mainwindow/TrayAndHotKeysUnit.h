#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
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

// ---- The compact player
// Where the compact player goes: "Player Position" ("left|top|width|height", missing numbers
// 0, 0, 460) with the window at least MinimumWidth wide and Height high, kept on Desktop: a left
// beyond the desktop's width minus the window's becomes that, a top beyond the desktop's height
// minus 50 becomes that, and a negative left or top becomes 0.
QRect CompactPlayerBounds(const QString &Stored, const QRect &Desktop, int Height, int MinimumWidth);
// What a press at Position of the compact player (Size) starts: a move of the window in its top
// 22 pixels left of the right 60, a resize in its bottom-right corner, else nothing.
enum class TCompactPlayerHit { None, Move, Resize };
TCompactPlayerHit CompactPlayerHitTest(QSize Size, QPoint Position);
