/*
 * Checks the equalizer from its preset library up to the sound it makes. Presets are read from a
 * byte array, offered in the window's menu and turned into slider positions, which the player
 * applies and the settings store when the window closes. The sound is judged from WAV files: a
 * player on a virtual clock writes its output to disk, and tone levels are compared with a neutral
 * recording. Sliders run downwards, with 15 as neutral, so a band's gain in dB is 15 minus its
 * position.
 */
#include "PlayerTestSupport.h"
#include "TestEnvironment.h"

#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/EqualizerFormUnit.h"
#include "player/engine/PlayerClockUnit.h"
#include "ui/controls/VXABitmapButtonUnit.h"
#include "ui/controls/VXAGraphicSliderVertUnit.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace player_test;

namespace {

TEST(EQImporter, PresetsAndDamagedFiles)
{
  const QByteArray data = EqualizerPresetsResource();
  TEQImporter presets(data);
  ASSERT_EQ(presets.GetCount(), 17);
  EXPECT_EQ(presets.GetItem(0).Name, "Classical");
  EXPECT_EQ(presets.GetItem(16).Name, "Techno");
  const TEQItem &rock = presets.GetItem(8);
  EXPECT_EQ(rock.Name, "Rock");
  std::vector<int> positions;
  // Preset values are centred on 0 and slider positions on 15, so a stored -7 becomes position 8.
  for (int band = 0; band < 10; ++band)
    positions.push_back(rock.Values[static_cast<std::size_t>(band)] + 15);
  EXPECT_EQ(positions, (std::vector<int>{8, 11, 19, 21, 18, 11, 7, 6, 6, 6}));

  // Cut in the middle of the third entry: the two whole ones, nothing read past the end.
  TEQImporter cut(data.left(31 + 2 * 268 + 100));
  EXPECT_EQ(cut.GetCount(), 2);
  // The entries are intact here, but the header is not the expected one, so none is read.
  TEQImporter other(QByteArray("Not an equalizer library at all, no") + data.mid(31));
  EXPECT_EQ(other.GetCount(), 0);
}

class EqualizerFormTest : public ::testing::Test
{
protected:
  // Settings outlive a single test, so the equalizer is put back to off and empty before each one.
  void SetUp() override
  {
    CreateL2Global({"lumorastudio"});
    L2Global()->Settings().SetEqualizer(false);
    L2Global()->Settings().SetEqualizerSettings("");
    L2Global()->Session().SetBASSCrossfadeOnDoubleclick(false);
  }
  void TearDown() override { FreeL2Global(); }

  // The clock is held by address and has to outlive the player. Destroy the player before reading
  // the WAV, so that the file is finished.
  std::unique_ptr<TBassPlayer> MakePlayer(TVirtualPlayerClock &Clock, const QString &Wav)
  {
    auto output = std::make_unique<TGstAudioOutput>(Clock, "wavenc ! filesink location=\"" + Wav + "\"", 500);
    auto player = std::make_unique<TBassPlayer>(&Clock, std::move(output));
    player->Initialize(nullptr);
    player->SetVolume(255);
    return player;
  }

  // Level in dB of a frequency over one second from 1.0 s of the WAV file.
  static double LevelDb(const std::vector<short> &Wav, double Frequency)
  {
    // The first 44100 is the starting sample and the second the number of samples, so the
    // recording has to last at least two seconds. Double the amplitude adds about 6 dB.
    return 20 * std::log10(ToneLevel(Wav, 44100, 44100, Frequency));
  }
};

TEST_F(EqualizerFormTest, TheWindowTakesThePlayerStripsHueOfTheTheme)
{
  TVirtualPlayerClock clock;
  auto player = MakePlayer(clock, lumora::test::BinaryDir() + "/eq-hue.wav");
  const struct
  {
    int Theme, Hue;
  } cases[] = {{0, -1}, {1, 0}, {3, 44}, {4, 91}, {5, 221}, {6, 285}, {7, 340}, {9, 0}};
  for (const auto &c : cases) {
    // The theme is set before the form is made, which picks up its hue on creation. Theme 0 has no
    // hue (-1), and the unknown 9 gives 0.
    L2Global()->Settings().SetPlayerTheme(c.Theme);
    TEqualizerForm form(*player);
    EXPECT_EQ(form.Hue(), c.Hue) << "theme " << c.Theme;
  }
}

TEST_F(EqualizerFormTest, PresetsMenu)
{
  TVirtualPlayerClock clock;
  auto player = MakePlayer(clock, lumora::test::BinaryDir() + "/eq-menu.wav");
  TEqualizerForm form(*player);
  EXPECT_EQ(form.PresetsMenu()->actions().size(), 19); // the presets, a separator, Reset
  EXPECT_EQ(form.PresetsMenu()->actions().last()->text(), "Reset");
  // Bytes that are no library leave the menu usable, with the separator and Reset.
  TEqualizerForm other(*player, nullptr, QByteArray(4000, 'x'));
  ASSERT_EQ(other.PresetsMenu()->actions().size(), 2);
  EXPECT_TRUE(other.PresetsMenu()->actions().first()->isSeparator());
  EXPECT_EQ(other.PresetsMenu()->actions().last()->text(), "Reset");
}

TEST_F(EqualizerFormTest, RockPresetHeardInTheSamplesAndStoredOnEscape)
{
  const QString tones = MultiToneFile("multitone-80-600", {80, 600}, 0.2, 3);
  TVirtualPlayerClock clock;
  double neutral80 = 0;
  double neutral600 = 0;
  {
    const QString wav = lumora::test::BinaryDir() + "/eq-neutral.wav";
    auto player = MakePlayer(clock, wav);
    player->Play(tones);
    clock.Advance(2500);
    player.reset();
    const auto samples = ReadWavLeft(wav);
    neutral80 = LevelDb(samples, 80);
    neutral600 = LevelDb(samples, 600);
  }
  const QString wav = lumora::test::BinaryDir() + "/eq-rock.wav";
  auto player = MakePlayer(clock, wav);
  bool ran = false;
  // ShowEqualizer blocks in a modal loop, so the steps inside the window are queued beforehand and
  // run from that loop.
  QTimer::singleShot(0, [&] {
    auto *form = dynamic_cast<TEqualizerForm *>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->EqualizerOn);
    QAction *rock = nullptr;
    for (QAction *action : form->PresetsMenu()->actions())
      if (action->text() == "Rock")
        rock = action;
    ASSERT_NE(rock, nullptr);
    rock->trigger();
    EXPECT_TRUE(form->EqualizerOn);
    EXPECT_TRUE(form->OnButton()->Toggled());
    EXPECT_EQ(form->Slider(0)->Position(), 8);
    EXPECT_EQ(form->Slider(3)->Position(), 21);
    player->Play(tones);
    clock.Advance(2500);
    EXPECT_TRUE(form->grab().save(lumora::test::BinaryDir() + "/equalizer-window.png"));
    // Escape closes the window, which lets ShowEqualizer return and stores the positions checked
    // at the end.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form, &press);
    QApplication::sendEvent(form, &release);
    ran = true;
  });
  TEqualizerForm::ShowEqualizer(*player, nullptr);
  ASSERT_TRUE(ran);
  player.reset();
  const auto samples = ReadWavLeft(wav);
  // Position 8 of the first band means 15 - 8 = 7 dB more at 80 Hz, and 21 of the fourth 15 - 21 =
  // -6 dB at 600 Hz.
  EXPECT_NEAR(LevelDb(samples, 80) - neutral80, 7, 1.5);
  EXPECT_NEAR(LevelDb(samples, 600) - neutral600, -6, 1.5);
  EXPECT_TRUE(L2Global()->Settings().GetEqualizer());
  EXPECT_EQ(L2Global()->Settings().GetEqualizerSettings(),
            "8\r\n11\r\n19\r\n21\r\n18\r\n11\r\n7\r\n6\r\n6\r\n6\r\n15\r\n");
}

} // namespace
