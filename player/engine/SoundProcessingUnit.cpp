#include "player/engine/SoundProcessingUnit.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMORA_EQ_WAVEFRONT 1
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

// One band in transposed direct form II: two state values a channel, and the output feeds back
// through one product and one difference.
struct TBiquad
{
  TStereo B0, B1, B2, A1, A2, S1, S2;

  TStereo Step(TStereo X)
  {
    const TStereo y = B0 * X + S1;
    S1 = (B1 * X + S2) - A1 * y;
    S2 = B2 * X - A2 * y;
    return y;
  }
};

} // namespace

void ApplyGainStage(qint16 *Samples, std::size_t Count, double Factor)
{
  std::size_t i = 0;
#if defined(__SSE2__)
  // Eight samples at a time with the scalar steps: the product in double, clamped, rounded by the
  // conversion instruction; packing with saturation changes nothing after the clamp.
  const __m128d factor = _mm_set1_pd(Factor);
  const __m128d low = _mm_set1_pd(-32768.0);
  const __m128d high = _mm_set1_pd(32767.0);
  auto scale = [&](__m128i Pair) {
    const __m128d product = _mm_mul_pd(_mm_cvtepi32_pd(Pair), factor);
    return _mm_cvtpd_epi32(_mm_min_pd(_mm_max_pd(product, low), high));
  };
  for (; i + 8 <= Count; i += 8) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Samples + i));
    const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(in, in), 16);
    const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(in, in), 16);
    const __m128i lo32 = _mm_unpacklo_epi64(scale(lo), scale(_mm_srli_si128(lo, 8)));
    const __m128i hi32 = _mm_unpacklo_epi64(scale(hi), scale(_mm_srli_si128(hi, 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(Samples + i), _mm_packs_epi32(lo32, hi32));
  }
#endif
  for (; i < Count; ++i)
    Samples[i] = ClampSample(Samples[i] * Factor);
}

TPeakingEqualizer::TPeakingEqualizer(int SampleRate) : FRate(SampleRate) {}

void TPeakingEqualizer::SetGain(int Band, float GainDb)
{
  if (Band < 0 || Band >= kEqualizerBandCount)
    return;
  TFilter &f = FBands[static_cast<std::size_t>(Band)];
  f.GainDb = GainDb;
  if (GainDb == 0.0F) {
    // Exactly the identity, from an empty state: the band passes its input through to the last
    // bit, whether it is filtered or left out.
    f.B0 = 1;
    f.B1 = f.B2 = f.A1 = f.A2 = 0;
    for (int c = 0; c < 2; ++c)
      f.S1[c] = f.S2[c] = 0;
    return;
  }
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
      f.S1[c] = f.S2[c] = 0;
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
  b.S1 = TStereo{F.S1[0], F.S1[1]};
  b.S2 = TStereo{F.S2[0], F.S2[1]};
  return b;
}

template <typename Filter> void Store(const TBiquad &B, Filter &F)
{
  for (int c = 0; c < 2; ++c) {
    F.S1[c] = B.S1[c];
    F.S2[c] = B.S2[c];
  }
}

} // namespace

namespace {

void SamplesToWork(const qint16 *Samples, double *Work, std::size_t Count)
{
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= Count; i += 8) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Samples + i));
    const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(in, in), 16);
    const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(in, in), 16);
    _mm_storeu_pd(Work + i, _mm_cvtepi32_pd(lo));
    _mm_storeu_pd(Work + i + 2, _mm_cvtepi32_pd(_mm_srli_si128(lo, 8)));
    _mm_storeu_pd(Work + i + 4, _mm_cvtepi32_pd(hi));
    _mm_storeu_pd(Work + i + 6, _mm_cvtepi32_pd(_mm_srli_si128(hi, 8)));
  }
#endif
  for (; i < Count; ++i)
    Work[i] = Samples[i];
}

// ClampSample on every value, eight at a time where the instructions allow.
void WorkToSamples(const double *Work, qint16 *Samples, std::size_t Count)
{
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128d low = _mm_set1_pd(-32768.0);
  const __m128d high = _mm_set1_pd(32767.0);
  auto round = [&](std::size_t At) {
    return _mm_cvtpd_epi32(_mm_min_pd(_mm_max_pd(_mm_loadu_pd(Work + At), low), high));
  };
  for (; i + 8 <= Count; i += 8) {
    const __m128i lo = _mm_unpacklo_epi64(round(i), round(i + 2));
    const __m128i hi = _mm_unpacklo_epi64(round(i + 4), round(i + 6));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(Samples + i), _mm_packs_epi32(lo, hi));
  }
#endif
  for (; i < Count; ++i)
    Samples[i] = ClampSample(Work[i]);
}

// One band over the frames [From, To) of the block, in place.
template <typename Filter> void FilterRange(Filter &F, double *Work, std::size_t From, std::size_t To)
{
  auto *work = reinterpret_cast<TStereo *>(Work);
  TBiquad b = Load(F);
  for (std::size_t i = From; i < To; ++i)
    work[i] = b.Step(work[i]);
  Store(b, F);
}

#if defined(LUMORA_EQ_WAVEFRONT)
// All ten bands at once, as a wavefront: at step t band k filters frame t - k, taking what band
// k - 1 made of that frame one step earlier, so the ten feedback chains are independent within a
// step and run side by side, two bands (four lanes) to a vector. The frames before the front is
// full and after it has passed the last input are filtered band by band. Every band does the
// scalar sums in the scalar order on what the band before it made of the same frame, so the result
// is identical to filtering band after band.
template <typename Filter>
__attribute__((target("avx"))) void FilterWavefront(Filter *Bands, double *Work, std::size_t Frames)
{
  constexpr int kGroups = kEqualizerBandCount / 2;
  constexpr std::size_t kLag = kEqualizerBandCount - 1;
  for (std::size_t k = 0; k < kLag; ++k)
    FilterRange(Bands[k], Work, 0, kLag - k);

  // Each band's last output, the next band's input: band k made frame 8 - k last.
  __m256d b0[kGroups], b1[kGroups], b2[kGroups], a1[kGroups], a2[kGroups];
  __m256d s1[kGroups], s2[kGroups], out[kGroups];
  auto last = [&](std::size_t Band, int Channel) { return Band < kLag ? Work[2 * (kLag - 1 - Band) + Channel] : 0.0; };
  for (int g = 0; g < kGroups; ++g) {
    const Filter &p = Bands[2 * g];
    const Filter &q = Bands[2 * g + 1];
    b0[g] = _mm256_setr_pd(p.B0, p.B0, q.B0, q.B0);
    b1[g] = _mm256_setr_pd(p.B1, p.B1, q.B1, q.B1);
    b2[g] = _mm256_setr_pd(p.B2, p.B2, q.B2, q.B2);
    a1[g] = _mm256_setr_pd(p.A1, p.A1, q.A1, q.A1);
    a2[g] = _mm256_setr_pd(p.A2, p.A2, q.A2, q.A2);
    s1[g] = _mm256_setr_pd(p.S1[0], p.S1[1], q.S1[0], q.S1[1]);
    s2[g] = _mm256_setr_pd(p.S2[0], p.S2[1], q.S2[0], q.S2[1]);
    const auto k = static_cast<std::size_t>(2 * g);
    out[g] = _mm256_setr_pd(last(k, 0), last(k, 1), last(k + 1, 0), last(k + 1, 1));
  }
  for (std::size_t t = kLag; t < Frames; ++t) {
    const __m128d in = _mm_loadu_pd(Work + 2 * t);
    // Last group first: each takes the outputs of the step before, which the groups after it
    // have already used.
    for (int g = kGroups - 1; g >= 0; --g) {
      const __m256d x = g == 0 ? _mm256_permute2f128_pd(_mm256_castpd128_pd256(in), out[0], 0x20)
                               : _mm256_permute2f128_pd(out[g - 1], out[g], 0x21);
      const __m256d y = _mm256_add_pd(_mm256_mul_pd(b0[g], x), s1[g]);
      s1[g] = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(b1[g], x), s2[g]), _mm256_mul_pd(a1[g], y));
      s2[g] = _mm256_sub_pd(_mm256_mul_pd(b2[g], x), _mm256_mul_pd(a2[g], y));
      out[g] = y;
    }
    _mm_storeu_pd(Work + 2 * (t - kLag), _mm256_extractf128_pd(out[kGroups - 1], 1));
  }
  for (int g = 0; g < kGroups; ++g) {
    alignas(32) double v[3][4];
    _mm256_store_pd(v[0], s1[g]);
    _mm256_store_pd(v[1], s2[g]);
    _mm256_store_pd(v[2], out[g]);
    for (int half = 0; half < 2; ++half) {
      Filter &f = Bands[2 * g + half];
      for (int c = 0; c < 2; ++c) {
        f.S1[c] = v[0][2 * half + c];
        f.S2[c] = v[1][2 * half + c];
      }
      // Band k's last output, of frame Frames - 1 - k, is what band k + 1 starts the rest with.
      const auto k = static_cast<std::size_t>(2 * g + half);
      if (k < kLag) {
        Work[2 * (Frames - 1 - k)] = v[2][2 * half];
        Work[2 * (Frames - 1 - k) + 1] = v[2][2 * half + 1];
      }
    }
  }
  _mm256_zeroupper();
  for (std::size_t k = 1; k <= kLag; ++k)
    FilterRange(Bands[k], Work, Frames - k, Frames);
}
#endif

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
  const std::size_t count = Frames * 2;
  FWork.resize(count);
  SamplesToWork(Samples, FWork.data(), count);
  double *work = FWork.data();
#if defined(LUMORA_EQ_WAVEFRONT)
  static const bool wavefront = __builtin_cpu_supports("avx");
  if (wavefront && Frames > kEqualizerBandCount) {
    FilterWavefront(FBands.data(), work, Frames);
    WorkToSamples(work, Samples, count);
    return;
  }
#endif
  // Bands two at a time over the whole block, both channels of a frame in one vector: the second
  // band of a pair filters frame i - 1 while the first filters frame i, so the two feedback chains
  // run side by side. Each band still sees exactly what the bands before it made of its own
  // samples, with the same sums in the same order, so the result is identical to filtering sample
  // by sample.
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
  WorkToSamples(work, Samples, count);
}
