#pragma once

// What the units of the main window share: the event and text numbers they answer and show, the
// timings, and the program's settings and session. Only the main window's own units include it.

#include "core/EventCodes.h"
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
using namespace LumoraEvent;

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
