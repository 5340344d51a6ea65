#include "infobrowser/EARRenderClassUnit.h"

#include "core/VXAClassHelperUnit.h"
#include "infobrowser/AbstractRenderClassUnit.h"
#include "platform/xml/XslTransform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TEARRenderClass::TEARRenderClass(const QString &XSLFile, const QString &Charset, const QString &OutputFolder)
  : FXSLFile(XSLFile), FCharset(Charset.isEmpty() ? QStringLiteral("ISO-8859-1") : Charset), FOutputFolder(OutputFolder)
{
  if (!FOutputFolder.isEmpty() && !FOutputFolder.endsWith(QLatin1Char('/')))
    FOutputFolder += QLatin1Char('/');
}

bool TEARRenderClass::RenderFileToTempHTML(const QString &XmlFile, QString &PageFile, const QString &Prefix,
                                           QString *ErrorText) const
{
  PageFile.clear();
  const QString file = FOutputFolder + Prefix + TVXAClassHelper::NewGUIDString() + QStringLiteral(".html");
  if (!RenderFile(XmlFile, file, ErrorText))
    return false;
  PageFile = file;
  return true;
}

bool TEARRenderClass::RenderFile(const QString &XmlFile, const QString &PageFile, QString *ErrorText) const
{
  auto fail = [ErrorText](const QString &Text) {
    if (ErrorText)
      *ErrorText = Text;
    return false;
  };
  QFile input(XmlFile);
  if (!input.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("The now-playing document %1 could not be read: %2").arg(XmlFile, input.errorString()));
  const QByteArray document = input.readAll();
  input.close();
  // The stylesheet reads files beside it only: its own folder is the template path.
  const LumoraXml::TXslParameters parameters = {
    {QStringLiteral("template_path"), QFileInfo(FXSLFile).absolutePath() + QLatin1Char('/')}};
  QString output;
  LumoraXml::TXslError error;
  if (!LumoraXml::TransformWithFile(document, FXSLFile, parameters, output, error))
    return fail(error.FileNotFound ? QStringLiteral("The now-playing template %1 is missing").arg(FXSLFile)
                : error.InputInvalid
                    ? QStringLiteral("The now-playing document %1 is not well-formed: %2 (line %3)").arg(XmlFile, error.Reason).arg(error.Line)
                    : QStringLiteral("The now-playing template %1 failed: %2 (line %3)").arg(FXSLFile, error.Reason).arg(error.Line));
  QString html = QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; charset=%1\"/>\r\n").arg(FCharset) + output;
  const QByteArray bytes = TMIBHelper::EncodeDeclared(html);
  QDir().mkpath(QFileInfo(PageFile).absolutePath());
  QSaveFile out(PageFile);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
    return fail(QStringLiteral("The now-playing page %1 could not be written: %2").arg(PageFile, out.errorString()));
  return true;
}
