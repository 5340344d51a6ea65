/*
 * Turns analysis XML into an HTML page by running it through a stylesheet kept in a template
 * folder on disk. The constructor settles the folder, and Produce gets the stylesheet from
 * StylesheetFile, transforms the XML in memory and then writes the page. StylesheetFile creates
 * whatever the folder lacks, so a first report also sets the folder up.
 */
#include "audiofile/mp3tools/MPEGReportProducerUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/app/StartupManagerUnit.h"
#include "platform/FileOps.h"
#include "platform/xml/XslTransform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE declares a function and must not be
// expanded inside one. It has to run before a ":/mp3tools" path is opened.
static void InitMP3ToolsResources()
{
  static std::once_flag once;
  std::call_once(once, [] { Q_INIT_RESOURCE(mp3tools); });
}

namespace {

const QString kStylesheet = QStringLiteral("mpega.xsl");
const QString kLabels = QStringLiteral("labeling.xsl");

} // namespace

TMPEGReportProducer::TMPEGReportProducer(const QString &TemplateFolder) : FTemplateFolder(TemplateFolder)
{
  if (FTemplateFolder.isEmpty() && L2Global())
    FTemplateFolder = L2Global()->GetMP3AnalyzerTemplateFolder();
  // File names are appended directly to this text, so it must end in a slash.
  if (!FTemplateFolder.isEmpty() && !FTemplateFolder.endsWith('/'))
    FTemplateFolder += '/';
}

QString TMPEGReportProducer::StylesheetFile() const
{
  if (FTemplateFolder.isEmpty())
    return {};
  QDir().mkpath(FTemplateFolder);
  const QString file = FTemplateFolder + kStylesheet;
  // An existing stylesheet is left alone, so changes made to it on disk survive.
  if (!QFileInfo::exists(file)) {
    InitMP3ToolsResources();
    QFile resource(QStringLiteral(":/mp3tools/mpega.xsl"));
    if (!resource.open(QIODevice::ReadOnly) || !LumoraFileOps::ReplaceFileContents(file, resource.readAll()))
      return {};
  }
  // The start-up sequence writes the captions; a folder made since then gets them here.
  if (!QFileInfo::exists(FTemplateFolder + kLabels))
    LumoraFileOps::ReplaceFileContents(FTemplateFolder + kLabels,
                                       TStartupManager::MakeXSLVariableText(QStringLiteral("MP3AXSL")).toUtf8());
  return file;
}

QString TMPEGReportProducer::Produce(const QString &XML, const QString &OutputFile, QString *Error) const
{
  const QString stylesheet = StylesheetFile();
  if (stylesheet.isEmpty()) {
    if (Error)
      *Error = QStringLiteral("The stylesheet could not be written");
    return {};
  }
  // The page is built in memory first; a failed transform therefore leaves an existing OutputFile
  // untouched.
  QByteArray html;
  if (!LumoraXml::TransformWithFile(XML.toUtf8(), stylesheet, html, Error))
    return {};
  QFile out(OutputFile);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(html) != html.size()) {
    if (Error)
      *Error = out.errorString();
    return {};
  }
  return OutputFile;
}
