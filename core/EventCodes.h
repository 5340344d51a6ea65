#pragma once

#include "core/events/LumoraEventManagersUnit.h"

#include <QtGlobal>
#include <QVariant>

// Every event code of the program, one row each: its name, its number and the managers it is
// fired at (application, browser, or both when the browser view frame hands an application event
// on to its sub-views under the same number). A number has one name, whichever manager carries it,
// because the browser view frame listens to both managers with one handler. A new event is one
// row here.
//
//   LUMORA_EVENT(Name, Code, Channels)   Channels: App, Browser or Both
//
// clang-format off
#define LUMORA_EVENT_TABLE(LUMORA_EVENT) \
  LUMORA_EVENT(evQuickEditSaved,              1, App)     /* the quick edit panel saved a file: its name */ \
  LUMORA_EVENT(evVolumeChanged,               3, App)     /* the player's volume changed */ \
  LUMORA_EVENT(evStartPlay,                   4, App)     /* start requests: play files or a CD, */ \
  LUMORA_EVENT(evStartAdd,                    5, App)     /* add them to the database, */ \
  LUMORA_EVENT(evStartRip,                    6, App)     /* rip an audio CD */ \
  LUMORA_EVENT(evPlayerTypeChanged,           7, App) \
  LUMORA_EVENT(evDatabaseSwitched,            8, Both)    /* the collection database was reopened: views drop what they read */ \
  LUMORA_EVENT(evStatusText,                 12, App) \
  LUMORA_EVENT(evShowAlbumBrowser,           14, App)     /* the main window shows a view */ \
  LUMORA_EVENT(evShowArtistBrowser,          15, App) \
  LUMORA_EVENT(evShowMusicLibrary,           16, App) \
  LUMORA_EVENT(evShowSearchPage,             17, App) \
  LUMORA_EVENT(evShowPlaylists,              18, App) \
  LUMORA_EVENT(evShowInformationBrowser,     19, App) \
  LUMORA_EVENT(evPlayerShown,                20, App) \
  LUMORA_EVENT(evPlayerHidden,               21, App) \
  LUMORA_EVENT(evEnterPlayerMode,            22, App) \
  LUMORA_EVENT(evLeavePlayerMode,            23, App) \
  LUMORA_EVENT(evSettingsChanged,            24, App) \
  LUMORA_EVENT(evInfoPopup,                  25, App)     /* an information balloon: the desktop alert with its caption and text */ \
  LUMORA_EVENT(evNoTrack,                    26, App) \
  LUMORA_EVENT(evThemeChanged,               27, App) \
  LUMORA_EVENT(evQueueRearranged,            28, App) \
  LUMORA_EVENT(evTitlePublished,             29, App) \
  LUMORA_EVENT(evInformationBrowserShown,    31, App) \
  LUMORA_EVENT(evNavigationViewShown,        32, App) \
  LUMORA_EVENT(evLongOperationStarts,        33, App)     /* a long operation (an information page loading): its text, */ \
  LUMORA_EVENT(evLongOperationEnds,          34, App)     /* its end, */ \
  LUMORA_EVENT(evLongOperationProgress,      35, App)     /* a new text while it runs */ \
  LUMORA_EVENT(evPlayerTimer,                36, App) \
  LUMORA_EVENT(evTrackChange,                37, App)     /* also fired again for a deferred change and when auto-enqueue stops */ \
  LUMORA_EVENT(evPlayEnd,                    38, App) \
  LUMORA_EVENT(evPlayerState,                39, App) \
  LUMORA_EVENT(evPlayerOutsideChange,        40, App) \
  LUMORA_EVENT(evSubmissionPoint,            41, App) \
  LUMORA_EVENT(evPlayedPoint,                42, App) \
  LUMORA_EVENT(evShowNowPlayingAlert,        43, App)     /* the playing track or cue point changed */ \
  LUMORA_EVENT(evCueIndexChanged,            44, App)     /* the playing cue sheet's entry changed: its index */ \
  LUMORA_EVENT(evQueueChanged,               45, Browser) /* the play queue changed */ \
  LUMORA_EVENT(evPlaylistMenusChanged,       46, Browser) \
  LUMORA_EVENT(evApplicationPlaylistCreated, 47, App)     /* the playlist view's changes, which the browser view frame hands on */ \
  LUMORA_EVENT(evApplicationWebradioCreated, 48, App) \
  LUMORA_EVENT(evApplicationWebradioChanged, 49, App) \
  LUMORA_EVENT(evApplicationWebradioRemoved, 50, App) \
  LUMORA_EVENT(evApplicationPlaylistChanged, 51, App) \
  LUMORA_EVENT(evApplicationPlaylistRemoved, 52, App) \
  LUMORA_EVENT(evQueuePlaying,               53, Browser) /* the queue was filled or its current entry plays */ \
  LUMORA_EVENT(evPlaylistPlaying,            54, Browser) \
  LUMORA_EVENT(evQueueEditedByView,          55, Browser) /* one queue view changed the queue: the value is its listener id */ \
  LUMORA_EVENT(evNowPlayingInfoReady,        56, App) \
  LUMORA_EVENT(evBeforeRating,               57, Browser) \
  LUMORA_EVENT(evAfterRating,                58, Browser) \
  LUMORA_EVENT(evQueueSelectionToPlaylist,   59, Browser) /* the queue view's selected entries go to the playlist of the value's id */ \
  LUMORA_EVENT(evStartVisualization,         62, App) \
  LUMORA_EVENT(evStopVisualization,          63, App) \
  LUMORA_EVENT(evRateQueueSelection,         65, App)     /* a rating position 0..10 for the queue view's selected entries */ \
  LUMORA_EVENT(evSeveralRated,               60, Browser) \
  LUMORA_EVENT(evPlayingRating,              66, Both) \
  LUMORA_EVENT(evSmartPlaylistCreated,       67, App)     /* a smart playlist was made, changed or removed: no listener follows these */ \
  LUMORA_EVENT(evSmartPlaylistChanged,       68, App) \
  LUMORA_EVENT(evSmartPlaylistRemoved,       69, App) \
  LUMORA_EVENT(evProgressFormDeactivated,    70, App) \
  LUMORA_EVENT(evAlbumGetterDeactivated,     71, App) \
  LUMORA_EVENT(evTrackSelectionChanged,      72, Browser) \
  LUMORA_EVENT(evNotInDatabase,              73, Browser) /* the file browser's focused file is not in the database */ \
  LUMORA_EVENT(evAlbumFocusChanged,          74, Browser) \
  LUMORA_EVENT(evArtistFocusChanged,         75, Browser) /* the summary view shows the sender's artist (none without one) */ \
  LUMORA_EVENT(evFileChanged,                77, Browser) \
  LUMORA_EVENT(evDatabaseClosed,             79, Browser) \
  LUMORA_EVENT(evDatabaseReplaced,           80, Browser) /* the library tree changed: the database was replaced, */ \
  LUMORA_EVENT(evLibraryRemoved,             81, Browser) /* or a library or volume was removed, added or changed */ \
  LUMORA_EVENT(evVolumeRemoved,              82, Browser) \
  LUMORA_EVENT(evRefresh,                    83, Browser) /* the collection changed: every view shows it again */ \
  LUMORA_EVENT(evFilesAdded,                 84, Browser) \
  LUMORA_EVENT(evCountsChanged,              85, Browser) \
  LUMORA_EVENT(evFindMoreFromSame,           86, Browser) /* the value is its track condition, the sender the request */ \
  LUMORA_EVENT(evLocateInLibrary,            87, Browser) /* the sender is the finder (its kind and value) */ \
  LUMORA_EVENT(evLibraryAdded,               89, Browser) \
  LUMORA_EVENT(evVolumeAdded,                90, Browser) \
  LUMORA_EVENT(evLibraryChanged,             91, Browser) \
  LUMORA_EVENT(evLibraryVolumeChanged,       92, Browser) \
  LUMORA_EVENT(evScriptsChanged,             94, Browser) \
  LUMORA_EVENT(evManagementFinished,         96, Browser) \
  LUMORA_EVENT(evPlayData,                   97, Browser) \
  LUMORA_EVENT(beKeyCtrlF11,                 98, Browser) /* the information browser's keys, pages and links */ \
  LUMORA_EVENT(beKeyCtrlF12,                 99, Browser) \
  LUMORA_EVENT(evOpenInformationBrowser,    100, Browser) \
  LUMORA_EVENT(evTagsWritten,               101, Browser) \
  LUMORA_EVENT(beRefreshInformation,        103, Browser) \
  LUMORA_EVENT(beKeyF6,                     104, Browser) \
  LUMORA_EVENT(evThumbnailsFilled,          106, Browser) \
  LUMORA_EVENT(evTrackListFilled,           107, Browser) \
  LUMORA_EVENT(evShowDetails,               108, Browser) \
  LUMORA_EVENT(evShowThumbnails,            109, Browser) \
  LUMORA_EVENT(evShowFileBrowser,           110, Browser) \
  LUMORA_EVENT(evThumbnailsChanged,         111, Browser) \
  LUMORA_EVENT(evReloadTrackList,           112, Browser) \
  LUMORA_EVENT(evAlbumPictureChanged,       113, Browser) /* an album's picture was set or removed: the value is its id */ \
  LUMORA_EVENT(evPictureSet,                114, App)     /* the playing track's cover changed */ \
  LUMORA_EVENT(evClearList,                 115, Browser) \
  LUMORA_EVENT(evQuickFilterCollapsed,      116, Browser) \
  LUMORA_EVENT(evQuickFilterClosed,         117, Browser) \
  LUMORA_EVENT(evQuickFilter,               118, Browser) \
  LUMORA_EVENT(evQuickFilterOff,            119, Browser) \
  LUMORA_EVENT(evRepaintArtists,            120, Browser) /* the artist browser repaints its tiles */ \
  LUMORA_EVENT(evLoadAlbum,                 121, Browser) \
  LUMORA_EVENT(evLoadArtist,                122, Browser) \
  LUMORA_EVENT(evArtistFilterHidden,        123, Browser) /* the artist browser's filter panel is hidden or shown */ \
  LUMORA_EVENT(evArtistFilterShown,         124, Browser) \
  LUMORA_EVENT(beArtistInArtistBrowser,     125, Both)    /* the artist browser shows an artist */ \
  LUMORA_EVENT(evAlbumPictureDownloaded,    126, Browser) /* an album picture was loaded: the album browser repaints */ \
  LUMORA_EVENT(evLoadNode,                  127, Browser) \
  LUMORA_EVENT(evLoadRerun,                 128, Browser) \
  LUMORA_EVENT(evAlbumFilterShown,          129, Browser) /* the album browser's filter panel is shown or hidden */ \
  LUMORA_EVENT(evAlbumFilterHidden,         130, Browser) \
  LUMORA_EVENT(evAlbumsChanged,             131, Browser) \
  LUMORA_EVENT(evAlbumInAlbumBrowser,       132, Both)    /* the album browser focuses the album of the value's id */ \
  LUMORA_EVENT(evNodeLoaded,                133, Browser) \
  LUMORA_EVENT(evAlbumSummaryRequest,       134, Browser) /* the summary asks for the focused album's summary */ \
  LUMORA_EVENT(evRatingRefresh,             135, Browser) \
  LUMORA_EVENT(evLoadArtistAlbum,           136, Browser) \
  LUMORA_EVENT(evAlbumPictureRemoved,       137, Browser) /* the value is the album's id */ \
  LUMORA_EVENT(evShowPlaylistEntries,       143, Browser) /* the sender is the playlist request */ \
  LUMORA_EVENT(evShowNodeTracks,            144, Browser) \
  LUMORA_EVENT(evLibraryFilterShown,        145, Browser) /* the music library's filter panel is shown or hidden */ \
  LUMORA_EVENT(evLibraryFilterHidden,       146, Browser) \
  LUMORA_EVENT(evPlaylistCreated,           147, Browser) /* the playlist tree follows the playlists: the value is the id */ \
  LUMORA_EVENT(evPlaylistRemoved,           148, Browser) \
  LUMORA_EVENT(evWebradioCreated,           150, Browser) \
  LUMORA_EVENT(evWebradioChanged,           151, Browser) \
  LUMORA_EVENT(evWebradioRemoved,           152, Browser) \
  LUMORA_EVENT(evPlaylistChanged,           153, Browser) /* a playlist's name, comment or entries changed */ \
  LUMORA_EVENT(evNodeSummaryRequest,        154, Browser) /* the focused music-library node tells the summary about itself */ \
  LUMORA_EVENT(evFileBrowserFilesMoved,     158, Browser) \
  LUMORA_EVENT(evShowFolder,                159, Browser) \
  LUMORA_EVENT(evLoadCondition,             160, Browser) \
  LUMORA_EVENT(evLoadWhere,                 161, Browser) \
  LUMORA_EVENT(evRunQuery,                  162, Browser) \
  LUMORA_EVENT(beInformationEdited,         163, Browser) \
  LUMORA_EVENT(beShowAlbum,                 165, Browser) \
  LUMORA_EVENT(beShowArtist,                166, Browser) \
  LUMORA_EVENT(beShowGenre,                 167, Browser) \
  LUMORA_EVENT(beShowYear,                  168, Browser) \
  LUMORA_EVENT(beShowLabel,                 170, Browser) \
  LUMORA_EVENT(beShowCountry,               171, Browser) \
  LUMORA_EVENT(beShowGenreStyle,            172, Browser) \
  LUMORA_EVENT(beShowTrack,                 174, Browser) \
  LUMORA_EVENT(beShowSearch,                175, Browser) \
  LUMORA_EVENT(beShowChart,                 176, Browser) \
  LUMORA_EVENT(beShowBrowseSearch,          177, Browser) \
  LUMORA_EVENT(beShowGenreCategory,         178, Browser) \
  LUMORA_EVENT(beShowStatistics,            179, Browser) \
  LUMORA_EVENT(beShowGenreOverview,         180, Browser) \
  LUMORA_EVENT(beShowAllCountries,          181, Browser) \
  LUMORA_EVENT(beShowAllPublishers,         182, Browser) \
  LUMORA_EVENT(beDownloadArtistInfo,        183, Browser) \
  LUMORA_EVENT(beActionsUpdated,            184, Browser)

// The application events that the browser view frame hands on to its sub-views, and the browser
// event each becomes: the playlist view's changes reach the playlist tree under numbers of their
// own; the rest keep their number.
//
//   LUMORA_EVENT_HANDOFF(ApplicationName, BrowserName)
//
#define LUMORA_EVENT_HANDOFF_TABLE(LUMORA_EVENT_HANDOFF) \
  LUMORA_EVENT_HANDOFF(evDatabaseSwitched,           evDatabaseSwitched) \
  LUMORA_EVENT_HANDOFF(evApplicationPlaylistCreated, evPlaylistCreated) \
  LUMORA_EVENT_HANDOFF(evApplicationWebradioCreated, evWebradioCreated) \
  LUMORA_EVENT_HANDOFF(evApplicationWebradioChanged, evWebradioChanged) \
  LUMORA_EVENT_HANDOFF(evApplicationWebradioRemoved, evWebradioRemoved) \
  LUMORA_EVENT_HANDOFF(evApplicationPlaylistChanged, evPlaylistChanged) \
  LUMORA_EVENT_HANDOFF(evApplicationPlaylistRemoved, evPlaylistRemoved) \
  LUMORA_EVENT_HANDOFF(beArtistInArtistBrowser,      beArtistInArtistBrowser) \
  LUMORA_EVENT_HANDOFF(evAlbumInAlbumBrowser,        evAlbumInAlbumBrowser)
// clang-format on

namespace LumoraEvent {

// The fire helpers take this type, so that a fire site names its event: a bare number does not
// convert to it. Handlers take the plain number, which a name converts to.
#define LUMORA_EVENT_ENUMERATOR(Name, Code, Channels) Name = Code,
enum TEventCode : quint8 { LUMORA_EVENT_TABLE(LUMORA_EVENT_ENUMERATOR) };
#undef LUMORA_EVENT_ENUMERATOR

enum class TChannel : quint8 { App = 1, Browser = 2, Both = 3 };

struct TEventRow
{
  const char *Name;
  quint8 Code;
  TChannel Channels;
};

#define LUMORA_EVENT_ROW(Name, Code, Channels) TEventRow{#Name, Code, TChannel::Channels},
inline constexpr TEventRow kEvents[] = {LUMORA_EVENT_TABLE(LUMORA_EVENT_ROW)};
#undef LUMORA_EVENT_ROW

struct THandoff
{
  TEventCode Application;
  TEventCode Browser;
};

#define LUMORA_EVENT_HANDOFF_ROW(ApplicationName, BrowserName) THandoff{ApplicationName, BrowserName},
inline constexpr THandoff kHandoffs[] = {LUMORA_EVENT_HANDOFF_TABLE(LUMORA_EVENT_HANDOFF_ROW)};
#undef LUMORA_EVENT_HANDOFF_ROW

// The browser event the browser view frame hands an application event on as; nullptr when it
// keeps the event to itself.
constexpr const THandoff *FindHandoff(quint8 ApplicationCode)
{
  for (const THandoff &row : kHandoffs)
    if (row.Application == ApplicationCode)
      return &row;
  return nullptr;
}

} // namespace LumoraEvent

// The names the callers write say which manager an event goes to; all mean the one table.
namespace ApplicationEvent = LumoraEvent;
namespace BrowserEvent = LumoraEvent;

// The one way the views fire a browser event.
inline void FireBrowserEvent(LumoraEvent::TEventCode Code, const QVariant &Value = -1,
                             TLumoraEventObject *Sender = nullptr)
{
  NotifyLumoraEvent<TLumoraBrowserEventManager>(Code, Value, Sender);
}
