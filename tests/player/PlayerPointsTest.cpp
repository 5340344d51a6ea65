/*
 * Checks when a player reports its played and submission points, how cue texts are parsed and
 * rated, the time and volume getters, and which player the manager builds. Time is virtual: a test
 * advances a clock, and every 500 ms step is one tick for a playing player, so minutes of
 * listening take no real time. The point tests go through Listen, which hooks a fake player's
 * callbacks and notes the tick of each. The manager tests compare the codes that a listener
 * collects from the application event manager.
 */
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "player/base/AbstractPlayerUnit.h"
#include "player/base/CUEPointsHandlerUnit.h"
#include "player/PlayerManagerUnit.h"
#include "player/engine/PlayerClockUnit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A player whose state, length and position the test sets; the base class counts the ticks.
class TFakePlayer : public TAbstractPlayer
{
public:
  using TAbstractPlayer::GetFileName;
  using TAbstractPlayer::TAbstractPlayer;
  TPlayerState GetState() const override { return State; }
  int GetLength() const override { return Length; }
  int GetPosition() const override { return Position; }
  void SetVolume(int V) override { Volume = V; }
  TPlayerState State = psPlaying;
  // Seconds, like Position. Both stay where the test puts them while the clock runs, so points can
  // only come from counted ticks.
  int Length = 0;
  int Position = 0;
};

// Result of one Listen call. Ticks count from 1, so -1 means the point never came; a point that
// came twice would leave the later tick.
struct TPointsRecord
{
  int SubmittedAtTick = -1;
  int PlayedAtTick = -1;
  int Timers = 0;
};

// Runs Ticks half-seconds of listening and notes the tick on which each point came.
TPointsRecord Listen(TVirtualPlayerClock &Clock, TFakePlayer &Player, int Ticks)
{
  TPointsRecord r;
  int tick = 0;
  // The handlers refer to r and tick of this call, so every call sets all three anew before it
  // moves the clock.
  Player.SetOnTimer([&](TAbstractPlayer *) { ++r.Timers; });
  Player.SetOnSubmissionPoint([&](TAbstractPlayer *) { r.SubmittedAtTick = tick; });
  Player.SetOnPlayedPoint([&](TAbstractPlayer *) { r.PlayedAtTick = tick; });
  for (tick = 1; tick <= Ticks; ++tick)
    Clock.Advance(500);
  return r;
}

// The submission point needs more than 30 s of track and comes at half the length, at most 240 s.
// The played point comes at half the length or the 60 s interval, whichever is sooner. For 31 s,
// half is cut to 15 s, so both come on tick 30; for 600 s the limits decide, giving ticks 480 and
// 120.
TEST(PlayerPoints, PointsComeAfterTheTimeListened)
{
  TLumoraSession::GetSession()->SetPlaycounterUpdateInterval(60);
  struct TCase
  {
    int Length;
    bool Stream;
    int Ticks;
    int SubmittedAt; // tick, -1 never
    int PlayedAt;
  } cases[] = {
      {30, false, 200, -1, 30},    // 30 s: no submission; played at half
      {31, false, 200, 30, 30},    // 31 s: both after 15 s
      {600, false, 600, 480, 120}, // 10 min: submission at 240 s, played at 60 s
      {200, true, 600, -1, -1},    // stream: neither
      {0, false, 200, -1, 120},    // unknown length: only the interval counts
  };
  for (const TCase &c : cases) {
    TVirtualPlayerClock clock;
    TFakePlayer player(&clock);
    player.Length = c.Length;
    player.IsStreamPlaying = c.Stream;
    const TPointsRecord r = Listen(clock, player, c.Ticks);
    EXPECT_EQ(r.SubmittedAtTick, c.SubmittedAt) << "length " << c.Length;
    EXPECT_EQ(r.PlayedAtTick, c.PlayedAt) << "length " << c.Length;
    // The timer fires on every playing tick, for streams and unknown lengths too, and goes on
    // after both points have come.
    EXPECT_EQ(r.Timers, c.Ticks) << "length " << c.Length;
  }
}

TEST(PlayerPoints, PausedTicksAndSeeksCountNothing)
{
  TLumoraSession::GetSession()->SetPlaycounterUpdateInterval(60);
  TVirtualPlayerClock clock;
  TFakePlayer player(&clock);
  player.Length = 600;
  player.State = psPaused;
  TPointsRecord r = Listen(clock, player, 400);
  EXPECT_EQ(r.Timers, 0);
  EXPECT_EQ(player.Ticks, 0U);
  player.State = psPlaying;
  player.Position = 590; // a seek to the end
  // 100 ticks are 50 s, 10 s short of the interval. The next call's tick 20 is the 120th played
  // one: Listen starts a new record but leaves the player's counts alone.
  r = Listen(clock, player, 100);
  EXPECT_EQ(r.PlayedAtTick, -1);
  EXPECT_EQ(r.SubmittedAtTick, -1);
  r = Listen(clock, player, 20);
  EXPECT_EQ(r.PlayedAtTick, 20); // 60 s of listening in all
}

const char *const kCueXml =
    "<cue><t><Artist>X</Artist><Title></Title><Remix>Club Mix</Remix><SongLength>300</SongLength>"
    "<Rating>255</Rating></t><t><Artist>Y</Artist><SongLength>200</SongLength><Rating>204</Rating>"
    "<ReleaseYear>1999</ReleaseYear></t><t><SongLength>0</SongLength><Rating>0</Rating>"
    "<ReleaseYear>soon</ReleaseYear></t></cue>";

TEST(CuePoints, EndsTitlesAndRatings)
{
  TCUEPointsHandler cue;
  cue.LoadFromText(kCueXml);
  EXPECT_EQ(cue.GetCount(), 3);
  // Ends are running sums of the lengths: 300, 300 + 200, and 500 again because the last entry has
  // length 0.
  EXPECT_EQ(cue.GetEnd(0), 300);
  EXPECT_EQ(cue.GetEnd(1), 500);
  EXPECT_EQ(cue.GetEnd(2), 500);
  EXPECT_EQ(cue.GetTotalLength(), 500);
  EXPECT_TRUE(cue.HasTimedEntries());
  EXPECT_EQ(cue.GetDisplayTitle(0), "1. X - Unknown title (Club Mix)");
  EXPECT_EQ(cue.GetReleaseYear(1), 1999);
  EXPECT_EQ(cue.GetReleaseYear(2), -1);
  // The entry rated 0 is left out: (255 + 204) / 2 = 229.5, cut to 229. Counting it would give
  // 153.
  EXPECT_EQ(cue.GetAverageRating(), 229);

  cue.SetRating(0, 153);
  cue.SetRating(1, 178);
  TCUEPointsHandler reread;
  reread.LoadFromText(cue.Text());
  EXPECT_EQ(reread.GetRating(0), 153);
  // (153 + 178) / 2 = 165.5, which at 51 per star is 3.245 stars; 3 stars are 153.
  EXPECT_EQ(reread.GetAverageRating(), 153); // 3.245 stars is 3
  EXPECT_EQ(reread.GetArtist(0), "X");

  cue.LoadFromText("<cue><t>");
  EXPECT_EQ(cue.GetCount(), -1);
  EXPECT_EQ(cue.GetArtist(0), "");
  cue.LoadFromText(kCueXml);
  cue.LoadFromText("");
  EXPECT_EQ(cue.GetCount(), -1); // an empty text leaves nothing of the last file
  EXPECT_FALSE(cue.HasTimedEntries());
}

TEST(CuePoints, EachCuePointCountsOnItsOwn)
{
  TLumoraSession::GetSession()->SetPlaycounterUpdateInterval(60);
  TVirtualPlayerClock clock;
  TFakePlayer player(&clock);
  player.Length = 500;
  player.CueHandler().LoadFromText(kCueXml);
  player.HasCuePoints = true;
  player.Position = 300; // the boundary belongs to cue point 0
  EXPECT_EQ(player.GetCurrentCueIndex(), 0);
  player.Position = 10;
  // The current entry's length counts, not the file's. With the whole 500 s the submission point
  // would wait for the 240 s limit, tick 480.
  TPointsRecord r = Listen(clock, player, 300);
  EXPECT_EQ(r.SubmittedAtTick, 300); // half of 300 s
  EXPECT_EQ(r.PlayedAtTick, 120);
  player.Position = 320;
  EXPECT_EQ(player.GetCurrentCueIndex(), 1);
  player.RestartCueCounting(0);
  r = Listen(clock, player, 200);
  EXPECT_EQ(r.SubmittedAtTick, 200); // half of 200 s
  EXPECT_EQ(r.PlayedAtTick, 120);
}

TEST(PlayerTexts, TimeTexts)
{
  TVirtualPlayerClock clock;
  TFakePlayer player(&clock);
  player.Position = 75;
  player.Length = 4000;
  EXPECT_EQ(player.GetTimeText(), "01:15/01:06:40");
  player.Length = 200;
  // The three spaces pad 03:20 to the eight characters of 01:06:40.
  EXPECT_EQ(player.GetTimeText(), "01:15/03:20   ");
  EXPECT_EQ(player.GetRemainingText(), "-02:05/03:20   ");
  EXPECT_EQ(player.GetPositionTimeStamp(), "[01:15]");
  player.State = psNoFile;
  EXPECT_EQ(player.GetTimeText(), "");
}

TEST(PlayerTexts, MuteAndTheStoredVolume)
{
  TVirtualPlayerClock clock;
  TFakePlayer player(&clock);
  player.SetVolume(180);
  player.Mute();
  EXPECT_EQ(player.GetVolume(), 0);
  EXPECT_EQ(player.GetVolumeToStore(), 180); // quitting while muted keeps the real volume
  player.Unmute();
  EXPECT_EQ(player.GetVolume(), 180);
}

// Keeps codes in order of arrival and checks the payload of every event, so a wrong value or
// sender fails whichever test is running.
class TRecordingListener : public ILumoraEventListener
{
public:
  QString GetListenerName() const override { return QStringLiteral("recorder"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
  {
    Codes.push_back(Code);
    EXPECT_EQ(Value.toInt(), -1);
    EXPECT_EQ(Sender, nullptr);
  }
  std::vector<int> Codes;
};

// The fixture object is destroyed after TearDown, so Listener outlives the event manager it is
// registered with.
class PlayerManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    CreateL2Global({"lumorastudio"});
    TLumoraApplicationEventManager::Create();
    TLumoraApplicationEventManager::Get()->AddListener(&Listener);
  }
  void TearDown() override
  {
    TLumoraApplicationEventManager::Free();
    FreeL2Global();
  }
  TRecordingListener Listener;
};

TEST_F(PlayerManagerTest, OtherTypesGiveTheSilentNullPlayer)
{
  for (int type : {0, 5}) {
    L2Global()->Settings().SetPlayerType(type);
    TVirtualPlayerClock clock;
    TPlayerManager manager(nullptr, &clock);
    ASSERT_NE(dynamic_cast<TNullPlayer *>(manager.Player()), nullptr);
    manager.Player()->Play("/nothing.mp3");
    clock.Advance(5000);
    EXPECT_EQ(manager.Player()->GetState(), psUnknown);
    EXPECT_FALSE(manager.Player()->CanPlay("/a.mp3"));
  }
  EXPECT_TRUE(Listener.Codes.empty());
}

TEST_F(PlayerManagerTest, EventsBecomeApplicationEvents)
{
  L2Global()->Settings().SetPlayerType(1);
  L2Global()->Session().SetPlaycounterUpdateInterval(1);
  TVirtualPlayerClock clock;
  TFakePlayer *fake = nullptr;
  TPlayerManager manager(nullptr, &clock, [&](int) {
    // The manager takes ownership of the player; fake is only a view for setting its length and
    // firing its events.
    auto player = std::make_unique<TFakePlayer>(&clock);
    fake = player.get();
    return player;
  });
  ASSERT_NE(fake, nullptr);
  // The application object's player is the one the write guard finds.
  L2Global()->SetPlayer(manager.Player());
  EXPECT_EQ(GetCurrentPlayer(), manager.Player());
  EXPECT_FALSE(L2Global()->IsInternalPlayer());
  // The manager dies at the end of this body while the global object lives until TearDown, so the
  // pointer is cleared here.
  L2Global()->SetPlayer(nullptr);
  EXPECT_EQ(GetCurrentPlayer(), nullptr);
  EXPECT_TRUE(L2Global()->IsInternalPlayer()); // "Player Type" 1
  fake->Length = 4;
  clock.Advance(500); // tick: submission? no (too short); played point? no; timer
  clock.Advance(500); // played point after 1 s, then the timer
  fake->DoTrackChange();
  fake->FirePlayEnd();
  fake->FireStateChange();
  fake->FireExternalChange();
  fake->Length = 62;
  // Starts the count from zero: half of 62 s is 31 s, so the submission point, code 41, falls on
  // the last of the 62 ticks.
  fake->ResetPlayCounters();
  for (int i = 0; i < 62; ++i)
    clock.Advance(500);
  std::vector<int> expected{36, 42, 36, 37, 38, 39, 40};
  ASSERT_GE(Listener.Codes.size(), expected.size());
  EXPECT_EQ(std::vector<int>(Listener.Codes.begin(), Listener.Codes.begin() + 7), expected);
  EXPECT_NE(std::find(Listener.Codes.begin() + 7, Listener.Codes.end(), 41), Listener.Codes.end());
}

} // namespace
