#pragma once

#include "tags/id3v2/VXAAudioFileID3v2TagUnit.h"

#include <QBuffer>
#include <QByteArray>

// Builds ID3v2 tags byte by byte, for the reader's damaged and unusual cases.
namespace id3test {

inline QByteArray SyncSafe(quint32 N)
{
  const char B[4] = {char((N >> 21) & 0x7F), char((N >> 14) & 0x7F), char((N >> 7) & 0x7F), char(N & 0x7F)};
  return QByteArray(B, 4);
}

inline QByteArray BigEndian(quint32 N)
{
  const char B[4] = {char(N >> 24), char(N >> 16), char(N >> 8), char(N)};
  return QByteArray(B, 4);
}

// A 2.3/2.4 frame; SizeDelta makes the stored size wrong on purpose.
inline QByteArray Frame(const char *Id, const QByteArray &Data, int Version = 3, int SizeDelta = 0, char Flags2 = 0)
{
  const quint32 Size = quint32(Data.size() + SizeDelta);
  return QByteArray(Id, 4) + (Version == 4 ? SyncSafe(Size) : BigEndian(Size)) + QByteArray(1, 0) +
         QByteArray(1, Flags2) + Data;
}

inline QByteArray Text(const char *Id, const QByteArray &Latin1, int Version = 3)
{
  return Frame(Id, QByteArray(1, 0) + Latin1, Version);
}

inline QByteArray Tag(const QByteArray &Frames, int Version = 3, int Padding = 0, char Flags = 0)
{
  const QByteArray Body = Frames + QByteArray(Padding, 0);
  return QByteArray("ID3") + char(Version) + char(0) + Flags + SyncSafe(quint32(Body.size())) + Body;
}

// Loads a tag from bytes (with some audio bytes behind it).
inline void Load(TVXAAudioFileID3v2TagClass &Tag, QByteArray Bytes, TID3v2Options Options = 0)
{
  Bytes += QByteArray::fromHex("fffb9000") + QByteArray(64, 0);
  QBuffer B(&Bytes);
  B.open(QIODevice::ReadOnly);
  Tag.Options = Options;
  Tag.LoadFromStream(B, "test.mp3", 0, TSeekOrigin::Beginning);
}

inline QByteArray Save(TVXAAudioFileID3v2TagClass &Tag)
{
  QByteArray Out;
  QBuffer B(&Out);
  B.open(QIODevice::WriteOnly);
  Tag.SaveToStream(B);
  return Out;
}

inline QString FrameText(const TVXAAudioFileID3v2TagClass &Tag, const char *Id)
{
  return Tag.GetFieldText(QLatin1String(Id));
}

} // namespace id3test
