// The player strip's texts of the playing track: title and info lines, the queue place, the title
// published to the desktop and the lyrics bridge, and the now-playing information copied out.

#include "player/InternalPlayerFrameUnit.h"

#include "core/text/FormatUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "player/AbstractPlayerUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/LyricsBridgeUnit.h"
#include "player/NowPlayingTextsUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/controls/VXABitmapButtonUnit.h"
#include "ui/controls/VXAGraphicPanelUnit.h"
#include "ui/controls/VXAGraphicSlider.h"
#include "ui/controls/VXARatingControlUnit.h"
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

#include "player/InternalPlayerFrameTables.h"

using namespace internalplayerframe;

// ============================================================================ track texts

void TInternalPlayerFrame::TrackChanged(bool PictureLoaded, const QString &PictureFile)
{
  TAbstractPlayer *current = player();
  // The cue state of the previous track is dropped first, so nothing called from here takes an old
  // cue point for one of the new track.
  FHasCuePoints = false;
  FLastCueIndex = -1;
  RefreshInfo();
  const QString cueText = NowPlayingTexts().Subtracks();
  if (current && !cueText.isEmpty()) {
    current->CueHandler().LoadFromText(cueText);
    // A subtrack text may hold entries without times. The menu is still built for it, but the flag
    // stays false and the title and rating are those of the whole track.
    FHasCuePoints = current->CueHandler().HasTimedEntries();
    BuildSubtracksMenu(0);
    FSubtracksButton->setEnabled(true);
  } else {
    // Loading an empty text clears the list that the player still holds from the track before.
    if (current)
      current->CueHandler().LoadFromText(QString());
    FSubtracksButton->setEnabled(false);
    FSubtracksMenu->clear();
  }
  if (current)
    current->HasCuePoints = FHasCuePoints;
  const bool stream = current && current->IsStream();
  QString title;
  if (FHasCuePoints) {
    // Title and rating start with the first cue point; the one actually playing is loaded near the
    // end of this method.
    NowPlayingTexts().LoadCuePoint(0);
    title = NowPlayingTexts().CuePointTitleText(0);
    FRating->SetRating(quint8(TVXAClassHelper::ByteToRatingValue(current->CueHandler().GetRating(0))));
  } else {
    title = NowPlayingTexts().TitleText();
    // A stream has no stored rating, so the stars are emptied and locked, and the time toggle is
    // switched off. The other branch undoes both for a normal file.
    if (stream) {
      FRating->SetRating(0);
      FRating->setEnabled(false);
      setTimeToggle(false);
    } else {
      // The stored rating is limited to one byte before conversion: 300 becomes 255 and does not
      // wrap round to 44.
      FRating->SetRating(
          quint8(TVXAClassHelper::ByteToRatingValue(quint8(qBound(0, NowPlayingTexts().Values().Rating, 255)))));
      FRating->setEnabled(true);
      setTimeToggle(true);
    }
  }
  FTitleLabel->setText(title);
  FTitleLabel->setToolTip(title);
  // PublishTitle reads the text and tooltip back from the label, so both must be set before this
  // call.
  PublishTitle();
  FPictureLoaded = PictureLoaded;
  FPictureFile = PictureFile;
  if (!PictureFile.isEmpty() && QFileInfo(PictureFile).isFile()) {
    FMiniImage->setCursor(Qt::PointingHandCursor);
  } else {
    // A picture can be loaded without a file of its own. It then stays on show, but the hand
    // cursor goes, as there is no file to open.
    if (!PictureLoaded)
      ShowNoPicture();
    FMiniImage->setToolTip(QString());
    FMiniImage->unsetCursor();
  }
  // The current cue point is loaded before the lyrics request, which reads artist and title from
  // the same texts object.
  if (FHasCuePoints && current)
    NowPlayingTexts().LoadCuePoint(current->GetCurrentCueIndex());
  sendLyricsRequest();
  FTimeDisplay->setVisible(true);
  FTimeDisplay->raise();
}

void TInternalPlayerFrame::StreamTitleChanged(const QString &Title)
{
  // The session receives the title before the texts are read again. The labels then show what
  // TitleText and InfoText make of it, not the bare argument.
  if (session())
    session()->SetStreamTitle(Title);
  const QString title = NowPlayingTexts().TitleText(), info = NowPlayingTexts().InfoText();
  FTitleLabel->setText(title);
  FTitleLabel->setToolTip(title);
  FInfoLabel->setText(info);
  FInfoLabel->setToolTip(info);
  PublishTitle();
}

void TInternalPlayerFrame::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  Q_UNUSED(Sender);
  if (Code == evAlbumPictureChanged) {
    // The album picture event matters only for a loaded file; streams and an empty player ignore
    // it.
    if (TAbstractPlayer *current = player(); current && !current->GetFileName().isEmpty() && !current->IsStream())
      NowPlayingTexts().AlbumPictureChanged(Value.toInt());
    return;
  }
  // The collection changed: what the strip says of the playing track may be out of date.
  if (Code == evRefresh)
    if (TAbstractPlayer *current = player();
        current && !current->GetFileName().isEmpty() && !current->IsStream() && NowPlayingTexts().Reload()) {
      // This runs only when Reload reports success, so a refresh that brings nothing for this
      // track leaves the labels untouched.
      RefreshTitle();
      RefreshInfo();
      NowPlayingTexts().Publish(false);
    }
}

void TInternalPlayerFrame::RefreshTitle()
{
  TAbstractPlayer *current = player();
  // A cue title is used only while the cue handler is active; having cue points alone is not
  // enough.
  const QString title = FHasCuePoints && current && current->CueHandler().Active()
                            ? NowPlayingTexts().CuePointTitleText(current->GetCurrentCueIndex())
                            : NowPlayingTexts().TitleText();
  FTitleLabel->setText(title);
  FTitleLabel->setToolTip(title);
  PublishTitle();
}

void TInternalPlayerFrame::RefreshQueuePlace()
{
  // The pattern covers a leading place such as "3/12. " with its dot and space. It is tied to the
  // start, so similar digits inside a title are not touched. It is static so that it is built only
  // once.
  static const QRegularExpression place(QStringLiteral("^\\d+/\\d+\\. "));
  const QString shown = FTitleLabel->text();
  const QString now = NowPlayingTexts().QueuePlace();
  // A title shown without a place, such as "No Track Playing", is left alone and does not gain one
  // here.
  if (now.isEmpty() || !place.match(shown).hasMatch())
    return;
  QString title = shown;
  title.replace(place, now);
  // An unchanged place ends the method before PublishTitle, which would otherwise send the title
  // event and restart the scrolling for nothing.
  if (title == shown)
    return;
  FTitleLabel->setText(title);
  FTitleLabel->setToolTip(title);
  PublishTitle();
}

void TInternalPlayerFrame::RefreshInfo()
{
  TAbstractPlayer *current = player();
  QString info = current && !current->GetFileName().isEmpty() ? NowPlayingTexts().InfoText() : QString();
  // The suffix depends on the action alone, so it also appears after an empty info text when no
  // file is loaded.
  if (FindOwnAction(QStringLiteral("EqualizerActiveAction"))->isChecked())
    info += QStringLiteral(" (EQ Active)");
  FInfoLabel->setText(info);
  FInfoLabel->setToolTip(info);
}

void TInternalPlayerFrame::ShowNoTrack()
{
  // This exact text also serves as a signal: PublishTitle compares the label with it to tell an
  // idle strip from a playing one.
  FTitleLabel->setText(QLatin1String(kNoTrackPlaying));
  FTitleLabel->setToolTip(QString());
  // Without a working audio output the strip says why nothing can be heard.
  const auto *builtIn = dynamic_cast<const TBassPlayer *>(player());
  // Other players, or none, give an empty text, which also clears the info line of the last track.
  const QString problem = builtIn ? builtIn->OutputProblem() : QString();
  FInfoLabel->setText(problem);
  FInfoLabel->setToolTip(problem);
  FTimeDisplay->SetCaption(QLatin1String(kNoTime));
  PublishTitle();
  // PublishTitle ends with Publish(false), so this call must follow it to have the last word.
  NowPlayingTexts().Publish(true);
}

// The queue ran out: the strip reads as it does before anything was played.
void TInternalPlayerFrame::PlaybackEnded()
{
  // The slider is put back to the start and then locked, as there is no longer a track to seek in.
  ShowNoTrack();
  ShowNoPicture();
  FPosSlider->SetPosition(0);
  EnableSliders(false);
}

void TInternalPlayerFrame::PublishTitle()
{
  TAbstractPlayer *current = player();
  TLumoraSession *state = session();
  const QString label = FTitleLabel->text();
  if (label != QLatin1String(kNoTrackPlaying)) {
    QString text;
    // A file whose artist and title are unknown is announced by its file name, which says more
    // than the placeholder. A stream keeps its label in any case.
    if ((current && current->IsStream()) ||
        NowPlayingTexts().ArtistTitleText() != NowPlayingTexts().UnknownArtistTitle())
      text = label;
    else
      text = current ? current->GetFileName() : QString();
    if (internalPlayerActive())
      notify(evTitlePublished, text);
    if (state)
      state->SetScrollTitle(QStringLiteral(" *** ") + text);
    // The hint joins the two tooltips, title first, so callers that change the labels must keep
    // the tooltips up to date as well.
    qApp->setProperty("applicationHint", FTitleLabel->toolTip() + QLatin1Char('\r') + FInfoLabel->toolTip());
  } else {
    const QString hint = QStringLiteral("Lumora Music Manager 2007 - ") + QLatin1String(kNoTrackPlaying);
    qApp->setProperty("applicationHint", hint);
    if (internalPlayerActive())
      notify(evTitlePublished, label);
    if (state)
      state->SetScrollTitle(QStringLiteral(" *** ") + hint);
  }
  // A new text starts scrolling from its beginning and not from where the old one had got to.
  if (state)
    state->SetTitleScrollPos(0);
  // The desktop's now-playing text: title, artist and album of the playing track.
  NowPlayingTexts().Publish(false);
}

void TInternalPlayerFrame::sendLyricsRequest()
{
  // A request needs the bridge, the internal player and the lyrics option in the session; if one
  // is missing, nothing is sent.
  if (!FLyrics || !internalPlayerActive() || !session() || !session()->BASSUseEvilLyrics())
    return;
  FLyrics->FindLyrics(NowPlayingTexts().Artist(), NowPlayingTexts().Title());
}

QString TInternalPlayerFrame::NowPlayingInformation() const
{
  const QString crlf = QStringLiteral("\r\n");
  QString text = QStringLiteral("*** Lumora Music Manager 2007 now Playing ***") + crlf;
  TAbstractPlayer *current = player();
  if (!current || current->GetFileName().isEmpty())
    return text + QStringLiteral("No file playing");
  const auto positionAndVolume = [this] {
    // The slider position is divided by 2.56 to get percent: 256 gives 100 and 128 gives 50.
    const QString volume = Format(QStringLiteral("%d%%"), {roundedPercent(FVolSlider->Position() / 2.56)});
    return Format(QStringLiteral("Position: %s, Volume: %s"), {FTimeDisplay->Caption(), volume});
  };
  const auto ratingLine = [this, &crlf] {
    // The control counts half stars, so 7 is written as 3.5 stars. An unrated track adds no line
    // at all.
    const int rating = FRating->Rating();
    return rating > 0 ? crlf + Format(QStringLiteral("My rating: %.1f stars"), {rating / 2.0}) : QString();
  };
  const QString info = NowPlayingTexts().InfoText();
  if (FHasCuePoints && current->CueHandler().Active())
    return text + NowPlayingTexts().CuePointTitleText(current->GetCurrentCueIndex()) + crlf + info + crlf +
           positionAndVolume() + ratingLine();
  // For a stream the text ends after title and info; position, volume and rating are left out.
  if (current->IsStream())
    return text + NowPlayingTexts().TitleText() + crlf + info + crlf;
  text += NowPlayingTexts().TitleText() + crlf + info + crlf + positionAndVolume();
  const double gain = NowPlayingTexts().Values().GainFactor;
  // A factor of 1.0 leaves the volume unchanged and is not mentioned. 1.25 adds "25% volume gain"
  // and 0.8 gives -20%.
  if (gain != 1.0)
    text += Format(QStringLiteral(". %.4g%% volume gain."), {(gain - 1.0) * 100.0});
  return text + ratingLine();
}

void TInternalPlayerFrame::CopyNowPlayingInformation()
{
  QGuiApplication::clipboard()->setText(NowPlayingInformation());
}
