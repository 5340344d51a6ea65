#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// One MPEG audio frame header, as the first-frame search of the MPEG reader decodes it.
struct TMPEGFrameInfo
{
  bool Found = false;
  qint32 Position = 0; // index of the header's first byte within the searched block
  quint16 Size = 0;    // frame length in bytes
  bool Xing = false;   // the six bytes after the header are all zero
  uchar Data[4] = {0, 0, 0, 0};
  uchar VersionID = 0;        // 0 MPEG 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1
  uchar LayerID = 0;          // 0 reserved, 1 Layer III, 2 Layer II, 3 Layer I
  bool ProtectionBit = false; // a CRC follows the header
  quint16 BitRateID = 0;
  quint16 SampleRateID = 0;
  bool PaddingBit = false;
  bool PrivateBit = false;
  uchar ModeID = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
  uchar ModeExtensionID = 0;
  bool CopyrightBit = false;
  bool OriginalBit = false;
  uchar EmphasisID = 0;
};

// The Xing or VBRI header of a variable-bitrate stream.
struct TMPEGVBRData
{
  bool Found = false;
  QByteArray ID; // "Xing" or "VBRI"
  qint32 Frames = 0;
  qint32 Bytes = 0;
  uchar Scale = 0;
  QByteArray VendorID; // encoder text found in a Xing header
};

namespace MPEGFrameHeader {

constexpr int SearchBlockSize = 3458;

// The eleven sync bits and no reserved or free-format field value.
bool IsFrameHeader(const uchar *Bytes);
TMPEGFrameInfo Decode(const uchar *Bytes);

int BitrateKbps(const TMPEGFrameInfo &Frame);
int SampleRate(const TMPEGFrameInfo &Frame);
// 48 (Layer I), 144 (Layer II, MPEG 1 Layer III) or 72 (MPEG 2 and 2.5 Layer III): bytes per frame
// per (bit rate / sample rate), an eighth of the samples a frame holds.
int Coefficient(const TMPEGFrameInfo &Frame);
// The padding a set padding bit adds: 4 for Layer I, else 1; 0 when the bit is clear.
int PaddingBytes(const TMPEGFrameInfo &Frame);
quint16 FrameLength(const TMPEGFrameInfo &Frame);
// Where the Xing or VBRI header stands, counted from the frame header's first byte.
int SideInfoOffset(const TMPEGFrameInfo &Frame);

const char *VersionName(uchar VersionID);
const char *LayerName(uchar LayerID);

// Searches a block for the first frame that is followed by zero side information or by a second
// header one frame length on, and reads the VBR header of that frame. Bytes behind the block are
// no header.
void FindFirstFrame(const QByteArray &Block, TMPEGFrameInfo &Frame, TMPEGVBRData &VBR);

// Looks back from the end of a block for a "LAME" or "GOGO" mark over at most MaxPositions
// window positions.
QByteArray FindEncoderMark(const QByteArray &Block, int MaxPositions);

} // namespace MPEGFrameHeader
