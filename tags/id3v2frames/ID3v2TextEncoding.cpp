/*
 * Converts between the text bytes of ID3v2 frames and QString. Reading finds the end of a text
 * with TerminatedLength and passes just that stretch to Decode; the cursor and DecodeValues both
 * repeat this pair of steps, moving on by the position it reports. Writing goes from
 * ChooseEncoding to Encode, and the chosen value must also become the frame's encoding byte.
 */
#include "tags/id3v2frames/ID3v2TextEncoding.h"

#include "tags/VXAAudioFileHelperUnit.h"

#include <QStringView>

using H = TVXAAudioFileHelper;

namespace {

// Qt's test looks at many characters a step: a lyric or a long comment costs no more than a copy.
bool IsLatin1(const QString &S) { return QtPrivate::isLatin1(QStringView(S)); }

QString Utf16(const char *P, qsizetype N, bool BigEndian)
{
  // An odd last byte is dropped: five bytes give two units.
  const qsizetype Units = N / 2;
  QString S(Units, Qt::Uninitialized);
  const uchar *B = reinterpret_cast<const uchar *>(P);
  QChar *D = S.data();
  for (qsizetype i = 0; i < Units; ++i)
    D[i] = QChar(BigEndian ? char16_t(B[2 * i] << 8 | B[2 * i + 1]) : char16_t(B[2 * i + 1] << 8 | B[2 * i]));
  return S;
}

} // namespace

namespace ID3v2Text {

QString Decode(quint8 Encoding, const char *P, qsizetype N)
{
  if (N <= 0)
    return {};
  switch (Encoding) {
  case id3Latin1: return QString::fromLatin1(P, N);
  // fromRawData wraps the bytes without copying them, so the wrapper must not outlive P.
  case id3UTF8: return H::UTF8ToWide(QByteArray::fromRawData(P, N));
  case id3UTF16:
  case id3UTF16BE: {
    // The encoding gives only the starting order; a mark overrides it, so FE FF 00 41 reads as "A"
    // under id3UTF16 as well.
    bool BigEndian = Encoding == id3UTF16BE;
    QString S;
    // Some writers put a mark before every value or repeat it: each one sets the byte order.
    while (N >= 2) {
      const uchar B0 = uchar(P[0]), B1 = uchar(P[1]);
      if (B0 == 0xFF && B1 == 0xFE)
        BigEndian = false;
      else if (B0 == 0xFE && B1 == 0xFF)
        BigEndian = true;
      else
        break;
      P += 2;
      N -= 2;
    }
    S = Utf16(P, N, BigEndian);
    S.remove(QChar(0xFEFF));
    return S;
  }
  default: return {};
  }
}

qsizetype TerminatedLength(quint8 Encoding, const QByteArray &Data, qsizetype From, qsizetype &Next)
{
  const qsizetype N = Data.size();
  if (From >= N) {
    Next = N;
    return 0;
  }
  if (Encoding == id3UTF16 || Encoding == id3UTF16BE) {
    // Steps by whole units from From: in 41 00 00 01 the two middle bytes belong to different
    // units and end nothing.
    for (qsizetype i = From; i + 1 < N; i += 2)
      if (Data[i] == 0 && Data[i + 1] == 0) {
        Next = i + 2;
        return i - From;
      }
    Next = N;
    return N - From;
  }
  const qsizetype Z = Data.indexOf('\0', From);
  if (Z < 0) {
    Next = N;
    return N - From;
  }
  Next = Z + 1;
  return Z - From;
}

quint8 ChooseEncoding(std::initializer_list<QString> Texts, TID3v2Options Options)
{
  // A frame has a single encoding byte, so one text outside ISO-8859-1 decides for all of them.
  for (const QString &T : Texts)
    if (!IsLatin1(T))
      return (Options & id3WriteV24) ? id3UTF8 : id3UTF16;
  return id3Latin1;
}

QByteArray Encode(quint8 Encoding, const QString &Text, bool Terminated)
{
  QByteArray B;
  switch (Encoding) {
  case id3UTF8: B = H::WideToUTF8(Text); break;
  case id3UTF16: {
    B.reserve(2 + Text.size() * 2);
    // The mark announces little-endian, so the low byte of each unit goes first: "A" with its
    // terminator is FF FE 41 00 00 00.
    B.append("\xFF\xFE", 2);
    for (QChar C : Text) {
      B.append(char(C.unicode() & 0xFF));
      B.append(char(C.unicode() >> 8));
    }
    break;
  }
  default: B = Text.toLatin1();
  }
  if (Terminated) {
    B.append('\0');
    if (Encoding == id3UTF16 || Encoding == id3UTF16BE)
      B.append('\0');
  }
  return B;
}

bool ReadEncoding(const QByteArray &Data, quint8 &Encoding)
{
  if (Data.isEmpty())
    return false;
  Encoding = uchar(Data[0]);
  if (Encoding > id3UTF8) {
    Encoding = id3Other;
    return false;
  }
  return true;
}

QString TCursor::Terminated(quint8 Encoding)
{
  // At the end of the data this gives an empty text and Pos stays there, so a frame cut short can
  // still be read field by field.
  qsizetype Next = 0;
  const qsizetype L = TerminatedLength(Encoding, Data, Pos, Next);
  const QString S = Decode(Encoding, Data.constData() + Pos, L);
  Pos = Next;
  return S;
}

// Values of a text frame, each in the frame's encoding, joined by zero characters.
QString DecodeValues(quint8 Encoding, const QByteArray &Data, qsizetype From)
{
  QString Result;
  // An empty Result cannot stand for "no value yet", since the first value may itself be empty and
  // still needs its separator. A terminator at the very end adds no further value: "a", 0, "b", 0
  // gives two.
  bool First = true;
  while (From < Data.size()) {
    qsizetype Next = 0;
    const qsizetype L = ID3v2Text::TerminatedLength(Encoding, Data, From, Next);
    if (!First)
      Result += QChar(0);
    Result += ID3v2Text::Decode(Encoding, Data.constData() + From, L);
    First = false;
    From = Next;
  }
  return Result;
}

QByteArray LanguageBytes(const QString &Language)
{
  QString L = Language.trimmed();
  if (L.isEmpty())
    L = QStringLiteral("ENG");
  // Cut or padded to exactly three bytes: "deutsch" gives "deu" and "en" gives "en ".
  return L.toLatin1().left(3).leftJustified(3, ' ');
}

} // namespace ID3v2Text
