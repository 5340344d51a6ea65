/*
 * Turns raw input into decisions for its callers: key ids into action names or ratings, a pointer
 * offset into a tray gesture, and stored text or a press position into the compact player's place
 * or hit zone. The functions keep no state and carry nothing out themselves.
 */
#include "shell/mainwindow/TrayAndHotKeysUnit.h"

#include "platform/hotkeys/MediaKeys.h"

#include <QStringList>

#include <algorithm>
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

int HotKeyRating(int KeyId)
{
  // Shift+Win+5..1 give the even ratings 10..2, with Alt the odd ones 9..1.
  const int digit = (KeyId & 0xff) - '0';
  // A key code below '0' gives a negative digit, so one range test turns away letters, arrows and
  // the digits 0 and 6 to 9 alike.
  if (digit < 1 || digit > 5)
    return -1;
  if ((KeyId & ~0xff) == hkShiftWin)
    return digit * 2;
  // Alt+Shift+Win+3 gives 3 * 2 - 1 = 5.
  if ((KeyId & ~0xff) == hkAltShiftWin)
    return digit * 2 - 1;
  return -1;
}

QList<int> ProgramHotKeyChords()
{
  return {hkShiftWin5,     hkShiftWin4,    hkShiftWin3,    hkShiftWin2,    hkShiftWin1,    hkShiftWinLeft,
          hkShiftWinRight, hkAltShiftWin5, hkAltShiftWin4, hkAltShiftWin3, hkAltShiftWin2, hkAltShiftWin1};
}

TTrayGesture ClassifyTrayGesture(QPoint Delta)
{
  const int dx = Delta.x(), dy = Delta.y();
  // A tie counts as vertical: (5, 5) is VolumeDown, and (0, 0) ends as PlayPause below.
  if (std::abs(dy) < std::abs(dx)) {
    if (std::abs(dx) <= 1)
      return TTrayGesture::PlayPause;
    // An offset of 41 is NextTrack, 40 is still Forward.
    if (std::abs(dx) > 40)
      return dx <= 0 ? TTrayGesture::PreviousTrack : TTrayGesture::NextTrack;
    return dx <= 0 ? TTrayGesture::Rewind : TTrayGesture::Forward;
  }
  if (std::abs(dy) <= 1)
    return TTrayGesture::PlayPause;
  return dy < 0 ? TTrayGesture::VolumeUp : TTrayGesture::VolumeDown;
}

QRect CompactPlayerBounds(const QString &Stored, const QRect &Desktop, int Height, int MinimumWidth)
{
  const QStringList parts = Stored.split(QLatin1Char('|'));
  const auto number = [&parts](int Index, int Default) {
    // A missing or non-numeric part takes the default, while a stored 0 is kept.
    bool ok = false;
    const int value = parts.value(Index).trimmed().toInt(&ok);
    return ok ? value : Default;
  };
  int left = number(0, 0), top = number(1, 0);
  const int width = std::max(number(2, 460), MinimumWidth);
  // A window wider than the desktop keeps its left edge on it.
  left = std::max(0, std::min(left, Desktop.width() - width));
  top = std::max(0, std::min(top, Desktop.height() - 50));
  // The stored fourth number is not read; the height is the caller's.
  return QRect(left, top, width, Height);
}

TCompactPlayerHit CompactPlayerHitTest(QSize Size, QPoint Position)
{
  constexpr int kCaptionHeight = 22, kButtonsWidth = 60, kCornerSize = 12;
  if (Position.y() < kCaptionHeight && Position.x() < Size.width() - kButtonsWidth)
    return TCompactPlayerHit::Move;
  if (Position.x() >= Size.width() - kCornerSize && Position.y() >= Size.height() - kCornerSize)
    return TCompactPlayerHit::Resize;
  return TCompactPlayerHit::None;
}
