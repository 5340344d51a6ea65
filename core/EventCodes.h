#pragma once

#include "core/events/LumoraEventManagersUnit.h"

#include <QtGlobal>
#include <QVariant>

// Codes of the browser and application events that the browser views fire or answer, in one place
// so that every view means the same event by the same name.
namespace BrowserEvent {
enum : quint8 {
  evDatabaseSwitched = 8, // the collection database was reopened: views drop what they read from the old one
  // Application events: the main window shows the album browser, the music library, the search view.
  evShowAlbumBrowserPage = 14,
  evShowMusicLibraryPage = 16,
  evShowSearchPage = 17,
  evThemeChanged = 27,
  evInformationBrowserShown = 31,
  evNavigationViewShown = 32,
  evQueueChanged = 45, // the play queue changed
  evPlayingRating = 66,
  evTrackSelectionChanged = 72,
  evAlbumFocusChanged = 74,
  evArtistFocusChanged = 75, // the summary view shows the sender's artist (none without one)
  evFileChanged = 77,
  // The library tree changed: the database was replaced (80); 81, 82 and 89 to 92 say that a
  // library or volume was removed, added or changed; database management finished (96).
  evDatabaseReplaced = 80,
  evManagementFinished = 96,
  evDatabaseClosed = 79,
  evRefresh = 83, // the collection changed: every view shows it again
  evFilesAdded = 84,
  evCountsChanged1 = 85,
  evCountsChanged2 = 86,
  // Locate in the music library: the sender is the finder (its kind and value).
  evLocateInLibrary = 87,
  // A find-more-from-the-same request: the value is its track condition, the sender the request.
  evFindMoreFromSame = 86,
  evPlayData = 97,
  evOpenInformationBrowser = 100,
  evThumbnailsFilled = 106,
  evTrackListFilled = 107,
  evShowDetails = 108,
  evShowThumbnails = 109,
  evShowFileBrowser = 110,
  evReloadTrackList = 112,
  evAlbumPictureChanged = 113, // an album's picture was set or removed: the value is its id
  evClearList = 115,
  evQuickFilterCollapsed = 116,
  evQuickFilterClosed = 117,
  evQuickFilter = 118,
  evQuickFilterOff = 119,
  evRepaintArtists = 120, // the artist browser repaints its tiles
  evLoadAlbum = 121,
  evLoadArtist = 122,
  // The artist browser's filter panel is hidden or shown.
  evArtistFilterHidden = 123,
  evArtistFilterShown = 124,
  evLoadNode = 127,
  evLoadRerun = 128,
  // The album browser's filter panel is shown or hidden.
  evAlbumFilterShown = 129,
  evAlbumFilterHidden = 130,
  evAlbumInAlbumBrowser = 132, // the album browser focuses the album of the value's id
  evNodeLoaded = 133,
  evLoadArtistAlbum = 136,
  evShowNodeTracks = 144,
  // The music library's filter panel is shown or hidden.
  evLibraryFilterShown = 145,
  evLibraryFilterHidden = 146,
  evLoadCondition = 160,
  evLoadWhere = 161,
  evRunQuery = 162,
};
} // namespace BrowserEvent

// The information browser's browser events: the pages the automation object, the page links and
// the start frame ask for, and what its page view tells the others.
namespace MIBBrowserEvent {
enum : quint8 {
  beKeyCtrlF11 = 98,
  beKeyCtrlF12 = 99,
  beRefreshInformation = 103,
  beKeyF6 = 104,
  beArtistInArtistBrowser = 125,
  beInformationEdited = 163,
  beShowAlbum = 165,
  beShowArtist = 166,
  beShowGenre = 167,
  beShowYear = 168,
  beShowLabel = 170,
  beShowCountry = 171,
  beShowGenreStyle = 172,
  beShowTrack = 174,
  beShowSearch = 175,
  beShowChart = 176,
  beShowBrowseSearch = 177,
  beShowGenreCategory = 178,
  beShowStatistics = 179,
  beShowGenreOverview = 180,
  beShowAllCountries = 181,
  beShowAllPublishers = 182,
  beDownloadArtistInfo = 183,
  beActionsUpdated = 184,
};
} // namespace MIBBrowserEvent

// The one way the views fire a browser event.
inline void FireBrowserEvent(quint8 Code, const QVariant &Value = -1, TLumoraEventObject *Sender = nullptr)
{
  NotifyLumoraEvent<TLumoraBrowserEventManager>(Code, Value, Sender);
}
