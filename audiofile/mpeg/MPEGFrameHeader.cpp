/*
 * Decodes MPEG audio frame headers and finds the first believable frame in a block of bytes.
 * FindFirstFrame tests each position with IsFrameHeader, decodes it, computes its length and
 * demands further evidence before accepting it; it then looks for a Xing or VBRI header inside
 * that frame. The small functions work on a decoded TMPEGFrameInfo and hold no state, so other
 * code can use them singly.
 */
#include "audiofile/mpeg/MPEGFrameHeader.h"

#include "tags/ByteOrder.h"

#include <cstring>

namespace MPEGFrameHeader {

namespace {

// [VersionID][LayerID][BitRateID]; MPEG 2 and 2.5 share one set.
constexpr quint16 kBitrates[4][4][16] = {
    // MPEG 2.5
    {{0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
    // reserved
    {{0}, {0}, {0}, {0}},
    // MPEG 2
    {{0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
    // MPEG 1
    {{0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}},
};

// Indexed by VersionID and SampleRateID. Reserved combinations are 0, which FrameLength checks
// before dividing.
constexpr int kSampleRates[4][4] = {
    {11025, 12000, 8000, 0}, {0, 0, 0, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};

bool HeaderAt(const QByteArray &Block, qint64 Index)
{
  if (Index < 0 || Index + 4 > Block.size())
    return false;
  return IsFrameHeader(reinterpret_cast<const uchar *>(Block.constData()) + Index);
}

// Leaves VBR unchanged when neither identifier is found, so the caller must pass one that is
// already reset.
void ReadVBRHeader(const QByteArray &Block, qint64 Offset, TMPEGVBRData &VBR)
{
  // The fields lie at fixed places whatever the header's flags say; bytes the block does not
  // reach read as zero.
  QByteArray h = Block.mid(Offset, 128);
  if (h.size() < 4)
    return;
  // Filling up to 128 bytes keeps the fixed offsets below, the last being 127, inside the array.
  h.append(QByteArray(128 - h.size(), '\0'));
  const auto *p = reinterpret_cast<const uchar *>(h.constData());
  if (h.startsWith("Xing")) {
    VBR.Found = true;
    VBR.ID = "Xing";
    VBR.Frames = qint32(BigEndian::ToU32(p + 8));
    VBR.Bytes = qint32(BigEndian::ToU32(p + 12));
    VBR.Scale = p[119];
    VBR.VendorID = h.mid(120, 8);
    // The vendor field is cut at its first zero byte; a full field such as "LAME3.99" keeps all
    // eight characters.
    const qsizetype zero = VBR.VendorID.indexOf('\0');
    if (zero >= 0)
      VBR.VendorID.truncate(zero);
  } else if (h.startsWith("VBRI")) {
    VBR.Found = true;
    VBR.ID = "VBRI";
    VBR.Scale = p[9];
    VBR.Bytes = qint32(BigEndian::ToU32(p + 10));
    VBR.Frames = qint32(BigEndian::ToU32(p + 14));
  }
}

} // namespace

// Needs four readable bytes. Besides the 11 sync bits it rejects reserved values and bit rate
// index 0, for which no length can be computed. FF FB 90 00 passes: version 3, layer 1, bit rate
// index 9, sample rate index 0, that is MPEG 1 Layer III with 128 kbit/s at 44100 Hz.
bool IsFrameHeader(const uchar *b)
{
  if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
    return false;
  const int version = (b[1] >> 3) & 3;
  const int layer = (b[1] >> 1) & 3;
  const int bitrate = (b[2] >> 4) & 15;
  const int sampleRate = (b[2] >> 2) & 3;
  const int emphasis = b[3] & 3;
  return version != 1 && layer != 0 && bitrate != 0 && bitrate != 15 && sampleRate != 3 && emphasis != 2;
}

// Splits the fields without validating them; run IsFrameHeader first where the bytes may be
// arbitrary. The stored protection bit is inverted: a 0 in the stream means that a CRC is present.
TMPEGFrameInfo Decode(const uchar *b)
{
  TMPEGFrameInfo f;
  std::memcpy(f.Data, b, 4);
  f.VersionID = (b[1] >> 3) & 3;
  f.LayerID = (b[1] >> 1) & 3;
  f.ProtectionBit = (b[1] & 1) == 0;
  f.BitRateID = (b[2] >> 4) & 15;
  f.SampleRateID = (b[2] >> 2) & 3;
  f.PaddingBit = (b[2] & 2) != 0;
  f.PrivateBit = (b[2] & 1) != 0;
  f.ModeID = (b[3] >> 6) & 3;
  f.ModeExtensionID = (b[3] >> 4) & 3;
  f.CopyrightBit = (b[3] & 8) != 0;
  f.OriginalBit = (b[3] & 4) != 0;
  f.EmphasisID = b[3] & 3;
  return f;
}

int BitrateKbps(const TMPEGFrameInfo &f) { return kBitrates[f.VersionID & 3][f.LayerID & 3][f.BitRateID & 15]; }

int SampleRate(const TMPEGFrameInfo &f) { return kSampleRates[f.VersionID & 3][f.SampleRateID & 3]; }

int Coefficient(const TMPEGFrameInfo &f)
{
  // A frame holds 384 samples in Layer I and 1152 in Layer II whatever the version; only Layer III
  // halves its frames (576 samples) at the lower sample rates of MPEG 2 and 2.5.
  if (f.LayerID == 3)
    return 48;
  if (f.LayerID == 2 || f.VersionID == 3)
    return 144;
  return 72;
}

int PaddingBytes(const TMPEGFrameInfo &f)
{
  if (!f.PaddingBit)
    return 0;
  return f.LayerID == 3 ? 4 : 1;
}

quint16 FrameLength(const TMPEGFrameInfo &f)
{
  const int rate = SampleRate(f);
  if (rate <= 0)
    return 0;
  // Layer I counts its frames in whole words of 4 bytes.
  if (f.LayerID == 3)
    return quint16((qint64(12) * BitrateKbps(f) * 1000 / rate) * 4 + PaddingBytes(f));
  const qint64 bytes = qint64(Coefficient(f)) * BitrateKbps(f) * 1000 / rate;
  return quint16(bytes + PaddingBytes(f));
}

// The 4 header bytes plus the Layer III side info of 32, 17 or 9 bytes; counted from the start of
// the frame.
int SideInfoOffset(const TMPEGFrameInfo &f)
{
  const bool mono = f.ModeID == 3;
  if (f.VersionID == 3)
    return mono ? 21 : 36;
  return mono ? 13 : 21;
}

const char *VersionName(uchar VersionID)
{
  static const char *const names[4] = {"MPEG 2.5", "MPEG ?", "MPEG 2", "MPEG 1"};
  return names[VersionID & 3];
}

const char *LayerName(uchar LayerID)
{
  static const char *const names[4] = {"Layer ?", "Layer III", "Layer II", "Layer I"};
  return names[LayerID & 3];
}

// Positions are relative to Block. When nothing is accepted, Frame and VBR stay as the caller
// passed them.
void FindFirstFrame(const QByteArray &Block, TMPEGFrameInfo &Frame, TMPEGVBRData &VBR)
{
  const auto *data = reinterpret_cast<const uchar *>(Block.constData());
  // A block shorter than 4 bytes makes this negative, and the loop does not run.
  const qint64 lastWindow = qMin<qint64>(SearchBlockSize / 2, Block.size() - 4);
  for (qint64 pos = 0; pos <= lastWindow; ++pos) {
    if (!IsFrameHeader(data + pos))
      continue;
    TMPEGFrameInfo candidate = Decode(data + pos);
    candidate.Size = FrameLength(candidate);
    // Audio data can imitate a header, so one match is not enough. Six zero bytes after the header
    // are accepted as the empty side info of an info frame; otherwise another header must start
    // exactly Size bytes later, at 417 for a frame of that length at 0. If that place lies beyond
    // the block, the search goes on.
    bool zeroSideInfo = pos + 10 <= Block.size();
    for (qint64 i = pos + 4; zeroSideInfo && i < pos + 10; ++i)
      zeroSideInfo = data[i] == 0;
    bool taken = zeroSideInfo;
    if (!taken)
      taken = candidate.Size > 0 && HeaderAt(Block, pos + candidate.Size);
    if (!taken)
      continue;
    candidate.Found = true;
    candidate.Position = qint32(pos);
    candidate.Xing = zeroSideInfo;
    Frame = candidate;
    ReadVBRHeader(Block, pos + SideInfoOffset(candidate), VBR);
    return;
  }
}

// Searches backwards, so the mark nearest the end wins. It starts 8 bytes before the end because a
// LAME mark is returned with the four characters that follow it. MaxPositions limits the places
// tried, and a block under 8 bytes gives an empty result.
QByteArray FindEncoderMark(const QByteArray &Block, int MaxPositions)
{
  qint64 pos = Block.size() - 8;
  for (int n = 0; n < MaxPositions && pos >= 0; ++n, --pos) {
    const char *w = Block.constData() + pos;
    if (std::memcmp(w, "LAME", 4) == 0)
      return Block.mid(pos, 8);
    if (std::memcmp(w, "GOGO", 4) == 0)
      return QByteArray("GOGO");
  }
  return {};
}

} // namespace MPEGFrameHeader
