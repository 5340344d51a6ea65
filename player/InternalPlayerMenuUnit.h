#pragma once

#include <QString>

class QMenu;
class TInternalPlayerFrame;

// The player strip's popup menu with its options: the tools, the rating, popularity, quality and
// genre menus that follow the playing track, the playlists, colour themes, equalizer, last.fm,
// lyrics and cross-fade options, and the menu of a cue sheet's subtracks. The strip owns it and
// keeps the actions the menu shows.
class TInternalPlayerMenu
{
public:
  // Builds the popup menu from the strip's actions and opens it on the strip's context menu.
  explicit TInternalPlayerMenu(TInternalPlayerFrame &Frame);
  TInternalPlayerMenu(const TInternalPlayerMenu &) = delete;
  TInternalPlayerMenu &operator=(const TInternalPlayerMenu &) = delete;

  // "Set Genre" from the collection's categories, styles and genres; again after the database
  // changed, and from its "Refresh".
  void BuildGenreMenu();
  // The top-level entry that names the playing track's genre is checked.
  void CheckGenreItems(const QString &Genre);
  QMenu *GenreMenu() const { return FGenreMenu; }
  void BuildSubtracksMenu(int CheckedIndex);
  void SubtrackItemClick(int Tag);

  void UpdateLastFMState(bool Active);
  void SetEqualizerAvailable(bool Value);
  void SetCrossfadeActive(bool Value);
  void SetRating(int Rating);

private:
  friend class TInternalPlayerFrame;

  void popupAboutToShow();
  void checkValueMenus();
  void equalizerActiveExecute();
  void toggleCrossfadeExecute();
  void toggleLyricsExecute();
  void lastFMActiveExecute();
  void viewLastFMProfile();
  void editFile(bool Spreadsheet);
  void ratingClick();
  void showLastFmHint();

  TInternalPlayerFrame &FFrame;
  QMenu *FEqualizerMenu = nullptr;
  QMenu *FAddToPlaylistMenu = nullptr;
  QMenu *FPlayPlaylistMenu = nullptr;
  QMenu *FPlaySmartPlaylistMenu = nullptr;
  QMenu *FRatingMenu = nullptr;
  QMenu *FGenreMenu = nullptr;
  // The genre menu holds the collection's genres (none before a collection is open).
  bool FGenresRead = false;
  QMenu *FQualityMenu = nullptr;
  QMenu *FPopularityMenu = nullptr;
  bool FPresetRating = false;
  int FPresetRatingValue = 0;
};
