/*
 * Turns stored HTML into a restricted form by parsing it with libxml2 and writing a new string
 * from the resulting tree. Sanitize finds the body and hands its children to WriteNode, which
 * recurses and consults the element and attribute lists. No markup is copied from the input: tags
 * are rebuilt from their names, and text and attribute values go through AppendEscaped. Anchor
 * targets pass through RewriteLink, which accepts web addresses and turns a fixed set of script
 * calls into page links. Whatever no list names is left out.
 */
#include "infobrowser/MIBHtmlSanitizerUnit.h"

#include "platform/xml/XslTransform.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <memory>

namespace {

// Names must be in lower case, because WriteNode lowers the element name before it looks here.
const QSet<QString> &KeptElements()
{
  static const QSet<QString> kept = {
      "a",     "abbr",  "b",    "big",   "blockquote", "br",    "center", "cite", "code",   "dd",     "div", "dl",
      "dt",    "em",    "font", "h1",    "h2",         "h3",    "h4",     "h5",   "h6",     "hr",     "i",   "img",
      "li",    "ol",    "p",    "pre",   "q",          "s",     "small",  "span", "strike", "strong", "sub", "sup",
      "table", "tbody", "td",   "tfoot", "th",         "thead", "tr",     "tt",   "u",      "ul"};
  return kept;
}

// Elements whose content goes with them; any other element not kept is dropped but its content stays.
const QSet<QString> &DroppedWithContent()
{
  static const QSet<QString> dropped = {"applet",   "base",     "button",   "embed",    "form",  "frame",  "frameset",
                                        "head",     "iframe",   "input",    "link",     "math",  "meta",   "noembed",
                                        "noframes", "noscript", "object",   "option",   "param", "script", "select",
                                        "style",    "svg",      "template", "textarea", "title", "xml"};
  return dropped;
}

// The list applies to every kept element alike. Only href and src get a further check in
// WriteNode, so adding another attribute that holds an address needs a check there too.
const QSet<QString> &KeptAttributes()
{
  static const QSet<QString> kept = {"align",   "alt",   "border", "cellpadding", "cellspacing", "color",
                                     "colspan", "face",  "height", "href",        "rowspan",     "size",
                                     "src",     "title", "valign", "width"};
  return kept;
}

// Covers just the kept elements that have no content. A new void element in KeptElements must be
// added here as well, or it would be written with a closing tag.
bool IsVoid(const QString &Name)
{
  return Name == QLatin1String("br") || Name == QLatin1String("hr") || Name == QLatin1String("img");
}

bool IsWebAddress(const QString &Text)
{
  // Trimmed for the test only; callers trim the value they go on to use.
  const QString t = Text.trimmed();
  return t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Writes ASCII only. A character outside the basic plane arrives as two surrogates and is joined
// into one reference: D83D DE00 becomes &#128512;. Control characters below 32 are dropped, except
// line feed, carriage return and tab.
void AppendEscaped(QString &Out, const QString &Text, bool Attribute)
{
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar ch = Text.at(i);
    switch (ch.unicode()) {
    case '&': Out += QLatin1String("&amp;"); continue;
    case '<': Out += QLatin1String("&lt;"); continue;
    case '>': Out += QLatin1String("&gt;"); continue;
    case '"':
      // WriteNode puts attribute values in double quotes, so a bare quote would end the value
      // early. In text it can stay as it is.
      if (Attribute) {
        Out += QLatin1String("&quot;");
        continue;
      }
      break;
    default: break;
    }
    if (ch.unicode() < 32 && ch != QLatin1Char('\n') && ch != QLatin1Char('\r') && ch != QLatin1Char('\t'))
      continue;
    if (ch.unicode() < 128) {
      Out += ch;
      continue;
    }
    char32_t code = ch.unicode();
    if (ch.isHighSurrogate() && i + 1 < Text.size() && Text.at(i + 1).isLowSurrogate()) {
      code = QChar::surrogateToUcs4(ch, Text.at(i + 1));
      ++i;
    }
    Out += QStringLiteral("&#%1;").arg(quint32(code));
  }
}

QString FromXml(const xmlChar *Text)
{
  return Text ? QString::fromUtf8(reinterpret_cast<const char *>(Text)) : QString();
}

void WriteNode(QString &Out, xmlNode *Node);

void WriteChildren(QString &Out, xmlNode *Node)
{
  for (xmlNode *child = Node->children; child; child = child->next)
    WriteNode(Out, child);
}

void WriteNode(QString &Out, xmlNode *Node)
{
  if (Node->type == XML_TEXT_NODE || Node->type == XML_CDATA_SECTION_NODE) {
    AppendEscaped(Out, FromXml(Node->content), false);
    return;
  }
  // Comments, processing instructions and other node types leave no trace in the output.
  if (Node->type != XML_ELEMENT_NODE)
    return;
  const QString name = FromXml(Node->name).toLower();
  if (DroppedWithContent().contains(name))
    return;
  // The tag goes but its children are still filtered one by one: a section element around a bold
  // word leaves just the bold word.
  if (!KeptElements().contains(name)) {
    WriteChildren(Out, Node);
    return;
  }
  QString attributes;
  bool link = false;
  for (xmlAttr *attr = Node->properties; attr; attr = attr->next) {
    const QString attrName = FromXml(attr->name).toLower();
    if (!KeptAttributes().contains(attrName))
      continue;
    // libxml2 returns a newly allocated string with entities already resolved, so the checks below
    // see the real value. FromXml copies it before xmlFree releases it.
    xmlChar *raw = xmlNodeGetContent(reinterpret_cast<xmlNode *>(attr));
    QString value = FromXml(raw);
    xmlFree(raw);
    if (attrName == QLatin1String("href")) {
      if (name != QLatin1String("a"))
        continue;
      value = TMIBHtmlSanitizer::RewriteLink(value);
      if (value.isEmpty())
        continue;
      // Records that the anchor has a usable target; without one the tag is not written at all.
      link = true;
    } else if (attrName == QLatin1String("src")) {
      if (name != QLatin1String("img") || !IsWebAddress(value))
        continue;
      value = value.trimmed();
    }
    attributes += QLatin1Char(' ') + attrName + QStringLiteral("=\"");
    AppendEscaped(attributes, value, true);
    attributes += QLatin1Char('"');
  }
  // An anchor whose link did not pass is only its text.
  if (name == QLatin1String("a") && !link) {
    WriteChildren(Out, Node);
    return;
  }
  // The search cannot be fooled by another attribute's value, because quotes inside values were
  // written as &quot;. An image without an accepted src is dropped whole.
  if (name == QLatin1String("img") && !attributes.contains(QLatin1String(" src=\"")))
    return;
  Out += QLatin1Char('<') + name + attributes;
  if (IsVoid(name)) {
    Out += QLatin1String("/>");
    return;
  }
  Out += QLatin1Char('>');
  WriteChildren(Out, Node);
  Out += QStringLiteral("</") + name + QLatin1Char('>');
}

// One JavaScript string literal in single or double quotes, read whole; false when Text is anything else.
bool ReadStringLiteral(const QString &Text, QString &Value)
{
  // Two characters are the minimum, an opening and a closing quote; '' is valid and gives an empty
  // value.
  if (Text.size() < 2 || (Text.front() != QLatin1Char('\'') && Text.front() != QLatin1Char('"')))
    return false;
  const QChar quote = Text.front();
  Value.clear();
  for (qsizetype i = 1; i < Text.size(); ++i) {
    const QChar ch = Text.at(i);
    // The closing quote must be the last character. In 'a'+'b' the second quote stands at index 2
    // of 7 characters, so the expression is refused rather than cut short.
    if (ch == quote)
      return i == Text.size() - 1;
    if (ch != QLatin1Char('\\')) {
      // A raw line break cannot stand inside a quoted JavaScript literal; the escaped forms are
      // handled below.
      if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
        return false;
      Value += ch;
      continue;
    }
    if (++i >= Text.size())
      return false;
    const QChar e = Text.at(i);
    switch (e.unicode()) {
    case 'n': Value += QLatin1Char('\n'); break;
    case 'r': Value += QLatin1Char('\r'); break;
    case 't': Value += QLatin1Char('\t'); break;
    case 'b': Value += QLatin1Char('\b'); break;
    case 'f': Value += QLatin1Char('\f'); break;
    case 'v': Value += QLatin1Char('\v'); break;
    case '0': Value += QChar(0); break;
    case 'x':
    case 'u': {
      const int digits = e == QLatin1Char('x') ? 2 : 4;
      bool ok = false;
      // Near the end of the text mid() returns fewer characters than asked for, hence the size
      // test. \x41 reads two digits and gives A.
      const uint code = Text.mid(i + 1, digits).toUInt(&ok, 16);
      if (!ok || Text.mid(i + 1, digits).size() != digits)
        return false;
      Value += QChar(char16_t(code));
      // Stops on the last digit; the loop's own increment then moves past it.
      i += digits;
      break;
    }
    default: Value += e; break;
    }
  }
  // The text ended before a closing quote was found.
  return false;
}

} // namespace

// Percent-encoding also covers the slash, so the first slash after the scheme always separates the
// call from its argument when the call has none. ShowArtist with AC/DC gives
// lumora-mib:ShowArtist/AC%2FDC.
QString TMIBHtmlSanitizer::MakePageLink(const QString &Call, const QString &Argument)
{
  return QString::fromLatin1(kLinkScheme) + QLatin1Char(':') + Call + QLatin1Char('/') +
         QString::fromLatin1(QUrl::toPercentEncoding(Argument));
}

QString TMIBHtmlSanitizer::RewriteLink(const QString &Href)
{
  if (IsWebAddress(Href))
    return Href.trimmed();
  // The greedy group runs to the last closing parenthesis, so 'Pop (UK)' is captured whole. It
  // also accepts arbitrary text between the parentheses; ReadStringLiteral decides whether that is
  // a single literal.
  static const QRegularExpression stored(
      QStringLiteral("^\\s*javascript:\\s*window\\.external\\.(ShowArtist|ShowAlbumLink|ShowGenre|ShowYear|ShowLabel)"
                     "\\((.*)\\)\\s*;?\\s*$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = stored.match(Href);
  if (!match.hasMatch())
    return QString();
  QString argument;
  if (!ReadStringLiteral(match.captured(2).trimmed(), argument))
    return QString();
  // The pattern ignores case, so the call is mapped back to this spelling: showartist becomes
  // ShowArtist. The names must match those in the pattern, or the call would stay empty.
  static const QStringList calls = {QStringLiteral("ShowArtist"), QStringLiteral("ShowAlbumLink"),
                                    QStringLiteral("ShowGenre"), QStringLiteral("ShowYear"),
                                    QStringLiteral("ShowLabel")};
  QString call;
  for (const QString &c : calls)
    if (c.compare(match.captured(1), Qt::CaseInsensitive) == 0)
      call = c;
  return MakePageLink(call, argument);
}

QString TMIBHtmlSanitizer::Sanitize(const QString &Html)
{
  if (Html.trimmed().isEmpty())
    return Html.trimmed();
  LumoraXml::InitializeParser();
  // The wrapper supplies the body that is searched for below, since HTML_PARSE_NOIMPLIED keeps the
  // parser from adding one. The bytes are UTF-8, as the encoding argument states.
  const QByteArray bytes = QByteArrayLiteral("<html><body>") + Html.toUtf8() + QByteArrayLiteral("</body></html>");
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                     HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_NOIMPLIED),
      xmlFreeDoc);
  if (!doc)
    return QString();
  // Looks at the root and its following siblings, and takes the first body among their children.
  // If there is none, the result is empty.
  xmlNode *body = nullptr;
  for (xmlNode *html = xmlDocGetRootElement(doc.get()); html && !body; html = html->next)
    for (xmlNode *child = html->children; child; child = child->next)
      if (child->type == XML_ELEMENT_NODE &&
          FromXml(child->name).compare(QLatin1String("body"), Qt::CaseInsensitive) == 0) {
        body = child;
        break;
      }
  QString out;
  if (body)
    WriteChildren(out, body);
  return out;
}
