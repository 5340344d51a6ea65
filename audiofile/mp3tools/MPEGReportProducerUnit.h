#pragma once

#include <QString>

// Turns the "Analysis" XML of one file into an HTML page with the stylesheet "mpega.xsl" of the MP3
// analyzer's template folder.
class TMPEGReportProducer
{
public:
  // TemplateFolder: the analyzer's template folder; empty for the one of the application object.
  explicit TMPEGReportProducer(const QString &TemplateFolder = QString());

  // Writes the page into OutputFile and answers OutputFile, or an empty text on any failure.
  QString Produce(const QString &XML, const QString &OutputFile, QString *Error = nullptr) const;
  // The stylesheet's file, written from the program's resource when it is missing.
  QString StylesheetFile() const;

private:
  QString FTemplateFolder;
};
