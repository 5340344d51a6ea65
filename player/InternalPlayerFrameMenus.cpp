// The player strip's popup menu: its commands, the rating, popularity, quality and genre menus that
// follow the playing track, and the menu of a cue sheet's subtracks.

#include "player/InternalPlayerFrameUnit.h"

#include "core/text/FormatUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "player/AbstractPlayerUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/NowPlayingTextsUnit.h"
#include "plugins/ThumbnailHintImageUnit.h"
#include "ui/controls/VXAGraphicPanelUnit.h"
#include "ui/controls/VXAGraphicSlider.h"
#include "ui/controls/VXARatingControlUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <cmath>
#include <stdexcept>

#include "player/InternalPlayerFrameTables.h"

using namespace internalplayerframe;

// Builds the menu's fixed frame; what depends on the playing track or the collection is brought up
// to date by popupAboutToShow at each opening. The FServices callbacks that set values are tested
// inside the lambdas, at the click, so an unset one makes its entry do nothing.
void TInternalPlayerFrame::buildPopupMenu()
{
  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName(QStringLiteral("HUETBXPopupMenu"));
  QAction *title = FPopupMenu->addAction(QStringLiteral("Internal Player"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setEnabled(false);

  QMenu *tools = FPopupMenu->addMenu(QStringLiteral("Tools"));
  tools->setObjectName(QStringLiteral("ToolsTBXSubmenuItem"));
  tools->addAction(FindOwnAction(QStringLiteral("EditFileTEAction")));
  tools->addAction(FindOwnAction(QStringLiteral("EditFileTEsmAction")));
  tools->addSeparator();
  // The values of the playing track; setting them is the track edits' part.
  const auto valueMenu = [tools](const char *Name, const char *Caption) {
    QMenu *menu = tools->addMenu(QLatin1String(Caption));
    menu->setObjectName(QLatin1String(Name));
    return menu;
  };
  FRatingMenu = valueMenu("RatingTBXSubmenuItem", "Set Rating");
  for (const TValueEntry &entry : kRatings) {
    QAction *item = FRatingMenu->addAction(QLatin1String(entry.Caption));
    // Each entry toggles by itself, without an exclusive group; checkValueMenus sets the checks
    // afresh when the popup opens, by comparing the data stored here with the track's rating.
    item->setCheckable(true);
    item->setData(entry.Value);
    connect(item, &QAction::triggered, this, [this, value = entry.Value] { SetRating(value); });
  }
  FGenreMenu = valueMenu("GenreTBXSubmenuItem", "Set Genre");
  BuildGenreMenu();
  FQualityMenu = valueMenu("QualityTBXSubmenuItem", "Set Quality");
  for (const TValueEntry &entry : kQualities) {
    // Matched later by caption and not by the stored value, so the table's captions have to equal
    // the texts NowPlayingTexts() supplies.
    QAction *item = FQualityMenu->addAction(QLatin1String(entry.Caption));
    item->setCheckable(true);
    item->setData(entry.Value);
    connect(item, &QAction::triggered, this, [this, value = entry.Value] {
      if (FServices.SetQuality)
        FServices.SetQuality(value);
    });
  }
  FPopularityMenu = valueMenu("PopularityTBXSubmenuItem", "Set Popularity");
  for (const TValueEntry &entry : kPopularities) {
    QAction *item = FPopularityMenu->addAction(QLatin1String(entry.Caption));
    item->setCheckable(true);
    item->setData(entry.Value);
    connect(item, &QAction::triggered, this, [this, value = entry.Value] {
      if (FServices.SetPopularity)
        FServices.SetPopularity(value);
    });
  }
  tools->addSeparator();
  tools->addAction(FindOwnAction(QStringLiteral("CopyNowPlayingInformationAction")));

  QMenu *playlists = FPopupMenu->addMenu(QStringLiteral("Playlists && Smart Playlists"));
  playlists->setObjectName(QStringLiteral("PlaylistsTBXSubmenuItem"));
  FAddToPlaylistMenu = playlists->addMenu(QStringLiteral("Add to Playlist"));
  FAddToPlaylistMenu->setObjectName(QStringLiteral("AddToPlaylistTBXSubmenuItem"));
  FPlayPlaylistMenu = playlists->addMenu(QStringLiteral("Play Playlist"));
  FPlayPlaylistMenu->setObjectName(QStringLiteral("PlayPlaylistTBXSubmenuItem"));
  FPlaySmartPlaylistMenu = playlists->addMenu(QStringLiteral("Play Smart Playlist"));
  FPlaySmartPlaylistMenu->setObjectName(QStringLiteral("PlaySmartPlaylistTBXSubmenuItem"));

  QMenu *options = FPopupMenu->addMenu(QStringLiteral("Options"));
  options->setObjectName(QStringLiteral("OptionsTBXSubmenuItem"));
  FColorThemesMenu = options->addMenu(QStringLiteral("Color Themes"));
  FColorThemesMenu->setObjectName(QStringLiteral("ColorThemesTBXSubmenuItem"));
  FThemeGroup = new QActionGroup(this);
  for (int tag = 0; tag < int(std::size(kThemes)); ++tag) {
    QAction *item = FColorThemesMenu->addAction(QLatin1String(kThemes[tag].Caption));
    item->setObjectName(QStringLiteral("Theme%1Item").arg(tag));
    item->setCheckable(true);
    item->setData(tag);
    FThemeGroup->addAction(item);
    connect(item, &QAction::triggered, this, [this, tag] { SetColorTheme(tag); });
  }
  FEqualizerMenu = options->addMenu(QStringLiteral("Equalizer"));
  FEqualizerMenu->setObjectName(QStringLiteral("EqualizerTBXSubmenuItem"));
  FEqualizerMenu->addAction(FindOwnAction(QStringLiteral("EqualizerAction")));
  FEqualizerMenu->addAction(FindOwnAction(QStringLiteral("EqualizerActiveAction")));
  QMenu *lastFm = options->addMenu(QStringLiteral("Last.fm/Audioscrobbler"));
  lastFm->setObjectName(QStringLiteral("LastFmTBXSubmenuItem"));
  lastFm->addAction(FindOwnAction(QStringLiteral("LastFMActiveAction")));
  lastFm->addAction(FindOwnAction(QStringLiteral("ViewLastFMProfileAction")));
  options->addAction(FindOwnAction(QStringLiteral("ToggleEvilLyricsAction")));
  options->addAction(FindOwnAction(QStringLiteral("ToggleCrossfadeAction")));
  // Asked for while building, unlike the click callbacks: the entry is left out when the service
  // is unset or returns null at this moment.
  if (QAction *autoEnqueue =
          FServices.Action ? FServices.Action(QStringLiteral("ConfigureAutoEnqueueAction")) : nullptr)
    options->addAction(autoEnqueue);

  QMenu *visualization = FPopupMenu->addMenu(QStringLiteral("Visualization Plugins"));
  visualization->addAction(FindOwnAction(QStringLiteral("StartVisAction")));
  visualization->addAction(FindOwnAction(QStringLiteral("StopVisAction")));
  visualization->menuAction()->setVisible(false);
  FPopupMenu->addSeparator();
  FPopupMenu->addAction(FindOwnAction(QStringLiteral("PlayerModeAction")));
  FPopupMenu->addAction(FindOwnAction(QStringLiteral("StandardModeAction")));
  FAlwaysOnTopItem = FPopupMenu->addAction(QStringLiteral("Always on Top"));
  FAlwaysOnTopItem->setObjectName(QStringLiteral("AlwaysOnTopTBXItem"));
  FAlwaysOnTopItem->setCheckable(true);
  FAlwaysOnTopItem->setVisible(false);
  // triggered comes from a user's click and not from setChecked(), so showing the current state in
  // the item does not call the service back.
  connect(FAlwaysOnTopItem, &QAction::triggered, this, [this](bool Checked) {
    if (FServices.SetStayOnTop)
      FServices.SetStayOnTop(Checked);
  });
  connect(FPopupMenu, &QMenu::aboutToShow, this, &TInternalPlayerFrame::popupAboutToShow);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &At) { FPopupMenu->popup(mapToGlobal(At)); });
}

void TInternalPlayerFrame::popupAboutToShow()
{
  // Emptied first, or each opening would append the playlists again. Without the callback the
  // menus are left alone.
  if (FServices.FillPlaylistMenus) {
    FAddToPlaylistMenu->clear();
    FPlayPlaylistMenu->clear();
    FPlaySmartPlaylistMenu->clear();
    FServices.FillPlaylistMenus(FAddToPlaylistMenu, FPlayPlaylistMenu, FPlaySmartPlaylistMenu);
  }
  TAbstractPlayer *current = player();
  // No player and a player without a file name count alike: both EditFile actions are then
  // disabled.
  const bool hasFile = current && !current->GetFileName().isEmpty();
  FindOwnAction(QStringLiteral("EditFileTEAction"))->setEnabled(hasFile);
  FindOwnAction(QStringLiteral("EditFileTEsmAction"))->setEnabled(hasFile);
  // The strip is made before the collection opens: its genres are read on the first look.
  if (!FGenresRead)
    BuildGenreMenu();
  checkValueMenus();
}

// The rating is matched by number, taken from the rating control; quality and popularity are
// matched by caption and the genre by name, taken from the now-playing texts.
void TInternalPlayerFrame::checkValueMenus()
{
  const TNowPlayingValues values = NowPlayingTexts().Values();
  const auto check = [](QMenu *Menu, int Value) {
    for (QAction *item : Menu->actions())
      item->setChecked(item->data().toInt() == Value);
  };
  check(FRatingMenu, FRating->Rating());
  const auto checkCaption = [](QMenu *Menu, const QString &Caption) {
    for (QAction *item : Menu->actions())
      item->setChecked(!Caption.isEmpty() && item->text() == Caption);
  };
  checkCaption(FQualityMenu, values.QualityCaption);
  checkCaption(FPopularityMenu, values.PopularityCaption);
  CheckGenreItems(values.Genre);
}

namespace internal_player_frame_genres {
// A single & in an action's text marks the shortcut letter and is not shown, so "R&B" has to be
// written "R&&B". CheckGenreItems undoes this before comparing.
QString menuCaption(const QString &Name) { return QString(Name).replace('&', QStringLiteral("&&")); }
} // namespace internal_player_frame_genres

// Rebuilds the genre menu from the service's rows: a submenu per category, one per style inside
// it, then the uncategorized genres and the two commands. The commands are added even when nothing
// could be read, so Refresh remains available.
void TInternalPlayerFrame::BuildGenreMenu()
{
  using internal_player_frame_genres::menuCaption;
  FGenreMenu->clear();
  TGenreMenuRows genres;
  // Becomes true only when at least one genre came back, so an empty or failed read is repeated at
  // the next opening of the popup.
  FGenresRead = false;
  if (FServices.GenreRows) {
    // This method also runs as a slot, and Qt does not support exceptions passing through signal
    // delivery; a failure is logged and the menu is built without genres.
    try {
      genres = FServices.GenreRows();
      FGenresRead = !genres.Rows.isEmpty() || !genres.Uncategorized.isEmpty();
    } catch (const std::exception &error) {
      LogMessage(QStringLiteral("The genre list could not be read: %1").arg(QString::fromUtf8(error.what())), llError);
    }
  }
  const auto addGenre = [this](QMenu *Menu, const QString &Genre) {
    QAction *item = Menu->addAction(menuCaption(Genre));
    item->setCheckable(true);
    // Keeps the name as read, not the caption with its doubled &. A blank name is not passed on,
    // because an empty genre is what Clear Genre sends.
    connect(item, &QAction::triggered, this, [this, Genre] {
      if (FServices.SetGenre && !Genre.trimmed().isEmpty())
        FServices.SetGenre(Genre.trimmed());
    });
  };
  QMenu *category = nullptr;
  QMenu *style = nullptr;
  QString lastCategory;
  QString lastStyle;
  for (const TGenreMenuRows::TRow &row : genres.Rows) {
    // Each row is compared only with the one before, so rows must come grouped by category, then
    // style; otherwise a category returning later gets a second submenu. The pointer test covers a
    // first row with an empty category, which would equal the still empty lastCategory.
    const bool newCategory = !category || row.Category != lastCategory;
    if (newCategory) {
      category = FGenreMenu->addMenu(menuCaption(row.Category));
      lastCategory = row.Category;
    }
    // A new category forces a new style submenu even when the style's name repeats: after
    // Rock/Classic, the genre of a row Jazz/Classic would otherwise be put under Rock.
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
  // The object name tells commands from genres: CheckGenreItems skips entries that have one.
  clear->setObjectName(QStringLiteral("ClearGenreAction"));
  connect(clear, &QAction::triggered, this, [this] {
    if (FServices.SetGenre)
      FServices.SetGenre(QString());
  });
  FGenreMenu->addSeparator();
  QAction *refresh = FGenreMenu->addAction(QStringLiteral("Refresh"));
  refresh->setObjectName(QStringLiteral("RefreshGenreListAction"));
  // Queued, because BuildGenreMenu clears the menu and with it deletes the Refresh action whose
  // signal is being delivered; the rebuild waits until control is back in the event loop.
  connect(refresh, &QAction::triggered, this, &TInternalPlayerFrame::BuildGenreMenu, Qt::QueuedConnection);
}

void TInternalPlayerFrame::CheckGenreItems(const QString &Genre)
{
  for (QAction *item : FGenreMenu->actions()) {
    if (item->isSeparator() || !item->objectName().isEmpty())
      continue;
    const QString caption = item->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    item->setCheckable(true);
    item->setChecked(!Genre.isEmpty() && QString::localeAwareCompare(caption.toLower(), Genre.toLower()) == 0);
  }
}

// ============================================================================ subtracks

void TInternalPlayerFrame::BuildSubtracksMenu(int CheckedIndex)
{
  FSubtracksMenu->clear();
  TAbstractPlayer *current = player();
  if (!current)
    return;
  const TCUEPointsHandler &cue = current->CueHandler();
  for (int i = 0; i < cue.GetCount(); ++i) {
    QString caption = cue.GetDisplayTitle(i).replace('&', QStringLiteral("&&"));
    if (FHasCuePoints)
      caption = Format(QStringLiteral("%s [%s]"), {caption, cue.GetLengthText(i)});
    QAction *item = FSubtracksMenu->addAction(caption);
    item->setToolTip(cue.GetLengthText(i));
    // The tag is one less than the row, -1 for the first: SubtrackItemClick uses it to look up the
    // subtrack before.
    item->setData(i - 1);
    item->setProperty("ratingImage", TVXAClassHelper::ByteToRatingValue(cue.GetRating(i)));
    item->setCheckable(true);
    item->setChecked(i == CheckedIndex);
    if (FHasCuePoints)
      connect(item, &QAction::triggered, this, [this, tag = i - 1] { SubtrackItemClick(tag); });
  }
}

// Tag names the preceding subtrack, whose end is where the clicked one begins. For the third row
// Tag is 1; if that subtrack ends at 300, playback jumps to 301.
void TInternalPlayerFrame::SubtrackItemClick(int Tag)
{
  TAbstractPlayer *current = player();
  if (!current)
    return;
  int seconds = current->CueHandler().GetEnd(Tag);
  // The extra second puts the position past the boundary and into the clicked subtrack; a start at
  // 0 is left alone.
  if (seconds > 0)
    seconds += 1;
  current->SetPosition(qMax(0, seconds));
  // The index is read after the seek, so the check follows the new position.
  BuildSubtracksMenu(current->GetCurrentCueIndex());
}
