/*
 * Converts the play counter and popularimeter frames between their stored bytes and their fields,
 * and renders them for debugging and XML. The first decodes its count into a number and picks a
 * width again on writing, so its length can change between reading and writing. The second treats
 * its count as opaque bytes and hands them back unchanged.
 */
#include "tags/id3v2frames/ID3v2CounterFrames.h"

#include "tags/VXAAudioFileHelperUnit.h"

using H = TVXAAudioFileHelper;
using TagText::BoolText;
using TagText::XMLEncode;
using namespace ID3v2Text;

void TVXAID3v2PCNTField::ReadData(const QByteArray &Data)
{
  Counter = 0;
  // Only the last eight bytes are taken, the most the 64-bit Counter holds: ten bytes of data
  // start at index 2. Bytes 00 00 01 02 give 258, and empty data gives 0.
  const qsizetype From = std::max<qsizetype>(0, Data.size() - 8);
  for (qsizetype i = From; i < Data.size(); ++i)
    Counter = Counter << 8 | uchar(Data[i]);
}

QByteArray TVXAID3v2PCNTField::BuildData(TID3v2Options) const
{
  // Four bytes at least, eight once the count passes 32 bits.
  const int N = Counter > 0xFFFFFFFFull ? 8 : 4;
  QByteArray B(N, '\0');
  for (int i = 0; i < N; ++i)
    B[N - 1 - i] = char((Counter >> (8 * i)) & 0xFF);
  return B;
}

QString TVXAID3v2PCNTField::GetDebugText() const
{
  return QStringLiteral("Key: %1, Counter: %2, Class: %3, Exists: %4")
      .arg(Key, QString::number(Counter), ClassName(), BoolText(Exists()));
}

QString TVXAID3v2PCNTField::GetXMLLine() const
{
  if (!Exists())
    return {};
  return QStringLiteral("  <TagField name=\"%1\" counter=\"%2\"/>").arg(XMLEncode(Key), QString::number(Counter));
}

// ---- popularimeter

void TVXAID3v2POPMField::ReadData(const QByteArray &Data)
{
  TCursor C{Data};
  EMail = H::TrimText(C.Terminated(id3Latin1));
  const int R = C.Byte();
  Rating = R < 0 ? 0 : quint8(R);
  // Whatever follows the rating is the count, of any length, none included.
  CounterBytes = C.Rest();
}

QByteArray TVXAID3v2POPMField::BuildData(TID3v2Options) const
{
  QByteArray B = EMail.toLatin1();
  B.append('\0');
  B.append(char(Rating));
  B.append(CounterBytes);
  return B;
}

QString TVXAID3v2POPMField::GetDebugText() const
{
  return QStringLiteral("Key: %1, EMail: %2, Rating: %3, Counter-len: %4, Class: %5, Exists: %6")
      .arg(Key, EMail, QString::number(Rating), QString::number(CounterBytes.size()), ClassName(), BoolText(Exists()));
}
