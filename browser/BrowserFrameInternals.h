#pragma once

// What the units of the browser frame share: its tables of views and commands, the column files
// it makes, its settings keys and the program's settings and session. Only the frame's own units
// include it.

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"

#include <QAction>

namespace {

// The commands by track-list kind: 1 enabled, 0 disabled, -1 left as it is; columns: database
// lists, file browser, thumbnails.
struct TKindCommand
{
  const char *Name;
  signed char State[3];
};
constexpr TKindCommand kKindCommands[] = {
    {"actProperties", {1, 1, 0}},
    {"SortingAction", {1, 1, 0}},
    {"AutoTrackAction", {1, 1, 0}},
    {"MoveUpAction", {1, 0, 0}},
    {"MoveDownAction", {1, 0, 0}},
    {"ToggleQuickFilterAction", {1, 0, 0}},
    {"ViewDetailsAction", {1, 0, 1}},
    {"ViewThumbnailsAction", {1, 0, 1}},
    {"actNewSTE", {1, 1, 0}},
    {"LocalSTEAction", {1, 1, 0}},
    {"actLyrics3TagEditor", {1, 0, 0}},
    {"SetRatingAction", {1, 0, 1}},
    {"SetReleaseTypeAction", {1, 0, 0}},
    {"actSetQuality", {1, 0, 0}},
    {"SetObscureAction", {1, 0, 0}},
    {"LocalDeleteTagsAction", {1, 0, 0}},
    {"LocalBrowseAlbumInMIBAction", {1, 0, 0}},
    {"LocalBrowseArtistInMIBAction", {1, 0, 0}},
    {"actFRWizard", {1, 1, -1}},
    {"actCDBWizard", {1, 0, 1}},
    {"actMLWizard", {1, 0, 0}},
    {"ChangeDriveLetterAction", {1, 0, 0}},
    {"PlaylistsSpTBXSubmenuItem", {1, 0, 0}},
    {"BrowseAndSearchTBTBXSubmenuItem", {1, 0, 0}},
};

// Off while the information browser is shown: it has its own commands for these.
constexpr const char *kOffInInformationBrowser[] = {
    "LocalBrowseAlbumInMIBAction",
    "LocalBrowseArtistInMIBAction",
    "LocalCoverManagerAction",
    "AddAlbumPicturesWizardAction",
    "TagEditorAction",
    "actFRWizard",
    "ImportPlaylistsAction",
    "actExportPlaylist",
    "FileListTaggerAction",
    "PlaylistsSpTBXSubmenuItem",
    "ApplicationsSpTBXSubmenuItem",
};
// Hidden there: the track-list kinds.
constexpr const char *kHiddenInInformationBrowser[] = {"ViewDetailsAction", "ViewThumbnailsAction"};

// The information browser's page commands on the command tool bar, shown only with it: each runs
// the page view's command of the same name without "MIB".
struct TPageCommand
{
  const char *Name;
  const char *Caption;
  const char *Icon;
  const char *PageAction;
};
constexpr TPageCommand kPageCommands[] = {
    {"MIBBackAction", "Back", "go-previous", "BackAction"},
    {"MIBNextAction", "Next", "go-next", "NextAction"},
    {"MIBHomeAction", "Home", "go-home", "HomeAction"},
    {"MIBStatisticsAction", "Statistics", "x-office-spreadsheet", "StatisticsAction"},
};

// A command the tables turned off carries this mark, so that turning it on again never enables a
// command that is off for another reason (no handler connected to it, say).
constexpr char kOffByTable[] = "lumoraOffByTable";

inline void SetOffByTable(QAction *Action, bool Off)
{
  if (Off && Action->isEnabled()) {
    Action->setEnabled(false);
    Action->setProperty(kOffByTable, true);
  } else if (!Off && Action->property(kOffByTable).toBool()) {
    Action->setEnabled(true);
    Action->setProperty(kOffByTable, false);
  }
}

constexpr TBrowserNavigationView kNavigationViews[kBrowserNavigationViewCount] = {
    {1, TBrowserViewKind::AlbumBrowser, "AlbumBrowser", "TAlbumBrowserViewFrame", 2, "AlbumBrowserAction",
     "AlbumBrowser LSB Size", "AlbumBrowser", 154, "AlbumBrowserJzNavPage"},
    {2, TBrowserViewKind::MusicLibrary, "CustomBrowser", "TCustomBrowserViewFrame", 0, "CustomBrowserViewAction",
     "MediaLibrary LSB Size", "MusicLibrary", 155, "MusicLibraryJzNavPage"},
    {3, TBrowserViewKind::SimpleSearch, "SimpleSearch", "TSimpleSearchBrowserViewFrame", 5, "SimpleSearchAction",
     "Search LSB Size", "SimpleSearch", 158, "SearchJzNavPage"},
    {4, TBrowserViewKind::Playlists, "Playlists", "TPlaylistFrame", 4, "PlaylistViewAction", "PlaylistBrowser LSB Size",
     "PlaylistBrowser", 156, "PlaylistBrowserJzNavPage"},
    {5, TBrowserViewKind::InformationStart, "MIB", "TMIBFrame", 3, "MIBViewAction", "MIB LSB Size", "", 157,
     "MIBJzNavPage"},
    {6, TBrowserViewKind::ArtistBrowser, "ArtistBrowser", "TArtistBrowserFrame", 1, "ArtistBrowserAction",
     "ArtistBrowser LSB Size", "ArtistBrowser", 347, "ArtistBrowserJzNavPage"},
};

// The navigation pane's pages and tabs, in tab order: the active-view number of each.
constexpr int kNumberOfTab[kBrowserNavigationViewCount] = {2, 6, 1, 5, 4, 3};

// The function keys of the views, one table for the whole window (F3 search, F5 refresh).
constexpr struct
{
  int Number;
  const char *Keys;
} kViewShortcuts[] = {{2, "F8"}, {6, "F9"}, {1, "F10"}, {5, "F11"}, {4, "F12"}, {3, "F3"}};

// Application event 17 brings the search view to the front.
constexpr int kSearchView = 3;

// The right side bar's views by tab.
const char *const kRightViews[] = {"EAR", "Summary", "Quick Edit", "Now Playing"};

// Column files made before the views, in this order; each gets the built-in template of its name.
using TColumnFileGetter = QString (TRegLumora::*)();
const TColumnFileGetter kColumnFiles[] = {
    &TRegLumora::GetFileBrowserColumnsFile,     &TRegLumora::GetMusicLibraryColumnsFile,
    &TRegLumora::GetArtistBrowserColumnsFile,   &TRegLumora::GetAlbumBrowserColumnsFile,
    &TRegLumora::GetPlaylistBrowserColumnsFile, &TRegLumora::GetSimpleSearchColumnsFile,
};

const QString kPreferences = REG_ROOT + QStringLiteral("Preferences");
const QString kDBE = REG_ROOT + QStringLiteral("DBE");
const QString kToolbarLayoutValue = QStringLiteral("Layout");
const QString kToolbarButtonsValue = QStringLiteral("Buttons");

inline TRegLumora &Settings() { return L2Global()->Settings(); }
inline TLumoraSession &Session() { return *TLumoraSession::GetSession(); }

inline void Splash(int Index)
{
  if (TL2Global *global = L2Global())
    global->SetSplashStatus(GetStartupString(Index));
}

} // namespace
