#pragma once

#include <QByteArray>

// Fixed-size integers at an offset of a block read from a file. An offset that leaves too few
// bytes gives 0 (BigEndian::Field: 0 for each missing byte), so a field position derived from
// the file can never read past the block.
namespace LittleEndian {

inline quint16 U16At(const QByteArray &Block, qsizetype At)
{
  if (At < 0 || Block.size() - At < 2)
    return 0;
  const auto *p = reinterpret_cast<const uchar *>(Block.constData()) + At;
  return quint16(p[0] | (p[1] << 8));
}

inline quint32 U32At(const QByteArray &Block, qsizetype At)
{
  if (At < 0 || Block.size() - At < 4)
    return 0;
  const auto *p = reinterpret_cast<const uchar *>(Block.constData()) + At;
  return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

inline quint64 U64At(const QByteArray &Block, qsizetype At)
{
  if (At < 0 || Block.size() - At < 8)
    return 0;
  return quint64(U32At(Block, At)) | (quint64(U32At(Block, At + 4)) << 32);
}

inline void PutU32(char *Data, quint32 Value)
{
  for (int i = 0; i < 4; ++i)
    Data[i] = char((Value >> (8 * i)) & 0xFF);
}

} // namespace LittleEndian

namespace BigEndian {

inline quint32 ToU32(const uchar *Data)
{
  return (quint32(Data[0]) << 24) | (quint32(Data[1]) << 16) | (quint32(Data[2]) << 8) | Data[3];
}

inline quint16 U16At(const QByteArray &Block, qsizetype At)
{
  if (At < 0 || Block.size() - At < 2)
    return 0;
  return quint16((quint8(Block[At]) << 8) | quint8(Block[At + 1]));
}

inline quint32 U32At(const QByteArray &Block, qsizetype At)
{
  if (At < 0 || Block.size() - At < 4)
    return 0;
  return ToU32(reinterpret_cast<const uchar *>(Block.constData()) + At);
}

// A big-endian number of Count (at most 4) bytes; bytes past the block count as 0, as a short
// read of a frame's header fields leaves them.
inline quint32 Field(const QByteArray &Block, qsizetype At, int Count)
{
  quint32 value = 0;
  for (int i = 0; i < Count; ++i)
    value = (value << 8) | quint8(At + i >= 0 && At + i < Block.size() ? Block[At + i] : 0);
  return value;
}

} // namespace BigEndian
