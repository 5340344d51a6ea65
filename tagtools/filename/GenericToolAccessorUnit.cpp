/*
 * Turns the filename-to-tag option list into XML text and back. Writing encodes twice, first with
 * XMLEncode and then with writerEscape; reading undoes the outer layer in QXmlStreamReader and the
 * inner one in FN2TDecodeText, so the two directions must change together. Both readers empty the
 * caller's list at once and fill it only after the whole document has passed.
 */
#include "tagtools/filename/GenericToolAccessorUnit.h"

#include "core/files/VXAClassHelperUnit.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>

namespace GenericToolAccessorUnit_cpp {

// Escaping of the XML writer, applied over the XMLEncode'd text.
QString writerEscape(const QString &Text, bool Attribute)
{
  QString out;
  out.reserve(Text.size() + 8);
  for (const QChar ch : Text) {
    switch (ch.unicode()) {
    case '&': out += QLatin1String("&amp;"); break;
    case '<': out += QLatin1String("&lt;"); break;
    case '>': out += QLatin1String("&gt;"); break;
    // A quote would end an attribute value, so it is escaped only there; in element text it falls
    // through and is copied.
    case '"':
      if (Attribute) {
        out += QLatin1String("&quot;");
        break;
      }
      [[fallthrough]];
    default: out += ch;
    }
  }
  return out;
}

} // namespace GenericToolAccessorUnit_cpp

using namespace GenericToolAccessorUnit_cpp;

QString FN2TDecodeText(const QString &Text)
{
  if (!Text.contains(QLatin1Char('&')))
    return Text;
  QString out;
  out.reserve(Text.size());
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar ch = Text.at(i);
    const qsizetype end = ch == QLatin1Char('&') ? Text.indexOf(QLatin1Char(';'), i + 1) : -1;
    // The semicolon may stand at most 10 places after the ampersand, which takes in the highest
    // code point: in &#x10FFFF; it stands 9 places after. Otherwise the ampersand is copied as
    // ordinary text.
    if (end < 0 || end - i > 10) {
      out += ch;
      continue;
    }
    const QStringView name = QStringView(Text).mid(i + 1, end - i - 1);
    QString decoded;
    if (name == u"amp")
      decoded = QStringLiteral("&");
    else if (name == u"lt")
      decoded = QStringLiteral("<");
    else if (name == u"gt")
      decoded = QStringLiteral(">");
    else if (name == u"apos")
      decoded = QStringLiteral("'");
    else if (name == u"quot")
      decoded = QStringLiteral("\"");
    else if (name.startsWith(u'#') && name.size() > 1) {
      bool ok = false;
      const uint code =
          name.at(1) == u'x' || name.at(1) == u'X' ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
      // Zero, surrogate halves and values past the Unicode range are refused; decoded then stays
      // empty, as for an unknown name.
      if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
        const char32_t c = code;
        decoded = QString::fromUcs4(&c, 1);
      }
    }
    // Copies the ampersand alone and goes on with the next character, so a reference further
    // inside is still found: &x&amp; becomes &x&.
    if (decoded.isEmpty()) {
      out += ch;
      continue;
    }
    out += decoded;
    // The loop's increment then steps past the semicolon; the decoded character is not read again,
    // so &amp;lt; yields &lt; and not a less-than sign.
    i = end;
  }
  return out;
}

// Outside any namespace: the resource's initialiser is a global function.
static void initFN2TSettingsResource() { Q_INIT_RESOURCE(FN2TSettings); }

QByteArray FN2TDefaultSettings()
{
  initFN2TSettingsResource();
  QFile file(QStringLiteral(":/fn2t/fn2ttemplate"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TFN2TReadResult ReadFN2TSettingsFile(const QString &FileName, QList<TXMLOptionType> &Options, QString &Error)
{
  Options.clear();
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Error = file.errorString();
    return TFN2TReadResult::Unreadable;
  }
  return ReadFN2TSettings(file.readAll(), Options, Error);
}

TFN2TReadResult ReadFN2TSettings(const QByteArray &Text, QList<TXMLOptionType> &Options, QString &Error)
{
  Options.clear();
  QXmlStreamReader xml(Text);
  QList<TXMLOptionType> found;
  bool rootSeen = false, wrongId = false;
  int depth = 0;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 1) {
        rootSeen = true;
        // A wrong root is only noted and the reading goes on, so a file that is also malformed is
        // reported as Unreadable, not WrongId.
        wrongId = xml.name() != QLatin1String("template") ||
                  xml.attributes().value(QLatin1String("id")) != QLatin1String(kFN2TTemplateId);
      } else if (depth == 3 && xml.name() == QLatin1String("option") && !wrongId) {
        const QString name = FN2TDecodeText(xml.attributes().value(QLatin1String("name")).toString());
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        // readElementText has consumed the option's end tag, so the loop will not count it;
        // without this the next option would stand at depth 4 and be skipped.
        --depth;
        found << TXMLOptionType{name, FN2TDecodeText(text)};
      }
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
    }
  }
  if (xml.hasError()) {
    Error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return TFN2TReadResult::Unreadable;
  }
  if (!rootSeen) {
    Error = QStringLiteral("no root element");
    return TFN2TReadResult::Unreadable;
  }
  if (wrongId) {
    Error =
        QStringLiteral("the root is not a filename-to-tag template (id \"%1\")").arg(QLatin1String(kFN2TTemplateId));
    return TFN2TReadResult::WrongId;
  }
  Options = found;
  return TFN2TReadResult::Ok;
}

QString FN2TSettingsText(const QList<TXMLOptionType> &Options)
{
  QString text = QStringLiteral("<template id=\"%1\">\n").arg(writerEscape(QLatin1String(kFN2TTemplateId), true));
  if (Options.isEmpty()) {
    text += QLatin1String("  <options/>\n");
  } else {
    text += QLatin1String("  <options>\n");
    // One arg call fills both places at once; chained calls would take a %2 inside a name for the
    // second place.
    for (const TXMLOptionType &option : Options)
      text += QStringLiteral("    <option name=\"%1\">%2</option>\n")
                  .arg(writerEscape(TVXAClassHelper::XMLEncode(option.Name), true),
                       writerEscape(TVXAClassHelper::XMLEncode(option.Text), false));
    text += QLatin1String("  </options>\n");
  }
  text += QLatin1String("</template>\n");
  return text;
}

bool WriteFN2TSettingsFile(const QString &FileName, const QList<TXMLOptionType> &Options, QString &Error)
{
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly)) {
    Error = file.errorString();
    return false;
  }
  file.write(FN2TSettingsText(Options).toLatin1());
  // An earlier write error also surfaces here, and until commit succeeds the old file stays in
  // place.
  if (!file.commit()) {
    Error = file.errorString();
    return false;
  }
  return true;
}
