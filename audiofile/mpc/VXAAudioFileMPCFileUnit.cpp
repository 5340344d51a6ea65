/*
 * Extracts Musepack stream properties from the 32 bytes at the audio start, read as little-endian
 * words and single bytes. LoadFromStream resets the object, identifies the stream version and then
 * picks each field's place by that version. Where the header gives no bitrate, UpdateBitrate can
 * derive one afterwards from the file size and frame count that loading left behind.
 */
#include "audiofile/mpc/VXAAudioFileMPCFileUnit.h"

#include "audiofile/base/ReaderRounding.h"
#include "tags/LittleEndianStream.h"

#include <cmath>

namespace {

constexpr int kSampleRates[4] = {44100, 48000, 37800, 32000};
const char *const kProfiles[13] = {"Unknown",     "Thumb",     "Radio",       "Standard",     "Xtreme",
                                   "Insane",      "BrainDead", "--quality 9", "--quality 10", "--quality 0",
                                   "--quality 1", "Telephone", "Experimental"};
// Profile codes by the high nibble of byte 10 of SV7 headers.
constexpr quint8 kProfileByNibble[16] = {0, 12, 0, 0, 0, 9, 10, 11, 1, 2, 3, 4, 5, 6, 7, 8};

} // namespace

QString TVXAAudioFileMPCFile::EncoderVersionText(quint8 v)
{
  if (v == 0)
    return {};
  if (v % 10 == 0)
    return QStringLiteral("%1.%2 Release").arg(v / 100).arg((v / 10) % 10);
  const QString minor = QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
  if (v % 2 == 0)
    return QStringLiteral("%1.%2 Beta").arg(v / 100).arg(minor);
  return QStringLiteral("%1.%2 --Alpha--").arg(v / 100).arg(minor);
}

void TVXAAudioFileMPCFile::LoadFromStream(QIODevice &Stream, const QString &AFileName, qint64 AAudioStart)
{
  TVXAAbstractFile::LoadFromStream(Stream, AFileName, AAudioStart);
  // Everything is cleared before the first early return, so a reused object shows nothing of the
  // previous file.
  Valid = false;
  Format.clear();
  Encoder.clear();
  EncoderVersion.clear();
  Bitrate = SongLength = Frequency = BitsPerSample = 0;
  Channels = 0;
  Size = 0;
  StreamVersion = 0;
  Profile = 0;
  FrameCount = 0;
  AudioStart = AAudioStart;
  FileSize = Stream.size();

  if (AudioStart < 0 || !Stream.seek(AudioStart))
    return;
  const QByteArray header = LittleEndian::ReadBytes(Stream, 32);
  if (header.size() < 32)
    return;
  const auto *b = reinterpret_cast<const uchar *>(header.constData());
  auto word = [&](int i) { return LittleEndian::ToU32(header.constData() + 4 * i); };

  // In file order these bytes are "MP+" followed by 0x07, or 0x17 in the next test.
  if (word(0) == 0x072B504Du)
    StreamVersion = 7;
  else if (word(0) == 0x172B504Du)
    StreamVersion = 71;
  else {
    // Older streams have no such signature; four bits of byte 1 tell them apart. 0x0F gives 7 and
    // so version 5.
    switch ((b[1] & 0x1F) >> 1) {
    case 3: StreamVersion = 4; break;
    case 7: StreamVersion = 5; break;
    case 11: StreamVersion = 6; break;
    default: StreamVersion = 0;
    }
  }
  Valid = FileSize > 0 && StreamVersion != 0;
  if (!Valid)
    return;

  const bool sv7 = StreamVersion == 7 || StreamVersion == 71;
  if (StreamVersion == 4)
    FrameCount = word(1) >> 16;
  else
    FrameCount = word(1);
  // Only SV7 carries a sample rate; the older versions are all 44.1 kHz.
  Frequency = sv7 ? kSampleRates[b[10] & 3] : 44100;
  if (sv7)
    Channels = (b[11] & 0x40) ? 2 : 1;
  else
    Channels = (b[2] & 0x7F) ? 2 : 1;
  // The top nine bits hold the bitrate, so a first word of 0x5A000000 means 180. Other versions
  // stay at 0 for UpdateBitrate.
  if (StreamVersion == 4 || StreamVersion == 5)
    Bitrate = int(word(0) >> 23);
  // A byte 10 of 0xA1 selects entry 10, profile 3 "Standard", while its low two bits select 48000
  // Hz.
  Profile = sv7 ? kProfileByNibble[b[10] >> 4] : 0;
  Encoder = QLatin1String(kProfiles[Profile]);
  // The conversion to double precedes the multiplication, which could overflow 32 bits. 10000
  // frames at 44100 Hz give 261 seconds.
  SongLength = Frequency > 0 ? RoundHalfEven(double(FrameCount) * 1152 / Frequency) : 0;
  EncoderVersion = EncoderVersionText(b[27]);
  Format = QStringLiteral("MPC/MusePack SV%1").arg(StreamVersion);
  Size = FileSize;
}

void TVXAAudioFileMPCFile::UpdateBitrate(qint64 ID3v2Size, qint64 APEv2Size, qint64 ID3v1Size)
{
  if (Bitrate != 0 || FrameCount == 0)
    return;
  const double audio = double(FileSize - ID3v2Size - APEv2Size - ID3v1Size);
  // Bits divided by milliseconds of play time: 5000000 bytes in 10000 frames at 44100 Hz give
  // 153.125, rounded to 153.
  const double kbps = audio * 8 * (Frequency / 1000.0) / FrameCount / 1152;
  Bitrate = RoundHalfEven(kbps);
}
