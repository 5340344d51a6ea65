#pragma once

#include "tags/id3v2frames/VXAAudioFileID3v2HeaderUnit.h"

#include <QByteArray>
#include <QString>

// Text encodings of ID3v2 frames.
enum TID3v2Encoding : quint8 {
  id3Latin1 = 0,
  id3UTF16 = 1,   // with byte-order mark
  id3UTF16BE = 2, // version 2.4
  id3UTF8 = 3,    // version 2.4
  id3Other = 255,
};

namespace ID3v2Text {
// Decodes Count bytes of text in an encoding; UTF-16 honours a byte-order mark (little-endian
// without one). An encoding outside 0-3 gives an empty text.
QString Decode(quint8 Encoding, const char *Data, qsizetype Count);
// The length of the text at From up to its terminator (one zero byte, or a zero unit in UTF-16);
// Next is set past the terminator (or to the end).
qsizetype TerminatedLength(quint8 Encoding, const QByteArray &Data, qsizetype From, qsizetype &Next);
// Encoding for writing Texts: ISO-8859-1 when every character fits, else UTF-8 for version 2.4 and
// UTF-16 with byte-order mark for version 2.3.
quint8 ChooseEncoding(std::initializer_list<QString> Texts, TID3v2Options Options);
QByteArray Encode(quint8 Encoding, const QString &Text, bool Terminated);
// Takes the encoding byte that opens Data: false for an empty frame (Encoding kept) or an encoding
// outside 0-3 (Encoding id3Other), whose text cannot be read.
bool ReadEncoding(const QByteArray &Data, quint8 &Encoding);
// The values of a text frame from From on, each in the frame's encoding, joined by zero characters.
QString DecodeValues(quint8 Encoding, const QByteArray &Data, qsizetype From);
// A language field's three bytes ("ENG" when none is set).
QByteArray LanguageBytes(const QString &Language);

// A stepwise reader over a frame's data.
struct TCursor
{
  const QByteArray &Data;
  qsizetype Pos = 0;

  qsizetype Left() const { return Data.size() - Pos; }
  int Byte() { return Pos < Data.size() ? uchar(Data[Pos++]) : -1; }
  QString Fixed(qsizetype N)
  {
    N = std::min(N, Left());
    const QString S = QString::fromLatin1(Data.constData() + Pos, N);
    Pos += N;
    return S;
  }
  // A text up to its terminator, in Encoding.
  QString Terminated(quint8 Encoding);
  QByteArray Rest()
  {
    const QByteArray R = Data.mid(Pos);
    Pos = Data.size();
    return R;
  }
};
} // namespace ID3v2Text
