/*
 * Reads and writes the big-endian numbers and four-character names that MP4 atoms are made of, and
 * sorts atom names into kinds. The stream routines work at the device's current position and move
 * it on, so the order of calls is the order of the bytes. The kind tests decide which field class
 * TM4ATag makes for an item. Their name sets come partly from M4AKeys::Rows, so a text or 16-bit
 * row added there is recognised here as well.
 */
#include "tags/m4a/M4AHelperUnit.h"

#include "tags/m4a/M4AKeys.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <initializer_list>

quint64 TM4AHelper::ReadBigEndian(QIODevice &Stream, int Count)
{
  const QByteArray b = Stream.read(Count);
  quint64 v = 0;
  // The loop runs over Count, not over the bytes received, so a short read keeps the place values
  // of what did arrive: 01 02 with Count 4 gives 0x01020000, not 0x0102.
  for (int i = 0; i < Count; ++i)
    v = v << 8 | (i < b.size() ? quint8(b[i]) : 0);
  return v;
}

double TM4AHelper::ReadFixed16_16(QIODevice &Stream)
{
  const quint64 v = ReadBigEndian(Stream, 4);
  // The upper 16 bits are the whole part and the lower 16 the fraction: 00 01 80 00 gives 1 +
  // 32768 / 65536 = 1.5.
  return double(v >> 16) + double(v & 0xFFFF) / 65536.0;
}

QString TM4AHelper::ReadString(QIODevice &Stream, int Count)
{
  QByteArray b = Stream.read(Count);
  // Count characters come back even at the end of the stream. A name cut off there is filled up
  // with zero characters and so matches none of the four-letter names.
  b.resize(Count, '\0');
  return QString::fromLatin1(b);
}

QByteArray TM4AHelper::NameBytes(const QString &Name)
{
  // Latin-1 turns each character up to U+00FF into one byte, so "©nam" becomes A9 6E 61 6D. UTF-8
  // would make five bytes of it, and the cut to four would lose the last letter.
  QByteArray b = Name.left(4).toLatin1();
  b.resize(4, '\0');
  return b;
}

void TM4AHelper::WriteString(QIODevice &Stream, const QString &Text) { Stream.write(Text.toLatin1()); }

void TM4AHelper::WriteAtomHeader(QIODevice &Stream, const QString &Name, quint32 Size)
{
  // Size counts the whole atom, these 8 header bytes included. It goes out before the body, so the
  // caller has to know the body's length beforehand.
  WriteInt32BE(Stream, Size);
  Stream.write(NameBytes(Name));
}

void TM4AHelper::WriteInt32BE(QIODevice &Stream, quint32 Value)
{
  const char b[4] = {char(Value >> 24), char((Value >> 16) & 0xFF), char((Value >> 8) & 0xFF), char(Value & 0xFF)};
  Stream.write(b, 4);
}

void TM4AHelper::WriteInt16BE(QIODevice &Stream, quint16 Value)
{
  const char b[2] = {char(Value >> 8), char(Value & 0xFF)};
  Stream.write(b, 2);
}

void TM4AHelper::WriteByte(QIODevice &Stream, quint8 Value) { Stream.write(reinterpret_cast<const char *>(&Value), 1); }

quint32 TM4AHelper::SwapBytes32(quint32 V)
{
  // Reverses the byte order: 0x11223344 becomes 0x44332211.
  return (V >> 24) | ((V >> 8) & 0xFF00) | ((V << 8) & 0xFF0000) | (V << 24);
}

QString TM4AHelper::GetAtomDescription(const QString &Name)
{
  static const QHash<QString, QString> descriptions = {{"moov", "Movie resource atom"},
                                                       {"mvhd", "Movie header atom"},
                                                       {"trak", "Track atom"},
                                                       {"tkhd", "Track header atom"},
                                                       {"mdia", "Media atom"},
                                                       {"mdhd", "Media header atom"},
                                                       {"hdlr", "Handler reference atom"},
                                                       {"minf", "Media information atom"},
                                                       {"smhd", "Sound media info header atom"},
                                                       {"dinf", "Data information atom"},
                                                       {"dref", "Data refrence atom"},
                                                       {"stbl", "Sample table atom"},
                                                       {"stsd", "Sample description atom"},
                                                       {"stts", "Time-to-sample atom"},
                                                       {"stsz", "Sample size atom"},
                                                       {"stsc", "Sample-to-chunk atom"},
                                                       {"stco", "Chunk offset atom"},
                                                       {"udta", "User defined data atom"},
                                                       {"meta", "Meta data atom"}};
  return descriptions.value(Name, QStringLiteral("<Unknown>"));
}

bool TM4AHelper::IsContainerAtom(const QString &Name)
{
  static const QSet<QString> names = {"moov", "trak", "mdia", "udta", "minf", "dinf", "stbl"};
  return names.contains(Name);
}

bool TM4AHelper::IsKnownAtom(const QString &Name)
{
  // "meta" is known here but is not among the containers above: its children start only after four
  // more bytes behind the header, which TM4ATag skips itself.
  static const QSet<QString> names = {"moov", "mvhd", "trak", "tkhd", "mdia", "minf", "dinf", "udta", "stbl", "meta"};
  return names.contains(Name);
}

namespace {

// The names of the rows of one kind, with further names besides.
QSet<QString> AtomsOfKind(M4AKeys::TKind Kind, std::initializer_list<const char16_t *> More)
{
  QSet<QString> names;
  for (const M4AKeys::TRow &row : M4AKeys::Rows)
    if (row.Kind == Kind)
      names.insert(QString::fromUtf16(row.Atom));
  for (const char16_t *name : More)
    names.insert(QString::fromUtf16(name));
  return names;
}

} // namespace

bool TM4AHelper::IsTextAtom(const QString &Name)
{
  // Besides the properties' atoms: "alba" (the album artist where "aART" is missing) and text
  // atoms of other programs.
  static const QSet<QString> names = AtomsOfKind(M4AKeys::Text, {u"alba", u"furl", u"burl", u"rnam", u"\u00A9url"});
  return names.contains(Name);
}

bool TM4AHelper::IsInt16Atom(const QString &Name)
{
  // The genre as its ID3v1 number, as older files hold it, besides.
  static const QSet<QString> names = AtomsOfKind(M4AKeys::Int16, {u"gnre"});
  return names.contains(Name);
}

bool TM4AHelper::IsTrackNumberAtom(const QString &Name)
{
  return Name == M4AKeys::AtomName(psTrackNumber) || Name == M4AKeys::AtomName(psDiscNumber);
}
bool TM4AHelper::IsBooleanAtom(const QString &Name) { return Name == QLatin1String("cpil"); }
bool TM4AHelper::IsPictureAtom(const QString &Name) { return Name == QLatin1String("covr"); }

int TM4AHelper::GetTextDataClass(const QString &) { return 1; }
// The BPM atom alone is marked 21; other items of this kind get class 0, whatever their width.
int TM4AHelper::GetInt16DataClass(const QString &Name) { return Name == M4AKeys::AtomName(psBPM) ? 21 : 0; }
