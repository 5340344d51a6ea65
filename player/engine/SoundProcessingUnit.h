#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <vector>

// The gain stage: every 16-bit sample times Factor, rounded to the nearest integer and clamped to
// the 16-bit range. Runs on every block of audio: no allocation, no lock.
void ApplyGainStage(qint16 *Samples, std::size_t Count, double Factor);

// The ten bands of the equalizer: centres in Hz and bandwidths in semitones.
struct TEqualizerBand
{
  float Centre;
  float Bandwidth;
};
inline constexpr int kEqualizerBandCount = 10;
inline constexpr std::array<TEqualizerBand, kEqualizerBandCount> kEqualizerBands{
    {{80, 4}, {170, 4}, {310, 4}, {600, 4}, {1000, 5}, {3000, 6}, {6000, 5}, {10000, 4}, {12000, 3}, {14000, 3}}};

// Ten peaking filters in series over interleaved stereo 16-bit samples at a fixed rate. A band
// whose gain is 0 dB is left out, so a flat equalizer passes the samples unchanged.
class TPeakingEqualizer
{
public:
  explicit TPeakingEqualizer(int SampleRate = 44100);

  // Gain in dB of one band; the filter keeps its state, so a change is heard without a click.
  void SetGain(int Band, float GainDb);
  float Gain(int Band) const { return FBands[static_cast<std::size_t>(Band)].GainDb; }
  void Reset();
  void Process(qint16 *Samples, std::size_t Frames);

private:
  struct TFilter
  {
    float GainDb = 0;
    double B0 = 1, B1 = 0, B2 = 0, A1 = 0, A2 = 0;
    // Transposed direct form II: two state values a channel.
    double S1[2] = {0, 0}, S2[2] = {0, 0};
  };
  // Runs Second on what First makes of the block, both in one pass (First alone with FirstOnly).
  static void FilterPair(TFilter &First, TFilter &Second, void *Block, std::size_t Frames, bool FirstOnly = false);

  int FRate;
  std::array<TFilter, kEqualizerBandCount> FBands;
  // The block between the bands, kept to spare an allocation per block; filtered as pairs of
  // doubles (the allocation is 16-byte aligned).
  std::vector<double> FWork;
};
