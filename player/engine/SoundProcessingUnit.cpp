#include "player/engine/SoundProcessingUnit.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Rounded to the nearest integer (ties to even, as nearbyint in the default rounding mode) and
// clamped to the 16-bit range. Clamping first gives the same result, and lets the conversion
// instruction round in place of a call into the maths library for every sample.
qint16 ClampSample(double Value)
{
  const double clamped = std::min(std::max(Value, -32768.0), 32767.0);
#if defined(__SSE2__)
  return static_cast<qint16>(_mm_cvtsd_si32(_mm_set_sd(clamped)));
#else
  return static_cast<qint16>(std::nearbyint(clamped));
#endif
}

// Both channels of one frame side by side: each lane does the scalar sums in the scalar order,
// so the results are the same to the last bit.
using TStereo = double __attribute__((vector_size(16), may_alias));

struct TBiquad
{
  TStereo B0, B1, B2, A1, A2, X1, X2, Y1, Y2;

  TStereo Step(TStereo X)
  {
    const TStereo y = B0 * X + B1 * X1 + B2 * X2 - A1 * Y1 - A2 * Y2;
    X2 = X1;
    X1 = X;
    Y2 = Y1;
    Y1 = y;
    return y;
  }
};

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

namespace {

template <typename Filter> TBiquad Load(const Filter &F)
{
  TBiquad b;
  b.B0 = TStereo{F.B0, F.B0};
  b.B1 = TStereo{F.B1, F.B1};
  b.B2 = TStereo{F.B2, F.B2};
  b.A1 = TStereo{F.A1, F.A1};
  b.A2 = TStereo{F.A2, F.A2};
  b.X1 = TStereo{F.X1[0], F.X1[1]};
  b.X2 = TStereo{F.X2[0], F.X2[1]};
  b.Y1 = TStereo{F.Y1[0], F.Y1[1]};
  b.Y2 = TStereo{F.Y2[0], F.Y2[1]};
  return b;
}

template <typename Filter> void Store(const TBiquad &B, Filter &F)
{
  for (int c = 0; c < 2; ++c) {
    F.X1[c] = B.X1[c];
    F.X2[c] = B.X2[c];
    F.Y1[c] = B.Y1[c];
    F.Y2[c] = B.Y2[c];
  }
}

} // namespace

void TPeakingEqualizer::FilterPair(TFilter &First, TFilter &Second, void *Block, std::size_t Frames, bool FirstOnly)
{
  auto *work = static_cast<TStereo *>(Block);
  TBiquad p = Load(First);
  if (FirstOnly) {
    for (std::size_t i = 0; i < Frames; ++i)
      work[i] = p.Step(work[i]);
    Store(p, First);
    return;
  }
  TBiquad q = Load(Second);
  if (Frames > 0) {
    TStereo carry = p.Step(work[0]);
    for (std::size_t i = 1; i < Frames; ++i) {
      const TStereo next = p.Step(work[i]);
      work[i - 1] = q.Step(carry);
      carry = next;
    }
    work[Frames - 1] = q.Step(carry);
  }
  Store(p, First);
  Store(q, Second);
}

void TPeakingEqualizer::Process(qint16 *Samples, std::size_t Frames)
{
  bool any = false;
  for (const TFilter &f : FBands)
    any = any || f.GainDb != 0.0F;
  if (!any)
    return;
  // Bands two at a time over the whole block, both channels of a frame in one vector: the second
  // band of a pair filters frame i - 1 while the first filters frame i, so the two feedback chains
  // run side by side. Each band still sees exactly what the bands before it made of its own
  // samples, with the same sums in the same order, so the result is identical to filtering sample
  // by sample.
  const std::size_t count = Frames * 2;
  FWork.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    FWork[i] = Samples[i];
  double *work = FWork.data();
  TFilter *pending = nullptr;
  for (TFilter &f : FBands) {
    if (f.GainDb == 0.0F)
      continue;
    if (!pending) {
      pending = &f;
      continue;
    }
    FilterPair(*pending, f, work, Frames);
    pending = nullptr;
  }
  if (pending)
    FilterPair(*pending, *pending, work, Frames, true);
  for (std::size_t i = 0; i < count; ++i)
    Samples[i] = ClampSample(work[i]);
}
