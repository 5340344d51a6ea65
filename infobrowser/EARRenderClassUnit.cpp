/*
 * Applies an XSL template to an XML document and saves the result as an HTML page. The entry
 * points for files and for text both end in render, which transforms the document, puts a charset
 * line in front, encodes the page and writes it. The template parameters are gathered when the
 * object is constructed, so a later change of theme or section state does not reach its pages. A
 * failure returns false and leaves HTML text in FErrorText and in the caller's ErrorText if one
 * was given; a success changes neither.
 */
#include "infobrowser/EARRenderClassUnit.h"

#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "infobrowser/AbstractRenderClassUnit.h"
#include "platform/xml/XslTransform.h"
#include "ui/html/LumoraPageExternalUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

// The template folder is worked out from the argument here, because FTemplatePath is not yet set
// when the arguments of the delegated constructor are evaluated.
TEARRenderClass::TEARRenderClass(const QString &XSLFile, const QString &Charset, const QString &OutputFolder)
    : TEARRenderClass(XSLFile, Charset, OutputFolder,
                      CurrentParameters(QFileInfo(XSLFile).absolutePath() + QLatin1Char('/')))
{}

TEARRenderClass::TEARRenderClass(const QString &XSLFile, const QString &Charset, const QString &OutputFolder,
                                 TParameters Parameters)
    : FXSLFile(XSLFile), FCharset(Charset.isEmpty() ? QStringLiteral("ISO-8859-1") : Charset),
      FOutputFolder(OutputFolder), FTemplatePath(QFileInfo(XSLFile).absolutePath() + QLatin1Char('/')),
      FParameters(std::move(Parameters))
{
  // File names are appended to the folder directly, so it needs the closing slash. An empty folder
  // stays empty, since a lone slash would mean the root.
  if (!FOutputFolder.isEmpty() && !FOutputFolder.endsWith(QLatin1Char('/')))
    FOutputFolder += QLatin1Char('/');
}

QString TEARRenderClass::EscapeTemplatePath(const QString &Path)
{
  QString escaped = Path;
  // Backslashes have to be doubled first; in the other order the backslash put before an
  // apostrophe would be doubled as well.
  escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
  return escaped;
}

void TEARRenderClass::AddStyleParameters(TParameters &Parameters)
{
  GetLumoraStyleManager().AddThemeParameters([&Parameters](const QString &Name, const QString &Value) {
    Parameters.append({Name, Value});
  });
}

TEARRenderClass::TParameters TEARRenderClass::CurrentParameters(const QString &TemplatePath)
{
  TParameters parameters = {{QStringLiteral("template_path"), TemplatePath},
                            {QStringLiteral("template_path_escaped"), EscapeTemplatePath(TemplatePath)}};
  // The program's settings, or a store of its own where no application object exists (tools, tests).
  std::unique_ptr<TRegLumora> own;
  TRegLumora *settings = L2Global() ? &L2Global()->Settings() : nullptr;
  if (!settings) {
    // The local owner keeps this store alive until the states are read; settings itself is a
    // borrowed pointer in either case.
    own = std::make_unique<TRegLumora>();
    settings = own.get();
  }
  // Each section becomes one parameter, its name put after "state_" and its stored number written
  // as decimal text.
  for (const QString &section : TLumoraPageExternal::CollapsibleSections())
    parameters.append({QStringLiteral("state_") + section, QString::number(settings->ReadStateValue(section))});
  AddStyleParameters(parameters);
  return parameters;
}

QString TEARRenderClass::LoadErrorText(const QString &Document, int Number, const QString &Reason, int Line, int Column,
                                       const QString &Caption)
{
  // The message is itself HTML, so the document name and the reason are escaped. Caption goes in
  // unescaped; the calls here pass fixed words for it.
  QString text =
      Format(QStringLiteral("Error loading XML document.\r\n\r\n<b>Document:</b> %s\r\n<b>Error number:</b> %d\r\n"
                            "<b>Reason:</b> %s\r\n<b>Line:</b> %d\r\n<b>Column:</b> %d\r\n<b>Message:</b> %s"),
             {Document.toHtmlEscaped(), Number, Reason.toHtmlEscaped(), Line, Column, Caption});
  if (Number == kFileNotFoundError)
    text += QStringLiteral(
        "\r\n\r\n<b>Possible solution</b>\r\nCheck that you have a valid template and or language file set "
        "in the preferences.");
  return text;
}

bool TEARRenderClass::RenderFileToTempHTML(const QString &XmlFile, QString &PageFile, const QString &Prefix,
                                           QString *ErrorText) const
{
  // Cleared first and set only after the page is written, so a caller never gets the name of a
  // page that failed.
  PageFile.clear();
  // The new GUID gives each call a file name of its own, so a render does not overwrite an earlier
  // page.
  const QString file = FOutputFolder + (Prefix.isEmpty() ? QStringLiteral("ear_") : Prefix) +
                       TVXAClassHelper::NewGUIDString() + QStringLiteral(".html");
  if (!RenderFile(XmlFile, file, ErrorText))
    return false;
  PageFile = file;
  return true;
}

bool TEARRenderClass::RenderFile(const QString &XmlFile, const QString &PageFile, QString *ErrorText) const
{
  QFile input(XmlFile);
  if (!input.open(QIODevice::ReadOnly)) {
    // Nothing has been parsed at this point, so line and column are 0 and the reason comes from
    // the file device.
    FErrorText = LoadErrorText(XmlFile, kFileNotFoundError, input.errorString(), 0, 0, QStringLiteral("XML Doc"));
    if (ErrorText)
      *ErrorText = FErrorText;
    return false;
  }
  return render(input.readAll(), XmlFile, QStringLiteral("XML Doc"), PageFile, ErrorText);
}

bool TEARRenderClass::RenderTextToFile(const QString &XmlText, const QString &PageFile, QString *ErrorText) const
{
  // An empty string is not a well-formed document, so an empty root element takes its place and
  // the template still runs.
  const QString text = XmlText.isEmpty() ? QStringLiteral("<noalbum></noalbum>") : XmlText;
  return render(text.toUtf8(), QStringLiteral("(text)"), QStringLiteral("XML Text"), PageFile, ErrorText);
}

bool TEARRenderClass::render(const QByteArray &Document, const QString &DocumentName, const QString &Caption,
                             const QString &PageFile, QString *ErrorText) const
{
  // Stores the text in both places and returns false, so that each failure below is a single
  // return.
  const auto fail = [&](const QString &Text) {
    FErrorText = Text;
    if (ErrorText)
      *ErrorText = Text;
    return false;
  };
  QString output;
  LumoraXml::TXslError error;
  if (!LumoraXml::TransformWithFile(Document, FXSLFile, FParameters, output, error)) {
    // The document is already in memory here, so a missing file concerns the template, and the
    // report names that instead of the document.
    if (error.FileNotFound)
      return fail(LoadErrorText(FXSLFile, kFileNotFoundError,
                                QStringLiteral("The system cannot locate the object specified."), 0, 0,
                                QStringLiteral("XSLT Document")));
    // The line and column refer to the XML input; Caption tells whether it came from a file or
    // from text.
    if (error.InputInvalid)
      return fail(LoadErrorText(DocumentName, error.Number, error.Reason, error.Line, error.Column, Caption));
    // The stylesheet was read but does not compile or run.
    return fail(QStringLiteral("The template %1 failed: %2%3")
                    .arg(FXSLFile.toHtmlEscaped(), error.Reason.toHtmlEscaped(),
                         error.Line > 0 ? QStringLiteral(" (line %1)").arg(error.Line) : QString()));
  }
  // Placed in front so that EncodeDeclared finds this charset first. If the page has characters
  // outside it, such as Cyrillic under ISO-8859-1, the bytes become UTF-8 and this line is changed
  // to match.
  QString html =
      QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; charset=%1\"/>\r\n").arg(FCharset) +
      output;
  const QByteArray bytes = TMIBHelper::EncodeDeclared(html);
  // The result is not tested: if the folder could not be made, opening the file below fails and
  // reports it.
  QDir().mkpath(QFileInfo(PageFile).absolutePath());
  QSaveFile out(PageFile);
  // The page appears under its name only at commit, so a failed write leaves an earlier page of
  // that name intact.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
    return fail(
        QStringLiteral("The page %1 could not be written: %2").arg(PageFile.toHtmlEscaped(), out.errorString()));
  return true;
}
