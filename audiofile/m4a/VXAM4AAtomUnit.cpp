#include "audiofile/m4a/VXAM4AAtomUnit.h"

#include "tags/m4a/M4AHelperUnit.h"

#include <cmath>

QString TM4AAtom::GetDescription() const { return TM4AHelper::GetAtomDescription(Name); }

bool TM4AAtom::LoadFromStream(QIODevice &Stream, qint64 Limit) {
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
    if (large < 16 || large > quint64(Limit - Position))
      return false;
    Size = qint64(large);
  } else if (SizeField == 0) {
    Size = Limit - Position;
  } else {
    Size = SizeField;
    if (Size < 8 || Size > Limit - Position)
      return false;
  }
  return true;
}

void TM4ASTCOAtom::LoadTable(QIODevice &Stream, qint64 TablePosition) {
  Entries.clear();
  Stream.seek(TablePosition);
  Version = quint8(TM4AHelper::ReadBigEndian(Stream, 1));
  Flags = quint32(TM4AHelper::ReadBigEndian(Stream, 3));
  EntryCount = quint32(TM4AHelper::ReadBigEndian(Stream, 4));
  const int width = Is64 ? 8 : 4;
  const qint64 room = qMax<qint64>(0, Position + Size - (TablePosition + 8)) / width;
  const qint64 count = qMin<qint64>(EntryCount, room);
  const QByteArray table = Stream.read(count * width);
  for (qint64 i = 0; i + 1 <= table.size() / width; ++i) {
    quint64 v = 0;
    for (int b = 0; b < width; ++b)
      v = v << 8 | quint8(table[i * width + b]);
    Entries.append(v);
  }
}

void TM4ASTSDAtom::LoadFromStream(QIODevice &Stream, qint64 Size) {
  const qint64 start = Stream.pos();
  const qint64 end = start + Size;
  Version = quint8(TM4AHelper::ReadBigEndian(Stream, 1));
  Flags = quint32(TM4AHelper::ReadBigEndian(Stream, 3));
  EntryCount = quint32(TM4AHelper::ReadBigEndian(Stream, 4));
  qint64 entry = Stream.pos();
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
    if (EntrySize < 36)
      break;
    entry += EntrySize;
  }
}

void TM4AMVHDAtom::LoadFromStream(QIODevice &Stream) {
  Version = quint8(TM4AHelper::ReadBigEndian(Stream, 1));
  Flags = quint32(TM4AHelper::ReadBigEndian(Stream, 3));
  const int width = Version == 1 ? 8 : 4;
  CreationTime = TM4AHelper::ReadBigEndian(Stream, width);
  ModificationTime = TM4AHelper::ReadBigEndian(Stream, width);
  TimeScale = quint32(TM4AHelper::ReadBigEndian(Stream, 4));
  Duration = TM4AHelper::ReadBigEndian(Stream, width);
  PreferredRateHigh = quint16(TM4AHelper::ReadBigEndian(Stream, 2));
  PreferredRateLow = quint16(TM4AHelper::ReadBigEndian(Stream, 2));
}
