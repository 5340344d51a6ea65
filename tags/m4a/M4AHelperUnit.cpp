#include "tags/m4a/M4AHelperUnit.h"

#include <QHash>
#include <QSet>

#include <cmath>

quint64 TM4AHelper::ReadBigEndian(QIODevice &Stream, int Count)
{
  const QByteArray b = Stream.read(Count);
  quint64 v = 0;
  for (int i = 0; i < Count; ++i)
    v = v << 8 | (i < b.size() ? quint8(b[i]) : 0);
  return v;
}

double TM4AHelper::ReadFixed16_16(QIODevice &Stream)
{
  const quint64 v = ReadBigEndian(Stream, 4);
  return double(v >> 16) + double(v & 0xFFFF) / 65536.0;
}

QString TM4AHelper::ReadString(QIODevice &Stream, int Count)
{
  QByteArray b = Stream.read(Count);
  b.resize(Count, '\0');
  return QString::fromLatin1(b);
}

QByteArray TM4AHelper::NameBytes(const QString &Name)
{
  QByteArray b = Name.left(4).toLatin1();
  b.resize(4, '\0');
  return b;
}

void TM4AHelper::WriteString(QIODevice &Stream, const QString &Text) { Stream.write(Text.toLatin1()); }

void TM4AHelper::WriteAtomHeader(QIODevice &Stream, const QString &Name, quint32 Size)
{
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
  static const QSet<QString> names = {"moov", "mvhd", "trak", "tkhd", "mdia", "minf", "dinf", "udta", "stbl", "meta"};
  return names.contains(Name);
}

bool TM4AHelper::IsTextAtom(const QString &Name)
{
  static const QSet<QString> names = {
      "\u00A9nam", "muar",      "tit3",      "alba",      "aART",      "remx",      "feat",      "also",
      "arso",      "tiso",      "biog",      "orfn",      "pref",      "situ",      "stud",      "temp",
      "otit",      "mlng",      "pose",      "sutr",      "rely",      "astt",      "oyer",      "agui",
      "tmed",      "curl",      "owne",      "pron",      "purl",      "tipl",      "tmcl",      "aaso",
      "\u00A9cpy", "\u00A9day", "\u00A9ART", "\u00A9gen", "labl",      "\u00A9alb", "\u00A9cmt", "\u00A9too",
      "\u00A9wrt", "furl",      "aurl",      "surl",      "rurl",      "burl",      "orch",      "cond",
      "lyrt",      "olyr",      "rnam",      "\u00A9ope", "\u00A9url", "\u00A9enc", "mood",      "ISRC",
      "cat#",      "\u00A9grp", "\u00A9lyr", "lcf1",      "lcf2",      "lcf3",      "lcf4",      "lcf5"};
  return names.contains(Name);
}

bool TM4AHelper::IsInt16Atom(const QString &Name)
{
  static const QSet<QString> names = {"gnre", "obsc", "rtyp", "qual", "tmpo", "rati"};
  return names.contains(Name);
}

bool TM4AHelper::IsTrackNumberAtom(const QString &Name)
{
  return Name == QLatin1String("trkn") || Name == QLatin1String("disk");
}
bool TM4AHelper::IsBooleanAtom(const QString &Name) { return Name == QLatin1String("cpil"); }
bool TM4AHelper::IsPictureAtom(const QString &Name) { return Name == QLatin1String("covr"); }

int TM4AHelper::GetTextDataClass(const QString &) { return 1; }
int TM4AHelper::GetInt16DataClass(const QString &Name) { return Name == QLatin1String("tmpo") ? 21 : 0; }
