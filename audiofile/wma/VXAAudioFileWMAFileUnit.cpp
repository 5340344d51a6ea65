/*
 * Reads the stream figures of a WMA file out of its ASF header and fills gaps from the header's
 * attributes. A single walk over the header objects feeds both: the property reader decodes the
 * three kinds it knows, and a callback passes each object on to the attribute store. Binary fields
 * win over the codec description in whichever order the objects come, because the text only sets
 * figures that are still zero. LoadFromStream then copies the reader's figures and consults the
 * attributes only when the codec list yields an audio entry.
 */
#include "audiofile/wma/VXAAudioFileWMAFileUnit.h"

#include "audiofile/base/ReaderRounding.h"
#include "tags/LittleEndianStream.h"
#include "tags/asf/ASFHeaderUnit.h"

#include <QBuffer>

#include <QRegularExpression>

#include <cmath>

namespace {

const QLatin1String kFileProperties("8CABDCA1-A947-11CF-8EE4-00C00C205365");
const QLatin1String kStreamProperties("B7DC0791-A9B7-11CF-8EE6-00C00C205365");
const QLatin1String kAudioMedia("F8699E40-5B4D-11CF-A8FD-00805F5C442B");
const QLatin1String kCodecList("86D15240-311D-11D0-A3A4-00A0C90348F6");
const QLatin1String kCodecListReserved("86D15241-311D-11D0-A3A4-00A0C90348F6");

constexpr qint64 kObjectHead = 24; // GUID and 64-bit size

QString ReadGUID(QIODevice &Stream) { return TASFPropertyReader::GUIDText(LittleEndian::ReadBytes(Stream, 16)); }

// A 16-bit count of UTF-16 units, then the units.
QString ReadCountedText(QIODevice &Stream)
{
  quint16 units = 0;
  if (!LittleEndian::ReadU16(Stream, units))
    return {};
  // Units are two bytes wide, so a count of 5 asks for 10 bytes. If fewer come back, the loop
  // below drops an odd last byte instead of reading past the end.
  const QByteArray raw = LittleEndian::ReadBytes(Stream, qint64(units) * 2);
  QString text;
  for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
    text.append(QChar(char16_t(LittleEndian::ToU16(raw.constData() + i))));
  const qsizetype zero = text.indexOf(QChar(0));
  if (zero >= 0)
    text.truncate(zero);
  return text.trimmed();
}

// The number in front of a unit ("64 kbps", "44 khz"), whole part only; 0 when none.
int NumberBefore(const QString &Part, const QString &Unit)
{
  // Part must contain Unit: otherwise indexOf gives -1 and left(-1) the whole text. For "44.1 khz"
  // the head is "44.1" and the pattern captures 44.
  const QString head = Part.left(Part.indexOf(Unit)).trimmed();
  static const QRegularExpression number(QStringLiteral("(\\d+)(?:[.,]\\d*)?$"));
  const QRegularExpressionMatch m = number.match(head);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

QString TASFPropertyReader::GUIDText(const QByteArray &B)
{
  if (B.size() < 16)
    return {};
  // The first three groups are stored low byte first: stored A1 DC AB 8C prints as 8CABDCA1. The
  // upper case below matters too, since the constants are compared letter for letter.
  static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  QString text;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10)
      text += QLatin1Char('-');
    text += QStringLiteral("%1").arg(uchar(B[order[i]]), 2, 16, QLatin1Char('0')).toUpper();
  }
  return text;
}

void TASFPropertyReader::ReadHeader(QIODevice &Stream) { ReadHeader(ASFHeader::Read(Stream)); }

bool TASFPropertyReader::ReadHeader(const QByteArray &Header, const std::function<void(qint64 At, qint64 Size)> &Also)
{
  *this = TASFPropertyReader();
  // Valid says only that header bytes were there; whether the walk succeeded is the return value.
  Valid = !Header.isEmpty();
  if (!Valid)
    return false;
  QBuffer stream;
  stream.setData(Header);
  stream.open(QIODevice::ReadOnly);
  return ASFHeader::Walk(Header, [&](qint64 At, qint64 Size) {
    const QString id = GUIDText(Header.mid(At, 16));
    // Seeking from each object's own start means a reader that returns early cannot shift the next
    // one.
    stream.seek(At + kObjectHead);
    if (id == kFileProperties)
      ReadFileProperties(stream);
    else if (id == kStreamProperties)
      ReadStreamProperties(stream);
    else if (id == kCodecList)
      ReadCodecList(stream);
    if (Also)
      Also(At, Size);
  });
}

void TASFPropertyReader::ReadFileProperties(QIODevice &Stream)
{
  const QByteArray d = LittleEndian::ReadBytes(Stream, 80);
  if (d.size() < 80)
    return;
  const char *p = d.constData();
  FileSize = qint64(LittleEndian::ToU64(p + 16));
  const quint64 playDuration = LittleEndian::ToU64(p + 40);
  const quint64 preroll = LittleEndian::ToU64(p + 56);
  Bitrate = qint32(LittleEndian::ToU32(p + 76));
  // Play duration counts 100-nanosecond units and includes the preroll, which is in milliseconds:
  // 2,030,000,000 units less 3,000 ms is 203 - 3 = 200 seconds.
  Duration = RoundHalfEven(double(playDuration) / 10000000.0 - double(preroll) / 1000.0);
}

void TASFPropertyReader::ReadStreamProperties(QIODevice &Stream)
{
  const QByteArray d = LittleEndian::ReadBytes(Stream, 54);
  if (d.size() < 54)
    return;
  StreamType = GUIDText(d.left(16));
  if (StreamType != kAudioMedia)
    return;
  // For audio the type-specific data opens with the wave format: format tag at 0, channel count at
  // 2, sample rate at 4.
  const QByteArray f = LittleEndian::ReadBytes(Stream, 12);
  if (f.size() < 12)
    return;
  const quint16 channels = LittleEndian::ToU16(f.constData() + 2);
  // Any other count is kept as 0, meaning unknown, which lets a later "mono" or "stereo" in the
  // codec description fill it in.
  Channels = channels == 1 || channels == 2 ? quint8(channels) : 0;
  SampleRate = qint32(LittleEndian::ToU32(f.constData() + 4));
}

void TASFPropertyReader::ReadCodecList(QIODevice &Stream)
{
  CodecListFlag = ReadGUID(Stream) == kCodecListReserved;
  if (!CodecListFlag)
    return;
  quint32 entries = 0;
  if (!LittleEndian::ReadU32(Stream, entries))
    return;
  // Files with a video or a second codec entry list more than one; the audio entry describes
  // the stream this reader reports.
  bool found = false;
  // The entry count comes from the file, so the loop also stops when the data runs out before the
  // count does.
  for (quint32 i = 0; i < entries && !found && LittleEndian::Remaining(Stream) >= 2; ++i) {
    quint16 type = 0;
    LittleEndian::ReadU16(Stream, type);
    const quint8 kind = type == 1 ? 0 : type == 2 ? 1 : 2;
    const QString name = ReadCountedText(Stream);
    const QString description = ReadCountedText(Stream);
    quint16 infoLength = 0;
    LittleEndian::ReadU16(Stream, infoLength);
    // The codec's own data is not used but must be consumed, or the next entry would be read from
    // the wrong place.
    LittleEndian::ReadBytes(Stream, infoLength);
    // The first entry stands in until an audio one replaces it: with video then audio, entry 0 is
    // stored, entry 1 overwrites it and ends the loop.
    if (i == 0 || kind == 1) {
      CodecKind = kind;
      CodecName = name;
      CodecDescription = description;
    }
    found = kind == 1;
  }
  ParseCodecDescription();
}

void TASFPropertyReader::ParseCodecDescription()
{
  // With all three figures still zero, "64 kbps, 44 kHz, stereo" gives 64000, 44100 and 2.
  for (const QString &raw : CodecDescription.split(QLatin1Char(','))) {
    const QString part = raw.toLower().trimmed();
    if (Bitrate == 0 && part.contains(QLatin1String("kbps"))) {
      Bitrate = NumberBefore(part, QStringLiteral("kbps")) * 1000;
    } else if (SampleRate == 0 && part.contains(QLatin1String("khz"))) {
      // The text carries a rounded rate, so 11, 22 and 44 have to be mapped to 11025, 22050 and
      // 44100. An unlisted number leaves the rate at 0.
      switch (NumberBefore(part, QStringLiteral("khz"))) {
      case 8: SampleRate = 8000; break;
      case 11: SampleRate = 11025; break;
      case 12: SampleRate = 12000; break;
      case 16: SampleRate = 16000; break;
      case 22: SampleRate = 22050; break;
      case 24: SampleRate = 24000; break;
      case 32: SampleRate = 32000; break;
      case 44: SampleRate = 44100; break;
      case 48: SampleRate = 48000; break;
      default: SampleRate = 0;
      }
    } else if (Channels == 0) {
      if (part == QLatin1String("stereo"))
        Channels = 2;
      else if (part == QLatin1String("mono"))
        Channels = 1;
    }
  }
}

void TVXAAudioFileWMAFile::LoadFromStream(QIODevice &Stream, const QString &AFileName, qint64 Offset)
{
  TVXAAbstractFile::LoadFromStream(Stream, AFileName, Offset);
  FVBR = false;
  Size = Stream.size();
  Valid = true;
  Format.clear();
  Encoder = QStringLiteral("WMA (Unknown Profile)");
  Bitrate = SongLength = Frequency = BitsPerSample = 0;
  Channels = 0;

  // One read of the header gives the stream details and every attribute.
  const QByteArray header = ASFHeader::Read(Stream);
  TASFPropertyReader reader;
  // The attribute store has to be opened before the walk and closed after it, when it also learns
  // whether the walk was complete.
  Attributes.BeginHeader();
  const bool complete =
      reader.ReadHeader(header, [&](qint64 At, qint64 Size) { Attributes.ReadObject(header, At, Size); });
  Attributes.EndHeader(header, complete, FileName);
  if (reader.Valid) {
    Size = reader.FileSize;
    Channels = reader.Channels;
    SongLength = reader.Duration;
    Bitrate = reader.GetBitrateKbps();
    Encoder = reader.CodecName;
    Frequency = reader.SampleRate;
  }
  // This rests on the kept codec entry, not on StreamType. Without audio the method ends here,
  // with Format empty, FVBR false and no figure taken from an attribute.
  AudioStream = reader.Valid && reader.CodecKind == 1;
  if (!AudioStream)
    return;

  auto text = [&](const char *Name) -> QString {
    const TWMAAttributeInternal *a = Attributes.FindAttribute(QLatin1String(Name));
    return a ? a->ValueText : QString();
  };
  if (Encoder.isEmpty()) {
    Encoder = text("WM/Codec");
    if (Encoder.isEmpty())
      Encoder = QStringLiteral("WMA (Unknown Profile)");
  }
  const TWMAAttributeInternal *sdk = Attributes.FindAttribute(QStringLiteral("WMFSDKVersion"));
  Format = sdk ? QStringLiteral("WMA (%1)").arg(sdk->ValueText) : QStringLiteral("WMA (Unknown Version)");
  // Zero also covers a header duration that rounded down to nothing. The attribute's type decides
  // which of its two number fields is read.
  if (SongLength == 0) {
    // "Duration" counts 100-nanosecond units.
    if (const TWMAAttributeInternal *d = Attributes.FindAttribute(QStringLiteral("Duration")))
      SongLength = RoundHalfEven(double(d->DataType == wdtLarge ? d->LargeValue : d->NumberValue) / 10000000.0);
  }
  // The reader's figure was already cut to whole kbps, so anything below 1000 bits per second
  // arrives here as 0 too.
  if (Bitrate == 0) {
    if (const TWMAAttributeInternal *b = Attributes.FindAttribute(QStringLiteral("Bitrate")))
      Bitrate = b->NumberValue / 1000;
  }
  if (const TWMAAttributeInternal *v = Attributes.FindAttribute(QStringLiteral("IsVBR")))
    FVBR = v->BoolValue;
}
