/*
 * Turns the data of text and URL frames into strings and back, and renders them as debug text and
 * XML report lines. A text frame keeps its values in one string with zero characters between them.
 * ReadData fills that string, BuildData splits it again for writing, and WriteKey first settles
 * the id, because the id decides how the value is cut or joined. URL frames skip all of this:
 * their data is the bare address.
 */
#include "tags/id3v2frames/ID3v2TextFrames.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/id3v2frames/ID3v2FrameTable.h"

using H = TVXAAudioFileHelper;
using TagText::BoolText;
using TagText::XMLEncode;
using namespace ID3v2Text;

namespace {

bool IsDecimal(const QString &S)
{
  // An empty text is no number, so an empty "TBPM" ends up as "000" in ReadData.
  if (S.isEmpty())
    return false;
  for (QChar C : S)
    if (!C.isDigit())
      return false;
  return true;
}

} // namespace

// ---- text frames

bool TVXAID3v2TextField::Exists() const
{
  // The "000" that ReadData puts in place of an unreadable tempo counts as absent here, as does
  // any value that is not above zero.
  if (Key == QLatin1String("TBPM"))
    return H::StrToIntDef(Content, 0) > 0;
  return !Content.isEmpty();
}

void TVXAID3v2TextField::ReadData(const QByteArray &Data)
{
  // Clearing first means that a frame whose encoding cannot be read is left empty and so does not
  // exist.
  Content.clear();
  if (!ReadEncoding(Data, Encoding))
    return;
  Content = H::TrimText(DecodeValues(Encoding, Data, 1));
  if (Key == QLatin1String("TBPM")) {
    if (!IsDecimal(Content))
      Content = QStringLiteral("000");
    else if (Content.size() > 3)
      Content.chop(2);
  }
}

QString TVXAID3v2TextField::WriteKey(TID3v2Options Options) const
{
  // A 2.4 write takes the table's 2.4 id whatever the other options say.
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
  const QString K = WriteKey(Options);
  QString Text = Content;
  // "2004-05-06" is written as "2004" under this id.
  if (K == QLatin1String("TYER") && Text.size() > 4)
    Text = Text.left(4); // month, day and time go to "TDAT" and "TIME"
  // In compatible mode "120" is written as "12000"; ReadData chops the two digits off again.
  if (K == QLatin1String("TBPM") && (Options & id3CompatibleMode))
    Text += QStringLiteral("00");
  // Nearly every text holds one value: it is taken whole, not searched and copied.
  QStringList Values = Text.contains(QChar(0)) ? Text.split(QChar(0)) : QStringList{Text};
  const TID3v2FrameKind *Kind = ID3v2Frames::Find(K);
  const bool PairList = Kind && Kind->Has(ID3v2FrameFlag::ValuePairs);
  // Version 2.3 gets one value, so "A", zero, "B" becomes "A/B". Pair lists keep their zeros,
  // since a slash would blur which entry belongs to which.
  if (!(Options & id3WriteV24) && !PairList && Values.size() > 1) {
    Values = QStringList{Values.join(QLatin1Char('/'))};
  }
  // One encoding byte serves the whole frame, so the choice looks at the full text and not at each
  // value.
  const quint8 Enc = ChooseEncoding({Text}, Options);
  QByteArray B(1, char(Enc));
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
  return QStringLiteral("Key: %1, Content: %2, Class: %3, Exists: %4")
      .arg(Key, Content, ClassName(), BoolText(Exists()));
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
    // The line breaks are inserted after the escaping; the other way round their angle brackets
    // would be escaped too.
    Value = XMLEncode(H::ZeroSeparatedToLines(Content)).replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
  } else if (Key == QLatin1String("TRCK")) {
    const TTagNumberPair P = H::SplitNumberPair(Content);
    Value = QStringLiteral("%1/%2").arg(std::max(P.Number, 0)).arg(std::max(P.Count, 0));
  } else {
    Value = XMLEncode(QString(Content).replace(QChar(0), QLatin1Char('/')));
  }
  // Both strings go into a single arg() call, so a "%1" inside a key or value is not taken for a
  // placeholder.
  return QStringLiteral("  <TagField name=\"%1\" content=\"%2\"/>").arg(XMLEncode(Key), Value);
}

// ---- URL frames

void TVXAID3v2WebField::ReadData(const QByteArray &Data) { URL = QString::fromLatin1(Data); }

QByteArray TVXAID3v2WebField::BuildData(TID3v2Options) const { return URL.toLatin1(); }

QString TVXAID3v2WebField::GetDebugText() const
{
  return QStringLiteral("Key: %1, URL: %2, Class: %3, Exists: %4").arg(Key, URL, ClassName(), BoolText(Exists()));
}

// Blanks around the address are trimmed for the report only; the stored URL stays as read.
QString TVXAID3v2WebField::GetXMLLine() const
{
  if (!Exists())
    return {};
  return QStringLiteral("  <TagField name=\"%1\" content=\"%2\"/>").arg(XMLEncode(Key), XMLEncode(H::TrimText(URL)));
}
