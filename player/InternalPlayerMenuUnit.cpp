/*
 * Builds the player strip's popup menu once and refills its changing parts as the popup opens:
 * playlists, enabled tag commands, check marks, and genres until a first successful read. A chosen
 * value goes out through the frame's service hooks or straight to the current player, and an unset
 * hook makes the entry do nothing. The menus live in the frame's own fields, so the strip's other
 * parts can reach them. Option commands read the already toggled check state of a frame action,
 * store it in the settings, then bring the button, player or session in line with it.
 */
#include "player/InternalPlayerMenuUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "player/InternalPlayerSkinUnit.h"

#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "player/base/AbstractPlayerUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/NowPlayingTextsUnit.h"
#include "plugins/ThumbnailHintImageUnit.h"
#include "ui/controls/VXAGraphicPanelUnit.h"
#include "ui/controls/VXAGraphicSlider.h"
#include "ui/controls/VXABitmapButtonUnit.h"
#include "ui/controls/VXARatingControlUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QToolTip>

#include <cmath>
#include <stdexcept>

#include "player/InternalPlayerFrameTables.h"

using namespace internalplayerframe;

// The frame's own actions must exist before this runs, because they are looked up by name and
// added here. The skin may be created later: it is reached when a theme is picked, not during
// construction. The handlers capture this object but are bound to the frame, so it has to stay in
// place as long as the frame can emit signals.
TInternalPlayerMenu::TInternalPlayerMenu(TInternalPlayerFrame &Frame) : FFrame(Frame)
{
  FFrame.FPopupMenu = new QMenu(&FFrame);
  FFrame.FPopupMenu->setObjectName(QStringLiteral("HUETBXPopupMenu"));
  QAction *title = FFrame.FPopupMenu->addAction(QStringLiteral("Internal Player"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  // Disabled, the bold entry serves as a heading that can't be chosen.
  title->setEnabled(false);

  QMenu *tools = FFrame.FPopupMenu->addMenu(QStringLiteral("Tools"));
  tools->setObjectName(QStringLiteral("ToolsTBXSubmenuItem"));
  tools->addAction(FFrame.FindOwnAction(QStringLiteral("EditFileTEAction")));
  tools->addAction(FFrame.FindOwnAction(QStringLiteral("EditFileTEsmAction")));
  tools->addSeparator();
  // The values of the playing track; setting them is the track edits' part.
  const auto valueMenu = [tools](const char *Name, const char *Caption) {
    QMenu *menu = tools->addMenu(QLatin1String(Caption));
    menu->setObjectName(QLatin1String(Name));
    return menu;
  };
  FRatingMenu = valueMenu("RatingTBXSubmenuItem", "Set Rating");
  // The value is copied into each handler, as the loop's entry reference is gone by the time an
  // item is clicked. Ratings go through SetRating() for its range and file checks, while quality
  // and popularity below go directly to their services.
  for (const TValueEntry &entry : kRatings) {
    QAction *item = FRatingMenu->addAction(QLatin1String(entry.Caption));
    item->setCheckable(true);
    item->setData(entry.Value);
    QObject::connect(item, &QAction::triggered, &FFrame, [this, value = entry.Value] { SetRating(value); });
  }
  FGenreMenu = valueMenu("GenreTBXSubmenuItem", "Set Genre");
  BuildGenreMenu();
  FQualityMenu = valueMenu("QualityTBXSubmenuItem", "Set Quality");
  for (const TValueEntry &entry : kQualities) {
    QAction *item = FQualityMenu->addAction(QLatin1String(entry.Caption));
    item->setCheckable(true);
    item->setData(entry.Value);
    QObject::connect(item, &QAction::triggered, &FFrame, [this, value = entry.Value] {
      if (FFrame.FServices.SetQuality)
        FFrame.FServices.SetQuality(value);
    });
  }
  FPopularityMenu = valueMenu("PopularityTBXSubmenuItem", "Set Popularity");
  for (const TValueEntry &entry : kPopularities) {
    QAction *item = FPopularityMenu->addAction(QLatin1String(entry.Caption));
    item->setCheckable(true);
    item->setData(entry.Value);
    QObject::connect(item, &QAction::triggered, &FFrame, [this, value = entry.Value] {
      if (FFrame.FServices.SetPopularity)
        FFrame.FServices.SetPopularity(value);
    });
  }
  tools->addSeparator();
  tools->addAction(FFrame.FindOwnAction(QStringLiteral("CopyNowPlayingInformationAction")));

  // Qt reads a single ampersand in a menu caption as a shortcut marker; the doubled one is
  // displayed as one.
  QMenu *playlists = FFrame.FPopupMenu->addMenu(QStringLiteral("Playlists && Smart Playlists"));
  playlists->setObjectName(QStringLiteral("PlaylistsTBXSubmenuItem"));
  FAddToPlaylistMenu = playlists->addMenu(QStringLiteral("Add to Playlist"));
  FAddToPlaylistMenu->setObjectName(QStringLiteral("AddToPlaylistTBXSubmenuItem"));
  FPlayPlaylistMenu = playlists->addMenu(QStringLiteral("Play Playlist"));
  FPlayPlaylistMenu->setObjectName(QStringLiteral("PlayPlaylistTBXSubmenuItem"));
  FPlaySmartPlaylistMenu = playlists->addMenu(QStringLiteral("Play Smart Playlist"));
  FPlaySmartPlaylistMenu->setObjectName(QStringLiteral("PlaySmartPlaylistTBXSubmenuItem"));

  QMenu *options = FFrame.FPopupMenu->addMenu(QStringLiteral("Options"));
  options->setObjectName(QStringLiteral("OptionsTBXSubmenuItem"));
  FFrame.FColorThemesMenu = options->addMenu(QStringLiteral("Color Themes"));
  FFrame.FColorThemesMenu->setObjectName(QStringLiteral("ColorThemesTBXSubmenuItem"));
  // An action group is exclusive by default, so checking one theme unchecks the one before it.
  FFrame.FThemeGroup = new QActionGroup(&FFrame);
  // The tag is the theme's index in kThemes and is used three ways: in the object name (tag 3
  // gives "Theme3Item"), as the item's data, and as the number passed to the skin. Reordering the
  // table therefore changes what a theme number means.
  for (int tag = 0; tag < int(std::size(kThemes)); ++tag) {
    QAction *item = FFrame.FColorThemesMenu->addAction(QLatin1String(kThemes[tag].Caption));
    item->setObjectName(QStringLiteral("Theme%1Item").arg(tag));
    item->setCheckable(true);
    item->setData(tag);
    FFrame.FThemeGroup->addAction(item);
    QObject::connect(item, &QAction::triggered, &FFrame, [this, tag] { FFrame.FSkin->SetColorTheme(tag); });
  }
  FEqualizerMenu = options->addMenu(QStringLiteral("Equalizer"));
  FEqualizerMenu->setObjectName(QStringLiteral("EqualizerTBXSubmenuItem"));
  FEqualizerMenu->addAction(FFrame.FindOwnAction(QStringLiteral("EqualizerAction")));
  FEqualizerMenu->addAction(FFrame.FindOwnAction(QStringLiteral("EqualizerActiveAction")));
  QMenu *lastFm = options->addMenu(QStringLiteral("Last.fm/Audioscrobbler"));
  lastFm->setObjectName(QStringLiteral("LastFmTBXSubmenuItem"));
  lastFm->addAction(FFrame.FindOwnAction(QStringLiteral("LastFMActiveAction")));
  lastFm->addAction(FFrame.FindOwnAction(QStringLiteral("ViewLastFMProfileAction")));
  options->addAction(FFrame.FindOwnAction(QStringLiteral("ToggleEvilLyricsAction")));
  options->addAction(FFrame.FindOwnAction(QStringLiteral("ToggleCrossfadeAction")));
  // This action belongs to the main window's action list, not to the strip, so the hook may be
  // unset or return null; the entry is then left out.
  if (QAction *autoEnqueue =
          FFrame.FServices.Action ? FFrame.FServices.Action(QStringLiteral("ConfigureAutoEnqueueAction")) : nullptr)
    options->addAction(autoEnqueue);

  QMenu *visualization = FFrame.FPopupMenu->addMenu(QStringLiteral("Visualization Plugins"));
  visualization->addAction(FFrame.FindOwnAction(QStringLiteral("StartVisAction")));
  visualization->addAction(FFrame.FindOwnAction(QStringLiteral("StopVisAction")));
  // A submenu's entry in its parent is its menuAction(), so that is what has to be hidden.
  visualization->menuAction()->setVisible(false);
  FFrame.FPopupMenu->addSeparator();
  FFrame.FPopupMenu->addAction(FFrame.FindOwnAction(QStringLiteral("PlayerModeAction")));
  FFrame.FPopupMenu->addAction(FFrame.FindOwnAction(QStringLiteral("StandardModeAction")));
  FFrame.FAlwaysOnTopItem = FFrame.FPopupMenu->addAction(QStringLiteral("Always on Top"));
  FFrame.FAlwaysOnTopItem->setObjectName(QStringLiteral("AlwaysOnTopTBXItem"));
  FFrame.FAlwaysOnTopItem->setCheckable(true);
  FFrame.FAlwaysOnTopItem->setVisible(false);
  QObject::connect(FFrame.FAlwaysOnTopItem, &QAction::triggered, &FFrame, [this](bool Checked) {
    if (FFrame.FServices.SetStayOnTop)
      FFrame.FServices.SetStayOnTop(Checked);
  });
  QObject::connect(FFrame.FPopupMenu, &QMenu::aboutToShow, &FFrame, [this] { popupAboutToShow(); });
  // Qt emits customContextMenuRequested only under this policy. The signal's position is relative
  // to the frame, while popup() expects screen coordinates, hence the mapping.
  FFrame.setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(&FFrame, &QWidget::customContextMenuRequested, &FFrame,
                   [this](const QPoint &At) { FFrame.FPopupMenu->popup(FFrame.mapToGlobal(At)); });
}

// Runs just before the popup appears, so what it shows matches the track playing at that moment.
void TInternalPlayerMenu::popupAboutToShow()
{
  // The three menus are emptied here because the hook adds to them; without the clearing, entries
  // would pile up with each opening. With no hook they are left as they are.
  if (FFrame.FServices.FillPlaylistMenus) {
    FAddToPlaylistMenu->clear();
    FPlayPlaylistMenu->clear();
    FPlaySmartPlaylistMenu->clear();
    FFrame.FServices.FillPlaylistMenus(FAddToPlaylistMenu, FPlayPlaylistMenu, FPlaySmartPlaylistMenu);
  }
  TAbstractPlayer *current = FFrame.player();
  const bool hasFile = current && !current->GetFileName().isEmpty();
  FFrame.FindOwnAction(QStringLiteral("EditFileTEAction"))->setEnabled(hasFile);
  FFrame.FindOwnAction(QStringLiteral("EditFileTEsmAction"))->setEnabled(hasFile);
  // The strip is made before the collection opens: its genres are read on the first look.
  if (!FGenresRead)
    BuildGenreMenu();
  checkValueMenus();
}

// Clicking a checkable item toggles its mark even if the service then refuses the value. Setting
// the marks again from the track's values at the next opening corrects that.
void TInternalPlayerMenu::checkValueMenus()
{
  const TNowPlayingValues values = NowPlayingTexts().Values();
  const auto check = [](QMenu *Menu, int Value) {
    for (QAction *item : Menu->actions())
      item->setChecked(item->data().toInt() == Value);
  };
  // Ratings are matched by number against the item's data and come from the stars. Quality and
  // popularity below are matched by caption, since the now-playing values supply them as text; an
  // empty caption leaves all items unchecked.
  check(FRatingMenu, FFrame.FRating->Rating());
  const auto checkCaption = [](QMenu *Menu, const QString &Caption) {
    for (QAction *item : Menu->actions())
      item->setChecked(!Caption.isEmpty() && item->text() == Caption);
  };
  checkCaption(FQualityMenu, values.QualityCaption);
  checkCaption(FPopularityMenu, values.PopularityCaption);
  CheckGenreItems(values.Genre);
}

namespace internal_player_frame_genres {
// Doubles ampersands so that Qt shows them instead of taking them as shortcut markers: "R&B"
// becomes "R&&B". It works on a copy, as QString::replace() changes the string in place.
QString menuCaption(const QString &Name) { return QString(Name).replace('&', QStringLiteral("&&")); }
} // namespace internal_player_frame_genres

// Rebuilds the whole genre menu, from the constructor, from the popup while no genres have been
// read, and from "Refresh". The fixed commands are added again each time because clear() removes
// them too.
void TInternalPlayerMenu::BuildGenreMenu()
{
  using internal_player_frame_genres::menuCaption;
  FGenreMenu->clear();
  TGenreMenuRows genres;
  FGenresRead = false;
  if (FFrame.FServices.GenreRows) {
    try {
      genres = FFrame.FServices.GenreRows();
      // An empty result counts as not read, as does an exception, which skips this line. The next
      // opening of the popup then tries again.
      FGenresRead = !genres.Rows.isEmpty() || !genres.Uncategorized.isEmpty();
    } catch (const std::exception &error) {
      LogMessage(QStringLiteral("The genre list could not be read: %1").arg(QString::fromUtf8(error.what())), llError);
    }
  }
  // The handler keeps the genre as it was read, not the caption with doubled ampersands. A blank
  // genre is dropped, because an empty string passed to SetGenre means clearing the genre.
  const auto addGenre = [this](QMenu *Menu, const QString &Genre) {
    QAction *item = Menu->addAction(menuCaption(Genre));
    item->setCheckable(true);
    QObject::connect(item, &QAction::triggered, &FFrame, [this, Genre] {
      if (FFrame.FServices.SetGenre && !Genre.trimmed().isEmpty())
        FFrame.FServices.SetGenre(Genre.trimmed());
    });
  };
  QMenu *category = nullptr;
  QMenu *style = nullptr;
  QString lastCategory;
  QString lastStyle;
  // Groups by comparing each row with the one before, so rows of one category and style must be
  // adjacent. Rows Rock/Indie/A, Rock/Indie/B, Rock/Punk/C give one Rock menu with Indie (A, B)
  // and Punk (C); a Rock row coming after a Jazz row would open a second Rock menu.
  for (const TGenreMenuRows::TRow &row : genres.Rows) {
    const bool newCategory = !category || row.Category != lastCategory;
    if (newCategory) {
      category = FGenreMenu->addMenu(menuCaption(row.Category));
      lastCategory = row.Category;
    }
    // A new category forces a new style menu even when the style name repeats; otherwise the genre
    // would land under the previous category.
    if (newCategory || !style || row.Style != lastStyle) {
      style = category->addMenu(menuCaption(row.Style));
      lastStyle = row.Style;
    }
    addGenre(style, row.Genre);
  }
  QMenu *loose = FGenreMenu->addMenu(QStringLiteral("Uncategorized"));
  for (const QString &genre : genres.Uncategorized)
    addGenre(loose, genre);
  FGenreMenu->addSeparator();
  QAction *clear = FGenreMenu->addAction(QStringLiteral("Clear Genre"));
  clear->setObjectName(QStringLiteral("ClearGenreAction"));
  QObject::connect(clear, &QAction::triggered, &FFrame, [this] {
    if (FFrame.FServices.SetGenre)
      FFrame.FServices.SetGenre(QString());
  });
  FGenreMenu->addSeparator();
  QAction *refresh = FGenreMenu->addAction(QStringLiteral("Refresh"));
  refresh->setObjectName(QStringLiteral("RefreshGenreListAction"));
  // Queued, because the rebuild clears the menu and so deletes this very action; the call has to
  // wait until its triggered signal has finished.
  QObject::connect(
      refresh, &QAction::triggered, &FFrame, [this] { BuildGenreMenu(); }, Qt::QueuedConnection);
}

void TInternalPlayerMenu::CheckGenreItems(const QString &Genre)
{
  for (QAction *item : FGenreMenu->actions()) {
    // The entries with object names are the commands "Clear Genre" and "Refresh", which must not
    // become checkable.
    if (item->isSeparator() || !item->objectName().isEmpty())
      continue;
    // Undoes the doubling made for the caption, so "R&&B" compares as "R&B". Lower-casing both
    // sides makes the match ignore case.
    const QString caption = item->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    item->setCheckable(true);
    item->setChecked(!Genre.isEmpty() && QString::localeAwareCompare(caption.toLower(), Genre.toLower()) == 0);
  }
}

// ============================================================================ subtracks

void TInternalPlayerMenu::BuildSubtracksMenu(int CheckedIndex)
{
  // Cleared before the player is checked, so without a player the menu ends up empty rather than
  // showing the previous track's entries.
  FFrame.FSubtracksMenu->clear();
  TAbstractPlayer *current = FFrame.player();
  if (!current)
    return;
  const TCUEPointsHandler &cue = current->CueHandler();
  for (int i = 0; i < cue.GetCount(); ++i) {
    QString caption = cue.GetDisplayTitle(i).replace('&', QStringLiteral("&&"));
    if (FFrame.FHasCuePoints)
      caption = Format(QStringLiteral("%s [%s]"), {caption, cue.GetLengthText(i)});
    QAction *item = FFrame.FSubtracksMenu->addAction(caption);
    item->setToolTip(cue.GetLengthText(i));
    // The tag is the index of the entry before this one, as a subtrack is started from the end of
    // its predecessor. The entry at index 2 carries tag 1; the first carries -1.
    item->setData(i - 1);
    item->setProperty("ratingImage", TVXAClassHelper::ByteToRatingValue(cue.GetRating(i)));
    item->setCheckable(true);
    // CheckedIndex counts menu entries from 0, unlike the tag; a value outside the list, such as
    // -1, checks none.
    item->setChecked(i == CheckedIndex);
    if (FFrame.FHasCuePoints)
      QObject::connect(item, &QAction::triggered, &FFrame, [this, tag = i - 1] { SubtrackItemClick(tag); });
  }
}

// Tag is the entry's index less one, so GetEnd() is asked for the end of the preceding subtrack.
void TInternalPlayerMenu::SubtrackItemClick(int Tag)
{
  TAbstractPlayer *current = FFrame.player();
  if (!current)
    return;
  int seconds = current->CueHandler().GetEnd(Tag);
  // One second is added to get past the preceding subtrack's end: an end of 185 seeks to 186. Zero
  // stays 0 and a negative end is raised to 0, so both seek to the start of the file.
  if (seconds > 0)
    seconds += 1;
  current->SetPosition(qMax(0, seconds));
  BuildSubtracksMenu(current->GetCurrentCueIndex());
}

// ============================================================================ options

void TInternalPlayerMenu::equalizerActiveExecute()
{
  QAction *action = FFrame.FindOwnAction(QStringLiteral("EqualizerActiveAction"));
  const bool on = action->isChecked();
  if (TRegLumora *store = settings())
    store->SetEqualizer(on);
  FFrame.FEqualizerButton->SetToggled(on);
  // The cast yields null both for another kind of player and for no player at all, so this one
  // test covers the two cases.
  if (auto *builtIn = dynamic_cast<TBassPlayer *>(FFrame.player())) {
    builtIn->SetEqualizerEnabled(on);
    if (on)
      builtIn->ApplyEqualizer();
    else
      builtIn->DisableEqualizer();
  }
  FFrame.RefreshInfo();
}

void TInternalPlayerMenu::toggleCrossfadeExecute()
{
  const bool on = FFrame.FindOwnAction(QStringLiteral("ToggleCrossfadeAction"))->isChecked();
  if (TRegLumora *store = settings())
    store->SetBASSUseCrossfader(on);
  FFrame.FCrossfadeButton->SetToggled(on);
  if (auto *builtIn = dynamic_cast<TBassPlayer *>(FFrame.player()))
    builtIn->UseCrossfader = on;
}

void TInternalPlayerMenu::toggleLyricsExecute()
{
  const bool on = FFrame.FindOwnAction(QStringLiteral("ToggleEvilLyricsAction"))->isChecked();
  if (TRegLumora *store = settings())
    store->SetBASSUseEvilLyrics(on);
  if (session())
    session()->SetBASSUseEvilLyrics(on);
}

// The session has to take the new state before UpdateLastFMState() runs, because that reads it
// back from the session. With no session, the mark and the button go back to off.
void TInternalPlayerMenu::lastFMActiveExecute()
{
  const bool on = FFrame.FindOwnAction(QStringLiteral("LastFMActiveAction"))->isChecked();
  if (TRegLumora *store = settings())
    store->SetUseLastFM(on);
  if (session())
    session()->SetLastFMActive(on);
  UpdateLastFMState(on);
}

// The argument is not used: the state shown is the session's own. Setting the check mark from here
// doesn't run the command again, since setChecked() does not emit triggered().
void TInternalPlayerMenu::UpdateLastFMState(bool Active)
{
  Q_UNUSED(Active);
  const bool on = session() && session()->LastFMActive();
  QAction *action = FFrame.FindOwnAction(QStringLiteral("LastFMActiveAction"));
  action->setVisible(internalPlayerActive());
  action->setChecked(on);
  FFrame.FLastFmButton->SetToggled(on);
  FFrame.FindOwnAction(QStringLiteral("ViewLastFMProfileAction"))->setVisible(on);
}

void TInternalPlayerMenu::showLastFmHint()
{
  // While the submission is on, the hint is its status, renewed every second.
  QString hint = miscText(msLastFmHint, "Last.fm/Audioscrobbler");
  if (FFrame.FLastFmButton->Toggled() && FFrame.FServices.LastFMStatusText) {
    hint = FFrame.FServices.LastFMStatusText().trimmed();
    FFrame.FLastFmHintTimer->start();
  }
  // The stored tooltip serves later hovering, while showText() replaces the one on screen at once.
  // An empty status text hides it, as Qt closes the tooltip for an empty string.
  FFrame.FLastFmButton->setToolTip(hint);
  QToolTip::showText(QCursor::pos(), hint, FFrame.FLastFmButton);
}

void TInternalPlayerMenu::viewLastFMProfile()
{
  TRegLumora *store = settings();
  if (!store)
    return;
  const QString user = TVXAClassHelper::URLEncode(store->GetLastFMUsername(), false);
  QString base = LastFMProfileBaseURL();
  // Trailing slashes are removed so that the path added below is joined by exactly one, whether or
  // not the base ends with a slash.
  while (base.endsWith('/'))
    base.chop(1);
  TL2Global::ShellOpen(base + Format(QStringLiteral("/user/%s/"), {user}));
}

// The cross-fade button follows the equalizer's availability; the menu entry is hidden, but the
// two buttons are merely disabled.
void TInternalPlayerMenu::SetEqualizerAvailable(bool Value)
{
  FEqualizerMenu->menuAction()->setVisible(Value);
  FFrame.FEqualizerButton->setEnabled(Value);
  FFrame.FCrossfadeButton->setEnabled(Value);
}

// The picture and the button replace each other: one is shown exactly when the other is hidden.
void TInternalPlayerMenu::SetCrossfadeActive(bool Value)
{
  FFrame.FXFadeActiveImage->setVisible(Value);
  FFrame.FCrossfadeButton->setVisible(!Value);
}

// ============================================================================ rating and tools

void TInternalPlayerMenu::SetRating(int Rating)
{
  TAbstractPlayer *current = FFrame.player();
  if (!current || !QFileInfo(current->GetFileName()).isFile())
    return;
  FPresetRating = true;
  FPresetRatingValue = qBound(0, Rating, 10);
  ratingClick();
  FPresetRating = false;
}

void TInternalPlayerMenu::ratingClick()
{
  // The stars show what the track has: a new rating shows once something stores it.
  if (!FFrame.FServices.RateTrack)
    return;
  // Without a preset, the rating is the one the star control is tracking, not the one it currently
  // shows.
  const int rating = FPresetRating ? FPresetRatingValue : FFrame.FRating->TrackedRating();
  if (FFrame.FServices.RateTrack(rating))
    FFrame.FRating->SetRating(quint8(rating));
}

void TInternalPlayerMenu::editFile(bool Spreadsheet)
{
  TAbstractPlayer *current = FFrame.player();
  const QString file = current ? current->GetFileName() : QString();
  if (file.isEmpty())
    return;
  // A detail id of -1 means that the now-playing values have none; the file name is then looked up
  // instead. If that also gives -1, no editor opens.
  int id = NowPlayingTexts().Values().DetailId;
  if (id == -1 && FFrame.FServices.DetailIdByFileName)
    id = FFrame.FServices.DetailIdByFileName(file);
  if (id != -1 && FFrame.FServices.EditTags)
    FFrame.FServices.EditTags(file, id, Spreadsheet);
}
