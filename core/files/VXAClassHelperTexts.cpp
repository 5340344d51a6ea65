// The class helper's texts: colours as text, XML escapes and URLs, and the artist names a joiner
// word makes of several.

#include "core/files/VXAClassHelperUnit.h"
#include "platform/AnsiCodec.h"
#include "platform/FileOps.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// Escapes the markup characters, drops control characters (keeping CR and LF when asked) and
// writes every character above 127 as a numeric reference.
QString escapeXml(const QString &text, bool keepLineBreaks)
{
  QString out;
  // Leaves an eighth spare for the escapes, so that ordinary text rarely makes the string grow
  // again.
  out.reserve(text.size() + text.size() / 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    const char16_t u = ch.unicode();
    // The "continue" statements act on the loop, not the switch, so an escaped character skips the
    // range tests below.
    switch (u) {
    case '&': out += QLatin1String("&amp;"); continue;
    case '<': out += QLatin1String("&lt;"); continue;
    case '>': out += QLatin1String("&gt;"); continue;
    case '\'': out += QLatin1String("&apos;"); continue;
    case '"': out += QLatin1String("&quot;"); continue;
    case '@': out += QLatin1String("&#64;"); continue;
    default: break;
    }
    // Tabs fall under this too and are dropped even when line breaks are kept.
    if (u < 32) {
      if (keepLineBreaks && (u == 13 || u == 10))
        out += ch;
      continue;
    }
    if (u <= 127) {
      out += ch;
      continue;
    }
    char32_t code = u;
    // Characters beyond 0xFFFF come as two halves and need one reference: D83D DE00 becomes
    // "&#128512;". The extra step of the index keeps the low half from being written again.
    if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      code = QChar::surrogateToUcs4(ch, text.at(i + 1));
      ++i;
    }
    out += QStringLiteral("&#%1;").arg(quint32(code));
  }
  return out;
}

// Pairs a joiner as typed with the spelling it is stored under. The spellings are themselves
// listed as words, so normalising twice changes nothing.
struct JoinerWord
{
  const char *Word;
  const char *Canonical;
};

constexpr JoinerWord kJoiners[] = {
    {"ft", "feat."},          {"ft.", "feat."},
    {"feat", "feat."},        {"feat.", "feat."},
    {"featuring", "feat."},   {"vs", "vs."},
    {"vs.", "vs."},           {"pres", "presents"},
    {"pres.", "presents"},    {"present", "presents"},
    {"present.", "presents"}, {"presents", "presents"},
    {"and", "and"},           {"&", "&"},
    {"meets", "meets"},       {"joins", "joins"},
    {"with", "with"},         {"mit", "mit"},
    {"battles", "battles"},
};

} // namespace

// ============================================================================ colours

TColor TVXAClassHelper::RGBColor(int Red, int Green, int Blue)
{
  // Red sits in the lowest byte, then green, then blue: 255, 128, 0 gives 0x0080FF. Clamping comes
  // before the shifts, because a negative or too large value would otherwise spill into its
  // neighbours. DarkenColor counts on this.
  return TColor(quint32(std::clamp(Red, 0, 255)) | quint32(std::clamp(Green, 0, 255)) << 8 |
                quint32(std::clamp(Blue, 0, 255)) << 16);
}

int TVXAClassHelper::RedOf(TColor Color) { return int(quint32(Color) & 0xFF); }
int TVXAClassHelper::GreenOf(TColor Color) { return int(quint32(Color) >> 8 & 0xFF); }
int TVXAClassHelper::BlueOf(TColor Color) { return int(quint32(Color) >> 16 & 0xFF); }

TColor TVXAClassHelper::LightenColor(TColor Color, int Percent)
{
  const int percent = std::clamp(Percent, 0, 100);
  // Moves a channel by the given share of its distance to 255: 100 at 20 percent gains 31 and
  // becomes 131. At 100 percent the result is white, at 0 the colour is unchanged.
  auto lighten = [percent](int c) { return c + int(std::nearbyint((255 - c) * percent / 100.0)); };
  return RGBColor(lighten(RedOf(Color)), lighten(GreenOf(Color)), lighten(BlueOf(Color)));
}

TColor TVXAClassHelper::DarkenColor(TColor Color, int Amount)
{
  // Subtracts a fixed amount rather than a share, and green loses two less: 100, 100, 100 with 20
  // gives 80, 82, 80. Results below 0 or above 255 are caught by RGBColor.
  return RGBColor(RedOf(Color) - Amount, GreenOf(Color) - Amount + 2, BlueOf(Color) - Amount);
}

TColor TVXAClassHelper::ScaleColor(TColor Color, double Factor)
{
  // Clamped while still a double, since converting a value beyond the int range is undefined. The
  // fraction is cut off: 101 at 0.5 gives 50.
  auto scale = [Factor](int c) { return int(std::clamp(c * Factor, 0.0, 255.0)); };
  return RGBColor(scale(RedOf(Color)), scale(GreenOf(Color)), scale(BlueOf(Color)));
}

QString TVXAClassHelper::ColorToHTML(TColor Color, bool WithAlpha)
{
  // HTML wants red first, the reverse of the number's own digit order: 0x0080FF gives "#FF8000".
  // Padding keeps it at six digits. With alpha, a fixed FF goes in front: "#FFFF8000".
  const QString digits = QStringLiteral("%1%2%3")
                             .arg(RedOf(Color), 2, 16, QLatin1Char('0'))
                             .arg(GreenOf(Color), 2, 16, QLatin1Char('0'))
                             .arg(BlueOf(Color), 2, 16, QLatin1Char('0'))
                             .toUpper();
  return (WithAlpha ? QStringLiteral("#FF") : QStringLiteral("#")) + digits;
}

// ============================================================================ XML and URLs

QString TVXAClassHelper::XMLEncode(const QString &Text, bool DoubleBackslashes, bool DecodeUTF8First)
{
  // Meant for text whose characters are really UTF-8 bytes: they are turned back into bytes and
  // read again, so that "Ã©" becomes "é".
  const QString text = DecodeUTF8First ? UTF8Decode(AnsiCodec::FromUnicode(Text)) : Text;
  QString result = escapeXml(text, false);
  if (DoubleBackslashes)
    result.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  return result;
}

QString TVXAClassHelper::XMLEncodeMultiline(const QString &Text)
{
  // The break is inserted already escaped, so a reader that decodes the XML finds "<br/>" as text.
  // It must follow escapeXml, which would escape the ampersands again. Only a CR LF pair is
  // replaced; a lone CR or LF stays.
  return escapeXml(Text, true).replace(QLatin1String("\r\n"), QLatin1String("&lt;br/&gt;"));
}

QString TVXAClassHelper::XMLEncodeKeepSpaces(const QString &Text)
{
  QString result = Text;
  // The ampersand has to go first, or those of the entities added after it would be escaped as
  // well. Unlike escapeXml, this passes control characters and characters above 127 through
  // unchanged.
  result.replace('&', QLatin1String("&amp;"))
      .replace('<', QLatin1String("&lt;"))
      .replace('>', QLatin1String("&gt;"))
      .replace('\'', QLatin1String("&apos;"))
      .replace('"', QLatin1String("&quot;"))
      .replace(' ', QLatin1String("&#32;"))
      .replace('@', QLatin1String("&#64;"));
  return result;
}

QString TVXAClassHelper::XMLDecode(const QString &Text, bool HalveBackslashes)
{
  QString result = Text;
  result.replace(QLatin1String("&lt;"), QLatin1String("<"))
      .replace(QLatin1String("&gt;"), QLatin1String(">"))
      .replace(QLatin1String("&apos;"), QLatin1String("'"))
      .replace(QLatin1String("&quot;"), QLatin1String("\""))
      .replace(QLatin1String("&#64;"), QLatin1String("@"));
  // Spares text without numeric references the 158 replacement passes below.
  if (result.contains(QLatin1String("&#"))) {
    // References to 10 and 13 are left as written, so no line break appears that was not in the
    // text.
    for (int code = 0; code < 32; ++code)
      if (code != 10 && code != 13)
        result.replace(QStringLiteral("&#%1;").arg(code), QString(QChar(code)));
    for (int code = 128; code < 256; ++code) {
      // Numbers 128 to 255 are taken as a single byte of the ANSI code page, not as a Unicode
      // number.
      const char byte = char(code);
      result.replace(QStringLiteral("&#%1;").arg(code), AnsiCodec::ToUnicode(&byte, 1));
    }
  }
  // Must come last: "&amp;lt;" stands for the text "&lt;", and decoding the ampersand earlier
  // would turn it into "<".
  result.replace(QLatin1String("&amp;"), QLatin1String("&"));
  if (HalveBackslashes)
    result.replace(QLatin1String("\\\\"), QLatin1String("\\"));
  return result;
}

QString TVXAClassHelper::GetXMLHeader(const QString &CharSet)
{
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(CharSet);
}

QString TVXAClassHelper::UTF8Decode(const QByteArray &Bytes) { return QString::fromUtf8(Bytes); }

QString TVXAClassHelper::URLEncode(const QString &Text, bool FormEncoding)
{
  static const char hex[] = "0123456789ABCDEF";
  QString result;
  // Works on the UTF-8 bytes, so one character may give several escapes: "é" becomes "%C3%A9".
  // Punctuation such as "-" and "." is escaped too.
  for (const char c : Text.toUtf8()) {
    // Made unsigned first: where char is signed, a byte above 127 would otherwise give a negative
    // index into the hex digits.
    const uchar b = uchar(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))
      result += QLatin1Char(c);
    else if (FormEncoding && b == ' ')
      result += QLatin1Char('+');
    else if (FormEncoding && b == '+')
      result += QLatin1Char('+');
    else {
      result += QLatin1Char('%');
      result += QLatin1Char(hex[b >> 4]);
      result += QLatin1Char(hex[b & 15]);
    }
  }
  return result;
}

void TVXAClassHelper::SaveListAsHTML(QStringList &List, const QString &FileName)
{
  const QString text = QStringLiteral("<html><head><style type=\"text/css\">BODY {\r\n"
                                      "font-family: tahoma; font-size: 8pt;\r\n"
                                      "}</style>\r\n</head>\r\n<body id=bodyElement>") +
                       List.join(QLatin1String("\r\n")) + QStringLiteral("</body></html>");
  // The caller's list is changed as well and now holds the whole page. The first entry shares its
  // line with the body tag, so two entries become six lines. A second call on the same list would
  // wrap the page again.
  List = text.split(QLatin1String("\r\n"));
  // The page names no character set: Windows-1252 when it holds the text, else UTF-8 with a BOM.
  const QString content = List.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
  LumoraFileOps::ReplaceFileContents(FileName, AnsiCodec::Fits(content)
                                                   ? AnsiCodec::FromUnicode(content)
                                                   : QByteArray("\xEF\xBB\xBF") + content.toUtf8());
}

void TVXAClassHelper::StripFormatTags(QStringList &List)
{
  // Entries are joined for the removal and split afterwards, so an entry that holds a CR LF comes
  // back as two, and an empty list comes back with one empty entry. Tags in capitals are kept.
  QString text = List.join(QLatin1String("\r\n"));
  for (const char *tag : {"<b>", "</b>", "<u>", "</u>", "<i>", "</i>"})
    text.remove(QLatin1String(tag), Qt::CaseSensitive);
  List = text.split(QLatin1String("\r\n"));
}

// ============================================================================ artists

TExtractArtistsClass::TExtractArtistsClass(const QString &ArtistText) : FArtistText(ArtistText) { Split(); }

bool TExtractArtistsClass::HasSeveralArtists() const { return FArtists.size() > 1; }

QString TExtractArtistsClass::GetEncodedText() const
{
  // Writes joiner and artist in turn, a bar after each. As the first joiner is empty, "X ft. Y"
  // gives "|X|feat.|Y|".
  QString result;
  for (qsizetype i = 0; i < FArtists.size(); ++i)
    result += FJoiners.value(i) + '|' + FArtists.at(i) + '|';
  return result;
}

QString TExtractArtistsClass::GetNormalizedText() const
{
  // Puts the joiners back in their table spelling: "X ft. Y" becomes "X feat. Y", and "X, Y"
  // becomes "X , Y". The final trim takes off the blanks left by the empty first joiner.
  QString result;
  for (qsizetype i = 0; i < FArtists.size(); ++i)
    result += ' ' + FJoiners.value(i).trimmed() + ' ' + FArtists.at(i).trimmed();
  return result.trimmed();
}

// Expects a single word without blanks, ignoring case. A joiner inside a longer word does not
// count.
bool TExtractArtistsClass::IsJoiner(const QString &Word)
{
  for (const JoinerWord &j : kJoiners)
    if (QString::compare(Word, QLatin1String(j.Word), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QString TExtractArtistsClass::NormalizeJoiner(const QString &Word)
{
  for (const JoinerWord &j : kJoiners)
    if (QString::compare(Word, QLatin1String(j.Word), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(j.Canonical);
  return Word;
}

// Works in two passes: first the text is cut at the joiner words, then each name at its commas or
// slashes. FArtists and FJoiners grow by one entry together, so an index names an artist and the
// joiner in front of it.
void TExtractArtistsClass::Split()
{
  QStringList names;
  QStringList joiners;
  QString current;
  for (const QString &word : FArtistText.split(' ')) {
    if (IsJoiner(word)) {
      names.append(current.trimmed());
      joiners.append(NormalizeJoiner(word.trimmed()));
      current.clear();
    } else {
      current += ' ' + word;
    }
  }
  // Text ending in a joiner adds no empty name here. That leaves one joiner too many, which is not
  // read, as the loop below goes by the names. Empty text gives no artists.
  if (!current.trimmed().isEmpty())
    names.append(current.trimmed());
  // Shifts the joiners by one so that entry i stands before name i: "X ft. Y" has the names X, Y
  // and the joiners "", "feat.".
  joiners.prepend(QString());

  FArtists.clear();
  FJoiners.clear();
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString &name = names.at(i);
    // One separator per name, the comma before the slash: "X, Y/Z" gives "X" and "Y/Z".
    const QChar separator = name.contains(',') ? QChar(',') : (name.contains('/') ? QChar('/') : QChar());
    if (separator.isNull()) {
      FArtists.append(name);
      FJoiners.append(joiners.value(i));
      continue;
    }
    for (const QString &part : name.split(separator)) {
      FJoiners.append(FJoiners.isEmpty() ? QString() : QString(separator));
      FArtists.append(part.trimmed());
    }
  }
}
