/*
 * Presents raw input bytes as an in-memory device that can be read and sought, and collects the
 * output of a save routine in a byte array.
 */
#pragma once

#include <QBuffer>
#include <QByteArray>

#include <functional>

// The input as a read-only stream.
struct TFuzzStream
{
  TFuzzStream(const uint8_t *Data, size_t Size) : Bytes(reinterpret_cast<const char *>(Data), qsizetype(Size))
  {
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
  }
  QByteArray Bytes;
  QBuffer Buffer;
};

inline QByteArray WriteTo(const std::function<void(QIODevice &)> &Save)
{
  QByteArray Out;
  QBuffer B(&Out);
  B.open(QIODevice::WriteOnly);
  Save(B);
  return Out;
}
