#pragma once

// What the units of the main window share: the event and text numbers they answer and show, the
// timings, and the program's settings and session. Only the main window's own units include it.

#include "core/app/L2EditionUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

namespace {


// The numbers of the browser's navigation views that the status bar and the selection ask about.
constexpr int kAlbumBrowserView = 1;
constexpr int kMusicLibraryView = 2;
constexpr int kArtistBrowserView = 6;
// The requests the summary sends for the focused album's and music-library node's summaries.
constexpr quint8 kAlbumSummaryRequest = 134;
constexpr quint8 kNodeSummaryRequest = 154;

enum : quint8 {
  evStartPlay = 4,
  evStartAdd = 5,
  evStartRip = 6,
  evDatabaseSwitched = 8,
  evStatusText = 12,
  evShowAlbumBrowser = 14,
  evShowArtistBrowser = 15,
  evShowMusicLibrary = 16,
  evShowPlaylists = 18,
  evShowInformationBrowser = 19,
  evPlayerShown = 20,
  evPlayerHidden = 21,
  evEnterPlayerMode = 22,
  evLeavePlayerMode = 23,
  // Browser events: the artist browser shows an artist, the album browser an album.
  beShowArtistInBrowser = 125,
  beShowAlbumInBrowser = 132,
  evThemeChanged = 27,
  evInformationBrowserShown = 31,
  evNavigationViewShown = 32,
  evSettingsChanged = 24,
  evInfoPopup = 25, // an information balloon: the desktop alert with its caption and text
  evLongOperationStarts = 33,
  evLongOperationEnds = 34,
  evLongOperationProgress = 35,
  evProgressFormDeactivated = 70,
  evTrackChange = 37,
  evVolumeChanged = 3,
  evPlayerTypeChanged = 7,
  evNoTrack = 26,
  evQueueRearranged = 28,
  evTitlePublished = 29,
  evPlayerTimer = 36,
  evPlayEnd = 38,
  evPlayerState = 39,
  evPlayerOutsideChange = 40,
  evShowNowPlayingAlert = 43, // the playing track or cue point changed
  evNowPlayingInfoReady = 56,
  evRateQueueSelection = 65, // a rating position 0..10 for the queue view's selected entries
};

enum : int {
  msMinimize = 105,
  msRestore = 108,
  msSaveQueue = 146,
  msBottomBar = 147,
  msTrayHintPlayerMode = 174,
  msCloseWindow = 159,
  msClosing = 172,
  msTrayHint = 261,
  msTrayHintMinimized = 262,
  msJobsRunning = 379,
  msPendingJobs = 380,
};

constexpr int kStartupTimerInterval = 1250;
constexpr int kIdleTimerInterval = 60000;
constexpr int kPendingJobTimerInterval = 10000;
constexpr int kStreamEndGuardInterval = 1000;
constexpr int kTitleScrollInterval = 250;
constexpr int kTrayClickInterval = 200;
constexpr int kJobPanelImage = 192;
constexpr int kPlayerModeMinimumWidth = 750;
constexpr int kStandardMinimumWidth = 790;
constexpr int kStandardMinimumHeight = 560;
constexpr int kLongOperationImage = 213;
// A hint that shows live state is renewed this often while the pointer stays on its control.
constexpr int kLiveHintInterval = 1000;

inline TRegLumora &Settings() { return L2Global()->Settings(); }
inline TLumoraSession &Session() { return L2Global()->Session(); }

inline void Splash(int Index) { L2Global()->SetSplashStatus(GetStartupString(Index)); }

inline QString applicationTitle() { return L2Edition::ProductTitle + ' ' + L2Edition::ProductSubtitle; }

} // namespace
