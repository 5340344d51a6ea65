#include "player/engine/SoundProcessingUnit.h"

#include <cmath>

namespace {

qint16 ClampSample(double Value)
{
  const double rounded = std::nearbyint(Value);
  if (rounded > 32767.0)
    return 32767;
  if (rounded < -32768.0)
    return -32768;
  return static_cast<qint16>(rounded);
}

} // namespace

void ApplyGainStage(qint16 *Samples, std::size_t Count, double Factor)
{
  for (std::size_t i = 0; i < Count; ++i)
    Samples[i] = ClampSample(Samples[i] * Factor);
}

TPeakingEqualizer::TPeakingEqualizer(int SampleRate) : FRate(SampleRate) {}

void TPeakingEqualizer::SetGain(int Band, float GainDb)
{
  if (Band < 0 || Band >= kEqualizerBandCount)
    return;
  TFilter &f = FBands[static_cast<std::size_t>(Band)];
  f.GainDb = GainDb;
  // Peaking filter of the audio-EQ cookbook, bandwidth in octaves (semitones / 12).
  const TEqualizerBand &band = kEqualizerBands[static_cast<std::size_t>(Band)];
  const double a = std::pow(10.0, GainDb / 40.0);
  const double w0 = 2.0 * M_PI * band.Centre / FRate;
  const double bw = band.Bandwidth / 12.0;
  const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * bw * w0 / std::sin(w0));
  const double a0 = 1.0 + alpha / a;
  f.B0 = (1.0 + alpha * a) / a0;
  f.B1 = -2.0 * std::cos(w0) / a0;
  f.B2 = (1.0 - alpha * a) / a0;
  f.A1 = -2.0 * std::cos(w0) / a0;
  f.A2 = (1.0 - alpha / a) / a0;
}

void TPeakingEqualizer::Reset()
{
  for (TFilter &f : FBands)
    for (int c = 0; c < 2; ++c)
      f.X1[c] = f.X2[c] = f.Y1[c] = f.Y2[c] = 0;
}

void TPeakingEqualizer::Process(qint16 *Samples, std::size_t Frames)
{
  bool any = false;
  for (const TFilter &f : FBands)
    any = any || f.GainDb != 0.0F;
  if (!any)
    return;
  for (std::size_t i = 0; i < Frames; ++i) {
    for (int c = 0; c < 2; ++c) {
      double x = Samples[i * 2 + static_cast<std::size_t>(c)];
      for (TFilter &f : FBands) {
        if (f.GainDb == 0.0F)
          continue;
        const double y = f.B0 * x + f.B1 * f.X1[c] + f.B2 * f.X2[c] - f.A1 * f.Y1[c] - f.A2 * f.Y2[c];
        f.X2[c] = f.X1[c];
        f.X1[c] = x;
        f.Y2[c] = f.Y1[c];
        f.Y1[c] = y;
        x = y;
      }
      Samples[i * 2 + static_cast<std::size_t>(c)] = ClampSample(x);
    }
  }
}
