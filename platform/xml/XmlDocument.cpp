#include "platform/xml/XmlDocument.h"

#include "platform/FileOps.h"
#include "platform/xml/XslTransform.h"

#include <QFile>
#include <QFileInfo>

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>

namespace LumoraXml {

namespace {

const xmlChar *X(const QByteArray &Bytes) { return reinterpret_cast<const xmlChar *>(Bytes.constData()); }

QString FromX(const xmlChar *Text)
{
  return Text ? QString::fromUtf8(reinterpret_cast<const char *>(Text)) : QString();
}

bool IsElement(const xmlNode *Node) { return Node && Node->type == XML_ELEMENT_NODE; }

// No entity substitution, no DTD loading, no network; errors are collected, not printed.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

bool IsLatin1Name(const QString &Name)
{
  const QString n = Name.trimmed().toUpper();
  return n == QLatin1String("ISO-8859-1") || n == QLatin1String("LATIN1") || n == QLatin1String("ISO_8859-1");
}

bool IsAsciiName(const QString &Name)
{
  const QString n = Name.trimmed().toUpper();
  return n == QLatin1String("US-ASCII") || n == QLatin1String("ASCII");
}

} // namespace

// ============================================================================ element

QString TXmlElement::Name() const { return FNode ? FromX(FNode->name) : QString(); }

bool TXmlElement::HasAttribute(const QString &Name) const
{
  return FNode && xmlHasProp(FNode, X(Name.toUtf8())) != nullptr;
}

QString TXmlElement::Attribute(const QString &Name) const
{
  if (!FNode)
    return QString();
  xmlChar *value = xmlGetProp(FNode, X(Name.toUtf8()));
  const QString result = FromX(value);
  xmlFree(value);
  return result;
}

int TXmlElement::IntAttribute(const QString &Name, int Default) const
{
  if (!HasAttribute(Name))
    return Default;
  bool ok = false;
  const int value = Attribute(Name).trimmed().toInt(&ok);
  return ok ? value : Default;
}

void TXmlElement::SetAttribute(const QString &Name, const QString &Value)
{
  if (FNode)
    xmlSetProp(FNode, X(Name.toUtf8()), X(Value.toUtf8()));
}

QString TXmlElement::Text() const
{
  QString text;
  if (!FNode)
    return text;
  for (xmlNode *child = FNode->children; child; child = child->next)
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
      text += FromX(child->content);
  return text;
}

QList<TXmlElement> TXmlElement::ChildElements() const
{
  QList<TXmlElement> list;
  if (FNode)
    for (xmlNode *child = FNode->children; child; child = child->next)
      if (IsElement(child))
        list.append(TXmlElement(child));
  return list;
}

int TXmlElement::ChildElementCount() const
{
  int count = 0;
  if (FNode)
    for (xmlNode *child = FNode->children; child; child = child->next)
      count += IsElement(child) ? 1 : 0;
  return count;
}

TXmlElement TXmlElement::ChildElement(int Index) const
{
  if (!FNode || Index < 0)
    return {};
  for (xmlNode *child = FNode->children; child; child = child->next)
    if (IsElement(child) && Index-- == 0)
      return TXmlElement(child);
  return {};
}

TXmlElement TXmlElement::FirstChildElement(const QString &Name) const
{
  if (!FNode)
    return {};
  const QByteArray name = Name.toUtf8();
  for (xmlNode *child = FNode->children; child; child = child->next)
    if (IsElement(child) && xmlStrEqual(child->name, X(name)))
      return TXmlElement(child);
  return {};
}

TXmlElement TXmlElement::AppendChild(const QString &Name)
{
  if (!FNode)
    return {};
  return TXmlElement(xmlNewChild(FNode, nullptr, X(Name.toUtf8()), nullptr));
}

TXmlElement TXmlElement::InsertChild(int Index, const QString &Name)
{
  const TXmlElement before = ChildElement(Index);
  if (before.IsNull())
    return AppendChild(Name);
  xmlNode *node = xmlNewDocNode(FNode->doc, nullptr, X(Name.toUtf8()), nullptr);
  return TXmlElement(xmlAddPrevSibling(before.FNode, node));
}

void TXmlElement::Remove()
{
  if (!FNode)
    return;
  xmlUnlinkNode(FNode);
  xmlFreeNode(FNode);
  FNode = nullptr;
}

// ============================================================================ document

TXmlDocument::TXmlDocument() = default;

TXmlDocument::~TXmlDocument() { reset(); }

void TXmlDocument::reset()
{
  if (FDoc)
    xmlFreeDoc(FDoc);
  FDoc = nullptr;
}

bool TXmlDocument::LoadFromFile(const QString &FileName, QString *Error)
{
  reset();
  auto fail = [&](const QString &What) {
    if (Error)
      *Error = FileName + QStringLiteral(": ") + What;
    return false;
  };
  const QFileInfo info(FileName);
  if (!info.isFile())
    return fail(QStringLiteral("the file does not exist"));
  if (info.size() > kMaxFileSize)
    return fail(QStringLiteral("the file is larger than %1 MB").arg(kMaxFileSize / (1024 * 1024)));
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return fail(file.errorString());
  // Read in the file's own size, not in one read of the limit: that read would allocate the whole
  // limit for every file. A file that grew since it was measured is read on to its end, or to one
  // byte past the limit, which the check below refuses.
  QByteArray text = file.read(std::min(info.size(), kMaxFileSize) + 1);
  while (text.size() <= kMaxFileSize && !file.atEnd()) {
    const QByteArray more = file.read(std::min<qint64>(kMaxFileSize + 1 - text.size(), 64 * 1024));
    if (more.isEmpty())
      break;
    text += more;
  }
  QString why;
  if (!LoadFromText(text, &why))
    return fail(why);
  return true;
}

bool TXmlDocument::LoadFromText(const QByteArray &Text, QString *Error) { return load(Text, nullptr, Error); }

bool TXmlDocument::LoadFromUnicode(const QString &Text, QString *Error) { return load(Text.toUtf8(), "UTF-8", Error); }

bool TXmlDocument::load(const QByteArray &Text, const char *Encoding, QString *Error)
{
  reset();
  if (Text.size() > kMaxFileSize) {
    if (Error)
      *Error = QStringLiteral("the text is too large");
    return false;
  }
  InitializeParser();
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  if (!context) {
    if (Error)
      *Error = QStringLiteral("out of memory");
    return false;
  }
  xmlDocPtr doc =
      xmlCtxtReadMemory(context, Text.constData(), int(Text.size()), "document.xml", Encoding, kParseOptions);
  QString why;
  if (!doc) {
    const xmlError *error = xmlCtxtGetLastError(context);
    why = error && error->message ? QStringLiteral("line %1: %2")
                                        .arg(error->line)
                                        .arg(FromX(reinterpret_cast<const xmlChar *>(error->message)).trimmed())
                                  : QStringLiteral("not an XML document");
  } else if (doc->intSubset || doc->extSubset) {
    why = QStringLiteral("a document type declaration is not accepted");
  } else if (!xmlDocGetRootElement(doc)) {
    why = QStringLiteral("the document has no root element");
  }
  xmlFreeParserCtxt(context);
  if (!why.isEmpty()) {
    if (doc)
      xmlFreeDoc(doc);
    if (Error)
      *Error = why;
    return false;
  }
  FDoc = doc;
  return true;
}

void TXmlDocument::CreateNew(const QString &RootName)
{
  reset();
  FDoc = xmlNewDoc(X("1.0"));
  xmlDocSetRootElement(FDoc, xmlNewDocNode(FDoc, nullptr, X(RootName.toUtf8()), nullptr));
}

TXmlElement TXmlDocument::Root() const { return FDoc ? TXmlElement(xmlDocGetRootElement(FDoc)) : TXmlElement(); }

QString TXmlDocument::DeclaredEncoding() const { return FDoc ? FromX(FDoc->encoding) : QString(); }

QByteArray TXmlDocument::ToText(const QString &Encoding) const
{
  if (!FDoc)
    return {};
  QByteArray encoding = Encoding.trimmed().toLatin1();
  xmlCharEncodingHandlerPtr handler = encoding.isEmpty() ? nullptr : xmlFindCharEncodingHandler(encoding.constData());
  if (handler)
    xmlCharEncCloseFunc(handler);
  else
    encoding = "UTF-8";
  xmlChar *bytes = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(FDoc, &bytes, &size, encoding.constData(), 1);
  const QByteArray text(reinterpret_cast<const char *>(bytes), size);
  xmlFree(bytes);
  return text;
}

bool TXmlDocument::SaveToFile(const QString &FileName, const QString &Encoding, QString *Error) const
{
  if (!FDoc) {
    if (Error)
      *Error = FileName + QStringLiteral(": nothing to save");
    return false;
  }
  if (!LumoraFileOps::ReplaceFileContents(FileName, ToText(Encoding))) {
    if (Error)
      *Error = FileName + QStringLiteral(": the file could not be written");
    return false;
  }
  return true;
}

// ============================================================================ text encoding

QString WritableEncoding(const QString &Encoding, const QString &Text)
{
  char16_t limit = 0;
  if (IsLatin1Name(Encoding))
    limit = 0xFF;
  else if (IsAsciiName(Encoding))
    limit = 0x7F;
  else
    return QStringLiteral("UTF-8");
  for (const QChar c : Text)
    if (c.unicode() > limit)
      return QStringLiteral("UTF-8");
  return Encoding.trimmed();
}

QByteArray EncodeText(const QString &Text, const QString &Encoding)
{
  if (IsLatin1Name(Encoding) || IsAsciiName(Encoding))
    return Text.toLatin1();
  return Text.toUtf8();
}

} // namespace LumoraXml
