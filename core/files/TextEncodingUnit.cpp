/*
 * Turns texts into forms that XML, HTML, URLs and JavaScript can carry, and XML text back again.
 * The XML encoders come in two kinds: XMLEncode and XMLEncodeMultiline share escapeXml, which
 * yields plain ASCII, while XMLEncodeKeepSpaces replaces only markup characters, "@" and spaces.
 * The two list methods work on lines joined with CR LF and write the result back into the caller's
 * list. No state is kept between calls; only SaveListAsHTML touches the disk.
 */
#include "core/files/TextEncodingUnit.h"

#include "platform/AnsiCodec.h"
#include "platform/FileOps.h"

namespace {

// Escapes the markup characters, drops control characters (keeping CR and LF when asked) and
// writes every character above 127 as a numeric reference.
QString escapeXml(const QString &text, bool keepLineBreaks)
{
  QString out;
  out.reserve(text.size() + text.size() / 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    const char16_t u = ch.unicode();
    switch (u) {
    case '&': out += QLatin1String("&amp;"); continue;
    case '<': out += QLatin1String("&lt;"); continue;
    case '>': out += QLatin1String("&gt;"); continue;
    case '\'': out += QLatin1String("&apos;"); continue;
    case '"': out += QLatin1String("&quot;"); continue;
    case '@': out += QLatin1String("&#64;"); continue;
    default: break;
    }
    // Tabs go as well, since CR and LF alone can be kept.
    if (u < 32) {
      if (keepLineBreaks && (u == 13 || u == 10))
        out += ch;
      continue;
    }
    if (u <= 127) {
      out += ch;
      continue;
    }
    // A surrogate pair is joined into one code point, as XML has no reference for half a
    // character: D83D DE00 becomes "&#128512;". The extra step of i passes over the second half,
    // which would otherwise be written again.
    char32_t code = u;
    if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      code = QChar::surrogateToUcs4(ch, text.at(i + 1));
      ++i;
    }
    out += QStringLiteral("&#%1;").arg(quint32(code));
  }
  return out;
}

} // namespace

QString TTextEncoding::XMLEncode(const QString &Text, bool DoubleBackslashes, bool DecodeUTF8First)
{
  // With DecodeUTF8First the text holds UTF-8 bytes that were read as ANSI characters; encoding
  // them back to ANSI restores the bytes, which are then decoded properly.
  const QString text = DecodeUTF8First ? UTF8Decode(AnsiCodec::FromUnicode(Text)) : Text;
  QString result = escapeXml(text, false);
  if (DoubleBackslashes)
    result.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  return result;
}

QString TTextEncoding::XMLEncodeMultiline(const QString &Text)
{
  // The break is put in after the escaping and already in escaped form, so "a", CR LF, "b" gives
  // "a&lt;br/&gt;b". A CR or LF standing alone stays as it is.
  return escapeXml(Text, true).replace(QLatin1String("\r\n"), QLatin1String("&lt;br/&gt;"));
}

QString TTextEncoding::XMLEncodeKeepSpaces(const QString &Text)
{
  QString result = Text;
  // The ampersand has to go first: replaced later, it would also hit the references written by the
  // other steps and turn "&lt;" into "&amp;lt;".
  result.replace('&', QLatin1String("&amp;"))
      .replace('<', QLatin1String("&lt;"))
      .replace('>', QLatin1String("&gt;"))
      .replace('\'', QLatin1String("&apos;"))
      .replace('"', QLatin1String("&quot;"))
      .replace(' ', QLatin1String("&#32;"))
      .replace('@', QLatin1String("&#64;"));
  return result;
}

QString TTextEncoding::XMLDecode(const QString &Text, bool HalveBackslashes)
{
  QString result = Text;
  result.replace(QLatin1String("&lt;"), QLatin1String("<"))
      .replace(QLatin1String("&gt;"), QLatin1String(">"))
      .replace(QLatin1String("&apos;"), QLatin1String("'"))
      .replace(QLatin1String("&quot;"), QLatin1String("\""))
      .replace(QLatin1String("&#64;"), QLatin1String("@"));
  if (result.contains(QLatin1String("&#"))) {
    for (int code = 0; code < 32; ++code)
      if (code != 10 && code != 13)
        result.replace(QStringLiteral("&#%1;").arg(code), QString(QChar(code)));
    for (int code = 128; code < 256; ++code) {
      const char byte = char(code);
      result.replace(QStringLiteral("&#%1;").arg(code), AnsiCodec::ToUnicode(&byte, 1));
    }
  }
  // Comes after the other references, so that text which only spelled one out is decoded once:
  // "&amp;lt;" ends as "&lt;", not as "<".
  result.replace(QLatin1String("&amp;"), QLatin1String("&"));
  if (HalveBackslashes)
    result.replace(QLatin1String("\\\\"), QLatin1String("\\"));
  return result;
}

QString TTextEncoding::GetXMLHeader(const QString &CharSet)
{
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(CharSet);
}

QString TTextEncoding::UTF8Decode(const QByteArray &Bytes) { return QString::fromUtf8(Bytes); }

QString TTextEncoding::URLEncode(const QString &Text, bool FormEncoding)
{
  static const char hex[] = "0123456789ABCDEF";
  QString result;
  for (const char c : Text.toUtf8()) {
    // Unsigned, because a negative char would make the shift below index outside the hex table.
    const uchar b = uchar(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))
      result += QLatin1Char(c);
    else if (FormEncoding && b == ' ')
      result += QLatin1Char('+');
    else if (FormEncoding && b == '+')
      result += QLatin1Char('+');
    else {
      // Two upper-case hex digits per byte, high half first: "é" is the bytes C3 A9 and gives
      // "%C3%A9". Punctuation such as "-" and "." is encoded too.
      result += QLatin1Char('%');
      result += QLatin1Char(hex[b >> 4]);
      result += QLatin1Char(hex[b & 15]);
    }
  }
  return result;
}

// List is changed as well as saved: it comes back as the lines of the finished page, the first
// entry sharing its line with the body tag and the last with the closing tags.
void TTextEncoding::SaveListAsHTML(QStringList &List, const QString &FileName)
{
  const QString text = QStringLiteral("<html><head><style type=\"text/css\">BODY {\r\n"
                                      "font-family: tahoma; font-size: 8pt;\r\n"
                                      "}</style>\r\n</head>\r\n<body id=bodyElement>") +
                       List.join(QLatin1String("\r\n")) + QStringLiteral("</body></html>");
  List = text.split(QLatin1String("\r\n"));
  // The page names no character set: Windows-1252 when it holds the text, else UTF-8 with a BOM.
  const QString content = List.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
  LumoraFileOps::ReplaceFileContents(FileName, AnsiCodec::Fits(content)
                                                   ? AnsiCodec::FromUnicode(content)
                                                   : QByteArray("\xEF\xBB\xBF") + content.toUtf8());
}

void TTextEncoding::StripFormatTags(QStringList &List)
{
  // Joining and splitting again means that an entry holding a CR LF comes back as several entries,
  // and an empty list as one with a single empty entry. Upper-case tags such as "<B>" stay.
  QString text = List.join(QLatin1String("\r\n"));
  for (const char *tag : {"<b>", "</b>", "<u>", "</u>", "<i>", "</i>"})
    text.remove(QLatin1String(tag), Qt::CaseSensitive);
  List = text.split(QLatin1String("\r\n"));
}

QString TTextEncoding::QuoteText(const QString &Text)
{
  QString result = QStringLiteral("'");
  for (const QChar ch : Text) {
    switch (ch.unicode()) {
    case '\\': result += QLatin1String("\\\\"); break;
    case '\'': result += QLatin1String("\\'"); break;
    case '"': result += QLatin1String("\\\""); break;
    case '\n': result += QLatin1String("\\n"); break;
    case '\r': result += QLatin1String("\\r"); break;
    // Written as an escape so that a "</script>" inside the text cannot end the script block
    // around the literal.
    case '<': result += QLatin1String("\\x3C"); break;
    // This and the next one count as line ends in older JavaScript engines and would break the
    // literal there.
    case 0x2028: result += QLatin1String("\\u2028"); break;
    case 0x2029: result += QLatin1String("\\u2029"); break;
    default:
      // CR and LF were handled above; the other control characters get two hex digits, a tab
      // becoming "\x09".
      if (ch.unicode() < 32)
        result += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0'));
      else
        result += ch;
    }
  }
  return result + QLatin1Char('\'');
}
