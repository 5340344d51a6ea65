/*
 * Loads the header object at the start of an ASF stream into one byte array and steps through the
 * objects packed inside it. Read checks the leading GUID and settles how many bytes to take; Walk
 * then works on that array alone, and a visitor can use IsGUID to tell the objects apart by
 * offset.
 */
#include "tags/asf/ASFHeaderUnit.h"

#include "tags/LittleEndianStream.h"

#include <cstring>

namespace ASFHeader {

const char kHeader[] = "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";
const char kFileProperties[] = "\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65";
const char kStreamProperties[] = "\x91\x07\xDC\xB7\xB7\xA9\xCF\x11\x8E\xE6\x00\xC0\x0C\x20\x53\x65";
const char kContentDescription[] = "\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";
const char kExtendedContentDescription[] = "\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50";
const char kHeaderExtension[] = "\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65";
const char kMetadata[] = "\xEA\xCB\xF8\xC5\xAF\x5B\x77\x48\x84\x67\xAA\x8C\x44\xFA\x4C\xCA";
const char kMetadataLibrary[] = "\x94\x1C\x23\x44\x98\x94\xD1\x49\xA1\x41\x1D\x13\x4E\x45\x70\x54";

constexpr qint64 kHeaderHead = 30; // GUID, 64-bit size, object count, two reserved bytes
constexpr qint64 kObjectHead = 24; // GUID, 64-bit size

bool IsGUID(const QByteArray &Bytes, qint64 At, const char *GUID)
{
  // The bounds are tested before the bytes are touched; memcmp is needed because the GUIDs contain
  // zero bytes, where a string comparison would stop.
  return At >= 0 && Bytes.size() >= At + 16 && std::memcmp(Bytes.constData() + At, GUID, 16) == 0;
}

QByteArray Read(QIODevice &Stream)
{
  if (!Stream.seek(0))
    return {};
  QByteArray header = LittleEndian::ReadBytes(Stream, kHeaderHead);
  if (header.size() < kHeaderHead || !IsGUID(header, 0, kHeader))
    return {};
  // A size that does not fit the file (0, as some writers leave it) still lets the objects be
  // walked as far as the file goes.
  const quint64 size = LittleEndian::ToU64(header.constData() + 16);
  const qint64 fileSize = Stream.size();
  // In a 5000-byte file, a stored size of 10 or 6000 gives 5000, while 800 stays 800.
  const qint64 length = size >= quint64(kHeaderHead) && size <= quint64(fileSize) ? qint64(size) : fileSize;
  header += LittleEndian::ReadBytes(Stream, length - kHeaderHead);
  return header;
}

bool Walk(const QByteArray &Header, const std::function<void(qint64 At, qint64 Size)> &Visit)
{
  if (Header.size() < kHeaderHead)
    return false;
  const quint32 count = LittleEndian::ToU32(Header.constData() + 24);
  qint64 at = kHeaderHead;
  for (quint32 i = 0; i < count; ++i) {
    if (Header.size() - at < kObjectHead)
      return false;
    const quint64 size = LittleEndian::ToU64(Header.constData() + at + 16);
    // Comparing with the bytes left avoids overflow in at + size, and the minimum of 24 makes
    // every step advance, so an inflated count still ends.
    if (size < quint64(kObjectHead) || size > quint64(Header.size() - at))
      return false;
    Visit(at, qint64(size));
    at += qint64(size);
  }
  // Bytes after the last counted object are ignored.
  return true;
}

} // namespace ASFHeader
