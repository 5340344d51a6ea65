// The player strip's transport: the previous, play, next and mute buttons, the position and volume
// sliders and the time display.

#include "player/InternalPlayerFrameUnit.h"

#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "player/AbstractPlayerUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/NowPlayingTextsUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/controls/VXABitmapButtonUnit.h"
#include "ui/controls/VXAGraphicPanelUnit.h"
#include "ui/controls/VXAGraphicSlider.h"
#include "ui/controls/VXARatingControlUnit.h"

#include <QAction>
#include <QGuiApplication>

#include <cmath>
#include <stdexcept>

#include "player/InternalPlayerFrameTables.h"

using namespace internalplayerframe;

// ============================================================================ transport

void TInternalPlayerFrame::previousButtonClick()
{
  // With the Winamp player in use, both queue actions are switched on first: runAction skips a
  // disabled action, so a greyed PreviousAction would turn the click into nothing.
  if (session() && session()->WinampPlayer() && FServices.Action)
    for (const char *name : {"NextAction", "PreviousAction"})
      if (QAction *action = FServices.Action(QLatin1String(name)))
        action->setEnabled(true);
  runAction(shiftHeld() ? "RewindAction" : "PreviousAction");
}

bool TInternalPlayerFrame::shiftHeld() const
{
  // FClickModifiers holds the keys eventFilter saw on the last press or release over Previous or
  // Next. It is joined with the present keyboard state, so Shift counts if either shows it.
  return (FClickModifiers | QGuiApplication::keyboardModifiers()) & Qt::ShiftModifier;
}

void TInternalPlayerFrame::nextButtonClick() { runAction(shiftHeld() ? "ForwardAction" : "NextAction"); }

// The button has already flipped when the click arrives. While a track plays Toggled() is false,
// so a click makes it true and runs PauseAction; when stopped it goes from true to false and runs
// PlayAction.
void TInternalPlayerFrame::playButtonClick() { runAction(FPlayButton->Toggled() ? "PauseAction" : "PlayAction"); }

void TInternalPlayerFrame::PlayerStateChanged()
{
  // This sets the face from the player's real state, which also corrects the flip made by a click
  // whose action did not run. The tooltip names what the next click will do.
  TAbstractPlayer *current = player();
  if (current && current->IsPlaying()) {
    FPlayButton->SetToggled(false);
    FPlayButton->setToolTip(miscText(msPlayHint, "Pause"));
  } else {
    FPlayButton->SetToggled(true);
    FPlayButton->setToolTip(miscText(msPauseHint, "Play"));
  }
}

void TInternalPlayerFrame::muteButtonClick()
{
  // Toggled means the sound is on. The flip comes before the click is reported, so finding true
  // here means the click was made on a muted button.
  TAbstractPlayer *current = player();
  if (FMuteButton->Toggled()) {
    if (current)
      current->Unmute();
    FMuteButton->setToolTip(miscText(msMuteHint, "Mute"));
  } else {
    if (current)
      current->Mute();
    FMuteButton->setToolTip(miscText(msUnmuteHint, "Unmute"));
  }
}

// ============================================================================ sliders and time

void TInternalPlayerFrame::positionChanged()
{
  // UpdatePosition keeps the slider's maximum at the track's length, so its position goes to the
  // player unscaled.
  if (TAbstractPlayer *current = player())
    current->SetPosition(FPosSlider->Position());
}

void TInternalPlayerFrame::positionTracking()
{
  TAbstractPlayer *current = player();
  if (!current)
    return;
  // During a drag just the text follows the thumb, without a seek. UpdatePosition leaves the
  // display alone meanwhile.
  const int at = FPosSlider->Position();
  FTimeDisplay->SetCaption(FTimeMode == 0 ? current->GetTimeTextFor(at) : current->GetRemainingTextFor(at));
}

void TInternalPlayerFrame::volumeChanged()
{
  if (TAbstractPlayer *current = player())
    current->SetVolume(FVolSlider->Position());
}

void TInternalPlayerFrame::volumeStartTracking()
{
  // The time display is borrowed to show the volume during the drag. Its caption and visibility
  // are kept here for volumeEndTracking.
  FSavedTimeCaption = FTimeDisplay->Caption();
  FSavedTimeVisible = FTimeDisplay->isVisible();
  FTimeDisplay->setVisible(true);
}

void TInternalPlayerFrame::volumeTracking()
{
  // The slider runs from 0 to 255, so 127 gives 49.8 before rounding.
  FTimeDisplay->SetCaption(
      Format(QStringLiteral("Volume: %d%%"), {roundedPercent(FVolSlider->Position() / 255.0 * 100.0)}));
}

void TInternalPlayerFrame::volumeEndTracking()
{
  FTimeDisplay->SetCaption(FSavedTimeCaption);
  FTimeDisplay->setVisible(FSavedTimeVisible);
  FMuteButton->SetToggled(true);
  FMuteButton->repaint();
}

void TInternalPlayerFrame::timeDisplayClick()
{
  // Mode 0 is elapsed time and 1 is remaining time. The caption changes at the next
  // UpdatePosition, and the constructor reads the stored mode back.
  FTimeMode = FTimeMode == 0 ? 1 : 0;
  if (TRegLumora *store = settings())
    store->SetPlayerTimeMode(FTimeMode);
}

void TInternalPlayerFrame::setTimeToggle(bool Enabled)
{
  // The click handler made in buildControls reads this property, so clearing it is what stops
  // clicks from changing the mode.
  FTimeDisplay->setProperty("toggles", Enabled);
  FTimeDisplay->setToolTip(Enabled ? QStringLiteral("Toggle elapsed/remaining time") : QString());
  if (Enabled)
    FTimeDisplay->setCursor(Qt::PointingHandCursor);
  else
    FTimeDisplay->unsetCursor();
}

void TInternalPlayerFrame::EnableSliders(bool Playing)
{
  TAbstractPlayer *current = player();
  const bool stream = current && current->IsStream();
  // A stream can't be sought, so its position slider stays off and at zero. The volume slider
  // works whether or not something plays.
  FPosSlider->setEnabled(Playing && !stream);
  if (stream)
    FPosSlider->SetPosition(0);
  FVolSlider->setEnabled(true);
}

void TInternalPlayerFrame::VolumeChanged()
{
  // While the user drags the volume thumb, the player's own value must not pull it away.
  if (TAbstractPlayer *current = player(); current && !FVolSlider->IsTracking())
    FVolSlider->SetPosition(current->GetVolume());
}

void TInternalPlayerFrame::UpdatePosition(bool Force, bool KeepCounters)
{
  TAbstractPlayer *current = player();
  if (!current)
    return;
  // A stream supplies its own position text and has neither a slider position nor cue points to
  // follow, so the rest is skipped.
  if (current->IsStream()) {
    FTimeDisplay->SetCaption(current->GetPositionText());
    return;
  }
  // A drag of either slider owns the time display, so neither it nor the thumb is touched until
  // the drag ends.
  if (!FPosSlider->IsTracking() && !FVolSlider->IsTracking()) {
    // The range is brought up to date before the position, which is measured against the new
    // track's length.
    if (FPosSlider->Maximum() < 0 || FPosSlider->Maximum() != current->GetLength())
      FPosSlider->SetMaximum(current->GetLength());
    FPosSlider->SetPosition(current->GetPosition());
    FTimeDisplay->SetCaption(FTimeMode == 0 ? current->GetTimeText() : current->GetRemainingText());
  }
  if (!FHasCuePoints || !current->CueHandler().Active())
    return;
  const int index = current->GetCurrentCueIndex();
  // The work below is done once per subtrack and not at each tick. TrackChanged resets
  // FLastCueIndex to -1, so the first subtrack of a new track counts as a change.
  if (index == FLastCueIndex && !Force)
    return;
  FLastCueIndex = index;
  BuildSubtracksMenu(index);
  FRating->SetRating(quint8(TVXAClassHelper::ByteToRatingValue(current->CueHandler().GetRating(index))));
  // The cue point is loaded before its title is read, and sendLyricsRequest at the end takes
  // artist and title from the same texts.
  NowPlayingTexts().LoadCuePoint(index);
  const QString title = NowPlayingTexts().CuePointTitleText(index);
  FTitleLabel->setText(title);
  FTitleLabel->setToolTip(title);
  // A failure to publish is logged and goes no further, so the events, the counting and the lyrics
  // request still follow.
  try {
    PublishTitle();
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("PublishTitle: ") + QString::fromUtf8(error.what()), llInfo, true);
  }
  notify(evShowNowPlayingAlert);
  notify(evCueIndexChanged, index);
  if (!KeepCounters)
    current->RestartCueCounting(0);
  sendLyricsRequest();
}
