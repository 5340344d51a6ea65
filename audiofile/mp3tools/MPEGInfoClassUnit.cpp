/*
 * Reads MPEG audio at two levels. The frame part decodes one header at the stream position,
 * optionally the VBRI, Xing and LAME data inside that frame, and writes those as XML. The info
 * part searches for the first frame of a file and derives bit rate, duration, frame count and
 * encoder from it, preferring a VBR header to the frame's own values. The readers share the stream
 * position, so what each leaves behind matters to the next.
 */
#include "audiofile/mp3tools/MPEGInfoClassUnit.h"

#include "audiofile/base/ReaderRounding.h"
#include "audiofile/mpeg/VXAAudioFileMPEGFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "tags/ByteOrder.h"

#include <cstring>

namespace {

// Block size for skipping zero bytes in front of the audio.
constexpr qint64 kZeroBlock = 16384;

// Can return fewer than Count bytes at the end of the stream, so the caller has to look at the
// size.
QByteArray ReadExactly(QIODevice &Stream, qint64 Count)
{
  QByteArray data = Stream.read(Count);
  return data;
}

// Reads a big-endian number of Count bytes; a short read gives 0 for the missing bytes.
quint32 ReadBigEndian(QIODevice &Stream, int Count) { return BigEndian::Field(Stream.read(Count), 0, Count); }

const char *YesNo(bool Value) { return Value ? "yes" : "no"; }

} // namespace

// ============================================================================ TMPEGFrame

void TMPEGFrame::ReadMPEGFrameHeader(QIODevice &Stream)
{
  // Cleared for every header, because the walk reuses one object and a later frame must not
  // inherit the Xing mark of the first.
  XingFound = false;
  FilePosition = Stream.pos();
  const QByteArray bytes = ReadExactly(Stream, 4);
  Valid = false;
  // Zeroed first so that a short read leaves zeros and no bytes of the previous header.
  std::memset(Header, 0, sizeof Header);
  std::memcpy(Header, bytes.constData(), size_t(bytes.size()));
  AllZero = bytes.size() == 4 && bytes == QByteArray(4, '\0');
  if (bytes.size() < 4)
    return;
  const quint8 *b = Header;
  // A header begins with eleven set bits: the whole first byte and the top three bits of the
  // second, as in FF FB.
  Valid = b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
  if (!Valid)
    return;
  const TMPEGFrameInfo info = MPEGFrameHeader::Decode(b);
  VersionID = info.VersionID;
  LayerID = info.LayerID;
  Protected = info.ProtectionBit;
  Bitrate = quint16(MPEGFrameHeader::BitrateKbps(info));
  SampleRate = MPEGFrameHeader::SampleRate(info);
  Padding = info.PaddingBit;
  Private = info.PrivateBit;
  ChannelMode = info.ModeID;
  JointStereo = info.ModeID == 1;
  ModeExtensionIs1 = info.ModeExtensionID == 1;
  Copyright = info.CopyrightBit;
  Original = info.OriginalBit;
  Emphasis = info.EmphasisID;
  // Bit 3 of the second byte, 1 for FB and 0 for F3; it decides the size of the side information.
  IsMPEG1Bit = (b[1] >> 3) & 1;
  // An unknown sample rate makes the header invalid and keeps the divisions below from zero.
  if (SampleRate == 0) {
    Valid = false;
    return;
  }
  // The IDs are the raw header bits: layer 3 stands for Layer I, layer 2 for Layer II and version
  // 3 for MPEG 1.
  if (LayerID == 3)
    SamplesPerFrame = 384;
  else if (LayerID == 2 || VersionID == 3)
    SamplesPerFrame = 1152;
  else
    SamplesPerFrame = 576;
  if (LayerID == 3)
    FrameLength = 48.0 * Bitrate * 1000 / SampleRate + (Padding ? 4 : 0);
  else
    FrameLength = double(SamplesPerFrame) * Bitrate * 1000 / (SampleRate * 8.0) + (Padding ? 1 : 0);
  // In milliseconds: 1152 samples at 44100 Hz last about 26.12.
  FrameDuration = SamplesPerFrame * 1000.0 / SampleRate;
}

// The VBRI header is looked for 32 bytes behind the frame header, whatever the channel mode. The
// stream position is put back afterwards, found or not.
void TMPEGFrame::ReadVBRIHeader(QIODevice &Stream)
{
  const qint64 keep = Stream.pos();
  VBRIFound = false;
  if (Stream.seek(FilePosition + 4 + 32)) {
    const QByteArray b = Stream.read(4 + 26);
    // The size test makes sure that the fixed fields up to offset 25 are there; a header cut off
    // by the end of the file counts as not found.
    if (b.startsWith("VBRI") && b.size() == 30) {
      VBRIFound = true;
      VBRIVersion = quint16(BigEndian::Field(b, 4, 2));
      VBRIDelay = quint16(BigEndian::Field(b, 6, 2));
      VBRIQuality = quint16(BigEndian::Field(b, 8, 2));
      VBRIBytes = qint32(BigEndian::Field(b, 10, 4));
      VBRIFrames = qint32(BigEndian::Field(b, 14, 4));
      VBRITOCEntries = quint16(BigEndian::Field(b, 18, 2));
      VBRIScale = quint16(BigEndian::Field(b, 20, 2));
      VBRIEntrySize = quint16(BigEndian::Field(b, 22, 2));
      VBRIFramesPerEntry = quint16(BigEndian::Field(b, 24, 2));
      VBRITOCSize = qint32(VBRITOCEntries) * VBRIEntrySize;
    }
  }
  Stream.seek(keep);
}

// Looks for the Xing or Info mark behind the side information. On success the stream stays behind
// the last field, where a LAME tag would follow; otherwise it stands right behind the frame
// header.
void TMPEGFrame::ReadXingHeader(QIODevice &Stream)
{
  XingMisplaced = false;
  const bool mono = ChannelMode == 3;
  // The mark's normal offset depends on version and channels: 32 for MPEG 1 stereo, 17 for MPEG 1
  // mono or lower version stereo, 9 for lower version mono.
  if (IsMPEG1Bit)
    SideInfoSize = mono ? 17 : 32;
  else
    SideInfoSize = mono ? 9 : 17;
  const qint64 headerEnd = FilePosition + 4;
  auto markAt = [&](qint64 Offset) {
    if (!Stream.seek(headerEnd + Offset))
      return false;
    const QByteArray id = Stream.read(4);
    return id == "Xing" || id == "Info";
  };
  XingFound = markAt(SideInfoSize);
  if (!XingFound) {
    // Tries the offsets of the other layouts too. A mark found at 17 in an MPEG 1 stereo frame,
    // where 32 is right, is used but noted as misplaced.
    for (int offset : {9, 17, 32}) {
      if (markAt(offset)) {
        XingFound = XingMisplaced = true;
        break;
      }
    }
  }
  if (!XingFound) {
    Stream.seek(headerEnd);
    return;
  }
  // Each flag says whether its field is stored. Absent fields take no room, so they have to be
  // read in this order and under these conditions.
  const quint32 flags = ReadBigEndian(Stream, 4);
  XingHasFrames = flags & 1;
  XingHasBytes = flags & 2;
  XingHasTOC = flags & 4;
  XingHasQuality = flags & 8;
  if (XingHasFrames)
    XingFrames = qint32(ReadBigEndian(Stream, 4));
  if (XingHasBytes)
    XingBytes = qint32(ReadBigEndian(Stream, 4));
  if (XingHasTOC) {
    const QByteArray toc = Stream.read(100);
    // A table cut short is filled up with zeros.
    std::memset(XingTOC, 0, sizeof XingTOC);
    std::memcpy(XingTOC, toc.constData(), size_t(toc.size()));
  }
  if (XingHasQuality)
    XingQuality = qint32(ReadBigEndian(Stream, 4));
  // With all four fields the header takes 120 bytes from its mark: 4 + 4 + 4 + 4 + 100 + 4.
  XingEnd = Stream.pos();
}

// Decodes the 36 bytes at the current position, so it must be called directly after
// ReadXingHeader. Without a tag the position is restored.
void TMPEGFrame::ReadLAMETag(QIODevice &Stream)
{
  const qint64 keep = Stream.pos();
  const QByteArray tag = Stream.read(36);
  const QString version = QString::fromLatin1(tag.left(9));
  const QString lower = version.toLower();
  // The full size is required because the bytes below are indexed without further checks.
  LAMEFound = tag.size() == 36 && (lower.contains(QLatin1String("lame")) || lower.contains(QLatin1String("gogo")));
  if (!LAMEFound) {
    Stream.seek(keep);
    return;
  }
  LAMEVersion = version;
  auto byte = [&](int i) { return quint8(tag[i]); };
  // One byte holds two values: 0x14 is revision 1 in the upper half and method 4, vbr mtrh, in the
  // lower.
  const int revision = byte(9) >> 4;
  LAMERevision = revision == 0 ? "rev0" : revision == 1 ? "rev1" : revision == 15 ? "reserved" : "unknown";
  const int method = byte(9) & 15;
  static const char *const methods[] = {"unknown", "unknown", "abr", "vbr old / vbr rh", "vbr mtrh", "vbr mt"};
  LAMEVBRMethod = method < 6 ? methods[method] : "unknown";
  LAMEIsABR = method == 2;
  // Stored in units of 100 Hz, so 190 means 19000.
  LAMELowpass = byte(10) * 100;
  const quint8 flags = byte(19);
  LAMENsPsyTune = flags & 0x10;
  LAMENsSafeJoint = flags & 0x20;
  LAMENoGapContinued = flags & 0x40;
  LAMENoGapContinuation = flags & 0x80;
  LAMEATHType = flags & 15;
  LAMEMinBitrate = byte(20);
  // Two 12-bit numbers share three bytes: 24 05 A0 gives a delay of 576 and a padding of 1440
  // samples.
  const quint32 delays = BigEndian::Field(tag, 21, 3);
  LAMEEncoderDelay = qint32(delays >> 12);
  LAMEPaddedSamples = qint32(delays & 0xFFF);
  // From the low end: two bits noise shaping, three bits stereo mode, one bit unwise, two bits
  // input frequency. The masks keep the table indexes in range.
  const quint8 misc = byte(24);
  LAMENoiseShaping = misc & 3;
  static const char *const stereo[] = {"mono",  "stereo", "dual",      "joint",
                                       "force", "auto",   "intensity", "unidentified/different"};
  LAMEStereoMode = stereo[(misc >> 2) & 7];
  LAMEUnwise = misc & 0x20;
  static const char *const frequencies[] = {"32kHz or smaller", "44.1 khz", "48 kHz", "higher than 48 kHz"};
  LAMEInputFrequency = frequencies[misc >> 6];
  const quint8 gain = byte(25);
  // Seven bits count steps of 1.5 dB and the top bit is the sign: 0x82 is -3 dB. 0x80 is a
  // negative zero and is shown without the minus.
  const double dB = (gain & 0x7F) * 1.5;
  LAMEGain = Format((gain & 0x80) && gain != 0x80 ? "-%g dB" : "%g dB", {dB});
  const quint32 preset = BigEndian::Field(tag, 26, 2);
  // Bits 11 to 13 hold the surround type, the eleven below them the preset. Types 4 to 7 have no
  // text and are shown as no surround info.
  const int surround = int(preset >> 11) & 7;
  static const char *const surrounds[] = {"no surround info", "DPL encoding", "DPL2 encoding", "Ambisonic encoding"};
  LAMESurround = surround < 4 ? surrounds[surround] : surrounds[0];
  LAMEPreset = qint32(preset & 0x7FF);
  LAMEMusicLength = qint32(BigEndian::Field(tag, 28, 4));
  // The two CRCs close the tag.
  Stream.seek(keep + 36);
}

void TMPEGFrame::WriteLAMETagXML(QStringList &Lines) const
{
  if (!LAMEFound)
    return;
  // In is-abr a true value is written as -1.
  Lines << "<lame-tag>" << Format("<version value=\"%s\"/>", {TVXAClassHelper::XMLEncode(LAMEVersion)})
        << Format("<tag-revision value=\"%s\"/>", {TVXAClassHelper::XMLEncode(LAMERevision)})
        << Format("<vbr-method value=\"%s\"/>", {TVXAClassHelper::XMLEncode(LAMEVBRMethod)})
        << Format("<lowpass value=\"%d\"/>", {LAMELowpass})
        << Format("<nspsytune value=\"%s\"/>", {YesNo(LAMENsPsyTune)})
        << Format("<nssafejoint value=\"%s\"/>", {YesNo(LAMENsSafeJoint)})
        << Format("<nogap-continued value=\"%s\"/>", {YesNo(LAMENoGapContinued)})
        << Format("<nogap-continuation value=\"%s\"/>", {YesNo(LAMENoGapContinuation)})
        << Format("<ath value=\"%d\"/>", {LAMEATHType})
        << Format("<minimum-bitrate value=\"%d\" is-abr=\"%s\"/>", {LAMEMinBitrate, LAMEIsABR ? -1 : 0})
        << Format("<encoder-delay value=\"%d\"/>", {LAMEEncoderDelay})
        << Format("<padded-samples value=\"%d\"/>", {LAMEPaddedSamples})
        << Format("<noise-shaping value=\"%d\"/>", {LAMENoiseShaping})
        << Format("<stereo-mode value=\"%s\"/>", {TVXAClassHelper::XMLEncode(LAMEStereoMode)})
        << Format("<unwise value=\"%s\"/>", {YesNo(LAMEUnwise)})
        << Format("<input-freq value=\"%s\"/>", {TVXAClassHelper::XMLEncode(LAMEInputFrequency)})
        << Format("<gain value=\"%s\"/>", {TVXAClassHelper::XMLEncode(LAMEGain)})
        << Format("<surround value=\"%s\"/>", {TVXAClassHelper::XMLEncode(LAMESurround)}) << "</lame-tag>";
}

void TMPEGFrame::WriteXingTagXML(QStringList &Lines) const
{
  if (!XingFound)
    return;
  Lines << "<xing-tag>";
  // Fields not flagged in the header are left out, since their members were not read from this
  // frame.
  if (XingHasFrames)
    Lines << Format("<frames value=\"%d\"/>", {XingFrames});
  if (XingHasBytes)
    Lines << Format("<bytes value=\"%d\"/>", {XingBytes});
  if (XingHasTOC)
    Lines << "<toc/>";
  if (XingHasQuality)
    Lines << Format("<quality value=\"%d\"/>", {XingQuality});
  Lines << "</xing-tag>";
}

void TMPEGFrame::WriteVBRITagXML(QStringList &Lines) const
{
  if (!VBRIFound)
    return;
  Lines << "<vbri-tag>" << Format("<version value=\"%d\"/>", {VBRIVersion})
        << Format("<quality value=\"%d\"/>", {VBRIQuality}) << Format("<bytes value=\"%d\"/>", {VBRIBytes})
        << Format("<frames value=\"%d\"/>", {VBRIFrames}) << Format("<toc-entries value=\"%d\"/>", {VBRITOCEntries})
        << Format("<scale value=\"%d\"/>", {VBRIScale}) << Format("<size value=\"%d\"/>", {VBRIEntrySize})
        << Format("<frames-per-entry value=\"%d\"/>", {VBRIFramesPerEntry})
        << Format("<toc-size value=\"%d\"/>", {VBRITOCSize}) << "</vbri-tag>";
}

// ============================================================================ TMPEGInfoClass

void TMPEGInfoClass::Reset()
{
  // Sets IDs that stand for unknown, not zeros, which would be valid codes. Mode 4, for instance,
  // selects the name Unknown in ChannelModeName.
  FrameInfo = TMPEGFrameInfo();
  FrameInfo.VersionID = 1;
  FrameInfo.SampleRateID = 3;
  FrameInfo.ModeID = 4;
  FrameInfo.ModeExtensionID = 4;
  FrameInfo.EmphasisID = 2;
  VBRData = TMPEGVBRData();
  FileSize = 0;
  VendorID.clear();
  FFirstFrame = 0;
}

// Finds the first frame from AAudioStart on and returns its position. When none is found it
// returns AAudioStart itself, so a caller comparing the two sees no leading data.
qint64 TMPEGInfoClass::Load(QIODevice &Stream, qint64 AAudioStart, bool HasID3v1)
{
  Reset();
  AudioStart = AAudioStart;
  FFirstFrame = AAudioStart;
  if (AAudioStart < 0 || !Stream.seek(AAudioStart))
    return FFirstFrame;
  // Skips leading zero bytes block by block, so that long padding is passed without a header
  // search. If nothing but zeros follows, the stream is at its end and the search below finds
  // nothing.
  for (;;) {
    const qint64 start = Stream.pos();
    const QByteArray block = Stream.read(kZeroBlock);
    if (block.isEmpty())
      break;
    const qsizetype nonZero = [&] {
      for (qsizetype i = 0; i < block.size(); ++i)
        if (block[i] != '\0')
          return i;
      return qsizetype(-1);
    }();
    if (nonZero >= 0) {
      Stream.seek(start + nonZero);
      break;
    }
  }
  FileSize = Stream.size();

  for (;;) {
    const QByteArray block = Stream.read(MPEGFrameHeader::SearchBlockSize);
    if (block.size() >= 4)
      MPEGFrameHeader::FindFirstFrame(block, FrameInfo, VBRData);
    if (FrameInfo.Found) {
      // Turns the position within the block into one within the file: a block read from 10000 with
      // the frame at 300 gives 10300.
      FFirstFrame = Stream.pos() + FrameInfo.Position - block.size();
      break;
    }
    // A short block means that the stream has ended.
    if (block.size() < MPEGFrameHeader::SearchBlockSize)
      break;
    // Overlap the blocks so that a header across a block boundary is still seen.
    Stream.seek(Stream.pos() - MPEGFrameHeader::SearchBlockSize / 2);
  }

  // Without a VBR header the encoder mark is looked for in the last block of the file, not
  // counting an ID3v1 tag.
  if (FrameInfo.Found && !VBRData.Found) {
    const qint64 end = FileSize - (HasID3v1 ? 128 : 0);
    const qint64 tail = qMin<qint64>(end, MPEGFrameHeader::SearchBlockSize);
    if (tail > 0 && Stream.seek(end - tail))
      VendorID = MPEGFrameHeader::FindEncoderMark(Stream.read(tail), 2 * FrameInfo.Size + 1);
  }
  if (!FrameInfo.Found) {
    // Reset clears the size, which the callers still need, so it is carried over.
    const qint64 size = FileSize;
    Reset();
    FileSize = size;
    FFirstFrame = AAudioStart;
  }
  return FFirstFrame;
}

// With a VBR header this is the average over the file, otherwise the rate of the first frame.
int TMPEGInfoClass::Bitrate() const
{
  if (!FrameInfo.Found)
    return 0;
  const int rate = MPEGFrameHeader::SampleRate(FrameInfo);
  if (VBRData.Found && VBRData.Frames > 0 && rate > 0) {
    // Average frame size without padding. For example 4180000 bytes in 10000 frames are 418 each;
    // at 44100 Hz, with no padding and a coefficient of 144, that gives 128 kbit/s.
    const double perFrame = double(VBRData.Bytes) / VBRData.Frames - MPEGFrameHeader::PaddingBytes(FrameInfo);
    return RoundHalfEven(perFrame * rate / MPEGFrameHeader::Coefficient(FrameInfo) / 1000.0);
  }
  return MPEGFrameHeader::BitrateKbps(FrameInfo);
}

// In seconds. The frame count of a VBR header is preferred; otherwise the bytes from the first
// frame to FileSize are divided by the bit rate.
double TMPEGInfoClass::Duration() const
{
  if (!FrameInfo.Found)
    return 0;
  const int rate = MPEGFrameHeader::SampleRate(FrameInfo);
  // The coefficient times 8 is the number of samples per frame: 10000 frames at 144 and 44100 Hz
  // last about 261.2 seconds.
  if (VBRData.Found && VBRData.Frames > 0 && rate > 0)
    return double(VBRData.Frames) * MPEGFrameHeader::Coefficient(FrameInfo) * 8 / rate;
  const int kbps = MPEGFrameHeader::BitrateKbps(FrameInfo);
  return kbps > 0 ? double(FileSize - FFirstFrame) * 8 / (kbps * 1000.0) : 0;
}

qint64 TMPEGInfoClass::TotalFrames() const
{
  if (VBRData.Found)
    return VBRData.Frames;
  // The fixed length stands in when the frame size is unknown and avoids a division by zero.
  const qint64 length = FrameInfo.Size > 0 ? FrameInfo.Size : 417;
  // A FileSize set from outside may lie before the first frame; the count is then 0, not negative.
  return qMax<qint64>(0, FileSize - FFirstFrame) / length;
}

QString TMPEGInfoClass::ChannelModeName() const
{
  static const char *const names[] = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
  // The limit sends every mode above 3 to Unknown and keeps the index inside the table.
  return QLatin1String(names[qMin<int>(FrameInfo.ModeID, 4)]);
}

QString TMPEGInfoClass::LayerName() const { return QLatin1String(MPEGFrameHeader::LayerName(FrameInfo.LayerID)); }

QString TMPEGInfoClass::VersionName() const { return QLatin1String(MPEGFrameHeader::VersionName(FrameInfo.VersionID)); }

int TMPEGInfoClass::EncoderCode() const
{
  // Hands the stored frame data to a temporary reader, so that the encoder is recognised by the
  // same rules as there.
  TVXAAudioFileMPEGFile reader;
  reader.FrameInfo = FrameInfo;
  reader.VBRData = VBRData;
  reader.VendorID = VendorID;
  return reader.EncoderCode();
}

QString TMPEGInfoClass::EncoderText() const
{
  const int code = EncoderCode();
  QString text = QLatin1String(TVXAAudioFileMPEGFile::EncoderName(code));
  // The mark found by the search in the file has priority; the one from the VBR header is used
  // when that is empty.
  const QByteArray source = VendorID.isEmpty() ? VBRData.VendorID : VendorID;
  auto digit = [&](int i) { return source[i] >= '0' && source[i] <= '9'; };
  // Adds a version for code 3 if the characters 4 to 7 look like 3.97: LAME3.97 adds that number.
  // The size test comes before the indexing and must stay there.
  if (code == 3 && source.size() >= 8 && digit(4) && source[5] == '.' && digit(6) && digit(7))
    text += QLatin1Char(' ') + QString::fromLatin1(source.mid(4, 4));
  return text;
}

bool TMPEGInfoClass::CheckHeader(const quint8 *b)
{
  // Stricter than the test in ReadMPEGFrameHeader: the second byte must be at least F0, three FF
  // bytes in a row are refused, and so is a zero third byte.
  if ((b[0] == 0xFF && b[1] == 0xFF && b[2] == 0xFF) || b[0] != 0xFF || b[1] < 0xF0 || b[2] == 0)
    return false;
  // Bit rate and frame length come from the full tables of every version, so that MPEG 2 and 2.5
  // streams are walked frame by frame as well.
  const TMPEGFrameInfo info = MPEGFrameHeader::Decode(b);
  const qint32 bitrate = MPEGFrameHeader::BitrateKbps(info) * 1000;
  // When bit rate or sample rate is unknown the header is still accepted, but the last bit rate
  // and frame size keep the values of an earlier header.
  if (bitrate != 0 && MPEGFrameHeader::SampleRate(info) != 0) {
    LastBitrate = bitrate;
    LastFrameSize = MPEGFrameHeader::FrameLength(info);
  }
  return true;
}
