#pragma once

#include <QByteArray>
#include <QIODevice>

// Little-endian integers on byte streams (RIFF, APE, ASF, Musepack and Monkey's Audio layouts).
// Every read is bounded by what the device still holds, so a length field taken from a file can
// never make us allocate or read past its end.
namespace LittleEndian {

// Bytes left between the position and the end of a random-access device.
inline qint64 Remaining(const QIODevice &Stream)
{
  const qint64 left = Stream.size() - Stream.pos();
  return left > 0 ? left : 0;
}

// Up to Count bytes; fewer at the end of the device, none for a negative count.
inline QByteArray ReadBytes(QIODevice &Stream, qint64 Count)
{
  if (Count <= 0)
    return {};
  if (!Stream.isSequential())
    Count = qMin(Count, Remaining(Stream));
  return Stream.read(Count);
}

inline quint16 ToU16(const char *Data)
{
  const auto *p = reinterpret_cast<const uchar *>(Data);
  return quint16(p[0] | (p[1] << 8));
}

inline quint32 ToU32(const char *Data)
{
  const auto *p = reinterpret_cast<const uchar *>(Data);
  return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

inline quint64 ToU64(const char *Data) { return quint64(ToU32(Data)) | (quint64(ToU32(Data + 4)) << 32); }

// Readers give false (and leave Value 0) when the stream ends first.
inline bool ReadU16(QIODevice &Stream, quint16 &Value)
{
  const QByteArray b = ReadBytes(Stream, 2);
  Value = b.size() == 2 ? ToU16(b.constData()) : 0;
  return b.size() == 2;
}

inline bool ReadU32(QIODevice &Stream, quint32 &Value)
{
  const QByteArray b = ReadBytes(Stream, 4);
  Value = b.size() == 4 ? ToU32(b.constData()) : 0;
  return b.size() == 4;
}

// For layouts where a short read simply gives 0 (a truncated count or length is caught by the
// bounds checks that follow it).
inline quint32 ReadU32(QIODevice &Stream)
{
  quint32 value = 0;
  ReadU32(Stream, value);
  return value;
}

inline bool ReadU64(QIODevice &Stream, quint64 &Value)
{
  const QByteArray b = ReadBytes(Stream, 8);
  Value = b.size() == 8 ? ToU64(b.constData()) : 0;
  return b.size() == 8;
}

inline void AppendU16(QByteArray &Out, quint16 Value)
{
  Out.append(char(Value & 0xFF));
  Out.append(char(Value >> 8));
}

inline void AppendU32(QByteArray &Out, quint32 Value)
{
  for (int i = 0; i < 4; ++i)
    Out.append(char((Value >> (8 * i)) & 0xFF));
}

inline void AppendU64(QByteArray &Out, quint64 Value)
{
  AppendU32(Out, quint32(Value));
  AppendU32(Out, quint32(Value >> 32));
}

inline bool WriteU32(QIODevice &Stream, quint32 Value)
{
  QByteArray b;
  AppendU32(b, Value);
  return Stream.write(b) == 4;
}

} // namespace LittleEndian
