#include "tags/vorbis/OggPages.h"

#include "tags/ByteOrder.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMORA_OGG_CLMUL 1
#endif

namespace OggPages {
namespace {

constexpr quint32 kPolynomial = 0x04C11DB7;

constexpr std::array<quint32, 256> MakeTable()
{
  std::array<quint32, 256> table{};
  for (quint32 i = 0; i < 256; ++i) {
    quint32 r = i << 24;
    for (int bit = 0; bit < 8; ++bit)
      r = (r & 0x80000000u) ? (r << 1) ^ kPolynomial : r << 1;
    table[i] = r;
  }
  return table;
}

constexpr std::array<quint32, 256> kTable = MakeTable();

quint32 UpdateBytes(quint32 Crc, const unsigned char *Data, qint64 Size)
{
  for (qint64 i = 0; i < Size; ++i)
    Crc = (Crc << 8) ^ kTable[((Crc >> 24) ^ Data[i]) & 0xFF];
  return Crc;
}

#ifdef LUMORA_OGG_CLMUL
// x^N modulo the polynomial, the remainder of degree below 32.
constexpr quint64 PowerOfX(int N)
{
  quint64 r = 1;
  for (int i = 0; i < N; ++i) {
    r <<= 1;
    if (r & 0x100000000ull)
      r ^= 0x100000000ull | kPolynomial;
  }
  return r;
}

// Folding 128 bits over the next 128: the high half lands at x^192, the low half at x^128.
constexpr quint64 kFoldHigh = PowerOfX(192);
constexpr quint64 kFoldLow = PowerOfX(128);

// The CRC register after Size bytes (a multiple of 16, at least 32) from a register of Crc: the
// bytes are reduced to 128 bits congruent to them modulo the polynomial, which the table then
// finishes. The register enters as the first four bytes' xor, as the bytewise update takes it.
__attribute__((target("pclmul,ssse3"))) quint32 UpdateBlocks(quint32 Crc, const unsigned char *Data, qint64 Size)
{
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i constants = _mm_set_epi64x(qint64(kFoldHigh), qint64(kFoldLow));
  __m128i acc = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(Data)), reverse);
  acc = _mm_xor_si128(acc, _mm_set_epi32(int(Crc), 0, 0, 0));
  for (qint64 at = 16; at < Size; at += 16) {
    const __m128i next = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(Data + at)), reverse);
    const __m128i high = _mm_clmulepi64_si128(acc, constants, 0x11);
    const __m128i low = _mm_clmulepi64_si128(acc, constants, 0x00);
    acc = _mm_xor_si128(_mm_xor_si128(high, low), next);
  }
  unsigned char folded[16];
  _mm_storeu_si128(reinterpret_cast<__m128i *>(folded), _mm_shuffle_epi8(acc, reverse));
  return UpdateBytes(0, folded, 16);
}

bool HasClmul()
{
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
  return has;
}
#endif

quint32 Update(quint32 Crc, const unsigned char *Data, qint64 Size)
{
#ifdef LUMORA_OGG_CLMUL
  if (Size >= 64 && HasClmul()) {
    const qint64 blocks = Size & ~qint64(15);
    Crc = UpdateBlocks(Crc, Data, blocks);
    Data += blocks;
    Size -= blocks;
  }
#endif
  return UpdateBytes(Crc, Data, Size);
}

} // namespace

quint32 PageChecksum(const char *Data, qint64 Size)
{
  const auto *bytes = reinterpret_cast<const unsigned char *>(Data);
  if (Size < 26)
    return UpdateBytes(0, bytes, Size);
  static const unsigned char zero[4] = {};
  quint32 crc = UpdateBytes(0, bytes, 22);
  crc = UpdateBytes(crc, zero, 4);
  return Update(crc, bytes + 26, Size - 26);
}

QByteArray HeaderPages(const QByteArray *const *Packets, int Count, quint32 Serial, quint32 FirstSequence,
                       bool EndsStream, quint32 *LastSequence)
{
  // The lacing values of every packet, each 255 but the last of its packet.
  qint64 body = 0;
  qint64 lacings = 0;
  for (int p = 0; p < Count; ++p) {
    body += Packets[p]->size();
    lacings += Packets[p]->size() / 255 + 1;
  }
  QByteArray pages;
  pages.reserve(qsizetype(body + lacings + (lacings / 255 + 1) * 27));
  int packet = 0;
  qint64 packetLeft = Count > 0 ? Packets[0]->size() : 0; // bytes of the packet not yet laced
  bool packetBegun = false;
  quint32 sequence = FirstSequence;
  while (packet < Count) {
    const qsizetype start = pages.size();
    // The header: capture pattern, version, flags, granule, serial, sequence, checksum, lacing.
    pages.resize(start + 27 + 255);
    char *header = pages.data() + start;
    std::memcpy(header, "OggS", 4);
    header[4] = 0;
    header[5] = packetBegun ? 0x01 : 0x00;
    int segments = 0;
    bool packetEnded = false;
    qint64 pageBody = 0;
    // Which bytes of which packets the page holds: at most two runs for the header packets, in general
    // one run per packet touched.
    struct TRun
    {
      int Packet;
      qint64 From;
      qint64 Size;
    };
    TRun runs[256];
    int runCount = 0;
    while (segments < 255 && packet < Count) {
      const qint64 size = Packets[packet]->size();
      const qint64 from = size - packetLeft;
      qint64 taken = 0;
      while (segments < 255) {
        const qint64 lace = packetLeft >= 255 ? 255 : packetLeft;
        header[27 + segments++] = char(lace);
        taken += lace;
        packetLeft -= lace;
        if (lace < 255) {
          packetEnded = true;
          break;
        }
      }
      runs[runCount++] = {packet, from, taken};
      pageBody += taken;
      if (packetLeft == 0 && (taken == 0 || quint8(header[27 + segments - 1]) < 255)) {
        ++packet;
        packetBegun = false;
        packetLeft = packet < Count ? Packets[packet]->size() : 0;
      } else {
        packetBegun = true;
      }
    }
    const qint64 granule = packetEnded ? 0 : -1;
    LittleEndian::PutU32(header + 6, quint32(quint64(granule) & 0xFFFFFFFFu));
    LittleEndian::PutU32(header + 10, quint32(quint64(granule) >> 32));
    LittleEndian::PutU32(header + 14, Serial);
    LittleEndian::PutU32(header + 18, sequence);
    LittleEndian::PutU32(header + 22, 0);
    header[26] = char(segments);
    if (EndsStream && packet == Count)
      header[5] = char(header[5] | 0x04);
    pages.resize(start + 27 + segments);
    for (int r = 0; r < runCount; ++r)
      pages.append(Packets[runs[r].Packet]->constData() + runs[r].From, qsizetype(runs[r].Size));
    char *page = pages.data() + start;
    LittleEndian::PutU32(page + 22, PageChecksum(page, 27 + segments + pageBody));
    if (LastSequence)
      *LastSequence = sequence;
    ++sequence;
  }
  return pages;
}

} // namespace OggPages
