/*
 * Decodes the data of ID3v2 frames into fields, builds the bytes again for writing and formats
 * fields for reports. Most ReadData methods take an encoding byte first and then walk the strings
 * with TCursor and the ID3v2Text helpers; an unknown encoding leaves the field empty. BuildData
 * chooses the encoding afresh from the texts and the write options, so it can differ from the one
 * read. Picture bytes may remain in their file until LoadImage or GetImage fetches them.
 */
#include "tags/id3v2/VXAAudioFileID3v2FramesUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/id3v2/ID3v2FrameTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

using H = TVXAAudioFileHelper;
using TagText::BoolText;
using TagText::XMLEncode;

namespace {

// ISO-8859-1 equals the first 256 code points, so "é" (0xE9) passes and "€" (0x20AC) does not.
bool IsLatin1(const QString &S)
{
  for (QChar C : S)
    if (C.unicode() > 0xFF)
      return false;
  return true;
}

QString Utf16(const char *P, qsizetype N, bool BigEndian)
{
  // An odd last byte is dropped by the division.
  const qsizetype Units = N / 2;
  QString S(Units, Qt::Uninitialized);
  // Unsigned bytes are needed here: a negative char would spread its sign over the upper half of
  // the unit.
  const uchar *B = reinterpret_cast<const uchar *>(P);
  QChar *D = S.data();
  for (qsizetype i = 0; i < Units; ++i)
    D[i] = QChar(BigEndian ? char16_t(B[2 * i] << 8 | B[2 * i + 1]) : char16_t(B[2 * i + 1] << 8 | B[2 * i]));
  return S;
}

// A stepwise reader over a frame's data.
struct TCursor
{
  // Only a reference is held, so the array must outlive the cursor and stay unchanged while it is
  // read.
  const QByteArray &Data;
  qsizetype Pos = 0;

  qsizetype Left() const { return Data.size() - Pos; }
  // The result is 0 to 255, or -1 at the end, so that a missing byte differs from a zero byte.
  int Byte() { return Pos < Data.size() ? uchar(Data[Pos++]) : -1; }
  QString Fixed(qsizetype N)
  {
    // A frame cut short gives the characters that are left.
    N = std::min(N, Left());
    const QString S = QString::fromLatin1(Data.constData() + Pos, N);
    Pos += N;
    return S;
  }
  QString Terminated(quint8 Encoding)
  {
    qsizetype Next = 0;
    const qsizetype L = ID3v2Text::TerminatedLength(Encoding, Data, Pos, Next);
    const QString S = ID3v2Text::Decode(Encoding, Data.constData() + Pos, L);
    // The position moves behind the terminator, not just behind the text, so the next read starts
    // at the next item.
    Pos = Next;
    return S;
  }
  QByteArray Rest()
  {
    const QByteArray R = Data.mid(Pos);
    Pos = Data.size();
    return R;
  }
};

// Values of a text frame, each in the frame's encoding, joined by zero characters.
QString DecodeValues(quint8 Encoding, const QByteArray &Data, qsizetype From)
{
  QString Result;
  bool First = true;
  // Each pass moves forward by at least one byte, so the loop ends. In ISO-8859-1 the bytes "A",
  // 0, "B", 0 give two values: the last terminator reaches the end and adds no empty third one.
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

QString ToCrLf(QString S)
{
  // Existing pairs are first reduced to a single line feed; otherwise "\r\n" would grow to
  // "\r\r\n".
  S.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  S.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return S;
}

bool IsDecimal(const QString &S)
{
  if (S.isEmpty())
    return false;
  for (QChar C : S)
    if (!C.isDigit())
      return false;
  return true;
}

QByteArray LanguageBytes(const QString &Language)
{
  // The language takes exactly three bytes in a frame: an empty one becomes "ENG", "english" is
  // cut to "eng" and "e" is filled up with two spaces.
  QString L = Language.trimmed();
  if (L.isEmpty())
    L = QStringLiteral("ENG");
  return L.toLatin1().left(3).leftJustified(3, ' ');
}

} // namespace

namespace ID3v2Text {

QString Decode(quint8 Encoding, const char *P, qsizetype N)
{
  if (N <= 0)
    return {};
  switch (Encoding) {
  case id3Latin1: return QString::fromLatin1(P, N);
  case id3UTF8: return H::UTF8ToWide(QByteArray::fromRawData(P, N));
  case id3UTF16:
  case id3UTF16BE: {
    // Without a mark, id3UTF16 is read as little-endian. A mark at the start overrides the order
    // even for id3UTF16BE.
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
    // Marks further inside the text would otherwise stay as invisible characters and upset
    // comparisons.
    S.remove(QChar(0xFEFF));
    return S;
  }
  default: return {};
  }
}

// Gives the length in bytes without the terminator and sets Next to the start of what follows.
// Without a terminator the text runs to the end of the data, and Next is then the data size.
qsizetype TerminatedLength(quint8 Encoding, const QByteArray &Data, qsizetype From, qsizetype &Next)
{
  const qsizetype N = Data.size();
  if (From >= N) {
    Next = N;
    return 0;
  }
  if (Encoding == id3UTF16 || Encoding == id3UTF16BE) {
    // Steps of two bytes keep the search on unit boundaries. In 41 00 00 01, "A" followed by
    // U+0100, the two zeros in the middle belong to different units and end nothing.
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
  // A frame has one encoding byte for all its strings, so a single character outside ISO-8859-1
  // decides for every text passed in. UTF-8 is used only for version 2.4, as 2.3 does not know it.
  for (const QString &T : Texts)
    if (!IsLatin1(T))
      return (Options & id3WriteV24) ? id3UTF8 : id3UTF16;
  return id3Latin1;
}

QByteArray Encode(quint8 Encoding, const QString &Text, bool Terminated)
{
  QByteArray B;
  switch (Encoding) {
  case id3UTF8:
    B = H::WideToUTF8(Text);
    break;
  case id3UTF16: {
    B.reserve(2 + Text.size() * 2);
    // Each encoded string gets its own byte order mark, so every value of a list can be decoded by
    // itself.
    B.append("\xFF\xFE", 2);
    for (QChar C : Text) {
      B.append(char(C.unicode() & 0xFF));
      B.append(char(C.unicode() >> 8));
    }
    break;
  }
  default:
    // Characters outside ISO-8859-1 would be lost here, which is why callers pass the encoding
    // that ChooseEncoding found for the same text.
    B = Text.toLatin1();
  }
  if (Terminated) {
    B.append('\0');
    // The terminator is one whole unit, so UTF-16 needs a second zero byte.
    if (Encoding == id3UTF16 || Encoding == id3UTF16BE)
      B.append('\0');
  }
  return B;
}

} // namespace ID3v2Text

using namespace ID3v2Text;

// ---- text frames

bool TVXAID3v2TextField::Exists() const
{
  // A tempo of zero counts as absent, which includes the "000" that ReadData stores for an
  // unreadable one.
  if (Key == QLatin1String("TBPM"))
    return H::StrToIntDef(Content, 0) > 0;
  return !Content.isEmpty();
}

void TVXAID3v2TextField::ReadData(const QByteArray &Data)
{
  Content.clear();
  if (Data.isEmpty())
    return;
  Encoding = uchar(Data[0]);
  // The codes up to id3UTF8 are the known ones; with another code the bytes cannot be interpreted
  // and Content stays empty.
  if (Encoding > id3UTF8) {
    Encoding = id3Other;
    return;
  }
  // Several values stay in Content with zero characters between them; BuildData splits them there
  // again.
  Content = H::TrimText(DecodeValues(Encoding, Data, 1));
  // A tempo longer than three digits loses its last two, so "12800" becomes "128". This undoes the
  // two zeros that BuildData adds in compatible mode.
  if (Key == QLatin1String("TBPM")) {
    if (!IsDecimal(Content))
      Content = QStringLiteral("000");
    else if (Content.size() > 3)
      Content.chop(2);
  }
}

QString TVXAID3v2TextField::WriteKey(TID3v2Options Options) const
{
  // The key in memory does not change; only the id used for this write does.
  if (Options & id3WriteV24)
    return ID3v2Frames::V24Id(Key);
  // The frames the tag renames before a 2.3 write keep their key; the others are only written
  // under their 2.3 id.
  if (const TID3v2FrameKind *K = ID3v2Frames::FindKey(Key);
      K && !(Options & id3KeepV24Frames) && !K->Has(ID3v2FrameFlag::RenamedForV23))
    return ID3v2Frames::V23Id(Key);
  return Key;
}

QByteArray TVXAID3v2TextField::BuildData(TID3v2Options Options) const
{
  // The checks below use the id being written, not Key, since the two can differ between versions.
  const QString K = WriteKey(Options);
  QString Text = Content;
  if (K == QLatin1String("TYER") && Text.size() > 4)
    Text = Text.left(4); // month, day and time go to "TDAT" and "TIME"
  // In compatible mode "128" is written as "12800".
  if (K == QLatin1String("TBPM") && (Options & id3CompatibleMode))
    Text += QStringLiteral("00");
  QStringList Values = Text.split(QChar(0));
  const TID3v2FrameKind *Kind = ID3v2Frames::Find(K);
  const bool PairList = Kind && Kind->Has(ID3v2FrameFlag::ValuePairs);
  // Outside version 2.4 several values are written as one text, so two genres become "Rock/Pop".
  // Frames made of value pairs keep their separators, because joining would lose which entries
  // belong together.
  if (!(Options & id3WriteV24) && !PairList && Values.size() > 1) {
    Values = QStringList{Values.join(QLatin1Char('/'))};
  }
  const quint8 Enc = ChooseEncoding({Text}, Options);
  QByteArray B(1, char(Enc));
  // Values are separated, not closed: the last one gets no terminator.
  for (int i = 0; i < Values.size(); ++i)
    B += Encode(Enc, Values[i], i + 1 < Values.size());
  return B;
}

void TVXAID3v2TextField::SaveToStream(QIODevice &Stream, TID3v2Options Options)
{
  TVXAID3v2BaseTagField::SaveToStream(Stream, Options);
}

QString TVXAID3v2TextField::GetDebugText() const
{
  return QStringLiteral("Key: %1, Content: %2, Class: %3, Exists: %4").arg(Key, Content, ClassName(), BoolText(Exists()));
}

QString TVXAID3v2TextField::GetXMLLine() const
{
  if (!Exists())
    return {};
  QString Value;
  if (Key == QLatin1String("TCON")) {
    Value = XMLEncode(TID3v2TagHelper::GenreText(QString(Content).replace(QChar(0), QLatin1Char('/'))));
  } else if (Key == QLatin1String("TMED")) {
    Value = XMLEncode(TID3v2TagHelper::MediaText(Content));
  } else if (const TID3v2FrameKind *K = ID3v2Frames::FindKey(Key); K && K->Has(ID3v2FrameFlag::ValuePairs)) {
    // The line breaks are put in after the encoding; put in before, their brackets would be
    // escaped too.
    Value = XMLEncode(H::ZeroSeparatedToLines(Content)).replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
  } else if (Key == QLatin1String("TRCK")) {
    const TTagNumberPair P = H::SplitNumberPair(Content);
    // A negative part of the pair is shown as 0.
    Value = QStringLiteral("%1/%2").arg(std::max(P.Number, 0)).arg(std::max(P.Count, 0));
  } else {
    Value = XMLEncode(QString(Content).replace(QChar(0), QLatin1Char('/')));
  }
  return QStringLiteral("  <TagField name=\"%1\" content=\"%2\"/>").arg(XMLEncode(Key), Value);
}

// ---- URL frames

void TVXAID3v2WebField::ReadData(const QByteArray &Data) { URL = QString::fromLatin1(Data); }

// A URL frame has no encoding byte: its whole data is the address in ISO-8859-1.
QByteArray TVXAID3v2WebField::BuildData(TID3v2Options) const { return URL.toLatin1(); }

QString TVXAID3v2WebField::GetDebugText() const
{
  return QStringLiteral("Key: %1, URL: %2, Class: %3, Exists: %4").arg(Key, URL, ClassName(), BoolText(Exists()));
}

QString TVXAID3v2WebField::GetXMLLine() const
{
  if (!Exists())
    return {};
  return QStringLiteral("  <TagField name=\"%1\" content=\"%2\"/>").arg(XMLEncode(Key), XMLEncode(H::TrimText(URL)));
}

// ---- play counter: big-endian, at least 4 bytes

void TVXAID3v2PCNTField::ReadData(const QByteArray &Data)
{
  Counter = 0;
  // The counter holds 64 bits, so of a longer number only the last eight bytes count, which are
  // the lowest ones in this byte order.
  const qsizetype From = std::max<qsizetype>(0, Data.size() - 8);
  for (qsizetype i = From; i < Data.size(); ++i)
    Counter = Counter << 8 | uchar(Data[i]);
}

QByteArray TVXAID3v2PCNTField::BuildData(TID3v2Options) const
{
  // Four bytes are enough up to 0xFFFFFFFF, then eight are written. A count of 258 gives 00 00 01
  // 02.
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
  // A frame that ends after the address has no rating byte and counts as rating 0.
  Rating = R < 0 ? 0 : quint8(R);
  // The counter is kept as raw bytes and written back unchanged, whatever its length.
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

QString TVXAID3v2UndefinedField::GetDebugText() const
{
  return QStringLiteral("Key: %1, Datalength: %2, Class: %3, Exists: %4")
      .arg(Key, QString::number(Data.size()), ClassName(), BoolText(Exists()));
}

// ---- user texts and URLs

bool TVXAID3v2TXXXWXXXField::Exists() const
{
  // A URL counts even without a description, while a user text needs both description and content.
  if (Key == QLatin1String("WXXX"))
    return !Content.isEmpty();
  // Two of these entries are treated as absent while their content is "0", and the album ID entry
  // is always absent, whatever it holds.
  if ((Description == QLatin1String("#Lumora Rating") && Content == QLatin1String("0")) ||
      (Description == QLatin1String("#Lumora2 ReleaseType") && Content == QLatin1String("0")) ||
      Description == QLatin1String("#Lumora2 AlbumID") || Description.isEmpty())
    return false;
  return !Content.isEmpty();
}

void TVXAID3v2TXXXWXXXField::ReadData(const QByteArray &Data)
{
  Description.clear();
  Content.clear();
  if (Data.isEmpty())
    return;
  Encoding = uchar(Data[0]);
  if (Encoding > id3UTF8) {
    Encoding = id3Other;
    return;
  }
  // The cursor starts behind the encoding byte; after the description its position marks the start
  // of the content.
  TCursor C{Data, 1};
  Description = H::TrimText(C.Terminated(Encoding));
  // The URL of a "WXXX" frame is always ISO-8859-1.
  if (Key == QLatin1String("WXXX"))
    Content = H::TrimText(QString::fromLatin1(C.Rest()).remove(QChar(0)));
  else
    Content = H::TrimText(DecodeValues(Encoding, Data, C.Pos));
}

QByteArray TVXAID3v2TXXXWXXXField::BuildData(TID3v2Options Options) const
{
  const bool Web = Key == QLatin1String("WXXX");
  // The URL has no say in the choice because it is written in ISO-8859-1 whatever the description
  // needs.
  const quint8 Enc = Web ? ChooseEncoding({Description}, Options) : ChooseEncoding({Description, Content}, Options);
  QByteArray B(1, char(Enc));
  B += Encode(Enc, Description, true);
  if (Web) {
    B += Content.toLatin1();
  } else {
    QStringList Values = Content.split(QChar(0));
    // As in the text frames, several values become one outside version 2.4, separated by slashes.
    if (!(Options & id3WriteV24))
      Values = QStringList{Values.join(QLatin1Char('/'))};
    for (int i = 0; i < Values.size(); ++i)
      B += Encode(Enc, Values[i], i + 1 < Values.size());
  }
  return B;
}

QString TVXAID3v2TXXXWXXXField::GetDebugText() const
{
  return QStringLiteral("Key: %1, Description: %2, Content: %3, Class: %4, Exists: %5")
      .arg(Key, Description, Content, ClassName(), BoolText(Exists()));
}

QString TVXAID3v2TXXXWXXXField::GetXMLLine() const
{
  if (!Exists())
    return {};
  // The rating is converted for the report and listed under a fixed label in place of its own
  // description.
  if (Description.compare(QLatin1String("#Lumora2 Rating"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("  <TagField name=\"%1\" description=\"%2\" content=\"%3\"/>")
        .arg(XMLEncode(Key), QStringLiteral("#LUMORA RATING"), XMLEncode(H::RatingTextToByteText(Content)));
  if (Description.compare(QLatin1String("#Lumora2 MixTag"), Qt::CaseInsensitive) == 0) {
    // The subtrack list is an XML document from the file: it is carried as escaped text, so that
    // markup in a tag cannot become part of the report page.
    QString Doc = Content;
    // Only this exact declaration is dropped; one with other wording stays and appears as escaped
    // text.
    Doc.remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    return QStringLiteral("  <TagField name=\"%1\" description=\"%2\">%3</TagField>")
        .arg(XMLEncode(Key), XMLEncode(Description.toUpper()), XMLEncode(Doc));
  }
  return QStringLiteral("  <TagField name=\"%1\" description=\"%2\" content=\"%3\"/>")
      .arg(XMLEncode(Key), XMLEncode(Description.toUpper()), XMLEncode(Content));
}

// ---- comments

void TVXAID3v2CommentField::Clear()
{
  Encoding = id3Other;
  Language.clear();
  Description.clear();
  Content.clear();
}

void TVXAID3v2CommentField::ReadData(const QByteArray &Data)
{
  Language.clear();
  Description.clear();
  Content.clear();
  if (Data.isEmpty())
    return;
  Encoding = uchar(Data[0]);
  if (Encoding > id3UTF8) {
    Encoding = id3Other;
    return;
  }
  TCursor C{Data, 1};
  // Zero bytes in place of a language leave it empty, and LanguageBytes then writes "ENG" for it.
  Language = C.Fixed(3).remove(QChar(0)).trimmed();
  Description = H::TrimText(C.Terminated(Encoding));
  // A comment is kept as a single text, so further values are attached with slashes here and
  // written back as part of it.
  Content = H::TrimText(DecodeValues(Encoding, Data, C.Pos).replace(QChar(0), QLatin1Char('/')));
}

QByteArray TVXAID3v2CommentField::BuildData(TID3v2Options Options) const
{
  const quint8 Enc = ChooseEncoding({Description, Content}, Options);
  QByteArray B(1, char(Enc));
  // The order is fixed: language, description with its terminator, then content. ReadData finds
  // the content only by the end of the description.
  B += LanguageBytes(Language);
  B += Encode(Enc, Description, true);
  B += Encode(Enc, Content, false);
  return B;
}

bool TVXAID3v2CommentField::IsSongsDB() const
{
  return (Language == QLatin1String("ENG") || Language == QLatin1String("XXX")) &&
         Description.contains(QLatin1String("Songs-DB_"));
}

bool TVXAID3v2CommentField::IsMusicMatch() const { return Description.contains(QLatin1String("MusicMatch_")); }

bool TVXAID3v2CommentField::IsCatalogNumber() const { return Description == QLatin1String("Catalog Number"); }

QString TVXAID3v2CommentField::GetDebugText() const
{
  return QStringLiteral("Key: %1, Language: %2, Description: %3, Content: %4, IsMediaMonkey: %5, IsMMJB: %6, "
                        "Class: %7, Exists: %8, IsNative: %9")
      .arg(Key, Language, Description, Content, BoolText(IsSongsDB()), BoolText(IsMusicMatch()), ClassName(),
           BoolText(Exists()), BoolText(IsNative()));
}

QString TVXAID3v2CommentField::GetXMLLine() const
{
  if (!Exists())
    return {};
  return QStringLiteral("  <TagField name=\"%1\" description=\"%2\" content=\"%3\"/>")
      .arg(XMLEncode(Key), XMLEncode(Description.toUpper()), TagText::XMLEncodeMultiline(Content));
}

// ---- unsynchronised lyrics

void TVXAID3v2USLTField::ReadData(const QByteArray &Data)
{
  Language.clear();
  Description.clear();
  Content.clear();
  if (Data.isEmpty())
    return;
  Encoding = uchar(Data[0]);
  if (Encoding > id3UTF8) {
    Encoding = id3Other;
    return;
  }
  TCursor C{Data, 1};
  Language = C.Fixed(3).remove(QChar(0)).trimmed();
  Description = H::TrimText(C.Terminated(Encoding));
  // Zeros are removed without a substitute, and line ends become "\r\n", so "a\nb" is held as
  // "a\r\nb".
  Content = ToCrLf(DecodeValues(Encoding, Data, C.Pos).remove(QChar(0)));
}

void TVXAID3v2USLTField::CompleteForWrite()
{
  // Puts into the field the same defaults that BuildData writes for empty parts, so the field in
  // memory agrees with the file after saving.
  if (Language.isEmpty())
    Language = QStringLiteral("ENG");
  if (!Content.isEmpty() && Description.isEmpty())
    Description = QStringLiteral("Generated by Lumora");
}

QByteArray TVXAID3v2USLTField::BuildData(TID3v2Options Options) const
{
  QString Desc = Description;
  // The method is const, so the default goes into a local copy and the field itself stays as it
  // is.
  if (!Content.isEmpty() && Desc.isEmpty())
    Desc = QStringLiteral("Generated by Lumora");
  const quint8 Enc = ChooseEncoding({Desc, Content}, Options);
  QByteArray B(1, char(Enc));
  B += LanguageBytes(Language);
  B += Encode(Enc, Desc, true);
  B += Encode(Enc, Content, false);
  return B;
}

QString TVXAID3v2USLTField::GetDebugText() const
{
  return QStringLiteral("Key: %1, Language: %2, Description: %3, Content: %4, Class: %5, Exists: %6")
      .arg(Key, Language, Description, Content, ClassName(), BoolText(Exists()));
}

QString TVXAID3v2USLTField::GetXMLLine() const
{
  if (!Exists())
    return {};
  return QStringLiteral("  <TagField name=\"%1\" language=\"%2\" description=\"%3\" content=\"%4\"/>")
      .arg(XMLEncode(Key), XMLEncode(Language), XMLEncode(Description), TagText::XMLEncodeMultiline(Content));
}

// ---- attached pictures

namespace {

// The index is the picture type byte, 0 to 20. The limits in PictureTypeName and TakeData depend
// on this length.
const char *const GPictureTypeNames[] = {"Other",
                                         "32x32 pixels 'file icon'",
                                         "Other file icon",
                                         "Cover (front)",
                                         "Cover (back)",
                                         "Leaflet page",
                                         "Media (e.g. lable side of CD)",
                                         "Lead artist/lead performer/soloist",
                                         "Artist/performer",
                                         "Conductor",
                                         "Band/Orchestra",
                                         "Composer",
                                         "Lyricist/text writer",
                                         "Recording Location",
                                         "During recording",
                                         "During performance",
                                         "Movie/video screen capture",
                                         "A bright coloured fish",
                                         "Illustration",
                                         "Band/artist logotype",
                                         "Publisher/Studio logotype"};

// Short format names that older taggers and converted version 2.2 tags store as the MIME type.
bool IsShortImageFormat(const QString &Mime)
{
  // A name in this list is accepted as it stands, so TakeData does not mistake it for junk before
  // the real MIME type.
  static const char *const Formats[] = {"png", "jpg", "jpeg", "gif", "bmp", "ico", "tif", "tiff", "webp", "-->"};
  for (const char *F : Formats)
    if (Mime.compare(QLatin1String(F), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QString NewGUIDString() { return QUuid::createUuid().toString().toUpper(); }

} // namespace

const QString &TVXAID3v2AttachedPictureField::PictureId() const
{
  // The id is made at the first request and then kept, so repeated calls give the same one.
  // Neither Clear nor Assign touches it.
  if (FPictureId.isEmpty())
    FPictureId = NewGUIDString();
  return FPictureId;
}

TVXAID3v2AttachedPictureField::TVXAID3v2AttachedPictureField(const TID3v2FrameHeader &Header, const QString &AKey)
    : TVXAID3v2BaseTagField(Header, AKey)
{
}

TVXAID3v2AttachedPictureField::TVXAID3v2AttachedPictureField(const TID3v22FrameHeader &Header, const QString &AKey)
    : TVXAID3v2BaseTagField(Header, AKey)
{
}

void TVXAID3v2AttachedPictureField::Clear()
{
  Encoding = id3Other;
  MIMEType.clear();
  // 255 marks a picture without a type.
  PictureType = 255;
  Description.clear();
  Data.clear();
  // The unread part has to be forgotten too, or LoadImage would append bytes of the old picture to
  // the new data.
  UnreadBytes = 0;
  UnreadOffset = 0;
  UnreadFile.clear();
}

void TVXAID3v2AttachedPictureField::SetUnreadImage(const QString &File, qint64 Offset, qint64 Bytes)
{
  // Data keeps the bytes already read, and this describes the remainder that follows them. A
  // length of zero or less means that nothing is outstanding.
  UnreadFile = File;
  UnreadOffset = Offset;
  UnreadBytes = std::max<qint64>(0, Bytes);
}

const QByteArray &TVXAID3v2AttachedPictureField::GetImage() const
{
  // Callers get the whole image or an exception, never the part that happens to be in memory.
  if (!LoadImage())
    throw EVXAAudioFile(QStringLiteral("The picture \"%1\" can no longer be read from %2.").arg(Description, UnreadFile));
  return Data;
}

bool TVXAID3v2AttachedPictureField::LoadImage() const
{
  if (UnreadBytes <= 0)
    return true;
  QFile file(UnreadFile);
  if (!file.open(QIODevice::ReadOnly) || !file.seek(UnreadOffset))
    return false;
  const QByteArray rest = file.read(UnreadBytes);
  // After a short read neither Data nor the unread position has changed, so a later call can try
  // again.
  if (rest.size() != UnreadBytes)
    return false;
  // With 1000 bytes in memory and 5000 unread, Data grows to 6000. The count is then set to zero
  // so that another call does not append them twice.
  Data += rest;
  UnreadBytes = 0;
  UnreadFile.clear();
  return true;
}

void TVXAID3v2AttachedPictureField::ReadData(const QByteArray &AData)
{
  TakeData(AData);
}

void TVXAID3v2AttachedPictureField::TakeData(QByteArray AData, bool *WasRepaired)
{
  // The field is emptied and the flag set before anything can return early, so a damaged frame
  // leaves neither old content nor an old answer.
  Clear();
  if (WasRepaired)
    *WasRepaired = false;
  if (AData.isEmpty())
    return;
  Encoding = uchar(AData[0]);
  if (Encoding > id3UTF8) {
    Encoding = id3Other;
    return;
  }
  TCursor C{AData, 1};
  MIMEType = C.Terminated(id3Latin1).trimmed();
  bool Repaired = false;
  // Damaged frames hold junk before the MIME type; the repair applies only when the text that
  // follows proves it by being a MIME type.
  if (MIMEType.size() <= 5 && !IsShortImageFormat(MIMEType)) {
    // The search runs on a copy of the cursor, so a failed guess leaves the real position where it
    // was. With "ab", a zero and "image/png", the second string is taken as the MIME type and
    // reading goes on behind it.
    TCursor Probe = C;
    QString Next = Probe.Terminated(id3Latin1);
    // When the first string is empty, one more string without a slash may be skipped.
    if (MIMEType.isEmpty() && !Next.contains(QLatin1Char('/')))
      Next = Probe.Terminated(id3Latin1);
    if (Next.startsWith(QLatin1String("image/"), Qt::CaseInsensitive)) {
      MIMEType = Next.trimmed();
      C.Pos = Probe.Pos;
      Repaired = true;
      if (WasRepaired)
        *WasRepaired = true;
    }
  }
  const int T = C.Byte();
  // A missing byte or a type above 20 becomes 0, "Other".
  PictureType = (T < 0 || T > 20) ? 0 : quint8(T);
  Description = H::TrimText(C.Terminated(Encoding));
  // The position is saved because the cursor refers to AData, which may be moved from below.
  const qsizetype From = C.Pos;
  // Two bytes or fewer are not taken as an image, and Data stays empty.
  if (AData.size() - From > 2) {
    if (Repaired) {
      // Only a repaired frame has its image deunsynchronised here; the others keep their bytes as
      // they are.
      Data = ID3v2Deunsynchronise(AData.mid(From));
    } else {
      // Removing the head of an unshared array only moves its start: the image is not copied.
      Data = std::move(AData);
      Data.remove(0, From);
    }
    // The first bytes of the image overrule a wrong MIME type: "BM" begins a bitmap, "GIF" a GIF,
    // and "JFIF" at offset 6 belongs to a JPEG.
    const QString Ext = GetExtension();
    if (Ext == QLatin1String("jpg") && Data.startsWith("BM"))
      SetMIMEFromExtension(QStringLiteral("bmp"));
    else if (Ext == QLatin1String("jpg") && Data.startsWith("GIF"))
      SetMIMEFromExtension(QStringLiteral("gif"));
    else if (Ext == QLatin1String("bmp") && Data.mid(6, 4) == "JFIF")
      SetMIMEFromExtension(QStringLiteral("jpg"));
  }
}

void TVXAID3v2AttachedPictureField::ReadDataV22(const QByteArray &AData)
{
  Clear();
  if (AData.isEmpty())
    return;
  Encoding = uchar(AData[0]);
  if (Encoding > id3UTF8) {
    Encoding = id3Other;
    return;
  }
  TCursor C{AData, 1};
  // Version 2.2 stores three letters in place of a MIME type, so "PNG" becomes "image/png". An
  // unknown code leaves the type empty.
  SetMIMEFromExtension(C.Fixed(3).toLower());
  const int T = C.Byte();
  // Types above 20 are kept here; PictureTypeName shows them as "Other".
  PictureType = T < 0 ? 0 : quint8(T);
  Description = H::TrimText(C.Terminated(Encoding));
  Data = C.Rest();
  if (GetExtension() == QLatin1String("jpg") && Data.startsWith("BM"))
    SetMIMEFromExtension(QStringLiteral("bmp"));
  else if (GetExtension() == QLatin1String("jpg") && Data.startsWith("GIF"))
    SetMIMEFromExtension(QStringLiteral("gif"));
}

QByteArray TVXAID3v2AttachedPictureField::BuildData(TID3v2Options Options) const
{
  // A picture is never written cut short.
  GetImage();
  const quint8 Enc = ChooseEncoding({Description}, Options);
  QByteArray B;
  // Reserving room for the image and the texts around it avoids copying a large picture again
  // while the array grows.
  B.reserve(Data.size() + MIMEType.size() + Description.size() * 2 + 8);
  B.append(char(Enc));
  B += MIMEType.toLatin1();
  B.append('\0');
  B.append(char(PictureType));
  B += Encode(Enc, Description, true);
  B += Data;
  return B;
}

QString TVXAID3v2AttachedPictureField::GetExtension() const
{
  // Bare names such as "jpg" are accepted beside full MIME types, because older tags store them.
  // An unknown type gives an empty extension.
  const QString M = MIMEType.toLower();
  if (M == QLatin1String("image/jpeg") || M == QLatin1String("image/jpg") || M == QLatin1String("jpg") ||
      M == QLatin1String("jpeg"))
    return QStringLiteral("jpg");
  if (M == QLatin1String("image/bitmap") || M == QLatin1String("image/bmp") || M == QLatin1String("bmp"))
    return QStringLiteral("bmp");
  if (M == QLatin1String("image/png") || M == QLatin1String("png"))
    return QStringLiteral("png");
  if (M == QLatin1String("image/gif") || M == QLatin1String("gif"))
    return QStringLiteral("gif");
  if (M == QLatin1String("image/ico") || M == QLatin1String("ico"))
    return QStringLiteral("ico");
  return {};
}

void TVXAID3v2AttachedPictureField::SetMIMEFromExtension(const QString &Extension)
{
  static const char *const Map[][2] = {{"jpeg", "image/jpeg"}, {"jpg", "image/jpg"}, {"bmp", "image/bitmap"},
                                       {"png", "image/png"},   {"gif", "image/gif"}, {"ico", "image/ico"}};
  // The comparison is exact, so callers pass lower case. An unknown extension leaves the MIME type
  // unchanged.
  for (const auto &M : Map)
    if (Extension == QLatin1String(M[0])) {
      MIMEType = QString::fromLatin1(M[1]);
      return;
    }
}

QString TVXAID3v2AttachedPictureField::PictureTypeName(int Type)
{
  return QString::fromLatin1(GPictureTypeNames[(Type < 0 || Type > 20) ? 0 : Type]);
}

QString TVXAID3v2AttachedPictureField::GetPictureTypeName() const { return PictureTypeName(PictureType); }

void TVXAID3v2AttachedPictureField::LoadFromFile(const QString &FileName)
{
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) {
    // A file that cannot be opened leaves the field without an image but with its other values.
    Data.clear();
    return;
  }
  SetMIMEFromExtension(QFileInfo(FileName).suffix().toLower());
  Data = F.readAll();
}

bool TVXAID3v2AttachedPictureField::SaveToFile(const QString &Folder, int Index, bool UseDefaultName,
                                               const QString &Prefix, QString &FileName) const
{
  // An unread image is fetched before any file is created, so a failure leaves no empty file
  // behind.
  if (!LoadImage())
    return false;
  QString Base = Description;
  // The index is shown counting from one: index 0 gives "No Description. (Index 1)".
  if (Base.isEmpty())
    Base = UseDefaultName ? NewGUIDString() : QStringLiteral("No Description. (Index %1)").arg(Index + 1);
  // A description never adds a path component nor leaves the folder.
  Base.replace(QLatin1Char('/'), QLatin1Char('_'));
  Base = H::ToSafeFileName(Base);
  const QString Dir = Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
  const QString Ext = QLatin1Char('.') + GetExtension();
  // NewOnly makes the open fail when the name is taken, so no existing file is overwritten. The
  // second try adds " (2)" to the name, the third " (3)".
  for (int Copy = 1; Copy < 10000; ++Copy) {
    const QString Name =
        Dir + Prefix + Base + (Copy == 1 ? QString() : QStringLiteral(" (%1)").arg(Copy)) + Ext;
    QFile F(Name);
    if (F.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      F.write(Data);
      FileName = Name;
      return true;
    }
    // If the file does not exist after a failed open, the name was not the obstacle and further
    // names would fail as well.
    if (!F.exists())
      return false;
  }
  return false;
}

void TVXAID3v2AttachedPictureField::ReadData(QIODevice &Stream)
{
  // The whole stream becomes the image, whatever its position was; the MIME type is not derived
  // from it.
  Stream.seek(0);
  Data = Stream.readAll();
}

void TVXAID3v2AttachedPictureField::Assign(const TVXAID3v2AttachedPictureField &Source)
{
  // The source completes its image first, because its unread position is not copied along with the
  // data.
  Source.LoadImage();
  Data = Source.Data;
  MIMEType = Source.MIMEType;
  PictureType = Source.PictureType;
  Description = Source.Description;
}

QString TVXAID3v2AttachedPictureField::GetDebugText() const
{
  // The size covers the bytes in memory, so a picture not yet fetched shows less than its full
  // length.
  return QStringLiteral("Key: %1, PicType: %2, DataSize: %3, MIME: %4, Description: %5, Class: %6, Exists: %7")
      .arg(Key, GetPictureTypeName(), QString::number(Data.size()), MIMEType, Description, ClassName(),
           BoolText(Exists()));
}

QString TVXAID3v2AttachedPictureField::GetXMLLine() const
{
  if (!Exists())
    return {};
  QString FileName;
  // The report refers to the picture by file, so it is written to the temporary folder first. If
  // that fails, FileName stays empty and the line is produced without a name.
  SaveToFile(H::GetTempFolder(), 0, false, QString(), FileName);
  return QStringLiteral("  <TagField name=\"%1\" picture_type=\"%2\" mime_type=\"%3\" picture_type_byte=\"%4\" "
                        "description=\"%5\" filename=\"%6\">%7</TagField>")
      .arg(XMLEncode(Key), XMLEncode(GetPictureTypeName()), XMLEncode(MIMEType), QString::number(PictureType),
           XMLEncode(Description), XMLEncode(FileName), H::ToXMLCData(FileName));
}
