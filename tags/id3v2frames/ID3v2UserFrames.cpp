/*
 * Handles the frames that carry a description next to their value, either user text or a user URL,
 * with the key choosing between the two layouts. ReadData and BuildData mirror each other:
 * encoding byte, terminated description, then the value. The URL form differs in that its value is
 * ISO-8859-1 whatever the encoding byte says. Exists filters what the XML line shows, so some
 * stored frames never reach the report.
 */
#include "tags/id3v2frames/ID3v2UserFrames.h"

#include "tags/VXAAudioFileHelperUnit.h"

using H = TVXAAudioFileHelper;
using TagText::BoolText;
using TagText::XMLEncode;
using namespace ID3v2Text;

// A URL frame needs only its address, even without a description. A text frame also needs a
// description, and a few descriptions are hidden, two of them only while their value is "0".
bool TVXAID3v2TXXXWXXXField::Exists() const
{
  if (Key == QLatin1String("WXXX"))
    return !Content.isEmpty();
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
  if (!ReadEncoding(Data, Encoding))
    return;
  // The cursor starts behind the encoding byte. Reading the description moves it on, so the value
  // can only be located after this step.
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
  // The address has no say in the encoding of a URL frame, as it is written as ISO-8859-1. In a
  // text frame description and value share one encoding byte, so both are looked at.
  const quint8 Enc = Web ? ChooseEncoding({Description}, Options) : ChooseEncoding({Description, Content}, Options);
  QByteArray B(1, char(Enc));
  B += Encode(Enc, Description, true);
  if (Web) {
    B += Content.toLatin1();
  } else {
    // An empty content splits into one empty value, so the loop below still runs once.
    QStringList Values = Content.split(QChar(0));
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
  // The report shows a fixed description here and the rating converted by the helper, not the
  // stored text.
  if (Description.compare(QLatin1String("#Lumora2 Rating"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("  <TagField name=\"%1\" description=\"%2\" content=\"%3\"/>")
        .arg(XMLEncode(Key), QStringLiteral("#LUMORA RATING"), XMLEncode(H::RatingTextToByteText(Content)));
  if (Description.compare(QLatin1String("#Lumora2 MixTag"), Qt::CaseInsensitive) == 0) {
    // The subtrack list is an XML document from the file: it is carried as escaped text, so that
    // markup in a tag cannot become part of the report page.
    QString Doc = Content;
    // Only this exact declaration is removed; one spelled differently stays in the text and is
    // escaped with the rest.
    Doc.remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    return QStringLiteral("  <TagField name=\"%1\" description=\"%2\">%3</TagField>")
        .arg(XMLEncode(Key), XMLEncode(Description.toUpper()), XMLEncode(Doc));
  }
  return QStringLiteral("  <TagField name=\"%1\" description=\"%2\" content=\"%3\"/>")
      .arg(XMLEncode(Key), XMLEncode(Description.toUpper()), XMLEncode(Content));
}
