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
  default: return {};
  }
}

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
