#include "PlayerTestSupport.h"
#include "TestEnvironment.h"

#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "player/BassPlayerUnit.h"
#include "player/engine/PlayerClockUnit.h"
#include "tags/RegLumoraTagLibrarySettings.h"

#include <gst/gst.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include <QFile>

#include <deque>
#include <functional>

using namespace player_test;

namespace {

constexpr long kRate = 44100;

// The built-in player on a virtual clock, writing what it plays into a WAV file, with a play queue
// and a stand-in for the main window (which stops the player after the last track).
class BassPlayerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    CreateL2Global({"lumorastudio"});
    // The ReplayGain mode reaches the facade through the program's tag-library settings.
    InstallTagLibrarySettings(&TagSettings);
    L2Global()->SetQueueFileProviders(
        [this] {
          if (Queue.empty())
            return QString();
          const QString next = Queue.front();
          Queue.pop_front();
          return next;
        },
        nullptr);
    // The settings store outlives a test within one process.
    L2Global()->Settings().SetBASSUseCrossfader(true);
    L2Global()->Settings().SetEqualizer(false);
    L2Global()->Settings().SetEqualizerSettings("");
    L2Global()->Session().SetStallValue(3);
    L2Global()->Session().SetBASSReplayGainMode(1);
    L2Global()->Session().SetBASSCrossfadeOnDoubleclick(false);
  }
  void TearDown() override
  {
    Player.reset();
    InstallTagLibrarySettings(nullptr);
    FreeL2Global();
  }
  TRegLumoraTagLibrarySettings TagSettings;

  void MakePlayer(const QString &Name)
  {
    WavFile = lumora::test::BinaryDir() + "/player-" + Name + ".wav";
    QFile::remove(WavFile);
    auto output = std::make_unique<TGstAudioOutput>(Clock, "wavenc ! filesink location=\"" + WavFile + "\"", 500);
    Player = std::make_unique<TBassPlayer>(&Clock, std::move(output));
    Player->Initialize(nullptr);
    Player->SetVolume(255);
    Player->SetOnPlayEnd([this](TAbstractPlayer *) {
      Events.push_back({38, Clock.NowMs()});
      if (Player->LastTrack)
        Player->Stop();
    });
    Player->SetOnTrackChange([this](TAbstractPlayer *) { Events.push_back({37, Clock.NowMs()}); });
  }

  // Stops the output so the WAV file is complete, and reads it.
  std::vector<short> Finish()
  {
    Player.reset();
    return ReadWavLeft(WavFile);
  }

  long EventTime(int Code, int Nth = 1) const
  {
    for (const auto &[code, at] : Events)
      if (code == Code && --Nth == 0)
        return static_cast<long>(at);
    return -1;
  }

  TVirtualPlayerClock Clock;
  std::unique_ptr<TBassPlayer> Player;
  std::deque<QString> Queue;
  std::vector<std::pair<int, qint64>> Events;
  QString WavFile;
};

TEST_F(BassPlayerTest, CrossfadeWithTheDefaults)
{
  const QString a = ToneFile("a440-180", 440, 0.25, 180);
  const QString b = ToneFile("b1000-30", 1000, 0.25, 30);
  Queue = {b};
  MakePlayer("crossfade");
  Player->Play(a);
  ASSERT_EQ(Player->GetState(), psPlaying);
  EXPECT_EQ(Player->GetLength(), 180);
  Clock.Advance(169000);
  EXPECT_EQ(Player->GetInactiveFileName(), "");
  Clock.Advance(1500);
  EXPECT_EQ(Player->GetInactiveFileName(), b); // preloaded at 2:50
  EXPECT_TRUE(Player->Crossfading);
  Clock.Advance(10000);
  // The switch: the end before the track change, both at about 2:56.
  ASSERT_GT(EventTime(38), 0);
  EXPECT_NEAR(EventTime(38), 176000, 500);
  ASSERT_GE(Events.size(), 3U);
  EXPECT_EQ(Events[1].first, 38); // after the Play's own track change
  EXPECT_EQ(Events[2].first, 37);
  EXPECT_EQ(Player->GetFileName(), b);
  EXPECT_FALSE(Player->Crossfading);
  const auto wav = Finish();
  ASSERT_GT(wav.size(), static_cast<std::size_t>(180 * kRate));
  auto level = [&](double at, double f) { return ToneLevel(wav, std::lround(at * kRate), kRate / 10, f); };
  EXPECT_GT(level(160, 440), 7000);
  EXPECT_LT(level(160, 1000), 100);
  for (double at : {172.0, 173.0, 174.0}) { // both are heard during the fade
    EXPECT_GT(level(at, 440), 800) << at;
    EXPECT_GT(level(at, 1000), 800) << at;
  }
  EXPECT_LT(level(178, 440), 100);
  EXPECT_GT(level(178, 1000), 7000);
}

TEST_F(BassPlayerTest, AnMP3WhoseLengthComesLateIsNotCutShort)
{
  // Without a length at the start there is no preload point yet: the next track must not be
  // faded in at once, and the point follows as soon as the length is known.
  const QString a = BareNoiseMp3File("noise-40", 40);
  const QString b = ToneFile("b1000-30", 1000, 0.25, 30);
  Queue = {b};
  MakePlayer("late-length");
  Player->Play(a);
  ASSERT_EQ(Player->GetState(), psPlaying);
  Clock.Advance(3000);
  EXPECT_EQ(Player->GetFileName(), a);
  EXPECT_EQ(Player->GetInactiveFileName(), "");
  EXPECT_EQ(Player->GetLength(), 40);
  Clock.Advance(26000);
  EXPECT_EQ(Player->GetInactiveFileName(), "");
  Clock.Advance(1500);
  EXPECT_EQ(Player->GetInactiveFileName(), b); // preloaded 10 s before the end
  EXPECT_EQ(Player->GetFileName(), a);
}

TEST_F(BassPlayerTest, GaplessWithoutTheCrossfader)
{
  L2Global()->Settings().SetBASSUseCrossfader(false);
  const QString a = ToneFile("a440-20-quiet", 440, 0.25, 20);
  const QString b = ToneFile("a440-20-loud", 440, 0.5, 20);
  Queue = {b};
  MakePlayer("gapless");
  Player->Play(a);
  Clock.Advance(25000);
  EXPECT_EQ(EventTime(38), EventTime(37, 2)); // the first track change was the Play
  EXPECT_NEAR(EventTime(38), 20000, 10);
  const auto wav = Finish();
  ASSERT_GT(wav.size(), static_cast<std::size_t>(21 * kRate));
  // b starts where a ends, give or take the last 256 frames of a.
  long firstLoud = -1;
  for (long i = 19 * kRate; i < 21 * kRate && firstLoud < 0; ++i)
    if (std::abs(wav[static_cast<std::size_t>(i)]) > 0.3 * 32768)
      firstLoud = i;
  EXPECT_NEAR(firstLoud, 20 * kRate, 256 + 110);
  // No gap: nowhere near the switch is the signal flat for more than a few frames.
  int run = 0;
  int longest = 0;
  for (long i = 20 * kRate - 2000; i < 20 * kRate + 2000; ++i) {
    run = std::abs(wav[static_cast<std::size_t>(i)]) < 200 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_LE(longest, 3);
}

TEST_F(BassPlayerTest, ShortNextTrackIsNotFadedIntoAndTheLastTrackPlaysOut)
{
  const QString a = ToneFile("a440-30", 440, 0.25, 30);
  const QString b = ToneFile("b1000-8", 1000, 0.25, 8);
  Queue = {b};
  MakePlayer("short-next");
  Player->Play(a);
  Clock.Advance(31000);
  EXPECT_NEAR(EventTime(38), 30000, 400);
  EXPECT_EQ(Player->GetFileName(), b);
  Clock.Advance(10000);
  // b was the last entry: it played to its end and the player stopped.
  EXPECT_NEAR(EventTime(38, 2), 38000, 400);
  EXPECT_TRUE(Player->LastTrack);
  EXPECT_EQ(Player->GetState(), psStopped);
  const auto wav = Finish();
  auto level = [&](double at, double f) { return ToneLevel(wav, std::lround(at * kRate), kRate / 10, f); };
  EXPECT_LT(level(27, 1000), 100); // never faded into
  EXPECT_GT(level(29.5, 440), 7000);
  EXPECT_GT(level(31, 1000), 7000);
  EXPECT_LT(PeakLevel(wav, 38 * kRate + 2000, kRate), 10);
}

TEST_F(BassPlayerTest, SeekNearTheEndPreloadsAndSetPositionIsIgnoredDuringAFade)
{
  const QString a = ToneFile("a440-30", 440, 0.25, 30);
  const QString b = ToneFile("b1000-30", 1000, 0.25, 30);
  Queue = {b};
  MakePlayer("seek");
  Player->Play(a);
  Clock.Advance(1000);
  Player->SetPosition(29);
  EXPECT_EQ(Player->GetPosition(), 28); // kept 2 s before the end
  EXPECT_EQ(Player->GetInactiveFileName(), b);
  EXPECT_TRUE(Player->Crossfading);
  Player->SetPosition(5);
  EXPECT_EQ(Player->GetPosition(), 28);
  Clock.Advance(3000);
  EXPECT_EQ(Player->GetFileName(), b);
}

TEST_F(BassPlayerTest, SuspendAndResumeAroundAWriteKeepsFilePositionAndPause)
{
  const QString a = ToneFile("a440-30", 440, 0.25, 30);
  MakePlayer("suspend");
  Player->Play(a);
  Clock.Advance(12300);
  Player->TogglePause();
  const quint32 ticks = Player->Ticks;
  Player->SuspendPlayback();
  EXPECT_TRUE(Player->IsSuspended());
  EXPECT_EQ(Player->GetState(), psStopped);
  Player->ResumePlayback(false, QString());
  EXPECT_FALSE(Player->IsSuspended());
  EXPECT_EQ(Player->GetFileName(), a);
  EXPECT_EQ(Player->GetState(), psPaused);
  EXPECT_EQ(Player->GetPosition(), 12);
  EXPECT_EQ(Player->Ticks, ticks);
  EXPECT_EQ(Player->GetVolumeToStore(), 255); // quitting during the fade-in keeps the real volume
  Clock.Advance(1000);
  EXPECT_EQ(Player->GetVolume(), 255);
  EXPECT_EQ(Player->GetState(), psPaused);
}

// Tracks chosen one after the other while a fade runs (the fade into the first choice, or the end
// of a track fading into the next one): the track chosen last is the current one from the moment
// it is chosen, and it alone is heard once its fade is over.
TEST_F(BassPlayerTest, EveryTrackChosenDuringAFadeIsTheOneThatPlays)
{
  L2Global()->Session().SetBASSCrossfadeOnDoubleclick(true);
  const QString playing = ToneFile("p220-20", 220, 0.25, 20);
  const QString next = ToneFile("n660-30", 660, 0.25, 30);
  const QString a = ToneFile("a440-30", 440, 0.25, 30);
  const QString b = ToneFile("b1000-30", 1000, 0.25, 30);
  const struct
  {
    const char *Name;
    int FirstAtMs; // the first choice, into the playing track (its end fades from 10 s on)
    int GapMs;     // then the second one
  } cases[] = {
      {"half-second", 8000, 500},
      {"one-second", 8000, 1000},
      {"four-and-a-half", 8000, 4500},
      {"during-the-end-fade", 12000, 1000}, // the next track already fades in for the end
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Queue = {next};
    Events.clear();
    MakePlayer(QStringLiteral("choices-") + c.Name);
    QStringList changes;
    Player->SetOnTrackChange([&](TAbstractPlayer *) { changes << Player->GetFileName(); });
    Player->Play(playing);
    Clock.Advance(c.FirstAtMs);
    EXPECT_EQ(Player->Crossfading, c.FirstAtMs > 10000);
    Player->Play(a);
    EXPECT_EQ(Player->GetFileName(), a);
    EXPECT_TRUE(Player->IsPlaying());
    Clock.Advance(c.GapMs);
    EXPECT_TRUE(Player->Crossfading);
    Player->Play(b);
    EXPECT_EQ(Player->GetFileName(), b);
    EXPECT_EQ(changes, (QStringList{playing, a, b}));
    const double chosen = (c.FirstAtMs + c.GapMs) / 1000.0;
    Clock.Advance(8000);
    EXPECT_EQ(Player->GetFileName(), b);
    EXPECT_FALSE(Player->Crossfading);
    EXPECT_EQ(changes, (QStringList{playing, a, b}));
    const auto wav = Finish();
    auto level = [&](double at, double f) { return ToneLevel(wav, std::lround(at * kRate), kRate / 10, f); };
    // The second choice fades in from the moment it is made, while everything before it fades out.
    EXPECT_LT(level(chosen - 0.1, 1000), 100);
    EXPECT_GT(level(chosen + 3, 1000), 800);
    // Then it alone plays: neither the first choice nor the next track of the queue is heard.
    for (double f : {220.0, 440.0, 660.0})
      EXPECT_LT(level(chosen + 7, f), 100) << f;
    EXPECT_GT(level(chosen + 7, 1000), 7000);
  }
}

// Next while the end of a track fades into the next one: the track fading in is the current one
// at once (its end and change are told), it goes on rising, and the old one goes on fading out.
TEST_F(BassPlayerTest, NextDuringTheEndFadeTakesTheTrackFadingIn)
{
  const QString playing = ToneFile("p220-20", 220, 0.25, 20);
  const QString next = ToneFile("n660-30", 660, 0.25, 30);
  Queue = {next};
  MakePlayer("next-during-the-end-fade");
  Player->Play(playing);
  Clock.Advance(12000);
  ASSERT_TRUE(Player->FadingIntoNext());
  Player->SwitchDirection = 1;
  Player->TakeIncomingTrack();
  EXPECT_EQ(Player->GetFileName(), next);
  EXPECT_EQ(Events.size(), 3U); // the Play's change, then this end and change
  EXPECT_FALSE(Player->FadingIntoNext());
  Clock.Advance(6000);
  EXPECT_EQ(Player->GetFileName(), next);
  EXPECT_FALSE(Player->Crossfading);
  EXPECT_EQ(Events.size(), 3U) << "the fade's own end tells nothing more";
  const auto wav = Finish();
  auto level = [&](double at, double f) { return ToneLevel(wav, std::lround(at * kRate), kRate / 10, f); };
  EXPECT_GT(level(13, 220), 800); // still fading out behind it
  EXPECT_GT(level(13, 660), 800);
  EXPECT_LT(level(17, 220), 100);
  EXPECT_GT(level(17, 660), 7000);
}

// A Stop while the next track starts or any fade runs ends all sound at once, and nothing starts
// again by itself afterwards.
TEST_F(BassPlayerTest, AStopDuringAnyFadeStops)
{
  L2Global()->Session().SetBASSCrossfadeOnDoubleclick(true);
  const QString playing = ToneFile("p220-20", 220, 0.25, 20);
  const QString next = ToneFile("n660-30", 660, 0.25, 30);
  const QString a = ToneFile("a440-30", 440, 0.25, 30);
  const struct
  {
    const char *Name;
    std::function<void(TBassPlayer &)> Before;
  } cases[] = {
      {"while-the-end-fades-into-the-next", [&](TBassPlayer &) { Clock.Advance(12000); }},
      {"right-after-a-skip",
       [&](TBassPlayer &P) {
         Clock.Advance(3000);
         P.SkipTo(next);
       }},
      {"right-after-a-chosen-track",
       [&](TBassPlayer &P) {
         Clock.Advance(3000);
         P.Play(a);
       }},
      {"during-the-fade-behind-a-chosen-track",
       [&](TBassPlayer &P) {
         Clock.Advance(3000);
         P.Play(a);
         Clock.Advance(2000);
       }},
      {"while-a-new-track-starts-at-the-end", [&](TBassPlayer &) { Clock.Advance(16000); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Queue = {next};
    Events.clear();
    MakePlayer(QStringLiteral("stop-") + c.Name);
    Player->Play(playing);
    c.Before(*Player);
    const qint64 stoppedAt = Clock.NowMs();
    const std::size_t told = Events.size();
    Player->Stop();
    EXPECT_EQ(Player->GetState(), psStopped);
    EXPECT_TRUE(Player->GetFileName().isEmpty());
    EXPECT_FALSE(Player->Crossfading);
    Clock.Advance(10000);
    EXPECT_EQ(Player->GetState(), psStopped);
    EXPECT_EQ(Events.size(), told) << "nothing starts by itself after a Stop";
    const auto wav = Finish();
    EXPECT_LT(PeakLevel(wav, static_cast<long>(stoppedAt * kRate / 1000) + 2000, 5 * kRate), 10);
  }
}

// What a test can reach of the switch logic.
class TProbePlayer : public TBassPlayer
{
public:
  using TBassPlayer::HandlePlayEndSync;
  using TBassPlayer::Loading;
  using TBassPlayer::SwitchQueued;
  using TBassPlayer::TBassPlayer;
};

TEST_F(BassPlayerTest, AnEndDuringALoadIsCarriedOutAfterIt)
{
  L2Global()->Settings().SetBASSUseCrossfader(false);
  const QString a = ToneFile("a440-20-quiet", 440, 0.25, 20);
  const QString b = ToneFile("b1000-30", 1000, 0.25, 30);
  auto output = std::make_unique<TGstAudioOutput>(Clock, "fakesink", 500);
  TProbePlayer player(&Clock, std::move(output));
  player.Initialize(nullptr);
  int ends = 0;
  player.SetOnPlayEnd([&](TAbstractPlayer *) { ++ends; });
  player.Play(a);
  Clock.Advance(2000);
  player.Loading = true; // as if the end notice came while the next file opens
  player.HandlePlayEndSync();
  EXPECT_TRUE(player.SwitchQueued);
  EXPECT_EQ(ends, 0);
  player.PreloadNextTrack(b);
  EXPECT_FALSE(player.SwitchQueued);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(player.GetFileName(), b);
}

TEST_F(BassPlayerTest, GainStageEqualizerAndReplayGainOnTheSamples)
{
  struct TCase
  {
    const char *Name;
    double Amplitude;
    bool Equalizer;
    const char *Settings; // "EqualizerSettings"
    QStringList Tags;
    double ExpectedPeak; // of full scale
  } cases[] = {
      {"quarter-preamp-top", 0.25, true, "15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n0\r\n", {}, 0.5},
      {"three-quarters-clipped",
       0.75,
       true,
       "15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n0\r\n",
       {},
       1.0},
      {"replaygain-eq-off", 0.5, false, "", {"REPLAYGAIN_TRACK_GAIN=-6.0206 dB"}, 0.25},
      {"replaygain-eq-on",
       0.5,
       true,
       "15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n0\r\n",
       {"REPLAYGAIN_TRACK_GAIN=-6.0206 dB"},
       0.25},
      {"ten-lines-eq-on", 0.5, true, "15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n15\r\n", {}, 0.5},
  };
  for (const TCase &c : cases) {
    L2Global()->Settings().SetEqualizer(c.Equalizer);
    L2Global()->Settings().SetEqualizerSettings(c.Settings);
    const QString file = ToneFile(QString("gain-%1-%2").arg(c.Amplitude).arg(c.Tags.isEmpty() ? "plain" : "rg"), 1000,
                                  c.Amplitude, 3, "flac", c.Tags);
    Events.clear();
    MakePlayer(c.Name);
    Player->Play(file);
    Clock.Advance(2000);
    const auto wav = Finish();
    const int peak = PeakLevel(wav, kRate / 2, kRate);
    if (c.ExpectedPeak >= 1.0)
      EXPECT_GE(peak, 32767) << c.Name; // clipped at the 16-bit limits
    else
      EXPECT_NEAR(peak, c.ExpectedPeak * 32767, 0.01 * 32767) << c.Name;
  }
}

TEST_F(BassPlayerTest, EqualizerSettingsAndBandGains)
{
  L2Global()->Settings().SetEqualizer(true);
  L2Global()->Settings().SetEqualizerSettings("0\r\n5\r\n15\r\n20\r\n30\r\n15\r\n15\r\n15\r\n15\r\n15\r\n");
  MakePlayer("bands");
  EXPECT_EQ(Player->PreampFactor, 1.0); // ten lines leave the pre-amplification
  EXPECT_FLOAT_EQ(Player->BandGains[0], 15);
  EXPECT_FLOAT_EQ(Player->BandGains[3], -5);
  EXPECT_FALSE(Player->SetBandGain(2, 3)); // no deck yet: kept for the next one
  EXPECT_FLOAT_EQ(Player->BandGains[2], 3);
  Player->Play(ToneFile("a440-20-quiet", 440, 0.25, 20));
  EXPECT_TRUE(Player->SetBandGain(1, 20));
  EXPECT_FLOAT_EQ(Player->BandGains[1], 15);
  EXPECT_TRUE(Player->SetBandGain(1, 15));
  EXPECT_FALSE(Player->SetBandGain(10, 1));

  Player.reset();
  TBassPlayer::SetEqualizerUnavailable(true);
  MakePlayer("no-eq");
  TBassPlayer::SetEqualizerUnavailable(false);
  EXPECT_FALSE(Player->EqualizerAvailable);
  EXPECT_FALSE(Player->SetBandGain(0, 3));
}

// The test radio on 127.0.0.1, stopped with the test.
class TIcyServer
{
public:
  TIcyServer(const QString &File, const QString &Title, int StallAfterBytes = -1)
  {
    QStringList args{lumora::test::FixturePath("player/icy_server.py"), File, Title};
    if (StallAfterBytes >= 0)
      args << QString::number(StallAfterBytes);
    FProcess.start("/usr/bin/python3", args);
    if (FProcess.waitForStarted(10000) && FProcess.waitForReadyRead(10000))
      Port = FProcess.readLine().trimmed().toInt();
  }
  ~TIcyServer()
  {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  QString URL() const { return QStringLiteral("http://127.0.0.1:%1/stream").arg(Port); }
  int Port = 0;

private:
  QProcess FProcess;
};

TEST_F(BassPlayerTest, StreamTitlesFromTheRadio)
{
  const QString mp3 = ToneFile("radio", 440, 0.25, 10, "mp3");
  for (const QString &title : {QString("Artist - Song"), QString(300, 'x')}) {
    TIcyServer server(mp3, title);
    ASSERT_GT(server.Port, 0);
    L2Global()->Session().SetStreamTitle("");
    MakePlayer("radio");
    Player->Play(server.URL());
    ASSERT_EQ(Player->GetState(), psPlaying);
    EXPECT_TRUE(Player->IsStream());
    const QString expected = title.left(255);
    for (int i = 0; i < 500 && L2Global()->Session().StreamTitle() != expected; ++i) {
      Clock.Advance(20);
      QThread::msleep(5);
    }
    EXPECT_EQ(L2Global()->Session().StreamTitle(), expected);
    Player.reset();
  }
}

TEST_F(BassPlayerTest, AStalledStreamIsSkipped)
{
  const QString mp3 = ToneFile("radio", 440, 0.25, 10, "mp3");
  const QString next = ToneFile("a440-20-quiet", 440, 0.25, 20);
  TIcyServer server(mp3, "Stalling", 48 * 1024);
  ASSERT_GT(server.Port, 0);
  Queue = {next};
  MakePlayer("stall");
  Player->Play(server.URL());
  ASSERT_EQ(Player->GetState(), psPlaying);
  for (int i = 0; i < 600 && EventTime(38) < 0; ++i) {
    Clock.Advance(20);
    QThread::msleep(2);
  }
  ASSERT_GT(EventTime(38), 0);
  EXPECT_EQ(Player->GetFileName(), next);
  EXPECT_FALSE(Player->IsStream());
  EXPECT_TRUE(L2Global()->PlayerLog().filter("Player was stalled at a static position").size() == 1);
}

// A copy-protected WMA whose audio cannot be played: the user is told why, once.
TEST_F(BassPlayerTest, AProtectedWMAThatDoesNotPlayIsExplained)
{
  const QString plain = lumora::test::BinaryDir() + "/player-plain.wma";
  ASSERT_EQ(lumora::test::RunProgram("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i",
                                                "sine=frequency=440:duration=1", "-c:a", "wmav2", plain}),
            0);
  const QByteArray data = lumora::test::ReadFile(plain);
  ASSERT_GT(data.size(), 30);
  const auto le = [](const QByteArray &B, int At, int Bytes) {
    quint64 v = 0;
    for (int i = Bytes - 1; i >= 0; --i)
      v = (v << 8) | quint8(B[At + i]);
    return v;
  };
  const auto put = [](QByteArray &B, int At, quint64 V, int Bytes) {
    for (int i = 0; i < Bytes; ++i)
      B[At + i] = char((V >> (8 * i)) & 0xFF);
  };
  // The header gains a content encryption object (empty secret, protection type, key id and
  // licence address); behind it only the data object's own header is left, with no packets.
  const int headerSize = int(le(data, 16, 8));
  QByteArray encryption =
      QByteArray::fromHex("FBB3112223BDD211B4B700A0C955FC6E") + QByteArray(8, 0) + QByteArray(16, 0);
  put(encryption, 16, quint64(encryption.size()), 8);
  QByteArray header = data.left(headerSize);
  put(header, 16, quint64(headerSize + encryption.size()), 8);
  put(header, 24, le(header, 24, 4) + 1, 4);
  QByteArray dataObject = data.mid(headerSize, 50);
  put(dataObject, 16, 50, 8);
  put(dataObject, 40, 0, 8);
  const QString file = lumora::test::BinaryDir() + "/player-protected.wma";
  lumora::test::WriteFile(file, header.left(30) + encryption + header.mid(30) + dataObject);

  TScriptedMessageBoxService messages;
  MakePlayer("protected");
  Player->Play(file);
  EXPECT_NE(Player->GetState(), psPlaying);
  EXPECT_EQ(messages.Asked(), QStringList({GetMiscString(357)}));

  // A playable WMA asks nothing.
  Player->Play(plain);
  EXPECT_EQ(Player->GetState(), psPlaying);
  EXPECT_EQ(messages.Asked().size(), 1);
}

TEST(StreamMetadata, TitlesFromRawMetadata)
{
  struct TCase
  {
    QByteArray Raw;
    QString Title;
  } cases[] = {
      {"StreamTitle='Artist - Song';StreamUrl='';", "Artist - Song"},
      {"StreamTitle='No end'", "No end"},
      {QByteArray("artist=A\0title=Song\0\0", 21), "Song"},
      {QByteArray("artist=A\0\0title=Late\0", 21), ""},
      {"StreamTitle='" + QByteArray(300, 'x') + "';", QString(255, 'x')},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(TBassPlayer::ParseStreamMetadata(c.Raw), c.Title) << c.Raw.constData();
}

} // namespace

// Every format the program plays is decoded by GStreamer's plug-ins, which the package declares
// (Depends): each sample plays to its end through the built-in player, and a plug-in that is not
// installed is named with the package that brings it.
TEST_F(BassPlayerTest, EachSupportedFormatPlaysThroughTheDeclaredPlugins)
{
  LUMORA_REQUIRE_CORPUS();
  gst_init(nullptr, nullptr);
  struct TFormat
  {
    const char *File;
    double Seconds;
    std::vector<std::pair<const char *, const char *>> Elements; // element, package
  };
  const TFormat formats[] = {
      {"cbr.mp3",
       0.47,
       {{"mpegaudioparse", "gstreamer1.0-plugins-good"}, {"mpg123audiodec", "gstreamer1.0-plugins-good"}}},
      {"test2.m4a", 1.29, {{"qtdemux", "gstreamer1.0-plugins-good"}, {"avdec_aac", "gstreamer1.0-libav"}}},
      {"xmp_data.wma", 2.14, {{"asfdemux", "gstreamer1.0-plugins-ugly"}, {"avdec_wmav2", "gstreamer1.0-libav"}}},
      {"composer.ogg", 3.68, {{"oggdemux", "gstreamer1.0-plugins-base"}, {"vorbisdec", "gstreamer1.0-plugins-base"}}},
      {"flac1.5sStereo.flac",
       1.5,
       {{"flacparse", "gstreamer1.0-plugins-good"}, {"flacdec", "gstreamer1.0-plugins-good"}}},
      {"16bit_pcm.wav", 1.0, {{"wavparse", "gstreamer1.0-plugins-good"}}},
  };
  for (const TFormat &format : formats) {
    SCOPED_TRACE(format.File);
    bool installed = true;
    for (const auto &[element, package] : format.Elements) {
      if (GstElementFactory *factory = gst_element_factory_find(element)) {
        gst_object_unref(factory);
        continue;
      }
      ADD_FAILURE() << format.File << " needs the GStreamer element " << element << " of the package " << package
                    << ", which is not installed";
      installed = false;
    }
    if (!installed)
      continue;
    TScriptedMessageBoxService messages;
    Events.clear();
    MakePlayer(QString::fromLatin1(format.File).section('.', -1));
    Player->LastTrack = true;
    Player->Play(lumora::test::CorpusDir() + "/tinytag/" + format.File);
    EXPECT_EQ(Player->GetState(), psPlaying);
    Clock.Advance(qint64(format.Seconds * 1000) + 1500);
    EXPECT_GT(EventTime(38), 0) << "the file did not play to its end";
    EXPECT_TRUE(messages.Asked().isEmpty()) << messages.Asked().join('\n').toStdString();
    const auto wav = Finish();
    EXPECT_GT(wav.size(), static_cast<std::size_t>(format.Seconds * 0.8 * kRate));
  }
}
