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
  // Band after band over the whole block, both channels in one pass with the filter state in
  // locals: the same sums in the same order as sample by sample (a band sees only what the bands
  // before it made of its own samples), so the result is identical, several times faster.
  const std::size_t count = Frames * 2;
  FWork.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    FWork[i] = Samples[i];
  double *work = FWork.data();
  for (TFilter &f : FBands) {
    if (f.GainDb == 0.0F)
      continue;
    const double b0 = f.B0, b1 = f.B1, b2 = f.B2, a1 = f.A1, a2 = f.A2;
    double lx1 = f.X1[0], lx2 = f.X2[0], ly1 = f.Y1[0], ly2 = f.Y2[0];
    double rx1 = f.X1[1], rx2 = f.X2[1], ry1 = f.Y1[1], ry2 = f.Y2[1];
    for (std::size_t i = 0; i < count; i += 2) {
      const double l = work[i];
      const double r = work[i + 1];
      const double ly = b0 * l + b1 * lx1 + b2 * lx2 - a1 * ly1 - a2 * ly2;
      const double ry = b0 * r + b1 * rx1 + b2 * rx2 - a1 * ry1 - a2 * ry2;
      lx2 = lx1;
      lx1 = l;
      ly2 = ly1;
      ly1 = ly;
      rx2 = rx1;
      rx1 = r;
      ry2 = ry1;
      ry1 = ry;
      work[i] = ly;
      work[i + 1] = ry;
    }
    f.X1[0] = lx1;
    f.X2[0] = lx2;
    f.Y1[0] = ly1;
    f.Y2[0] = ly2;
    f.X1[1] = rx1;
    f.X2[1] = rx2;
    f.Y1[1] = ry1;
    f.Y2[1] = ry2;
  }
  for (std::size_t i = 0; i < count; ++i)
    Samples[i] = ClampSample(work[i]);
}
