// The player strip's option buttons (equalizer, cross-fade, lyrics, last.fm), the options read
// from the settings, the rating stars and the tag-editor commands on the playing track.

#include "player/InternalPlayerFrameUnit.h"

#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "player/AbstractPlayerUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/NowPlayingTextsUnit.h"
#include "ui/controls/VXABitmapButtonUnit.h"
#include "ui/controls/VXARatingControlUnit.h"

#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QToolTip>

#include <cmath>
#include <stdexcept>

#include "player/InternalPlayerFrameTables.h"

using namespace internalplayerframe;

// ============================================================================ options

void TInternalPlayerFrame::equalizerActiveExecute()
{
  // The action already holds the new state when this runs, so the setting, the button and the
  // player are all brought in line with it.
  QAction *action = FindOwnAction(QStringLiteral("EqualizerActiveAction"));
  const bool on = action->isChecked();
  if (TRegLumora *store = settings())
    store->SetEqualizer(on);
  // Setting and button change whatever is playing. The cast below gives null for another kind of
  // player or for none, and then the sound is left alone.
  FEqualizerButton->SetToggled(on);
  if (auto *builtIn = dynamic_cast<TBassPlayer *>(player())) {
    builtIn->SetEqualizerEnabled(on);
    if (on)
      builtIn->ApplyEqualizer();
    else
      builtIn->DisableEqualizer();
  }
  // RefreshInfo takes its " (EQ Active)" suffix from the checked action, so the info line follows
  // the switch only through this call.
  RefreshInfo();
}

void TInternalPlayerFrame::toggleCrossfadeExecute()
{
  const bool on = FindOwnAction(QStringLiteral("ToggleCrossfadeAction"))->isChecked();
  if (TRegLumora *store = settings())
    store->SetBASSUseCrossfader(on);
  FCrossfadeButton->SetToggled(on);
  // The cross-fader is a member of TBassPlayer alone; with another player the choice is just
  // stored and shown.
  if (auto *builtIn = dynamic_cast<TBassPlayer *>(player()))
    builtIn->UseCrossfader = on;
}

void TInternalPlayerFrame::toggleLyricsExecute()
{
  const bool on = FindOwnAction(QStringLiteral("ToggleEvilLyricsAction"))->isChecked();
  if (TRegLumora *store = settings())
    store->SetBASSUseEvilLyrics(on);
  // sendLyricsRequest asks the session and not the settings, so the running session needs the
  // value too. Switching on sends no request by itself; the next TrackChanged does.
  if (session())
    session()->SetBASSUseEvilLyrics(on);
}

void TInternalPlayerFrame::lastFMActiveExecute()
{
  const bool on = FindOwnAction(QStringLiteral("LastFMActiveAction"))->isChecked();
  if (TRegLumora *store = settings())
    store->SetUseLastFM(on);
  if (session())
    session()->SetLastFMActive(on);
  UpdateLastFMState(on);
}

// The argument is ignored on purpose of showing the real state: the session is asked again, and
// without a session everything reads as off, even right after the user switched it on.
void TInternalPlayerFrame::UpdateLastFMState(bool Active)
{
  Q_UNUSED(Active);
  const bool on = session() && session()->LastFMActive();
  QAction *action = FindOwnAction(QStringLiteral("LastFMActiveAction"));
  action->setVisible(internalPlayerActive());
  action->setChecked(on);
  FLastFmButton->SetToggled(on);
  FindOwnAction(QStringLiteral("ViewLastFMProfileAction"))->setVisible(on);
}

void TInternalPlayerFrame::showLastFmHint()
{
  // While the submission is on, the hint is its status, renewed every second.
  QString hint = miscText(msLastFmHint, "Last.fm/Audioscrobbler");
  if (FLastFmButton->Toggled() && FServices.LastFMStatusText) {
    hint = FServices.LastFMStatusText().trimmed();
    FLastFmHintTimer->start();
  }
  // eventFilter swallows the button's own tooltip event, so setting the text would show nothing;
  // showText puts it on screen at the cursor.
  FLastFmButton->setToolTip(hint);
  QToolTip::showText(QCursor::pos(), hint, FLastFmButton);
}

void TInternalPlayerFrame::viewLastFMProfile()
{
  TRegLumora *store = settings();
  if (!store)
    return;
  const QString user = TVXAClassHelper::URLEncode(store->GetLastFMUsername(), false);
  QString base = LastFMProfileBaseURL();
  // The path added below starts with a slash, so a base ending in one or more loses them all and
  // the joined address has exactly one there.
  while (base.endsWith('/'))
    base.chop(1);
  TL2Global::ShellOpen(base + Format(QStringLiteral("/user/%s/"), {user}));
}

void TInternalPlayerFrame::UpdateSettings()
{
  TRegLumora *store = settings();
  if (!store)
    return;
  QAction *crossfade = FindOwnAction(QStringLiteral("ToggleCrossfadeAction"));
  QAction *lyrics = FindOwnAction(QStringLiteral("ToggleEvilLyricsAction"));
  // Checked states come from the settings even while another player is in use; the setEnabled
  // calls below only decide whether they can be changed.
  crossfade->setChecked(store->GetBASSUseCrossfader());
  FCrossfadeButton->SetToggled(store->GetBASSUseCrossfader());
  lyrics->setChecked(store->GetBASSUseEvilLyrics());
  FindOwnAction(QStringLiteral("ViewLastFMProfileAction"))->setVisible(session() && session()->LastFMActive());
  const bool builtIn = session() && session()->UseBassPlayer();
  crossfade->setEnabled(builtIn);
  FCrossfadeButton->setEnabled(builtIn);
  lyrics->setEnabled(builtIn);
}

// Cross-fade shares the equalizer's availability here. UpdateSettings sets the enabled state of
// the same cross-fade button from the session, so whichever of the two ran last decides it.
void TInternalPlayerFrame::SetEqualizerAvailable(bool Value)
{
  FEqualizerMenu->menuAction()->setVisible(Value);
  FEqualizerButton->setEnabled(Value);
  FCrossfadeButton->setEnabled(Value);
}

// Picture and button are exclusive: while the fade picture is shown the button is hidden, and the
// other way round.
void TInternalPlayerFrame::SetCrossfadeActive(bool Value)
{
  FXFadeActiveImage->setVisible(Value);
  FCrossfadeButton->setVisible(!Value);
}

// ============================================================================ rating and tools

void TInternalPlayerFrame::SetRating(int Rating)
{
  TAbstractPlayer *current = player();
  // Only a track that is a file on disk can be rated this way; a stream address fails the isFile
  // test and the call does nothing.
  if (!current || !QFileInfo(current->GetFileName()).isFile())
    return;
  // The preset stands in for the mouse: ratingClick takes this value instead of the star under the
  // cursor. The flag has to be cleared afterwards, or the next real click would store the preset
  // again.
  FPresetRating = true;
  // Ratings count half stars from 0 to 10, so 12 is stored as 10 and -3 as 0.
  FPresetRatingValue = qBound(0, Rating, 10);
  ratingClick();
  FPresetRating = false;
}

void TInternalPlayerFrame::ratingClick()
{
  // The stars show what the track has: a new rating shows once something stores it.
  if (!FServices.RateTrack)
    return;
  const int rating = FPresetRating ? FPresetRatingValue : FRating->TrackedRating();
  // When the service answers false the stars keep their old value, so they don't promise a rating
  // that was not stored.
  if (FServices.RateTrack(rating))
    FRating->SetRating(quint8(rating));
}

void TInternalPlayerFrame::editFile(bool Spreadsheet)
{
  TAbstractPlayer *current = player();
  const QString file = current ? current->GetFileName() : QString();
  if (file.isEmpty())
    return;
  // An id of -1 means the loaded texts know no collection entry for the track. The file name is
  // then looked up, and if that gives -1 as well no editor opens.
  int id = NowPlayingTexts().Values().DetailId;
  if (id == -1 && FServices.DetailIdByFileName)
    id = FServices.DetailIdByFileName(file);
  if (id != -1 && FServices.EditTags)
    FServices.EditTags(file, id, Spreadsheet);
}
