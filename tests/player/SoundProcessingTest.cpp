#include "player/engine/SoundProcessingUnit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(GainStage, RoundsToEvenAndClampsEverySample)
{
  // Eleven samples: a run of eight and a rest of three.
  const std::vector<qint16> in{-32768, -32767, -3, -1, 0, 1, 3, 5, 12345, 32767, 7};
  struct TCase
  {
    double Factor;
    std::vector<qint16> Out;
  };
  const std::vector<TCase> cases{
      {0.5, {-16384, -16384, -2, 0, 0, 0, 2, 2, 6172, 16384, 4}},
      {1.0, in},
      {1.5, {-32768, -32768, -4, -2, 0, 2, 4, 8, 18518, 32767, 10}},
      {2.0, {-32768, -32768, -6, -2, 0, 2, 6, 10, 24690, 32767, 14}},
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const TCase &c : cases) {
    for (std::size_t count : {in.size(), std::size_t{8}, std::size_t{3}}) {
      std::vector<qint16> samples(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(count));
      ApplyGainStage(samples.data(), samples.size(), c.Factor);
      EXPECT_EQ(samples, std::vector<qint16>(c.Out.begin(), c.Out.begin() + static_cast<std::ptrdiff_t>(count)))
          << "factor " << c.Factor << ", " << count << " samples";
    }
  }
}

// Stereo noise with a loud stretch that the boosted bands push past full scale.
std::vector<qint16> NoiseFixture(std::size_t Frames)
{
  std::vector<qint16> samples(Frames * 2);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    state = state * 1664525U + 1013904223U;
    const int amplitude = i > samples.size() / 2 && i < samples.size() * 3 / 4 ? 30000 : 6000;
    samples[i] = static_cast<qint16>(static_cast<int>(state >> 16) % (2 * amplitude + 1) - amplitude);
  }
  return samples;
}

std::vector<qint16> Equalize(const std::vector<float> &Gains, const std::vector<qint16> &In, std::size_t BlockFrames)
{
  TPeakingEqualizer eq;
  for (int band = 0; band < kEqualizerBandCount; ++band)
    eq.SetGain(band, Gains[static_cast<std::size_t>(band)]);
  std::vector<qint16> out = In;
  const std::size_t frames = out.size() / 2;
  for (std::size_t at = 0; at < frames; at += BlockFrames)
    eq.Process(out.data() + at * 2, std::min(BlockFrames, frames - at));
  return out;
}

TEST(PeakingEqualizer, TheSameSamplesWhateverTheBlockSize)
{
  // The filters keep their state from block to block, and short blocks take another path through
  // the code than long ones: every split of the stream must give the same samples to the bit.
  const std::vector<qint16> in = NoiseFixture(20000);
  const std::vector<std::vector<float>> settings{
      {-7, -4, 4, 6, 3, -4, -8, -9, -9, -9}, // every band (Rock)
      {12, 0, 0, -6, 0, 0, 0, 0, 0, 15},     // three bands, the others flat
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 9},        // the last band alone
  };
  for (const auto &gains : settings) {
    const std::vector<qint16> whole = Equalize(gains, in, in.size());
    EXPECT_NE(whole, in);
    for (std::size_t block : {1, 7, 10, 11, 441, 4096}) {
      const std::vector<qint16> split = Equalize(gains, in, block);
      std::size_t firstDiff = 0;
      while (firstDiff < whole.size() && whole[firstDiff] == split[firstDiff])
        ++firstDiff;
      EXPECT_EQ(firstDiff, whole.size()) << "blocks of " << block << " frames, band 1 at " << gains[0] << " dB";
    }
  }
}

} // namespace
