/*
 * Checks XML for well-formedness with libxml2 and transforms it with libxslt, confining the files
 * a stylesheet may read to its own folder. Both transformations take the same path: take the error
 * lock, point the process-wide error handlers at a local sink, set the thread's allowed folder,
 * parse the document, compile the stylesheet, apply it and serialise the result. While libxslt
 * compiles and runs it calls back into CheckRead and LoadDocument, which both judge a path through
 * AllowedFile. Once the handlers are installed, every exit has to reset them, because the sink
 * they point to is a local variable.
 */
#include "platform/xml/XslTransform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace LumoraXml {

namespace {

// Skins and reports are small; anything bigger is not one of them.
constexpr qint64 kMaxDocumentSize = 64 << 20;
// Bits that LoadDocument clears from the options libxslt passes in. XML_PARSE_NOENT turns entity
// replacement on, despite its name, so clearing it leaves entity references unexpanded.
constexpr int kUnsafeParseOptions =
    XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE;

// Gathers the messages of a single call. Its address is the context of the process-wide handlers,
// so they must be reset before the object goes out of scope.
struct TErrorSink
{
  QString Text;
  // The first structured error, for the error's number and place.
  int Code = 0;
  int Line = 0;
  int Column = 0;
  QString First;
};

// Called printf-style, often with mere pieces of a message, hence appending without a separator. A
// piece longer than 1023 bytes is cut, and vsnprintf still terminates it.
void CollectError(void *Context, const char *Message, ...)
{
  auto *sink = static_cast<TErrorSink *>(Context);
  va_list args;
  va_start(args, Message);
  char buffer[1024];
  std::vsnprintf(buffer, sizeof buffer, Message, args);
  va_end(args);
  if (sink)
    sink->Text += QString::fromUtf8(buffer);
}

void CollectStructuredError(void *Context, xmlErrorPtr Error)
{
  auto *sink = static_cast<TErrorSink *>(Context);
  if (!sink || !Error || !Error->message)
    return;
  sink->Text += QString::fromUtf8(Error->message);
  // Code 0 means that nothing has been recorded yet. The first error is kept because the later
  // ones are often its consequences; those only add to Text.
  if (sink->Code == 0) {
    sink->Code = Error->code;
    sink->Line = Error->line;
    // libxml2 keeps the column of a parse error in int2.
    sink->Column = Error->int2;
    sink->First = QString::fromUtf8(Error->message).trimmed();
  }
}

// The folder a running stylesheet may read from, held per thread by the transformation.
thread_local QString tAllowedFolder;

// The local file that Value (a file URL or a path as libxml2 resolved it) names when it lies below
// the allowed folder once links are followed; empty for anything else.
QString AllowedFile(const char *Value)
{
  // An empty folder means that no transformation has set one on this thread. Without this test
  // startsWith would accept any path, since every string starts with the empty one.
  if (!Value || tAllowedFolder.isEmpty())
    return {};
  const QString text = QString::fromUtf8(Value);
  const QUrl url(text);
  QStringList candidates;
  // A one-letter scheme is a drive letter: "C:/skins/a.xsl" parses as a URL with scheme "c" and
  // has to be treated as a path.
  if (url.isValid() && url.scheme().size() > 1) {
    if (url.scheme() != QLatin1String("file"))
      return {};
    candidates << url.toLocalFile();
  } else {
    // libxml2 hands over paths it resolved against the stylesheet's location percent-encoded.
    candidates << text << QUrl::fromPercentEncoding(text.toUtf8());
  }
  for (const QString &path : candidates) {
    // canonicalFilePath is empty for a file that does not exist, so the first candidate that
    // exists decides: a file really named "a%20b.xsl" is found before "a b.xsl". Links and ".."
    // are resolved before the folder is compared.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
      return canonical.startsWith(tAllowedFolder) ? canonical : QString();
  }
  return {};
}

// libxslt's convention for a check: 1 allows the access, 0 refuses it.
int CheckRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char *Value)
{
  return AllowedFile(Value).isEmpty() ? 0 : 1;
}

// Every document of a transformation is read here: the stylesheet, its includes and imports and
// what document() asks for. The file is read into memory by us, so that libxml2 opens nothing by
// itself, and parsed without a DTD from outside and without replacing entities: libxslt's own
// options would load the DTD a stylesheet names and expand its external entities from any file or
// address.
xmlDocPtr LoadDocument(const xmlChar *URI, xmlDictPtr Dict, int Options, void *, xsltLoadType)
{
  const char *uri = reinterpret_cast<const char *>(URI);
  const QString file = AllowedFile(uri);
  if (file.isEmpty()) {
    xsltGenericError(xsltGenericErrorContext, "The template may read files of its own folder only, not %s\n",
                     uri ? uri : "");
    return nullptr;
  }
  QFile in(file);
  // The size is tested before anything is read. The limit is 67108864 bytes, and a file of exactly
  // that size still passes; it also keeps the size within the int the parser takes below.
  if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxDocumentSize) {
    xsltGenericError(xsltGenericErrorContext, "%s cannot be read\n", uri);
    return nullptr;
  }
  const QByteArray bytes = in.readAll();
  xmlParserCtxtPtr parser = xmlNewParserCtxt();
  if (!parser)
    return nullptr;
  // The stylesheet and its parts share one dictionary of names.
  if (Dict) {
    if (parser->dict)
      xmlDictFree(parser->dict);
    // libxslt compares names by their address in the dictionary, so a part parsed with another
    // dictionary would not match. The context's own dictionary is released first, and the added
    // reference is the one xmlFreeParserCtxt gives back.
    parser->dict = Dict;
    xmlDictReference(Dict);
  }
  // Of libxslt's usual set (NOENT, DTDLOAD, DTDATTR, NOCDATA) only NOCDATA remains, with NONET
  // added.
  const int options = (Options & ~kUnsafeParseOptions) | XML_PARSE_NONET;
  // The document keeps the requested URI as its base, not the canonical path, so relative imports
  // inside it resolve from the address libxslt knows.
  xmlDocPtr doc = xmlCtxtReadMemory(parser, bytes.constData(), int(bytes.size()), uri, nullptr, options);
  xmlFreeParserCtxt(parser);
  return doc;
}

// No external entity or DTD is read by any parse of the program.
xmlParserInputPtr RefuseExternalEntity(const char *URL, const char *, xmlParserCtxtPtr)
{
  xsltGenericError(xsltGenericErrorContext, "External entity refused: %s\n", URL ? URL : "");
  return nullptr;
}

// One set of preferences serves all transformations. libxslt keeps a bare pointer to it as its
// default, so it has to outlive every use and is never released.
struct TSecurity
{
  xsltSecurityPrefsPtr Prefs = nullptr;
  TSecurity()
  {
    Prefs = xsltNewSecurityPrefs();
    xsltSetSecurityPrefs(Prefs, XSLT_SECPREF_READ_FILE, CheckRead);
    xsltSetSecurityPrefs(Prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(Prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(Prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(Prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
  }
};

TSecurity &Security()
{
  static TSecurity security;
  return security;
}

// libxml2's and libxslt's error handlers are process-wide.
QMutex &ErrorLock()
{
  // Not recursive: code that runs while it is held must not call back into IsWellFormed or
  // TransformWithFile.
  static QMutex lock;
  return lock;
}

constexpr int kReportParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA;

} // namespace

void InitializeParser()
{
  static std::once_flag once;
  // The loaders are process-wide, so any other use of libxml2 or libxslt in the process is bound
  // by them too. Threads arriving during the first call wait until it is done.
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
    xsltSetLoaderFunc(LoadDocument);
  });
}

bool IsWellFormed(const QByteArray &Text, QString *Error)
{
  InitializeParser();
  QMutexLocker lock(&ErrorLock());
  TErrorSink sink;
  xmlSetStructuredErrorFunc(&sink, CollectStructuredError);
  // Without a recovery option libxml2 returns no document for malformed text. Validity against a
  // DTD is not examined.
  xmlDocPtr doc = xmlReadMemory(Text.constData(), int(Text.size()), "report.xml", nullptr, kReportParseOptions);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  if (!doc) {
    if (Error)
      *Error = sink.Text;
    return false;
  }
  xmlFreeDoc(doc);
  return true;
}

bool TransformWithFile(const QByteArray &Text, const QString &StylesheetFile, QByteArray &Output, QString *Error)
{
  InitializeParser();
  QMutexLocker lock(&ErrorLock());
  TErrorSink sink;
  // The way out for every failure once the handlers are installed: it composes the message from
  // the sink and then resets both handlers.
  auto fail = [&](const QString &What) {
    if (Error)
      *Error = What + (sink.Text.isEmpty() ? QString() : QStringLiteral(": ") + sink.Text.trimmed());
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xsltSetGenericErrorFunc(nullptr, nullptr);
    return false;
  };
  xmlSetStructuredErrorFunc(&sink, CollectStructuredError);
  xsltSetGenericErrorFunc(&sink, CollectError);

  const QFileInfo info(StylesheetFile);
  if (!info.isFile())
    return fail(QStringLiteral("Stylesheet not found: ") + StylesheetFile);
  // Made canonical to be comparable with AllowedFile's result. The closing slash keeps neighbours
  // out: "/skins/a/" is no prefix of "/skins/ab/x.xsl".
  tAllowedFolder = QDir(info.canonicalPath()).canonicalPath() + QLatin1Char('/');
  TSecurity &security = Security();

  // The owners are declared in order of dependence and destroyed in reverse: the context goes
  // before the stylesheet and the document it refers to.
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
      xmlReadMemory(Text.constData(), int(Text.size()), "report.xml", nullptr, kReportParseOptions), xmlFreeDoc);
  if (!doc)
    return fail(QStringLiteral("The XML document does not parse"));

  // As an escaped file URL: libxslt's read check refuses paths with blanks.
  const QByteArray path = QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded();
  // Compiling has no transformation context yet, so includes and imports are checked against the
  // default preferences. The context gets the same ones below for what document() reads at run
  // time.
  xsltSetDefaultSecurityPrefs(security.Prefs);
  std::unique_ptr<xsltStylesheet, void (*)(xsltStylesheetPtr)> sheet(
      xsltParseStylesheetFile(reinterpret_cast<const xmlChar *>(path.constData())), xsltFreeStylesheet);
  if (!sheet)
    return fail(QStringLiteral("The stylesheet does not compile"));

  std::unique_ptr<xsltTransformContext, void (*)(xsltTransformContextPtr)> context(
      xsltNewTransformContext(sheet.get(), doc.get()), xsltFreeTransformContext);
  if (!context)
    return fail(QStringLiteral("Out of memory"));
  xsltSetCtxtSecurityPrefs(security.Prefs, context.get());
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> result(
      xsltApplyStylesheetUser(sheet.get(), doc.get(), nullptr, nullptr, nullptr, context.get()), xmlFreeDoc);
  // A result can exist although the run was cut short, for instance by a terminating xsl:message;
  // the state tells.
  if (!result || context->state != XSLT_STATE_OK)
    return fail(QStringLiteral("The transformation failed"));

  xmlChar *bytes = nullptr;
  int size = 0;
  // The stylesheet is passed for its xsl:output settings, so the bytes are in the encoding it
  // declares. An empty result gives a null pointer and size 0, which the next lines accept.
  if (xsltSaveResultToString(&bytes, &size, result.get(), sheet.get()) != 0)
    return fail(QStringLiteral("The result could not be written"));
  Output = QByteArray(reinterpret_cast<const char *>(bytes), size);
  xmlFree(bytes);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  xsltSetGenericErrorFunc(nullptr, nullptr);
  return true;
}

bool TransformWithFile(const QByteArray &Text, const QString &StylesheetFile, const TXslParameters &Parameters,
                       QString &Output, TXslError &Error, const std::function<bool()> &Stop)
{
  Error = TXslError();
  Output.clear();
  // After the first call below, Stop is asked with the error lock held, so it must not start a
  // transformation or a well-formedness check itself.
  auto stopped = [&] {
    if (Stop && Stop()) {
      Error.Stopped = true;
      return true;
    }
    return false;
  };
  // Settled before the lock and the handlers are taken, so these early exits return directly
  // instead of through fail.
  const QFileInfo info(StylesheetFile);
  if (!info.isFile()) {
    Error.FileNotFound = true;
    Error.Reason = QStringLiteral("The system cannot locate the object specified.");
    return false;
  }
  if (stopped())
    return false;

  InitializeParser();
  QMutexLocker lock(&ErrorLock());
  TErrorSink sink;
  // The first structured error becomes the reason if there is one; What and the collected text
  // serve only when there is none, and Number, Line and Column are then 0.
  auto fail = [&](const QString &What) {
    Error.Number = sink.Code;
    Error.Line = sink.Line;
    Error.Column = sink.Column;
    Error.Reason = sink.First.isEmpty()
                       ? What + (sink.Text.isEmpty() ? QString() : QStringLiteral(": ") + sink.Text.trimmed())
                       : sink.First;
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xsltSetGenericErrorFunc(nullptr, nullptr);
    return false;
  };
  xmlSetStructuredErrorFunc(&sink, CollectStructuredError);
  xsltSetGenericErrorFunc(&sink, CollectError);

  tAllowedFolder = QDir(info.canonicalPath()).canonicalPath() + QLatin1Char('/');
  TSecurity &security = Security();
  // Unlike the overload above, this parse drops blank text nodes and leaves CDATA sections as
  // nodes of their own.
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
      xmlReadMemory(Text.constData(), int(Text.size()), "page.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS),
      xmlFreeDoc);
  if (!doc) {
    Error.InputInvalid = true;
    return fail(QStringLiteral("The XML document does not parse"));
  }
  // Stop is polled between steps and cannot interrupt one that is running. Leaving through fail is
  // still needed to reset the handlers.
  if (stopped())
    return fail(QStringLiteral("Stopped"));

  const QByteArray path = QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded();
  xsltSetDefaultSecurityPrefs(security.Prefs);
  std::unique_ptr<xsltStylesheet, void (*)(xsltStylesheetPtr)> sheet(
      xsltParseStylesheetFile(reinterpret_cast<const xmlChar *>(path.constData())), xsltFreeStylesheet);
  if (!sheet)
    return fail(QStringLiteral("The stylesheet does not compile"));
  if (stopped())
    return fail(QStringLiteral("Stopped"));

  std::unique_ptr<xsltTransformContext, void (*)(xsltTransformContextPtr)> context(
      xsltNewTransformContext(sheet.get(), doc.get()), xsltFreeTransformContext);
  if (!context)
    return fail(QStringLiteral("Out of memory"));
  xsltSetCtxtSecurityPrefs(security.Prefs, context.get());
  // xsltQuoteUserParams takes every value as a string literal.
  QList<QByteArray> texts;
  for (const auto &[name, value] : Parameters)
    texts << name.toUtf8() << value.toUtf8();
  // Names and values alternate, closed by a null: one parameter "lang" with value "de" gives
  // "lang", "de", null. The pointers lead into texts, which therefore has to live until the
  // parameters are set.
  std::vector<const char *> params;
  for (const QByteArray &t : texts)
    params.push_back(t.constData());
  params.push_back(nullptr);
  if (xsltQuoteUserParams(context.get(), params.data()) != 0)
    return fail(QStringLiteral("The parameters could not be set"));
  if (stopped())
    return fail(QStringLiteral("Stopped"));

  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> result(
      xsltApplyStylesheetUser(sheet.get(), doc.get(), nullptr, nullptr, nullptr, context.get()), xmlFreeDoc);
  if (!result || context->state != XSLT_STATE_OK)
    return fail(QStringLiteral("The transformation failed"));
  if (stopped())
    return fail(QStringLiteral("Stopped"));

  xmlChar *bytes = nullptr;
  int size = 0;
  if (xsltSaveResultToString(&bytes, &size, result.get(), sheet.get()) != 0)
    return fail(QStringLiteral("The result could not be written"));
  const QByteArray raw(reinterpret_cast<const char *>(bytes), size);
  xmlFree(bytes);
  // Null when the stylesheet names no encoding. An encoding Qt has no decoder for makes the
  // decoder invalid, and the bytes are then read as UTF-8.
  const char *encoding = sheet->encoding ? reinterpret_cast<const char *>(sheet->encoding) : "UTF-8";
  QStringDecoder decoder(encoding);
  Output = decoder.isValid() ? decoder.decode(raw) : QString::fromUtf8(raw);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  xsltSetGenericErrorFunc(nullptr, nullptr);
  return true;
}

} // namespace LumoraXml
