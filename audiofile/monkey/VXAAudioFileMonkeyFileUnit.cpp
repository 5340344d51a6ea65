#include "audiofile/monkey/VXAAudioFileMonkeyFileUnit.h"

#include "audiofile/base/ReaderRounding.h"
#include "tags/LittleEndianStream.h"

#include <cmath>
#include <limits>

namespace {

// Bit 0 is tested first, so 8 bits win when both flags are set; with neither set the samples have
// 16.
int BitsFromFlags(quint16 Flags)
{
  if (Flags & 1)
    return 8;
  if (Flags & 8)
    return 24;
  return 16;
}

} // namespace

QString TVXAAudioFileMonkeyFile::CompressionName(int Level)
{
  static const char *const names[] = {"Unknown", "Fast", "Normal", "High", "Extra High", "Insane", "BrainDead"};
  // Only exact thousands index the table: 2000 gives "Normal", while 2500 or 7000 comes back as
  // its digits.
  if (Level >= 0 && Level <= 6000 && Level % 1000 == 0)
    return QLatin1String(names[Level / 1000]);
  return QString::number(Level);
}

void TVXAAudioFileMonkeyFile::Reset()
{
  Valid = false;
  Format.clear();
  Encoder.clear();
  Bitrate = SongLength = Frequency = BitsPerSample = 0;
  Channels = 0;
  Size = 0;
  Version = ChannelCount = SampleRate = Bits = CompressionLevel = 0;
  VersionText.clear();
  Compression.clear();
  TotalSamples = 0;
  Duration = 0;
  FileSize = 0;
}

bool TVXAAudioFileMonkeyFile::ReadHeader(QIODevice &Stream, qint64 Offset)
{
  if (Offset < 0 || !Stream.seek(Offset))
    return false;
  const QByteArray id = LittleEndian::ReadBytes(Stream, 6);
  if (id.size() < 6 || !id.startsWith("MAC "))
    return false;
  Version = LittleEndian::ToU16(id.constData() + 4);
  VersionText = QString::number(Version / 1000.0, 'f', 2);

  quint32 blocksPerFrame = 0, finalFrameBlocks = 0, totalFrames = 0;
  // In the older layout the fields follow the version directly, and the blocks per frame are
  // implied by version and level instead of being stored.
  if (Version < 3980) {
    const QByteArray h = LittleEndian::ReadBytes(Stream, 30);
    if (h.size() < 30)
      return false;
    const char *p = h.constData();
    CompressionLevel = LittleEndian::ToU16(p);
    Bits = BitsFromFlags(LittleEndian::ToU16(p + 2));
    ChannelCount = LittleEndian::ToU16(p + 4);
    SampleRate = int(LittleEndian::ToU32(p + 6));
    totalFrames = LittleEndian::ToU32(p + 18);
    finalFrameBlocks = LittleEndian::ToU32(p + 22);
    if (Version >= 3950)
      blocksPerFrame = 0x48000;
    else if (Version >= 3900 || (Version >= 3800 && CompressionLevel == 4000))
      blocksPerFrame = 0x12000;
    else
      blocksPerFrame = 9216;
  } else {
    const QByteArray d = LittleEndian::ReadBytes(Stream, 46);
    if (d.size() < 46)
      return false;
    const quint32 descriptorBytes = LittleEndian::ToU32(d.constData() + 2);
    const quint32 headerBytes = LittleEndian::ToU32(d.constData() + 6);
    if (descriptorBytes > 52) {
      // 52 bytes are consumed by now (6 before the branch, 46 in it), so only a longer descriptor
      // leaves bytes to skip before the header.
      const qint64 skip = descriptorBytes - 52;
      if (skip > LittleEndian::Remaining(Stream) || !Stream.seek(Stream.pos() + skip))
        return false;
    }
    const qint64 wanted = qMin<quint32>(headerBytes, 24);
    const QByteArray h = LittleEndian::ReadBytes(Stream, wanted);
    if (h.size() < wanted)
      return false;
    // Fields the header is too short to hold read as zero.
    const QByteArray f = h + QByteArray(24 - h.size(), '\0');
    const char *p = f.constData();
    CompressionLevel = LittleEndian::ToU16(p);
    blocksPerFrame = LittleEndian::ToU32(p + 4);
    finalFrameBlocks = LittleEndian::ToU32(p + 8);
    totalFrames = LittleEndian::ToU32(p + 12);
    Bits = LittleEndian::ToU16(p + 16);
    ChannelCount = LittleEndian::ToU16(p + 18);
    SampleRate = int(LittleEndian::ToU32(p + 20));
  }
  // Unsigned, the largest counts still fit; a total past the signed range is no real file.
  if (totalFrames > 0) {
    // Every frame but the last is full: 3 frames of 73728 blocks with 1000 in the last give 2 *
    // 73728 + 1000 = 148456.
    const quint64 total = quint64(totalFrames - 1) * blocksPerFrame + finalFrameBlocks;
    TotalSamples = total <= quint64(std::numeric_limits<qint64>::max()) ? qint64(total) : 0;
  }
  return true;
}

void TVXAAudioFileMonkeyFile::LoadFromStream(QIODevice &Stream, const QString &AFileName, qint64 Offset)
{
  TVXAAbstractFile::LoadFromStream(Stream, AFileName, Offset);
  Reset();
  // Taken after Reset, which zeroes it.
  FileSize = Stream.size();
  const bool read = ReadHeader(Stream, Offset);
  if (!read)
    return;
  Compression = CompressionName(CompressionLevel);
  if (SampleRate > 0)
    Duration = double(TotalSamples) / SampleRate;
  // A stored rate past the signed 32-bit range became negative in the cast and fails here. The
  // fields below are filled even when Valid is false.
  Valid = Bits > 0 && SampleRate > 0 && TotalSamples > 0 && ChannelCount > 0;

  Format = QStringLiteral("Monkey Audio (v. %1)").arg(VersionText);
  // Capped because 256 would wrap to 0 in eight bits.
  Channels = quint8(qMin(ChannelCount, 255));
  BitsPerSample = Bits;
  Size = FileSize;
  SongLength = RoundHalfEven(Duration);
  Frequency = SampleRate;
  Encoder = Compression;
}

void TVXAAudioFileMonkeyFile::CalculateBitrate(qint64 ID3v2Size, qint64 APETagSize, qint64 ID3v1Size)
{
  if (Duration <= 0) {
    Bitrate = 0;
    return;
  }
  // Tags are not audio, so their sizes come off first: 6000000 bytes left over 60 seconds give 800
  // kbit/s.
  const double audioBytes = double(FileSize - ID3v2Size - APETagSize - ID3v1Size);
  Bitrate = RoundHalfEven(audioBytes * 8 / Duration / 1000);
}

void TVXAAudioFileUnknownFile::LoadFromStream(QIODevice &Stream, const QString &, qint64)
{
  Valid = true;
  Format = Encoder = QStringLiteral("N/A");
  Bitrate = SongLength = Frequency = BitsPerSample = 0;
  Channels = 0;
  Size = Stream.size();
}
