/*
 * Reads the properties of an MPEG audio stream from one frame near its start, or failing that from
 * one further in, together with a VBR header or an encoder mark near the end. Loading clears the
 * old state, skips leading zeros, runs the frame search and only then derives the text and
 * numbers. The helpers for encoder, bit rate and length take no arguments: they read the frame,
 * VBR, vendor and bit rate fields, so these must be filled first.
 */
#include "audiofile/mpeg/VXAAudioFileMPEGFileUnit.h"

#include "audiofile/base/ReaderRounding.h"
#include "tags/LittleEndianStream.h"

#include <cmath>
#include <limits>

namespace {

constexpr qint64 kSilenceBlock = 16384;
constexpr int kSilenceBlocks = 9;

// Leaves the stream on the first non-zero byte of the first nine blocks; when they are all zero,
// behind a tenth block. Scanned in small pieces: the audio nearly always starts at once, and a
// whole block would be read for nothing.
void SkipSilence(QIODevice &Stream)
{
  constexpr qint64 kPiece = 4096;
  constexpr qint64 kLimit = kSilenceBlock * kSilenceBlocks;
  const qint64 start = Stream.pos();
  for (qint64 scanned = 0; scanned < kLimit;) {
    const QByteArray piece = LittleEndian::ReadBytes(Stream, qMin(kPiece, kLimit - scanned));
    if (piece.isEmpty())
      return;
    for (qsizetype j = 0; j < piece.size(); ++j) {
      if (piece[j] != '\0') {
        // The piece was read past this byte, so the position is set back: with start 1000, index 5
        // of the second piece gives 1000 + 4096 + 5 = 5101.
        Stream.seek(start + scanned + j);
        return;
      }
    }
    scanned += piece.size();
  }
  // Read only to move on: 147456 zero bytes plus this block put the search 163840 bytes behind the
  // start, or at the end of a shorter stream.
  LittleEndian::ReadBytes(Stream, kSilenceBlock);
}

} // namespace

const char *TVXAAudioFileMPEGFile::EncoderName(int Code)
{
  static const char *const names[] = {"Unknown", "Xing", "FhG", "LAME", "Blade", "GoGo", "Shine"};
  return Code >= 0 && Code < 7 ? names[Code] : names[0];
}

void TVXAAudioFileMPEGFile::Reset()
{
  FrameInfo = TMPEGFrameInfo();
  VBRData = TMPEGVBRData();
  VendorID.clear();
  SearchStart = 0;
  FoundInFirstBlock = false;
  StreamBitrate = 0;
  Format.clear();
  Encoder.clear();
  Valid = false;
  Bitrate = SongLength = Frequency = BitsPerSample = 0;
  Channels = 0;
  Size = 0;
}

void TVXAAudioFileMPEGFile::LoadFromStream(QIODevice &Stream, const QString &AFileName, qint64 AAudioStart)
{
  TVXAAbstractFile::LoadFromStream(Stream, AFileName, AAudioStart);
  Reset();
  AudioStart = AAudioStart;
  if (AudioStart < 0 || !Stream.seek(AudioStart))
    return;
  SkipSilence(Stream);
  Size = Stream.size();
  SearchStart = Stream.pos();

  QByteArray block = LittleEndian::ReadBytes(Stream, MPEGFrameHeader::SearchBlockSize);
  MPEGFrameHeader::FindFirstFrame(block, FrameInfo, VBRData);
  // Kept before a second search can overwrite FrameInfo, because Position counts from the start of
  // whichever block was searched last.
  FoundInFirstBlock = FrameInfo.Found;
  StreamBitrate = MPEGFrameHeader::BitrateKbps(FrameInfo);
  if (FrameInfo.Found && FrameInfo.Xing && !VBRData.Found) {
    const qint64 next = qint64(FrameInfo.Position) + FrameInfo.Size;
    // The next header must lie wholly in this block: a frame at 0 with length 417 needs 421 bytes.
    // Otherwise the first frame's rate stands.
    if (FrameInfo.Size > 0 && next + 4 <= block.size()) {
      const auto *p = reinterpret_cast<const uchar *>(block.constData()) + next;
      if (MPEGFrameHeader::IsFrameHeader(p))
        StreamBitrate = MPEGFrameHeader::BitrateKbps(MPEGFrameHeader::Decode(p));
    }
  }
  // A short block means the stream has ended, so there is nothing further to search.
  if (!FrameInfo.Found && block.size() == MPEGFrameHeader::SearchBlockSize) {
    const qint64 middle = Stream.pos() + (Size - AudioStart) / 2;
    if (middle < Size && Stream.seek(middle)) {
      block = LittleEndian::ReadBytes(Stream, MPEGFrameHeader::SearchBlockSize);
      MPEGFrameHeader::FindFirstFrame(block, FrameInfo, VBRData);
      StreamBitrate = MPEGFrameHeader::BitrateKbps(FrameInfo);
    }
  }
  if (FrameInfo.Found && !VBRData.Found) {
    const qint64 tail = qMin<qint64>(Size, MPEGFrameHeader::SearchBlockSize);
    if (Stream.seek(Size - tail)) {
      const QByteArray last = LittleEndian::ReadBytes(Stream, tail);
      VendorID = MPEGFrameHeader::FindEncoderMark(last, 2 * FrameInfo.Size + 1);
    }
  }

  Valid = FrameInfo.Found;
  if (!Valid)
    return;
  Format = QStringLiteral("%1 (%2)").arg(QLatin1String(MPEGFrameHeader::VersionName(FrameInfo.VersionID)),
                                         QLatin1String(MPEGFrameHeader::LayerName(FrameInfo.LayerID)));
  Encoder = EncoderText();
  Bitrate = ComputeBitrate();
  SongLength = ComputeSongLength();
  Frequency = MPEGFrameHeader::SampleRate(FrameInfo);
  // This is the mode code, not a count: stereo gives 0 and mono 3.
  Channels = FrameInfo.ModeID;
  BitsPerSample = 16;
}

int TVXAAudioFileMPEGFile::EncoderCode() const
{
  if (!FrameInfo.Found)
    return 0;
  if (VBRData.Found) {
    const QByteArray vendor = VBRData.VendorID.left(4);
    int code = 0;
    const bool gogo = vendor == "GOGO" || vendor == "MPGE";
    if (gogo)
      code = 5;
    else if (vendor == "LAME")
      code = 3;
    // A VBRI header outranks the vendor text, so its test comes last.
    if (VBRData.ID == "Xing" && !gogo && vendor != "LAME")
      code = 1;
    if (VBRData.ID == "VBRI")
      code = 2;
    return code;
  }
  const TMPEGFrameInfo &f = FrameInfo;
  int code = f.OriginalBit && f.ProtectionBit ? 3 : 2;
  if (MPEGFrameHeader::BitrateKbps(f) <= 160 && f.ModeID == 0)
    code = 4;
  if (f.CopyrightBit && f.OriginalBit && !f.ProtectionBit)
    code = 1;
  if (f.Xing && f.OriginalBit)
    code = 1;
  if (f.ModeID == 2 && f.ProtectionBit)
    code = 6;
  if (VendorID.startsWith("LAME"))
    code = 3;
  else if (VendorID.startsWith("GOGO"))
    code = 5;
  return code;
}

QString TVXAAudioFileMPEGFile::EncoderText() const
{
  const int code = EncoderCode();
  QString text = QLatin1String(EncoderName(code));
  const QByteArray source = VendorID.isEmpty() ? VBRData.VendorID : VendorID;
  auto digit = [&](int i) { return source[i] >= '0' && source[i] <= '9'; };
  // Code 3 can come from flags alone with no text, so the size is tested before any index.
  // "LAME3.99r" adds " 3.99".
  if (code == 3 && source.size() >= 8 && digit(4) && source[5] == '.' && digit(6) && digit(7))
    text += QLatin1Char(' ') + QString::fromLatin1(source.mid(4, 4));
  return text;
}

int TVXAAudioFileMPEGFile::ComputeBitrate() const
{
  const int rate = MPEGFrameHeader::SampleRate(FrameInfo);
  if (VBRData.Found && VBRData.Frames > 0 && rate > 0) {
    // Average frame length without padding, turned back into a rate: 4180000 bytes in 10000
    // unpadded frames are 418 each, and 418 * 44100 / 144 / 1000 gives 128.
    const double perFrame = double(VBRData.Bytes) / VBRData.Frames - MPEGFrameHeader::PaddingBytes(FrameInfo);
    return RoundHalfEven(perFrame * rate / MPEGFrameHeader::Coefficient(FrameInfo) / 1000.0);
  }
  return StreamBitrate;
}

int TVXAAudioFileMPEGFile::ComputeSongLength() const
{
  const int rate = MPEGFrameHeader::SampleRate(FrameInfo);
  double seconds = 0;
  if (VBRData.Found && VBRData.Frames > 0 && rate > 0)
    seconds = double(VBRData.Frames) * MPEGFrameHeader::Coefficient(FrameInfo) * 8 / rate;
  else if (const int kbps = StreamBitrate; kbps > 0) {
    // Silence skipped in front of the first frame is no audio.
    const qint64 first = SearchStart + (FoundInFirstBlock ? FrameInfo.Position : 0);
    // A position from the second block is not relative to SearchStart and is left out. At 128
    // kbps, 3840000 bytes last 240 seconds.
    seconds = double(Size - first) * 8 / (kbps * 1000.0);
  }
  const double r = std::trunc(seconds + 0.5);
  // The range is checked before the cast, since converting a double that does not fit an int is
  // undefined; such lengths become 0.
  return r >= 0 && r < double(std::numeric_limits<int>::max()) ? int(r) : 0;
}
