/*
 * Turns the strip's clicks into named actions and its slider drags into calls on the player, and
 * brings the player's state back to the controls. UpdatePosition is the path back: it moves the
 * slider and the time, and on a change of cue index refreshes the subtrack menu, rating, title and
 * lyrics. Since both directions use the same sliders and time display, the IsTracking checks keep
 * updates from pulling a thumb out of the user's hand. Each method asks the strip for the player
 * anew and copes with there being none.
 */
#include "player/InternalPlayerTransportUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "player/InternalPlayerMenuUnit.h"

#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "player/base/AbstractPlayerUnit.h"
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

TInternalPlayerTransport::TInternalPlayerTransport(TInternalPlayerFrame &Frame) : FFrame(Frame) {}

// ============================================================================ transport

void TInternalPlayerTransport::previousButtonClick()
{
  // A disabled QAction ignores a trigger, so with the Winamp player both actions are enabled
  // before one of them is run.
  if (session() && session()->WinampPlayer() && FFrame.FServices.Action)
    for (const char *name : {"NextAction", "PreviousAction"})
      if (QAction *action = FFrame.FServices.Action(QLatin1String(name)))
        action->setEnabled(true);
  FFrame.runAction(shiftHeld() ? "RewindAction" : "PreviousAction");
}

bool TInternalPlayerTransport::shiftHeld() const
{
  // Shift counts if it was down at the click or is down now.
  return (FFrame.FClickModifiers | QGuiApplication::keyboardModifiers()) & Qt::ShiftModifier;
}

void TInternalPlayerTransport::nextButtonClick() { FFrame.runAction(shiftHeld() ? "ForwardAction" : "NextAction"); }

void TInternalPlayerTransport::playButtonClick()
{
  FFrame.runAction(FFrame.FPlayButton->Toggled() ? "PauseAction" : "PlayAction");
}

void TInternalPlayerTransport::PlayerStateChanged()
{
  // No player at all is shown like a paused one, with the "Play" hint.
  TAbstractPlayer *current = FFrame.player();
  if (current && current->IsPlaying()) {
    FFrame.FPlayButton->SetToggled(false);
    FFrame.FPlayButton->setToolTip(miscText(msPlayHint, "Pause"));
  } else {
    FFrame.FPlayButton->SetToggled(true);
    FFrame.FPlayButton->setToolTip(miscText(msPauseHint, "Play"));
  }
}

void TInternalPlayerTransport::muteButtonClick()
{
  TAbstractPlayer *current = FFrame.player();
  if (FFrame.FMuteButton->Toggled()) {
    if (current)
      current->Unmute();
    FFrame.FMuteButton->setToolTip(miscText(msMuteHint, "Mute"));
  } else {
    if (current)
      current->Mute();
    FFrame.FMuteButton->setToolTip(miscText(msUnmuteHint, "Unmute"));
  }
}

// ============================================================================ sliders and time

void TInternalPlayerTransport::positionChanged()
{
  if (TAbstractPlayer *current = FFrame.player())
    current->SetPosition(FFrame.FPosSlider->Position());
}

void TInternalPlayerTransport::positionTracking()
{
  TAbstractPlayer *current = FFrame.player();
  if (!current)
    return;
  // While dragging, only the text follows the thumb; the seek itself is done in positionChanged.
  const int at = FFrame.FPosSlider->Position();
  FFrame.FTimeDisplay->SetCaption(FFrame.FTimeMode == 0 ? current->GetTimeTextFor(at)
                                                        : current->GetRemainingTextFor(at));
}

void TInternalPlayerTransport::volumeChanged()
{
  if (TAbstractPlayer *current = FFrame.player())
    current->SetVolume(FFrame.FVolSlider->Position());
}

void TInternalPlayerTransport::volumeStartTracking()
{
  // The volume text borrows the time display, so its caption and visibility are saved here and put
  // back by volumeEndTracking.
  FSavedTimeCaption = FFrame.FTimeDisplay->Caption();
  FSavedTimeVisible = FFrame.FTimeDisplay->isVisible();
  FFrame.FTimeDisplay->setVisible(true);
}

void TInternalPlayerTransport::volumeTracking()
{
  // The slider runs from 0 to 255: position 51 is 51 / 255 * 100, shown as "Volume: 20%".
  FFrame.FTimeDisplay->SetCaption(
      Format(QStringLiteral("Volume: %d%%"), {roundedPercent(FFrame.FVolSlider->Position() / 255.0 * 100.0)}));
}

void TInternalPlayerTransport::volumeEndTracking()
{
  FFrame.FTimeDisplay->SetCaption(FSavedTimeCaption);
  FFrame.FTimeDisplay->setVisible(FSavedTimeVisible);
  FFrame.FMuteButton->SetToggled(true);
  FFrame.FMuteButton->repaint();
}

void TInternalPlayerTransport::timeDisplayClick()
{
  // Mode 0 shows the elapsed time and 1 the remaining time; a value other than 0 goes back to 0.
  FFrame.FTimeMode = FFrame.FTimeMode == 0 ? 1 : 0;
  if (TRegLumora *store = settings())
    store->SetPlayerTimeMode(FFrame.FTimeMode);
}

void TInternalPlayerTransport::setTimeToggle(bool Enabled)
{
  // Property, hint and cursor change together, so the display looks clickable only while toggling
  // is on.
  FFrame.FTimeDisplay->setProperty("toggles", Enabled);
  FFrame.FTimeDisplay->setToolTip(Enabled ? QStringLiteral("Toggle elapsed/remaining time") : QString());
  if (Enabled)
    FFrame.FTimeDisplay->setCursor(Qt::PointingHandCursor);
  else
    FFrame.FTimeDisplay->unsetCursor();
}

void TInternalPlayerTransport::EnableSliders(bool Playing)
{
  TAbstractPlayer *current = FFrame.player();
  const bool stream = current && current->IsStream();
  // A stream has no position to seek to, so its slider is disabled and put at 0. The volume stays
  // usable even when nothing plays.
  FFrame.FPosSlider->setEnabled(Playing && !stream);
  if (stream)
    FFrame.FPosSlider->SetPosition(0);
  FFrame.FVolSlider->setEnabled(true);
}

void TInternalPlayerTransport::VolumeChanged()
{
  // During a drag the thumb leads and the player follows, so the player's volume is not written
  // back.
  if (TAbstractPlayer *current = FFrame.player(); current && !FFrame.FVolSlider->IsTracking())
    FFrame.FVolSlider->SetPosition(current->GetVolume());
}

void TInternalPlayerTransport::UpdatePosition(bool Force, bool KeepCounters)
{
  TAbstractPlayer *current = FFrame.player();
  if (!current)
    return;
  // Streams show only their position text and never reach the slider or the subtracks below.
  if (current->IsStream()) {
    FFrame.FTimeDisplay->SetCaption(current->GetPositionText());
    return;
  }
  // A volume drag blocks this as well, because it is using the time display for its own text.
  if (!FFrame.FPosSlider->IsTracking() && !FFrame.FVolSlider->IsTracking()) {
    // The range is set before the position, so that a position in a longer new track is not beyond
    // the old maximum.
    if (FFrame.FPosSlider->Maximum() < 0 || FFrame.FPosSlider->Maximum() != current->GetLength())
      FFrame.FPosSlider->SetMaximum(current->GetLength());
    FFrame.FPosSlider->SetPosition(current->GetPosition());
    FFrame.FTimeDisplay->SetCaption(FFrame.FTimeMode == 0 ? current->GetTimeText() : current->GetRemainingText());
  }
  if (!FFrame.FHasCuePoints || !current->CueHandler().Active())
    return;
  const int index = current->GetCurrentCueIndex();
  // The work below is done once per subtrack; Force repeats it for the same index.
  if (index == FFrame.FLastCueIndex && !Force)
    return;
  // Stored before the calls below, so an unforced update that they trigger stops at the check
  // above.
  FFrame.FLastCueIndex = index;
  FFrame.FMenu->BuildSubtracksMenu(index);
  FFrame.FRating->SetRating(quint8(TVXAClassHelper::ByteToRatingValue(current->CueHandler().GetRating(index))));
  NowPlayingTexts().LoadCuePoint(index);
  const QString title = NowPlayingTexts().CuePointTitleText(index);
  FFrame.FTitleLabel->setText(title);
  FFrame.FTitleLabel->setToolTip(title);
  // A title that cannot be published is only logged; the alert, the counting and the lyrics
  // request still follow.
  try {
    FFrame.PublishTitle();
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("PublishTitle: ") + QString::fromUtf8(error.what()), llInfo, true);
  }
  notify(evShowNowPlayingAlert);
  notify(evCueIndexChanged, index);
  // KeepCounters lets a refresh of the same subtrack go by without starting its count again.
  if (!KeepCounters)
    current->RestartCueCounting(0);
  FFrame.sendLyricsRequest();
}
