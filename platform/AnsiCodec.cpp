/*
 * Converts between UTF-16 text and Windows-1252 bytes, one code unit at a time; kHigh serves both
 * directions, read by index when decoding and searched by ByteOf, on which FromUnicode and Fits
 * both rest.
 */
#include "platform/AnsiCodec.h"

namespace AnsiCodec {

namespace {
// 0x80..0x9F of Windows-1252; the unassigned bytes keep their C1 value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

QString ToUnicode(const char *Data, qsizetype Size)
{
  QString out(Size, Qt::Uninitialized);
  QChar *dst = out.data();
  for (qsizetype i = 0; i < Size; ++i) {
    const unsigned char b = static_cast<unsigned char>(Data[i]);
    // Outside 0x80..0x9F a byte equals its code point: 0xE9 becomes U+00E9, while 0x80 takes
    // kHigh[0], U+20AC.
    dst[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(char16_t(b));
  }
  return out;
}

QString ToUnicode(const QByteArray &Bytes) { return ToUnicode(Bytes.constData(), Bytes.size()); }

int ByteOf(char16_t Ch)
{
  if (Ch < 0x80 || (Ch >= 0xA0 && Ch <= 0xFF))
    return Ch;
  // U+0081 is found at index 1 and gives 0x81, but U+0080 is not in the table and ends as -1.
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == Ch)
      return 0x80 + i;
  return -1;
}

QByteArray FromUnicode(const QString &Text)
{
  QByteArray out;
  out.reserve(Text.size());
  const qsizetype n = Text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t ch = Text.at(i).unicode();
    // A lone surrogate fails this test and still becomes one "?", through ByteOf's -1.
    if (QChar::isHighSurrogate(ch) && i + 1 < n && QChar::isLowSurrogate(Text.at(i + 1).unicode())) {
      out.append('?'); // one character outside the BMP becomes one "?"
      ++i;
      continue;
    }
    const int b = ByteOf(ch);
    out.append(b < 0 ? '?' : char(b));
  }
  return out;
}

bool Fits(const QString &Text)
{
  for (QChar c : Text)
    if (ByteOf(c.unicode()) < 0)
      return false;
  return true;
}

} // namespace AnsiCodec
