/*
 * Translates key identifiers and pointer strokes into action names, ratings and gestures; the
 * functions keep no state and leave running the result to the caller.
 */
#include "shell/TrayAndHotKeysUnit.h"

#include "platform/hotkeys/MediaKeys.h"

#include <cstdlib>

QString MediaKeyCommand(int KeyId, bool Playing, bool Paused)
{
  switch (KeyId) {
  case mkBrowserBack:
  case mkPreviousTrack: return QStringLiteral("PreviousAction");
  case mkBrowserForward:
  case mkNextTrack: return QStringLiteral("NextAction");
  case mkVolumeDown: return QStringLiteral("VolumeDownAction");
  case mkVolumeUp: return QStringLiteral("VolumeUpAction");
  case mkStop: return QStringLiteral("StopAction");
  case mkPlayPause: return Playing ? QStringLiteral("PauseAction") : Paused ? QStringLiteral("PlayAction") : QString();
  case hkShiftWinLeft: return QStringLiteral("RewindAction");
  case hkShiftWinRight: return QStringLiteral("ForwardAction");
  default: return {};
  }
}

// The low byte is the digit's character, the rest the modifiers: '3' with hkShiftWin gives 3 * 2 =
// 6, with hkAltShiftWin 6 - 1 = 5.
int HotKeyRating(int KeyId)
{
  // Shift+Win+5..1 give the even ratings 10..2, with Alt the odd ones 9..1.
  const int digit = (KeyId & 0xff) - '0';
  if (digit < 1 || digit > 5)
    return -1;
  if ((KeyId & ~0xff) == hkShiftWin)
    return digit * 2;
  if ((KeyId & ~0xff) == hkAltShiftWin)
    return digit * 2 - 1;
  return -1;
}

QList<int> ProgramHotKeyChords()
{
  return {hkShiftWin5,    hkShiftWin4,    hkShiftWin3,    hkShiftWin2,    hkShiftWin1,    hkShiftWinLeft, hkShiftWinRight,
          hkAltShiftWin5, hkAltShiftWin4, hkAltShiftWin3, hkAltShiftWin2, hkAltShiftWin1};
}

// The longer axis decides, and a tie counts as vertical: (50, 10) is NextTrack, (-20, 5) is
// Rewind, and (30, 30) is VolumeDown because y grows downwards. A stroke of at most 1 pixel is
// PlayPause.
TTrayGesture ClassifyTrayGesture(QPoint Delta)
{
  const int dx = Delta.x(), dy = Delta.y();
  if (std::abs(dy) < std::abs(dx)) {
    if (std::abs(dx) <= 1)
      return TTrayGesture::PlayPause;
    if (std::abs(dx) > 40)
      return dx <= 0 ? TTrayGesture::PreviousTrack : TTrayGesture::NextTrack;
    return dx <= 0 ? TTrayGesture::Rewind : TTrayGesture::Forward;
  }
  if (std::abs(dy) <= 1)
    return TTrayGesture::PlayPause;
  return dy < 0 ? TTrayGesture::VolumeUp : TTrayGesture::VolumeDown;
}
