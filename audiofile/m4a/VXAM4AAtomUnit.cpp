/*
 * Parses MP4 atoms from a stream: the general atom header, then the bodies of the chunk offset
 * table, the sample descriptions and the movie header. Numbers are read big-endian in file order,
 * so each read relies on the one before it having left the stream at the next field. Sizes taken
 * from the file are checked against the enclosing limit or the bytes present before they steer a
 * table read or a step to the next atom.
 */
#include "audiofile/m4a/VXAM4AAtomUnit.h"

#include "tags/m4a/M4AHelperUnit.h"

#include <cmath>

namespace {

// The channel configuration in an "esds" body: ES descriptor, decoder configuration, then the
// decoder-specific AudioSpecificConfig. 0 when it is not there.
quint16 ChannelsOfEsds(const QByteArray &B)
{
  qsizetype p = 4; // version and flags
  // Reads a tag and its length, held as up to four bytes of 7 bits whose top bit says that another
  // follows: 80 80 80 22 gives 34. Fails only when no tag byte is left.
  auto descriptor = [&](quint8 &Tag, qsizetype &Length) {
    if (p >= B.size())
      return false;
    Tag = quint8(B[p++]);
    Length = 0;
    for (int i = 0; i < 4 && p < B.size(); ++i) {
      const quint8 b = quint8(B[p++]);
      Length = Length << 7 | (b & 0x7F);
      if (!(b & 0x80))
        break;
    }
    return true;
  };
  quint8 tag = 0;
  qsizetype length = 0;
  if (!descriptor(tag, length) || tag != 3 || B.size() - p < 3)
    return 0;
  const quint8 flags = quint8(B[p + 2]);
  p += 3;
  // The flags announce optional fields, which are passed over in this order: two bytes, a string
  // behind its length byte, two more bytes.
  if (flags & 0x80)
    p += 2;
  if ((flags & 0x40) && p < B.size())
    p += 1 + quint8(B[p]);
  if (flags & 0x20)
    p += 2;
  if (!descriptor(tag, length) || tag != 4)
    return 0;
  // Descriptors nest, so only the fixed fields of this one are passed over, which puts p on the
  // tag of the one inside it.
  p += 13;
  if (!descriptor(tag, length) || tag != 5 || B.size() - p < 2)
    return 0;
  // 5 bits object type (31: 6 more), 4 bits frequency index (15: 24 more), 4 bits channels.
  quint64 bits = 0;
  // Eight bytes hold the longest case, 5 + 6 + 4 + 24 + 4 = 43 bits; bytes beyond the end of the
  // body count as zero.
  for (int i = 0; i < 8; ++i)
    bits = bits << 8 | (p + i < B.size() ? quint8(B[p + i]) : 0);
  int used = 5;
  if ((bits >> 59) == 31)
    used += 6;
  // With bytes 12 10 the object type is 2, the index here is 4 (shift 55), used becomes 9, and the
  // next four bits (shift 51) give 2 channels.
  const quint64 frequency = (bits >> (60 - used)) & 0x0F;
  used += 4 + (frequency == 15 ? 24 : 0);
  const quint16 config = quint16((bits >> (60 - used)) & 0x0F);
  // A mono configuration may still decode to stereo (parametric stereo signalled implicitly),
  // so it tells nothing; the entry's count stands then.
  return config == 1 || config > 7 ? 0 : config == 7 ? 8 : config;
}

} // namespace

QString TM4AAtom::GetDescription() const { return TM4AHelper::GetAtomDescription(Name); }

bool TM4AAtom::LoadFromStream(QIODevice &Stream, qint64 Limit)
{
  // Size counts from here and includes the header. On success the stream stands behind the header;
  // on failure some fields are already set.
  Position = Stream.pos();
  if (Limit - Position < 8)
    return false;
  SizeField = quint32(TM4AHelper::ReadBigEndian(Stream, 4));
  Name = TM4AHelper::ReadString(Stream, 4);
  HeaderSize = 8;
  if (SizeField == 1) {
    if (Limit - Position < 16)
      return false;
    const quint64 large = TM4AHelper::ReadBigEndian(Stream, 8);
    HeaderSize = 16;
    // Compared unsigned, so that a value too large for qint64 is refused before the cast could
    // turn it negative.
    if (large < 16 || large > quint64(Limit - Position))
      return false;
    Size = qint64(large);
  } else if (SizeField == 0) {
    // A size field of 0 means that the atom reaches to Limit.
    Size = Limit - Position;
  } else {
    Size = SizeField;
    if (Size < 8 || Size > Limit - Position)
      return false;
  }
  return true;
}

void TM4ASTCOAtom::LoadTable(QIODevice &Stream, qint64 TablePosition)
{
  Entries.clear();
  Stream.seek(TablePosition);
  Version = quint8(TM4AHelper::ReadBigEndian(Stream, 1));
  Flags = quint32(TM4AHelper::ReadBigEndian(Stream, 3));
  EntryCount = quint32(TM4AHelper::ReadBigEndian(Stream, 4));
  const int width = Is64 ? 8 : 4;
  // Caps the count by what the atom can hold, so that a false EntryCount cannot cause a huge read:
  // with 24 bytes at 100 and the table at 108, (124 - 116) / 4 leaves 2 entries.
  const qint64 room = qMax<qint64>(0, Position + Size - (TablePosition + 8)) / width;
  const qint64 count = qMin<qint64>(EntryCount, room);
  const QByteArray table = Stream.read(count * width);
  // Goes by the bytes really read, so Entries may be shorter than EntryCount, and an incomplete
  // last entry is dropped.
  for (qint64 i = 0; i + 1 <= table.size() / width; ++i) {
    quint64 v = 0;
    for (int b = 0; b < width; ++b)
      v = v << 8 | quint8(table[i * width + b]);
    Entries.append(v);
  }
}

void TM4ASTSDAtom::LoadFromStream(QIODevice &Stream, qint64 Size)
{
  const qint64 start = Stream.pos();
  const qint64 end = start + Size;
  Version = quint8(TM4AHelper::ReadBigEndian(Stream, 1));
  Flags = quint32(TM4AHelper::ReadBigEndian(Stream, 3));
  EntryCount = quint32(TM4AHelper::ReadBigEndian(Stream, 4));
  qint64 entry = Stream.pos();
  // The fields read below take 36 bytes. They are members, so with several entries the last one
  // read stands.
  for (quint32 i = 0; i < EntryCount && end - entry >= 36; ++i) {
    Stream.seek(entry);
    EntrySize = quint32(TM4AHelper::ReadBigEndian(Stream, 4));
    DataFormat = TM4AHelper::ReadString(Stream, 4);
    TM4AHelper::ReadBigEndian(Stream, 6);
    DataReferenceIndex = quint16(TM4AHelper::ReadBigEndian(Stream, 2));
    SoundVersion = quint16(TM4AHelper::ReadBigEndian(Stream, 2));
    RevisionLevel = quint16(TM4AHelper::ReadBigEndian(Stream, 2));
    Vendor = TM4AHelper::ReadString(Stream, 4);
    Channels = quint16(TM4AHelper::ReadBigEndian(Stream, 2));
    SampleSize = quint16(TM4AHelper::ReadBigEndian(Stream, 2));
    CompressionID = quint16(TM4AHelper::ReadBigEndian(Stream, 2));
    PacketSize = quint16(TM4AHelper::ReadBigEndian(Stream, 2));
    SampleRate = quint32(std::lround(TM4AHelper::ReadFixed16_16(Stream)));
    const qint64 entryEnd = qMin<qint64>(end, entry + EntrySize);
    // Child atoms start behind the fixed part, which is 16 bytes longer in version 1 and 36 in
    // version 2.
    qint64 child = entry + 36 + (SoundVersion == 1 ? 16 : SoundVersion == 2 ? 36 : 0);
    while (entryEnd - child >= 8 && Stream.seek(child)) {
      const qint64 size = qint64(TM4AHelper::ReadBigEndian(Stream, 4));
      const QString name = TM4AHelper::ReadString(Stream, 4);
      // A size below 8 would not move past the child's own header, and a larger one than the entry
      // has left would leave it.
      if (size < 8 || size > entryEnd - child)
        break;
      if (name == QLatin1String("esds"))
        ConfiguredChannels = ChannelsOfEsds(Stream.read(size - 8));
      child += size;
    }
    // Too short for the fields just read; a size of 0 would also read the same entry again on each
    // pass.
    if (EntrySize < 36)
      break;
    entry += EntrySize;
  }
}

void TM4AMVHDAtom::LoadFromStream(QIODevice &Stream)
{
  Version = quint8(TM4AHelper::ReadBigEndian(Stream, 1));
  Flags = quint32(TM4AHelper::ReadBigEndian(Stream, 3));
  // Version 1 widens the two times and the duration to 64 bits; the time scale between them stays
  // at 32.
  const int width = Version == 1 ? 8 : 4;
  CreationTime = TM4AHelper::ReadBigEndian(Stream, width);
  ModificationTime = TM4AHelper::ReadBigEndian(Stream, width);
  TimeScale = quint32(TM4AHelper::ReadBigEndian(Stream, 4));
  Duration = TM4AHelper::ReadBigEndian(Stream, width);
  PreferredRateHigh = quint16(TM4AHelper::ReadBigEndian(Stream, 2));
  PreferredRateLow = quint16(TM4AHelper::ReadBigEndian(Stream, 2));
}
