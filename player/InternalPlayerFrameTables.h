/*
 * Supplies the player strip's source files with common numbers, tables and small inline helpers,
 * all in one namespace. The helpers for settings and session can return null, so the strip tests
 * them before use. Events go out through one wrapper that fixes the event manager and sends no
 * sender. The theme table is read by position, while the value tables pair a caption with the
 * number it stands for.
 */
#pragma once

// What the player strip's units share: the event and message numbers it uses, its layout
// measures, the colour themes and the value menus' tables, and the small helpers around them.

#include "core/EventCodes.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace internalplayerframe {

using namespace LumoraEvent;

enum : int {
  msPlayHint = 175,
  msPauseHint = 176,
  msPreviousHint = 310,
  msNextHint = 311,
  msMuteHint = 312,
  msUnmuteHint = 313,
  msLastFmHint = 173,
};

constexpr const char *kNoTrackPlaying = "No Track Playing";
// ShowNoTrack puts this into the time display when nothing is loaded.
constexpr const char *kNoTime = "00:00/00:00";
// The compact window's right picture resizes the window in this band.
constexpr int kResizeBandLeft = 109, kResizeBandRight = 114;
// A right picture of 115 columns, numbered 0 to 114, ends exactly where the resize band above
// ends.
constexpr int kLeftWidth = 182, kRightWidth = 115;
constexpr int kTintStrength = 16;

// Gives null while the global object does not exist, so each caller has to test the result.
inline TRegLumora *settings() { return L2Global() ? &L2Global()->Settings() : nullptr; }
inline TLumoraSession *session() { return TLumoraSession::GetSession(); }

// The translation engine can answer with an empty text or with the marker "<not found>". Both are
// replaced by the fallback, so neither reaches the user.
inline QString miscText(int Index, const char *Fallback)
{
  const QString text = TLumoraTranslationEngine::GetInstance().GetMiscString(Index);
  return text.isEmpty() || text == QLatin1String("<not found>") ? QLatin1String(Fallback) : text;
}

inline bool internalPlayerActive() { return L2Global() && L2Global()->IsInternalPlayer(); }

inline void notify(TEventCode Code, const QVariant &Value = -1)
{
  NotifyLumoraEvent<TLumoraApplicationEventManager>(Code, Value, nullptr);
}

// A picture stretched to Width with its first and last Cap columns kept as they are.
inline QPixmap stretched(const QPixmap &Picture, int Width, int Cap)
{
  if (Picture.isNull() || Width <= 0)
    return QPixmap();
  QPixmap result(Width, Picture.height());
  result.fill(Qt::transparent);
  QPainter painter(&result);
  // Limiting the cap to half of the narrower width keeps the two ends from overlapping: a cap of
  // 20 on a target 30 wide becomes 15.
  Cap = qMin(Cap, qMin(Picture.width(), Width) / 2);
  painter.drawPixmap(QRect(0, 0, Cap, Picture.height()), Picture, QRect(0, 0, Cap, Picture.height()));
  // Only the middle is stretched. With a picture 40 wide, a cap of 10 and a target of 100, the 20
  // middle columns are drawn over 80.
  painter.drawPixmap(QRect(Cap, 0, Width - 2 * Cap, Picture.height()), Picture,
                     QRect(Cap, 0, Picture.width() - 2 * Cap, Picture.height()));
  painter.drawPixmap(QRect(Width - Cap, 0, Cap, Picture.height()), Picture,
                     QRect(Picture.width() - Cap, 0, Cap, Picture.height()));
  return result;
}

// Whole percent, halves to the even neighbour.
inline int roundedPercent(double Value) { return int(std::nearbyint(Value)); }

struct TThemeEntry
{
  const char *Caption;
  int Hue;
};
// The position in this table is the theme number that SetColorTheme stores in the settings.
// Reordering or inserting entries would give users a different theme, so new ones belong at the
// end. A hue of -1 means no tint.
constexpr TThemeEntry kThemes[] = {{"Default", -1}, {"Red", 0},    {"Orange", 30},  {"Yellow", 44},
                                   {"Green", 91},   {"Blue", 221}, {"Violet", 285}, {"Pink", 340}};

struct TValueEntry
{
  const char *Caption;
  int Value;
};
// Values are half stars, so 9 reads as 4.5 stars in the copied information; 0 means unrated.
constexpr TValueEntry kRatings[] = {{"Awesome", 10}, {"Below Awesome", 9}, {"Very Good", 8}, {"Below Very Good", 7},
                                    {"Good", 6},     {"Below Good", 5},    {"Poor", 4},      {"Below Poor", 3},
                                    {"Bad", 2},      {"Terrible", 1},      {"No Rating", 0}};
// This scale runs against the ratings: 1 is the most famous and 10 the least known, with 0 again
// for no value.
constexpr TValueEntry kPopularities[] = {
    {"Very Famous", 1}, {"Famous", 2},  {"Below Famous", 3},  {"Well Known", 4}, {"Below Well Known", 5}, {"Known", 6},
    {"Below Known", 7}, {"Obscure", 8}, {"Below Obscure", 9}, {"Unknown", 10},   {"No Popularity", 0}};
constexpr TValueEntry kQualities[] = {{"Excellent", 5}, {"Very Good", 4}, {"Good", 3},
                                      {"Fair", 2},      {"Poor", 1},      {"No Quality", 0}};

} // namespace internalplayerframe
