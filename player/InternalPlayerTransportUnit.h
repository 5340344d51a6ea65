#pragma once

#include <QString>

class TInternalPlayerFrame;

// The player strip's transport: the previous, play, next, stop and mute buttons, the position and
// volume sliders and the time display, and the subtrack that follows the position. The strip owns
// it, makes the controls and hands their clicks and drags to it.
class TInternalPlayerTransport
{
public:
  explicit TInternalPlayerTransport(TInternalPlayerFrame &Frame);
  TInternalPlayerTransport(const TInternalPlayerTransport &) = delete;
  TInternalPlayerTransport &operator=(const TInternalPlayerTransport &) = delete;

  void EnableSliders(bool Playing);
  void UpdatePosition(bool Force, bool KeepCounters);
  void VolumeChanged();
  // The play button follows the player: its pause face while it plays.
  void PlayerStateChanged();

private:
  friend class TInternalPlayerFrame;

  void previousButtonClick();
  void nextButtonClick();
  void playButtonClick();
  void muteButtonClick();
  void timeDisplayClick();
  void positionChanged();
  void positionTracking();
  void volumeChanged();
  void volumeStartTracking();
  void volumeTracking();
  void volumeEndTracking();
  void setTimeToggle(bool Enabled);
  bool shiftHeld() const;

  TInternalPlayerFrame &FFrame;
  QString FSavedTimeCaption;
  bool FSavedTimeVisible = true;
};
