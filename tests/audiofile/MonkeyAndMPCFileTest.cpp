/*
 * Builds Monkey's Audio and Musepack headers byte by byte and checks what the readers decode from
 * them, so no encoder or sample file is needed. Two helpers append little-endian numbers, the
 * header builders use them to lay out each format version, and a loader hands the bytes to a
 * reader through a memory buffer. The expected lengths and bitrates follow from the numbers put
 * into the headers.
 */
#include "audiofile/monkey/VXAAudioFileMonkeyFileUnit.h"
#include "audiofile/mpc/VXAAudioFileMPCFileUnit.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Appends the low byte first: version 3990, or 0x0F96, becomes 96 0F.
void Put16(QByteArray &B, quint16 V)
{
  B += char(V & 0xFF);
  B += char(V >> 8);
}

void Put32(QByteArray &B, quint32 V)
{
  for (int i = 0; i < 4; ++i)
    B += char(V >> (8 * i));
}

// The descriptor layout of version 3.98 and later.
QByteArray NewMonkeyHeader(quint16 Version, quint32 DescriptorBytes, quint16 Level, quint32 BlocksPerFrame,
                           quint32 FinalBlocks, quint32 Frames, quint16 Bits, quint16 Channels, quint32 Rate)
{
  QByteArray b("MAC ");
  Put16(b, Version);
  Put16(b, 0);
  Put32(b, DescriptorBytes);
  // The 24 is the size of the header behind the descriptor, which is the sum of the fields from
  // Level to Rate.
  Put32(b, 24);
  b += QByteArray(4 * 5 + 16, '\0');
  // The descriptor fields written so far take 52 bytes, so 56 adds four filler bytes. A value such
  // as 0xFFFFFF00 becomes negative as an int and adds none, which leaves a header that claims far
  // more than it has.
  b += QByteArray(int(DescriptorBytes) - 52, 'x');
  Put16(b, Level);
  Put16(b, 0);
  Put32(b, BlocksPerFrame);
  Put32(b, FinalBlocks);
  Put32(b, Frames);
  Put16(b, Bits);
  Put16(b, Channels);
  Put32(b, Rate);
  return b;
}

// The layout before version 3.98.
QByteArray OldMonkeyHeader(quint16 Version, quint16 Level, quint16 Flags, quint32 Frames, quint32 FinalBlocks)
{
  QByteArray b("MAC ");
  Put16(b, Version);
  Put16(b, Level);
  Put16(b, Flags);
  Put16(b, 2);
  Put32(b, 44100);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, Frames);
  Put32(b, FinalBlocks);
  Put32(b, 0);
  return b;
}

// The bytes are taken by value because QBuffer needs an array it may modify. The buffer is gone
// when the call returns, so the tests only read fields that the reader has filled. Offset is where
// the format's own header starts, behind a tag.
template <class TReader> void Load(TReader &Reader, QByteArray Bytes, qint64 Offset = 0)
{
  QBuffer b(&Bytes);
  b.open(QIODevice::ReadOnly);
  Reader.LoadFromStream(b, QStringLiteral("memory"), Offset);
}

QByteArray SV7Header(quint32 Word0, quint32 Frames, quint8 Byte10, quint8 Byte11, quint8 Encoder)
{
  QByteArray b;
  Put32(b, Word0);
  Put32(b, Frames);
  // With the two words in front this makes 32 bytes, so the three indexed writes below stay inside
  // the array.
  b += QByteArray(24, '\0');
  b[10] = char(Byte10);
  b[11] = char(Byte11);
  b[27] = char(Encoder);
  return b;
}

} // namespace

TEST(MonkeyFile, DescriptorLayout)
{
  TVXAAudioFileMonkeyFile r;
  QByteArray file = NewMonkeyHeader(3990, 52, 2000, 73728, 1000, 10, 16, 2, 44100) + QByteArray(500000, 'a');
  Load(r, file);
  ASSERT_TRUE(r.Valid);
  // Nine full frames of 73728 blocks and a last one of 1000 make 664552 samples, which is 15.07
  // seconds at 44.1 kHz.
  EXPECT_EQ(r.TotalSamples, 664552);
  EXPECT_EQ(r.SongLength, 15);
  EXPECT_EQ(r.Format, "Monkey Audio (v. 3.99)");
  EXPECT_EQ(r.Encoder, "Normal");
  EXPECT_EQ(r.Channels, 2);
  EXPECT_EQ(r.BitsPerSample, 16);
  EXPECT_EQ(r.Frequency, 44100);
  // Loading leaves the bitrate at 0, because the tag sizes are only known to the caller, who
  // passes them in a separate call.
  EXPECT_EQ(r.Bitrate, 0);

  // An ID3v2 tag of 2048 bytes in front; the bitrate counts none of the tags.
  const QByteArray tagged = QByteArray(2048, 'I') + file + QByteArray(300, 'A') + QByteArray(128, 'T');
  Load(r, tagged, 2048);
  ASSERT_TRUE(r.Valid);
  r.CalculateBitrate(2048, 300, 128);
  // The expected value uses the length of the untagged file, so it is met only if all 2476 tag
  // bytes are taken off.
  EXPECT_EQ(r.Bitrate, qRound(file.size() * 8 / (664552 / 44100.0) / 1000));

  // A descriptor of 56 bytes: four more bytes before the header.
  Load(r, NewMonkeyHeader(3990, 56, 5000, 73728, 1000, 10, 24, 1, 48000));
  ASSERT_TRUE(r.Valid);
  EXPECT_EQ(r.Encoder, "Insane");
  EXPECT_EQ(r.BitsPerSample, 24);
  EXPECT_EQ(r.Channels, 1);
}

TEST(MonkeyFile, OlderLayoutBlocksPerFrame)
{
  // The old layout stores no blocks per frame, so the reader has to derive them from version and
  // level. At version 3850, level 4000 gives 73728 but level 3000 only 9216, and two frames with
  // 10 final blocks then make 9226 samples.
  struct TCase
  {
    quint16 Version, Level, Flags;
    qint64 Samples;
    const char *Name;
    int Bits;
  };
  // Two frames: one full frame plus 10 final blocks.
  const TCase cases[] = {{3970, 2000, 0, 294912 + 10, "Normal", 16},
                         {3920, 1000, 1, 73728 + 10, "Fast", 8},
                         {3850, 4000, 8, 73728 + 10, "Extra High", 24},
                         {3850, 3000, 0, 9216 + 10, "High", 16},
                         {3850, 2500, 0, 9216 + 10, "2500", 16}};
  for (const TCase &c : cases) {
    TVXAAudioFileMonkeyFile r;
    Load(r, OldMonkeyHeader(c.Version, c.Level, c.Flags, 2, 10));
    EXPECT_TRUE(r.Valid) << c.Version;
    EXPECT_EQ(r.TotalSamples, c.Samples) << c.Version << " " << c.Level;
    // A level without a name, such as 2500, is shown as its number. The bit depth comes from the
    // flags: 1 means 8 bits, 8 means 24 and 0 means 16.
    EXPECT_EQ(r.Encoder, c.Name);
    EXPECT_EQ(r.BitsPerSample, c.Bits);
  }
}

TEST(MonkeyFile, ShortOrForeignHeadersAreNotValid)
{
  const QByteArray full = NewMonkeyHeader(3990, 52, 2000, 73728, 1000, 10, 16, 2, 44100);
  // The cuts fall inside the descriptor, inside the final rate field and inside the old layout.
  // The remaining entries have a foreign identifier, a frame count of zero and a descriptor length
  // far beyond the data.
  const QByteArray cases[] = {QByteArray("MAC "),
                              full.left(40),
                              full.left(full.size() - 3),
                              OldMonkeyHeader(3970, 2000, 0, 2, 10).left(20),
                              "FLAC" + full.mid(4),
                              NewMonkeyHeader(3990, 52, 2000, 73728, 1000, 0, 16, 2, 44100),
                              NewMonkeyHeader(3990, 0xFFFFFF00u, 2000, 73728, 1000, 10, 16, 2, 44100).left(100)};
  for (const QByteArray &c : cases) {
    TVXAAudioFileMonkeyFile r;
    Load(r, c);
    EXPECT_FALSE(r.Valid) << c.size();
    EXPECT_EQ(r.SongLength, 0);
  }
  TVXAAudioFileUnknownFile u;
  Load(u, QByteArray(1234, 'u'));
  EXPECT_TRUE(u.Valid);
  EXPECT_EQ(u.Size, 1234);
  EXPECT_EQ(u.Format, "N/A");
  EXPECT_EQ(u.GetFormatName(), "DB");
  // The fallback reader accepts any bytes but does not keep the name that Load passes in.
  EXPECT_TRUE(u.FileName.isEmpty());
}

TEST(MPCFile, StreamVersionSevenHeaders)
{
  TVXAAudioFileMPCFile r;
  // In little-endian order the first word reads MP+ followed by the version byte 07. The first
  // word used further down has 17 there and is reported as SV71.
  const QByteArray file = SV7Header(0x072B504D, 1000, 0xA0, 0x40, 116) + QByteArray(100000, 'm');
  Load(r, file);
  ASSERT_TRUE(r.Valid);
  EXPECT_EQ(r.Format, "MPC/MusePack SV7");
  EXPECT_EQ(r.Encoder, "Standard");
  EXPECT_EQ(r.EncoderVersion, "1.16 Beta");
  EXPECT_EQ(r.Frequency, 44100);
  EXPECT_EQ(r.Channels, 2);
  EXPECT_EQ(r.SongLength, 26); // 1000 frames of 1152 samples
  EXPECT_EQ(r.Bitrate, 0);
  EXPECT_TRUE(r.IsVBR());
  r.UpdateBitrate(0, 100, 128);
  // The test data carries no tags, yet the 100 and 128 bytes passed in are still subtracted: 99804
  // bytes over 1000 frames give 31 kbit/s.
  EXPECT_EQ(r.Bitrate, qRound((file.size() - 228) * 8 * 44.1 / 1000 / 1152));

  Load(r, SV7Header(0x172B504D, 10, 0x01, 0x00, 115));
  ASSERT_TRUE(r.Valid);
  EXPECT_EQ(r.Format, "MPC/MusePack SV71");
  EXPECT_EQ(r.Encoder, "Unknown");
  // Byte 10 holds two things: its low bits select the sample rate, 0 for 44100 and 1 for 48000,
  // and its high half the profile, where 0xA is Standard and 0 is Unknown.
  EXPECT_EQ(r.Frequency, 48000);
  EXPECT_EQ(r.Channels, 1);
  EXPECT_EQ(r.EncoderVersion, "1.15 --Alpha--");
  EXPECT_EQ(TVXAAudioFileMPCFile::EncoderVersionText(110), "1.1 Release");
  EXPECT_EQ(TVXAAudioFileMPCFile::EncoderVersionText(0), "");
}

TEST(MPCFile, OlderStreamVersionsAndShortFiles)
{
  TVXAAudioFileMPCFile r;
  // Stream version 5: bits 4-1 of byte 1 are 7, the bitrate is in the top nine bits of word 0.
  Load(r, SV7Header((128u << 23) | (0x0Eu << 8), 500, 0, 0, 0), 0);
  ASSERT_TRUE(r.Valid);
  EXPECT_EQ(r.Format, "MPC/MusePack SV5");
  // Here the header itself names the bitrate, so it is set right after loading, without a call to
  // UpdateBitrate.
  EXPECT_EQ(r.Bitrate, 128);
  EXPECT_EQ(r.Channels, 1);
  EXPECT_EQ(r.Encoder, "Unknown");

  // Version 4 keeps the frame count in the upper half of word 1.
  Load(r, SV7Header(0x06u << 8, 300u << 16, 0, 0, 0));
  ASSERT_TRUE(r.Valid);
  // Read as a whole word, the count would be 19660800 and not 300.
  EXPECT_EQ(r.FrameCount, 300u);

  // Shorter than 32 bytes behind the ID3v2 tag, or no version: not valid.
  Load(r, QByteArray(100, 'i') + SV7Header(0x072B504D, 1000, 0xA0, 0x40, 116).left(31), 100);
  // The stream has 131 bytes in total, so the minimum of 32 has to be counted from the offset and
  // not from the start.
  EXPECT_FALSE(r.Valid);
  Load(r, SV7Header(0x12340000, 1, 0, 0, 0));
  EXPECT_FALSE(r.Valid);
  // The same reader held a valid stream before, so a refused load must also clear the old length.
  EXPECT_EQ(r.SongLength, 0);
}
