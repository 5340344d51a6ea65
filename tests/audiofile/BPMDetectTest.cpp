/*
 * Runs the tempo detection on a generated click track, then checks without any audio which range a
 * minimum setting gives and how a raw tempo is folded into it.
 */
#include "audiofile/mp3tools/BPMDetectUnit.h"

#include "tests/tags/StreamTestTools.h"

#include <QDir>

namespace BPMDetectTest_cpp {

using namespace streamtest;

TEST(BPMDetect, ClickTrackGivesItsTempo)
{
  if (!HaveProgram("sox"))
    GTEST_SKIP() << "sox missing";
  const QString wav = QDir(lumora::test::MakeTempDir("bpm")).filePath("click120.wav");
  // A 20 ms click every half second: 120 beats per minute.
  RunTool("sox",
          {"-n", "-r", "44100", "-c", "2", wav, "synth", "0.02", "sine", "1000", "pad", "0", "0.48", "repeat", "29"});
  EXPECT_NEAR(DetectBPM(wav, 120), 120.0, 2.0);
  EXPECT_EQ(DetectBPM(wav + ".missing", 120), 0.0);
}

TEST(BPMDetect, RangesOfTheMinimumSetting)
{
  struct TCase
  {
    int Setting, Lowest, Highest;
    double Raw, Folded;
  };
  // A raw tempo is halved or doubled into the range: 240 is above 160 and becomes 120, 30 is below
  // 45 and becomes 60. Bounds of 0 and 0 leave 300 unchanged.
  const TCase cases[] = {
      {50, 45, 160, 240, 120},
      {80, 45, 200, 30, 60},
      {120, 45, 245, 246, 123},
      {100, 0, 0, 300, 300},
  };
  for (const TCase &c : cases) {
    int lowest = -1, highest = -1;
    TBASSBPMManager::RangeOf(c.Setting, lowest, highest);
    EXPECT_EQ(lowest, c.Lowest) << c.Setting;
    EXPECT_EQ(highest, c.Highest) << c.Setting;
    EXPECT_DOUBLE_EQ(TBASSBPMManager::FoldIntoRange(c.Raw, lowest, highest), c.Folded) << c.Setting;
  }
}

} // namespace BPMDetectTest_cpp
